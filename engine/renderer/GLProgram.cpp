/*
 * Compiles GLSL sources into GL programs and sends them uniform values, skipping a send when the
 * bytes match the last ones. Creation has a fixed order: initWithByteArrays compiles and attaches
 * the stages, link fixes attribute locations and fills the tables, then updateUniforms finds the
 * built-ins and assigns sampler units. setUniformsForBuiltins later reads matrices and time from
 * RenderContext and hands them to the typed setters, which ask updateUniformLocation before
 * calling the shared driver table. GL applies uniforms to the bound program, so use() must come
 * before the setters.
 */
#include "engine/renderer/GLProgram.h"

#include <GLES2/gl2.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "engine/renderer/MatrixStack.h"
#include "engine/renderer/RenderContext.h"
#include "engine/base/Log.h"
#include "engine/math/Mat4.h"
#include "engine/renderer/GLStateCache.h"

namespace gx {

const char* GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR = "ShaderPositionTextureColor";
const char* GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP = "ShaderPositionTextureColor_noMVP";
const char* GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST = "ShaderPositionTextureColorAlphaTest";
const char* GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV = "ShaderPositionTextureColorAlphaTest_NoMV";
const char* GLProgram::SHADER_NAME_POSITION_COLOR = "ShaderPositionColor";
const char* GLProgram::SHADER_NAME_POSITION_COLOR_TEXASPOINTSIZE = "ShaderPositionColorTexAsPointsize";
const char* GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP = "ShaderPositionColor_noMVP";
const char* GLProgram::SHADER_NAME_POSITION_TEXTURE = "ShaderPositionTexture";
const char* GLProgram::SHADER_NAME_POSITION_TEXTURE_U_COLOR = "ShaderPositionTexture_uColor";
const char* GLProgram::SHADER_NAME_POSITION_TEXTURE_A8_COLOR = "ShaderPositionTextureA8Color";
const char* GLProgram::SHADER_NAME_POSITION_U_COLOR = "ShaderPosition_uColor";
const char* GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR = "ShaderPositionLengthTextureColor";
const char* GLProgram::SHADER_NAME_POSITION_COLOR_PREMULTIPLIED = "ShaderPositionColorPremultiplied";
const char* GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL = "ShaderLabelDFNormal";
const char* GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_GLOW = "ShaderLabelDFGlow";
const char* GLProgram::SHADER_NAME_UI_GRAY_SCALE = "ShaderUIGrayScale";
const char* GLProgram::SHADER_NAME_LABEL_NORMAL = "ShaderLabelNormal";
const char* GLProgram::SHADER_NAME_LABEL_OUTLINE = "ShaderLabelOutline";
const char* GLProgram::SHADER_3D_POSITION = "Shader3DPosition";
const char* GLProgram::SHADER_3D_POSITION_TEXTURE = "Shader3DPositionTexture";
const char* GLProgram::SHADER_3D_SKINPOSITION_TEXTURE = "Shader3DSkinPositionTexture";
const char* GLProgram::SHADER_3D_POSITION_NORMAL = "Shader3DPositionNormal";
const char* GLProgram::SHADER_3D_POSITION_NORMAL_TEXTURE = "Shader3DPositionNormalTexture";
const char* GLProgram::SHADER_3D_SKINPOSITION_NORMAL_TEXTURE = "Shader3DSkinPositionNormalTexture";
const char* GLProgram::SHADER_3D_PARTICLE_TEXTURE = "Shader3DParticleTexture";
const char* GLProgram::SHADER_3D_PARTICLE_COLOR = "Shader3DParticleColor";
const char* GLProgram::SHADER_3D_SKYBOX = "Shader3DSkybox";
const char* GLProgram::SHADER_3D_TERRAIN = "Shader3DTerrain";
const char* GLProgram::SHADER_CAMERA_CLEAR = "ShaderCameraClear";

// These spellings are repeated in kBuiltInUniformNames and, except for the ambient colour and the
// alpha value, in kUniformHeader. A rename has to be made in each place, or the lookup returns -1
// and the uniform is silently skipped.
const char* GLProgram::UNIFORM_NAME_AMBIENT_COLOR = "GX_AmbientColor";
const char* GLProgram::UNIFORM_NAME_P_MATRIX = "GX_PMatrix";
const char* GLProgram::UNIFORM_NAME_MV_MATRIX = "GX_MVMatrix";
const char* GLProgram::UNIFORM_NAME_MVP_MATRIX = "GX_MVPMatrix";
const char* GLProgram::UNIFORM_NAME_NORMAL_MATRIX = "GX_NormalMatrix";
const char* GLProgram::UNIFORM_NAME_TIME = "GX_Time";
const char* GLProgram::UNIFORM_NAME_SIN_TIME = "GX_SinTime";
const char* GLProgram::UNIFORM_NAME_COS_TIME = "GX_CosTime";
const char* GLProgram::UNIFORM_NAME_RANDOM01 = "GX_Random01";
const char* GLProgram::UNIFORM_NAME_SAMPLER0 = "GX_Texture0";
const char* GLProgram::UNIFORM_NAME_SAMPLER1 = "GX_Texture1";
const char* GLProgram::UNIFORM_NAME_SAMPLER2 = "GX_Texture2";
const char* GLProgram::UNIFORM_NAME_SAMPLER3 = "GX_Texture3";
// Neither declared by kUniformHeader nor held in the built-in table, so a shader that uses it
// declares it itself. parseUniforms skips it too because of its GX_ prefix, which leaves
// getUniformLocation as the way to find it.
const char* GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE = "GX_alpha_value";

const char* GLProgram::ATTRIBUTE_NAME_COLOR = "a_color";
const char* GLProgram::ATTRIBUTE_NAME_POSITION = "a_position";
const char* GLProgram::ATTRIBUTE_NAME_TEX_COORD = "a_texCoord";
const char* GLProgram::ATTRIBUTE_NAME_TEX_COORD1 = "a_texCoord1";
const char* GLProgram::ATTRIBUTE_NAME_TEX_COORD2 = "a_texCoord2";
const char* GLProgram::ATTRIBUTE_NAME_TEX_COORD3 = "a_texCoord3";
const char* GLProgram::ATTRIBUTE_NAME_NORMAL = "a_normal";
const char* GLProgram::ATTRIBUTE_NAME_BLEND_WEIGHT = "a_blendWeight";
const char* GLProgram::ATTRIBUTE_NAME_BLEND_INDEX = "a_blendIndex";

namespace {

// Indexed by the UNIFORM_ enumerators, so the order must match the enum: entry 3 is GX_MVPMatrix
// because UNIFORM_MVP_MATRIX is 3. A new enumerator without a name here would leave a null pointer
// for updateUniforms to pass to GL.
const char* const kBuiltInUniformNames[GLProgram::UNIFORM_MAX] = {
    "GX_AmbientColor", "GX_PMatrix",  "GX_MVMatrix", "GX_MVPMatrix", "GX_NormalMatrix", "GX_Time",     "GX_SinTime",
    "GX_CosTime",      "GX_Random01", "GX_Texture0", "GX_Texture1",  "GX_Texture2",     "GX_Texture3",
};

// Bound to locations 0..6 before every link, in this order.
const char* const kFixedAttributes[] = {
    "a_position", "a_color", "a_texCoord", "a_texCoord1", "a_texCoord2", "a_texCoord3", "a_normal",
};

// GLSL ES gives fragment shaders no default float precision, so one has to be supplied. Both
// strings come ahead of the shader's own text, which may still state another precision for itself.
const char* const kVertexPrecision = "precision highp float;\n precision highp int;\n";
const char* const kFragmentPrecision = "precision mediump float;\n precision mediump int;\n";

// Declares the built-ins for every shader, whether it uses them or not. The linker drops the
// unused ones, their location becomes -1, and updateUniforms reads from that what the program
// needs. GX_AmbientColor is not declared here, so a shader that wants it must declare it.
const char* const kUniformHeader = "uniform mat4 GX_PMatrix;\n"
                                   "uniform mat4 GX_MVMatrix;\n"
                                   "uniform mat4 GX_MVPMatrix;\n"
                                   "uniform mat3 GX_NormalMatrix;\n"
                                   "uniform vec4 GX_Time;\n"
                                   "uniform vec4 GX_SinTime;\n"
                                   "uniform vec4 GX_CosTime;\n"
                                   "uniform vec4 GX_Random01;\n"
                                   "uniform sampler2D GX_Texture0;\n"
                                   "uniform sampler2D GX_Texture1;\n"
                                   "uniform sampler2D GX_Texture2;\n"
                                   "uniform sampler2D GX_Texture3;\n"
                                   "//CC INCLUDES END\n\n";

// "A;B 1" -> "#define A\n#define B 1\n"
std::string convertDefines(const std::string& defines) {
    // No defines must give no text, since a bare "#define " line would not compile.
    if (defines.empty()) return std::string();
    std::string out = "#define ";
    for (char c : defines) {
        // Semicolons separate entries and do not end them: "A;B" gives two lines, while "A;" would
        // add a #define without a name. Spaces are copied as they are, so "B 1" defines B as 1.
        if (c == ';')
            out += "\n#define ";
        else
            out += c;
    }
    out += '\n';
    return out;
}

// Filled by position, so the order must follow the fields of GLUniformDriver. Several entries
// share a signature, and swapping uniform2fv with uniform3fv, for example, would still compile.
const GLUniformDriver kRealUniformDriver = {
    glUniform1i,  glUniform1f,  glUniform2f,  glUniform3f,        glUniform4f,        glUniform1fv,
    glUniform2fv, glUniform3fv, glUniform4fv, glUniformMatrix3fv, glUniformMatrix4fv,
};

// A writable copy shared by all programs. Replacing an entry redirects the setters of every
// GLProgram, while kRealUniformDriver stays intact for restoring it.
GLUniformDriver g_uniformDriver = kRealUniformDriver;

// Reads the info log of a program or a shader; GL has separate calls for the two, and the caller
// says which kind of name it passes.
std::string shaderLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    if (length < 1) return std::string();
    // The zeroed extra byte guarantees a terminator, whatever the driver writes into the first
    // length bytes.
    std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
    if (isProgram)
        glGetProgramInfoLog(object, length, nullptr, buffer.data());
    else
        glGetShaderInfoLog(object, length, nullptr, buffer.data());
    return std::string(buffer.data());
}

} // namespace

