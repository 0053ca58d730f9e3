#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/base/Ref.h"

namespace gx {

class Mat4;

/** An active uniform of a linked program. */
struct Uniform {
    int32_t location = -1;
    int32_t size = 0;  // element count as GL reports it
    uint32_t type = 0; // GL type enumerator
    std::string name;
};

/** An active vertex attribute of a linked program. */
struct VertexAttrib {
    uint32_t index = 0;
    int32_t size = 0;
    uint32_t type = 0;
    std::string name;
};

/**
 * The glUniform* entry points that programs send their values through. They point at the real GL
 * functions; a test may wrap them (to count the calls that reach the driver) and must put the saved
 * table back afterwards. GL types are spelled as plain C types to keep GL headers out.
 */
struct GLUniformDriver {
    void (*uniform1i)(int location, int v0);
    void (*uniform1f)(int location, float v0);
    void (*uniform2f)(int location, float v0, float v1);
    void (*uniform3f)(int location, float v0, float v1, float v2);
    void (*uniform4f)(int location, float v0, float v1, float v2, float v3);
    void (*uniform1fv)(int location, int count, const float* v);
    void (*uniform2fv)(int location, int count, const float* v);
    void (*uniform3fv)(int location, int count, const float* v);
    void (*uniform4fv)(int location, int count, const float* v);
    void (*uniformMatrix3fv)(int location, int count, unsigned char transpose, const float* v);
    void (*uniformMatrix4fv)(int location, int count, unsigned char transpose, const float* v);
};

/**
 * One linked OpenGL ES 2.0 shader program built from a vertex and a fragment source. Knows where
 * its built-in uniforms are, keeps tables of its active attributes and user uniforms, and sends a
 * uniform to GL only when its value changed (a per-program cache of the last bytes sent).
 * Main thread (the GL context's thread) only.
 */
class GLProgram : public Ref {
public:
    /** Index into the built-in uniform location table. */
    enum {
        UNIFORM_AMBIENT_COLOR,
        UNIFORM_P_MATRIX,
        UNIFORM_MV_MATRIX,
        UNIFORM_MVP_MATRIX,
        UNIFORM_NORMAL_MATRIX,
        UNIFORM_TIME,
        UNIFORM_SIN_TIME,
        UNIFORM_COS_TIME,
        UNIFORM_RANDOM01,
        UNIFORM_SAMPLER0,
        UNIFORM_SAMPLER1,
        UNIFORM_SAMPLER2,
        UNIFORM_SAMPLER3,
        UNIFORM_MAX,
    };

    /** Fixed attribute locations, bound before every link. */
    enum {
        VERTEX_ATTRIB_POSITION,
        VERTEX_ATTRIB_COLOR,
        VERTEX_ATTRIB_TEX_COORD,
        VERTEX_ATTRIB_TEX_COORD1,
        VERTEX_ATTRIB_TEX_COORD2,
        VERTEX_ATTRIB_TEX_COORD3,
        VERTEX_ATTRIB_NORMAL,
        VERTEX_ATTRIB_BLEND_WEIGHT,
        VERTEX_ATTRIB_BLEND_INDEX,
        VERTEX_ATTRIB_MAX,
        VERTEX_ATTRIB_TEX_COORDS = VERTEX_ATTRIB_TEX_COORD,
    };

