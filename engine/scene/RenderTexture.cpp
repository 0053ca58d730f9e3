/*
 * Draws nodes into a texture and shows that texture through a sprite. Drawing is deferred: begin()
 * opens a command group, whatever is queued before end() lands in it, and the onBegin, onClear and
 * onEnd callbacks do the GL work when the renderer reaches them. Matrices, clear values and saved
 * GL state are therefore kept in members between queueing and rendering. Each begin() needs a
 * matching end(), which closes the group and pops the matrices. Reading pixels back and saving use
 * the same frame buffer, and a save is queued as well.
 */
#include "engine/scene/RenderTexture.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/renderer/Configuration.h"
#include "engine/renderer/MatrixStack.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"

namespace gx {

namespace {

// Doubles from 1 until the value is reached: 300 gives 512, 256 stays 256, and zero or less gives
// 1. The cap at 2^30 keeps the shift from overflowing an int.
int nextPowerOfTwo(int value) {
    int result = 1;
    while (result < value && result < (1 << 30)) result <<= 1;
    return result;
}

// A file name that stays inside the folder it is joined to.
bool isContainedName(const std::string& name) {
    if (name.empty() || name[0] == '/' || name.back() == '/') return false;
    size_t start = 0;
    // Checks the name part by part: "a/b.png" yields "a" and "b.png", while "a//b" fails on an
    // empty part and "a/../b" on the dots. After the last part, start is one past the size, which
    // ends the loop.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        const std::string part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    // A std::string can hold a zero byte, but a C file call would end the path there and open a
    // different name from the one checked.
    return name.find('\0') == std::string::npos;
}

// Binds a frame buffer for the lifetime of the object, then binds back the one bound before.
class ScopedFrameBuffer {
public:
    explicit ScopedFrameBuffer(GLuint fbo) {
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &_previous);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    }
    ~ScopedFrameBuffer() { glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(_previous)); }
    // A copy would bind the old buffer back a second time, at the wrong moment.
    ScopedFrameBuffer(const ScopedFrameBuffer&) = delete;
    ScopedFrameBuffer& operator=(const ScopedFrameBuffer&) = delete;

private:
    GLint _previous = 0;
};

// Clears the bound frame buffer with the write masks open: 2-D drawing leaves
// depth writes off, which would silently skip the depth clear.
void clearWithOpenMasks(GLbitfield flags) {
    GLboolean depthWriteMask = GL_TRUE;
    GLint stencilWriteMask = 0;
    // The masks are global GL state, so both are read here and put back after the clear. The clear
    // values are the caller's to set beforehand.
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWriteMask);
    glGetIntegerv(GL_STENCIL_WRITEMASK, &stencilWriteMask);
    if (flags & GL_DEPTH_BUFFER_BIT) glDepthMask(GL_TRUE);
    if (flags & GL_STENCIL_BUFFER_BIT) glStencilMask(~0u);
    glClear(flags);
    glDepthMask(depthWriteMask);
    glStencilMask(static_cast<GLuint>(stencilWriteMask));
}

} // namespace

RenderTexture::RenderTexture() = default;

RenderTexture::~RenderTexture() {
    _sprite.reset();
    _textureCopy.reset();
    // A name of 0 means init failed or stopped before making the object, or that no depth buffer
    // was asked for.
    if (_FBO) glDeleteFramebuffers(1, &_FBO);
    if (_depthRenderBuffer) glDeleteRenderbuffers(1, &_depthRenderBuffer);
}

RenderTexture* RenderTexture::create(int width, int height, Texture2D::PixelFormat format) {
    // A depth-stencil format of 0 gives a target with colour only.
    return create(width, height, format, 0);
}

RenderTexture* RenderTexture::create(int width, int height, Texture2D::PixelFormat format,
                                     unsigned depthStencilFormat) {
    auto* texture = new (std::nothrow) RenderTexture();
    return autoreleasedOrNull(texture,
                              texture && texture->initWithWidthAndHeight(width, height, format, depthStencilFormat));
}

