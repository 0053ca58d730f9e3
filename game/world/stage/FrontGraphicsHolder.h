#pragma once

// The front effects layer of a level, in front of the actors: the layers of
// short-lived effects (particles, flashes, explosions, debris), of challenge
// pointer icons and of level foreground scenery, the smell clouds with their
// green overlay, and the small in-level indicators (crosshair, health bars,
// catch letters, coin counter, throw-trajectory dots). It is reached through
// the current holder: the one the level made last. Each effect request is
// also recorded (kind, point, angle) for diagnostics and tests.

#include "engine/math/Geometry.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Sprite.h"
#include "game/core/shell/Allocators.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

class Actor;
class Box2dParticle;
class Bullet;
class CatchIndicator;
class ChallengeIndicator;
class CoinCollectIndicator;
class Crosshair;
class HealthBar;
class HitAnimation;
class LevelMaterialInfo;
class b2World;

namespace gx {
class DrawNode;
} // namespace gx

class FrontGraphicsHolder : public QMBase<gx::Node>, public std::enable_shared_from_this<FrontGraphicsHolder> {
public:
    // The current holder: the one initialised last. Without one (before the
    // level has made its own, or after clearAll) a holder without world and
    // without parent is made and kept: its effects are not shown.
    static std::shared_ptr<FrontGraphicsHolder> getInstance();
    // The current holder, or null; never makes one.
    static std::shared_ptr<FrontGraphicsHolder> currentIfAny();
    // Makes `holder` current (null: none, so the next getInstance makes one).
    // test-only: tests install or drop the current holder
    static void setInstance(std::shared_ptr<FrontGraphicsHolder> holder);
    // A holder whose particles find the level through `world`; it becomes
    // current.
    static std::shared_ptr<FrontGraphicsHolder> create(b2World* world);
    static std::shared_ptr<FrontGraphicsHolder> create();
    ~FrontGraphicsHolder() override;
    bool init() override;
    // The smell overlay.
    void update(float dt) override;
    // Tears the effects down when the gameplay scene goes: empties the
    // effects layer and the current holder, which leaves its parent.
    static void clearAll();

    b2World* getWorld() const { return _world; }
    // The level's front-layer value, copied from the level when the gameplay
    // scene is built.
    void setFrontLayerSetting(int setting) { _frontLayerSetting = setting; }
    int getFrontLayerSetting() const { return _frontLayerSetting; }
    bool hasWater() const { return _hasWater; }
    float getWaterSurfaceY() const { return _waterSurfaceY; }
    gx::Node* getEffectsLayer() const { return _effectsLayer.get(); }
    gx::Node* getSmellLayer() const { return _smellLayer.get(); }
    gx::DrawNode* getSmellOverlay() const { return _smellOverlay.get(); }
    gx::Node* getLevelForegroundLayer() const { return _levelForegroundLayer.get(); }

    // Children of the layers. Adding to the foreground layer before the level
    // has made it does nothing.
    void addEffectChild(const std::shared_ptr<gx::Node>& node);
    void addEffectChildWithZOrder(const std::shared_ptr<gx::Node>& node, int z);
    void removeEffectChild(const std::shared_ptr<gx::Node>& node);
    void addLevelForegroundLayer();
    void addLevelForegroundChild(const std::shared_ptr<gx::Node>& node);
    void addLevelForegroundChild(const std::shared_ptr<gx::Node>& node, int z);
    void addLevelForegroundChild(gx::Node* node, int z);
    void addOverlayChild(const std::shared_ptr<gx::Node>& node);

    // Indicators over actors.
    std::shared_ptr<HealthBar> addHealthBar();
    // The catch letters for `count` zombies caught together; the zombie, when
    // given, keeps them above itself.
    std::shared_ptr<CatchIndicator> addCatchIndicator(int count, const std::shared_ptr<Actor>& zombie);
    // Hooks of the level; they show nothing.
    void itemPickedUpAtPosition(const gx::Vec2&) {}
    void coinPickedUpAtPosition(const gx::Vec2&, int) {}

