#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/math/Mat4.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/RenderCommand.h"

namespace gx {

class IndexBuffer;
class Renderer;
class VertexBuffer;

/**
 * The vertex-attribute names a mesh may bind, in their fixed order: "a_position", "a_color",
 * "a_texCoord", "a_texCoord1", "a_texCoord2", "a_texCoord3", "a_normal", "a_blendWeight",
 * "a_blendIndex" (the program attribute names).
 */
const std::vector<std::string>& getVertexAttributeNames();

/**
 * How a mesh's buffers feed a program's attributes: the vertex and index buffers, one value per
 * attribute (a pointer set-up or a callback) and the mask of attribute arrays used. With a vertex
 * array object the whole set-up lives in it.
 */
class VertexAttributeBinding : public Ref {
public:
    /** A binding of the two buffers for the program of state (retained); null when one is missing. */
    [[nodiscard]] static VertexAttributeBinding* create(VertexBuffer* vertexBuffer, IndexBuffer* indexBuffer,
                                                        GLProgramState* state);
    ~VertexAttributeBinding() override;

    /**
     * Points the program's attribute name at the vertex buffer (offset in bytes) and marks its
     * array as used; false when the program has no such attribute.
     */
    bool setVertexAttribPointer(const std::string& name, int size, unsigned type, bool normalized, int stride,
                                size_t offset);
    /** Records the set-up in a vertex array object (when the device shares them); false otherwise. */
    bool buildVertexArray();

    /** Binds the vertex array object, else both buffers, the attribute arrays and every attribute value. */
    void bind();
    /** Unbinds the vertex array object, else both buffer targets. */
    void unbind();

    unsigned getVertexArrayObject() const { return _vao; }
    uint32_t getVertexAttribsFlags() const { return _vertexAttribsFlags; }
    unsigned getVertexBufferName() const;
    unsigned getIndexBufferName() const;

protected:
    VertexAttributeBinding() = default;
    void applyAttributes();

    unsigned _vao = 0;
    RefPtr<VertexBuffer> _vertexBuffer;
    RefPtr<IndexBuffer> _indexBuffer;
    RefPtr<GLProgramState> _programState;
    std::unordered_map<std::string, VertexAttribValue> _attributes;
    uint32_t _vertexAttribsFlags = 0;
};

class RenderTechnique;
class RenderMaterial;

/** One pass of a technique: a render state with a program state and an optional attribute binding. */
class RenderPass : public RenderState {
public:
    /** A pass of technique drawing with state (retained; may be null to use the material's). */
    [[nodiscard]] static RenderPass* create(RenderTechnique* technique, GLProgramState* state);

    GLProgramState* getGLProgramState() const { return _programState; }
    void setVertexAttributeBinding(VertexAttributeBinding* binding) { _binding = binding; }
    VertexAttributeBinding* getVertexAttributeBinding() const { return _binding; }

