#pragma once

#include "engine/base/RefPtr.h"

#include "engine/renderer/RenderQueue.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace gx {

class Texture2D;
class RenderCommand;
class GroupCommandManager;
class TrianglesCommand;
class QuadCommand;
class MeshRenderCommand;
struct TexturedVertex;
class Mat4;
class Size;
struct Color4F;

// Collects the render commands nodes queue while the scene graph is visited,
// sorts them by global order and runs them. The director owns the one
// renderer and drives it once per frame; main thread only.
class Renderer {
public:
    // Vertices in the triangle batch and in the quad batch (16384 quads).
    static constexpr int VBO_SIZE = 65536;
    // 16-bit indices in the triangle batch and in the quad index table.
    static constexpr int INDEX_VBO_SIZE = VBO_SIZE * 6 / 4;

    Renderer();
    ~Renderer();

    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Prepares the GL objects for a newly installed view; render() draws
    // nothing before this ran.
    void initGLView();
    bool isGLViewAssigned() const { return _glViewAssigned; }

    // Queues a command on the render queue on top of the group stack. The
    // command must stay alive until the render() that consumes it.
    void addCommand(RenderCommand* command);
    // Queues a command on the given render queue.
    void addCommand(RenderCommand* command, int renderQueueID);

    void pushGroup(int renderQueueID);
    void popGroup();
    int getCurrentRenderQueueID() const;

    // Appends an empty render queue and returns its id.
    int createRenderQueue();
    size_t getRenderQueueCount() const { return _renderGroups.size(); }
    GroupCommandManager* getGroupCommandManager() const { return _groupCommandManager; }

    // Draws every command queued since the last call and empties the queues.
    void render();
    // Drops every queued command without drawing.
    void clean();
    // How many times the queues have been emptied, drawn or dropped: what was
    // queued under one count has run, or never will, once the count moves on.
    unsigned getEmptiedQueues() const { return _emptiedQueues; }
    // While set, render() drops what is queued instead of drawing it (the
    // director's frames that put no picture on the screen).
    void setDrawSkipped(bool skipped) { _drawSkipped = skipped; }
    bool isDrawSkipped() const { return _drawSkipped; }
    // Clears colour (with the clear colour), depth and stencil.
    void clear();

    void setClearColor(const Color4F& clearColor);
    Color4F getClearColor() const;

    void setDepthTest(bool enable);
    bool getDepthTest() const { return _isDepthTestFor2D; }

    // Whether a node with this transform and content size can be seen by the
    // running scene's default camera (used for culling).
    bool checkVisibility(const Mat4& transform, const Size& size);

    // Draw counters: zeroed by the director before the scene renders each
    // frame; anything that issues draw calls adds to them.
    void addDrawnBatches(ptrdiff_t number) { _drawnBatches += number; }
    ptrdiff_t getDrawnBatches() const { return _drawnBatches; }
    void addDrawnVertices(ptrdiff_t number) { _drawnVertices += number; }
    ptrdiff_t getDrawnVertices() const { return _drawnVertices; }
    // Of the draw calls, those that sampled their texture's nearest texel
    // because its texels land on the pixels as they are.
    ptrdiff_t getDrawnNearest() const { return _drawnNearest; }
    void clearDrawStats() {
        _drawnBatches = 0;
        _drawnVertices = 0;
        _drawnNearest = 0;
        _shadedArea = 0;
    }
    // With counting on (benchmarks), the screen area in pixels the batched
    // triangles cover, clipped to the viewport and summed over triangles (a
    // pixel under three sprites counts three times): the fill the rasterizer
    // shades. Counted since clearDrawStats; off by default, as it costs a
    // projection per vertex.
    void setCountsShadedArea(bool count) { _countsShadedArea = count; }
    double getShadedArea() const { return _shadedArea; }

    bool isRendering() const { return _isRendering; }

