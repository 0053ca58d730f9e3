// What a zombie brings into the level beside itself (board or skis, balloon
// or windmill), the widgets floating over it (health bar, catch letters),
// the silver item's picture and zombie 25 leaving its diving suit.

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/world/stage/CatchIndicator.h"
#include "game/world/stage/HealthBar.h"
#include "game/world/objects/LevelHazard.h"
#include "game/world/objects/ZombieGear.h"
#include "game/world/zombies/Zombie.h"
#include "game/world/zombies/ZombieHead.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"

#include <box2d/box2d.h>

namespace {

// Z orders of the companions in the zombie's parent.
constexpr int kBoardZ = 11;
constexpr int kBalloonZ = 10;
constexpr int kHazardZ = 10;

struct BoardChoice {
    const char* frame;
    int type;
};

// The default draws at random, so two calls for the same zombie may differ; ensureBoard therefore
// asks once and keeps the sprite.
BoardChoice boardFor(int zombieId) {
    switch (zombieId) {
    case 320:
        return {"zombie_skis_1.png", 1};
    case 420:
        return {"zombie_surfboard_1.png", 1};
    case 620:
        return {"boss_7_surfboard.png", 4};
    case 720:
        return {"boss_12_skis.png", 4};
    default:
        return {randomUnit() < 0.5f ? "zombie_surfboard_1.png" : "zombie_surfboard_2.png", 1};
    }
}

// Does nothing if the node already hangs under the target parent, so it can be called repeatedly.
// Removal without cleanup is meant for a node that goes on living elsewhere.
void moveToParent(gx::Node* node, gx::Node* parent, int z) {
    if (!node || !parent || node->getParent() == parent) return;
    // Keep the node alive between leaving one parent and joining the other.
    node->retain();
    node->removeFromParentAndCleanup(false);
    parent->addChild(node, z);
    // Balances the retain above; by now the new parent holds the node.
    node->release();
}

} // namespace

// Needs a parent, because the board becomes the zombie's sibling. Without one the flag stays clear
// and a later call can still create it.
void Zombie::ensureBoard() {
    if (!_ridesBoard || _boardCreated || !getParent()) return;
    // Set before the creation, so a failed attempt is not repeated on later calls.
    _boardCreated = true;
    const BoardChoice choice = boardFor(zombieId());
    auto sprite = QMUtils::createSpriteFromFrame(choice.frame);
    _surfboard = Surfboard::create(_world, sprite, getPosition(), _actorId, choice.type, 0);
    if (_surfboard) getParent()->addChild(_surfboard.get(), kBoardZ);
}

// Follows the same once-only pattern as ensureBoard. Until it has succeeded, canFly refuses
// flights to a zombie with _hasBalloon set.
void Zombie::ensureBalloon() {
    if (!_hasBalloon || _balloonCreated || !getParent()) return;
    _balloonCreated = true;
    if (_bodyType == 59)
        _balloon = ZombieWindmill::create(_world, getPosition());
    else
        _balloon = ZombieBalloon::create(_world, getPosition());
    if (_balloon) getParent()->addChild(_balloon.get(), kBalloonZ);
}

// The companions are siblings of the zombie, not children, so they do not follow when it changes
// parent. Call this after the change; missing ones are skipped.
void Zombie::reattachCompanions() {
    gx::Node* parent = getParent();
    if (!parent) return;
    if (_surfboard) moveToParent(_surfboard.get(), parent, kBoardZ);
    if (_balloon) moveToParent(_balloon.get(), parent, kBalloonZ);
    if (_linkedHazard) moveToParent(_linkedHazard.get(), parent, kHazardZ);
}

void Zombie::setHealthBar(const std::shared_ptr<HealthBar>& bar) {
    _healthBar = bar;
    const int points = _info ? armorHitPoints(_info->armorType) : 0;
    // Armour is refilled to its maximum even when the bar is null, so calling this again undoes
    // earlier damage. Without info both values are 0.
    _maxArmour = _armour = points;
    if (!bar) return;
    bar->setMaxHitPoints(points);
    // Box2D positions count 32 points to the unit, so a body at height 5 gives 160. Without a body
    // the node's own height serves.
    const float bodyY = _mainBody ? _mainBody->GetPosition().y * 32 : getPositionY();
    _healthBarPosition = gx::Vec2(getPositionX(), bodyY + _healthBarOffsetY);
    bar->setPosition(_healthBarPosition);
    // A zombie without armour points keeps its bar, but hidden.
    if (points <= 0) bar->setVisible(false);
}

void Zombie::attachSign(const std::shared_ptr<CatchIndicator>& sign) {
    _sign = sign;
    if (!sign) return;
    const float bodyY = _mainBody ? _mainBody->GetPosition().y * 32 : getPositionY();
    // Takes the body's height like the health bar, but with its own offset, so the two can be
    // placed apart.
    _signPosition = gx::Vec2(getPositionX(), bodyY + _signOffsetY);
    sign->setPosition(_signPosition);
}

// A single draw picks one of four pictures with equal chance: 0.6 gives number 3, hence
// "zombie_18_silver_3.png" for an ordinary body type.
std::string Zombie::silverFrameName() const {
    const float r = randomUnit();
    const int n = r < 0.25f ? 1 : r < 0.5f ? 2 : r < 0.75f ? 3 : 4;
    const char* stem = _bodyType == 59   ? "boss_18_silver_"
                       : _bodyType == 72 ? "boss_20_split_silver_"
                                         : "zombie_18_silver_";
    return stem + std::to_string(n) + ".png";
}

void Zombie::armourDestroyed() {
    // The pictures are swapped before the base class handles the loss. Both limbs of a pair get
    // the same frame.
    if (zombieId() == 1080) {
        if (_head) _head->setVisible(true);
        if (_torsoSprite) _torsoSprite->setAnchorPoint(gx::Vec2(0.5f, 0.23275863f));
        // The shift is relative to the current position, so running this twice would lower the
        // upper arms by 8 instead of 4.
        for (const auto& shoulder : {_upperArmSprite1, _upperArmSprite2})
            if (shoulder) shoulder->setPositionY(shoulder->getPositionY() - 4);
        setSpriteFrameByName(_torsoSprite, "zombie_25_torso.png");
        for (const auto& leg : {_thighSprite1, _thighSprite2}) setSpriteFrameByName(leg, "zombie_25_leg_right.png");
        for (const auto& foot : {_shinSprite1, _shinSprite2}) setSpriteFrameByName(foot, "zombie_25_foot_right.png");
        for (const auto& s : {_upperArmSprite1, _upperArmSprite2})
            setSpriteFrameByName(s, "zombie_25_shoulder_right.png");
        for (const auto& arm : {_forearmSprite1, _forearmSprite2})
            setSpriteFrameByName(arm, "zombie_25_arm_normal.png");
    }
    Humanoid::armourDestroyed();
    // The helmet is gone: hair it hid springs back up.
    if (_head) _head->popUpHair();
}