GLUniformDriver& GLProgram::uniformDriver() {
    return g_uniformDriver;
}

const GLUniformDriver& GLProgram::realUniformDriver() {
    return kRealUniformDriver;
}

// The bit-fields have no initialisers, hence the memset. With all flags clear,
// setUniformsForBuiltins returns at once on an object that has not been through updateUniforms.
GLProgram::GLProgram() {
    for (int& location : _builtInUniforms) location = 0;
    std::memset(&_flags, 0, sizeof(_flags));
}

// Shader names are non-zero here when link() did not run, for example after a failed compile;
// otherwise link() has already deleted and zeroed them. Because this makes GL calls, the context
// must still be current when the last reference goes.
GLProgram::~GLProgram() {
    if (_vertShader) glDeleteShader(_vertShader);
    if (_fragShader) glDeleteShader(_fragShader);
    _vertShader = _fragShader = 0;
    if (_program) GL::deleteProgram(_program);
    _program = 0;
    clearValueCache();
}

GLProgram* GLProgram::createWithByteArrays(const char* vShaderByteArray, const char* fShaderByteArray) {
    return createWithByteArrays(vShaderByteArray, fShaderByteArray, std::string());
}

GLProgram* GLProgram::createWithByteArrays(const char* vShaderByteArray, const char* fShaderByteArray,
                                           const std::string& compileTimeDefines) {
    // The nothrow form yields null when memory runs out, and the checks below depend on that. The
    // && chain runs link() only after a successful initWithByteArrays, so a program with a broken
    // stage is not linked.
    auto* program = new (std::nothrow) GLProgram();
    if (!autoreleasedOrNull(
            program, program && program->initWithByteArrays(vShaderByteArray, fShaderByteArray, compileTimeDefines) &&
                         program->link()))
        return nullptr;
    // Has to follow a successful link, because uniform locations do not exist before it.
    program->updateUniforms();
    return program;
}

