#pragma once

#include <cstdint>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace gx {

/**
 * The GL state cache: remembers the current program, the texture on each of 16 units, the active
 * unit, the blend factors, the enabled vertex-attribute arrays and the bound vertex array object,
 * and skips GL calls that would change nothing. All drawing code goes through it. Main thread
 * (the GL context's thread) only.
 *
 * GL names and enums are spelled as unsigned to keep GL headers out of this header.
 */
namespace GL {

/** Vertex-attribute bits for enableVertexAttribs (bit i = attribute array i). */
enum {
    VERTEX_ATTRIB_FLAG_NONE = 0,
    VERTEX_ATTRIB_FLAG_POSITION = 1 << 0,
    VERTEX_ATTRIB_FLAG_COLOR = 1 << 1,
    VERTEX_ATTRIB_FLAG_TEX_COORD = 1 << 2,
    VERTEX_ATTRIB_FLAG_NORMAL = 1 << 3,
    VERTEX_ATTRIB_FLAG_BLEND_WEIGHT = 1 << 4,
    VERTEX_ATTRIB_FLAG_BLEND_INDEX = 1 << 5,
    VERTEX_ATTRIB_FLAG_POS_COLOR_TEX =
        VERTEX_ATTRIB_FLAG_POSITION | VERTEX_ATTRIB_FLAG_COLOR | VERTEX_ATTRIB_FLAG_TEX_COORD,
};

/** Texture units the cache tracks (0..15). */
constexpr int kMaxTextureUnits = 16;

void useProgram(unsigned program);
void deleteProgram(unsigned program);
/** (GL_ONE, GL_ZERO) switches blending off instead of setting that pair. */
void blendFunc(unsigned sfactor, unsigned dfactor);
void bindTexture2D(unsigned textureId);
void bindTexture2DN(unsigned textureUnit, unsigned textureId);
void bindTextureN(unsigned textureUnit, unsigned textureId, unsigned textureType);
void deleteTexture(unsigned textureId);
/** Binds a vertex array object; does nothing unless the configuration reports VAO support. */
void bindVAO(unsigned vaoId);
/** Enables exactly the attribute arrays whose bits are set (unbinds any VAO first). */
void enableVertexAttribs(uint32_t flags);
/** Forgets everything cached (after GL state was changed behind the cache's back). */
void invalidateStateCache();
/**
 * Forgets everything including the active unit, for a GL context that was just made: its state
 * has nothing to do with what the cache remembers from an earlier context.
 */
void resetForNewContext();
/** Called when the projection changes; nothing is cached for it. */
void setProjectionMatrixDirty();

/**
 * The GL entry points the cache (and the render-state code below) calls through. They point at
 * the real GL functions; a test may wrap them (for example to count the calls that reach the
 * driver) and must put the saved table back afterwards.
 */
struct Driver {
    void (*useProgram)(unsigned program);
    void (*deleteProgram)(unsigned program);
    void (*activeTexture)(unsigned unit);
    void (*bindTexture)(unsigned target, unsigned texture);
    void (*deleteTextures)(int n, const unsigned* textures);
    void (*blendFunc)(unsigned sfactor, unsigned dfactor);
    void (*enable)(unsigned capability);
    void (*disable)(unsigned capability);
    void (*enableVertexAttribArray)(unsigned index);
    void (*disableVertexAttribArray)(unsigned index);
    void (*bindVertexArray)(unsigned array); // GL_OES_vertex_array_object
    void (*cullFace)(unsigned mode);
    void (*frontFace)(unsigned mode);
    void (*depthMask)(unsigned char flag);
    void (*depthFunc)(unsigned func);
};
Driver& driver();
/** The table of real GL functions. */
const Driver& realDriver();

/** What the cache believes (for tests and debugging). */
struct CachedState {
    unsigned currentProgram;
    unsigned boundTextures[kMaxTextureUnits];
    unsigned blendSrc;
    unsigned blendDst;
    unsigned activeTexture;
    uint32_t enabledAttribs;
    unsigned boundVAO;
};
CachedState cachedState();

} // namespace GL

/**
 * A render state: an optional texture (bound on unit 0), an optional state block and an optional
 * parent whose blocks apply first.
 */
