/*
 * Runs the gun as one node with a hidden container per kind and a set of flags moved on by named
 * timers. Setting a kind shows its container, points the current state at its stock and loads its
 * tuning; until that is done a trigger pull finds nothing to fire. An accepted pull takes
 * ammunition and posts the fired event at once, then a delay timer ends the shooting phase. The
 * shot itself stays pending until shotFinished, which either shows the next projectile or reports
 * the last bullet and pauses. The ready, shooting, shotPending and paused flags are shared by all
 * kinds, while stock and cooldown belong to each kind's state.
 */
#include "game/world/actors/Weapon.h"

#include "engine/actions/ActionAnimate.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/scene/Animation.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/core/shell/QMUtils.h"
#include "game/data/save/GameData.h"
#include "game/core/shell/FPSManager.h"
#include "game/catalogues/equipment/WeaponStateInfo.h"

#include <algorithm>

namespace {

// The anchor, position and z apply to the projectile sprite on the gun; the gun sprite itself has
// a fixed place set in init.
struct GunLook {
    const char* gun;
    const char* onGun;
    gx::Vec2 anchor;
    gx::Vec2 position;
    int z;
};

// The row number is the kind, so the order must match the cases in setWeapon. Kind 7 has no
// projectile sprite, and its entry in onGunSprites stays empty.
const GunLook kLooks[Weapon::kKindCount] = {
    {"harpoon_gun_v1.png", "harpoon_on_gun_v1.png", {0, 0.5f}, {28, 0}, 0},
    {"harpoon_gun_v2.png", "harpoon_on_gun_v2.png", {0, 0.5f}, {28, 0}, 0},
    {"harpoon_gun_v3.png", "harpoon_on_gun_v3.png", {0, 0.5f}, {28, 0}, 0},
    {"harpoon_gun.png", "harpoon_on_gun.png", {0, 0.5f}, {28, 0}, 0},
    {"net_gun.png", "net_on_gun.png", {0, 0.5f}, {18, -2}, 1},
    {"tranquilizer_gun.png", "tranquilizer_arrow_on_gun.png", {0, 0.5f}, {24, -1}, -1},
    {"bomb_gun.png", "bomb_gun_bomb_on_gun.png", {0, 0.5f}, {20, 0}, -1},
    {"tesla_gun.png", nullptr, {0, 0}, {0, 0}, 0},
    {"freezer_gun.png", "freezer_arrow_on_gun.png", {0, 0}, {-11, -17}, 0},
};

} // namespace

std::shared_ptr<Weapon> Weapon::create() {
    auto* object = new (std::nothrow) qm_node_allocator<Weapon>();
    if (!object) return nullptr;
    std::shared_ptr<Weapon> held = qm_node_allocator<Weapon>::wrap(object);
    object->retain();
    object->autorelease();
    if (!held->initWithSpriteFrameName("empty.png")) return nullptr;
    if (!held->init()) return nullptr;
    return held;
}

// Balances the retain in init; the action is held by a plain pointer, so nothing else here would
// release it.
Weapon::~Weapon() {
    if (_flameAction) _flameAction->release();
}

