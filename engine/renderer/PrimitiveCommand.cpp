/*
 * Carries what one primitive needs to be drawn from init to execute, which sets texture, blending
 * and program state before the draw call. The primitive and program state are held as plain
 * pointers, so they must outlive execution.
 */
#include "engine/renderer/PrimitiveCommand.h"

#include "engine/renderer/RenderContext.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Primitive.h"
#include "engine/renderer/Renderer.h"

namespace gx {

PrimitiveCommand::PrimitiveCommand() {
    _type = Type::PRIMITIVE_COMMAND;
}

PrimitiveCommand::~PrimitiveCommand() = default;

void PrimitiveCommand::init(float globalOrder, unsigned textureID, GLProgramState* glProgramState, BlendFunc blendType,
                            Primitive* primitive, const Mat4& mv, uint32_t flags) {
    RenderCommand::init(globalOrder, mv, flags);
    _textureID = textureID;
    _glProgramState = glProgramState;
    _blendType = blendType;
    _primitive = primitive;
    _mv = mv;
}

void PrimitiveCommand::execute() const {
    GL::bindTexture2D(_textureID);
    GL::blendFunc(_blendType.src, _blendType.dst);
    if (_glProgramState) _glProgramState->apply(_mv);
    // A primitive without vertex data returns false and leaves the counters untouched. For indexed
    // geometry, the count added below is the number of indices.
    if (!_primitive || !_primitive->draw()) return;
    if (Renderer* renderer = RenderContext::getRenderer()) {
        renderer->addDrawnBatches(1);
        renderer->addDrawnVertices(_primitive->getCount());
    }
}

} // namespace gx
