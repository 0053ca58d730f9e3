// The objectives bar around a perfect hunt: the turning shine at a full
// count, the grey head after an escape, the challenge pointer at the head,
// and the reward at the end of a perfect level, in which the bar folds into
// the head, the head shakes and bursts, and a badge flies to a screen point.

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/world/stage/ChallengeIndicator.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/level/hud/GameplayProgressBar.h"

#include <cmath>
#include <vector>

namespace {

// Uniform in [-1, 1) and in [0, 1), from the game's one generator.
float signedUnit() {
    return randomUnit() * 2 - 1;
}

// Falls back to an empty sprite when the frame gives none, because the callers here set positions,
// scales and children on the result without a null check.
std::shared_ptr<gx::Sprite> gameplayProgressBarPerfectHuntFrameSprite(const std::string& frame) {
    if (auto sprite = QMUtils::createSpriteFromFrame(frame)) return sprite;
    return qm_node_allocator<gx::Sprite>::hold(gx::Sprite::create());
}

// For the end of a sequence that runs on `node` itself: the removal with cleanup stops whatever
// else still runs on that node, so nothing can follow it.
gx::FiniteTimeAction* removeSelf(gx::Node* node) {
    return gx::CallFunc::create([node] { node->removeFromParentAndCleanup(true); });
}

// The burst comes as the head's shake ends: 0.85 s of delay plus 14 moves of 0.03 s make 1.27 s. A
// change to the shake needs the same change here.
constexpr float kBurstTime = 1.27f;
// Leaves the badge standing while its swell (0.2 + 0.4 s) and its label's fade-in (also done after
// 0.6 s) finish, with 0.3 s to spare.
constexpr float kBadgeWait = 0.9f;
constexpr float kBadgeFlight = 0.8f;

} // namespace

void GameplayProgressBar::showShine() {
    if (_shineShown || !_shine) return;
    _shineShown = true;
    _shine->setVisible(true);
    _shine->setOpacity(0);
    _shine->setScale(0);
    _shine->runAction(gx::Spawn::create(gx::EaseBackOut::create(gx::ScaleTo::create(0.5f, 1.3f)),
                                        gx::FadeTo::create(0.5f, 255), nullptr));
}

void GameplayProgressBar::hideShine() {
    if (!_shineShown || !_shine) return;
    _shineShown = false;
    _shine->runAction(gx::Spawn::create(gx::ScaleTo::create(1.0f, 0.5f), gx::FadeTo::create(1.0f, 0), nullptr));
}

void GameplayProgressBar::greyOutHead() {
    if (_headGreyed) return;
    _headGreyed = true;
    removeChallengeIndicator();
    setSpriteFrameByName(_icon, "gameplay_mission_zombie_head_no_color.png");
}

// Keeps at most one pointer on the bar: a call while one is held does nothing, and once it is
// removed or moved to the front a new one can be made.
void GameplayProgressBar::showPerfectHuntChallengeIndicator() {
    if (_challengeIndicator) return;
    _challengeIndicator = ChallengeIndicator::create(false);
    if (!_challengeIndicator) return;
    _challengeIndicator->setScale(1.0f);
    _challengeIndicator->activate(true);
    const gx::Vec2 at = (_iconContainer ? _iconContainer->getPosition() : gx::Vec2::ZERO) + gx::Vec2(-25, -25);
    _challengeIndicator->setPosition(at);
    addChild(_challengeIndicator.get());
}

// A pointer already handed to the front layer is not touched, as the member is empty by then.
void GameplayProgressBar::removeChallengeIndicator() {
    if (!_challengeIndicator) return;
    _challengeIndicator->hideAndRemoveIcon();
    _challengeIndicator.reset();
}

