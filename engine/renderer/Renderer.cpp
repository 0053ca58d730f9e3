#include "engine/renderer/Renderer.h"

#include "engine/renderer/RenderContext.h"
#include "engine/math/Geometry.h"
#include "engine/math/Mat4.h"
#include "engine/math/Vec3.h"
#include "engine/base/Types.h"
#include "engine/renderer/CustomCommand.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/base/Log.h"
#include "engine/renderer/GLExtensions.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/BatchCommand.h"
#include "engine/renderer/Configuration.h"
#include "engine/renderer/GroupCommand.h"
#include "engine/renderer/MatrixStack.h"
#include "engine/renderer/MeshRenderCommand.h"
#include "engine/renderer/PrimitiveCommand.h"
#include "engine/renderer/QuadCommand.h"
#include "engine/renderer/RenderCommand.h"
#include "engine/renderer/TrianglesCommand.h"

#include <GLES2/gl2.h>

#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace gx {

namespace {

// What the run's loop does with each command.
constexpr uint8_t kDrawn = 0;
constexpr uint8_t kSkipped = 1; // wholly covered
constexpr uint8_t kTrimmed = 2; // drawn inside a scissor box around what is left of it

template <class PixelRect>
int64_t pixelArea(const PixelRect& r) {
    if (r.x0 > r.x1 || r.y0 > r.y1) return 0;
    return static_cast<int64_t>(r.x1 - r.x0 + 1) * static_cast<int64_t>(r.y1 - r.y0 + 1);
}

// The commands of a queue, their transforms and their vertices lie apart
// in memory, each read once or twice a frame: asking for them a few
// commands ahead hides the wait for memory behind the work on the others.
constexpr size_t kPrefetchAhead = 4;

void prefetchCommand(const RenderCommand* command) {
    __builtin_prefetch(command);
    __builtin_prefetch(reinterpret_cast<const char*>(command) + 64);
    __builtin_prefetch(reinterpret_cast<const char*>(command) + 128);
}

void prefetchVertices(const RenderCommand* command) {
    if (command->getType() != RenderCommand::Type::TRIANGLES_COMMAND) return;
    const auto* triangles = static_cast<const TrianglesCommand*>(command);
    if (const auto* v = triangles->getVertices()) {
        __builtin_prefetch(v);
        __builtin_prefetch(reinterpret_cast<const char*>(v) + 64);
    }
    if (const auto* i = triangles->getIndices()) __builtin_prefetch(i);
}

// A point (x, y, z, 1) through a matrix, inline: the batches move every
// vertex of every sprite through one, several times a frame. Each lane sums
// its products in the order Mat4::transformVector does, so the floats are
// the same as through the matrix's own functions.
struct Columns {
#if defined(__SSE__)
    __m128 c[4];
    const float* m;
    explicit Columns(const Mat4& matrix)
        : c{_mm_loadu_ps(matrix.m), _mm_loadu_ps(matrix.m + 4), _mm_loadu_ps(matrix.m + 8),
            _mm_loadu_ps(matrix.m + 12)},
          m(matrix.m) {}
    // x, y, z and w of the point, in `out`.
    void point(const Vec3& p, float out[4]) const {
        const __m128 sum =
            _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(c[0], _mm_set1_ps(p.x)), _mm_mul_ps(c[1], _mm_set1_ps(p.y))),
                                  _mm_mul_ps(c[2], _mm_set1_ps(p.z))),
                       c[3]);
        _mm_storeu_ps(out, sum);
    }
#else
    const float* m;
    explicit Columns(const Mat4& matrix) : m(matrix.m) {}
    void point(const Vec3& p, float out[4]) const {
        for (int r = 0; r < 4; ++r) out[r] = m[r] * p.x + m[4 + r] * p.y + m[8 + r] * p.z + m[12 + r];
    }
#endif
};

} // namespace

template <class F>
void Renderer::recordState(F&& record) {
    // The default block mirrors GL for code that restores the defaults later.
    if (RenderState::StateBlock* state = RenderState::StateBlock::getDefaultState()) record(state);
}

Renderer::Renderer()
    : _verts(new TexturedVertex[VBO_SIZE]), _indices(new uint16_t[INDEX_VBO_SIZE]),
      _quadVerts(new TexturedVertex[VBO_SIZE]), _quadIndices(new uint16_t[INDEX_VBO_SIZE]) {
    _groupCommandManager = RefPtr<GroupCommandManager>::adopt(new (std::nothrow) GroupCommandManager(this));
    _commandGroupStack.push_back(0);
    _renderGroups.emplace_back();
    _batchedCommands.reserve(64);
}

Renderer::~Renderer() {
    if (_buffersCreated) {
        glDeleteBuffers(2, _buffersVBO);
        glDeleteBuffers(2, _quadbuffersVBO);
        if (_useVAO && GLExtensions::deleteVertexArraysOES) {
            GLExtensions::deleteVertexArraysOES(1, &_buffersVAO);
            GLExtensions::deleteVertexArraysOES(1, &_quadVAO);
            GL::bindVAO(0);
        }
    }
    _renderGroups.clear();
    if (_groupCommandManager) {
        _groupCommandManager->setRenderer(nullptr);
        _groupCommandManager.reset();
    }
}

void Renderer::initGLView() {
    fillQuadIndices(_quadIndices.get(), VBO_SIZE / 4);
    setupBuffer();
    _glViewAssigned = true;
}

void Renderer::setupBuffer() {
    if (_buffersCreated) return; // a second view keeps the objects made for the first
    Configuration* configuration = Configuration::getInstance();
    _useVAO = configuration && configuration->supportsShareableVAO() && GLExtensions::genVertexArraysOES &&
              GLExtensions::bindVertexArrayOES;
    if (_useVAO) {
        setupVBOAndVAO();
    } else {
        glGenBuffers(2, _buffersVBO);
        glGenBuffers(2, _quadbuffersVBO);
        setupVBO();
    }
    _buffersCreated = true;
}

namespace {

void setBatchVertexPointers() {
    const GLsizei stride = sizeof(TexturedVertex);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const GLvoid*>(offsetof(TexturedVertex, position)));
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const GLvoid*>(offsetof(TexturedVertex, color)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const GLvoid*>(offsetof(TexturedVertex, texCoords)));
}

// Copies a command's vertices into the batch and moves their positions into world space.
// (Each position summed as the matrix's transformPoint sums it, so the
// batch holds the same floats.)
void copyToWorld(TexturedVertex* out, const void* vertices, int count, const Mat4& modelView) {
    const auto* in = static_cast<const TexturedVertex*>(vertices);
    const Columns m(modelView);
    for (int i = 0; i < count; ++i) {
        float p[4];
        m.point(in[i].position, p);
        out[i].position.set(p[0], p[1], p[2]);
        out[i].color = in[i].color;
        out[i].texCoords = in[i].texCoords;
    }
}

} // namespace

