#pragma once

// The character the user steers through a catch level: one per level run,
// made by the gameplay scene and driven every frame from the HUD's Controls
// (the control step): walking, swimming, facing, aiming, weapon choice,
// shooting, jumping, the jetpack and the throw requests. Its node update (the
// tick) charges the shot, carries the crosshair and the indicators over it
// and keeps the HUD in step; PlayerHits.cpp holds its reactions to hits,
// knock-outs and respawn and what it adds to each gun operation. Bodies,
// limbs and walking are the humanoid's; the gun is the gun-carrying base's.

#include "engine/base/Types.h"
#include "engine/math/Vec2.h"
#include "game/world/actors/HumanoidWithGuns.h"
#include "game/world/actors/PlayerJetpack.h"
#include "game/world/actors/PlayerReactions.h"

#include <memory>
#include <string>
#include <vector>

class ChallengeIndicator;
class CoinCollectIndicator;
class PlayerControls;
class Crosshair;
class HealthBar;
class LevelInfo;
class PickUpIndicator;
class PickableItemsInfo;
class WeaponChangeIndicator;
struct JetpackInfo;
namespace qm {
class SoundSource;
}

class Player : public HumanoidWithGuns, public PlayerReactions {
public:
    // A player in the world at the position (points); null when the set-up
    // fails.
    static std::shared_ptr<Player> create(b2World* world, const gx::Vec2& position, int actorFlags, int bodyType,
                                          int variant);
    ~Player() override;

    bool init() override;
    // The gun-carrying update, then the tick while `_updateEnabled`.
    void update(float dt) override;
    void tick(float dt);

    void setControls(const std::shared_ptr<PlayerControls>& controls) { _controls = controls; }
    std::shared_ptr<PlayerControls> getControls() const { return _controls.lock(); }
    // Thrown back up from below a bottomless level: the player recovers.
    void recoverFromFall() { _recoveringFromFall = true; }
    bool _recoveringFromFall = false;

    // One frame of HUD input turned into motion and actions.
    void controlStep();
    void recordPosition();
    gx::Vec2 getRecentDisplacement(int n) const;
    // The maximum running speed (stored as the actor's own setter does).
    void setSpeedFactor(float factor) override;

    // The feet touched ground: the actor's grounding, then fuel for the
    // jetpack.
    void touchedGround() override;
    void jump() override;
    // The city jetpack's catalogue values (fly time, power, heat limit).
    void setJetpackInfo(const JetpackInfo& info);
    // not called in play: no level builds a jetpack refuelling area
    void refuelJetpackWithBoost();

    void showChallengeIndicator(bool immediately);
    void removeChallengeIndicator() override;
    void showChallengeProgress();

    // ---- tick helpers and pick-ups ----
    void stopTeslaReloadSound();
    // Colours the ten body-part sprites.
    void tintBody(const gx::Color3B& colour);
    void coinPickedUp(const std::shared_ptr<PickableItemsInfo>& item);
    void showItemPickUp(int itemId);
    void trapPickedUp(int itemId) override;
    void baitPickedUp(int itemId) override;
    void netAmmoPickedUp() override;
    void tranquilizerAmmoPickedUp() override;
    void freezerAmmoPickedUp() override;
    void teslaAmmoPickedUp() override;
    // The item is a PickableItemsInfo; the node is the picked item's.
    void machinePartPickedUp(const std::shared_ptr<void>& item, const std::shared_ptr<gx::Node>& itemNode) override;
    bool hasWeapon(int weaponId) const;
    // Ammunition for a weapon the HUD does not carry yet: the weapon joins
    // the player's guns and the HUD's weapon cycle.
    void addSpareAmmo(int weaponId, int amount);
    void thrownItemEnded(int itemId);