    // Draws one queued command by its type: quads and triangles join their
    // batches, mesh commands (type 5) draw batched by material id or alone,
    // every other kind first draws whatever is pending and then runs.
    void drawCommand(RenderCommand* command);
    // Draws the pending 2-D batches (quads, then triangles) and ends an open
    // mesh batch.
    void flushAllBatches();
    // The mesh command whose batch is open, or null.
    MeshRenderCommand* getLastBatchedMeshCommand() const { return _lastBatchedMeshCommand; }
    // Whether the batches stream through vertex array objects (decided by initGLView).
    bool usesVAO() const { return _useVAO; }

protected:
    void visitRenderQueue(int renderQueueID);
    // From `start`, the run of plain 2-D quad and triangles commands (no
    // other command between can change where or how they draw): marks in
    // _covered (indexed from `start`) those that later opaque sprites of the
    // run cover wholly on screen, whose pixels they overwrite whatever they
    // were, or whose texels are all clear (a blended sprite drawing nothing),
    // and those of which that leaves a small part (_trims holds the pixels
    // left of them, in a few rectangles). Returns the end of the run (at
    // least start + 1).
    size_t markCoveredCommands(const std::vector<RenderCommand*>& commands, size_t start);
    struct PixelRect;
    struct TrimPieces;
    // Draws the command alone, in a scissor box of the given pixels.
    void drawTrimmed(RenderCommand* command, PixelRect pixels);
    // Draws the command once in the scissor box of each piece.
    void drawTrimmed(RenderCommand* command, const TrimPieces& pieces);
    void processRenderCommand(RenderCommand* command) { drawCommand(command); }
    void drawMeshCommand(MeshRenderCommand* command);
    void setup2DRenderState();
    // Sets depth test, depth writes and blending in GL and records them in the default state block.
    void setDepthAndBlendState(bool depthTest, bool depthWrite, bool blend);
    void flush() { flushAllBatches(); }
    void flush2D();
    void flush3D();

    // Moves a triangles command's vertices into world space at the end of
    // the frame's vertex store, where the batch that draws them streams them
    // from (those of consecutive commands lie one after another).
    void keepWorldVertices(TrianglesCommand* cmd);
    // The command's vertices in the frame's store, or null when they are not
    // there (added before the store was emptied, or changed since).
    const TexturedVertex* worldVerticesOf(const TrianglesCommand* cmd) const;
    // The pending triangle batch's vertices: in the frame's store while they
    // lie there in order, else in the batch's own copy.
    TexturedVertex* batchVertices() const;
    // Copies the batch's vertices out of the frame's store into its own copy
    // (the next command's do not follow them there).
    void detachBatchVertices();

    void setupBuffer();
    void setupVBOAndVAO();
    void setupVBO();
    void fillVerticesAndIndices(const TrianglesCommand* cmd);
    void fillQuads(const QuadCommand* cmd);
    void drawBatchedTriangles();
    // Reorders the pending triangle batch so that commands of one material
    // drawn apart share a draw call wherever no command between overlaps
    // them on screen: the same pixels get the same colours in the same order.
    void regroupTriangleBatch();
    // Adds the clipped screen area of the triangles (world positions) to the shaded-area count.
    void countShadedArea(const TexturedVertex* vertices, const uint16_t* indices, int indexCount, int firstVertex);
    void drawBatchedQuads();
    // Streams count vertices into the vertex buffer of a batch (and binds it or its VAO).
    void uploadVertices(unsigned vao, unsigned vbo, const TexturedVertex* vertices, int count);
    void drawPending(int start, int pending);
    // Draws the uploaded batch of commands, one draw call per run sharing a material (indexCount
    // gives a command's share of the index buffer), then unbinds the batch's buffers.
    // (entryOf(i) gives the i-th command's BatchEntry.)
    template <class Command, class Entry>
    void drawMaterialRuns(const std::vector<Command*>& commands, Entry entryOf);
    // Switches the bound texture to its nearest texel for the run's draws,
    // or back; what was switched goes back when the batch is drawn.
    void useSampling(unsigned textureID, bool nearest);
    void restoreSampling();
    // Records GL state the renderer just set in the shared default state block.
    template <class F>
    void recordState(F&& record);

