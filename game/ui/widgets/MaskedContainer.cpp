/*
 * Clips by bracketing: visit queues a command that turns the scissor test on, then the children's
 * drawing, then a command that turns it off. The box is worked out beforehand by setMaskRect, and
 * the first command reads it from pixelRect when it runs.
 */
#include "game/ui/widgets/MaskedContainer.h"

#include "engine/renderer/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"

#include <GLES2/gl2.h>

std::shared_ptr<MaskedContainer> MaskedContainer::create() {
    auto container = qm_node_allocator<MaskedContainer>::create();
    if (!container) return nullptr;
    container->setAnchorPoint(gx::Vec2(0, 0));
    container->beginCommand.init(0);
    container->endCommand.init(0);
    MaskedContainer* self = container.get();
    // Captures a raw pointer because the command is a member of the container: a shared pointer
    // here would make the container own itself and never be freed.
    container->beginCommand.callback = [self] {
        glEnable(GL_SCISSOR_TEST);
        glScissor(static_cast<GLint>(self->pixelRect.origin.x), static_cast<GLint>(self->pixelRect.origin.y),
                  static_cast<GLsizei>(self->pixelRect.size.width), static_cast<GLsizei>(self->pixelRect.size.height));
    };
    container->endCommand.callback = [] { glDisable(GL_SCISSOR_TEST); };
    return container;
}

void MaskedContainer::visit(gx::Renderer* renderer, const gx::Mat4& parentTransform, uint32_t parentFlags) {
    // Leaves before either command is queued, so the scissor test is not switched on without its
    // matching switch-off.
    if (!isVisible()) return;
    renderer->addCommand(&beginCommand);
    gx::Node::visit(renderer, parentTransform, parentFlags);
    renderer->addCommand(&endCommand);
}

void MaskedContainer::setMaskRect(const gx::Rect& rect) {
    maskRect = rect;
    // Both corners go through the node transforms, so scale reaches the size as well: a 100 x 50
    // rect under a scale of 2 becomes 200 x 100. Two corners are enough only while the container
    // is not rotated.
    const gx::Vec2 bottomLeft = convertToWorldSpace(rect.origin);
    const gx::Vec2 topRight = convertToWorldSpace(gx::Vec2(rect.getMaxX(), rect.getMaxY()));
    worldRect = gx::Rect(bottomLeft.x, bottomLeft.y, topRight.x - bottomLeft.x, topRight.y - bottomLeft.y);
    gx::GLView* view = gx::Director::getInstance()->getOpenGLView();
    if (view) {
        const gx::Rect& port = view->getViewPortRect();
        // The viewport's origin shifts the position but not the size: world x 100 at scale 1.5
        // with the viewport at 20 gives pixel 170.
        pixelRect = gx::Rect(worldRect.origin.x * view->getScaleX() + port.origin.x,
                             worldRect.origin.y * view->getScaleY() + port.origin.y,
                             worldRect.size.width * view->getScaleX(), worldRect.size.height * view->getScaleY());
    } else {
        const float scale = gx::Director::getInstance()->getContentScaleFactor();
        pixelRect = gx::Rect(worldRect.origin.x * scale, worldRect.origin.y * scale, worldRect.size.width * scale,
                             worldRect.size.height * scale);
    }
}
