// Every zombie of a level enters through addZombieWithCoords: the zombies the
// layout places, those the spawn holes announce, bosses' minions and the
// debug spawn. Each is registered with the level and the HUD and wired to its
// own events.

#include "game/level/play/GameScene.h"

#include "engine/base/Log.h"
#include "engine/base/EventCustom.h"
#include "game/world/actors/MiddleGraphicsHolder.h"
#include "game/world/actors/Player.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/level/hud/Controls.h"
#include "game/ui/widgets/DataNode.h"
#include "game/core/shell/DebugVariables.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/world/stage/HealthBar.h"
#include "game/level/play/CatchLevel.h"
#include "game/world/objects/Bait.h"
#include "game/world/objects/LevelHazard.h"
#include "game/world/objects/LevelObjects.h"
#include "game/world/objects/SpawnPoint.h"
#include "game/world/zombies/Zombie.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"

#include <box2d/box2d.h>

namespace {

// Brings zombies into play and turns the events they post into calls on the level, the HUD and the
// player. addZombieWithCoords creates, registers and wires an actor; onZombieSpawned uses it and
// then shapes the entrance by the spawn kind, and spawnBossMinion uses it again when a boss splits
// or summons. switchZombieContainer toggles a zombie between the actors' layer and a masked
// container, guided by _inMaskedContainer and by _pendingContainer, which must be set before the
// call. Handlers that capture the zombie hold it weakly.
constexpr int kThreateningBoss = 521;

} // namespace

