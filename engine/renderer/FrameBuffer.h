#pragma once

#include <cstdint>
#include <set>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"

namespace gx {

class GLView;

namespace experimental {

/** Something a frame buffer draws into: a texture or a render buffer. */
class RenderTargetBase : public Ref {
public:
    enum class Type { RenderBuffer = 0, Texture2D = 1 };

    Type getType() const { return _type; }
    unsigned getWidth() const { return _width; }
    unsigned getHeight() const { return _height; }
    /** The GL texture of a texture target (0 otherwise). */
    virtual unsigned getTextureName() const { return 0; }
    /** The GL render buffer of a render-buffer target (0 otherwise). */
    virtual unsigned getBuffer() const { return 0; }

protected:
    RenderTargetBase() = default;

    Type _type = Type::RenderBuffer;
    unsigned _width = 0;
    unsigned _height = 0;
};

/** A colour target backed by an RGBA texture that the frame buffer renders into. */
class RenderTarget : public RenderTargetBase {
public:
    /** A new RGBA8 texture of the size; autoreleased, or nullptr. */
    [[nodiscard]] static RenderTarget* create(unsigned width, unsigned height);
    ~RenderTarget() override;
    unsigned getTextureName() const override { return _texture; }

protected:
    unsigned _texture = 0;
};

/** A colour target backed by a render buffer. */
class RenderTargetRenderBuffer : public RenderTargetBase {
public:
    [[nodiscard]] static RenderTargetRenderBuffer* create(unsigned width, unsigned height);
    ~RenderTargetRenderBuffer() override;
    unsigned getBuffer() const override { return _colorBuffer; }

protected:
    unsigned _colorBuffer = 0;
};

/** A packed 24-bit depth, 8-bit stencil render buffer. */
class RenderTargetDepthStencil : public RenderTargetBase {
public:
    [[nodiscard]] static RenderTargetDepthStencil* create(unsigned width, unsigned height);
    ~RenderTargetDepthStencil() override;
    unsigned getBuffer() const override { return _depthStencilBuffer; }

protected:
    unsigned _depthStencilBuffer = 0;
};

/**
 * A GL frame buffer object with its clear values and attached targets, or the default frame
 * buffer of the screen (whatever GL had bound when the view arrived). Every live frame buffer is
 * in one set, which the director clears at the start of every frame. Main thread only.
 */
class FrameBuffer : public Ref {
public:
    /** A new off-screen frame buffer with id fid (0..255) and the given size in pixels; autoreleased. */
    [[nodiscard]] static FrameBuffer* create(uint8_t fid, unsigned width, unsigned height);
    /** The screen's frame buffer: made on the first call with a view, then the same one. */
    static FrameBuffer* getOrCreateDefaultFBO(GLView* glView);
    /** applyFBO on the default frame buffer, when there is one. */
    static void applyDefaultFBO();
    /** clearFBO on every live frame buffer, the default one included. */
    static void clearAllFBOs();
    /** Every live frame buffer (ordered by address). */
    static const std::set<FrameBuffer*>& getAllFBOs();

    ~FrameBuffer() override;

    /** Binds it, attaching the targets first when they changed since the last bind. */
    void applyFBO();
    /** Binds it, clears colour, depth and stencil with its clear values, then binds the default one. */
    void clearFBO();

    void setClearColor(const Color4F& color) { _clearColor = color; }
    void setClearDepth(float depth) { _clearDepth = depth; }
    void setClearStencil(int8_t stencil) { _clearStencil = stencil; }
    const Color4F& getClearColor() const { return _clearColor; }
    float getClearDepth() const { return _clearDepth; }
    int8_t getClearStencil() const { return _clearStencil; }

    /** Colour target (retained); ignored on the default frame buffer. */
    void attachRenderTarget(RenderTargetBase* renderTarget);
    RenderTargetBase* getRenderTarget() const { return _rt; }
    /** Depth-stencil target (retained, may be null); ignored on the default frame buffer. */
    void attachDepthStencilTarget(RenderTargetDepthStencil* rt);
    RenderTargetDepthStencil* getDepthStencilTarget() const { return _rtDepthStencil; }

    unsigned getFBO() const { return _fbo; }
    uint8_t getFID() const { return _fid; }
    unsigned getWidth() const { return _width; }
    unsigned getHeight() const { return _height; }
    bool isDefaultFBO() const { return _isDefault; }

protected:
    FrameBuffer();
    [[nodiscard]] bool init(uint8_t fid, unsigned width, unsigned height);

    unsigned _fbo = 0;
    bool _fboBindingDirty = true;
    Color4F _clearColor = Color4F(0, 0, 0, 1);
    float _clearDepth = 1.0f;
    int8_t _clearStencil = 0;
    unsigned _width = 0;
    unsigned _height = 0;
    RefPtr<RenderTargetBase> _rt;
    RefPtr<RenderTargetDepthStencil> _rtDepthStencil;
    bool _isDefault = false;
    uint8_t _fid = 0;
};

} // namespace experimental
} // namespace gx