// Width and height are in points; the texture and viewport are in pixels. On failure the reason is
// in _lastError for most cases, and GL objects already made are left to the destructor.
bool RenderTexture::initWithWidthAndHeight(int width, int height, Texture2D::PixelFormat format,
                                           unsigned depthStencilFormat) {
    if (width <= 0 || height <= 0) {
        _lastError = "a render texture needs a positive size";
        return false;
    }
    const float scale = _director->getContentScaleFactor();
    _fullRect = _rtTextureRect = Rect(0, 0, static_cast<float>(width), static_cast<float>(height));
    const int pixelsWide = static_cast<int>(static_cast<float>(width) * scale);
    const int pixelsHigh = static_cast<int>(static_cast<float>(height) * scale);
    _fullviewPort = Rect(0, 0, static_cast<float>(pixelsWide), static_cast<float>(pixelsHigh));
    // A positive size can still truncate to nothing: 1 point at a scale of 0.5 is 0 pixels.
    if (pixelsWide <= 0 || pixelsHigh <= 0) {
        _lastError = "a render texture needs at least one pixel";
        return false;
    }

    GLint oldRenderBuffer = 0;
    // Setup binds objects of its own, so the current bindings are noted here and restored after
    // the block on success and failure alike.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &_oldFBO);
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &oldRenderBuffer);

    Configuration* configuration = Configuration::getInstance();
    const bool npot = configuration && configuration->supportsNPOT();
    // Without support for other sizes, 300 by 200 pixels are stored in a 512 by 256 texture. The
    // content size passed below stays 300 by 200.
    const int powW = npot ? pixelsWide : nextPowerOfTwo(pixelsWide);
    const int powH = npot ? pixelsHigh : nextPowerOfTwo(pixelsHigh);

    bool ok = false;
    // Four bytes a pixel whatever the format, widened to size_t before multiplying so that large
    // sizes do not overflow an int. The zeroed block gives the texture defined contents from the
    // start.
    const size_t dataLen = static_cast<size_t>(powW) * static_cast<size_t>(powH) * 4;
    void* data = std::calloc(dataLen, 1);
    do {
        if (!data) {
            _lastError = "out of memory";
            break;
        }
        _pixelFormat = format;

        auto* texture = new (std::nothrow) Texture2D();
        if (!texture) break;
        _texture = texture;
        // _texture now holds its own reference, so the one that came with new is given up.
        texture->release();
        if (!texture->initWithData(data, static_cast<ssize_t>(dataLen), format, powW, powH,
                                   Size(static_cast<float>(pixelsWide), static_cast<float>(pixelsHigh)))) {
            _lastError = "cannot make the texture";
            break;
        }

        // The spare texture exists only where the driver reports this extension; elsewhere
        // clearThroughSpareTexture() returns at once.
        if (configuration && configuration->checkForGLExtension("GL_QCOM")) {
            auto* copy = new (std::nothrow) Texture2D();
            if (!copy) break;
            _textureCopy = copy;
            copy->release();
            if (!copy->initWithData(data, static_cast<ssize_t>(dataLen), format, powW, powH,
                                    Size(static_cast<float>(pixelsWide), static_cast<float>(pixelsHigh)))) {
                _lastError = "cannot make the spare texture";
                break;
            }
        }

        glGenFramebuffers(1, &_FBO);
        glBindFramebuffer(GL_FRAMEBUFFER, _FBO);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->getName(), 0);

        if (depthStencilFormat != 0) {
            glGenRenderbuffers(1, &_depthRenderBuffer);
            glBindRenderbuffer(GL_RENDERBUFFER, _depthRenderBuffer);
            // Uses the stored size, not the content size, because OpenGL ES 2 wants all
            // attachments of a frame buffer to have equal dimensions.
            glRenderbufferStorage(GL_RENDERBUFFER, depthStencilFormat, powW, powH);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depthRenderBuffer);
            // This packed format holds depth and stencil in one buffer, so the same buffer is
            // attached at both points. Any other format serves depth alone.
            if (depthStencilFormat == GL_DEPTH24_STENCIL8_OES)
                glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depthRenderBuffer);
        }

        // A frame buffer GL cannot draw into would swallow every drawing in silence.
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            _lastError = "the frame buffer is not complete for this pixel format";
            break;
        }

        texture->setAliasTexParameters();

        Sprite* sprite = Sprite::createWithTexture(texture);
        if (!sprite) break;
        setSprite(sprite);
        ok = true;
    } while (false);

    std::free(data);
    // Every break above lands here, so the pixel block is freed and the old bindings return even
    // when setup fails.
    glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(oldRenderBuffer));
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(_oldFBO));
    return ok;
}