    float _clearColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    std::vector<int> _commandGroupStack;
    // A deque so that a queue created while another is being walked (a group
    // command made inside a custom command) does not move the walked one.
    std::deque<RenderQueue> _renderGroups;
    std::vector<int> _visitingQueues; // ids being walked, to refuse cycles
    uint32_t _lastMaterialID = 0;
    std::vector<const Texture2D*> _nearestTextures;
    MeshRenderCommand* _lastBatchedMeshCommand = nullptr;
    bool _glViewAssigned = false;
    ptrdiff_t _drawnBatches = 0;
    ptrdiff_t _drawnNearest = 0;
    ptrdiff_t _drawnVertices = 0;
    bool _countsShadedArea = false;
    double _shadedArea = 0;
    bool _isRendering = false;
    bool _drawSkipped = false;
    unsigned _emptiedQueues = 0;
    bool _isDepthTestFor2D = false;
    RefPtr<GroupCommandManager> _groupCommandManager;

    // Batches: CPU copies with positions already transformed, streamed to GL at each draw.
    std::vector<TrianglesCommand*> _batchedCommands;
    // What drawing and regrouping the batch read of each command, beside
    // it: the commands lie apart in memory, these one after another.
    struct BatchEntry {
        uint32_t material = 0;
        int indexCount = 0;
        int vertexCount = 0;
        bool nearest = false;
    };
    std::vector<BatchEntry> _batchedEntries;
    std::vector<QuadCommand*> _batchQuadCommands;
    std::unique_ptr<TexturedVertex[]> _verts;
    // The frame's store: the world-space vertices of every triangles command
    // added since the queues were last emptied, in the order they came.
    std::unique_ptr<TexturedVertex[]> _frameVerts;
    size_t _frameVertCount = 0;
    size_t _frameVertCapacity = 0;
    // Where the pending triangle batch starts in the frame's store, or -1
    // when its vertices are in _verts.
    int64_t _batchFrameStart = -1;
    std::unique_ptr<uint16_t[]> _indices;
    // Scratch of regroupTriangleBatch, kept between frames.
    struct BatchBox {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool anywhere = false; // may cover any pixel (another plane, or no box)
    };
    struct BatchPiece {
        BatchBox box;
        int indexStart = 0;
        int indexCount = 0;
        int next = -1; // the next command of its run
    };
    struct BatchRun {
        uint32_t material = 0;
        bool nearest = false;
        BatchBox bounds;
        int first = 0;
        int last = 0;
    };
    // Scratch of markCoveredCommands, kept between frames: a covered flag per
    // command of the run, and the pixels (inclusive, window coordinates) the
    // opaque sprites found so far surely overwrite.
    struct PixelRect {
        int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    };
    struct TrimPieces {
        static constexpr int kMaxPieces = 4;
        PixelRect rect[kMaxPieces];
        int count = 0;
    };
    std::vector<uint8_t> _covered;
    std::vector<TrimPieces> _trims;
    std::vector<PixelRect> _occluders;
    // The scissor test as the run found it.
    bool _runScissored = false;
    PixelRect _runScissor;
    // While a command draws in a scissor box of its own: the box.
    bool _trimmed = false;
    PixelRect _trim;
    std::vector<BatchPiece> _regroupPieces;
    std::vector<BatchRun> _regroupRuns;
    std::vector<uint16_t> _regroupIndices;
    std::vector<TrianglesCommand*> _regroupCommands;
    std::vector<BatchEntry> _regroupEntries;
    unsigned _buffersVAO = 0;
    unsigned _buffersVBO[2] = {0, 0}; // vertices, indices
    int _filledVertex = 0;
    int _filledIndex = 0;
    std::unique_ptr<TexturedVertex[]> _quadVerts;
    std::unique_ptr<uint16_t[]> _quadIndices; // fixed pattern, two triangles per quad
    unsigned _quadVAO = 0;
    unsigned _quadbuffersVBO[2] = {0, 0};
    int _numberQuads = 0;
    bool _useVAO = false;
    bool _buffersCreated = false;
};

} // namespace gx