// Overwrites the GL names without deleting old ones, so an object that already holds a program
// needs reset() first. On failure the program and any shader already created stay in the members,
// and the destructor or reset() releases them.
bool GLProgram::initWithByteArrays(const char* vShaderByteArray, const char* fShaderByteArray,
                                   const std::string& compileTimeDefines) {
    _program = glCreateProgram();
    _lastErrorLog.clear();
    const std::string defines = convertDefines(compileTimeDefines);

    _vertShader = _fragShader = 0;
    // A null source skips the stage without an error here. OpenGL ES 2.0 needs both stages, so
    // link() is where a missing one makes creation fail.
    if (vShaderByteArray) {
        if (!compileShader(&_vertShader, GL_VERTEX_SHADER, vShaderByteArray, defines)) {
            log("GX: ERROR: Failed to compile vertex shader: %s", _lastErrorLog.c_str());
            return false;
        }
    }
    if (fShaderByteArray) {
        if (!compileShader(&_fragShader, GL_FRAGMENT_SHADER, fShaderByteArray, defines)) {
            log("GX: ERROR: Failed to compile fragment shader: %s", _lastErrorLog.c_str());
            return false;
        }
    }
    if (_vertShader) glAttachShader(_program, _vertShader);
    if (_fragShader) glAttachShader(_program, _fragShader);

    // A new program object starts with its uniforms at zero. Bytes remembered from an earlier
    // object would make updateUniformLocation hold back values that the new one has not received.
    clearValueCache();
    return true;
}

