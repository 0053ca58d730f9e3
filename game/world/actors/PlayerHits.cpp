// The player's hits, knock-outs, respawn, iron drug, health bar and boss
// notices.

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Sprite.h"
#include "game/world/actors/Player.h"
#include "game/world/actors/Weapon.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/QMNSUD.h"
#include "game/core/shell/ShellServices.h"
#include "game/core/shell/TextManager.h"
#include "game/world/stage/ChallengeIndicator.h"
#include "game/world/actors/PlayerControls.h"
#include "game/core/shell/DebugVariables.h"
#include "game/world/stage/HealthBar.h"
#include "game/catalogues/levels/LevelInfo.h"
#include "game/world/objects/LevelObjects.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

// Sends the player back to the start when the immortal pool runs out. Counted from the call:
// shrinking until 0.1 s, waiting at height 1300 until about 1.5 s, back at _startPosition and full
// size by about 1.7 s, and open to damage again at 4 s.
void Player::immortalActorHitpointsHitZero() {
    immortalHitPoints = maxImmortalHitPoints;
    // damageDone turns hits away while this is false, which covers the whole trip and a couple of
    // seconds after the return.
    _canBeHurt = false;
    scheduleOnce(
        [this](float) {
            setVisible(true);
            _canBeHurt = true;
        },
        4.0f, "delayed_invicibility_ended");
    // The move waits for the end of the shrinking, so the figure is small before it jumps away.
    runAction(gx::Sequence::create(gx::ScaleTo::create(0.1f, 0.1f),
                                   gx::CallFunc::create([this] { resetToWaitingPosition(); }), nullptr));
    // Goes out at once, while the player is still shrinking at the old place; listeners must not
    // expect him at the start yet.
    QMUtils::dispatchCustomEvent("EVENT_PLAYER_SPAWNED_AGAIN", this);
}

// Parks the player at height 1300 above his present x, then brings him to the start. The growth
// back to scale 1 happens only in the delayed part, so it has to run or he stays at a tenth of his
// size.
void Player::resetToWaitingPosition() {
    setPositionWithBodies(gx::Vec2(getPositionX(), 1300));
    setVelocity(0, 0);
    scheduleOnce(
        [this](float) {
            runAction(gx::ScaleTo::create(0.2f, 1.0f));
            setPositionWithBodies(_startPosition);
            // Drops whatever speed the body gathered during the 1.4 s of waiting, so he does not
            // arrive with it.
            setVelocity(0, 0);
        },
        1.4f, "delayed_reset_to_start");
}

void Player::actorDied() {
    HumanoidWithGuns::actorDied();
    if (auto controls = getControls()) controls->hideControls();
}

// Spends the immortal pool, which is separate from the _hitPoints that knockOut takes from. With 3
// points left, a hit of 1 flashes red and leaves 2; a hit of 3 skips the flash, empties the pool
// and starts the return.
void Player::damageDone(int damage) {
    if (!_canBeHurt || _isImmortal) return;
    if (immortalHitPoints > damage) {
        tintBody(gx::Color3B(255, 0, 0));
        _hitFlashFrames = 7;
    }
    // Zero is acted on only when this hit caused it, so an already empty pool does not start
    // another return.
    if (immortalHitPoints > 0) {
        immortalHitPoints = std::max(0, immortalHitPoints - damage);
        if (immortalHitPoints == 0) immortalActorHitpointsHitZero();
    }
}

void Player::meleeHitReceived(bool pushRight, int strength) {
    HumanoidWithGuns::meleeHitReceived(pushRight, strength);
    // Causes 3 and 7 share one text key, but the cause also goes to GameData::knockOutHealthLoss.
    if (DebugVariables::getInstance()->playerFollowUpStep) knockOut(GameState::getInstance()->specialLevel ? 7 : 3);
}

// Overwrites the power in the shared bullet before the base class receives it, so the order
// matters. With 3 points, 0.999 + 1 rounds up to 2; with 6, 1.998 + 1 rounds up to 3. A null
// bullet goes straight to the base.
void Player::projectileHit(gx::Vec2 point, const std::shared_ptr<Bullet>& bullet) {
    // A tesla or freezer shot takes a third of the immortal points and one
    // more: two for a player with one.
    if (bullet && (bullet->_kind == 7 || bullet->_kind == 8))
        bullet->_power = static_cast<int>(std::ceil(maxImmortalHitPoints * 0.333f + 1));
    HumanoidWithGuns::projectileHit(point, bullet);
}

