// Taking a projectile out of play (its rope joints, its body, then its node)
// and the coins and machine part a caught zombie leaves.

#include "game/level/play/GameScene.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "game/world/actors/ActorPhysics.h"
#include "game/world/actors/RopeDrawData.h"
#include "game/core/shell/Allocators.h"
#include "game/data/save/GameData.h"
#include "game/level/play/CatchLevel.h"
#include "game/world/level/Level.h"
#include "game/world/objects/Balloon.h"
#include "game/world/objects/Bullet.h"
#include "game/world/objects/CageShip.h"
#include "game/world/zombies/Zombie.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"

#include <box2d/box2d.h>

#include <cmath>

namespace {

constexpr int kBossMinionId = 881;

} // namespace

GameScene::CoinDrop GameScene::coinsForCatch(int coinValue, int theme, int zombieId) {
    CoinDrop drop;
    drop.value = theme == 0 ? 10 : 20;
    drop.count = zombieId == kBossMinionId ? 0 : int(std::lround(double(coinValue) / drop.value));
    return drop;
}

void GameScene::removeBullet(Bullet* bullet, bool immediately) {
    if (!bullet || bullet->_removed) return;
    const int kind = bullet->_kind;
    if (kind >= 0 && kind <= 2) {
        // The last link keeps its joint: the rope's own removal takes it.
        auto& links = bullet->_ropeLinks;
        for (size_t i = 0; i + 1 < links.size(); ++i) {
            if (!links[i] || !links[i]->linkJoint) continue;
            b2Joint* joint = links[i]->linkJoint;
            links[i]->linkJoint = nullptr;
            ActorPhysics::destroyJoint(_world, joint);
        }
        // The balloon lifting the catch lets go: its body goes and it
        // shrinks away.
        if (const auto balloon = bullet->_balloon) {
            bullet->_balloon.reset();
            balloon->releaseBalloon();
            if (b2Body* body = balloon->_body) {
                balloon->_body = nullptr;
                ActorPhysics::destroyBody(_world, body);
            }
            gx::Node* node = balloon.get();
            balloon->runAction(gx::Sequence::create(gx::EaseSineIn::create(gx::ScaleTo::create(0.1f, 0)),
                                                    gx::CallFunc::create([node] { node->removeFromParent(); }),
                                                    nullptr));
        }
        // The link bodies go with the rope: their user data is the link's
        // drawing, which the rope's removal lets go.
        for (const auto& link : links) {
            if (!link || !link->segmentBody) continue;
            b2Body* body = link->segmentBody;
            link->segmentBody = nullptr;
            ActorPhysics::destroyBody(_world, body);
        }
        bullet->_hitActors.clear();
        if (immediately || !_level || !_level->_cageShip)
            bullet->removeRope();
        else
            bullet->removeRopeWithScaleToPosition(_level->_cageShip->getPosition());
        bullet->_removed = true;
    }
    if (kind == 8 && _level) _level->removeHomingBullet(qm_node_allocator<Bullet>::hold(bullet));
    if (bullet->_body) {
        b2Body* body = bullet->_body;
        bullet->_body = nullptr;
        ActorPhysics::destroyBody(_world, body);
    }
    if (immediately) {
        bullet->removeFromParent();
        return;
    }
    gx::Node* node = bullet;
    bullet->runAction(gx::Sequence::create(gx::EaseSineIn::create(gx::ScaleTo::create(0.1f, 0)),
                                           gx::CallFunc::create([node] { node->removeFromParent(); }), nullptr));
}

void GameScene::dropCatchRewards(const std::shared_ptr<Zombie>& zombie) {
    if (!zombie || !_level) return;
    const std::shared_ptr<ZombieInfoForGameplay>& info = zombie->getGameplayInfo();
    const std::shared_ptr<GameData> data = GameData::getInstance();
    // The coin value by the zombie's gameplay kind.
    const int value = GameData::getLevelCoinAmount(info ? info->kind : 0);
    const CoinDrop drop = coinsForCatch(value, theme(), info ? info->zombieId : 0);
    gx::Vec2 at = zombie->getPosition();
    if (zombie->_mainBody)
        at = gx::Vec2(zombie->_mainBody->GetPosition().x * 32, zombie->_mainBody->GetPosition().y * 32);
    for (int i = 0; i < drop.count; ++i) _level->dropCoin(at, drop.value);
    // Boss minions (kinds 71 and 72) leave no machine part.
    const bool givesReward = info && info->kind != 71 && info->kind != 72;
    if (givesReward) {
        const int part = data->chooseSuperZombiePiece();
        if (part != -1) _level->dropMachinePart(at, part, 1);
    }
}
