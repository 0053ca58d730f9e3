#pragma once

// A zombie: the kind-2 humanoid that keeps its gameplay record. Its figure,
// senses and behaviour belong to the zombie's own rules; this class gives the
// body, the two body parts, the armour of its record and the record itself.

#include "game/actors/Humanoid.h"
#include "game/zombies/ZombieFigure.h"

#include <memory>
#include <string>

class ChallengeIndicator;
class ZombieHead;
struct GameDataForMiscData;
struct ZombieInfoForGameplay;
namespace qm {
class SoundSource;
}

class Zombie : public Humanoid {
public:
    // A zombie of the record's kind with the given body type at the
    // position (points); null without a record or a world.
    static std::shared_ptr<Zombie> create(b2World* world, const gx::Vec2& position,
                                          const std::shared_ptr<ZombieInfoForGameplay>& record, int bodyType);

    const std::shared_ptr<ZombieInfoForGameplay>& getGameplayInfo() const { return _gameplayInfo; }

    // ---- figure: body assembly, kinds' bodies, armour, markers, jetpack ----
    // Builds the kind's body and gear, stacks every sprite in its drawing
    // order, lays the walk paths and rigs the four limbs. Runs once, while the
    // zombie is initialised (after its defaults and head, before its hit
    // points are given).
    void buildFigure();
    // Gives both foot paths the walking keys (scaled by _scaleX, _scaleY)
    // when they are marked dirty or `force` is set.
    void rebuildFootPaths(bool force);
    // The wing-flap sound: while the right wing shows, the two flap sounds in
    // turn at the zombie.
    void playWingFlapSound();
    // The endless flaps of the open wings (hidden until the flight opens them).
    void startWingFlaps();
    // Steps of the figure (ZombieBody.cpp, ZombieArmour.cpp, ZombieMarkers.cpp).
    void buildOrdinaryBody(int kind);
    void buildBossBody(int kind);
    void buildPlutoniumBody(int kind);
    void buildSplitPieceBody(int kind);
    void buildPlutoniumShine();
    // The nine parts from "<stem>_torso.png" and the other part names.
    void createSkeletonSprites(const std::string& stem);
    // The head at its neck position times the recipe's factor.
    void placeHead();
    void placeLimbs(const ZombieLimbLayout& layout);
    void buildArmour();
    void buildMarkers();
    void buildJetpack();
    void addJetpackFront();
    void assembleFigure();
    void rigFigure();

    ZombieBodyRecipe _bodyRecipe;
    std::shared_ptr<ZombieHead> _head;
    std::shared_ptr<gx::Sprite> _weapon;
    // The near forearm's open-hand frame, for giving back the hand after a
    // throw (empty when the forearm is never swapped).
    std::string _normalArmFrameName;
    std::shared_ptr<gx::Sprite> _tailParts[3];
    std::shared_ptr<gx::Sprite> _airBubble;
    std::shared_ptr<gx::Sprite> _umbrella;
    std::shared_ptr<gx::Sprite> _wingLeft;
    std::shared_ptr<gx::Sprite> _wingRight;
    std::shared_ptr<gx::Sprite> _wingsClosed;
    std::shared_ptr<gx::Sprite> _plutoniumProp;
    std::shared_ptr<gx::Sprite> _tentacles[8];
    std::shared_ptr<gx::Node> _plutoniumShineHolder;
    std::shared_ptr<gx::Node> _jetpackFlame;
    std::shared_ptr<gx::Sprite> _vehicleMotors[2];
    std::shared_ptr<gx::Sprite> _vehicleFlames[2];
    std::shared_ptr<ChallengeIndicator> _challengeIndicator;
    std::shared_ptr<gx::Sprite> _noticeMark;
    std::shared_ptr<gx::Node> _awarenessMeterHolder;
    std::shared_ptr<gx::Sprite> _awarenessMeter;
    std::shared_ptr<gx::Sprite> _hintCrosshair;
    std::shared_ptr<gx::Sprite> _bossHintCrosshair;
    std::shared_ptr<qm::SoundSource> _loopSound;
    std::shared_ptr<GameDataForMiscData> _miscData;
    float _jetpackFlameMaxScale = 0;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    float _tranquilizerFactor = 0;
    int _hitPointsAtStart = 0;
    int _throwWeaponKind = 0;
    int _strongThrow = 0;
    int _flightsLeft = 0;
    int _challengeEquipment = -3;
    bool _hasChallengeIndicator = false;
    bool _holdsFire = false;
    bool _throwsAfterRetreat = false;
    bool _hasThrowable = false;
    bool _isFlyer = false;
    bool _stealsBait = false;
    bool _ridesBoard = false;
    bool _wingsOpen = false;
    bool _wingFlapAlternate = false;
    bool _hasBalloon = false;
    bool _jetpackFlying = false;
    bool _hintCrosshairEnabled = false;
    bool _isDummy = false;
    bool _isPlutonium = false;
    bool _footPathsDirty = false;
    // The lifted pose holds the arms 50 points up instead of 10.
    bool _liftedArmsHigh = false;
    // Action areas the level marks as restricted act on the zombie.
    bool _usesRestrictedActionAreas = false;
    // Off: the stop routine uses the alternative pose values.
    bool _usesStandardPose = true;

protected:
    Zombie() = default;

private:
    std::shared_ptr<ZombieInfoForGameplay> _gameplayInfo;
};