// Returns null when the zombie cannot be created, so callers check the result before setting
// anything on it.
std::shared_ptr<Zombie> GameScene::addZombieWithCoords(const gx::Vec2& position,
                                                       std::shared_ptr<ZombieInfoForGameplay> info) {
    const int forced = DebugVariables::getInstance()->forcedZombieKind;
    // A forced kind replaces only the kind; skill, evade behaviour and armour are carried over
    // from the wanted record. The boss and mount checks further down then read the new record.
    if (forced != 0 && info)
        info =
            ZombieInfoForGameplay::createWithTraits(forced, info->specialSkill, info->evadeBehaviour, info->armorType);
    std::shared_ptr<Zombie> zombie = Zombie::create(_world, position, info);
    if (!zombie) return nullptr;
    if (_level) zombie->_escapePlaces = _level->_spawnPoints;
    if (_middleGraphicsHolder) _middleGraphicsHolder->addGraphics(zombie.get(), 11);
    zombie->setPosition(position);
    if (_level) _level->addZombie(zombie);

    // The zombie's own listeners live and die with it.
    std::weak_ptr<Zombie> weak = zombie;
    // The list belongs to the zombie. A handler in it holding a shared pointer to the same zombie
    // would form a cycle and keep it from being freed, hence the weak pointer.
    auto& own = zombie->_eventListeners;
    // Looks the controls up when an event arrives, not now, so a handler works with the player of
    // that moment and does nothing when there is none.
    auto hud = [this]() -> std::shared_ptr<Controls> {
        return _player ? Controls::of(_player->getControls()) : nullptr;
    };
    own.push_back(QMUtils::addCustomEventListenerCallWithVoid(zombie->eventName("GOT_SCARED"), [weak, hud] {
        if (const auto z = weak.lock(); z && hud()) hud()->markZombieScared(z);
    }));
    own.push_back(QMUtils::addCustomEventListenerCallWithVoid(zombie->eventName("WAR_LIKE"), [weak, hud] {
        if (const auto z = weak.lock(); z && hud()) hud()->markZombieWarLike(z);
    }));
    own.push_back(QMUtils::addCustomEventListenerCallWithVoid(zombie->eventName("BACK_TO_NORMAL"), [weak, hud] {
        if (const auto z = weak.lock(); z && hud()) hud()->markZombieNormal(z);
    }));
    // For a zombie that came out of a hole this is the way back: onZombieSpawned put it into the
    // masked container, and the next switch returns it to the actors' layer.
    own.push_back(QMUtils::addCustomEventListenerCallWithVoid(zombie->switchContainerEventName(), [this, weak] {
        if (const auto z = weak.lock()) switchZombieContainer(z);
    }));
    own.push_back(QMUtils::addCustomEventListenerCallWithEventCustom(
        zombie->eventName("THROW_WEAPON"), [this](gx::EventCustom* event) {
            const auto* record = event ? static_cast<const ZombieThrowRecord*>(event->getUserData()) : nullptr;
            if (record) onZombieThrowWeapon(*record);
        }));
    own.push_back(
        QMUtils::addCustomEventListenerCallWithEventCustom(zombie->noiseEventName(), [this](gx::EventCustom* event) {
            const auto* noise = event ? static_cast<const ActorNoiseEvent*>(event->getUserData()) : nullptr;
            if (noise) onNoiseMade(*noise);
        }));

    if (info && info->isBoss) {
        // Boss 521 threatens the player; the other bosses seal instead. Each pair of events turns
        // the HUD state and the player's icon on and off together.
        if (info->zombieId == kThreateningBoss) {
            own.push_back(QMUtils::addCustomEventListenerCallWithVoid(zombie->eventName("THREAT_PLAYER"), [this] {
                if (_controls) _controls->bossThreatChanged(true);
                if (_player) _player->showThreatIcon();
            }));
            own.push_back(QMUtils::addCustomEventListenerCallWithVoid(zombie->eventName("THREAT_OVER"), [this] {
                if (_controls) _controls->bossThreatChanged(false);
                if (_player) _player->hideThreatIcon();
            }));
        } else {
            own.push_back(QMUtils::addCustomEventListenerCallWithVoid(zombie->eventName("SEAL_PLAYER"), [this] {
                if (_controls) _controls->bossSealChanged(true);
                if (_player) _player->showSealIcon();
            }));
            own.push_back(QMUtils::addCustomEventListenerCallWithVoid(zombie->eventName("SEAL_OVER"), [this] {
                if (_controls) _controls->bossSealChanged(false);
                if (_player) _player->hideSealIcon();
            }));
        }
        own.push_back(QMUtils::addCustomEventListenerCallWithVoid(zombie->eventName("BOSS_GET_HIT"), [this, weak] {
            if (const auto z = weak.lock(); z && _level) _level->showBossHealth(z);
        }));
        // Both events end in the same handler, so splitting and summoning each add one minion. The
        // word is needed only to build the event name and is not captured.
        for (const char* word : {"BOSS_SPLIT", "BOSS_SUMMON"})
            own.push_back(QMUtils::addCustomEventListenerCallWithVoid(zombie->eventName(word), [this, weak] {
                // The locked pointer keeps the boss alive for the whole call, although only its
                // bare address is passed.
                if (const auto z = weak.lock()) spawnBossMinion(z.get());
            }));
        // Shows the health at once, as BOSS_GET_HIT would bring it up only with the first hit.
        if (_level) _level->showBossHealth(zombie);
    }

    // A surfboard hit knocks the player out, harder for value 4.
    _listeners.push_back(QMUtils::addCustomEventListenerCallWithEventCustom(
        zombie->eventName("HIT_SURFBOARD"), [this](gx::EventCustom* event) {
            const auto* value = event ? static_cast<const int*>(event->getUserData()) : nullptr;
            if (!value || !_player) return;
            // Value 4 gives knockOut(9) and 2 gives knockOut(4); other values do nothing. This
            // listener is kept by the scene, not by the zombie, so it may outlast the zombie and
            // must not refer to it.
            if (*value == 4)
                _player->knockOut(9);
            else if (*value == 2)
                _player->knockOut(4);
        }));
    // The two view events are wired for every zombie, outside the boss branch above.
    own.push_back(
        QMUtils::addCustomEventListenerCallWithEventCustom(zombie->eventName("BOSS_VIEW"), [this](gx::EventCustom*) {
            if (_level) _level->showViewlayer();
        }));
    own.push_back(QMUtils::addCustomEventListenerCallWithVoid(zombie->eventName("BOSS_VIEW_OVER"), [this] {
        if (_level) _level->hideViewlayer();
    }));

    // A mount the record names: made by the level, moved into the actors'
    // layer below the zombie and given to it.
    if (info && info->mountKind != 0 && _level) {
        // Kinds 55 and 30 both make a wolf and differ in the flag passed to addWolf, while 40
        // makes a shark. Another number leaves the pointer empty, and the zombie goes without a
        // mount.
        std::shared_ptr<LevelHazard> mount;
        if (info->mountKind == 55)
            mount = _level->addWolf(position, true);
        else if (info->mountKind == 40)
            mount = _level->addShark(position);
        else if (info->mountKind == 30)
            mount = _level->addWolf(position, false);
        if (mount) {
            // The extra reference covers the moment between the two parents, when no node holds
            // the mount. Removing it without cleanup keeps its running actions.
            mount->retain();
            mount->removeFromParentAndCleanup(false);
            if (_middleGraphicsHolder) _middleGraphicsHolder->addGraphics(mount.get(), 10);
            mount->release();
            zombie->linkHazard(mount);
            // The first wolf keeps following its rider.
            if (info->mountKind == 55) mount->setOwner(zombie);
        }
    }

    if (const auto bait = nearestBait(zombie->getPosition())) zombie->setTargetBait(bait);
    // A dummy gets no marker in the HUD but still has a health bar.
    if (!zombie->_isDummy)
        if (const auto controls = hud()) controls->addZombieMarker(zombie);
    if (_frontGraphicsHolder)
        if (const auto bar = _frontGraphicsHolder->addHealthBar()) zombie->setHealthBar(bar);
    return zombie;
}

