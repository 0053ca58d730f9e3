/*
 * Keeps one shared record of engine settings and GL capabilities. Creating the instance fills only
 * the fixed "gx." entries; the GL limits and flags keep their defaults until gatherGPUInfo runs
 * with a current context. Gathering stores each result twice, in a field for the quick getters and
 * in the dictionary for lookup by name.
 */
#include "engine/renderer/Configuration.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <cstdlib>
#include <new>

#include "engine/base/EventCustom.h"

namespace gx {

namespace {

// The engine's version text, also answered by the debug console.
constexpr const char* kEngineVersion = "gx-1.0.0";
constexpr GLenum kMaxSamples = 0x8D57; // GL_MAX_SAMPLES (= _APPLE / _EXT / _ANGLE)

// glGetString returns null on failure, for example without a current context; the empty text keeps
// std::string from being built from null.
const char* glString(GLenum name) {
    const GLubyte* s = glGetString(name);
    return s ? reinterpret_cast<const char*>(s) : "";
}

} // namespace

Configuration* Configuration::s_sharedConfiguration = nullptr;

Configuration::Configuration() : _loadedEvent(new (std::nothrow) EventCustom("config_file_loaded")) {}

Configuration::~Configuration() {
    delete _loadedEvent;
}

Configuration* Configuration::getInstance() {
    if (!s_sharedConfiguration) {
        s_sharedConfiguration = new (std::nothrow) Configuration();
        if (s_sharedConfiguration) (void)s_sharedConfiguration->init(); // fills defaults: cannot fail
    }
    return s_sharedConfiguration;
}

// Nulling the pointer lets the next getInstance build a new object, whose GL values must then be
// gathered again.
void Configuration::destroyInstance() {
    safeReleaseNull(s_sharedConfiguration);
}

const char* engineVersion() {
    return kEngineVersion;
}

bool Configuration::init() {
    _valueDict["gx.version"] = Value(kEngineVersion);
    _valueDict["gx.compiled_with_profiler"] = Value(false);
    _valueDict["gx.compiled_with_gl_state_cache"] = Value(true);
    _valueDict["gx.build_type"] = Value("RELEASE");
    return true;
}

void Configuration::gatherGPUInfo() {
    _valueDict["gl.vendor"] = Value(glString(GL_VENDOR));
    _valueDict["gl.renderer"] = Value(glString(GL_RENDERER));
    _valueDict["gl.version"] = Value(glString(GL_VERSION));

    _glExtensions = glString(GL_EXTENSIONS);
    // Must be set before the checks below, because checkForGLExtension answers false until then.
    _extensionsGathered = true;

    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &_maxTextureSize);
    _valueDict["gl.max_texture_size"] = Value(_maxTextureSize);

    glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &_maxTextureUnits);
    _valueDict["gl.max_texture_units"] = Value(_maxTextureUnits);

    // Plain OpenGL ES 2.0 has no sample limit to ask for: without a multisample extension (or
    // ES 3) the query is GL_INVALID_ENUM, and that error would stay pending and be blamed on
    // whatever checks the error flag next. Ask only when the query exists, and consume the error
    // it may still raise.
    _maxSamplesAllowed = 0;
    const std::string version = glString(GL_VERSION);
    // The prefix "OpenGL ES " is 10 characters long, so index 10 holds the major version: "OpenGL
    // ES 3.2" gives '3' and passes, "OpenGL ES 2.0" gives '2' and does not.
    const bool es3 = version.rfind("OpenGL ES ", 0) == 0 && version.size() > 10 && version[10] >= '3';
    // The name has no vendor prefix, so the substring search accepts variants such as
    // GL_APPLE_framebuffer_multisample and GL_ANGLE_framebuffer_multisample.
    if (es3 || checkForGLExtension("framebuffer_multisample") ||
        checkForGLExtension("GL_EXT_multisampled_render_to_texture")) {
        GLint samples = 0;
        glGetIntegerv(kMaxSamples, &samples);
        if (glGetError() == GL_NO_ERROR) _maxSamplesAllowed = samples;
    }
    _valueDict["gl.max_samples_allowed"] = Value(_maxSamplesAllowed);

    _supportsETC1 = checkForGLExtension("GL_OES_compressed_ETC1_RGB8_texture");
    _valueDict["gl.supports_ETC1"] = Value(_supportsETC1);

    _supportsS3TC = checkForGLExtension("GL_EXT_texture_compression_s3tc");
    _valueDict["gl.supports_S3TC"] = Value(_supportsS3TC);

    _supportsATITC = checkForGLExtension("GL_AMD_compressed_ATC_texture");
    _valueDict["gl.supports_ATITC"] = Value(_supportsATITC);

    _supportsPVRTC = checkForGLExtension("GL_IMG_texture_compression_pvrtc");
    _valueDict["gl.supports_PVRTC"] = Value(_supportsPVRTC);

    // Not queried: OpenGL ES 2.0 accepts non-power-of-two textures in its core, with limits on
    // wrapping and mipmaps.
    _supportsNPOT = true;
    _valueDict["gl.supports_NPOT"] = Value(_supportsNPOT);

    _supportsBGRA8888 = checkForGLExtension("GL_IMG_texture_format_BGRA888");
    _valueDict["gl.supports_BGRA8888"] = Value(_supportsBGRA8888);

    _supportsDiscardFramebuffer = checkForGLExtension("GL_EXT_discard_framebuffer");
    _valueDict["gl.supports_discard_framebuffer"] = Value(_supportsDiscardFramebuffer);

    _supportsShareableVAO = checkForGLExtension("vertex_array_object");
    _valueDict["gl.supports_vertex_array_object"] = Value(_supportsShareableVAO);
}

bool Configuration::checkForGLExtension(const std::string& searchName) const {
    if (!_extensionsGathered) return false;
    return _glExtensions.find(searchName) != std::string::npos;
}

// Returns a reference to the stored entry or to the caller's own default. A temporary passed as
// the default dies at the end of the full expression, so copy the result in that case.
const Value& Configuration::getValue(const std::string& key, const Value& defaultValue) const {
    auto it = _valueDict.find(key);
    return it != _valueDict.end() ? it->second : defaultValue;
}

// Changes the dictionary alone; overwriting "gl.max_texture_size" leaves getMaxTextureSize as it
// was.
void Configuration::setValue(const std::string& key, const Value& value) {
    _valueDict[key] = value;
}

std::string Configuration::getInfo() const {
    return Value(_valueDict).getDescription();
}

} // namespace gx
