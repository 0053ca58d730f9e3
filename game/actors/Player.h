#pragma once

// The character the user steers through a catch level: one per level run,
// made by the gameplay scene and driven every frame from the HUD's Controls
// (the control step): walking, swimming, facing, jumping, the jetpack and
// the throw requests. Bodies, limbs and walking are the humanoid's.

#include "engine/math/Vec2.h"
#include "game/actors/Humanoid.h"
#include "game/actors/PlayerJetpack.h"
#include "game/actors/PlayerReactions.h"

#include <memory>
#include <string>
#include <vector>

class ChallengeIndicator;
class HealthBar;
class Controls;
class WeaponChangeIndicator;
struct JetpackInfo;

class Player : public Humanoid, public PlayerReactions {
public:
    // A player in the world at the position (points); null when the set-up
    // fails.
    static std::shared_ptr<Player> create(b2World* world, const gx::Vec2& position, int actorFlags, int bodyType,
                                          int variant);
    ~Player() override;

    bool init() override;
    void update(float dt) override;

    void setControls(const std::shared_ptr<Controls>& controls) { _controls = controls; }
    std::shared_ptr<Controls> getControls() const { return _controls.lock(); }

    // One frame of HUD input turned into motion and actions.
    void controlStep();
    void recordPosition();
    gx::Vec2 getRecentDisplacement(int n) const;

    // The feet touched ground: the actor's grounding, then fuel for the
    // jetpack.
    void touchedGround() override;
    void jump() override;
    // The city jetpack's catalogue values (fly time, power, heat limit).
    void setJetpackInfo(const JetpackInfo& info);
    void refuelJetpackWithBoost();

    void showChallengeIndicator(bool immediately);
    void removeChallengeIndicator() override;
    void showChallengeProgress();

    // ---- hits, knock-outs and respawn ----
    void immortalActorHitpointsHitZero() override;
    void actorDied() override;
    void meleeHitReceived(bool pushRight, int strength) override;
    void damageDone(int amount) override;
    void knockOut(int cause = 0) override;
    void stunEnded() override;
    // The hit points changed (knock-outs, resurrection): the bar follows.
    virtual void hitPointsChanged(int hitPoints);
    void setHealthBar(const std::shared_ptr<HealthBar>& bar);
    void setImmortalActorHitpoints(int points);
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
    void showJetpack();
    void hideJetpack();
    void showThreatIcon();
    void hideThreatIcon();
    void showSealIcon();
    void hideSealIcon();

    // Gun hooks of the control step; the gun-carrying base answers them.
    virtual void aim(float angle);
    virtual void shoot();
    virtual void switchWeapon(int weapon);
    virtual bool isWeaponReadyToFire() const { return true; }
    virtual int weaponAimingTime() const { return 0; }

    // ---- state ----
    std::weak_ptr<Controls> _controls;
    float _bubbleTimer = 2.0f;
    float _movementForceSplit = 0;
    float _aimAngle = -1;
    float _previousAimAngle = 0;
    bool _hasCityJetpack = false;
    float _lastTouchDirection = 0, _touchHoldTime = 0, _coastTime = 0, _tapShotTimer = 0;
    std::shared_ptr<gx::Sprite> _headA1, _headB1, _headC1;
    float _touchAimTime = 0;
    std::vector<gx::Vec2> _positionHistory;
    float _ceilingY = 0;
    int _accessoryId = 0;
    std::shared_ptr<WeaponChangeIndicator> _weaponChangeIndicator;
    std::shared_ptr<ChallengeIndicator> _challengeIndicator;
    bool _canBeHurt = false, _isImmortal = false;
    gx::Vec2 _startPosition;
    gx::Vec2 _aimTargetPosition{-10000, -10000};
    float _aimTargetHeight = 0;
    int _baseHitPoints = 2;
    bool _updateEnabled = false;
    bool _knockOutProtected = false, _contactKnockOutBlocked = false;
    float _contactKnockOutCooldown = 0;
    int _hitFlashFrames = 0;
    std::shared_ptr<gx::Sprite> _jetpack, _threatIcon, _sealIcon, _ironDrugGlow;
    // The points a hit lowers; at 0 the player respawns.
    int immortalHitPoints = 0, maxImmortalHitPoints = 0;
    bool hasIronDrug = false;
    std::shared_ptr<HealthBar> healthBar;
    gx::Vec2 healthBarTarget;
    float healthBarOffsetY = 75.0f;

    // The jetpack and the upper-body terms it moves.
    PlayerJetpack jetpack;
    JetpackPose jetpackPose;

    // Kept by the gameplay scene's ground bookkeeping.
    bool isFalling = false;
    bool isMoving = false;

    // What the gun hooks were asked (until the gun-carrying base answers).
    int shotsRequested = 0;
    int weaponRequested = -3;
    float aimRequested = -1;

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
    std::shared_ptr<gx::Sprite> _weaponBelt, _jetpackFlame;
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
};