    // Keys of the default programs (the program cache stores them under these).
    static const char* SHADER_NAME_POSITION_TEXTURE_COLOR;
    static const char* SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP;
    static const char* SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST;
    static const char* SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV;
    static const char* SHADER_NAME_POSITION_COLOR;
    static const char* SHADER_NAME_POSITION_COLOR_TEXASPOINTSIZE;
    static const char* SHADER_NAME_POSITION_COLOR_NO_MVP;
    static const char* SHADER_NAME_POSITION_TEXTURE;
    static const char* SHADER_NAME_POSITION_TEXTURE_U_COLOR;
    static const char* SHADER_NAME_POSITION_TEXTURE_A8_COLOR;
    static const char* SHADER_NAME_POSITION_U_COLOR;
    static const char* SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR;
    // The same without its texture coordinate: a draw node's plain fills.
    static const char* SHADER_NAME_POSITION_COLOR_PREMULTIPLIED;
    static const char* SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL;
    static const char* SHADER_NAME_LABEL_DISTANCEFIELD_GLOW;
    static const char* SHADER_NAME_UI_GRAY_SCALE;
    static const char* SHADER_NAME_LABEL_NORMAL;
    static const char* SHADER_NAME_LABEL_OUTLINE;
    static const char* SHADER_3D_POSITION;
    static const char* SHADER_3D_POSITION_TEXTURE;
    static const char* SHADER_3D_SKINPOSITION_TEXTURE;
    static const char* SHADER_3D_POSITION_NORMAL;
    static const char* SHADER_3D_POSITION_NORMAL_TEXTURE;
    static const char* SHADER_3D_SKINPOSITION_NORMAL_TEXTURE;
    static const char* SHADER_3D_PARTICLE_TEXTURE;
    static const char* SHADER_3D_PARTICLE_COLOR;
    static const char* SHADER_3D_SKYBOX;
    static const char* SHADER_3D_TERRAIN;
    static const char* SHADER_CAMERA_CLEAR;

    // Built-in uniform names.
    static const char* UNIFORM_NAME_AMBIENT_COLOR;
    static const char* UNIFORM_NAME_P_MATRIX;
    static const char* UNIFORM_NAME_MV_MATRIX;
    static const char* UNIFORM_NAME_MVP_MATRIX;
    static const char* UNIFORM_NAME_NORMAL_MATRIX;
    static const char* UNIFORM_NAME_TIME;
    static const char* UNIFORM_NAME_SIN_TIME;
    static const char* UNIFORM_NAME_COS_TIME;
    static const char* UNIFORM_NAME_RANDOM01;
    static const char* UNIFORM_NAME_SAMPLER0;
    static const char* UNIFORM_NAME_SAMPLER1;
    static const char* UNIFORM_NAME_SAMPLER2;
    static const char* UNIFORM_NAME_SAMPLER3;
    /** Alpha-test threshold of the alpha-test programs (looked up with getUniformLocation). */
    static const char* UNIFORM_NAME_ALPHA_TEST_VALUE;

    // Attribute names (index = fixed location).
    static const char* ATTRIBUTE_NAME_COLOR;
    static const char* ATTRIBUTE_NAME_POSITION;
    static const char* ATTRIBUTE_NAME_TEX_COORD;
    static const char* ATTRIBUTE_NAME_TEX_COORD1;
    static const char* ATTRIBUTE_NAME_TEX_COORD2;
    static const char* ATTRIBUTE_NAME_TEX_COORD3;
    static const char* ATTRIBUTE_NAME_NORMAL;
    static const char* ATTRIBUTE_NAME_BLEND_WEIGHT;
    static const char* ATTRIBUTE_NAME_BLEND_INDEX;

    /** The uniform entry points in use (tests may swap them). */
    static GLUniformDriver& uniformDriver();
    /** The table of the real GL functions. */
    static const GLUniformDriver& realUniformDriver();

    GLProgram();
    ~GLProgram() override;

    /** Builds, links and reads the uniforms; autoreleased, or nullptr when a shader does not compile. */
    [[nodiscard]] static GLProgram* createWithByteArrays(const char* vShaderByteArray, const char* fShaderByteArray);
    [[nodiscard]] static GLProgram* createWithByteArrays(const char* vShaderByteArray, const char* fShaderByteArray,
                                                         const std::string& compileTimeDefines);

    /** Creates the GL program and compiles and attaches the given stages (a null source is absent). */
    [[nodiscard]] bool initWithByteArrays(const char* vShaderByteArray, const char* fShaderByteArray,
                                          const std::string& compileTimeDefines = std::string());

