#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"

namespace gx {

class Camera;
class GLProgramState;

// Prepares a camera's buffers before its pass. The base brush clears nothing.
class CameraBackgroundBrush : public Ref {
public:
    enum class BrushType {
        NONE = 0,
        DEPTH = 1,
    };

    [[nodiscard]] static CameraBackgroundBrush* createNoneBrush();
    static class CameraBackgroundDepthBrush* createDepthBrush(float depth);

    ~CameraBackgroundBrush() override;

    virtual BrushType getBrushType() const { return BrushType::NONE; }
    virtual void drawBackground(Camera* camera) { (void)camera; }
    [[nodiscard]] virtual bool init() { return true; }

    GLProgramState* getGLProgramState() const { return _glProgramState; }

protected:
    CameraBackgroundBrush();

    RefPtr<GLProgramState> _glProgramState;
};

// Writes a fixed depth over the whole viewport by drawing a clip-space quad
// with the depth test set to "always"; colour is written only on request.
class CameraBackgroundDepthBrush : public CameraBackgroundBrush {
public:
    [[nodiscard]] static CameraBackgroundDepthBrush* create(float depth);

    ~CameraBackgroundDepthBrush() override;

    BrushType getBrushType() const override { return BrushType::DEPTH; }
    void drawBackground(Camera* camera) override;
    [[nodiscard]] bool init() override;

    void setDepth(float depth) { _depth = depth; }
    float getDepth() const { return _depth; }
    // Whether the colour channels are written too.
    void setClearColor(bool clearColor) { _clearColor = clearColor; }
    bool isClearColor() const { return _clearColor; }
    const TexturedQuad& getQuad() const { return _quad; }

protected:
    CameraBackgroundDepthBrush();

    float _depth = 0.f;
    bool _clearColor = false;
    TexturedQuad _quad;
};

} // namespace gx