    // ---- hits, knock-outs and respawn ----
    void immortalActorHitpointsHitZero() override;
    void actorDied() override;
    void meleeHitReceived(bool pushRight, int strength) override;
    void damageDone(int amount) override;
    void knockOut(int cause = 0) override;
    // The text key that names what knocked the hunter out, by the cause
    // knockOut was given.
    static const char* knockOutCauseText(int cause);
    void stunEnded() override;
    // A tesla or freezer shot carries a third of the immortal points plus one.
    void projectileHit(gx::Vec2 point, const std::shared_ptr<Bullet>& bullet) override;
    // The hit points changed (knock-outs, resurrection): the bar follows.
    virtual void hitPointsChanged(int hitPoints);
    void setHealthBar(const std::shared_ptr<HealthBar>& bar);
    void resetToWaitingPosition();
    void resurrect();
    void takeIronDrug();
    void knockOutOnTouch();
    void knockOutOnImpact();
    void knockOutOnSoundWave();
    // What the contact rules hand to the player: a poison pool is a touch
    // knock-out, lightning an impact, a boss's sound wave its own kind.
    void poisonedByMud() override { knockOutOnTouch(); }
    void hitByLightning() override { knockOutOnImpact(); }
    void hitBySoundWave() override { knockOutOnSoundWave(); }
    // The jetpack and the laser sight it can gain and lose.
    void jetpackPickedUp() override;
    void jetpackRemoved() override;
    void aimAssistPickedUp() override;
    void aimAssistEnded() override;
    void showThreatIcon();
    void hideThreatIcon();
    void showSealIcon();
    void hideSealIcon();

    // ---- what the player adds to the gun operations ----
    // The frames of a full charge from the debug charge time, at least one
    // (a zero charge time would divide the shot power by zero).
    static float chargeFramesFromDebugValue();
    bool switchWeapon(int weaponId) override;
    void oneBulletAddedToWeapon() override;
    void weaponLoaded() override;
    void triggerPulled() override;
    void onWeaponFired(int weaponId) override;
    void addAmmo(int weaponId, int amount) override;
    void setAmmo(int weaponId, int amount) override;
    void lastBulletFired() override;
    void refreshAim(float gunRotation) override;

    // ---- state ----
    std::weak_ptr<PlayerControls> _controls;
    std::shared_ptr<Crosshair> _crosshair;
    std::shared_ptr<qm::SoundSource> _teslaReloadSound;
    float _bubbleTimer = 2.0f;
    double _lastCoinSoundTime = 0;
    float _movementForceSplit = 0;
    float _aimAngle = -1;
    float _previousAimAngle = 0;
    bool _hasCityJetpack = false;
    float _lastTouchDirection = 0, _touchHoldTime = 0, _coastTime = 0, _tapShotTimer = 0;
    std::shared_ptr<gx::Sprite> _headA1, _headB1, _headC1;
    float _touchAimTime = 0;
    float _trajectoryPhase = 0;
    int _hitFlashFrames = 0;
    float _outOfAmmoNoticeCooldown = 0, _ammoPickupSoundCooldown = 0;
    float _aimAngleRadians = 0;
    bool _updateEnabled = false;
    std::shared_ptr<CoinCollectIndicator> _coinCollectIndicator;
    std::shared_ptr<PickUpIndicator> _pickUpIndicator;
    std::shared_ptr<WeaponChangeIndicator> _weaponChangeIndicator;
    float _coinIndicatorTime = 0;
    std::vector<gx::Vec2> _positionHistory;
    gx::Vec2 _coinIndicatorTarget, _pickUpIndicatorTarget, _weaponChangeIndicatorTarget;
    float _ceilingY = 0;
    int _accessoryId = 0;
    float _teslaReloadSoundCooldown = 0;
    std::shared_ptr<LevelInfo> _levelInfo;
    std::shared_ptr<ChallengeIndicator> _challengeIndicator;
    bool _canBeHurt = false, _isImmortal = false;
    gx::Vec2 _startPosition;
    // Every zombie of the level is dealt with; the level is over (the ending
    // screen shows).
    bool _levelCleared = false;
    bool _levelOver = false;
    gx::Vec2 _aimTargetPosition{-10000, -10000};
    float _aimTargetHeight = 0;
    bool _knockOutProtected = false, _contactKnockOutBlocked = false;
    float _contactKnockOutCooldown = 0;
    int _baseHitPoints = 2;
    std::shared_ptr<gx::Sprite> _jetpack, _jetpackFlame, _threatIcon, _sealIcon, _ironDrugGlow;
    std::shared_ptr<HealthBar> healthBar;
    gx::Vec2 healthBarTarget;
    float healthBarOffsetY = 75.0f;