bool GLProgram::compileShader(unsigned* shader, unsigned type, const char* source,
                              const std::string& convertedDefines) {
    if (!source) return false;
    // GL joins the four strings in this order: precision, built-in uniforms, defines, then the
    // caller's source. Since the source is not first, it cannot contain a #version line, which
    // GLSL requires ahead of everything else.
    const GLchar* sources[] = {
        type == GL_VERTEX_SHADER ? kVertexPrecision : kFragmentPrecision,
        kUniformHeader,
        convertedDefines.c_str(),
        source,
    };
    *shader = glCreateShader(type);
    // Null lengths mean that each string is read up to its terminator.
    glShaderSource(*shader, 4, sources, nullptr);
    glCompileShader(*shader);
    GLint status = GL_FALSE;
    glGetShaderiv(*shader, GL_COMPILE_STATUS, &status);
    if (status != GL_TRUE) {
        // The log is read while the shader still exists. The failed shader's name stays in
        // *shader, so the owner can delete it later.
        _lastErrorLog = shaderLog(*shader, false);
        return false;
    }
    return true;
}

// Must run after the stages are attached. A custom bindAttribLocation belongs between
// initWithByteArrays and this call, but for the names in kFixedAttributes the bindings made here
// come later and win.
bool GLProgram::link() {
    // The position in the array becomes the location, so a_texCoord gets 2, equal to
    // VERTEX_ATTRIB_TEX_COORD. Bindings take effect at the next link, hence the order; names that
    // the shader does not have are harmless.
    for (GLuint i = 0; i < sizeof(kFixedAttributes) / sizeof(kFixedAttributes[0]); ++i)
        glBindAttribLocation(_program, i, kFixedAttributes[i]);

    glLinkProgram(_program);

    // A program that failed to link reports no attributes or uniforms; the tables stay as GL says.
    parseVertexAttribs();
    parseUniforms();

    // The shaders are still attached, so GL just marks them and frees them together with the
    // program. Zeroing the names keeps the destructor and reset() from deleting them a second
    // time.
    if (_vertShader) glDeleteShader(_vertShader);
    if (_fragShader) glDeleteShader(_fragShader);
    _vertShader = _fragShader = 0;

    // A failed link is reported, not passed off as a usable program.
    GLint status = GL_FALSE;
    glGetProgramiv(_program, GL_LINK_STATUS, &status);
    if (status != GL_TRUE) {
        _lastErrorLog = shaderLog(_program, true);
        log("GX: ERROR: Failed to link program %u: %s", _program, _lastErrorLog.c_str());
        return false;
    }
    return true;
}