bool Weapon::init() {
    setAnchorPoint(gx::Vec2(0, 0));
    ready = true;
    laserShown = laserEnabled = shotPending = false;
    laserMaxDistance = 60.0f;
    pushBack = 0;
    timeFactor = 0.75f;
    states.clear();
    for (int kind = 0; kind < kKindCount; ++kind) {
        auto container = QMUtils::createSpriteFromFrame("empty.png");
        // A container is required because setWeapon uses it without a null check, while a missing
        // gun or projectile picture is tolerated.
        if (!container) return false;
        container->setAnchorPoint(gx::Vec2(0, 0));
        addChild(container.get());
        container->setVisible(false);
        const GunLook& look = kLooks[kind];
        auto gun = QMUtils::createSpriteFromFrame(look.gun);
        if (gun) {
            gun->setAnchorPoint(gx::Vec2(0, 0));
            gun->setPosition(-11, -17);
            container->addChild(gun.get());
        }
        gunSprites[size_t(kind)] = gun;
        if (look.onGun) {
            auto onGun = QMUtils::createSpriteFromFrame(look.onGun);
            if (onGun) {
                onGun->setAnchorPoint(look.anchor);
                onGun->setPosition(look.position);
                container->addChild(onGun.get(), look.z);
            }
            onGunSprites[size_t(kind)] = onGun;
        }
        // Pushed once per pass, in order, so that the index in states equals the kind.
        states.push_back(WeaponStateInfo::create(container));
    }

    muzzleFlashHolder = QMUtils::createSpriteFromFrame("empty.png");
    flameSprite = QMUtils::createSpriteFromFrame("empty.png");
    if (muzzleFlashHolder && flameSprite) {
        muzzleFlashHolder->setAnchorPoint(gx::Vec2(0, 0));
        muzzleFlashHolder->setPosition(42, 4);
        muzzleFlashHolder->setVisible(false);
        muzzleFlashHolder->setScale(1.5f);
        flameSprite->setAnchorPoint(gx::Vec2(0, 0.5f));
        muzzleFlashHolder->addChild(flameSprite.get());
        std::vector<gx::SpriteFrame*> frames;
        // The last frame is listed twice to stay up for two steps: 8 steps of 0.02 s make a flash
        // of 0.16 s. Frames not found are left out, which shortens it.
        for (int i : {1, 2, 3, 4, 5, 6, 7, 7})
            if (auto* frame =
                    gx::SpriteFrameCache::getInstance()->getSpriteFrameByName("gunflame_" + std::to_string(i) + ".png"))
                frames.push_back(frame);
        auto* holder = muzzleFlashHolder.get();
        _flameAction = gx::Sequence::create(gx::Animate::create(gx::Animation::createWithSpriteFrames(frames, 0.02f)),
                                            gx::CallFunc::create([holder] { holder->setVisible(false); }), nullptr);
        // This action is a template that is never run itself, only cloned for each flash, so it
        // has to be kept alive here.
        if (_flameAction) _flameAction->retain();
        addChild(muzzleFlashHolder.get());
    }
    laserLine = QMUtils::createSpriteFromFrame("laser_thick.png");
    if (laserLine) {
        addChild(laserLine.get());
        laserLine->setVisible(false);
        laserLine->setAnchorPoint(gx::Vec2(0, 0.5f));
        laserLine->setOpacity(153);
    }
    laserDot = QMUtils::createSpriteFromFrame("laser_dot.png");
    if (laserDot) {
        addChild(laserDot.get());
        laserDot->setVisible(false);
        laserDot->setAnchorPoint(gx::Vec2(0.5f, 0.5f));
        laserDot->setOpacity(204);
    }
    scheduleUpdate();
    return true;
}

bool Weapon::validKind(int kind, const char* operation) const {
    if (kind >= 0 && kind < kKindCount && size_t(kind) < states.size()) return true;
    gx::logAt(gx::LogLevel::Warning, "weapon: %s with unknown kind %d ignored", operation, kind);
    return false;
}

// Unlike validKind this ignores a bad kind without logging, and it accepts a kind that has no
// projectile sprite.
void Weapon::showOnGun(int kind, bool visible) {
    if (kind < 0 || kind >= kKindCount) return;
    if (auto& sprite = onGunSprites[size_t(kind)]) sprite->setVisible(visible);
}