    // A physics particle of `type` on the effects layer with the holder's
    // world and water; null when its frame is missing.
    std::shared_ptr<Box2dParticle> addParticle(int type, const gx::Vec2& position, const gx::Vec2& velocity,
                                               const gx::Vec2& gravity, float lifetime, float damping, float bounce);
    // Water and weather. Bubbles rise and pop at the surface; drops fall
    // back and pop under it; the pop shows on the level's foreground layer.
    void addAirBubbleParticle(const gx::Vec2& position);
    void addAirBubbleBurst(const gx::Vec2& position, int count, const gx::Vec2& emitterVelocity, float angleDegrees);
    void addBubbleCluster(const gx::Vec2& position);
    // Six bubbles from a muzzle under water.
    void addGunBubbles(const gx::Vec2& position, float angle);
    // Over a spawn pit: under water a few bubbles half the time; in the dry
    // the mud wells up (burst kind 1 the small burst).
    void addSpawnPointBubbles(const gx::Vec2& position, int burstKind);
    void addPoppingBigBubbleAnimationToPosition(const gx::Vec2& position);
    // False, showing nothing, more than 20 points below the surface (or
    // before the level has its foreground layer).
    bool addPoppingBubbleAnimationToPosition(const gx::Vec2& position, float scale);
    // ceil(6 × amount) splash drops.
    void addWaterDrops(const gx::Vec2& position, float amount);
    // A snowflake its owner keeps and removes once it is dead.
    std::shared_ptr<Box2dParticle> addSnowflake(const gx::Vec2& position);

    struct Effect {
        std::string kind;
        gx::Vec2 point;
        float angle = 0;
        int value = 0;
    };
    // The most recent requests, at most kEffectLogLimit: a whole level's
    // snowfall would otherwise grow it without end.
    static constexpr size_t kEffectLogLimit = 512;
    std::vector<Effect> effects;
    // test-only: read by tests to count the effects of a kind
    size_t countOf(const std::string& kind) const;

    // Impacts. `angle` is in radians unless it says degrees.
    // A projectile's strike: its hit point, the end of its flight (a harpoon
    // stays stuck; a net that took nobody does not) and the particles of
    // what it struck (hit kind 0 the level by its material, 3 armour).
    void addBulletHitEffect(int hitKind, const std::shared_ptr<Bullet>& bullet, const gx::Vec2& point,
                            float angleDegrees);
    void addWoodSplinters(const gx::Vec2& position, float angle);
    // Crumbs and a thud, of mud over a mud area.
    void addHarpoonGroundHit(const gx::Vec2& position, bool strong, float angle);
    // Chips scattered all around (an armour plate cracking, a character
    // scraping the ground).
    void addGroundDust(const gx::Vec2& position);
    void addMetalSparks(const gx::Vec2& position, float angle);
    void addExplosionGraphicsWithPosition(const gx::Vec2& position);
    void addPlutoniumExplosionGraphicsWithPosition(const gx::Vec2& position);
    // Muzzle sparks by weapon (the third harpoon's and the tesla gun's own).
    void addGunFlameSparks(int weapon, const gx::Vec2& position, float angle);
    // An emitter's square spark, four times in ten.
    void addSparkSquareParticles(const gx::Vec2& position, const gx::Vec2& emitterVelocity, float angleDegrees);
    void addJetpackRing(const gx::Vec2& position, const gx::Vec2& emitterVelocity, bool small, float angleDegrees);
    // not called in play: a plutonium zombie glows through addPlutoniumParticle and leaves no trail
    void addPlutoniumTrailParticle(const gx::Vec2& position, const gx::Vec2& emitterVelocity, float angleDegrees);

    // Footsteps: the player's (character kinds 9 and 10) sound by surface
    // and area, alternating feet; inside a mud area every character
    // splashes and the player's steps sound of mud.
    void addMudArea(const gx::Rect& area);
    void addFootstep(const gx::Vec2& position, int characterKind, int groundMaterial);
    void addLandingFootsteps(const gx::Vec2& position, int characterKind, int groundMaterial);
    bool isInMud(const gx::Vec2& position) const;
    bool isOverMud(float x) const;
    const std::vector<std::shared_ptr<LevelMaterialInfo>>& getMudAreas() const { return _mudAreas; }

