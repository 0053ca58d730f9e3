#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace gx {

class GLProgram;
class Mat4;
class Node;
class Vec2;
class Vec3;
class Vec4;
struct Uniform;
struct VertexAttrib;

/** A value for one user uniform of a program: held by value, as a float-array pointer, or as a callback. */
class UniformValue {
    friend class GLProgramState;

public:
    enum class Type { VALUE = 0, POINTER = 1, CALLBACK_FN = 2 };

    UniformValue();
    UniformValue(Uniform* uniform, GLProgram* glprogram);
    UniformValue(const UniformValue& o);
    UniformValue& operator=(const UniformValue& o);
    ~UniformValue();

    void setFloat(float value);
    void setInt(int value);
    void setFloatv(int size, const float* pointer);
    void setVec2(const Vec2& value);
    void setVec3(const Vec3& value);
    void setVec4(const Vec4& value);
    void setVec4(float x, float y, float z, float w);
    void setMat4(const float* sixteenFloats);
    void setTexture(unsigned textureId, unsigned textureUnit);
    void setCallback(const std::function<void(GLProgram*, Uniform*)>& callback);

    /** Sends the value through the program's value-caching setters (nothing without a record). */
    void apply();

    Type getType() const { return _type; }
    const Uniform* getUniform() const { return _uniform; }
    /** The raw 64 bytes of the value (floats, int, texture name and unit, ...). */
    const void* data() const { return &_value; }

protected:
    void releaseCallback();

    Uniform* _uniform = nullptr;     // not owned; a record of the program
    GLProgram* _glprogram = nullptr; // not owned
    Type _type = Type::VALUE;

    union U {
        float floatValue;
        int intValue;
        float v2Value[2];
        float v3Value[3];
        float v4Value[4];
        float matrixValue[16];
        struct {
            unsigned textureId;
            unsigned textureUnit;
        } tex;
        struct {
            const float* pointer;
            int size;
        } floatv;
        std::function<void(GLProgram*, Uniform*)>* callback;
    } _value;
};

/** The setting of one vertex attribute of a program: a pointer set-up or a callback. */
class VertexAttribValue {
    friend class GLProgramState;

public:
    VertexAttribValue();
    explicit VertexAttribValue(VertexAttrib* vertexAttrib);
    VertexAttribValue(const VertexAttribValue& o);
    VertexAttribValue& operator=(const VertexAttribValue& o);
    ~VertexAttribValue();

    void setPointer(int size, unsigned type, bool normalized, int stride, const void* pointer);
    void setCallback(const std::function<void(VertexAttrib*)>& callback);
    /** Sets the GL pointer (or calls the callback) when enabled; nothing otherwise. */
    void apply();

    bool isEnabled() const { return _enabled; }
    const VertexAttrib* getVertexAttrib() const { return _vertexAttrib; }

protected:
    void releaseCallback();

    VertexAttrib* _vertexAttrib = nullptr; // not owned
    bool _useCallback = false;
    bool _enabled = false;

    union U {
        struct {
            int size;
            unsigned type;
            unsigned char normalized;
            int stride;
            const void* pointer;
        } pointer;
        std::function<void(VertexAttrib*)>* callback;
    } _value;
};

/**
 * A shader program with the values of its user uniforms and the settings of its vertex attributes.
 * States are shared per program through GLProgramStateCache: every node drawing with a program uses
 * the same state and the same values. Main thread only.
 */
class GLProgramState : public Ref {
public:
    /** Resolves named automatic uniform values against a node (none are registered in this engine). */
    class AutoBindingResolver {
    public:
        AutoBindingResolver();
        virtual ~AutoBindingResolver();
        virtual bool resolveAutoBinding(GLProgramState* state, Node* node, const std::string& uniformName,
                                        const std::string& autoBinding) = 0;
    };

    /** The shared state of the cached program under key; nullptr when the cache has no such program. */
    static GLProgramState* getOrCreateWithGLProgramName(const std::string& glProgramName);
    /** The shared state of program (owned by the state cache; holders retain it). */
    static GLProgramState* getOrCreateWithGLProgram(GLProgram* glprogram);

    GLProgramState();
    ~GLProgramState() override;

    /** Takes the program and a default value for each of its attributes and user uniforms. */
    [[nodiscard]] bool init(GLProgram* program);

    void apply(const Mat4& modelView);
    void applyGLProgram(const Mat4& modelView);
    void applyAttributes(bool applyAttribFlags = true);
    void applyUniforms();

    GLProgram* getGLProgram() const { return _glprogram; }
    uint32_t getVertexAttribsFlags() const { return _vertexAttribsFlags; }
    std::ptrdiff_t getVertexAttribCount() const { return static_cast<std::ptrdiff_t>(_attributes.size()); }
    /** One entry per user uniform of the program, whether set or not. */
    std::ptrdiff_t getUniformCount() const { return static_cast<std::ptrdiff_t>(_uniforms.size()); }

    UniformValue* getUniformValue(const std::string& uniformName);
    UniformValue* getUniformValue(int uniformLocation);
    VertexAttribValue* getVertexAttribValue(const std::string& attributeName);

    void setUniformFloat(const std::string& uniformName, float value);
    void setUniformInt(const std::string& uniformName, int value);
    void setUniformVec2(const std::string& uniformName, const Vec2& value);
    void setUniformVec3(const std::string& uniformName, const Vec3& value);
    void setUniformVec4(const std::string& uniformName, const Vec4& value);
    void setUniformMat4(const std::string& uniformName, const Mat4& value);
    void setUniformTexture(const std::string& uniformName, unsigned textureId, unsigned textureUnit);
    void setUniformCallback(const std::string& uniformName, const std::function<void(GLProgram*, Uniform*)>& callback);
    void setVertexAttribPointer(const std::string& name, int size, unsigned type, bool normalized, int stride,
                                const void* pointer);

    void setNodeBinding(Node* node);
    Node* getNodeBinding() const { return _nodeBinding; }
    void setParameterAutoBinding(const std::string& uniformName, const std::string& autoBinding);

protected:
    void updateUniformsAndAttributes();
    void applyAutoBinding(const std::string& uniformName, const std::string& autoBinding);

    bool _uniformAttributeValueDirty = true;
    std::unordered_map<std::string, int> _uniformsByName;
    std::unordered_map<int, UniformValue> _uniforms;
    std::unordered_map<std::string, VertexAttribValue> _attributes;
    uint32_t _vertexAttribsFlags = 0;
    RefPtr<GLProgram> _glprogram;
    Node* _nodeBinding = nullptr; // not retained
    std::unordered_map<std::string, std::string> _autoBindings;
};

} // namespace gx
