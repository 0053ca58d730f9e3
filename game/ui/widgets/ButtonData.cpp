/*
 * Hit-tests one button and runs its scale animations. A press shrinks the animated node; a release
 * returns it to baseScale or starts the pulse again, as the pressed and pulsing flags decide.
 * setup has to come before any animation, because baseScale is 0 until then and all the scales are
 * multiples of it.
 */
#include "game/ui/widgets/ButtonData.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"

namespace {

constexpr float kPressedRatio = 0.9f;
constexpr float kPulseHalf = 0.3f;
constexpr float kPressTime = 0.05f;

} // namespace

std::shared_ptr<ButtonData> ButtonData::create() {
    auto data = qm_node_allocator<ButtonData>::create();
    if (!data) return nullptr;
    data->setVisible(false);
    data->disabled = false;
    data->pulsing = false;
    data->extraFlag1 = 1;
    data->extraFlag2 = 1;
    data->touchRect = gx::Rect(-50, -50, 100, 100);
    return data;
}

ButtonData::~ButtonData() {
    // The owner's object may refer to the nodes: it goes first.
    ownerObject.reset();
}

void ButtonData::setup(const gx::Rect& rect, const std::shared_ptr<gx::Node>& graphicsNode,
                       const std::shared_ptr<gx::Node>& animated, int id, int sub) {
    touchRect = rect;
    setGraphics(graphicsNode);
    setAnimatedNode(animated);
    buttonId = id;
    subId = sub;
    // Taken from the node as it stands now, so the node must be at rest: caught in mid-press, it
    // would record a shrunken resting size.
    baseScale = animatedNode ? animatedNode->getScale() : 1.0f;
}

void ButtonData::setupWithRect(const gx::Rect& rect, const std::shared_ptr<gx::Node>& graphicsNode,
                               const std::shared_ptr<gx::Node>& animated, int id) {
    setup(rect, graphicsNode, animated, id, 0);
}

bool ButtonData::containsWorldPoint(const gx::Vec2& point) const {
    if (!graphics) return false;
    return touchRect.containsPoint(graphics->convertToNodeSpace(point));
}

void ButtonData::runPulse() {
    if (disabled || !animatedNode) return;
    // The cycle opens with the way to baseScale, so that after a press it grows smoothly from the
    // pressed size. From rest, the first 0.3 s show no change.
    auto* down = gx::EaseSineInOut::create(gx::ScaleTo::create(kPulseHalf, baseScale));
    auto* up = gx::EaseSineInOut::create(gx::ScaleTo::create(kPulseHalf, kPressedRatio * baseScale));
    auto* pulse = gx::RepeatForever::create(gx::Sequence::create(down, up, nullptr));
    pulse->setTag(kPulseTag);
    animatedNode->runAction(pulse);
}

void ButtonData::startPulsing() {
    if (disabled) return;
    pulsing = true;
    runPulse();
}

void ButtonData::stopPulsing() {
    pulsing = false;
    if (!animatedNode) return;
    animatedNode->stopActionByTag(kPulseTag);
    auto* back = gx::EaseSineOut::create(gx::ScaleTo::create(kPressTime, baseScale));
    // Carries the pulse's tag so that a press following at once cancels it.
    back->setTag(kPulseTag);
    animatedNode->runAction(back);
}

void ButtonData::animatePress() {
    if (disabled || pressed) return;
    // Set even without an animated node, so that the release still finds its press.
    pressed = true;
    if (!animatedNode) return;
    animatedNode->stopActionByTag(kPulseTag);
    animatedNode->stopActionByTag(kPressTag);
    auto* press = gx::EaseSineOut::create(gx::ScaleTo::create(kPressTime, kPressedRatio * baseScale));
    press->setTag(kPressTag);
    animatedNode->runAction(press);
}

// Works on a button disabled during its press too: it goes back to baseScale instead of pulsing.
void ButtonData::animateRelease() {
    if (!pressed) return;
    pressed = false;
    if (pulsing && !disabled) {
        runPulse();
        return;
    }
    if (!animatedNode) return;
    animatedNode->stopActionByTag(kPressTag);
    auto* back = gx::EaseSineOut::create(gx::ScaleTo::create(kPressTime, baseScale));
    back->setTag(kPressTag);
    animatedNode->runAction(back);
}