    // Hit flashes. The player's and a zombie's follow their actor; a
    // headshot on a zombie adds sparks and counts (with a harpoon, also for
    // the harpoon-headshot achievement). The angle is not used.
    void addPlayerHitAnimationToPosition(const gx::Vec2& position, const std::shared_ptr<Actor>& actor);
    void addZombieHitAnimation(int weapon, const gx::Vec2& position, const std::shared_ptr<Actor>& actor, bool headshot,
                               float angle);
    void addLevelHazardHitAnimation(int weapon, const gx::Vec2& position);
    void addSurfboardHitAnimationToPoint(const gx::Vec2& point);
    void addBalloonPopToPosition(const gx::Vec2& position);
    // The end of a zombie flash: it leaves the list and its parent.
    void removeZombieHitAnimation(const std::shared_ptr<HitAnimation>& flash);
    // The actor's running flashes stay where they are.
    void detachHitAnimationsFromActor(const std::shared_ptr<Actor>& actor);
    const std::vector<std::shared_ptr<HitAnimation>>& getZombieHitAnimations() const { return _zombieHitAnimations; }
    // Debug drawing: a translucent marker with an optional label, a laser
    // line between two points, and one that goes after 0.015 s (brief) or 1 s.
    void addDebugSpriteWithText(const gx::Vec2& position, const gx::Size& size, const gx::Color3B& colour,
                                const std::string& text);
    std::shared_ptr<gx::Sprite> createLaserLine(const gx::Vec2& from, const gx::Vec2& to);
    void addDebugLineFromPosition(const gx::Vec2& from, const gx::Vec2& to, bool brief);
    // Five headshot sparks.
    void addHeadshotParticles(const gx::Vec2& position);

    // The HUD side of the layer: effects of the player's gun and jetpack,
    // the throw-trajectory dots, the indicator layer and the challenge
    // pointers and caught groups it takes over.
    // A puff of motor smoke drifting off the emitter (the mode is the
    // callers' and changes nothing).
    void addMotorCloud(const gx::Vec2& position, const gx::Vec2& emitterVelocity, int mode, float angleDegrees);
    // A smell puff of a bait (or an edible item) on the smell layer, and
    // the source's new place for the puffs of one owner.
    void addSmellParticle(const gx::Vec2& position, int owner, bool fromBait, float strength);
    void setSmellTargetForOwner(const gx::Vec2& target, int owner);

    // The throw-trajectory container and its dots (made before the level
    // starts; at least one).
    void buildTrajectoryDots(int count);
    gx::Node* getTrajectoryContainer() const { return _itemThrowIndicator.get(); }
    const std::vector<std::shared_ptr<gx::Sprite>>& getTrajectoryDots() const { return _itemThrowIndicatorDots; }

    gx::Node* getIndicatorLayer() const { return _indicatorLayer.get(); }
    void addIndicatorChild(const std::shared_ptr<gx::Node>& node);
    void registerChallengeIndicator(const std::shared_ptr<ChallengeIndicator>& indicator);
    const std::vector<std::shared_ptr<ChallengeIndicator>>& getChallengeIndicators() const {
        return _challengeIndicators;
    }
    // The oldest waiting challenge pointer, taken off the list (null when
    // none waits): the HUD flies it to the challenge panel.
    std::shared_ptr<ChallengeIndicator> takeOldestChallengeIndicator();
    // The catch marks over caught actors (a harpoon's catch, a net's, a
    // tesla chain's): one recorded mark at each actor still alive.
    void showCaughtMarks(const std::vector<std::weak_ptr<Actor>>& actors);
    // Zombies caught together: the multi-catch challenge's progress.
    void checkMultiCatchChallenge(const std::vector<std::weak_ptr<Actor>>& zombies);
    // The caught zombies' challenge pointers fly to their average position;
    // the first is kept for the HUD, the others go.
    void showMultiCatchChallengeAnimationFromZombies(const std::vector<std::weak_ptr<Actor>>& zombies);
    // The player's crosshair: made with the debug option, added at local z
    // 100 and faded out at once.
    std::shared_ptr<Crosshair> addCrosshair(bool debugOption);
    // Adds coins to the floating counter and answers empty; when none floats,
    // makes one (local z 8), adds the coins and answers it.
    std::shared_ptr<CoinCollectIndicator> showCoinCounter(int amount);
    // The next coin starts a new counter.
    void removeCoinCounter() { _coinCounter.reset(); }