void GameplayProgressBar::moveChallengeIndicatorToFront() {
    if (!_challengeIndicator) return;
    // Empties the member, so the bar counts as having no pointer, while the local reference keeps
    // it alive between the two parents.
    std::shared_ptr<ChallengeIndicator> indicator = std::move(_challengeIndicator);
    // Read before the removal: the world point depends on the parents the pointer still has here.
    const gx::Vec2 world = indicator->convertToWorldSpace(gx::Vec2::ZERO);
    auto front = FrontGraphicsHolder::getInstance();
    // No cleanup, so the pointer's running actions are kept for the new layer.
    indicator->removeFromParentAndCleanup(false);
    front->addIndicatorChild(indicator);
    // The point is taken into the layer the pointer now sits in, so that it
    // keeps its place on screen.
    gx::Node* layer = indicator->getParent() ? indicator->getParent() : front.get();
    indicator->setPosition(layer->convertToNodeSpace(world));
    front->registerChallengeIndicator(indicator);
}

// Starts the whole reward at once, on delays counted from this call: the bar folds from 0.2 to
// 0.95 s, the head shakes from 0.85 to 1.27 s, then the badge takes its place, waits 0.9 s and
// flies for 0.8 s. The total, 2.97 s, is returned so the caller can time what follows.
float GameplayProgressBar::showPerfectHuntAnimationWithEndPosition(const gx::Vec2& endWorldPosition,
                                                                   const std::shared_ptr<gx::Node>& parent) {
    if (_counterLabel)
        _counterLabel->runAction(
            gx::Sequence::create(gx::DelayTime::create(0.2f), gx::FadeTo::create(0.2f, 0), nullptr));
    // The head's container slides to the bar's origin, the point where the badge and the fragments
    // will appear.
    if (_iconContainer)
        _iconContainer->runAction(
            gx::Sequence::create(gx::DelayTime::create(0.2f), gx::CallFunc::create([this] { hideShine(); }),
                                 gx::EaseSineInOut::create(gx::MoveTo::create(0.75f, gx::Vec2::ZERO)), nullptr));
    for (const std::shared_ptr<gx::Node>& part : {_fillContainer, _background}) {
        if (!part) continue;
        part->runAction(gx::Sequence::create(
            gx::DelayTime::create(0.2f),
            gx::Spawn::create(gx::EaseSineInOut::create(gx::MoveTo::create(0.75f, gx::Vec2(-10, 0))),
                              gx::EaseSineInOut::create(gx::ScaleTo::create(0.75f, 0, 1)), nullptr),
            nullptr));
    }

    _perfectHuntNode = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    addChild(_perfectHuntNode.get());
    _perfectHuntNode->setVisible(false);
    // Both ends of the flight are put into the space of the node that will hold the badge, because
    // its position and curve are measured there.
    gx::Node* target = parent ? parent.get() : this;
    const gx::Vec2 start = target->convertToNodeSpace(convertToWorldSpace(gx::Vec2::ZERO));
    const gx::Vec2 end = target->convertToNodeSpace(endWorldPosition);
    _perfectHuntNode->removeFromParentAndCleanup(false);
    target->addChild(_perfectHuntNode.get());
    _perfectHuntNode->setPosition(start);

    _perfectHuntIcon = gameplayProgressBarPerfectHuntFrameSprite("perfect_hunt_icon.png");
    _perfectHuntNode->addChild(_perfectHuntIcon.get());
    _perfectHuntLabel = qm_node_allocator<gx::Label>::hold(
        gx::Label::createWithBMFont("number_font.fnt", "1", gx::TextHAlignment::CENTER, 0, gx::Vec2(0, 0)));
    if (_perfectHuntLabel) {
        _perfectHuntLabel->setAnchorPoint(gx::Vec2(0.5f, 0.46f));
        _perfectHuntLabel->setScale(1.0f);
        _perfectHuntLabel->setPosition(gx::Vec2(-30, -1));
        _perfectHuntLabel->setOpacity(0);
        _perfectHuntNode->addChild(_perfectHuntLabel.get());
    }

    if (_icon) {
        // Each move goes to a fresh point within 5 units of the container's origin on either axis,
        // not on from the last one, so the head cannot drift; the last move puts it back at the
        // centre.
        std::vector<gx::FiniteTimeAction*> shake;
        for (int i = 0; i < 13; ++i)
            shake.push_back(gx::MoveTo::create(0.03f, gx::Vec2(5 * signedUnit(), 5 * signedUnit())));
        shake.push_back(gx::MoveTo::create(0.03f, gx::Vec2::ZERO));
        _icon->runAction(gx::Sequence::create(
            gx::DelayTime::create(0.85f),
            gx::Spawn::create(gx::Sequence::create(shake),
                              gx::Spawn::create(gx::ScaleTo::create(0.42f, 0.8f),
                                                gx::TintTo::create(0.42f, gx::Color3B(255, 230, 30)), nullptr),
                              nullptr),
            nullptr));
    }

    // The controls sit near the start's height but beyond the end's x: from (0, 0) to (100, 200)
    // they are (120, 5) and (130, 20), so the badge sweeps sideways first and then rises to its
    // goal.
    gx::BezierConfig curve;
    curve.endPosition = end;
    curve.controlPoint_1 = gx::Vec2(end.x + 20, start.y + 5);
    curve.controlPoint_2 = gx::Vec2(end.x + 30, start.y + 20);
    gx::Node* badge = _perfectHuntNode.get();
    badge->runAction(gx::Sequence::create(
        gx::DelayTime::create(kBurstTime), gx::CallFunc::create([this] {
            _perfectHuntNode->setVisible(true);
            SoundPlayer::getInstance()->playEffect("_badge_shatter.aifc", 1.0f);
            if (_perfectHuntIcon) {
                _perfectHuntIcon->setScale(1.08f);
                _perfectHuntIcon->runAction(
                    gx::Sequence::create(gx::EaseSineOut::create(gx::ScaleTo::create(0.2f, 1.35f)),
                                         gx::EaseSineInOut::create(gx::ScaleTo::create(0.4f, 0.9f)), nullptr));
            }
            if (_perfectHuntLabel)
                _perfectHuntLabel->runAction(
                    gx::Sequence::create(gx::DelayTime::create(0.4f), gx::FadeTo::create(0.2f, 255), nullptr));
            // The parts are hidden rather than the whole bar, since without a `parent` the badge
            // is a child of the bar and would vanish with it.
            for (const std::shared_ptr<gx::Node>& part :
                 {std::static_pointer_cast<gx::Node>(_counterLabel), _iconContainer, _fillContainer, _background})
                if (part) part->setVisible(false);
            particleExplosionAtPosition(gx::Vec2::ZERO);
            shatterIconAtPosition(gx::Vec2::ZERO);
        }),
        gx::DelayTime::create(kBadgeWait), gx::EaseSineIn::create(gx::BezierTo::create(kBadgeFlight, curve)),
        gx::CallFunc::create([badge] {
            // The landing sound after the removal, in one step: the removal
            // stops this node's actions.
            badge->retain();
            badge->removeFromParentAndCleanup(true);
            SoundPlayer::getInstance()->playEffect("_badge_tween_complete.aifc", 1.0f);
            badge->release();
        }),
        nullptr));
    return kBurstTime + kBadgeWait + kBadgeFlight;
}