// The previous sprite is removed as a child before the new one is added. Null leaves the node with
// nothing to show, and passing the current sprite changes nothing.
void RenderTexture::setSprite(Sprite* sprite) {
    if (sprite == _sprite.get()) return;
    if (_sprite) removeChild(_sprite, true);
    _sprite = sprite;
    if (!sprite) return;
    // GL puts the first texture row at the bottom, so the picture would otherwise appear upside
    // down.
    sprite->setFlippedY(true);
    // The blend treats the texture's colours as already multiplied by their alpha.
    sprite->setBlendFunc(BlendFunc::ALPHA_PREMULTIPLIED);
    addChild(sprite);
}

Mat4 RenderTexture::textureProjection() const {
    const Size size = _director->getWinSizeInPixels();
    const Size texSize = _texture ? _texture->getContentSizeInPixels() : size;
    // Makes up for a viewport that differs from the window. With an 800 by 600 window and a 400 by
    // 300 texture both ratios are 2, the bounds become -0.5 to 0.5, and x and y are scaled by 2.
    // Without a texture the ratios are 1 and nothing is scaled.
    const float widthRatio = size.width / texSize.width;
    const float heightRatio = size.height / texSize.height;
    Mat4 orthoMatrix;
    Mat4::createOrthographicOffCenter(-1.0f / widthRatio, 1.0f / widthRatio, -1.0f / heightRatio, 1.0f / heightRatio,
                                      -1, 1, &orthoMatrix);
    return orthoMatrix;
}

void RenderTexture::begin() {
    _director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    // Copied before the projection is changed below: onBegin() loads this copy at render time and
    // applies the same change again.
    _projectionMatrix = _director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    _director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    _transformMatrix = _director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);

    _director->setProjection(_director->getProjection());
    _director->multiplyMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, textureProjection());

    Renderer* renderer = _director->getRenderer();
    _groupCommand.init(_globalZOrder);
    renderer->addCommand(&_groupCommand);
    // From here on, commands go into this group's queue until end() pops it.
    renderer->pushGroup(_groupCommand.getRenderQueueID());

    _beginCommand.init(_globalZOrder);
    // The command is a member queued by address and its callback uses this node, so the node must
    // live until the renderer has run it.
    _beginCommand.callback = [this]() { onBegin(); };
    renderer->addCommand(&_beginCommand);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    beginWithClear(r, g, b, a, 0, 0, GL_COLOR_BUFFER_BIT);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue) {
    beginWithClear(r, g, b, a, depthValue, 0, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue) {
    beginWithClear(r, g, b, a, depthValue, stencilValue,
                   GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue,
                                   unsigned flags) {
    // The values are stored, not applied, because the clear happens in onClear() at render time.
    setClearColor(Color4F(r, g, b, a));
    setClearDepth(depthValue);
    setClearStencil(stencilValue);
    setClearFlags(flags);

    begin();

    // Queued after begin() so that it falls inside the group, behind the command that binds the
    // frame buffer.
    _beginWithClearCommand.init(_globalZOrder);
    _beginWithClearCommand.callback = [this]() { onClear(); };
    _director->getRenderer()->addCommand(&_beginWithClearCommand);
}

void RenderTexture::clearDepth(float depthValue) {
    setClearDepth(depthValue);
    // Forms a complete pass of its own, so it must not be wrapped in another begin() and end().
    begin();
    _clearDepthCommand.init(_globalZOrder);
    _clearDepthCommand.callback = [this]() { onClearDepth(); };
    _director->getRenderer()->addCommand(&_clearDepthCommand);
    end();
}

// Unlike clearDepth(), this acts at once and not through the queue, so it takes effect ahead of
// passes still waiting to be rendered.
void RenderTexture::clearStencil(int stencilValue) {
    if (!_FBO) return;
    // Its own buffer, whatever is bound now: clearing the bound one would
    // wipe the screen's (or another target's) clipping masks.
    ScopedFrameBuffer bound(_FBO);
    GLint oldStencil = 0;
    glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &oldStencil);
    glClearStencil(stencilValue);
    clearWithOpenMasks(GL_STENCIL_BUFFER_BIT);
    glClearStencil(oldStencil);
}

void RenderTexture::end() {
    Renderer* renderer = _director->getRenderer();
    _endCommand.init(_globalZOrder);
    _endCommand.callback = [this]() { onEnd(); };
    // Added before popGroup() so that it belongs to the group it closes; after the pop it would
    // land in the outer queue.
    renderer->addCommand(&_endCommand);
    renderer->popGroup();

    _director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    _director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

// Expects this node's frame buffer to be bound. The colour clear falls on the spare texture, so
// the picture in _texture keeps its pixels, and attaching _texture again makes it the target once
// more.
void RenderTexture::clearThroughSpareTexture() {
    if (!_textureCopy || !_texture) return;
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _textureCopy->getName(), 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _texture->getName(), 0);
}

void RenderTexture::onBegin() {
    // Before the projection below sets the window's viewport.
    glGetIntegerv(GL_VIEWPORT, _oldViewport);
    _oldScissorTest = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    // A clip rectangle set for the window would otherwise cut off drawing and clearing inside the
    // texture.
    if (_oldScissorTest) glDisable(GL_SCISSOR_TEST);
    _oldProjMatrix = _director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    _director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, _projectionMatrix);
    _oldTransMatrix = _director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    _director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, _transformMatrix);

    _director->setProjection(_director->getProjection());
    _director->multiplyMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, textureProjection());

    // Has to follow setProjection(), which sets the window's viewport. It covers the content
    // pixels, not the rounded-up storage.
    glViewport(0, 0, static_cast<GLsizei>(_fullviewPort.size.width), static_cast<GLsizei>(_fullviewPort.size.height));

    // Read afresh at render time, since another target may be bound now than when the texture was
    // made.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &_oldFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, _FBO);

    Configuration* configuration = Configuration::getInstance();
    if (configuration && configuration->checkForGLExtension("GL_QCOM")) clearThroughSpareTexture();
}