class RenderState : public Ref {
public:
    /**
     * The fixed-function state (blend, cull, depth, front face) a drawing pass wants. Each bit of
     * `bits` marks a setting that differs from the engine's defaults (the constructor values).
     *
     * One shared default block mirrors GL itself: its bits mark the settings in which GL currently
     * differs from the defaults, its fields what GL was last set to.
     */
    class StateBlock : public Ref {
    public:
        enum Bits : uint64_t {
            RS_BLEND = 1,
            RS_BLEND_FUNC = 2,
            RS_CULL_FACE = 4,
            RS_DEPTH_TEST = 8,
            RS_DEPTH_WRITE = 0x10,
            RS_DEPTH_FUNC = 0x20,
            RS_CULL_FACE_SIDE = 0x40,
            RS_FRONT_FACE = 0x800,
            RS_ALL_ONES = 0xFFFFFFFF,
        };

        StateBlock();
        ~StateBlock() override;

        /** A new block with the defaults, autoreleased; null when memory cannot be had. */
        [[nodiscard]] static StateBlock* create();

        /** Makes and retains the default block unless it exists. */
        static void initialize();
        /** Releases the default block. */
        static void finalize();
        static StateBlock* getDefaultState() { return _defaultState; }

        /** Puts GL back to the defaults for every setting the default block marks, except overrideBits. */
        static void restoreGlobalState(uint64_t overrideBits);
        /** restoreGlobalState(own bits), then bindNoRestore. */
        void bind();
        /** Applies this block's marked settings where they differ from the default block. */
        void bindNoRestore();

        void setBlend(bool enabled);
        void setBlendSrc(unsigned factor);
        void setBlendDst(unsigned factor);
        void setCullFace(bool enabled);
        void setCullFaceSide(unsigned side);
        void setFrontFace(unsigned winding);
        void setDepthTest(bool enabled);
        void setDepthWrite(bool enabled);
        void setDepthFunction(unsigned func);

        bool isBlend() const { return _blendEnabled; }
        unsigned getBlendSrc() const { return _blendSrc; }
        unsigned getBlendDst() const { return _blendDst; }
        bool isCullFace() const { return _cullFaceEnabled; }
        unsigned getCullFaceSide() const { return _cullFaceSide; }
        unsigned getFrontFace() const { return _frontFace; }
        bool isDepthTest() const { return _depthTestEnabled; }
        bool isDepthWrite() const { return _depthWriteEnabled; }
        unsigned getDepthFunction() const { return _depthFunction; }
        uint64_t getBits() const { return _bits; }

        // Stencil settings are carried for materials but applied by no operation here.
        bool _stencilTestEnabled = false;
        unsigned _stencilWrite = 0xFFFFFFFFu;
        unsigned _stencilFunction = 0x0207; // GL_ALWAYS
        int _stencilFunctionRef = 0;
        unsigned _stencilFunctionMask = 0xFFFFFFFFu;
        unsigned _stencilOpSfail = 0x1E00; // GL_KEEP
        unsigned _stencilOpDpfail = 0x1E00;
        unsigned _stencilOpDppass = 0x1E00;

    private:
        void updateBlendFuncBit();

        bool _cullFaceEnabled = false;
        bool _depthTestEnabled = true;
        bool _depthWriteEnabled = false;
        unsigned _depthFunction = 0x0201; // GL_LESS
        bool _blendEnabled = true;
        unsigned _blendSrc = 1;          // GL_ONE
        unsigned _blendDst = 0;          // GL_ZERO
        unsigned _cullFaceSide = 0x0405; // GL_BACK
        unsigned _frontFace = 0x0901;    // GL_CCW
        uint64_t _bits = 0;

        static StateBlock* _defaultState;
    };

    RenderState();
    ~RenderState() override;

    /** Same as StateBlock::initialize / finalize (the director's start-up and reset). */
    static void initialize() { StateBlock::initialize(); }
    static void finalize() { StateBlock::finalize(); }

    /** GL name of the texture bound on unit 0 when this state binds; 0 for none. */
    void setTexture(unsigned textureName) { _textureName = textureName; }
    unsigned getTexture() const { return _textureName; }
    /** The block of this state (retained); null for none. */
    void setStateBlock(StateBlock* block);
    StateBlock* getStateBlock() const { return _state; }
    /** The state whose blocks apply before this one (retained). */
    void setParent(RenderState* parent);
    RenderState* getParent() const { return _parent; }

    /**
     * Binds the texture, restores every GL setting no block of this hierarchy sets, then applies
     * the blocks from the topmost ancestor down to this one.
     */
    void bind();

private:
    unsigned _textureName = 0;
    RefPtr<StateBlock> _state;
    RefPtr<RenderState> _parent;
};

} // namespace gx