// The sparks go into the bar's parent, so `offset` is counted in the parent's space from the bar's
// position. Without a parent there is no effect.
void GameplayProgressBar::particleExplosionAtPosition(const gx::Vec2& offset) {
    gx::Node* parent = getParent();
    if (!parent) return;
    const gx::Vec2 centre = getPosition() + offset;
    for (int i = 0; i < 14; ++i) {
        auto spark = gameplayProgressBarPerfectHuntFrameSprite("upgrade_effect_particle.png");
        spark->setPosition(centre + gx::Vec2(6 * signedUnit(), 6 * signedUnit()));
        spark->setRotation(20 * signedUnit());
        spark->setScale(0);
        // A warm yellow: red 215 to 255, green 180 to 220, blue 20 to 40, so each fits its byte
        // after rounding.
        const float r = std::round(255 - 40 * randomUnit());
        const float g = std::round(220 - 40 * randomUnit());
        const float b = std::round(40 - 20 * randomUnit());
        spark->setColor(gx::Color3B(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)));
        parent->addChild(spark.get());
        const float life = 0.5f + 0.3f * randomUnit();
        const float distance = 20 + 60 * randomUnit();
        const float angle = 2 * static_cast<float>(M_PI) * randomUnit();
        const float delay = 0.05f * signedUnit();
        const float grown = 0.5f + 0.5f * randomUnit();
        gx::Node* node = spark.get();
        // The spark shoots out 20 to 80 units and slows towards the end. With a life of 0.6 s it
        // stays opaque for 0.3 s, fades for 0.3 s and is removed just as its flight ends.
        node->runAction(gx::Sequence::create(
            gx::DelayTime::create(delay),
            gx::Spawn::create(
                gx::EaseSineInOut::create(gx::ScaleTo::create(0.1f, grown)),
                gx::EaseOut::create(
                    gx::MoveTo::create(life, centre + distance * gx::Vec2(std::cos(angle), std::sin(angle))), 3),
                gx::Sequence::create(gx::DelayTime::create(life / 2), gx::FadeTo::create(life / 2, 0), removeSelf(node),
                                     nullptr),
                nullptr),
            nullptr));
    }
}