void GLProgram::parseVertexAttribs() {
    GLint activeAttributes = 0;
    glGetProgramiv(_program, GL_ACTIVE_ATTRIBUTES, &activeAttributes);
    if (activeAttributes < 1) return;
    GLint maxLength = 0;
    glGetProgramiv(_program, GL_ACTIVE_ATTRIBUTE_MAX_LENGTH, &maxLength);
    if (maxLength < 1) return;
    // GL's maximum length already counts the terminator; the extra byte lets the loop write one at
    // index maxLength without overrunning the buffer.
    std::vector<GLchar> name(static_cast<size_t>(maxLength) + 1, '\0');
    for (GLint i = 0; i < activeAttributes; ++i) {
        GLint size = 0;
        GLenum type = 0;
        GLsizei length = 0;
        glGetActiveAttrib(_program, static_cast<GLuint>(i), maxLength, &length, &size, &type, name.data());
        name[static_cast<size_t>(maxLength)] = '\0';
        std::string key(name.data());
        VertexAttrib& attrib = _vertexAttribs[key]; // overwritten in place: holders keep their pointers
        attrib.size = size;
        attrib.type = type;
        attrib.name = key;
        // The loop index i is GL's enumeration order and not the location, so the location is
        // asked for by name.
        attrib.index = static_cast<uint32_t>(glGetAttribLocation(_program, key.c_str()));
    }
}

void GLProgram::parseUniforms() {
    GLint activeUniforms = 0;
    glGetProgramiv(_program, GL_ACTIVE_UNIFORMS, &activeUniforms);
    if (activeUniforms < 1) return;
    GLint maxLength = 0;
    glGetProgramiv(_program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &maxLength);
    if (maxLength < 1) return;
    std::vector<GLchar> name(static_cast<size_t>(maxLength) + 1, '\0');
    for (GLint i = 0; i < activeUniforms; ++i) {
        GLint size = 0;
        GLenum type = 0;
        GLsizei length = 0;
        glGetActiveUniform(_program, static_cast<GLuint>(i), maxLength, &length, &size, &type, name.data());
        name[static_cast<size_t>(maxLength)] = '\0';
        std::string key(name.data());
        // Names with the GX_ prefix stay out of the user table, so getUniform returns null for
        // them. Those in the built-in list are reached through getBuiltInUniformLocation.
        if (key.compare(0, 3, "GX_") == 0) continue;
        if (maxLength > 3) {
            // An array is reported as "name[0]"; store it under its bare name.
            const auto bracket = key.rfind('[');
            // For example "u_colors[0]" with size 8 is stored as "u_colors", still with size 8. GL
            // accepts the bare name as the location of element 0, so the lookup below works.
            if (bracket != std::string::npos) key.erase(bracket);
        }
        // An existing entry is updated in place, so pointers handed out by getUniform survive a
        // relink and see the new location.
        Uniform& uniform = _userUniforms[key];
        uniform.size = size;
        uniform.type = type;
        uniform.name = key;
        uniform.location = glGetUniformLocation(_program, key.c_str());
        (void)glGetError();
    }
}

void GLProgram::updateUniforms() {
    for (int i = 0; i < UNIFORM_MAX; ++i) _builtInUniforms[i] = glGetUniformLocation(_program, kBuiltInUniformNames[i]);

    _flags.usesP = _builtInUniforms[UNIFORM_P_MATRIX] != -1;
    _flags.usesMV = _builtInUniforms[UNIFORM_MV_MATRIX] != -1;
    _flags.usesMVP = _builtInUniforms[UNIFORM_MVP_MATRIX] != -1;
    _flags.usesNormal = _builtInUniforms[UNIFORM_NORMAL_MATRIX] != -1;
    // One flag covers the three time vectors. If a shader uses just one of them, the others have
    // location -1 and the setter drops them.
    _flags.usesTime = _builtInUniforms[UNIFORM_TIME] != -1 || _builtInUniforms[UNIFORM_SIN_TIME] != -1 ||
                      _builtInUniforms[UNIFORM_COS_TIME] != -1;
    _flags.usesRandom = _builtInUniforms[UNIFORM_RANDOM01] != -1;

    // The sampler values below go to whichever program is bound, so this one must be bound first.
    // It stays bound afterwards.
    use();
    for (int k = 0; k < 4; ++k) {
        const int location = _builtInUniforms[UNIFORM_SAMPLER0 + k];
        // GX_Texture2 is set to 2, so it reads from texture unit 2. A sampler's unit is part of
        // the program's state, and sending it once per link is enough.
        if (location != -1) setUniformLocationWith1i(location, k);
    }
}