void RenderTexture::onEnd() {
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(_oldFBO));
    glViewport(_oldViewport[0], _oldViewport[1], _oldViewport[2], _oldViewport[3]);
    // Turned back on only if onBegin() found it on.
    if (_oldScissorTest) glEnable(GL_SCISSOR_TEST);
    _director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, _oldProjMatrix);
    _director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, _oldTransMatrix);
    // Counts passes that have been rendered, not calls to end().
    ++_passesDrawn;
}

void RenderTexture::onClear() {
    GLfloat oldClearColor[4] = {0, 0, 0, 0};
    GLfloat oldDepthClearValue = 0;
    GLint oldStencilClearValue = 0;
    // Clear values are global GL state, so those about to change are saved, and the same flags
    // pick which to restore after the clear.
    if (_clearFlags & GL_COLOR_BUFFER_BIT) {
        glGetFloatv(GL_COLOR_CLEAR_VALUE, oldClearColor);
        glClearColor(_clearColor.r, _clearColor.g, _clearColor.b, _clearColor.a);
    }
    if (_clearFlags & GL_DEPTH_BUFFER_BIT) {
        glGetFloatv(GL_DEPTH_CLEAR_VALUE, &oldDepthClearValue);
        glClearDepthf(_clearDepth);
    }
    if (_clearFlags & GL_STENCIL_BUFFER_BIT) {
        glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &oldStencilClearValue);
        glClearStencil(_clearStencil);
    }

    clearWithOpenMasks(_clearFlags);

    if (_clearFlags & GL_COLOR_BUFFER_BIT)
        glClearColor(oldClearColor[0], oldClearColor[1], oldClearColor[2], oldClearColor[3]);
    if (_clearFlags & GL_DEPTH_BUFFER_BIT) glClearDepthf(oldDepthClearValue);
    if (_clearFlags & GL_STENCIL_BUFFER_BIT) glClearStencil(oldStencilClearValue);
}

void RenderTexture::onClearDepth() {
    GLfloat oldDepthClearValue = 0;
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &oldDepthClearValue);
    glClearDepthf(_clearDepth);
    clearWithOpenMasks(GL_DEPTH_BUFFER_BIT);
    glClearDepthf(oldDepthClearValue);
}

void RenderTexture::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible) return;
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);

    _director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    _director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, _modelViewTransform);

    // Only the sprite is visited; other children added to this node are not drawn from here.
    if (_sprite) _sprite->visit(renderer, _modelViewTransform, flags);
    if (isVisitableByVisitingCamera()) draw(renderer, _modelViewTransform, flags);

    _director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

// Empty because the sprite shows the picture; content gets into the texture through begin() and
// end().
void RenderTexture::draw(Renderer* /*renderer*/, const Mat4& /*transform*/, uint32_t /*flags*/) {}

