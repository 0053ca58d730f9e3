#pragma once

#include <functional>
#include <list>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/renderer/CustomCommand.h"
#include "engine/renderer/GroupCommand.h"
#include "engine/renderer/Image.h"
#include "engine/scene/Node.h"

namespace gx {

class Sprite;
class Texture2D;

// An off-screen render target: a GL frame buffer whose colour attachment is
// a texture, shown through a vertically flipped sprite that is the node's
// child. Between begin and end everything visited is drawn into the texture
// instead of the screen; the drawing happens when the renderer runs the
// queued commands (in the frame, or at once through Renderer::render).
class RenderTexture : public Node {
public:
    // Called when a queued save has run: the full path and whether it was written.
    using SaveCallback = std::function<void(RenderTexture*, const std::string& fullPath, bool saved)>;

    // Width and height in points; no depth or stencil buffer.
    [[nodiscard]] static RenderTexture* create(int width, int height,
                                               Texture2D::PixelFormat format = Texture2D::PixelFormat::RGBA8888);
    // With a depth (and stencil) render buffer of the GL format, 0 for none;
    // GL_DEPTH24_STENCIL8_OES gives both a depth and a stencil buffer.
    [[nodiscard]] static RenderTexture* create(int width, int height, Texture2D::PixelFormat format,
                                               unsigned depthStencilFormat);

    ~RenderTexture() override;

    virtual void begin();
    virtual void beginWithClear(float r, float g, float b, float a);
    virtual void beginWithClear(float r, float g, float b, float a, float depthValue);
    virtual void beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue);
    virtual void end();
    virtual void clearDepth(float depthValue);
    // At once, not queued: clears this render texture's own stencil buffer
    // (whatever frame buffer is bound stays bound and untouched).
    virtual void clearStencil(int stencilValue);
    virtual void beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue, unsigned flags);

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    using Node::visit;
    // Draws nothing of its own: the sprite shows the texture.
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    using Node::draw;

    [[nodiscard]] bool initWithWidthAndHeight(int width, int height, Texture2D::PixelFormat format,
                                              unsigned depthStencilFormat = 0);

    // Reads the texture's pixels back into a new image the caller owns
    // (release it); with flip, the first row is the top of the picture.
    // Null without a texture; an image without pixels when memory runs out.
    Image* newImage(bool flipImage = true);

    // Queues a save of what has been drawn so far into the writable folder:
    // PNG or JPEG by the format. The name must stay inside that folder (no
    // absolute path, no ".." part); false when it does not or the format is
    // neither. The file is written when the renderer runs the queue.
    [[nodiscard]] bool saveToFile(const std::string& fileName, Image::Format format, bool isRGBA = true,
                                  SaveCallback callback = nullptr);

    Sprite* getSprite() const { return _sprite.get(); }
    void setSprite(Sprite* sprite);
    Texture2D* getTexture() const { return _texture.get(); }

    unsigned getClearFlags() const { return _clearFlags; }
    void setClearFlags(unsigned clearFlags) { _clearFlags = clearFlags; }
    const Color4F& getClearColor() const { return _clearColor; }
    void setClearColor(const Color4F& clearColor) { _clearColor = clearColor; }
    float getClearDepth() const { return _clearDepth; }
    void setClearDepth(float clearDepth) { _clearDepth = clearDepth; }
    int getClearStencil() const { return _clearStencil; }
    void setClearStencil(int clearStencil) { _clearStencil = clearStencil; }

    unsigned getFrameBufferName() const { return _FBO; }
    unsigned getDepthRenderBufferName() const { return _depthRenderBuffer; }
    const Rect& getFullViewport() const { return _fullviewPort; }
    const std::string& getLastError() const { return _lastError; }
    // How many begin/end passes have been carried out on GL. A pass is only
    // queued by begin() and end(): when the renderer drops its queue (a
    // frame whose drawing is skipped) the texture keeps what it had.
    unsigned getPassesDrawn() const { return _passesDrawn; }

    void onBegin();
    void onEnd();
    void onClear();
    void onClearDepth();

protected:
    RenderTexture();

    // The projection that maps the window's coordinates onto the texture.
    Mat4 textureProjection() const;
    // The "GL_QCOM" tiling path clears by attaching the spare texture first.
    void clearThroughSpareTexture();
    void onSaveToFile(const std::string& fullPath, bool isRGBA, const SaveCallback& callback);

    Rect _rtTextureRect;
    Rect _fullRect;
    Rect _fullviewPort;

    unsigned _FBO = 0;
    unsigned _depthRenderBuffer = 0;
    int _oldFBO = 0;
    // The viewport bound when the drawing began, given back at its end: a
    // target drawn inside another must leave the outer one's viewport.
    int _oldViewport[4] = {0, 0, 0, 0};
    // The window's scissor test, set by a clipping node the target is drawn
    // in: off for the pass (its box is in window pixels, not the texture's),
    // on again at its end.
    bool _oldScissorTest = false;
    unsigned _passesDrawn = 0;
    RefPtr<Texture2D> _texture;
    RefPtr<Texture2D> _textureCopy;
    Texture2D::PixelFormat _pixelFormat = Texture2D::PixelFormat::RGBA8888;

    unsigned _clearFlags = 0;
    Color4F _clearColor;
    float _clearDepth = 0.0f;
    int _clearStencil = 0;

    RefPtr<Sprite> _sprite;

    GroupCommand _groupCommand;
    CustomCommand _beginWithClearCommand;
    CustomCommand _clearDepthCommand;
    CustomCommand _beginCommand;
    CustomCommand _endCommand;
    // One command per queued save (several may wait for the same render);
    // those that have run are dropped at the next save.
    struct SaveCommand {
        CustomCommand command;
        bool done = false;
    };
    std::list<SaveCommand> _saveCommands;

    Mat4 _oldTransMatrix;
    Mat4 _oldProjMatrix;
    Mat4 _transformMatrix;
    Mat4 _projectionMatrix;

    std::string _lastError;
};

} // namespace gx