// The attribute and user uniform tables are kept, so pointers held by callers stay valid and the
// next link refills entries of the same name.
void GLProgram::reset() {
    // The old objects are deleted rather than dropped: a reload would otherwise leak them.
    if (_vertShader) glDeleteShader(_vertShader);
    if (_fragShader) glDeleteShader(_fragShader);
    if (_program) GL::deleteProgram(_program);
    _vertShader = _fragShader = 0;
    _program = 0;
    for (int& location : _builtInUniforms) location = 0;
    clearValueCache();
}

void GLProgram::clearValueCache() {
    // The buffers come from malloc and the map does not own them, so they must be freed before the
    // entries are dropped.
    for (auto& entry : _hashForUniforms) std::free(entry.second.data);
    _hashForUniforms.clear();
}

void GLProgram::use() {
    GL::useProgram(_program);
}

// Has no effect on a program that is already linked until link() runs again.
void GLProgram::bindAttribLocation(const std::string& attributeName, unsigned index) const {
    glBindAttribLocation(_program, index, attributeName.c_str());
}

int GLProgram::getAttribLocation(const std::string& attributeName) const {
    return glGetAttribLocation(_program, attributeName.c_str());
}

// Asks GL on each call and gives -1 for an unknown or unused name. Callers that need a location
// often should keep it until the next link.
int GLProgram::getUniformLocation(const std::string& attributeName) const {
    return glGetUniformLocation(_program, attributeName.c_str());
}

int GLProgram::getBuiltInUniformLocation(int index) const {
    // A bad index gives the same -1 as an absent uniform, and the setters ignore it.
    if (index < 0 || index >= UNIFORM_MAX) return -1;
    return _builtInUniforms[index];
}

// The result points into the map, whose elements do not move when it grows. Null means that the
// linked shaders have no active user uniform of that name.
Uniform* GLProgram::getUniform(const std::string& name) {
    auto it = _userUniforms.find(name);
    return it == _userUniforms.end() ? nullptr : &it->second;
}

VertexAttrib* GLProgram::getVertexAttrib(const std::string& name) {
    auto it = _vertexAttribs.find(name);
    return it == _vertexAttribs.end() ? nullptr : &it->second;
}

// Compares raw bytes, not numbers, so 0.0f and -0.0f count as different and are sent again. The
// value is recorded before the caller sends it; if another program is bound at that moment, the
// cache and GL no longer agree.
bool GLProgram::updateUniformLocation(int location, const void* data, unsigned int bytes) {
    if (location < 0) return false;
    auto it = _hashForUniforms.find(location);
    if (it == _hashForUniforms.end()) {
        // malloc(0) may return null, which would look like a failed allocation, so at least one
        // byte is requested.
        void* copy = std::malloc(bytes ? bytes : 1);
        if (!copy) return true; // cannot remember it, but it must still be sent
        std::memcpy(copy, data, bytes);
        _hashForUniforms.emplace(location, CachedValue{copy, bytes});
        return true;
    }
    CachedValue& cached = it->second;
    // A longer value is sent without comparing, because the extra elements have not been recorded
    // before. An example is a vec4 array that first got 2 elements (32 bytes) and now gets 4 (64
    // bytes).
    if (cached.bytes < bytes) {
        // The result goes to a separate variable because a failed realloc leaves the old block
        // allocated, and cached.data must still point to it.
        void* grown = std::realloc(cached.data, bytes);
        if (!grown) return true;
        std::memcpy(grown, data, bytes);
        cached.data = grown;
        cached.bytes = bytes;
        return true;
    }
    // A shorter value is checked and stored over the front of the record, and bytes keeps the
    // larger size. This matches GL, where setting 2 elements of a 4-element array leaves the last
    // 2 unchanged.
    if (std::memcmp(cached.data, data, bytes) == 0) return false;
    std::memcpy(cached.data, data, bytes);
    return true;
}