    // The jetpack. The upper-body terms it moves live on the figure: the
    // running sway (`_upperBodyRotationFromRunning`), the flight lean
    // (`_rotationOffsetB`) and the leg lift (`_legCrouchOffset`).
    PlayerJetpack jetpack;
    // The flame's exhaust point (0, -5 from its anchor) in the space of the
    // player's parent, where the exhaust appears and whose depth decides
    // bubbles or sparks; the node's own position without a flame.
    gx::Vec2 jetpackEmitter() const;

    // ---- looks ----
    // The drawn puppet (PlayerLooks.cpp): the alien or robot body on the
    // humanoid's layers, its heads and faces, antennae, belt, jetpack and the
    // boss icons; the worn accessory (PlayerAccessories.cpp); the springs of
    // the antennae and the dangling accessory parts (PlayerSecondaryMotion.cpp).
    void buildLooks();
    void buildAccessory();
    void updateSecondaryMotion();
    void showHeadForFace(FaceTypes head) override;
    void makeFace(FaceTypes face) override;
    void faceFinished(const std::shared_ptr<gx::Sprite>& face);
    void updateTweenAction(float value, const std::string& key) override;
    void onEnter() override;
    // The endless swing tween and jetpack flame, once.
    void startLooksActions();
    bool _looksActionsStarted = false;

    std::shared_ptr<gx::Sprite> _headD3, _headD1, _headD2, _headE1, _headE2, _headG1;
    std::shared_ptr<gx::Sprite> _robotAntennaBall, _robotAntennaLine;
    gx::Vec2 _robotAntennaRestPosition, _robotAntennaVelocity;
    gx::Vec2 _antennaBallFrontVelocity;
    std::shared_ptr<gx::Sprite> _antennaBallFront;
    gx::Vec2 _antennaBallFrontRestPosition, _antennaBallBackVelocity;
    std::shared_ptr<gx::Sprite> _antennaBallBack;
    gx::Vec2 _antennaBallBackRestPosition;
    std::shared_ptr<gx::Sprite> _antennaLineFront, _antennaLineBack;
    std::shared_ptr<gx::Sprite> _weaponBelt;
    // Accessory pieces that move or are kept (the first group, then the second).
    std::shared_ptr<gx::Sprite> _accessoryWolf1, _accessoryWolf2, _accessoryGoat2, _accessoryDragon3, _accessoryDragon4,
        _accessoryDevil3, _accessoryChicken3, _accessoryChicken2, _accessoryGoblin2, _accessoryGoblin3, _accessoryCook2,
        _accessoryCook3, _accessoryHunterHat2, _accessoryHunterHat3, _accessoryScarf2, _accessorySpider3,
        _accessorySpider4, _accessorySpider5, _accessorySpider6, _accessoryFastFood3, _accessoryFastFood4,
        _accessoryFastFood6, _accessoryFastFood5;
    gx::Vec2 _accessorySwingOffset, _accessorySwingVelocity;
    // Driven by the endless tween "_accessorySwingSpeed" (-1..1).
    float _accessorySwingSpeed = 0;
    float _accessorySwingAmount = 0;
    std::shared_ptr<gx::Sprite> _accessorySeamonster3, _accessorySausage1, _accessorySausage2, _accessorySausage3,
        _accessoryStalker1, _accessoryStalker2, _accessoryTangSuit8, _accessoryLantern, _accessoryScifi1,
        _accessoryScifi4;
    gx::Vec2 _sausageRestPosition;
    // Face bookkeeping: the resting head sprite is _defaultHead, the resting
    // head type _faceState1 and the playing face _faceState2 (-1 at start).
    bool facePlaying = false;
    // Hidden loop points beside the walking feet (front, back).
    std::shared_ptr<AnimationPoint> upperLoopPoints[2], lowerLoopPoints[2];
    // ---- end of looks ----

protected:
    Player() = default;

private:
    int weaponStock() const;
    int weaponKind() const;
};