    /** Binds the fixed attributes, links, reads the tables, deletes the shader objects. */
    bool link();
    /** Looks up the built-in uniforms, sets the usage flags, binds the samplers to units 0..3. */
    void updateUniforms();
    /** Forgets the GL names, built-in locations and cached values (before a reload). */
    void reset();

    unsigned getProgram() const { return _program; }
    void use();
    void bindAttribLocation(const std::string& attributeName, unsigned index) const;
    int getAttribLocation(const std::string& attributeName) const;
    int getUniformLocation(const std::string& attributeName) const;
    int getUniformLocationForName(const char* name) const { return getUniformLocation(name); }
    /** The built-in location table entry (-1 when the program lacks it). */
    int getBuiltInUniformLocation(int index) const;

    Uniform* getUniform(const std::string& name);
    VertexAttrib* getVertexAttrib(const std::string& name);
    const std::unordered_map<std::string, Uniform>& getUserUniforms() const { return _userUniforms; }
    const std::unordered_map<std::string, VertexAttrib>& getVertexAttribs() const { return _vertexAttribs; }

    void setUniformLocationWith1i(int location, int i1);
    void setUniformLocationWith1f(int location, float f1);
    void setUniformLocationWith2f(int location, float f1, float f2);
    void setUniformLocationWith3f(int location, float f1, float f2, float f3);
    void setUniformLocationWith4f(int location, float f1, float f2, float f3, float f4);
    void setUniformLocationWith1fv(int location, const float* floats, unsigned numberOfArrays);
    void setUniformLocationWith2fv(int location, const float* floats, unsigned numberOfArrays);
    void setUniformLocationWith3fv(int location, const float* floats, unsigned numberOfArrays);
    void setUniformLocationWith4fv(int location, const float* floats, unsigned numberOfArrays);
    void setUniformLocationWithMatrix3fv(int location, const float* matrixArray, unsigned numberOfMatrices);
    void setUniformLocationWithMatrix4fv(int location, const float* matrixArray, unsigned numberOfMatrices);

    /** The built-ins from the top of the director's model-view stack. */
    void setUniformsForBuiltins();
    /** The built-ins for the given model-view matrix and the director's projection. */
    void setUniformsForBuiltins(const Mat4& modelView);

    /**
     * The value cache: true when the value differs from the last one sent for the location (and
     * records it), false for an unchanged value or a negative location.
     */
    bool updateUniformLocation(int location, const void* data, unsigned int bytes);

    std::string getDescription() const;

    bool usesTime() const { return _flags.usesTime; }
    bool usesNormal() const { return _flags.usesNormal; }
    bool usesMVP() const { return _flags.usesMVP; }
    bool usesMV() const { return _flags.usesMV; }
    bool usesP() const { return _flags.usesP; }
    bool usesRandom() const { return _flags.usesRandom; }

    /** The compile or link log of the last failure (empty when none). */
    const std::string& getLastError() const { return _lastErrorLog; }

protected:
    bool compileShader(unsigned* shader, unsigned type, const char* source, const std::string& convertedDefines);
    void parseVertexAttribs();
    void parseUniforms();
    void clearValueCache();

    unsigned _program = 0;
    unsigned _vertShader = 0;
    unsigned _fragShader = 0;
    int _builtInUniforms[UNIFORM_MAX];

    struct Flags {
        unsigned usesTime : 1;
        unsigned usesNormal : 1;
        unsigned usesMVP : 1;
        unsigned usesMV : 1;
        unsigned usesP : 1;
        unsigned usesRandom : 1;
    } _flags;

    std::unordered_map<std::string, Uniform> _userUniforms;
    std::unordered_map<std::string, VertexAttrib> _vertexAttribs;

    struct CachedValue {
        void* data;
        unsigned int bytes;
    };
    std::unordered_map<int, CachedValue> _hashForUniforms;
    std::string _lastErrorLog;
};

} // namespace gx