void GLProgram::setUniformLocationWith1i(int location, int i1) {
    if (updateUniformLocation(location, &i1, sizeof(i1))) g_uniformDriver.uniform1i(location, i1);
}

void GLProgram::setUniformLocationWith1f(int location, float f1) {
    if (updateUniformLocation(location, &f1, sizeof(f1))) g_uniformDriver.uniform1f(location, f1);
}

void GLProgram::setUniformLocationWith2f(int location, float f1, float f2) {
    // The components are packed into an array so that they are cached as one 8-byte value; a
    // change in either one sends both.
    const float v[2] = {f1, f2};
    if (updateUniformLocation(location, v, sizeof(v))) g_uniformDriver.uniform2f(location, f1, f2);
}

void GLProgram::setUniformLocationWith3f(int location, float f1, float f2, float f3) {
    const float v[3] = {f1, f2, f3};
    if (updateUniformLocation(location, v, sizeof(v))) g_uniformDriver.uniform3f(location, f1, f2, f3);
}

void GLProgram::setUniformLocationWith4f(int location, float f1, float f2, float f3, float f4) {
    const float v[4] = {f1, f2, f3, f4};
    if (updateUniformLocation(location, v, sizeof(v))) g_uniformDriver.uniform4f(location, f1, f2, f3, f4);
}

// In the array setters numberOfArrays counts elements, not floats. The byte size passed to the
// cache includes the components: two vec3 values are 2 * 3 * 4 = 24 bytes.
void GLProgram::setUniformLocationWith1fv(int location, const float* floats, unsigned numberOfArrays) {
    if (updateUniformLocation(location, floats, sizeof(float) * numberOfArrays))
        g_uniformDriver.uniform1fv(location, static_cast<int>(numberOfArrays), floats);
}

void GLProgram::setUniformLocationWith2fv(int location, const float* floats, unsigned numberOfArrays) {
    if (updateUniformLocation(location, floats, sizeof(float) * 2 * numberOfArrays))
        g_uniformDriver.uniform2fv(location, static_cast<int>(numberOfArrays), floats);
}

void GLProgram::setUniformLocationWith3fv(int location, const float* floats, unsigned numberOfArrays) {
    if (updateUniformLocation(location, floats, sizeof(float) * 3 * numberOfArrays))
        g_uniformDriver.uniform3fv(location, static_cast<int>(numberOfArrays), floats);
}

void GLProgram::setUniformLocationWith4fv(int location, const float* floats, unsigned numberOfArrays) {
    if (updateUniformLocation(location, floats, sizeof(float) * 4 * numberOfArrays))
        g_uniformDriver.uniform4fv(location, static_cast<int>(numberOfArrays), floats);
}

void GLProgram::setUniformLocationWithMatrix3fv(int location, const float* matrixArray, unsigned numberOfMatrices) {
    // OpenGL ES 2.0 accepts just GL_FALSE for the transpose argument, so the nine floats of each
    // matrix must already be in column order.
    if (updateUniformLocation(location, matrixArray, sizeof(float) * 9 * numberOfMatrices))
        g_uniformDriver.uniformMatrix3fv(location, static_cast<int>(numberOfMatrices), GL_FALSE, matrixArray);
}

void GLProgram::setUniformLocationWithMatrix4fv(int location, const float* matrixArray, unsigned numberOfMatrices) {
    if (updateUniformLocation(location, matrixArray, sizeof(float) * 16 * numberOfMatrices))
        g_uniformDriver.uniformMatrix4fv(location, static_cast<int>(numberOfMatrices), GL_FALSE, matrixArray);
}

void GLProgram::setUniformsForBuiltins() {
    const MatrixStack* stack = RenderContext::getMatrixStack();
    // Without a matrix stack the identity stands in, so the call still works before one exists.
    const Mat4 modelView = stack ? stack->get(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW) : Mat4::IDENTITY;
    setUniformsForBuiltins(modelView);
}