void Renderer::setupVBOAndVAO() {
    struct Pair {
        unsigned* vao;
        unsigned* vbo;
        const TexturedVertex* vertices;
        const uint16_t* indices;
    };
    const Pair pairs[] = {{&_buffersVAO, _buffersVBO, _verts.get(), _indices.get()},
                          {&_quadVAO, _quadbuffersVBO, _quadVerts.get(), _quadIndices.get()}};
    for (const Pair& pair : pairs) {
        GLExtensions::genVertexArraysOES(1, pair.vao);
        GL::bindVAO(*pair.vao);
        glGenBuffers(2, pair.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, pair.vbo[0]);
        glBufferData(GL_ARRAY_BUFFER, sizeof(TexturedVertex) * VBO_SIZE, pair.vertices, GL_DYNAMIC_DRAW);
        // Enabled inside the vertex array object, which remembers them; the state cache's mask
        // describes the default vertex array and stays as it is.
        for (GLuint i = 0; i < 3; ++i) glEnableVertexAttribArray(i);
        setBatchVertexPointers();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, pair.vbo[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(uint16_t) * INDEX_VBO_SIZE, pair.indices, GL_STATIC_DRAW);
        GL::bindVAO(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
}

void Renderer::setupVBO() {
    GL::bindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
    glBufferData(GL_ARRAY_BUFFER, sizeof(TexturedVertex) * VBO_SIZE, _verts.get(), GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, _quadbuffersVBO[0]);
    glBufferData(GL_ARRAY_BUFFER, sizeof(TexturedVertex) * VBO_SIZE, _quadVerts.get(), GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(uint16_t) * INDEX_VBO_SIZE, _indices.get(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _quadbuffersVBO[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(uint16_t) * INDEX_VBO_SIZE, _quadIndices.get(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void Renderer::addCommand(RenderCommand* command) {
    addCommand(command, _commandGroupStack.back());
}

void Renderer::addCommand(RenderCommand* command, int renderQueueID) {
    if (!command || renderQueueID < 0 || static_cast<size_t>(renderQueueID) >= _renderGroups.size()) return;
    if (command->getType() == RenderCommand::Type::TRIANGLES_COMMAND)
        keepWorldVertices(static_cast<TrianglesCommand*>(command));
    _renderGroups[static_cast<size_t>(renderQueueID)].push_back(command);
}

void Renderer::keepWorldVertices(TrianglesCommand* cmd) {
    // Moved while the node that queued it has just been visited (its
    // vertices are at hand), and only once: the batch streams them from here.
    const int64_t count = cmd->getVertexCount();
    if (!_glViewAssigned || _drawSkipped || count <= 0 || count > VBO_SIZE || !cmd->getVertices() ||
        cmd->getIndexCount() <= 0 || !cmd->getIndices()) {
        cmd->setWorldVertices(-1, _emptiedQueues);
        return;
    }
    const size_t need = _frameVertCount + static_cast<size_t>(count);
    if (need > _frameVertCapacity) {
        const size_t capacity = std::max(need, std::max<size_t>(_frameVertCapacity * 2, VBO_SIZE));
        std::unique_ptr<TexturedVertex[]> grown(new TexturedVertex[capacity]);
        if (_frameVertCount > 0) std::memcpy(grown.get(), _frameVerts.get(), sizeof(TexturedVertex) * _frameVertCount);
        _frameVerts = std::move(grown);
        _frameVertCapacity = capacity;
    }
    copyToWorld(&_frameVerts[_frameVertCount], cmd->getVertices(), static_cast<int>(count), cmd->getModelView());
    cmd->setWorldVertices(static_cast<int64_t>(_frameVertCount), _emptiedQueues);
    _frameVertCount = need;
}

const TexturedVertex* Renderer::worldVerticesOf(const TrianglesCommand* cmd) const {
    const int64_t start = cmd->getWorldVertexStart();
    if (start < 0 || cmd->getWorldVertexFrame() != _emptiedQueues ||
        static_cast<size_t>(start + cmd->getVertexCount()) > _frameVertCount)
        return nullptr;
    return &_frameVerts[static_cast<size_t>(start)];
}

TexturedVertex* Renderer::batchVertices() const {
    return _batchFrameStart >= 0 ? &_frameVerts[static_cast<size_t>(_batchFrameStart)] : _verts.get();
}

void Renderer::detachBatchVertices() {
    if (_batchFrameStart < 0) return;
    if (_filledVertex > 0)
        std::memcpy(_verts.get(), &_frameVerts[static_cast<size_t>(_batchFrameStart)],
                    sizeof(TexturedVertex) * static_cast<size_t>(_filledVertex));
    _batchFrameStart = -1;
}

void Renderer::pushGroup(int renderQueueID) {
    _commandGroupStack.push_back(renderQueueID);
}

void Renderer::popGroup() {
    // The main queue stays at the bottom: an unbalanced pop must not leave
    // addCommand without a queue.
    if (_commandGroupStack.size() > 1) _commandGroupStack.pop_back();
}

int Renderer::getCurrentRenderQueueID() const {
    return _commandGroupStack.back();
}

int Renderer::createRenderQueue() {
    _renderGroups.emplace_back();
    return static_cast<int>(_renderGroups.size()) - 1;
}

void Renderer::render() {
    // A render asked for from inside a command would walk the queue that is
    // being walked (and run that command again, without end). The commands
    // queued so far are drawn by the render already running, in order.
    if (_isRendering) return;
    _isRendering = true;
    if (_glViewAssigned && !_drawSkipped) {
        for (auto& queue : _renderGroups) queue.sort();
        visitRenderQueue(0);
    }
    clean();
    _isRendering = false;
}

void Renderer::clean() {
    ++_emptiedQueues;
    for (auto& queue : _renderGroups) queue.clear();
    _batchedCommands.clear();
    _batchedEntries.clear();
    _batchQuadCommands.clear();
    _filledVertex = 0;
    _filledIndex = 0;
    _batchFrameStart = -1;
    _frameVertCount = 0;
    _numberQuads = 0;
    _lastMaterialID = 0;
    _lastBatchedMeshCommand = nullptr;
}

void Renderer::clear() {
    glDepthMask(GL_TRUE);
    glClearColor(_clearColor[0], _clearColor[1], _clearColor[2], _clearColor[3]);
    // The stencil too: clipping masks drawn in one frame must not leak into the next.
    glStencilMask(~0u);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glDepthMask(GL_FALSE);
    recordState([](RenderState::StateBlock* state) { state->setDepthWrite(false); });
}

void Renderer::setClearColor(const Color4F& clearColor) {
    _clearColor[0] = clearColor.r;
    _clearColor[1] = clearColor.g;
    _clearColor[2] = clearColor.b;
    _clearColor[3] = clearColor.a;
}

Color4F Renderer::getClearColor() const {
    return Color4F(_clearColor[0], _clearColor[1], _clearColor[2], _clearColor[3]);
}

void Renderer::setDepthTest(bool enable) {
    if (enable) {
        glClearDepthf(1.0f);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        recordState([](RenderState::StateBlock* state) {
            state->setDepthTest(true);
            state->setDepthFunction(GL_LEQUAL);
        });
    } else {
        glDisable(GL_DEPTH_TEST);
        recordState([](RenderState::StateBlock* state) { state->setDepthTest(false); });
    }
    _isDepthTestFor2D = enable;
}

void Renderer::setDepthAndBlendState(bool depthTest, bool depthWrite, bool blend) {
    if (depthTest)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    glDepthMask(depthWrite ? GL_TRUE : GL_FALSE);
    if (blend)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
    recordState([depthTest, depthWrite, blend](RenderState::StateBlock* state) {
        state->setDepthTest(depthTest);
        state->setDepthWrite(depthWrite);
        state->setBlend(blend);
    });
}

void Renderer::setup2DRenderState() {
    setDepthAndBlendState(_isDepthTestFor2D, _isDepthTestFor2D, true);
}

void Renderer::visitRenderQueue(int renderQueueID) {
    // A queue reached again while it is being walked (a group command queued
    // into its own group, directly or through others) would recurse forever.
    for (int id : _visitingQueues)
        if (id == renderQueueID) return;
    _visitingQueues.push_back(renderQueueID);

    RenderQueue& queue = _renderGroups[static_cast<size_t>(renderQueueID)];
    queue.saveRenderState();

    // By index, re-reading the size: a command's callback may queue more
    // commands (appended to this very list) or run a nested render() that
    // empties the queues; neither may leave this loop on a stale iterator.
    // Commands a later opaque sprite covers wholly are left out: their
    // pixels would be overwritten anyway (the fill is what software GL pays for).
    auto run = [this](const std::vector<RenderCommand*>& commands) {
        size_t runStart = 0, runEnd = 0;
        for (size_t i = 0; i < commands.size(); ++i) {
            if (i + kPrefetchAhead * 2 < commands.size()) prefetchCommand(commands[i + kPrefetchAhead * 2]);
            if (i + kPrefetchAhead < commands.size()) prefetchVertices(commands[i + kPrefetchAhead]);
            if (i >= runEnd) {
                runStart = i;
                runEnd = markCoveredCommands(commands, i);
            }
            const uint8_t mark = _covered[i - runStart];
            if (mark == kSkipped) continue;
            if (mark == kTrimmed)
                drawTrimmed(commands[i], _trims[i - runStart]);
            else
                drawCommand(commands[i]);
        }
        flushAllBatches();
    };

    const auto& negative = queue.getSubQueue(RenderQueue::GLOBALZ_NEG);
    if (!negative.empty()) {
        setup2DRenderState();
        run(negative);
    }

    const auto& opaque = queue.getSubQueue(RenderQueue::OPAQUE_3D);
    if (!opaque.empty()) {
        setDepthAndBlendState(/*depthTest*/ true, /*depthWrite*/ true, /*blend*/ false);
        run(opaque);
    }

    const auto& transparent = queue.getSubQueue(RenderQueue::TRANSPARENT_3D);
    if (!transparent.empty()) {
        setDepthAndBlendState(/*depthTest*/ true, /*depthWrite*/ false, /*blend*/ true);
        run(transparent);
    }

    const auto& zero = queue.getSubQueue(RenderQueue::GLOBALZ_ZERO);
    if (!zero.empty()) {
        setup2DRenderState();
        run(zero);
    }

    const auto& positive = queue.getSubQueue(RenderQueue::GLOBALZ_POS);
    if (!positive.empty()) {
        setup2DRenderState();
        run(positive);
    }

    queue.restoreRenderState();
    recordState([&queue](RenderState::StateBlock* state) {
        state->setCullFace(queue.isCullEnabled());
        state->setDepthTest(queue.isDepthEnabled());
        state->setDepthWrite(queue.isDepthWrite());
    });
    _visitingQueues.pop_back();
}

namespace {

// Quads and triangles of the 2-D passes: drawn with the batches' program
// and nothing else, so a run of them draws to one target in one GL state.
bool isPlain2D(const RenderCommand* command) {
    const RenderCommand::Type type = command->getType();
    return (type == RenderCommand::Type::TRIANGLES_COMMAND || type == RenderCommand::Type::QUAD_COMMAND) &&
           !command->is3D();
}

// Where pixel positions may differ between this code and the rasterizer
// (which snaps vertices to 1/256 of a pixel), in pixels.
constexpr float kPixelSlack = 1.0f / 32;

// What covering needs to know of the view: the projection, the viewport and
// the program the batches draw sprites with.
struct CoverView {
    Mat4 projection;
    float vx = 0, vy = 0, vw = 0, vh = 0;
    const GLProgram* spriteProgram = nullptr;
};

// The window position of a vertex through projection * model-view, false behind the eye.
bool toWindow(const Columns& pmv, const Vec3& p, const CoverView& view, float* x, float* y, float* w) {
    float clip[4];
    pmv.point(p, clip);
    if (!(clip[3] > 0)) return false;
    *x = view.vx + (clip[0] / clip[3] + 1.0f) * 0.5f * view.vw;
    *y = view.vy + (clip[1] / clip[3] + 1.0f) * 0.5f * view.vh;
    *w = clip[3];
    return std::isfinite(*x) && std::isfinite(*y);
}

// The window positions of a quad's four vertices, as toWindow gives them one
// by one (the same operations in the same order, a vertex in each lane):
// false when any is behind the eye or not a number.
bool quadToWindow(const Columns& pmv, const TexturedVertex* v, const CoverView& view, float x[4], float y[4],
                  float w[4]) {
#if defined(__SSE__)
    const __m128 px = _mm_setr_ps(v[0].position.x, v[1].position.x, v[2].position.x, v[3].position.x);
    const __m128 py = _mm_setr_ps(v[0].position.y, v[1].position.y, v[2].position.y, v[3].position.y);
    const __m128 pz = _mm_setr_ps(v[0].position.z, v[1].position.z, v[2].position.z, v[3].position.z);
    const float* m = pmv.m;
    auto row = [&](int r) {
        return _mm_add_ps(
            _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(m[r]), px), _mm_mul_ps(_mm_set1_ps(m[4 + r]), py)),
                       _mm_mul_ps(_mm_set1_ps(m[8 + r]), pz)),
            _mm_set1_ps(m[12 + r]));
    };
    const __m128 cw = row(3);
    // Every w above zero (false for a w that is not a number, as `>` is).
    if (_mm_movemask_ps(_mm_cmpgt_ps(cw, _mm_setzero_ps())) != 0xf) return false;
    const __m128 one = _mm_set1_ps(1.0f), half = _mm_set1_ps(0.5f);
    const __m128 wx =
        _mm_add_ps(_mm_set1_ps(view.vx),
                   _mm_mul_ps(_mm_mul_ps(_mm_add_ps(_mm_div_ps(row(0), cw), one), half), _mm_set1_ps(view.vw)));
    const __m128 wy =
        _mm_add_ps(_mm_set1_ps(view.vy),
                   _mm_mul_ps(_mm_mul_ps(_mm_add_ps(_mm_div_ps(row(1), cw), one), half), _mm_set1_ps(view.vh)));
    _mm_storeu_ps(x, wx);
    _mm_storeu_ps(y, wy);
    _mm_storeu_ps(w, cw);
    // Finite exactly where v - v is zero (infinity and not-a-number give not-a-number).
    const __m128 zero = _mm_setzero_ps();
    return _mm_movemask_ps(
               _mm_and_ps(_mm_cmpeq_ps(_mm_sub_ps(wx, wx), zero), _mm_cmpeq_ps(_mm_sub_ps(wy, wy), zero))) == 0xf;
#else
    for (int i = 0; i < 4; ++i)
        if (!toWindow(pmv, v[i].position, view, &x[i], &y[i], &w[i])) return false;
    return true;
#endif
}

// The window positions of a quad's four vertices, kept for the later checks
// of the same command.
struct QuadWindow {
    float x[4], y[4], w[4];
    bool found = false;
};

// The pixels (inclusive) whose centres may fall inside the vertices' box,
// within the viewport; false when a vertex is behind the eye. `pmv` is the
// projection times the vertices' model-view. A quad's window positions go
// to `window` when one is given.
template <class PixelRect>
bool shadedPixels(const TexturedVertex* vertices, int64_t count, const Columns& pmv, const CoverView& view,
                  PixelRect* out, QuadWindow* window = nullptr) {
    float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = std::numeric_limits<float>::lowest(), y1 = x1;
    if (count == 4) {
        QuadWindow local;
        QuadWindow& q = window ? *window : local;
        if (!quadToWindow(pmv, vertices, view, q.x, q.y, q.w)) return false;
        q.found = true;
        const float* x = q.x;
        const float* y = q.y;
        for (int i = 0; i < 4; ++i)
            x0 = std::min(x0, x[i]), x1 = std::max(x1, x[i]), y0 = std::min(y0, y[i]), y1 = std::max(y1, y[i]);
    } else {
        for (int64_t i = 0; i < count; ++i) {
            float x = 0, y = 0, w = 0;
            if (!toWindow(pmv, vertices[i].position, view, &x, &y, &w)) return false;
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    }
    // Pixel p's centre is at p + 0.5.
    out->x0 = std::max(static_cast<int>(view.vx), static_cast<int>(std::ceil(x0 - kPixelSlack - 0.5f)));
    out->x1 = std::min(static_cast<int>(view.vx + view.vw) - 1, static_cast<int>(std::floor(x1 + kPixelSlack - 0.5f)));
    out->y0 = std::max(static_cast<int>(view.vy), static_cast<int>(std::ceil(y0 - kPixelSlack - 0.5f)));
    out->y1 = std::min(static_cast<int>(view.vy + view.vh) - 1, static_cast<int>(std::floor(y1 + kPixelSlack - 0.5f)));
    return true;
}

bool blendIgnoresOpaqueDestination(const BlendFunc& blend) {
    // With source alpha 1 each of these writes the source colour as it is.
    return blend.src == GL_ONE ? (blend.dst == GL_ZERO || blend.dst == GL_ONE_MINUS_SRC_ALPHA)
                               : blend.src == GL_SRC_ALPHA && blend.dst == GL_ONE_MINUS_SRC_ALPHA;
}

// Whether the command could hide what lies under it, judged without the
// view or its texture: one quad of two triangles in full opacity, drawn
// with a blend that keeps no trace of the destination.
bool mayOcclude(const TrianglesCommand* cmd) {
    if (cmd->getVertexCount() != 4 || cmd->getIndexCount() != 6 || cmd->getMaterialID() == 0) return false;
    if (!blendIgnoresOpaqueDestination(cmd->getBlendType())) return false;
    const TexturedVertex* v = cmd->getVertices();
    for (int i = 0; i < 4; ++i)
        if (v[i].color.a != 255) return false;
    return true;
}

// A sprite's quad lying flat in window space, its texture upright or turned
// a quarter: its box in window coordinates and how the texture runs along it.
struct QuadOnScreen {
    float xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    int xAxis = 0; // the texture axis along window x
    // Texel coordinates (u, v) at the left bottom, right bottom and left top corners.
    float corner[3][2] = {};
    // The texel rectangle the quad samples: {u0, v0, u1, v1}.
    float texels[4] = {};
};

// `v` holds the command's vertices, which `pmv` takes to the window;
// `window` holds their window positions when they were found already.
bool quadOnScreen(const TrianglesCommand* cmd, const TexturedVertex* v, const Texture2D* texture, const CoverView& view,
                  const Columns& pmv, const QuadWindow& window, QuadOnScreen* out) {
    const GLProgramState* state = cmd->getGLProgramState();
    if (!state || state->getGLProgram() != view.spriteProgram) return false;
    if (cmd->getVertexCount() != 4 || cmd->getIndexCount() != 6) return false;
    const unsigned short* indices = cmd->getIndices();
    if (!v || !indices) return false;
    QuadWindow found;
    if (!window.found && !quadToWindow(pmv, v, view, found.x, found.y, found.w)) return false;
    const QuadWindow& q = window.found ? window : found;
    const float* x = q.x;
    const float* y = q.y;
    const float* w = q.w;
    // In one plane facing the eye (texture coordinates then run linearly in window space).
    for (int i = 1; i < 4; ++i)
        if (std::fabs(w[i] - w[0]) > 1e-5f * std::fabs(w[0])) return false;
    const float xmin = std::min({x[0], x[1], x[2], x[3]}), xmax = std::max({x[0], x[1], x[2], x[3]});
    const float ymin = std::min({y[0], y[1], y[2], y[3]}), ymax = std::max({y[0], y[1], y[2], y[3]});
    if (!(xmax - xmin > 1 && ymax - ymin > 1)) return false;
    // Each vertex at its own corner of the box: bit 0 right, bit 1 top.
    constexpr float kCorner = 1e-3f;
    int cornerOf[4], vertexAt[4] = {-1, -1, -1, -1};
    for (int i = 0; i < 4; ++i) {
        const bool left = std::fabs(x[i] - xmin) <= kCorner, right = std::fabs(x[i] - xmax) <= kCorner;
        const bool bottom = std::fabs(y[i] - ymin) <= kCorner, top = std::fabs(y[i] - ymax) <= kCorner;
        if (left == right || bottom == top) return false;
        cornerOf[i] = (right ? 1 : 0) | (top ? 2 : 0);
        if (vertexAt[cornerOf[i]] >= 0) return false;
        vertexAt[cornerOf[i]] = i;
    }
    // Two triangles sharing a diagonal tile the box.
    int uses[4] = {0, 0, 0, 0};
    for (int t = 0; t < 2; ++t) {
        const unsigned short a = indices[t * 3], b = indices[t * 3 + 1], c = indices[t * 3 + 2];
        if (a > 3 || b > 3 || c > 3 || a == b || b == c || a == c) return false;
        ++uses[a], ++uses[b], ++uses[c];
    }
    int shared = 0, sharedCorners = 0;
    for (int i = 0; i < 4; ++i)
        if (uses[i] == 2)
            ++shared, sharedCorners ^= cornerOf[i];
        else if (uses[i] != 1)
            return false;
    if (shared != 2 || sharedCorners != 3) return false;
    // Texture coordinates in texels at the corners, and along which texture
    // axis each window axis runs.
    const float tw = static_cast<float>(texture->getPixelsWide()), th = static_cast<float>(texture->getPixelsHigh());
    auto texel = [&](int corner, int axis) {
        const Tex2F& t = v[vertexAt[corner]].texCoords;
        return axis == 0 ? t.u * tw : t.v * th;
    };
    const float dxu = texel(1, 0) - texel(0, 0), dxv = texel(1, 1) - texel(0, 1);
    const float dyu = texel(2, 0) - texel(0, 0), dyv = texel(2, 1) - texel(0, 1);
    if (dxv == 0 && dyu == 0 && dxu != 0 && dyv != 0)
        out->xAxis = 0;
    else if (dxu == 0 && dyv == 0 && dxv != 0 && dyu != 0)
        out->xAxis = 1;
    else
        return false;
    for (int axis = 0; axis < 2; ++axis)
        if (std::fabs(texel(3, axis) - (texel(1, axis) + texel(2, axis) - texel(0, axis))) > 1e-3f) return false;
    out->xmin = xmin, out->xmax = xmax, out->ymin = ymin, out->ymax = ymax;
    for (int c = 0; c < 3; ++c)
        for (int axis = 0; axis < 2; ++axis) out->corner[c][axis] = texel(c, axis);
    out->texels[0] = std::min({texel(0, 0), texel(1, 0), texel(2, 0)});
    out->texels[1] = std::min({texel(0, 1), texel(1, 1), texel(2, 1)});
    out->texels[2] = std::max({texel(0, 0), texel(1, 0), texel(2, 0)});
    out->texels[3] = std::max({texel(0, 1), texel(1, 1), texel(2, 1)});
    return true;
}

// The pixels of the quad whose samples fall inside the texel rectangle
// `texels` ({u0, v0, u1, v1}): those whose centres lie inside, clear of its
// edges when `inside`, else those whose centres may lie inside.
template <class PixelRect>
bool pixelsOfTexels(const QuadOnScreen& q, const float texels[4], bool inside, PixelRect* out) {
    // The window span along one axis whose samples stay inside [lo, hi] of its texture axis.
    auto span = [&](float w0, float w1, int axis, int corner, float* s0, float* s1) {
        const float t0 = q.corner[0][axis], d = q.corner[corner][axis] - t0;
        const float lo = axis == 0 ? texels[0] : texels[1], hi = axis == 0 ? texels[2] : texels[3];
        const float a = w0 + (lo - t0) / d * (w1 - w0), b = w0 + (hi - t0) / d * (w1 - w0);
        *s0 = std::min(a, b), *s1 = std::max(a, b);
    };
    float sx0 = 0, sx1 = 0, sy0 = 0, sy1 = 0;
    span(q.xmin, q.xmax, q.xAxis, 1, &sx0, &sx1);
    span(q.ymin, q.ymax, 1 - q.xAxis, 2, &sy0, &sy1);
    const float slack = inside ? kPixelSlack : -kPixelSlack;
    out->x0 = static_cast<int>(std::ceil(sx0 + slack - 0.5f));
    out->x1 = static_cast<int>(std::floor(sx1 - slack - 0.5f));
    out->y0 = static_cast<int>(std::ceil(sy0 + slack - 0.5f));
    out->y1 = static_cast<int>(std::floor(sy1 - slack - 0.5f));
    return out->x0 <= out->x1 && out->y0 <= out->y1;
}

// Whether smooth sampling of the quad returns, at every pixel, the colour of
// the nearest texel: the nearest texel is then the same picture at a
// fraction of the cost on software GL. Along each window axis either
// - the texels lie on the pixels one to one, texel edges on pixel edges:
//   each pixel's centre samples a texel's centre, where smooth sampling
//   returns the texel itself; or
// - each line of texels along that axis is one colour (a stretched flat or
//   graded strip), and where smooth sampling would mix in the texels beyond
//   the rectangle's edge, they are the same colour or off the view.
bool samplesAsNearest(const QuadOnScreen& q, const Texture2D* texture, const CoverView& view) {
    constexpr float kExact = 1.0f / 128;
    const auto whole = [](float a) { return std::fabs(a - std::round(a)) <= kExact; };
    // The texel box the quad samples, inclusive.
    const int tx0 = static_cast<int>(std::floor(q.texels[0] + kExact));
    const int ty0 = static_cast<int>(std::floor(q.texels[1] + kExact));
    const int tx1 = static_cast<int>(std::ceil(q.texels[2] - kExact)) - 1;
    const int ty1 = static_cast<int>(std::ceil(q.texels[3] - kExact)) - 1;
    if (tx0 > tx1 || ty0 > ty1) return false;
    for (int windowAxis = 0; windowAxis < 2; ++windowAxis) {
        const int axis = windowAxis == 0 ? q.xAxis : 1 - q.xAxis; // the texture axis along it
        const int corner = windowAxis == 0 ? 1 : 2;               // the corner along it from corner 0
        const float texels = std::fabs(q.corner[corner][axis] - q.corner[0][axis]);
        const float lo = windowAxis == 0 ? q.xmin : q.ymin, hi = windowAxis == 0 ? q.xmax : q.ymax;
        bool edgesOnTexels = whole(lo);
        for (int c = 0; c < 3; ++c) edgesOnTexels = edgesOnTexels && whole(q.corner[c][axis]);
        if (edgesOnTexels && std::fabs(texels - (hi - lo)) <= kExact) continue; // one to one
        if (!texture->isUniformAlong(axis, tx0, ty0, tx1, ty1)) return false;
        // Smooth sampling reads the texel beyond an edge within half a
        // texel of it: that texel is of the line's colour, or the pixels
        // reading it lie off the view.
        const float reach = 0.5f * (hi - lo) / texels + 1.0f;
        const float viewLo = windowAxis == 0 ? view.vx : view.vy;
        const float viewHi = viewLo + (windowAxis == 0 ? view.vw : view.vh);
        const bool lowAtLo = q.corner[0][axis] <= q.corner[corner][axis];
        const bool beyondLow =
            texture->isUniformAlong(axis, axis == 0 ? tx0 - 1 : tx0, axis == 1 ? ty0 - 1 : ty0, tx1, ty1);
        const bool beyondHigh =
            texture->isUniformAlong(axis, tx0, ty0, axis == 0 ? tx1 + 1 : tx1, axis == 1 ? ty1 + 1 : ty1);
        const bool before = lo + reach <= viewLo || (lowAtLo ? beyondLow : beyondHigh);
        const bool after = hi - reach >= viewHi || (lowAtLo ? beyondHigh : beyondLow);
        if (!before || !after) return false;
    }
    return true;
}

// The pixels an opaque sprite surely overwrites with opaque texels: the
// pixels kept are those sampling only opaque texels.
template <class PixelRect>
bool occludedPixels(const QuadOnScreen& q, const Texture2D* texture, PixelRect* out) {
    float texels[4];
    if (!texture->opaqueSamplingRect(q.texels[0], q.texels[1], q.texels[2], q.texels[3], texels)) return false;
    return pixelsOfTexels(q, texels, true, out);
}

// Whether a fragment of no colour and no coverage leaves the destination as
// it was: blending on, and the destination kept whole when the source is zero.
bool blendKeepsDestinationUnderClear(const BlendFunc& blend) {
    if (blend == BlendFunc::DISABLE) return false;
    return blend.dst == GL_ONE || blend.dst == GL_ONE_MINUS_SRC_ALPHA || blend.dst == GL_ONE_MINUS_SRC_COLOR;
}

// Whether the sprite's quad reads texels of its texture that are not clear,
// and `out`, the pixels whose samples may read them (false: it may shade
// anywhere in its box). Clear texels blend to nothing: the rest of the box
// need not be drawn.
template <class PixelRect>
bool visiblePixels(const QuadOnScreen& q, const Texture2D* texture, bool* any, PixelRect* out) {
    float texels[4];
    if (!texture->visibleSamplingRect(q.texels[0], q.texels[1], q.texels[2], q.texels[3], texels)) return false;
    *any = texels[0] <= texels[2] && texels[1] <= texels[3];
    if (*any && !pixelsOfTexels(q, texels, false, out)) *any = false;
    return true;
}

// `r` less `hole`, appended to `out` as up to four rectangles: the rows above
// and below the hole across the whole width, and beside it.
template <class PixelRect>
void subtractRect(const PixelRect& r, const PixelRect& hole, std::vector<PixelRect>* out) {
    if (hole.x1 < r.x0 || r.x1 < hole.x0 || hole.y1 < r.y0 || r.y1 < hole.y0) {
        out->push_back(r);
        return;
    }
    if (r.y1 > hole.y1) out->push_back({r.x0, hole.y1 + 1, r.x1, r.y1});
    if (r.y0 < hole.y0) out->push_back({r.x0, r.y0, r.x1, hole.y0 - 1});
    const int y0 = std::max(r.y0, hole.y0), y1 = std::min(r.y1, hole.y1);
    if (r.x0 < hole.x0) out->push_back({r.x0, y0, hole.x0 - 1, y1});
    if (r.x1 > hole.x1) out->push_back({hole.x1 + 1, y0, r.x1, y1});
}

} // namespace

size_t Renderer::markCoveredCommands(const std::vector<RenderCommand*>& commands, size_t start) {
    // One walk finds the run's end and clears what the last frame decided
    // of its sampling: each command is read from memory once here (asked for
    // ahead, as they lie apart), and the walk back below finds the last ones
    // read still at hand.
    size_t end = start;
    for (; end < commands.size(); ++end) {
        if (end + kPrefetchAhead * 2 < commands.size()) __builtin_prefetch(commands[end + kPrefetchAhead * 2]);
        RenderCommand* command = commands[end];
        if (!isPlain2D(command)) break;
        if (command->getType() == RenderCommand::Type::TRIANGLES_COMMAND)
            static_cast<TrianglesCommand*>(command)->setSamplesNearest(false);
    }
    if (end == start) end = start + 1;
    _covered.assign(end - start, kDrawn);
    _trims.resize(end - start);
    if (!isPlain2D(commands[start])) return end;

    // How many opaque sprites it keeps: the largest.
    constexpr size_t kOccluders = 4;
    // Smaller sprites hide too little to pay for the checks.
    constexpr int kOccluderPixels = 32 * 32;
    _occluders.clear();
    CoverView view;
    // The depth and stencil tests make what is drawn depend on more than the
    // order: leave such runs as they are.
    if (glIsEnabled(GL_DEPTH_TEST) || glIsEnabled(GL_STENCIL_TEST)) return end;
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    view.vx = static_cast<float>(viewport[0]), view.vy = static_cast<float>(viewport[1]);
    view.vw = static_cast<float>(viewport[2]), view.vh = static_cast<float>(viewport[3]);
    const MatrixStack* stack = RenderContext::getMatrixStack();
    view.projection = stack ? stack->get(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION) : Mat4::IDENTITY;
    view.spriteProgram =
        GLProgramCache::hasInstance()
            ? GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP)
            : nullptr;
    if (!view.spriteProgram || view.vw <= 0 || view.vh <= 0) return end;
    GLint box[4] = {0, 0, 0, 0};
    _runScissored = glIsEnabled(GL_SCISSOR_TEST);
    glGetIntegerv(GL_SCISSOR_BOX, box);
    _runScissor = {box[0], box[1], box[0] + box[2] - 1, box[1] + box[3] - 1};
    // A piece drawn alone, in a scissor box of its own, costs a draw call
    // and splits the batch round it: it is drawn so where it saves a 32nd
    // of the view (the largest savings; the many small ones added more draw
    // calls than their fill was worth).
    const auto trimPixels = static_cast<int64_t>(view.vw * view.vh / 32);
    // Sampling a sprite's nearest texel splits its sheet's batch round it
    // too: done for a sprite that shades a 128th of the view or more (a
    // small one saves too little fill for the draw calls).
    const auto nearestPixels = static_cast<int64_t>(view.vw * view.vh / 128);

    unsigned lastTextureID = 0;
    const Texture2D* lastTexture = nullptr;
    // Runs of many sprites share a few sheets: the last one found is kept.
    auto textureOf = [&](const TrianglesCommand* cmd) {
        if (cmd->getTextureID() != lastTextureID) {
            lastTextureID = cmd->getTextureID();
            lastTexture = Texture2D::findWithKnownOpacity(lastTextureID);
        }
        return lastTexture;
    };
    std::vector<PixelRect> next;
    for (size_t k = end; k-- > start;) {
        if (k >= start + kPrefetchAhead * 2) prefetchCommand(commands[k - kPrefetchAhead * 2]);
        if (k >= start + kPrefetchAhead) prefetchVertices(commands[k - kPrefetchAhead]);
        RenderCommand* command = commands[k];
        const bool triangles = command->getType() == RenderCommand::Type::TRIANGLES_COMMAND;
        const auto* cmd = triangles ? static_cast<const TrianglesCommand*>(command) : nullptr;
        PixelRect shaded;
        bool drawn = false;
        // The projection times the command's model-view, made once for every
        // check below. (Not the projection alone on the world vertices the
        // batch draws: those sums round otherwise, and some of what the
        // checks decide, with the draw calls, would change with them.)
        Mat4 product;
        Mat4::multiply(view.projection,
                       triangles ? cmd->getModelView() : static_cast<const QuadCommand*>(command)->getModelView(),
                       &product);
        const Columns pmv(product);
        const TexturedVertex* vertices = triangles ? cmd->getVertices() : nullptr;
        QuadWindow window;
        if (triangles) {
            drawn = vertices && shadedPixels(vertices, cmd->getVertexCount(), pmv, view, &shaded, &window);
        } else {
            const auto* quads = static_cast<const QuadCommand*>(command);
            drawn = quads->getQuads() &&
                    shadedPixels(&quads->getQuads()->tl, quads->getQuadCount() * 4, pmv, view, &shaded);
        }
        // The sprite's quad in window space, found once for the checks below.
        QuadOnScreen quad;
        int quadFound = -1; // not looked for yet
        auto flatQuad = [&](const Texture2D* texture) -> const QuadOnScreen* {
            if (quadFound < 0) quadFound = quadOnScreen(cmd, vertices, texture, view, pmv, window, &quad) ? 1 : 0;
            return quadFound ? &quad : nullptr;
        };
        if (drawn && triangles && cmd->getMaterialID() != 0 && pixelArea(shaded) >= nearestPixels)
            if (const Texture2D* texture = textureOf(cmd))
                if (texture->canSampleNearestForDraws())
                    if (const QuadOnScreen* q = flatQuad(texture); q && samplesAsNearest(*q, texture, view))
                        static_cast<TrianglesCommand*>(command)->setSamplesNearest(true);
        if (drawn) {
            // Worked out here and kept only for a command drawn in pieces
            // (the rest never read theirs).
            TrimPieces pieces;
            pieces.count = 1;
            pieces.rect[0] = shaded;
            // Only where its texels are not clear does a blended sprite
            // change anything (smaller sprites are not worth the look).
            bool any = true;
            PixelRect visible;
            if (triangles && cmd->getMaterialID() != 0 && pixelArea(shaded) >= kOccluderPixels)
                if (const Texture2D* texture = textureOf(cmd))
                    if (const QuadOnScreen* q =
                            blendKeepsDestinationUnderClear(cmd->getBlendType()) ? flatQuad(texture) : nullptr;
                        q && visiblePixels(*q, texture, &any, &visible)) {
                        PixelRect& r = pieces.rect[0];
                        r.x0 = std::max(r.x0, visible.x0), r.y0 = std::max(r.y0, visible.y0);
                        r.x1 = std::min(r.x1, visible.x1), r.y1 = std::min(r.y1, visible.y1);
                        if (!any || r.x0 > r.x1 || r.y0 > r.y1) pieces.count = 0;
                    }
            // What the opaque sprites leave of it, in a few rectangles: an
            // occluder cuts it where that saves more than the draw calls
            // of the pieces it adds cost.
            for (const PixelRect& o : _occluders) {
                if (pieces.count == 0) break;
                next.clear();
                int64_t before = 0, after = 0;
                for (int i = 0; i < pieces.count; ++i) {
                    before += pixelArea(pieces.rect[i]);
                    subtractRect(pieces.rect[i], o, &next);
                }
                for (const PixelRect& r : next) after += pixelArea(r);
                if (next.size() > static_cast<size_t>(TrimPieces::kMaxPieces)) continue;
                if (!next.empty() && before - after < trimPixels * (static_cast<int64_t>(next.size()) - pieces.count))
                    continue;
                pieces.count = static_cast<int>(next.size());
                std::copy(next.begin(), next.end(), pieces.rect);
            }
            if (pieces.count == 0) {
                _covered[k - start] = kSkipped;
                continue;
            }
            int64_t kept = 0;
            for (int i = 0; i < pieces.count; ++i) kept += pixelArea(pieces.rect[i]);
            if (pixelArea(shaded) - kept >= trimPixels * pieces.count) {
                _covered[k - start] = kTrimmed;
                _trims[k - start] = pieces;
            }
        }
        if (!triangles || !drawn || pixelArea(shaded) < kOccluderPixels || !mayOcclude(cmd)) continue;
        const Texture2D* texture = textureOf(cmd);
        if (!texture) continue;
        PixelRect hidden;
        const QuadOnScreen* q = flatQuad(texture);
        if (!q || !occludedPixels(*q, texture, &hidden)) continue;
        const auto area = [](const PixelRect& r) { return pixelArea(r); };
        if (area(hidden) < kOccluderPixels) continue;
        if (_occluders.size() < kOccluders) {
            _occluders.push_back(hidden);
        } else {
            auto smallest = std::min_element(_occluders.begin(), _occluders.end(),
                                             [&](const PixelRect& a, const PixelRect& b) { return area(a) < area(b); });
            if (area(*smallest) < area(hidden)) *smallest = hidden;
        }
    }
    return end;
}

void Renderer::drawTrimmed(RenderCommand* command, const TrimPieces& pieces) {
    for (int i = 0; i < pieces.count; ++i) drawTrimmed(command, pieces.rect[i]);
}

void Renderer::drawTrimmed(RenderCommand* command, PixelRect pixels) {
    // Alone, in a scissor box inside the one the run draws in.
    flush2D();
    if (_runScissored) {
        pixels.x0 = std::max(pixels.x0, _runScissor.x0), pixels.y0 = std::max(pixels.y0, _runScissor.y0);
        pixels.x1 = std::min(pixels.x1, _runScissor.x1), pixels.y1 = std::min(pixels.y1, _runScissor.y1);
        if (pixels.x0 > pixels.x1 || pixels.y0 > pixels.y1) return; // nothing of it inside the box
    } else {
        glEnable(GL_SCISSOR_TEST);
    }
    glScissor(pixels.x0, pixels.y0, pixels.x1 - pixels.x0 + 1, pixels.y1 - pixels.y0 + 1);
    _trimmed = true;
    _trim = pixels;
    drawCommand(command);
    flush2D();
    _trimmed = false;
    if (_runScissored)
        glScissor(_runScissor.x0, _runScissor.y0, _runScissor.x1 - _runScissor.x0 + 1,
                  _runScissor.y1 - _runScissor.y0 + 1);
    else
        glDisable(GL_SCISSOR_TEST);
}

void Renderer::drawCommand(RenderCommand* command) {
    switch (command->getType()) {
    case RenderCommand::Type::QUAD_COMMAND: {
        flush3D();
        if (_filledIndex > 0) {
            drawBatchedTriangles();
            _lastMaterialID = 0;
        }
        auto* cmd = static_cast<QuadCommand*>(command);
        const int64_t quads = cmd->getQuadCount();
        if (quads <= 0 || !cmd->getQuads()) break;
        if (quads > VBO_SIZE / 4) {
            // More than the whole batch buffer holds: copying it would overrun the buffer.
            log("Renderer: quad command with %lld quads exceeds the batch of %d; not drawn",
                static_cast<long long>(quads), VBO_SIZE / 4);
            break;
        }
        if (cmd->isSkipBatching() || _numberQuads + quads > VBO_SIZE / 4) drawBatchedQuads();
        _batchQuadCommands.push_back(cmd);
        fillQuads(cmd);
        if (cmd->isSkipBatching()) drawBatchedQuads();
        break;
    }
    case RenderCommand::Type::TRIANGLES_COMMAND: {
        flush3D();
        if (_numberQuads > 0) {
            drawBatchedQuads();
            _lastMaterialID = 0;
        }
        auto* cmd = static_cast<TrianglesCommand*>(command);
        const int64_t vertices = cmd->getVertexCount();
        const int64_t indices = cmd->getIndexCount();
        if (vertices <= 0 || indices <= 0 || !cmd->getVertices() || !cmd->getIndices()) break;
        if (vertices > VBO_SIZE || indices > INDEX_VBO_SIZE) {
            log("Renderer: triangles command with %lld vertices and %lld indices exceeds the batch; not drawn",
                static_cast<long long>(vertices), static_cast<long long>(indices));
            break;
        }
        if (cmd->isSkipBatching() || _filledVertex + vertices > VBO_SIZE || _filledIndex + indices > INDEX_VBO_SIZE)
            drawBatchedTriangles();
        _batchedCommands.push_back(cmd);
        _batchedEntries.push_back(
            {cmd->getMaterialID(), static_cast<int>(indices), static_cast<int>(vertices), cmd->samplesNearest()});
        fillVerticesAndIndices(cmd);
        if (cmd->isSkipBatching()) drawBatchedTriangles();
        break;
    }
    case RenderCommand::Type::CUSTOM_COMMAND:
        flush();
        static_cast<CustomCommand*>(command)->execute();
        break;
    case RenderCommand::Type::GROUP_COMMAND: {
        flush();
        const int id = static_cast<GroupCommand*>(command)->getRenderQueueID();
        // A group command that lost its queue (its renderer went away) is skipped.
        if (id >= 0 && static_cast<size_t>(id) < _renderGroups.size()) visitRenderQueue(id);
        break;
    }
    case RenderCommand::Type::BATCH_COMMAND:
        flush();
        static_cast<BatchCommand*>(command)->execute();
        break;
    case RenderCommand::Type::PRIMITIVE_COMMAND:
        flush();
        static_cast<PrimitiveCommand*>(command)->execute();
        break;
    case RenderCommand::Type::MESH_COMMAND:
        drawMeshCommand(static_cast<MeshRenderCommand*>(command));
        break;
    default:
        // Unknown types are skipped.
        break;
    }
}

void Renderer::drawMeshCommand(MeshRenderCommand* cmd) {
    flush2D();
    // Consecutive batchable commands of one material draw with the buffers the
    // first one bound.
    if (!cmd->isSkipBatching() && _lastBatchedMeshCommand &&
        _lastBatchedMeshCommand->getMaterialId() == cmd->getMaterialId()) {
        cmd->drawBatched(this);
        return;
    }
    flush3D();
    if (cmd->isSkipBatching()) {
        cmd->drawAlone(this);
        return;
    }
    cmd->beginBatch();
    cmd->drawBatched(this);
    _lastBatchedMeshCommand = cmd;
}

void Renderer::fillVerticesAndIndices(const TrianglesCommand* cmd) {
    const int vertexCount = static_cast<int>(cmd->getVertexCount());
    const int indexCount = static_cast<int>(cmd->getIndexCount());
    // Commands drawn in the order they were added have their world vertices
    // one after another in the frame's store: the batch streams them from
    // there. Any other order (sorted, regrouped queues, a command added
    // again) is copied into the batch's own buffer.
    if (const TexturedVertex* world = worldVerticesOf(cmd)) {
        const int64_t start = cmd->getWorldVertexStart();
        if (_filledVertex == 0)
            _batchFrameStart = start;
        else if (_batchFrameStart >= 0 && _batchFrameStart + _filledVertex != start)
            detachBatchVertices();
        if (_batchFrameStart < 0)
            std::memcpy(&_verts[static_cast<size_t>(_filledVertex)], world,
                        sizeof(TexturedVertex) * static_cast<size_t>(vertexCount));
    } else {
        detachBatchVertices();
        copyToWorld(&_verts[static_cast<size_t>(_filledVertex)], cmd->getVertices(), vertexCount, cmd->getModelView());
    }

    const unsigned short* indices = cmd->getIndices();
    uint16_t* outIndices = &_indices[static_cast<size_t>(_filledIndex)];
    for (int i = 0; i < indexCount; ++i) outIndices[i] = static_cast<uint16_t>(_filledVertex + indices[i]);

    if (_countsShadedArea) countShadedArea(batchVertices(), outIndices, indexCount, 0);
    _filledVertex += vertexCount;
    _filledIndex += indexCount;
}

void Renderer::fillQuads(const QuadCommand* cmd) {
    const int vertexCount = static_cast<int>(cmd->getQuadCount()) * 4;
    copyToWorld(&_quadVerts[static_cast<size_t>(_numberQuads) * 4], cmd->getQuads(), vertexCount, cmd->getModelView());
    if (_countsShadedArea)
        countShadedArea(&_quadVerts[static_cast<size_t>(_numberQuads) * 4], _quadIndices.get(),
                        static_cast<int>(cmd->getQuadCount()) * 6, 0);
    _numberQuads += static_cast<int>(cmd->getQuadCount());
}

void Renderer::uploadVertices(unsigned vao, unsigned vbo, const TexturedVertex* vertices, int count) {
    const GLsizeiptr bytes = static_cast<GLsizeiptr>(sizeof(TexturedVertex)) * count;
    if (_useVAO) {
        GL::bindVAO(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        // Orphan the old storage so the driver need not wait for draws still reading it.
        glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_DYNAMIC_DRAW);
        void* mapped =
            GLExtensions::mapBufferOES ? GLExtensions::mapBufferOES(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES) : nullptr;
        if (mapped) {
            std::memcpy(mapped, vertices, static_cast<size_t>(bytes));
            GLExtensions::unmapBufferOES(GL_ARRAY_BUFFER);
        } else {
            glBufferData(GL_ARRAY_BUFFER, bytes, vertices, GL_DYNAMIC_DRAW);
        }
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    } else {
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, bytes, vertices, GL_DYNAMIC_DRAW);
        GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
        setBatchVertexPointers();
    }
}

void Renderer::drawPending(int start, int pending) {
    glDrawElements(GL_TRIANGLES, pending, GL_UNSIGNED_SHORT,
                   reinterpret_cast<const GLvoid*>(static_cast<uintptr_t>(start) * sizeof(uint16_t)));
    _drawnBatches += 1;
    _drawnVertices += pending;
}

namespace {

bool samplesNearest(const QuadCommand*) {
    return false;
}

} // namespace

void Renderer::useSampling(unsigned textureID, bool nearest) {
    // Only a texture switched to its nearest texel needs a look: the rest
    // already sample as they were made to.
    if (!nearest && _nearestTextures.empty()) return;
    const Texture2D* texture = Texture2D::findWithKnownOpacity(textureID);
    if (!texture) return;
    const bool was = texture->samplesNearestForDraws();
    if (texture->sampleNearestForDraws(nearest) && !was) _nearestTextures.push_back(texture);
}

void Renderer::restoreSampling() {
    // Other draws bind these textures by name, with the filter they were made with.
    for (const Texture2D* texture : _nearestTextures)
        if (Texture2D::findWithKnownOpacity(texture->getName()) == texture) texture->sampleNearestForDraws(false);
    // Restoring binds each texture: the next run must bind its own again.
    if (!_nearestTextures.empty()) _lastMaterialID = 0;
    _nearestTextures.clear();
}

template <class Command, class Entry>
void Renderer::drawMaterialRuns(const std::vector<Command*>& commands, Entry entryOf) {
    // One draw call per run of consecutive commands sharing a non-zero
    // material and the way their texture is sampled. (A command itself is
    // read only where a run starts, to apply its material.)
    int start = 0;
    int pending = 0;
    bool lastNearest = false;
    const auto draw = [&] {
        drawPending(start, pending);
        if (lastNearest) _drawnNearest += 1;
        start += pending;
        pending = 0;
    };
    for (size_t i = 0; i < commands.size(); ++i) {
        const BatchEntry entry = entryOf(i);
        if (entry.material == 0 || entry.material != _lastMaterialID || entry.nearest != lastNearest) {
            if (pending > 0) draw();
            const Command* cmd = commands[i];
            cmd->useMaterial();
            useSampling(cmd->getTextureID(), entry.nearest);
            _lastMaterialID = entry.material;
            lastNearest = entry.nearest;
        }
        pending += entry.indexCount;
    }
    if (pending > 0) draw();
    restoreSampling();

    if (_useVAO) {
        GL::bindVAO(0);
    } else {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
}

namespace {

// How many runs back a command may join a run of its own material.
constexpr size_t kRegroupLookback = 16;
// How many single commands a command is checked against on its way back.
constexpr int kRegroupMemberChecks = 256;

template <class Box>
bool boxesOverlap(const Box& a, const Box& b) {
    // Boxes that only touch count as overlapping: a pixel on the shared edge
    // must keep its order.
    return a.anywhere || b.anywhere || (a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1);
}

} // namespace

void Renderer::regroupTriangleBatch() {
    const size_t count = _batchedCommands.size();
    if (count < 3) return;
    // Runs as drawn in queue order: nothing to join unless a material comes back.
    size_t runsBefore = 0;
    uint32_t previous = 0;
    bool previousNearest = false;
    for (const BatchEntry& entry : _batchedEntries) {
        const uint32_t material = entry.material;
        if (material == 0 || material != previous || entry.nearest != previousNearest) ++runsBefore;
        previous = material;
        previousNearest = entry.nearest;
    }
    if (runsBefore < 3) return;

    // Each command's share of the buffers and its screen box (world x and y:
    // the batch draws with one projection). Boxes in different planes may
    // cross on screen however they lie in x and y: such a command overlaps
    // everything.
    _regroupPieces.resize(count);
    const TexturedVertex* verts = batchVertices();
    const float planeZ = verts[0].position.z;
    int vertexStart = 0, indexStart = 0;
    for (size_t i = 0; i < count; ++i) {
        const BatchEntry& entry = _batchedEntries[i];
        const int vertices = entry.vertexCount;
        BatchPiece& piece = _regroupPieces[i];
        piece.indexStart = indexStart;
        piece.indexCount = entry.indexCount;
        piece.next = -1;
        BatchBox& box = piece.box;
        box = {};
        box.x0 = box.y0 = std::numeric_limits<float>::max();
        box.x1 = box.y1 = std::numeric_limits<float>::lowest();
        for (int v = vertexStart; v < vertexStart + vertices; ++v) {
            const Vec3& p = verts[static_cast<size_t>(v)].position;
            if (p.z != planeZ) box.anywhere = true;
            box.x0 = std::min(box.x0, p.x), box.x1 = std::max(box.x1, p.x);
            box.y0 = std::min(box.y0, p.y), box.y1 = std::max(box.y1, p.y);
        }
        if (!(box.x0 <= box.x1 && box.y0 <= box.y1)) box.anywhere = true; // no vertices, or not a number
        vertexStart += vertices;
        indexStart += piece.indexCount;
    }

    // Each command joins the latest run of its material when no command
    // drawn after that run overlaps it (it then lands on the same pixels in
    // the same order), else starts a run of its own at the end.
    _regroupRuns.clear();
    for (size_t i = 0; i < count; ++i) {
        const uint32_t material = _batchedEntries[i].material;
        const bool nearest = _batchedEntries[i].nearest;
        const BatchPiece& piece = _regroupPieces[i];
        // A command without area (a sprite of no size) shades nothing: it
        // leaves the batch rather than split it.
        if (!piece.box.anywhere && (piece.box.x0 == piece.box.x1 || piece.box.y0 == piece.box.y1)) continue;
        size_t target = _regroupRuns.size();
        if (material != 0 && !piece.box.anywhere) {
            int budget = kRegroupMemberChecks;
            for (size_t r = _regroupRuns.size(), looked = 0; r-- > 0 && looked < kRegroupLookback; ++looked) {
                const BatchRun& run = _regroupRuns[r];
                if (run.material == material && run.nearest == nearest) {
                    target = r;
                    break;
                }
                if (!boxesOverlap(run.bounds, piece.box)) continue;
                bool overlaps = false;
                // Past the budget of checks the command stays where it is.
                for (int m = run.first; m >= 0 && !overlaps; m = _regroupPieces[static_cast<size_t>(m)].next)
                    overlaps = --budget < 0 || boxesOverlap(_regroupPieces[static_cast<size_t>(m)].box, piece.box);
                if (overlaps) break;
            }
        }
        if (target == _regroupRuns.size()) {
            _regroupRuns.push_back({material, nearest, piece.box, static_cast<int>(i), static_cast<int>(i)});
            continue;
        }
        BatchRun& run = _regroupRuns[target];
        _regroupPieces[static_cast<size_t>(run.last)].next = static_cast<int>(i);
        run.last = static_cast<int>(i);
        run.bounds.x0 = std::min(run.bounds.x0, piece.box.x0), run.bounds.x1 = std::max(run.bounds.x1, piece.box.x1);
        run.bounds.y0 = std::min(run.bounds.y0, piece.box.y0), run.bounds.y1 = std::max(run.bounds.y1, piece.box.y1);
    }
    if (_regroupRuns.size() >= runsBefore) return;

    // The index buffer and the command list rewritten run by run; the
    // vertices stay where they are.
    _regroupIndices.resize(static_cast<size_t>(_filledIndex));
    _regroupCommands.clear();
    _regroupEntries.clear();
    size_t out = 0;
    for (const BatchRun& run : _regroupRuns) {
        for (int m = run.first; m >= 0; m = _regroupPieces[static_cast<size_t>(m)].next) {
            const BatchPiece& piece = _regroupPieces[static_cast<size_t>(m)];
            std::memcpy(&_regroupIndices[out], &_indices[static_cast<size_t>(piece.indexStart)],
                        sizeof(uint16_t) * static_cast<size_t>(piece.indexCount));
            out += static_cast<size_t>(piece.indexCount);
            _regroupCommands.push_back(_batchedCommands[static_cast<size_t>(m)]);
            _regroupEntries.push_back(_batchedEntries[static_cast<size_t>(m)]);
        }
    }
    std::memcpy(_indices.get(), _regroupIndices.data(), sizeof(uint16_t) * out);
    _filledIndex = static_cast<int>(out);
    _batchedCommands.swap(_regroupCommands);
    _batchedEntries.swap(_regroupEntries);
}

void Renderer::drawBatchedTriangles() {
    if (_filledVertex <= 0 || _filledIndex <= 0 || _batchedCommands.empty()) return;
    regroupTriangleBatch();

    uploadVertices(_buffersVAO, _buffersVBO[0], batchVertices(), _filledVertex);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(uint16_t)) * _filledIndex, _indices.get(),
                 GL_STATIC_DRAW);

    drawMaterialRuns(_batchedCommands, [this](size_t i) { return _batchedEntries[i]; });
    _batchedCommands.clear();
    _batchedEntries.clear();
    _filledVertex = 0;
    _filledIndex = 0;
    _batchFrameStart = -1;
}

void Renderer::drawBatchedQuads() {
    if (_numberQuads <= 0 || _batchQuadCommands.empty()) return;

    uploadVertices(_quadVAO, _quadbuffersVBO[0], _quadVerts.get(), _numberQuads * 4);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _quadbuffersVBO[1]);

    drawMaterialRuns(_batchQuadCommands, [this](size_t i) {
        const QuadCommand* cmd = _batchQuadCommands[i];
        return BatchEntry{cmd->getMaterialID(), static_cast<int>(cmd->getQuadCount()) * 6, 0, samplesNearest(cmd)};
    });
    _batchQuadCommands.clear();
    _numberQuads = 0;
}

void Renderer::flushAllBatches() {
    flush2D();
    flush3D();
    // Whatever runs next (a custom, group or primitive command) may change the program, texture
    // or blend behind the batches' back: the next batch must apply its material again.
    _lastMaterialID = 0;
}

void Renderer::flush2D() {
    if (_numberQuads > 0) {
        drawBatchedQuads();
        _lastMaterialID = 0;
    }
    if (_filledIndex > 0) {
        drawBatchedTriangles();
        _lastMaterialID = 0;
    }
}

void Renderer::flush3D() {
    if (_lastBatchedMeshCommand) {
        _lastBatchedMeshCommand->endBatch();
        _lastBatchedMeshCommand = nullptr;
    }
}

void Renderer::countShadedArea(const TexturedVertex* vertices, const uint16_t* indices, int indexCount,
                               int firstVertex) {
    const MatrixStack* stack = RenderContext::getMatrixStack();
    const Mat4& projection = stack ? stack->get(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION) : Mat4::IDENTITY;
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const float left = static_cast<float>(viewport[0]), bottom = static_cast<float>(viewport[1]);
    const float right = left + static_cast<float>(viewport[2]), top = bottom + static_cast<float>(viewport[3]);
    // Clipped to the viewport, or to the scissor box of a command drawn in one.
    float clipLeft = left, clipRight = right, clipBottom = bottom, clipTop = top;
    if (_trimmed) {
        clipLeft = std::max(left, static_cast<float>(_trim.x0));
        clipRight = std::min(right, static_cast<float>(_trim.x1 + 1));
        clipBottom = std::max(bottom, static_cast<float>(_trim.y0));
        clipTop = std::min(top, static_cast<float>(_trim.y1 + 1));
    }
    struct P {
        float x, y;
    };
    for (int t = 0; t + 2 < indexCount; t += 3) {
        // The triangle in window pixels, then clipped to the viewport one edge at a time.
        P poly[9], next[9];
        int n = 0;
        bool behind = false;
        for (int k = 0; k < 3; ++k) {
            const Vec3& p = vertices[indices[t + k] - firstVertex].position;
            const Vec4 clip = projection * Vec4(p.x, p.y, p.z, 1.0f);
            if (clip.w <= 0) behind = true;
            poly[n++] = {left + (clip.x / clip.w + 1.0f) * 0.5f * (right - left),
                         bottom + (clip.y / clip.w + 1.0f) * 0.5f * (top - bottom)};
        }
        if (behind) continue;
        const float bounds[4] = {clipLeft, clipRight, clipBottom, clipTop};
        for (int edge = 0; edge < 4 && n > 0; ++edge) {
            const bool isX = edge < 2;
            const bool keepAbove = edge % 2 == 0;
            const float limit = bounds[edge];
            auto inside = [&](const P& q) {
                return keepAbove ? (isX ? q.x : q.y) >= limit : (isX ? q.x : q.y) <= limit;
            };
            int m = 0;
            for (int i = 0; i < n; ++i) {
                const P& a = poly[i];
                const P& b = poly[(i + 1) % n];
                const bool ina = inside(a), inb = inside(b);
                if (ina) next[m++] = a;
                if (ina != inb) {
                    const float da = (isX ? a.x : a.y) - limit, db = (isX ? b.x : b.y) - limit;
                    const float s = da / (da - db);
                    next[m++] = {a.x + (b.x - a.x) * s, a.y + (b.y - a.y) * s};
                }
            }
            n = m;
            std::copy(next, next + n, poly);
        }
        double twice = 0;
        for (int i = 0; i < n; ++i) {
            const P& a = poly[i];
            const P& b = poly[(i + 1) % n];
            twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
        }
        _shadedArea += std::fabs(twice) / 2;
    }
}

bool Renderer::checkVisibility(const Mat4& transform, const Size& size) {
    // Only the running scene's default camera culls: extra cameras, and
    // drawing outside the camera passes (render textures), see everything.
    const RenderContext::View& view = RenderContext::getVisitingView();
    if (!view.active || !view.culls) return true;

    Rect visibleRect = view.visibleRect;

    const float hSizeX = size.width / 2;
    const float hSizeY = size.height / 2;
    Vec3 v3p(hSizeX, hSizeY, 0);
    transform.transformPoint(&v3p);
    // The centre in window points, through the camera's view and projection.
    const Vec4 clip = view.viewProjection * Vec4(v3p.x, v3p.y, v3p.z, 1.0f);
    const Vec2 v2p((clip.x / clip.w + 1.0f) * 0.5f * view.viewport.width,
                   (clip.y / clip.w + 1.0f) * 0.5f * view.viewport.height);

    // The rectangle's half extents after the transform, per axis.
    const float wshw = std::max(std::fabs(hSizeX * transform.m[0] + hSizeY * transform.m[4]),
                                std::fabs(hSizeX * transform.m[0] - hSizeY * transform.m[4]));
    const float wshh = std::max(std::fabs(hSizeX * transform.m[1] + hSizeY * transform.m[5]),
                                std::fabs(hSizeX * transform.m[1] - hSizeY * transform.m[5]));

    visibleRect.origin.x -= wshw;
    visibleRect.origin.y -= wshh;
    visibleRect.size.width += wshw * 2;
    visibleRect.size.height += wshh * 2;
    return visibleRect.containsPoint(v2p);
}

} // namespace gx