// Changes the kind without looking at a shot in progress, whose timers would then act on the new
// kind; canSwitch is the check for that.
bool Weapon::setWeapon(int kind) {
    if (!validKind(kind, "setWeapon")) return false;
    if (currentKind != -2 && validKind(currentKind, "setWeapon"))
        states[size_t(currentKind)]->container->setVisible(false);
    states[size_t(kind)]->container->setVisible(true);
    currentState = states[size_t(kind)];
    // Points into the state object, which the states vector keeps alive, so holders see each
    // change of stock without asking again.
    ammoCount = &currentState->ammo;

    // The values from here to the switch are common defaults, written on each change so that a
    // case below can override just what differs for its kind.
    aimGuideSpeed = aimGuideStepScale = aimGuideGravity = aimGuideHorizontalFactor = aimGuideVerticalFactor = 1.0f;
    aimGuideYOffset = 0;
    laserEnabled = false;
    pushBack = 0;
    pullStrength = 0;
    pullStartDistance = 100;
    showsAimGuide = alternativeAim = false;
    if (laserDot) laserDot->setVisible(false);
    if (laserLine) laserLine->setVisible(false);
    laserShown = false;
    currentKind = kind;
    laserMaxDistance = 60.0f;
    holdFramesToFire = 5;
    aimOffset = gx::Vec2(0, -6);
    shootingAngle = 5.0f;

    holdOffset = gx::Vec2(0, 0);
    holdRotation = -15;
    recoilAngle = 5, recoilDuration = 0.75f, kickBack = 5, kickBackDuration = 0.2f;
    shotShift = 0;
    shotsPerTrigger = 1;
    switch (kind) {
    case 0:
    case 1:
    case 2:
    case 3:
        shootingDelay = 0.5f, projectileOffset = gx::Vec2(16, 0), _muzzlePosition = gx::Vec2(29, 0);
        pushBack = 1.0f, pullStrength = 60, pullStartDistance = 110, holdFramesToFire = kind == 3 ? 1 : 5;
        break;
    case 4:
        shootingDelay = 1.5f, projectileOffset = gx::Vec2(18, -6), _muzzlePosition = gx::Vec2(29, 0);
        pushBack = 0.3f, pullStrength = 250, pullStartDistance = 150;
        showsAimGuide = true, aimGuideSpeed = 700, aimGuideStepScale = 0.15f, aimGuideGravity = 23;
        alternativeAim = true;
        break;
    case 5:
        shootingDelay = 0.05f, projectileOffset = gx::Vec2(10, 4), _muzzlePosition = gx::Vec2(28, 0);
        pushBack = 0.1f, pullStrength = 60, pullStartDistance = 150;
        showsAimGuide = true, aimGuideSpeed = 700, aimGuideStepScale = 0.07f, aimGuideGravity = 0;
        aimGuideRedDots = true;
        break;
    case 6:
        shootingDelay = 2.0f, projectileOffset = gx::Vec2(12, 2), _muzzlePosition = gx::Vec2(23, 0);
        pushBack = 1.0f, pullStrength = 0, pullStartDistance = 100;
        break;
    case 7:
        shootingDelay = 0.5f, projectileOffset = gx::Vec2(10, 0), _muzzlePosition = gx::Vec2(28, 0);
        pushBack = 1.5f, pullStrength = 60, pullStartDistance = 150;
        aimGuideSpeed = 700, aimGuideStepScale = 0.07f, aimGuideGravity = 0, aimGuideYOffset = 6;
        aimGuideRedDots = true;
        recoilAngle = 10, recoilDuration = 0.75f, kickBack = 7, kickBackDuration = 0.3f;
        break;
    case 8:
        shootingDelay = 0.5f, projectileOffset = gx::Vec2(10, 4), _muzzlePosition = gx::Vec2(24, 0);
        pushBack = 0.1f, pullStrength = 60, pullStartDistance = 150;
        aimGuideSpeed = 700, aimGuideStepScale = 0.07f, aimGuideGravity = 0;
        break;
    }
    // Must follow the switch, which sets the delay. With both equal, a follow-up shot would come
    // one full delay after the last.
    shotInterval = shootingDelay;
    if (muzzleFlashHolder) muzzleFlashHolder->setPosition(_muzzlePosition);
    // Kind 6 keeps the default of 5 set above; the other kinds take their angle from the game
    // data.
    if (kind != 6) shootingAngle = GameData::getInstance()->getWeaponAngle(kind);
    if (laserLine) laserLine->setPosition(_muzzlePosition);
    return true;
}