void GLProgram::setUniformsForBuiltins(const Mat4& matrixMV) {
    // GX_AmbientColor has no flag and is not sent from here; code that uses it has to set it
    // through its location.
    if (!(_flags.usesP || _flags.usesMV || _flags.usesMVP || _flags.usesNormal || _flags.usesTime || _flags.usesRandom))
        return;
    // The stacks are looked up at the time of use, not kept: the director that owns them may
    // have been purged and remade since this program was built.
    const MatrixStack* stack = RenderContext::getMatrixStack();
    const Mat4& matrixP = stack ? stack->get(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION) : Mat4::IDENTITY;

    if (_flags.usesP) setUniformLocationWithMatrix4fv(_builtInUniforms[UNIFORM_P_MATRIX], matrixP.m, 1);
    if (_flags.usesMV) setUniformLocationWithMatrix4fv(_builtInUniforms[UNIFORM_MV_MATRIX], matrixMV.m, 1);
    if (_flags.usesMVP) {
        const Mat4 matrixMVP = matrixP * matrixMV;
        setUniformLocationWithMatrix4fv(_builtInUniforms[UNIFORM_MVP_MATRIX], matrixMVP.m, 1);
    }
    if (_flags.usesNormal) {
        Mat4 mvInverse = matrixMV;
        // Clears the translation, since normals are directions. The 4x4 inverse then holds exactly
        // the inverse of the upper 3x3 part.
        mvInverse.m[12] = mvInverse.m[13] = mvInverse.m[14] = 0.0f;
        mvInverse.inverse(); // leaves a singular matrix unchanged
        // The inverse transpose keeps normals perpendicular under uneven scaling. A scale of (2,
        // 1, 1) gives the diagonal (0.5, 1, 1), where using the model-view itself would tilt them.
        mvInverse.transpose();
        // Takes the first three entries of the first three columns; indices 3, 7 and 11 belong to
        // the fourth row and are left out.
        const float normalMat[9] = {mvInverse.m[0], mvInverse.m[1], mvInverse.m[2], mvInverse.m[4], mvInverse.m[5],
                                    mvInverse.m[6], mvInverse.m[8], mvInverse.m[9], mvInverse.m[10]};
        setUniformLocationWithMatrix3fv(_builtInUniforms[UNIFORM_NORMAL_MATRIX], normalMat, 1);
    }
    if (_flags.usesTime) {
        const float time = RenderContext::getTime();
        // At time 2 the vector is (0.2, 2, 4, 8), ready-made speeds that a shader can pick from.
        setUniformLocationWith4f(_builtInUniforms[UNIFORM_TIME], time / 10.0f, time, time * 2, time * 4);
        setUniformLocationWith4f(_builtInUniforms[UNIFORM_SIN_TIME], time / 8.0f, time / 4.0f, time / 2.0f,
                                 std::sin(time));
        setUniformLocationWith4f(_builtInUniforms[UNIFORM_COS_TIME], time / 8.0f, time / 4.0f, time / 2.0f,
                                 std::cos(time));
    }
    if (_flags.usesRandom) {
        // 0x1p-31f is 1 / 2147483648, so with a RAND_MAX of 2147483647 the results run from 0 to
        // 1. Conversion to float rounds the very largest values up, so 1.0 itself can occur.
        // Separate variables fix the order of the draws, which function arguments would not.
        const float r1 = static_cast<float>(std::rand()) * 0x1p-31f;
        const float r2 = static_cast<float>(std::rand()) * 0x1p-31f;
        const float r3 = static_cast<float>(std::rand()) * 0x1p-31f;
        const float r4 = static_cast<float>(std::rand()) * 0x1p-31f;
        setUniformLocationWith4f(_builtInUniforms[UNIFORM_RANDOM01], r1, r2, r3, r4);
    }
}

std::string GLProgram::getDescription() const {
    char buffer[160];
    // After link() both shader numbers print as 0, because the shader objects have been given up
    // by then.
    std::snprintf(buffer, sizeof(buffer), "<GLProgram = %08zX | Program = %i, VertexShader = %i, FragmentShader = %i>",
                  reinterpret_cast<size_t>(this), static_cast<int>(_program), static_cast<int>(_vertShader),
                  static_cast<int>(_fragShader));
    return buffer;
}

} // namespace gx