void GameScene::onZombieThrowWeapon(const ZombieThrowRecord& record) {
    if (!_level || !record.data || !record.thrower) return;
    const gx::Vec2 start = record.data->point;
    const int kind = record.data->integer;
    const Zombie& thrower = *record.thrower;
    const float aimHeight = _player ? _player->_aimTargetHeight : 0.0f;
    // The aim height lifts the target from the stored position: (400, 100) with a height of 30
    // becomes (400, 130). Without a player the height is 0 and the stored position is used as it
    // is.
    const gx::Vec2 target(thrower._targetPosition.x, thrower._targetPosition.y + aimHeight);
    const bool fast = thrower._strongThrow != 0;
    switch (kind) {
    case 0:
        _level->throwZombieWeaponKind0(record.image, start, target, fast);
        return;
    case 2:
        _level->throwZombieWeaponKind2(record.image, start, target, fast);
        return;
    case 4:
        _level->throwZombieWeaponKind4(record.image, start, target, fast);
        return;
    case 5:
        _level->throwZombieWeaponKind5(record.image, start, target, fast);
        return;
    case 6:
        _level->throwZombieHazard(start, target);
        return;
    case 7:
        _level->throwZombieBubble(start, target);
        return;
    case 9:
        _level->addThrownThunder();
        return;
    case 10:
        // The wave gets a direction flag besides its target: a thrower at x 100 aiming at x 250
        // passes true, for a target on its right.
        _level->throwZombieSoundWave(start, thrower.getPositionX() < thrower._targetPosition.x);
        return;
    default:
        // Kind 1 and the numbers without a case, such as 3 or 8, go on to the arc throw below.
        break;
    }
    // The bomb's arc by the distance to the player: far (over 250) a long
    // lob, near (under 100) a short toss, else one of the two middle arcs.
    if (!_player) return;
    // Unlike the throws above, this one aims at where the player is now and not at the thrower's
    // stored target, so it needs a player.
    const gx::Vec2 at = _player->getPosition();
    const float d = thrower.getPosition().distance(at);
    int mode;
    // Both limits are strict: at exactly 250 or exactly 100 the throw takes a middle arc, mode 2
    // for a random value below 0.5 and mode 3 otherwise.
    if (d > 250)
        mode = 1;
    else if (d < 100)
        mode = 4;
    else
        mode = randomUnit() < 0.5f ? 2 : 3;
    _level->throwZombieWeaponKind1(record.image, start, gx::Vec2(at.x, at.y + aimHeight), mode);
}

