#pragma once

#include "engine/math/Mat4.h"
#include "engine/base/Types.h"
#include "engine/renderer/RenderCommand.h"

namespace gx {

class GLProgramState;
class Primitive;

/** Draws one GPU-side primitive with a texture, blend pair and program state; never batched. */
class PrimitiveCommand : public RenderCommand {
public:
    PrimitiveCommand();
    ~PrimitiveCommand() override;

    void init(float globalOrder, unsigned textureID, GLProgramState* glProgramState, BlendFunc blendType,
              Primitive* primitive, const Mat4& mv, uint32_t flags);

    /** Binds texture and blend, applies the state, draws, and adds to the renderer's counters. */
    void execute() const;

    unsigned getTextureID() const { return _textureID; }
    GLProgramState* getGLProgramState() const { return _glProgramState; }
    BlendFunc getBlendType() const { return _blendType; }
    Primitive* getPrimitive() const { return _primitive; }
    const Mat4& getModelView() const { return _mv; }

protected:
    unsigned _textureID = 0;
    GLProgramState* _glProgramState = nullptr; // not retained
    BlendFunc _blendType = {1, 0};
    Primitive* _primitive = nullptr; // not retained
    Mat4 _mv;
};

} // namespace gx
