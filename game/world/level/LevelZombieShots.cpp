// What zombies and bosses throw at the player: weapons that lead their
// target upward, the bomb in its five modes, a hazard, an air bubble, a boss's
// sound wave, and the thrown thunder that brings four strikes down around
// the player.

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "game/world/actors/Player.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/world/level/Level.h"
#include "game/world/objects/LevelHazard.h"
#include "game/world/objects/LevelObjects.h"
#include "game/world/zombies/ZombieSoundWave.h"

#include <box2d/box2d.h>

#include <cmath>

namespace {

// What the effects layer gets at z order 10.
void addToEffects(const std::shared_ptr<gx::Node>& node) {
    if (!node) return;
    // Without an effects layer the node is added nowhere, so it lives only as long as the caller's
    // own pointer.
    if (auto effects = FrontGraphicsHolder::getInstance()) effects->addEffectChildWithZOrder(node, 10);
}

// The throw's angle: straight at the target when it is near, otherwise aimed
// above it by `lead` of the distance.
float throwAngle(const gx::Vec2& from, const gx::Vec2& to, float threshold, float lead) {
    // The lead grows with distance. With threshold 150 and lead 0.35, a level target 200 points
    // away is aimed at 70 points above its height, about 19 degrees up, while one at 149 points is
    // aimed at directly. A distance equal to the threshold already gets the lead.
    const float d = from.distance(to);
    const float dy = d < threshold ? to.y - from.y : to.y + d * lead - from.y;
    return std::atan2(dy, to.x - from.x);
}

} // namespace

void Level::throwZombieWeapon(int kind, const std::shared_ptr<gx::Sprite>& weapon, const gx::Vec2& from,
                              const gx::Vec2& to, bool fast) {
    // Slow throws use the same numbers for every kind; the kind changes lead and speed only for
    // fast ones, where kind 0 flies faster and so needs less lead.
    const float threshold = fast ? 200.0f : 150.0f;
    const float lead = fast ? (kind == 0 ? 0.2f : 0.27f) : 0.35f;
    const float speed = fast ? (kind == 0 ? 25.0f : 20.0f) : 18.0f;
    const float a = throwAngle(from, to, threshold, lead);
    // The spin is negative for a throw to the right. A target at the same x counts as left.
    const float spin = from.x < to.x ? -15.0f : 15.0f;
    auto thrown =
        ThrownZombieWeapon::create(_world, kind, weapon, from, 0, speed * std::cos(a), speed * std::sin(a), spin);
    if (!thrown) return;
    addToEffects(thrown);
    // The weapon falls at 0.7 of the world's gravity. Leads and speeds work together with this
    // value, so changing one shifts where throws land.
    if (thrown->_body) thrown->_body->SetGravityScale(0.7f);
}

void Level::throwZombieWeaponKind0(const std::shared_ptr<gx::Sprite>& weapon, const gx::Vec2& from, const gx::Vec2& to,
                                   bool fast) {
    throwZombieWeapon(0, weapon, from, to, fast);
}

void Level::throwZombieWeaponKind2(const std::shared_ptr<gx::Sprite>& weapon, const gx::Vec2& from, const gx::Vec2& to,
                                   bool fast) {
    throwZombieWeapon(2, weapon, from, to, fast);
}

void Level::throwZombieWeaponKind4(const std::shared_ptr<gx::Sprite>& weapon, const gx::Vec2& from, const gx::Vec2& to,
                                   bool fast) {
    throwZombieWeapon(4, weapon, from, to, fast);
}

void Level::throwZombieWeaponKind5(const std::shared_ptr<gx::Sprite>& weapon, const gx::Vec2& from, const gx::Vec2& to,
                                   bool fast) {
    throwZombieWeapon(5, weapon, from, to, fast);
}