void GameScene::onZombieSpawned(const ZombieSpawnedInfo& data) {
    // The record hidden in the spawn point goes before the one sent with the event. With neither,
    // kind 11 is used, so there is a record to create from in each case.
    std::shared_ptr<ZombieInfoForGameplay> record;
    if (data.spawnPoint && data.spawnPoint->hiddenZombieInfo)
        record = data.spawnPoint->hiddenZombieInfo;
    else if (data.zombieInfo)
        record = data.zombieInfo;
    else
        record = ZombieInfoForGameplay::create(11);
    const std::shared_ptr<Zombie> zombie = addZombieWithCoords(data.position, record);
    if (!zombie) return;
    // Depends on the event having brought a record, even if the spawn point's hidden one was used
    // instead.
    if (data.zombieInfo) zombie->_waitsForTarget = true;
    if (zombie->_isDummy) {
        // A stand-still zombie: its bodies do not move.
        zombie->setFacingDirection(false);
        // The vertical place is lowered by _bodyBaseY: a spawn height of 300 with a base of 40
        // gives 260.
        zombie->setPositionWithBodies(gx::Vec2(data.position.x, data.position.y - zombie->_bodyBaseY));
        // In Box2D a static body is moved neither by gravity nor by collisions, so the dummy
        // cannot be pushed away. Either body may be missing.
        if (zombie->_mainBody) zombie->_mainBody->SetType(b2_staticBody);
        if (zombie->getUpperBody()) zombie->getUpperBody()->SetType(b2_staticBody);
    }
    // The sign of the horizontal speed decides the facing; a purely vertical start keeps the one
    // the zombie has.
    if (data.hasInitialVelocity) {
        zombie->setVelocity(data.initialVelocity.x, data.initialVelocity.y);
        if (data.initialVelocity.x > 0)
            zombie->setFacingDirection(true);
        else if (data.initialVelocity.x < 0)
            zombie->setFacingDirection(false);
    }
    // Kind 3 comes from the background, and 0 and 1 climb out of a hole. With another kind the
    // zombie simply stays where it was placed.
    if (data.kind == 3) {
        zombie->spawnFromBackground();
    } else if (data.kind == 0 || data.kind == 1) {
        // The zombie climbs out inside its hole's masked container (the
        // ground hides what is still below it) and leaves it once it is up.
        if (data.spawnPoint) zombie->_pendingContainer = data.spawnPoint->container;
        // The switch is a toggle, so this relies on a new zombie not being marked as inside a
        // masked container. It also reads _pendingContainer, which is why that is set first.
        switchZombieContainer(zombie);
        // Dropped right after use; left in place, it would send a later switch into this hole's
        // container again.
        zombie->_pendingContainer.reset();
        if (data.spawnPoint) {
            // Set after the velocity was applied, so the hole's direction wins over the one taken
            // from the speed.
            zombie->setFacingDirection(data.spawnPoint->facingRight);
            zombie->riseFromSpawnPoint(data.spawnPoint);
        }
    }
    // Once the level has told its zombies to flee, late arrivals have to be told one by one.
    if (_level && _level->_allZombiesRunAway) zombie->markMustRunAway();
}

void GameScene::switchZombieContainer(const std::shared_ptr<Zombie>& zombie) {
    if (!zombie) return;
    if (zombie->_inMaskedContainer) {
        zombie->_inMaskedContainer = false;
        // Taking the zombie from its parent gives up that parent's reference, so this one bridges
        // the gap until the new parent holds it. The removal skips cleanup, which keeps its
        // actions running.
        zombie->retain();
        zombie->removeFromParentAndCleanup(false);
        if (_middleGraphicsHolder) _middleGraphicsHolder->addGraphics(zombie.get(), 11);
        zombie->release();
    } else {
        zombie->_inMaskedContainer = true;
        zombie->retain();
        zombie->removeFromParentAndCleanup(false);
        // A pending container goes first. Without one the level is asked to put the zombie back
        // into the container linked to it.
        if (zombie->_pendingContainer)
            zombie->_pendingContainer->addChild(zombie.get());
        else if (_level)
            _level->returnActorToLinkedContainer(zombie);
        // Without a container to take it the zombie stays in the level: a
        // node outside the scene would never be updated or drawn.
        if (!zombie->getParent()) {
            // The flag must match the real parent: left true, the next switch would take the
            // zombie for one that is coming out.
            zombie->_inMaskedContainer = false;
            if (_middleGraphicsHolder) _middleGraphicsHolder->addGraphics(zombie.get(), 11);
        }
        zombie->release();
    }
    // Its board, balloon and mount live beside it: they follow it.
    zombie->reattachCompanions();
    // Comes last, when the zombie and its companions already hang under their new parents.
    zombie->containerChanged();
}

void GameScene::spawnBossMinion(Zombie* boss) {
    if (!boss) return;
    const auto& bossInfo = boss->getGameplayInfo();
    // A boss of kind 52 gets minions of kind 71, any other boss, or one without a record, 72.
    // dropCatchRewards knows both numbers and gives no machine part for them.
    const int kind = (bossInfo && bossInfo->kind == 52) ? 71 : 72;
    // The minion appears 50 to the left of the boss at a fixed height: a boss at x 400 puts it at
    // (350, 300), whatever the boss's own height.
    const auto minion = addZombieWithCoords(gx::Vec2(boss->getPositionX() - 50, 300),
                                            ZombieInfoForGameplay::createWithTraits(kind, 0, 0, 0));
    if (!minion) return;
    minion->_waitsForTarget = true;
    // shared_from_this needs a boss that is already owned by a shared pointer and throws
    // otherwise. The boss events meet this, since their handler has just locked one.
    minion->_parentBoss = std::static_pointer_cast<Zombie>(boss->shared_from_this());
    // Together with _parentBoss this ties the two in both directions, so the boss can find its
    // pieces and a piece its boss.
    boss->addSplitPiece(minion);
}