// The busy test comes before the stock test, so an empty gun that is still pausing answers -1, not
// -2.
int Weapon::pullTrigger(bool charged) {
    if (!ready || shotPending || shooting || paused) return -1;
    // Before the first weapon is chosen there is nothing to fire.
    if (!currentState || currentState->ammo < 1) return -2;
    // A charged shot shortens the wait to 60 percent: for kind 4, 1.5 s becomes 0.9 s.
    timeFactor = charged ? 0.6f : 1.0f;
    // The flags are set before weaponFired posts its event, so a listener that pulls the trigger
    // again is turned away as busy.
    shooting = shotPending = true;
    ready = false;
    shotsFired = 0;
    weaponFired(currentKind);
    unschedule("perform_shooting_delay_finished");
    scheduleOnce(
        [this](float) {
            // The delay is over, but a pause begun meanwhile keeps the gun unready, and its own
            // timer will set ready.
            shooting = false;
            if (!paused) ready = true;
            // Kinds 0 to 3 leave the shot pending here, and the gun stays busy until its holder
            // calls shotFinished or showNextProjectile.
            if (unsigned(currentKind) >= 4u) shotFinished();
        },
        shootingDelay * timeFactor, "perform_shooting_delay_finished");
    return 1;
}

// Calls itself again by timer until the trigger's shots are used up. With one shot per trigger and
// a stock of 3, the first call leaves 2 and counts one shot; the second finds the count reached,
// resets it and schedules nothing more.
void Weapon::weaponFired(int kind) {
    if (kind != currentKind || !currentState) return;
    if (currentState->ammo >= 1 && shotsFired < shotsPerTrigger) {
        // Taken before the event is posted, so that listeners read the stock left after the shot.
        currentState->ammo -= 1;
        shotsFired += 1;
        gx::Value value(kind);
        QMUtils::dispatchCustomEvent("EVENT_WEAPON_FIRED", &value);
        showMuzzleFlash();
        unschedule("weapon_fired");
        scheduleOnce([this](float) { weaponFired(currentKind); }, shotInterval * timeFactor, "weapon_fired");
    } else {
        shotsFired = 0;
    }
}

void Weapon::showMuzzleFlash() {
    if (muzzleFlashHolder && flameSprite) {
        muzzleFlashHolder->stopAllActions();
        // The running flash ends with a callback that hides the holder; without this stop an
        // earlier flash could hide the new one too soon.
        flameSprite->stopAllActions();
        muzzleFlashHolder->setVisible(true);
        if (_flameAction) flameSprite->runAction(static_cast<gx::Action*>(_flameAction->clone()));
    }
    // The projectile has left the gun; shotFinished shows it again if there is stock.
    showOnGun(currentKind, false);
}

// Ends the pending shot. Stock was already reduced in weaponFired, so less than 1 here means that
// the shot just made was the last.
void Weapon::shotFinished() {
    shotPending = false;
    if (currentState && currentState->ammo >= 1) {
        showOnGun(currentKind, true);
    } else {
        QMUtils::dispatchCustomEvent("EVENT_LAST_BULLET_FIRED", this);
        shootingPauseForTime(1.0f);
    }
}

// A new pause replaces the running one instead of adding to it: ammunition added during the 1 s
// pause after the last bullet lets the gun go on 0.1 s later, or 0.5 s for kind 4.
void Weapon::shootingPauseForTime(float seconds) {
    unschedule("perform_shooting_pause_ended");
    scheduleOnce(
        [this](float) {
            paused = false;
            // Setting ready during a shot does no harm to the order, since pullTrigger also tests
            // shooting and shotPending.
            ready = true;
            if (!shotPending && currentState && currentState->ammo >= 1 && currentKind >= 0 && currentKind <= 4)
                showOnGun(currentKind, true);
        },
        seconds, "perform_shooting_pause_ended");
    paused = true;
    ready = false;
}