    /** bind(modelView, true). */
    void bind(const Mat4& modelView);
    /**
     * Binds the attribute binding (when asked and present), makes the program current with its
     * built-in uniforms for modelView and its uniform values, then binds this render state.
     */
    void bind(const Mat4& modelView, bool bindAttributes);
    /** Puts GL back to the defaults and unbinds the attribute binding. */
    void unbind();

protected:
    RenderPass() = default;
    RenderTechnique* _technique = nullptr; // the parent state, not retained
    RefPtr<GLProgramState> _programState;
    RefPtr<VertexAttributeBinding> _binding;
};

/** An ordered list of passes; every draw of a material runs once per pass of its current technique. */
class RenderTechnique : public RenderState {
public:
    [[nodiscard]] static RenderTechnique* create(RenderMaterial* material);
    void addPass(RenderPass* pass);
    const std::vector<RefPtr<RenderPass>>& getPasses() const { return _passes; }
    RenderMaterial* getMaterial() const { return _material; }

protected:
    RenderTechnique() = default;
    RenderMaterial* _material = nullptr; // the parent state, not retained
    std::vector<RefPtr<RenderPass>> _passes;
};

/** Techniques, one current; passes without a program state of their own use the material's node's. */
class RenderMaterial : public RenderState {
public:
    [[nodiscard]] static RenderMaterial* create();
    void addTechnique(RenderTechnique* technique);
    /** The technique at index (ignored when out of range); the first added is current. */
    void setTechnique(size_t index);
    RenderTechnique* getTechnique() const;
    /**
     * The program state of the node the material draws (the renderer cannot see nodes: whoever
     * attaches the material hands it over).
     */
    void setNodeGLProgramState(GLProgramState* state) { _nodeProgramState = state; }
    GLProgramState* getNodeGLProgramState() const { return _nodeProgramState; }

protected:
    RenderMaterial() = default;
    std::vector<RefPtr<RenderTechnique>> _techniques;
    size_t _current = 0;
    RefPtr<GLProgramState> _nodeProgramState;
};

/**
 * Indexed geometry in GL buffers drawn with one program state, texture and state block, or with
 * the passes of a material's current technique. The renderer batches consecutive mesh commands of
 * one material id (type 5): the first opens the batch with beginBatch, each draws with
 * drawBatched, and endBatch closes it; commands that skip batching use drawAlone. Commands sharing
 * a material id are taken to share their geometry buffers.
 */
class MeshRenderCommand : public RenderCommand {
public:
    MeshRenderCommand();
    ~MeshRenderCommand() override;

    MeshRenderCommand(const MeshRenderCommand&) = delete;
    MeshRenderCommand& operator=(const MeshRenderCommand&) = delete;

    /** Geometry drawn with a program state (retained), a texture and a state block (retained). */
    void init(float globalOrder, GLProgramState* programState, unsigned textureID, RenderState::StateBlock* stateBlock,
              unsigned vertexBuffer, unsigned indexBuffer, unsigned primitive, unsigned indexFormat, int64_t indexCount,
              const Mat4& modelView, uint32_t flags);
    /** Geometry drawn by the passes of a material (retained). */
    void init(float globalOrder, RenderMaterial* material, unsigned vertexBuffer, unsigned indexBuffer,
              unsigned primitive, unsigned indexFormat, int64_t indexCount, const Mat4& modelView, uint32_t flags);

    /**
     * The batching key: XXH32 of the program, texture, blend pair and the two buffers (a material's
     * own address stands for its program, texture and blend). Recomputed by init.
     */
    void generateMaterialID();
    uint32_t getMaterialId() const { return _materialID; }
    uint32_t getMaterialID() const { return _materialID; }
    void setMaterialId(uint32_t id) { _materialID = id; }

    /** Records the buffers and attribute set-up in a vertex array object of the command's own. */
    void buildVertexArray();
    /** Deletes the vertex array object, if any. */
    void releaseVertexArray();

    // The renderer's four steps; draw calls count into renderer (the drawing renderer when null).
    void beginBatch();
    void drawBatched(Renderer* renderer = nullptr);
    void endBatch();
    void drawAlone(Renderer* renderer = nullptr);

    unsigned getVertexArrayObject() const { return _vao; }
    int64_t getIndexCount() const { return _indexCount; }
    RenderMaterial* getMaterial() const { return _material; }
    GLProgramState* getGLProgramState() const { return _programState; }
    const Mat4& getModelView() const { return _modelView; }

protected:
    GLProgramState* programStateForAttributes() const;
    void drawElements(Renderer* renderer);
    template <class F>
    void forEachPass(F&& f);

    uint32_t _materialID = 0;
    unsigned _vao = 0;
    unsigned _vertexBuffer = 0;
    unsigned _indexBuffer = 0;
    unsigned _primitive = 0x0004;   // GL_TRIANGLES
    unsigned _indexFormat = 0x1403; // GL_UNSIGNED_SHORT
    int64_t _indexCount = 0;
    Mat4 _modelView;
    RefPtr<RenderMaterial> _material;
    RefPtr<GLProgramState> _programState;
    RefPtr<RenderState::StateBlock> _stateBlock;
    unsigned _textureID = 0;
};

} // namespace gx
