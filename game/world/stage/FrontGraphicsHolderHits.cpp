// The front effects layer's hit flashes, headshot sparks and the multi-catch
// challenge.

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "game/world/actors/Actor.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/data/save/GameData.h"
#include "game/world/stage/Box2dParticle.h"
#include "game/world/stage/ChallengeIndicator.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/world/objects/HitAnimation.h"
#include "game/services/online/GameCenterHelper.h"

#include <cmath>

namespace {

// Shows a short flash for each kind of hit and handles the multi-catch challenge. Each flash
// method records its request, creates a HitAnimation, puts it on the effects layer and lets
// runFlash animate and finally remove it. Zombie flashes are also kept in _zombieHitAnimations, so
// that they can be detached from their actor while running, and they must leave that list when
// they end. A multi-catch takes the zombies' challenge pointers, flies them to one point and
// registers the first with the holder.
constexpr float kFrontGraphicsHolderHitsPi = 3.14159265358979f;

// Times are in seconds. The fade follows the delay while the growth runs beside both, so delay
// plus fade should equal scaleTime: 0.15 + 0.1 = 0.25 for the usual flash. With a longer scaleTime
// the removal would cut the growth short.
struct FlashTiming {
    float startScale;
    float delay;
    float fade;
    float scaleTime;
    float endScale;
};

// Tranquilizer and freezer hits are brief.
bool briefFlash(int weapon) {
    return weapon == 5 || weapon == 8;
}

// Delay, fade and removal, alongside an eased growth.
void runFlash(gx::Sprite* flash, const FlashTiming& t, const std::function<void()>& end) {
    flash->setScale(t.startScale);
    // The callback is the last step of the fading sequence, so the flash is already transparent
    // when `end` removes it.
    flash->runAction(
        gx::Spawn::create(gx::Sequence::create(gx::DelayTime::create(t.delay), gx::FadeTo::create(t.fade, 0),
                                               gx::CallFunc::create(end), nullptr),
                          gx::EaseSineOut::create(gx::ScaleTo::create(t.scaleTime, t.endScale)), nullptr));
}

} // namespace

void FrontGraphicsHolder::addPlayerHitAnimationToPosition(const gx::Vec2& position,
                                                          const std::shared_ptr<Actor>& actor) {
    record("playerHit", position, 0);
    auto flash = HitAnimation::create(2);
    if (!flash || !_effectsLayer) return;
    flash->setPosition(position);
    if (actor) flash->followActor(actor, position);
    addEffectChild(flash);
    // The callback holds a plain pointer so that the flash's own action does not own the flash. It
    // runs only as an action of that flash.
    gx::Sprite* raw = flash.get();
    runFlash(raw, {0, 0.15f, 0.1f, 0.25f, 1.4f}, [raw] { raw->removeFromParentAndCleanup(true); });
}

void FrontGraphicsHolder::addZombieHitAnimation(int weapon, const gx::Vec2& position,
                                                const std::shared_ptr<Actor>& actor, bool headshot, float angle) {
    // The angle goes into the record only; the flash itself is not turned by it.
    record(headshot ? "zombieHitHead" : "zombieHit", position, angle, weapon);
    // Headshot counting and sparks come before the flash is created, so they happen even when no
    // flash can be shown.
    if (headshot) {
        if (actor) actor->onHeadshot();
        if (weapon == 0 || weapon == 1 || weapon == 2) GameCenterHelper::getInstance()->addHarpoonHeadshot();
        addHeadshotParticles(position);
    }
    auto flash = HitAnimation::create(headshot ? 1 : 0);
    if (!flash || !_effectsLayer) return;
    flash->setScale(0);
    flash->setPosition(position);
    if (actor) flash->followActor(actor, position);
    // A brief flash starts at scale 0.4 and is gone after 0.1 + 0.05 = 0.15 s; the others grow
    // from nothing and last 0.25 s.
    const FlashTiming timing =
        briefFlash(weapon) ? FlashTiming{0.4f, 0.1f, 0.05f, 0.15f, 1.4f} : FlashTiming{0, 0.15f, 0.1f, 0.25f, 1.4f};
    addEffectChild(flash);
    // Weak pointers let the holder or the flash go before the animation ends. If only the flash is
    // left, it removes itself without touching the list. shared_from_this requires that a
    // shared_ptr already owns the holder.
    std::weak_ptr<FrontGraphicsHolder> self = shared_from_this();
    std::weak_ptr<HitAnimation> weakFlash = flash;
    runFlash(flash.get(), timing, [self, weakFlash] {
        auto holder = self.lock();
        auto f = weakFlash.lock();
        if (holder && f)
            holder->removeZombieHitAnimation(f);
        else if (f)
            f->removeFromParentAndCleanup(true);
    });
    // Only zombie flashes enter this list, so detachHitAnimationsFromActor does not reach a
    // player's flash.
    _zombieHitAnimations.push_back(flash);
}

// The weapon is ignored and does not reach the record either.
void FrontGraphicsHolder::addLevelHazardHitAnimation(int, const gx::Vec2& position) {
    record("hazardHit", position, 0);
    auto flash = HitAnimation::create(4);
    if (!flash || !_effectsLayer) return;
    flash->setPosition(position);
    addEffectChild(flash);
    gx::Sprite* raw = flash.get();
    runFlash(raw, {0, 0.15f, 0.1f, 0.25f, 1.4f}, [raw] { raw->removeFromParentAndCleanup(true); });
}