bool Weapon::addAmmo(int kind, int n) {
    if (!validKind(kind, "addAmmo")) return false;
    auto& state = states[size_t(kind)];
    // Stock stops at the kind's maximum: 8 plus 5 with a maximum of 10 gives 10.
    state->ammo = std::min(state->ammo + n, state->maxAmmo);
    // The pause holds the gun in hand even when the ammunition is for another kind.
    shootingPauseForTime(kind == 4 ? 0.5f : 0.1f);
    return true;
}

bool Weapon::setAmmo(int kind, int n) {
    if (!validKind(kind, "setAmmo")) return false;
    // The maximum becomes n as well, so a later addAmmo cannot lift the stock above it.
    states[size_t(kind)]->ammo = states[size_t(kind)]->maxAmmo = n;
    if (n >= 1 && kind <= 4) showOnGun(kind, true);
    return true;
}

void Weapon::update(float) {
    // The cooldown counts in frames, scaled by the frame multiplier and not by the time passed in,
    // and it stands still during a shot or a pause.
    if (currentState && currentState->cooldownRemaining > 0 && ready && !shotPending && !shooting && !paused)
        currentState->cooldownRemaining -= FPSManager::getInstance()->getFrameMultiplier();
    const bool show = laserEnabled && laserShown;
    if (laserDot) {
        laserDot->setVisible(show);
        // Takes the gun's own rotation out, so the dot keeps the same tilt while the gun turns: at
        // 30 degrees it gets 15, which adds up to 45.
        if (show) laserDot->setRotation(45 - getRotation());
    }
    if (laserLine) laserLine->setVisible(show);
}

void Weapon::resetCooldown() {
    if (currentState) currentState->cooldownRemaining = float(currentState->cooldownTotal);
}

float Weapon::getCooldownRatio() const {
    // A total of 0 means the kind has no cooldown, and returning early avoids dividing by it.
    if (!currentState || currentState->cooldownTotal == 0) return 0;
    return currentState->cooldownRemaining / float(currentState->cooldownTotal);
}

// Does not look at the stock; an empty gun is reported by pullTrigger with -2.
bool Weapon::canShoot() const {
    if (!ready || paused || shotPending || shooting) return false;
    return !currentState || currentState->cooldownTotal == 0 || getCooldownRatio() == 0;
}

bool Weapon::isLoaded() const {
    return currentState && currentState->loaded;
}
void Weapon::clearLoaded() {
    if (currentState) currentState->loaded = false;
}
void Weapon::unload() {
    clearLoaded();
    ready = true;
}

void Weapon::setLaserLength(float scaleX) {
    if (!laserLine) return;
    laserLine->setScaleX(scaleX);
    // The dot is placed from the start of the line, which setWeapon puts at the muzzle: a scale of
    // 2 sets it 102 points further along.
    if (laserDot) laserDot->setPosition(laserLine->getPosition() + gx::Vec2(scaleX * 50 + 2, 0));
}

void Weapon::showLaserDot() {
    if (laserDot && laserEnabled && laserShown) laserDot->setVisible(true);
}

// Lasts until the next update, which sets the dot's visibility again from laserEnabled and
// laserShown.
void Weapon::hideLaserDot() {
    if (laserDot) laserDot->setVisible(false);
}

gx::Vec2 Weapon::toNode(gx::Node* node, const gx::Vec2& local) const {
    // With no node given, the result is in world space.
    return node ? QMUtils::convertBetween(this, local, node) : convertToWorldSpace(local);
}

// Reads the same flag as isLoaded, so clearLoaded changes both answers; false before a kind is
// chosen.
bool Weapon::isCurrentKindUnavailable() const {
    return currentState && currentState->loaded;
}