// Takes hit points by cause and starts either a full stun or, under the iron drug, just the dizzy
// recovery. A call during either state is ignored, so overlapping hits cost health once.
void Player::knockOut(int cause) {
    // Switches the protection on and does not switch it off again when the setting is false.
    if (QMNSUD::getBool(QMNSUD::getInstance(), "LEVEL_10_TUTORIALS_START_3")) _knockOutProtected = true;
    if (_stunned || _dizzy || _knockOutProtected) return;
    // Compared with the value after clamping, so a knock-out that costs nothing, or comes at zero,
    // names no cause and shows no tip.
    const int before = _hitPoints;
    auto data = GameData::getInstance();
    const int theme = _levelInfo ? _levelInfo->theme : 0;
    if (hasIronDrug) {
        // On its feet: only the recovery, which blocks the next knock-out.
        _dizzy = true;
        SoundPlayer::getInstance()->playEffect("knockout.aifc", 0.7f);
        _dizzyTimer = theme == 3 ? 90 : 120;
        _hitPoints -= GameData::knockOutHealthLoss(cause);
    } else {
        Actor::knockOut(cause);
        // The base class may decline the knock-out; then no health is lost and no timer is set.
        if (!_stunned) return;
        if (cause != 0) {
            if (data->isStunChallengeRunning()) showChallengeProgress();
            data->addChallengeProgress(1, 9, 0);
        }
        makeFace(FACE_KNOCKED_OUT);
        const float reduction = data->getAccessoryCountdownBonus();
        const int full = theme == 3 || theme == 4 ? 90 : 120;
        // The accessory bonus shortens the stun only. With a bonus of 0.25 and a full time of 120,
        // the stun gets 90 while the dizzy timer keeps 120.
        _stunTimer = (1 - reduction) * full;
        _dizzyTimer = full;
        _hitPoints -= GameData::knockOutHealthLoss(cause);
    }
    if (_hitPoints < 0) _hitPoints = 0;
    hitPointsChanged(_hitPoints);
    // Crossed eyes alone do not say what the dots over the head are: a
    // knock-out that costs a dot and leaves some says so, and how many are
    // left. The last one ends the hunt, and the end screen tells it.
    // What hit him comes first: a dot lost to something never seen reads as
    // the game's whim.
    if (_hitPoints < before) GameState::getInstance()->lastKnockOutCause = knockOutCauseText(cause);
    // Without a health bar no tip appears, though the cause above is still recorded.
    if (_hitPoints < before && healthBar) {
        const auto texts = TextManager::getInstance();
        std::string tip = texts->getText(knockOutCauseText(cause));
        if (_hitPoints > 0)
            tip += " " + formatString(texts->getText("TEXT_GAMEPLAY_KNOCKED_OUT_TIP").c_str(), _hitPoints);
        displayTipsMsg(tip);
    }
}

// Returns a key for TextManager, not text to display. Several causes share a key, and an unlisted
// one gets the general knock text.
const char* Player::knockOutCauseText(int cause) {
    switch (cause) {
    case 0:
        return "TEXT_GAMEPLAY_HIT_BY_ANIMAL";
    case 1:
        return "TEXT_GAMEPLAY_HIT_BY_THROWN";
    case 2:
    case 6:
        return "TEXT_GAMEPLAY_HIT_BY_EXPLOSION";
    case 3:
    case 7:
        return "TEXT_GAMEPLAY_HIT_BY_ZOMBIE";
    case 8:
        return "TEXT_GAMEPLAY_HIT_BY_MUD";
    case 11:
        return "TEXT_GAMEPLAY_HIT_BY_LIGHTNING";
    case 4:
    case 9:
        return "TEXT_GAMEPLAY_HIT_BY_SURFBOARD";
    case 5:
        // Depends on the run in progress at the moment of the call, so the same cause can give two
        // different keys.
        return GameState::getInstance()->bossRun ? "TEXT_GAMEPLAY_HIT_BY_THROWN" : "TEXT_GAMEPLAY_HIT_BY_TRAP";
    case 10:
        return "TEXT_GAMEPLAY_HIT_BY_SUMMONED";
    case 12:
        return "TEXT_GAMEPLAY_HIT_BY_SOUND_WAVE";
    default:
        return "TEXT_GAMEPLAY_HIT_BY_KNOCK";
    }
}

void Player::stunEnded() {
    if (_challengeIndicator && GameData::getInstance()->isStunChallengeRunning()) _challengeIndicator->popIcon();
    HumanoidWithGuns::stunEnded();
}

