/*
 * Stores the uniform and attribute values to draw one shader program with, and sends them to GL.
 * init() creates a value object per user uniform and per vertex attribute; setters write into
 * these, and nothing is sent until an apply method runs. The value objects borrow record pointers
 * from the program, so lookups and apply methods first call updateUniformsAndAttributes(), which
 * fetches the records again while the dirty flag is set. Auto bindings are passed to registered
 * resolvers together with the bound node.
 */
#include "engine/renderer/GLProgramState.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "engine/math/Mat4.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/math/Vec4.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramStateCache.h"
#include "engine/renderer/GLStateCache.h"

namespace gx {

// ---------------------------------------------------------------------------------------------
// UniformValue
// ---------------------------------------------------------------------------------------------

UniformValue::UniformValue() {
    std::memset(&_value, 0, sizeof(_value));
}

UniformValue::UniformValue(Uniform* uniform, GLProgram* glprogram) : _uniform(uniform), _glprogram(glprogram) {
    // Clears the whole storage, so a uniform applied before any setter was called sends zeros
    // instead of leftover bytes.
    std::memset(&_value, 0, sizeof(_value));
}

UniformValue::UniformValue(const UniformValue& o) : _uniform(o._uniform), _glprogram(o._glprogram), _type(o._type) {
    std::memcpy(&_value, &o._value, sizeof(_value));
    // The memcpy also copied the address of the source's function. Both destructors would delete
    // it, so the copy gets a function of its own. A POINTER value keeps sharing the caller's
    // array.
    if (_type == Type::CALLBACK_FN && o._value.callback)
        _value.callback = new std::function<void(GLProgram*, Uniform*)>(*o._value.callback);
}

UniformValue& UniformValue::operator=(const UniformValue& o) {
    // Without this test, releaseCallback() would delete the very function that is copied below.
    if (this == &o) return *this;
    releaseCallback();
    _uniform = o._uniform;
    _glprogram = o._glprogram;
    _type = o._type;
    std::memcpy(&_value, &o._value, sizeof(_value));
    if (_type == Type::CALLBACK_FN && o._value.callback)
        _value.callback = new std::function<void(GLProgram*, Uniform*)>(*o._value.callback);
    return *this;
}

UniformValue::~UniformValue() {
    releaseCallback();
}

void UniformValue::releaseCallback() {
    // _type tells whether _value.callback is an owned pointer, and resetting it makes a second
    // call harmless. Setters call this before they write a value or change _type; afterwards the
    // old function could not be found and would leak.
    if (_type == Type::CALLBACK_FN) {
        delete _value.callback;
        _value.callback = nullptr;
        _type = Type::VALUE;
    }
}

void UniformValue::setFloat(float value) {
    releaseCallback();
    _value.floatValue = value;
    _type = Type::VALUE;
}

void UniformValue::setInt(int value) {
    releaseCallback();
    _value.intValue = value;
    _type = Type::VALUE;
}

// Keeps only the address, so the array must outlive every later apply(). The size is passed on
// unscaled as the count, whatever the width of the vector type.
void UniformValue::setFloatv(int size, const float* pointer) {
    releaseCallback();
    _value.floatv.pointer = pointer;
    _value.floatv.size = size;
    _type = Type::POINTER;
}

void UniformValue::setVec2(const Vec2& value) {
    releaseCallback();
    _value.v2Value[0] = value.x;
    _value.v2Value[1] = value.y;
    _type = Type::VALUE;
}

void UniformValue::setVec3(const Vec3& value) {
    releaseCallback();
    _value.v3Value[0] = value.x;
    _value.v3Value[1] = value.y;
    _value.v3Value[2] = value.z;
    _type = Type::VALUE;
}

void UniformValue::setVec4(const Vec4& value) {
    setVec4(value.x, value.y, value.z, value.w);
}

void UniformValue::setVec4(float x, float y, float z, float w) {
    releaseCallback();
    _value.v4Value[0] = x;
    _value.v4Value[1] = y;
    _value.v4Value[2] = z;
    _value.v4Value[3] = w;
    _type = Type::VALUE;
}

// Copies the matrix, unlike setFloatv(), so the caller's array may go away after the call.
void UniformValue::setMat4(const float* sixteenFloats) {
    releaseCallback();
    std::memcpy(_value.matrixValue, sixteenFloats, sizeof(_value.matrixValue));
    _type = Type::VALUE;
}

void UniformValue::setTexture(unsigned textureId, unsigned textureUnit) {
    releaseCallback();
    _value.tex.textureId = textureId;
    _value.tex.textureUnit = textureUnit;
    _type = Type::VALUE;
}

void UniformValue::setCallback(const std::function<void(GLProgram*, Uniform*)>& callback) {
    releaseCallback();
    // An empty function is accepted here; apply() tests for it, because calling one would throw
    // std::bad_function_call.
    _value.callback = new std::function<void(GLProgram*, Uniform*)>(callback);
    _type = Type::CALLBACK_FN;
}

void UniformValue::apply() {
    // The record becomes null when a refresh finds no uniform of that name in the program any
    // more.
    if (!_uniform || !_glprogram) return;
    const int location = _uniform->location;
    if (_type == Type::CALLBACK_FN) {
        if (_value.callback && *_value.callback) (*_value.callback)(_glprogram, _uniform);
        return;
    }
    if (_type == Type::POINTER) {
        const unsigned count = static_cast<unsigned>(_value.floatv.size);
        // Only float scalars and vectors can come from an array. A POINTER value on a matrix or
        // sampler uniform sends nothing.
        switch (_uniform->type) {
        case GL_FLOAT:
            _glprogram->setUniformLocationWith1fv(location, _value.floatv.pointer, count);
            break;
        case GL_FLOAT_VEC2:
            _glprogram->setUniformLocationWith2fv(location, _value.floatv.pointer, count);
            break;
        case GL_FLOAT_VEC3:
            _glprogram->setUniformLocationWith3fv(location, _value.floatv.pointer, count);
            break;
        case GL_FLOAT_VEC4:
            _glprogram->setUniformLocationWith4fv(location, _value.floatv.pointer, count);
            break;
        default:
            break;
        }
        return;
    }
    // The uniform's declared type picks the member to read, not the setter that was called, so the
    // two must match: a GL_FLOAT_VEC3 uniform needs setVec3().
    switch (_uniform->type) {
    case GL_INT:
        _glprogram->setUniformLocationWith1i(location, _value.intValue);
        break;
    case GL_FLOAT:
        _glprogram->setUniformLocationWith1f(location, _value.floatValue);
        break;
    case GL_FLOAT_VEC2:
        _glprogram->setUniformLocationWith2f(location, _value.v2Value[0], _value.v2Value[1]);
        break;
    case GL_FLOAT_VEC3:
        _glprogram->setUniformLocationWith3f(location, _value.v3Value[0], _value.v3Value[1], _value.v3Value[2]);
        break;
    case GL_FLOAT_VEC4:
        _glprogram->setUniformLocationWith4f(location, _value.v4Value[0], _value.v4Value[1], _value.v4Value[2],
                                             _value.v4Value[3]);
        break;
    case GL_FLOAT_MAT4:
        _glprogram->setUniformLocationWithMatrix4fv(location, _value.matrixValue, 1);
        break;
    case GL_SAMPLER_2D:
        // A sampler uniform holds a texture unit, not a texture name. After setTexture(7, 2) the
        // uniform becomes 2 and texture 7 is bound to unit 2. The bind call takes the unit first,
        // the reverse of setTexture().
        _glprogram->setUniformLocationWith1i(location, static_cast<int>(_value.tex.textureUnit));
        GL::bindTexture2DN(_value.tex.textureUnit, _value.tex.textureId);
        break;
    case GL_SAMPLER_CUBE:
        _glprogram->setUniformLocationWith1i(location, static_cast<int>(_value.tex.textureUnit));
        GL::bindTextureN(_value.tex.textureUnit, _value.tex.textureId, GL_TEXTURE_CUBE_MAP);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// VertexAttribValue
// ---------------------------------------------------------------------------------------------

VertexAttribValue::VertexAttribValue() {
    std::memset(&_value, 0, sizeof(_value));
}

VertexAttribValue::VertexAttribValue(VertexAttrib* vertexAttrib) : _vertexAttrib(vertexAttrib) {
    std::memset(&_value, 0, sizeof(_value));
}

VertexAttribValue::VertexAttribValue(const VertexAttribValue& o)
    : _vertexAttrib(o._vertexAttrib), _useCallback(o._useCallback), _enabled(o._enabled) {
    std::memcpy(&_value, &o._value, sizeof(_value));
    // The function is duplicated because each object deletes its own; _vertexAttrib is only
    // borrowed and can be shared.
    if (_useCallback && o._value.callback) _value.callback = new std::function<void(VertexAttrib*)>(*o._value.callback);
}

VertexAttribValue& VertexAttribValue::operator=(const VertexAttribValue& o) {
    if (this == &o) return *this;
    releaseCallback();
    _vertexAttrib = o._vertexAttrib;
    _useCallback = o._useCallback;
    _enabled = o._enabled;
    std::memcpy(&_value, &o._value, sizeof(_value));
    if (_useCallback && o._value.callback) _value.callback = new std::function<void(VertexAttrib*)>(*o._value.callback);
    return *this;
}

VertexAttribValue::~VertexAttribValue() {
    releaseCallback();
}

void VertexAttribValue::releaseCallback() {
    if (_useCallback) {
        delete _value.callback;
        _value.callback = nullptr;
        _useCallback = false;
    }
}

// With a buffer bound to GL_ARRAY_BUFFER at apply() time, pointer is a byte offset; otherwise it
// is client memory that must last until the draw call. Three floats at byte 12 of a 24-byte vertex
// need size 3, GL_FLOAT, stride 24 and offset 12.
void VertexAttribValue::setPointer(int size, unsigned type, bool normalized, int stride, const void* pointer) {
    releaseCallback();
    _value.pointer.size = size;
    _value.pointer.type = type;
    _value.pointer.normalized = normalized ? GL_TRUE : GL_FALSE;
    _value.pointer.stride = stride;
    _value.pointer.pointer = pointer;
    _enabled = true;
}

void VertexAttribValue::setCallback(const std::function<void(VertexAttrib*)>& callback) {
    releaseCallback();
    _value.callback = new std::function<void(VertexAttrib*)>(callback);
    _useCallback = true;
    _enabled = true;
}

void VertexAttribValue::apply() {
    // Passes over attributes that were given no data; their zeroed size would be rejected by
    // glVertexAttribPointer, which needs at least 1.
    if (!_enabled || !_vertexAttrib) return;
    if (_useCallback) {
        if (_value.callback && *_value.callback) (*_value.callback)(_vertexAttrib);
        return;
    }
    glVertexAttribPointer(_vertexAttrib->index, _value.pointer.size, _value.pointer.type, _value.pointer.normalized,
                          _value.pointer.stride, _value.pointer.pointer);
}

// ---------------------------------------------------------------------------------------------
// GLProgramState
// ---------------------------------------------------------------------------------------------

namespace {

// The list is created on first use, so a resolver that is a static object can register whatever
// the start-up order. It is also destroyed after such a resolver, whose destructor still needs it.
std::vector<GLProgramState::AutoBindingResolver*>& resolvers() {
    static std::vector<GLProgramState::AutoBindingResolver*> list;
    return list;
}

} // namespace

GLProgramState::AutoBindingResolver::AutoBindingResolver() {
    resolvers().push_back(this);
}

GLProgramState::AutoBindingResolver::~AutoBindingResolver() {
    auto& list = resolvers();
    // A pointer left behind would be called by applyAutoBinding() after the resolver is gone. That
    // loop runs over this same list, so resolvers must not be created or destroyed from inside
    // resolveAutoBinding().
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

GLProgramState* GLProgramState::getOrCreateWithGLProgramName(const std::string& glProgramName) {
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(glProgramName);
    if (!program) return nullptr;
    return getOrCreateWithGLProgram(program);
}

GLProgramState* GLProgramState::getOrCreateWithGLProgram(GLProgram* glprogram) {
    return GLProgramStateCache::getInstance()->getGLProgramState(glprogram);
}

GLProgramState::GLProgramState() = default;

GLProgramState::~GLProgramState() = default;

bool GLProgramState::init(GLProgram* glprogram) {
    _glprogram = glprogram;
    if (!glprogram) return true;
    for (auto& entry : glprogram->getVertexAttribs()) {
        VertexAttrib* record = glprogram->getVertexAttrib(entry.first);
        _attributes[entry.first] = VertexAttribValue(record);
    }
    for (auto& entry : glprogram->getUserUniforms()) {
        Uniform* record = glprogram->getUniform(entry.first);
        // Values are stored by location and found by name in two steps: a uniform u_tint at
        // location 3 gives _uniformsByName["u_tint"] = 3, and its value sits in _uniforms[3].
        _uniforms[record->location] = UniformValue(record, glprogram);
        _uniformsByName[entry.first] = record->location;
    }
    return true;
}

// Replaces only the record pointers, so values already set survive a rebuild of the program. The
// map keys stay the locations seen in init(), while UniformValue::apply() reads the location from
// the fresh record.
void GLProgramState::updateUniformsAndAttributes() {
    if (!_uniformAttributeValueDirty || !_glprogram) return;
    for (auto& entry : _uniformsByName) {
        auto it = _uniforms.find(entry.second);
        if (it != _uniforms.end()) it->second._uniform = _glprogram->getUniform(entry.first);
    }
    // Built up from zero so that bits of attributes that moved or vanished do not linger. Enabled
    // attributes at indices 0 and 2 give 1 | 4 = 5.
    _vertexAttribsFlags = 0;
    for (auto& entry : _attributes) {
        entry.second._vertexAttrib = _glprogram->getVertexAttrib(entry.first);
        if (entry.second._enabled && entry.second._vertexAttrib)
            _vertexAttribsFlags |= 1u << entry.second._vertexAttrib->index;
    }
    _uniformAttributeValueDirty = false;
}

// GL writes uniforms to the program in use, so applyGLProgram() must come before applyUniforms().
// Code that calls the steps separately has to keep that order, with no other program put in use
// between them.
void GLProgramState::apply(const Mat4& modelView) {
    applyGLProgram(modelView);
    applyAttributes(true);
    applyUniforms();
}

void GLProgramState::applyGLProgram(const Mat4& modelView) {
    updateUniformsAndAttributes();
    if (!_glprogram) return;
    _glprogram->use();
    _glprogram->setUniformsForBuiltins(modelView);
}

// With an empty mask this returns early and leaves the enabled arrays as they were. Passing false
// skips only the enabling, which is then up to the caller; the pointers are still set.
void GLProgramState::applyAttributes(bool applyAttribFlags) {
    updateUniformsAndAttributes();
    if (_vertexAttribsFlags == 0) return;
    if (applyAttribFlags) GL::enableVertexAttribs(_vertexAttribsFlags);
    for (auto& entry : _attributes) entry.second.apply();
}

void GLProgramState::applyUniforms() {
    updateUniformsAndAttributes();
    for (auto& entry : _uniforms) entry.second.apply();
}

// Returns a pointer into this state's own map, so a write through it changes what the next
// applyUniforms() sends.
UniformValue* GLProgramState::getUniformValue(const std::string& uniformName) {
    updateUniformsAndAttributes();
    auto byName = _uniformsByName.find(uniformName);
    if (byName == _uniformsByName.end()) return nullptr;
    auto it = _uniforms.find(byName->second);
    return it == _uniforms.end() ? nullptr : &it->second;
}

UniformValue* GLProgramState::getUniformValue(int uniformLocation) {
    updateUniformsAndAttributes();
    auto it = _uniforms.find(uniformLocation);
    return it == _uniforms.end() ? nullptr : &it->second;
}

VertexAttribValue* GLProgramState::getVertexAttribValue(const std::string& attributeName) {
    updateUniformsAndAttributes();
    auto it = _attributes.find(attributeName);
    return it == _attributes.end() ? nullptr : &it->second;
}

// Like the other setters by name, silently ignores a name that init() did not record.
void GLProgramState::setUniformFloat(const std::string& uniformName, float value) {
    if (UniformValue* v = getUniformValue(uniformName)) v->setFloat(value);
}

void GLProgramState::setUniformInt(const std::string& uniformName, int value) {
    if (UniformValue* v = getUniformValue(uniformName)) v->setInt(value);
}

void GLProgramState::setUniformVec2(const std::string& uniformName, const Vec2& value) {
    if (UniformValue* v = getUniformValue(uniformName)) v->setVec2(value);
}

void GLProgramState::setUniformVec3(const std::string& uniformName, const Vec3& value) {
    if (UniformValue* v = getUniformValue(uniformName)) v->setVec3(value);
}

void GLProgramState::setUniformVec4(const std::string& uniformName, const Vec4& value) {
    if (UniformValue* v = getUniformValue(uniformName)) v->setVec4(value);
}

void GLProgramState::setUniformMat4(const std::string& uniformName, const Mat4& value) {
    if (UniformValue* v = getUniformValue(uniformName)) v->setMat4(value.m);
}

void GLProgramState::setUniformTexture(const std::string& uniformName, unsigned textureId, unsigned textureUnit) {
    if (UniformValue* v = getUniformValue(uniformName)) v->setTexture(textureId, textureUnit);
}

void GLProgramState::setUniformCallback(const std::string& uniformName,
                                        const std::function<void(GLProgram*, Uniform*)>& callback) {
    if (UniformValue* v = getUniformValue(uniformName)) v->setCallback(callback);
}

void GLProgramState::setVertexAttribPointer(const std::string& name, int size, unsigned type, bool normalized,
                                            int stride, const void* pointer) {
    VertexAttribValue* v = getVertexAttribValue(name);
    if (!v) return;
    v->setPointer(size, type, normalized, stride, pointer);
    // Sets the bit directly, because the mask is recomputed only while the dirty flag is set.
    // Without it, applyAttributes() could return early or leave this array disabled.
    if (v->_vertexAttrib) _vertexAttribsFlags |= 1u << v->_vertexAttrib->index;
}

void GLProgramState::setNodeBinding(Node* node) {
    // Bindings recorded before a node was known are applied now, and a change of node applies them
    // all again.
    _nodeBinding = node;
    for (auto& binding : _autoBindings) applyAutoBinding(binding.first, binding.second);
}

void GLProgramState::setParameterAutoBinding(const std::string& uniformName, const std::string& autoBinding) {
    // A uniform has one binding, and a later one replaces it. Without a node it just waits for
    // setNodeBinding().
    _autoBindings[uniformName] = autoBinding;
    if (_nodeBinding) applyAutoBinding(uniformName, autoBinding);
}

void GLProgramState::applyAutoBinding(const std::string& uniformName, const std::string& autoBinding) {
    // Resolvers are asked in the order they were created, and the first to return true ends the
    // search. If none does, nothing is reported.
    for (AutoBindingResolver* resolver : resolvers())
        if (resolver->resolveAutoBinding(this, _nodeBinding, uniformName, autoBinding)) break;
}

} // namespace gx