void FrontGraphicsHolder::addSurfboardHitAnimationToPoint(const gx::Vec2& point) {
    record("surfboardHit", point, 0);
    auto flash = HitAnimation::create(0);
    if (!flash || !_effectsLayer) return;
    flash->setPosition(point);
    addEffectChild(flash);
    gx::Sprite* raw = flash.get();
    runFlash(raw, {0.2f, 0.1f, 0.1f, 0.2f, 1.4f}, [raw] { raw->removeFromParentAndCleanup(true); });
}

void FrontGraphicsHolder::addBalloonPopToPosition(const gx::Vec2& position) {
    record("balloonPop", position, 0);
    // The sound is started before the flash is checked, so the pop is heard even without an
    // effects layer.
    SoundPlayer::getInstance()->playEffectAtPosition("balloon_pop.aifc", position, 0.6f);
    auto flash = HitAnimation::create(3);
    if (!flash || !_effectsLayer) return;
    flash->setPosition(position);
    addEffectChild(flash);
    gx::Sprite* raw = flash.get();
    runFlash(raw, {0, 0.05f, 0.05f, 0.1f, 1.5f}, [raw] { raw->removeFromParentAndCleanup(true); });
}

void FrontGraphicsHolder::removeZombieHitAnimation(const std::shared_ptr<HitAnimation>& flash) {
    if (!flash) return;
    auto it = std::find(_zombieHitAnimations.begin(), _zombieHitAnimations.end(), flash);
    // A flash that is not in the list is still taken off its parent. The ending callback passes
    // its own locked pointer, which keeps the flash alive after the list's reference is erased.
    if (it != _zombieHitAnimations.end()) _zombieHitAnimations.erase(it);
    flash->removeFromParentAndCleanup(true);
}

void FrontGraphicsHolder::detachHitAnimationsFromActor(const std::shared_ptr<Actor>& actor) {
    // Detached flashes stay in the list and play to their end; only the following stops.
    for (const auto& flash : _zombieHitAnimations)
        if (flash->isFollowing(actor)) flash->stopFollowingActor(actor);
}

void FrontGraphicsHolder::showCaughtMarks(const std::vector<std::weak_ptr<Actor>>& actors) {
    for (const auto& weak : actors)
        if (const auto actor = weak.lock()) record("caughtMark", actor->getPosition(), 0);
}

void FrontGraphicsHolder::checkMultiCatchChallenge(const std::vector<std::weak_ptr<Actor>>& zombies) {
    // Counts the list's entries, including actors that have since gone. The count is recorded even
    // when it is too small for the challenge.
    const int n = static_cast<int>(zombies.size());
    record("multiCatch", gx::Vec2(), 0, n);
    if (n < 2) return;
    auto data = GameData::getInstance();
    // Exactly two zombies count only towards the pair 1, 0. Three or more need either pair to be
    // running, and then progress is reported for both.
    if (n == 2) {
        if (!data->runningChallengeMatches(1, 0)) return;
        showMultiCatchChallengeAnimationFromZombies(zombies);
        data->addChallengeProgress(1, 1, 0);
        return;
    }
    if (!data->runningChallengeMatches(1, 0) && !data->runningChallengeMatches(1, 1)) return;
    showMultiCatchChallengeAnimationFromZombies(zombies);
    data->addChallengeProgress(1, 1, 0);
    data->addChallengeProgress(1, 1, 1);
}

void FrontGraphicsHolder::showMultiCatchChallengeAnimationFromZombies(
    const std::vector<std::weak_ptr<Actor>>& zombies) {
    std::vector<std::shared_ptr<ChallengeIndicator>> icons;
    for (const auto& weak : zombies) {
        auto zombie = weak.lock();
        if (!zombie) continue;
        // Zombies that are gone, or whose indicator is missing or of another type, are skipped, so
        // there may be fewer icons than zombies.
        if (auto icon = std::dynamic_pointer_cast<ChallengeIndicator>(zombie->takeChallengeIndicator()))
            icons.push_back(icon);
    }
    // Also keeps the average below from dividing by zero.
    if (icons.empty()) return;
    gx::Vec2 centre;
    // Positions are averaged as they stand, which presumes icons in one coordinate space: (100,
    // 50) and (200, 150) meet at (150, 100).
    for (const auto& icon : icons) centre += icon->getPosition();
    centre = centre / static_cast<float>(icons.size());
    std::weak_ptr<FrontGraphicsHolder> self = shared_from_this();
    for (size_t i = 0; i < icons.size(); ++i) {
        std::shared_ptr<ChallengeIndicator> icon = icons[i];
        std::function<void()> arrive;
        // The first icon is activated on arrival even if the holder has gone by then; only its
        // registration is skipped. Each callback shares ownership of its icon, keeping it alive
        // during the flight.
        if (i == 0)
            arrive = [self, icon] {
                icon->activate(true);
                if (auto holder = self.lock()) holder->registerChallengeIndicator(icon);
            };
        else
            arrive = [icon] { icon->hideAndRemoveIcon(); };
        // All icons take the same 0.4 s whatever their distance, so they arrive together.
        icon->runAction(gx::Sequence::create(gx::EaseSineInOut::create(gx::MoveTo::create(0.4f, centre)),
                                             gx::CallFunc::create(arrive), nullptr));
    }
}