void Level::throwZombieWeaponKind1(const std::shared_ptr<gx::Sprite>& weapon, const gx::Vec2& from, const gx::Vec2& to,
                                   int mode) {
    // Modes above 4 are thrown as mode 3.
    if (mode < 0) mode = 0;
    // Together with the lower bound this keeps the mode a valid index into the five speeds below.
    if (mode > 4) mode = 3;
    gx::Vec2 target = to;
    // Lobbed: a point beside and above the thrower on the target's side.
    if (mode == 0 || mode == 3) target = gx::Vec2(to.x >= from.x ? from.x + 100 : from.x - 100, from.y + 200);
    float a;
    switch (mode) {
    case 1:
        a = throwAngle(from, target, 100, 0.17f);
        break;
    case 2:
        // A steep lob: a level target 200 points away gives a rise of 700, about 74 degrees.
        a = throwAngle(from, target, 50, 3.5f);
        break;
    case 4:
        a = std::atan2(target.y - from.y, target.x - from.x);
        break;
    default:
        // Modes 0 and 3. With threshold 0 the lead applies at any distance. The substitute point
        // is 100 across and 200 up, about 224 away, so the rise is about 1318 and the bomb leaves
        // at nearly 86 degrees. The real target decides only the side.
        a = throwAngle(from, target, 0, 5.0f);
        break;
    }
    static const float kSpeeds[5] = {16, 20, 10, 20, 9};
    const float speed = kSpeeds[mode];
    float spin = mode == 1 ? 25.0f : 10.0f;
    // This compares with the substituted point in modes 0 and 3, so there a target at the
    // thrower's own x counts as right.
    if (from.x < target.x) spin = -spin;
    auto bomb = ThrownZombieWeapon::create(_world, 1, weapon, from, 0, speed * std::cos(a), speed * std::sin(a), spin);
    if (!bomb) return;
    addToEffects(bomb);
    bomb->_fuse = mode == 3 ? 80.0f : 60.0f;
    if (bomb->_body) bomb->_body->SetGravityScale(1.0f);
}

void Level::throwZombieHazard(const gx::Vec2& from, const gx::Vec2& to) {
    const float a = throwAngle(from, to, 150, 0.35f);
    auto hazard = addLevelHazard(from);
    if (!hazard) return;
    // A hazard thrown from at or below the water level starts slower.
    const float speed = from.y > _waterLevelY ? 18.0f : 12.0f;
    hazard->knockAway(speed * std::cos(a), speed * std::sin(a));
}

void Level::throwZombieBubble(const gx::Vec2& from, const gx::Vec2& to) {
    // A failed creation needs no check here, because the helper ignores null.
    addToEffects(ZombieBubble::create(_world, from, to));
}

void Level::throwZombieSoundWave(const gx::Vec2& from, bool toRight) {
    auto wave = ZombieSoundWave::create(_world, from, toRight);
    if (!wave) return;
    addToEffects(wave);
    // It flies straight.
    if (wave->_body) wave->_body->SetGravityScale(0);
}

void Level::addThrownThunder() {
    auto player = getPlayer();
    if (!player) return;
    // The position is read once, so the strikes come down around where the player stood at the
    // throw, even if he moves on.
    const gx::Vec2 p = player->getPosition();
    // With the player at x 1000 the signs stand at 775, 925, 1075 and 1225, evenly 150 apart, with
    // him midway between the inner two.
    const float offsets[4] = {75, 225, -75, -225};
    // The strike runs later, so it holds the player weakly and doesn't keep him alive just for the
    // sound.
    std::weak_ptr<Player> weakPlayer = player;
    b2World* world = _world;
    for (int i = 0; i < 4; ++i) {
        auto sign = ZombieLightingGroundSign::create(world, gx::Vec2(p.x + offsets[i], p.y));
        if (!sign) continue;
        addToEffects(sign);
        const bool first = i == 0;
        const gx::Vec2 groundPoint = sign->_groundPoint;
        // The sign goes when its strike comes. The effects layer holds it
        // until then.
        gx::Node* raw = sign.get();
        auto strike = [groundPoint, world, first, weakPlayer, raw] {
            addToEffects(ZombieLighting::create(world, groundPoint));
            // One strike plays the thunder for the whole group, so the sound isn't stacked four
            // times.
            if (first)
                if (auto target = weakPlayer.lock())
                    if (auto sound = SoundPlayer::getInstance())
                        sound->playEffectAtPosition("zombie_thunder.aifc", target->getPosition(), 0.5f);
            if (auto effects = FrontGraphicsHolder::getInstance())
                effects->removeEffectChild(qm_node_allocator<gx::Node>::hold(raw));
            else
                raw->removeFromParentAndCleanup(true);
        };
        // The fade-in is the one-second warning before the strike. The four signs start in the
        // same call, so their strikes come together.
        sign->runAction(gx::Sequence::create(gx::FadeIn::create(1.0f), gx::CallFunc::create(strike), nullptr));
    }
}