void GameplayProgressBar::iconParticleTweenFromPosition(const gx::Vec2& from, const gx::Vec2& to, float height,
                                                        const std::string& frameName) {
    gx::Node* parent = getParent();
    if (!parent) return;
    auto fragment = gameplayProgressBarPerfectHuntFrameSprite(frameName);
    const gx::Vec2 p = from + gx::Vec2(10 * signedUnit(), 10 * signedUnit());
    const gx::Vec2 q = to + gx::Vec2(20 * signedUnit(), 20 * signedUnit());
    fragment->setPosition(p);
    fragment->setRotation(360 * signedUnit());
    fragment->setScale(0.6f + 0.2f * randomUnit());
    parent->addChild(fragment.get());
    const float h = height + 20 * signedUnit();
    const float t = 0.4f + 0.4f * randomUnit();
    gx::BezierConfig curve;
    curve.endPosition = q;
    // The curve is pulled towards one point, midway in x and h above the start, which makes a
    // toss. From (0, 0) to (60, -40) with h = 50 that point is (30, 50), and halfway the fragment
    // is at (30, 32.5).
    curve.controlPoint_1 = curve.controlPoint_2 = gx::Vec2((p.x + q.x) / 2, p.y + h);
    gx::Node* node = fragment.get();
    // The spawned actions all last t, so the removal waits for the full arc. With t = 0.5 the
    // fragment is opaque for 0.35 s and fades over the last 0.15 s.
    node->runAction(gx::Sequence::create(
        gx::Spawn::create(
            gx::RotateBy::create(t, 200 * signedUnit()), gx::ScaleTo::create(t, 1.0f),
            gx::Sequence::create(gx::DelayTime::create(0.7f * t), gx::FadeTo::create(0.3f * t, 0), nullptr),
            gx::BezierTo::create(t, curve), nullptr),
        removeSelf(node), nullptr));
}

// Each piece starts near its own corner and is thrown to its own side, ending about 40 units below
// the centre; the upper pieces go 60 units out, the lower ones 50, before the tween adds its
// scatter.
void GameplayProgressBar::shatterIconAtPosition(const gx::Vec2& offset) {
    const gx::Vec2 c = getPosition() + offset;
    const struct {
        const char* frame;
        gx::Vec2 from, to;
    } pieces[] = {
        {"objective_zombie_head_particle_1.png", {5, 5}, {60, -40}},
        {"objective_zombie_head_particle_2.png", {-5, 5}, {-60, -40}},
        {"objective_zombie_head_particle_3.png", {5, -5}, {50, -40}},
        {"objective_zombie_head_particle_4.png", {-5, -5}, {-50, -40}},
    };
    for (const auto& piece : pieces) iconParticleTweenFromPosition(c + piece.from, c + piece.to, 50, piece.frame);
}
