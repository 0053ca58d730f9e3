// Debug drawing on the front effects layer: marker boxes with a label, laser
// lines and lines that remove themselves.

#include "engine/text/Label.h"
#include "game/core/shell/QMUtils.h"
#include "game/world/stage/FrontGraphicsHolder.h"

#include <cmath>

void FrontGraphicsHolder::addDebugSpriteWithText(const gx::Vec2& position, const gx::Size& size,
                                                 const gx::Color3B& colour, const std::string& text) {
    auto marker = QMUtils::createSpriteFromFrame("debug_sprite_20x20.png");
    if (marker && _effectsLayer) {
        _effectsLayer->addChild(marker.get(), 0);
        marker->setAnchorPoint(gx::Vec2(0, 0));
        marker->setPosition(position);
        marker->setScaleX(size.width / 10);
        marker->setScaleY(size.height / 10);
        marker->setOpacity(51);
        marker->setColor(colour);
    }
    if (text.empty()) return;
    auto* label = gx::Label::createWithBMFont("double_font.fnt", text);
    if (!label) return;
    addChild(label, 0);
    label->setAnchorPoint(gx::Vec2(0, 0));
    label->setPosition(gx::Vec2(position.x + 5, position.y + 5));
    label->setScale(0.5f);
    label->setOpacity(76);
}

std::shared_ptr<gx::Sprite> FrontGraphicsHolder::createLaserLine(const gx::Vec2& from, const gx::Vec2& to) {
    auto line = QMUtils::createSpriteFromFrame("laser.png");
    if (!line) return nullptr;
    line->setAnchorPoint(gx::Vec2(0, 0.5f));
    line->setPosition(from);
    line->setRotation(std::atan2(to.y - from.y, to.x - from.x) * -57.29578f);
    line->setScaleX(from.distance(to) / 50);
    if (_effectsLayer) _effectsLayer->addChild(line.get(), 0);
    return line;
}

void FrontGraphicsHolder::addDebugLineFromPosition(const gx::Vec2& from, const gx::Vec2& to, bool brief) {
    auto line = createLaserLine(from, to);
    if (!line) return;
    // Lines made in the same instant would share a time key and the second
    // would replace the first's removal: a counter keeps each key its own.
    const std::string key = formatString("fade_debug_sprite%d", ++_debugLineCount);
    std::weak_ptr<gx::Node> layer = _effectsLayer;
    scheduleOnce(
        [line, layer](float) {
            if (auto l = layer.lock())
                l->removeChild(line.get(), true);
            else
                line->removeFromParent();
        },
        brief ? 0.015f : 1.0f, key);
}