    // Debris, falling as loose items on the effects layer: a zombie's
    // helmet (armour kinds 1 to 10, not on zombie kind 320) and seven
    // plates, a dropped part, a flyer's four wing pieces, ten pieces of a
    // broken castle, box or pot by area.
    void addArmorPieces(const gx::Vec2& position, int armorKind, int zombieKind);
    // not called in play: no zombie drops a sprite of its own (armour and wings: the pieces above and below)
    void addFallingDebris(const gx::Vec2& position, const std::shared_ptr<gx::Sprite>& sprite);
    void addWingsPieces(const gx::Vec2& position);
    void addBreakablePieces(const gx::Vec2& position, int itemKind);

    // The level objects' effects. A bitten or decayed bait: 3 to 6 brain
    // crumbs falling as debris items (kind 1, ground only) on the effects
    // layer; without a world only the request is recorded.
    void addBrainsEatingParticles(const gx::Vec2& position);

    // A zombie's own effects. A plutonium zombie's glow: one particle
    // (type 31) thrown within 0.4 rad of `directionDegrees` (counter-clockwise
    // from the right), up to 1.2 fast plus `velocity`, sinking lightly. A
    // held item the zombie lost (an umbrella): the sprite itself drops from
    // where it was, drifting and turning slowly, as a loose item on the
    // effects layer; without a world only the request is recorded.
    void addPlutoniumParticle(float directionDegrees, const gx::Vec2& position, const gx::Vec2& velocity);
    void addFallingItem(const gx::Vec2& position, const std::shared_ptr<gx::Sprite>& sprite);

private:
    void record(const std::string& kind, const gx::Vec2& point, float angle, int value = 0);
    void drawSmellOverlay();
    // The recipes behind the requests of the same names: a request is
    // recorded once, not again for the parts it is made of.
    void woodSplinters(const gx::Vec2& position, float angle);
    void harpoonGroundHit(const gx::Vec2& position, bool strong, float angle);
    void metalSparks(const gx::Vec2& position, float angle);
    std::shared_ptr<Box2dParticle> addBubble(int type, const gx::Vec2& position, const gx::Vec2& velocity);
    void addDebrisPiece(const std::shared_ptr<gx::Sprite>& picture, const gx::Vec2& shapeScale,
                        const gx::Vec2& position, float angle, const gx::Vec2& velocity, float spin);
    void addThrownPiece(const std::string& frame, const gx::Vec2& shapeScale, const gx::Vec2& position);
    void playStep(const char* family, float volume, int number);
    void addExplosionRing(const gx::Vec2& position, const char* frame, bool randomStart, float delay, float fade,
                          float peak, bool rotates);
    // `count` sparks of `type` thrown around `theta0` within `spread`, up to
    // `reach` fast, with an upward push of 2.
    void addMuzzleBurst(int type, int count, const gx::Vec2& position, float theta0, float spread, float reach,
                        float gravityY);

    b2World* _world = nullptr;
    std::shared_ptr<gx::Node> _levelForegroundLayer;
    std::shared_ptr<gx::Node> _effectsLayer;
    std::shared_ptr<gx::Node> _indicatorLayer;
    std::shared_ptr<gx::Node> _smellLayer;
    std::shared_ptr<gx::DrawNode> _smellOverlay;
    bool _hasWater = false;
    int _frontLayerSetting = 1;
    float _waterSurfaceY = 0;
    std::shared_ptr<CoinCollectIndicator> _coinCounter;
    std::vector<std::shared_ptr<HitAnimation>> _zombieHitAnimations;
    std::vector<std::shared_ptr<LevelMaterialInfo>> _mudAreas;
    bool _leftFootNext = false;
    std::set<int> _unknownMaterials;
    int _debugLineCount = 0;
    std::vector<std::shared_ptr<ChallengeIndicator>> _challengeIndicators;

public:
    // The item-throw indicator: the container of the trajectory dots (z 1000
    // on the effects layer, hidden until the player aims a throw) and its
    // dots. The player shows and places them while it aims.
    std::vector<std::shared_ptr<gx::Sprite>> _itemThrowIndicatorDots;
    std::shared_ptr<gx::Sprite> _itemThrowIndicator;

private:
    // The current holder: the one initialised last, until clearAll.
    static std::shared_ptr<FrontGraphicsHolder> _currentHolder;
};