// The caller owns the returned image and must release it. Null means no texture or no memory for
// the image object; an image without pixels comes back when the size is zero or a buffer cannot be
// allocated.
Image* RenderTexture::newImage(bool flipImage) {
    if (!_texture) return nullptr;
    const Size size = _texture->getContentSizeInPixels();
    const int width = static_cast<int>(size.width);
    const int height = static_cast<int>(size.height);

    auto* image = new (std::nothrow) Image();
    if (!image) return nullptr;
    if (width <= 0 || height <= 0) return image;

    // Pixels are read back as RGBA bytes whatever the texture's format: 300 by 200 takes 1200
    // bytes a row and 240000 in all.
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    const size_t bytes = rowBytes * static_cast<size_t>(height);
    auto* buffer = static_cast<unsigned char*>(std::malloc(bytes));
    auto* tempData = static_cast<unsigned char*>(std::malloc(bytes));
    if (buffer && tempData) {
        {
            // The inner scope ends right after the read, so the earlier frame buffer is bound
            // again before the image is built.
            ScopedFrameBuffer bound(_FBO);
            Configuration* configuration = Configuration::getInstance();
            if (configuration && configuration->checkForGLExtension("GL_QCOM")) clearThroughSpareTexture();
            // Keeps rows unpadded to match rowBytes. With an alignment of 8 left set, a row of 3
            // pixels would take 16 bytes, not 12.
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, tempData);
        }
        if (flipImage) {
            // GL reads bottom-up; the image's first row is the top of the picture.
            for (int row = 0; row < height; ++row)
                std::memcpy(buffer + static_cast<size_t>(row) * rowBytes,
                            tempData + static_cast<size_t>(height - row - 1) * rowBytes, rowBytes);
            (void)image->initWithRawData(buffer, static_cast<ssize_t>(bytes), width, height, 8);
        } else {
            (void)image->initWithRawData(tempData, static_cast<ssize_t>(bytes), width, height, 8);
        }
    }
    std::free(buffer);
    std::free(tempData);
    return image;
}

// True means the save was queued, not that a file exists; the callback reports the result after
// rendering. Call it after end(), so that the save is queued behind the pass it should capture.
bool RenderTexture::saveToFile(const std::string& fileName, Image::Format format, bool isRGBA, SaveCallback callback) {
    if (format != Image::Format::PNG && format != Image::Format::JPG) {
        _lastError = "render textures are saved as PNG or JPEG only";
        return false;
    }
    if (!isContainedName(fileName)) {
        _lastError = "'" + fileName + "' does not name a file inside the writable folder";
        return false;
    }
    FileUtils* files = FileUtils::getInstance();
    if (!files) {
        _lastError = "no file utilities";
        return false;
    }
    // JPEG has no alpha channel.
    const bool keepAlpha = format == Image::Format::PNG && isRGBA;
    const std::string fullPath = files->getWritablePath() + fileName;
    // Entries whose command has run are dropped at the next request. Waiting ones must stay, as
    // the renderer still holds their address.
    _saveCommands.remove_if([](const SaveCommand& save) { return save.done; });
    _saveCommands.emplace_back();
    SaveCommand& save = _saveCommands.back();
    save.command.init(_globalZOrder);
    // Path, alpha choice and callback are captured by value because the arguments are gone by the
    // time this runs. The entry is captured by reference and stays in the list until a later call
    // removes it.
    save.command.callback = [this, fullPath, keepAlpha, callback, &save]() {
        save.done = true;
        onSaveToFile(fullPath, keepAlpha, callback);
    };
    _director->getRenderer()->addCommand(&save.command);
    _lastError.clear();
    return true;
}

void RenderTexture::onSaveToFile(const std::string& fullPath, bool isRGBA, const SaveCallback& callback) {
    // Flipped, so that the file's first row is the top of the picture.
    Image* image = newImage(true);
    bool saved = false;
    if (image) {
        saved = image->saveToFile(fullPath, !isRGBA);
        if (!saved) {
            _lastError = image->getLastError();
            logAt(LogLevel::Warning, "RenderTexture: cannot save %s: %s", fullPath.c_str(), _lastError.c_str());
        }
        image->release();
    }
    // Called on failure too, with saved false, even when no image could be made.
    if (callback) callback(this, fullPath, saved);
}

} // namespace gx