// Ignores its argument and reads _hitPoints, which must therefore be updated first. It only ever
// hides the bar; resurrect shows it again.
void Player::hitPointsChanged(int) {
    if (!healthBar) return;
    healthBar->setHitPoints(_hitPoints);
    if (_hitPoints <= 0) healthBar->setVisible(false);
}

// Also sets the maximum and refills the player, even for a null bar, so calling it in mid-level
// heals him. The accessory id and base points must be set before: a bonus of 1 on a base of 2
// gives 3.
void Player::setHealthBar(const std::shared_ptr<HealthBar>& bar) {
    healthBar = bar;
    _maxHitPoints = GameData::getAccessoryHealthBonus(_accessoryId) + _baseHitPoints;
    _hitPoints = _maxHitPoints;
    if (!healthBar) return;
    healthBar->setMaxHitPoints(_maxHitPoints);
    // Box2D works in metres, at 32 points each here: a body at y = 5 is at 160, and the bar goes
    // 75 higher, to 235.
    const float bodyY = _mainBody ? _mainBody->GetPosition().y * 32 : getPositionY();
    healthBarTarget = gx::Vec2(getPositionX(), bodyY + healthBarOffsetY);
    healthBar->setPosition(healthBarTarget);
    if (_maxHitPoints <= 0) healthBar->setVisible(false);
}

void Player::resurrect() {
    _hitPoints = _maxHitPoints;
    if (!healthBar) return;
    healthBar->setVisible(true);
    healthBar->refill();
}

void Player::takeIronDrug() {
    // Set before the glow is checked, so the drug works even if the sprite cannot be made, and
    // taking it again adds no second glow.
    hasIronDrug = true;
    if (_ironDrugGlow) return;
    _ironDrugGlow = QMUtils::createSpriteFromFrame("iron_drug_glow.png");
    if (!_ironDrugGlow) return;
    addChild(_ironDrugGlow.get(), 10);
    _ironDrugGlow->setPosition(gx::Vec2(0, 20));
    // Starts at the value each 1.2 s cycle ends on, so the loop has no jump.
    _ironDrugGlow->setOpacity(25);
    _ironDrugGlow->runAction(gx::RepeatForever::create(
        gx::Sequence::create(gx::FadeTo::create(0.6f, 255), gx::FadeTo::create(0.6f, 25), nullptr)));
}

// The two-second block is set before knockOut and holds even if that call is turned down.
void Player::knockOutOnTouch() {
    if (_contactKnockOutBlocked) return;
    _contactKnockOutCooldown = 2.0f;
    _contactKnockOutBlocked = true;
    knockOut(8);
}

void Player::knockOutOnImpact() {
    knockOut(11);
}

void Player::knockOutOnSoundWave() {
    knockOut(12);
}

void Player::jetpackPickedUp() {
    if (_hasJetpack) return;
    _hasJetpack = true;
    if (_jetpack) _jetpack->setVisible(true);
}

void Player::jetpackRemoved() {
    if (!_hasJetpack) return;
    _hasJetpack = false;
    if (_jetpack) _jetpack->setVisible(false);
}

// The flag is set even with no weapon in hand; only the laser needs one.
void Player::aimAssistPickedUp() {
    if (_aimAssistOn) return;
    if (weapon) weapon->laserEnabled = true;
    _aimAssistOn = true;
}

void Player::aimAssistEnded() {
    if (!_aimAssistOn) return;
    _aimAssistOn = false;
    if (weapon) weapon->laserEnabled = false;
}

namespace {
// Swings between 1.1 and 0.9 of full size every 0.25 s until still() ends it.
void pulse(const std::shared_ptr<gx::Sprite>& icon) {
    if (!icon) return;
    icon->setVisible(true);
    icon->runAction(gx::RepeatForever::create(
        gx::Sequence::create(gx::EaseSineInOut::create(gx::ScaleTo::create(0.1f, 1.1f)),
                             gx::EaseSineInOut::create(gx::ScaleTo::create(0.15f, 0.9f)), nullptr)));
}
void still(const std::shared_ptr<gx::Sprite>& icon) {
    if (!icon) return;
    icon->setVisible(false);
    // The scale stays where the pulse left it, which does no harm as pulse() scales to absolute
    // values.
    icon->stopAllActions();
}
} // namespace

void Player::showThreatIcon() {
    pulse(_threatIcon);
}
void Player::hideThreatIcon() {
    still(_threatIcon);
}
void Player::showSealIcon() {
    pulse(_sealIcon);
}
void Player::hideSealIcon() {
    still(_sealIcon);
}
