/*
 * Records debug geometry on the CPU and replays it through OpenGL ES later. Between begin and end,
 * vertices are appended to one shared array, and a primitive is just a start and end position in
 * it. Calling draw only queues a command; when that command runs, drawImplement uploads the array
 * if vertices were added since the last upload, then issues one draw call per non-empty primitive.
 * Recorded geometry stays for later frames until clear.
 */
#include "engine/renderer/NavMeshDebugDraw.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstddef>

#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/Renderer.h"

namespace gx {

NavMeshDebugDraw::NavMeshDebugDraw() {
    _program = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_COLOR);
    _stateBlock = RenderState::StateBlock::create();
    if (_stateBlock) {
        _stateBlock->setCullFace(false);
        _stateBlock->setDepthTest(true);
        _stateBlock->setBlend(true);
        _stateBlock->setBlendSrc(GL_SRC_ALPHA);
        _stateBlock->setBlendDst(GL_ONE_MINUS_SRC_ALPHA);
    }
    glGenBuffers(1, &_vbo);
}

NavMeshDebugDraw::~NavMeshDebugDraw() {
    // Frees the closed primitives only; one that is still open is not in that list yet and is
    // deleted separately below.
    clear();
    if (_vbo) glDeleteBuffers(1, &_vbo);
    delete _currentPrimitive;
}

void NavMeshDebugDraw::begin(int kind, float size) {
    if (_currentPrimitive) return;
    auto* primitive = new DebugPrimitive();
    primitive->type = kind == 1 ? GL_LINES : kind == 2 ? GL_TRIANGLES : GL_POINTS;
    // The mask is copied here, so changing it while a primitive is open affects only the ones
    // begun later.
    primitive->depthMask = _currentDepthMask;
    primitive->start = static_cast<uint16_t>(_vertices.size());
    primitive->size = size;
    _currentPrimitive = primitive;
}

void NavMeshDebugDraw::vertex(float x, float y, float z, unsigned int color) {
    if (!_currentPrimitive) return;
    // Vertex numbers are 16-bit: a drawer holds at most 65536 vertices.
    if (_vertices.size() >= 65536) return;
    float rgba[4];
    getColor(color, rgba);
    V3F_C4F v;
    v.position = Vec3(x, y, z);
    v.color = Color4F(rgba[0], rgba[1], rgba[2], rgba[3]);
    static_assert(sizeof(V3F_C4F) == 28, "position and colour, seven floats");
    _vertices.push_back(v);
    _dirtyBuffer = true;
}

void NavMeshDebugDraw::end() {
    if (!_currentPrimitive) return;
    // 65536 vertices would wrap the 16-bit end to 0: the last one is left out then.
    _currentPrimitive->end = static_cast<uint16_t>(std::min<size_t>(_vertices.size(), 65535));
    _primitives.push_back(_currentPrimitive);
    _currentPrimitive = nullptr;
}

void NavMeshDebugDraw::clear() {
    _vertices.clear();
    for (DebugPrimitive* primitive : _primitives) delete primitive;
    _primitives.clear();
}

void NavMeshDebugDraw::getColor(unsigned int packed, float out[4]) {
    // Scales each byte from 0..255 to 0..1, lowest byte first: 0x800000FF gives red 1, green 0,
    // blue 0 and alpha 128 / 255, about 0.5.
    for (int i = 0; i < 4; ++i) out[i] = float((packed >> (8 * i)) & 0xFF) * 0.003921569f;
}

void NavMeshDebugDraw::draw(Renderer* renderer) {
    if (!renderer) return;
    _customCommand.init(0, Mat4::IDENTITY, RenderCommand::FLAGS_RENDER_AS_3D);
    // The lambda holds plain pointers to this object and the renderer, so both must still exist
    // when the queued command runs.
    _customCommand.callback = [this, renderer] { drawImplement(Mat4::IDENTITY, 0, renderer); };
    renderer->addCommand(&_customCommand);
}

void NavMeshDebugDraw::drawImplement(const Mat4& transform, uint32_t, Renderer* renderer) {
    if (!_program) return;
    _program->use();
    _program->setUniformsForBuiltins(transform);

    // glVertexAttribPointer records the buffer bound at the time of the call, so this bind must
    // come first. The pointers below are then byte offsets into it: position at 0, colour at 12.
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POSITION | GL::VERTEX_ATTRIB_FLAG_COLOR);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, sizeof(V3F_C4F),
                          reinterpret_cast<const GLvoid*>(0));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_FLOAT, GL_FALSE, sizeof(V3F_C4F),
                          reinterpret_cast<const GLvoid*>(3 * sizeof(float)));
    if (_dirtyBuffer) {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(V3F_C4F) * _vertices.size()), _vertices.data(),
                     GL_STATIC_DRAW);
        _dirtyBuffer = false;
    }
    for (const DebugPrimitive* primitive : _primitives) {
        if (_stateBlock) {
            _stateBlock->setDepthWrite(primitive->depthMask);
            if (primitive->type == GL_LINES) glLineWidth(primitive->size);
            _stateBlock->bind();
        }
        // A primitive begun after 6 vertices and given 3 has start 6 and end 9, so 3 are drawn;
        // one closed without vertices gives 0 and is skipped.
        const int count = int(primitive->end) - int(primitive->start);
        if (count <= 0) continue;
        glDrawArrays(primitive->type, primitive->start, count);
        if (renderer) {
            renderer->addDrawnBatches(1);
            renderer->addDrawnVertices(count);
        }
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

} // namespace gx
