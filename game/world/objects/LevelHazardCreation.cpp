// The creators of the level's animals: kind, behaviour, body, pictures and
// speeds, and the set-up every kind shares.

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/data/save/GameData.h"
#include "game/world/stage/ChallengeIndicator.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/catalogues/levels/LevelInfo.h"
#include "game/world/objects/Bait.h"
#include "game/world/objects/LevelActionArea.h"
#include "game/world/objects/LevelHazard.h"
#include "game/world/level/PhysicsUtils.h"

#include <cmath>

namespace {

// Creation needs a world that is not stepping and a finite point; anything
// else is a caller's mistake that the level survives: logged, nothing made.
bool canCreate(const char* what, b2World* world, const gx::Vec2& position) {
    // A null reason means the request is accepted. The first failing test gives the reason, and
    // the null test has to come first because the next one calls into the world. Box2D makes no
    // body while it is stepping, and makeBody uses the body it gets without a test.
    const char* why = nullptr;
    if (!world)
        why = "no world";
    else if (world->IsLocked())
        why = "the world is stepping";
    else if (!std::isfinite(position.x) || !std::isfinite(position.y))
        why = "the point is not finite";
    if (!why) return true;
    gx::logAt(gx::LogLevel::Warning, "level hazard (%s) not made: %s", what, why);
    return false;
}

} // namespace

// Builds the frame names for tentacle pictures 1 to 8 in advance. Index 0 therefore holds picture
// 1, the frame setUpJellyFish puts on each tentacle at the start.
LevelHazard::LevelHazard() {
    for (int i = 1; i <= 8; ++i)
        _tentacleFrames.push_back(formatString("level_hazard_lagoon_jellyfish_tentacle_%d.png", i));
    _tentacleFrameCount = static_cast<int>(_tentacleFrames.size());
}

// The bodies are the level's to remove (removeFromWorld): the world may be
// gone by the time the last holder lets go of the node.
LevelHazard::~LevelHazard() = default;

// Gives every kind the same starting state, facing right. The wolves and the entering flyers
// overwrite that later in their own set-up, so these defaults have to be in place first.
bool LevelHazard::init() {
    if (!initWithSpriteFrameName("empty.png")) return false;
    setAnchorPoint(gx::Vec2(0, 0));
    _facingRight = true;
    // Turn progress runs from 0, facing left, to 1, facing right, and turnStep derives the
    // horizontal scale from it. It must agree with _facingRight whenever no turn is under way.
    _turnProgress = 1;
    _jumpStrength = 1;
    _active = true;
    _runFrames = true;
    scheduleUpdateWithPriority(-1);
    // An empty holder for the sparks that updateShock adds and clears. It has order 1 so that the
    // sparks lie over the pictures, which addPicture adds without an order.
    _shockOverlay = QMUtils::createSpriteFromFrame("empty.png");
    if (_shockOverlay) {
        _shockOverlay->setAnchorPoint(gx::Vec2(0, 0));
        addChild(_shockOverlay.get(), 1);
    }
    // The pointer starts hidden, and setUp then either shows it or removes it. It hangs on the
    // front graphics and not on this node, so it does not move along by itself: update places it
    // each frame.
    _challengeIndicator = ChallengeIndicator::create(true);
    if (_challengeIndicator) {
        _challengeIndicator->setScale(1);
        _challengeIndicator->setVisible(false);
        if (auto front = FrontGraphicsHolder::currentIfAny()) front->addIndicatorChild(_challengeIndicator);
    }
    return true;
}

// Themes 0, 1 and 2 have their own bird or bat. Every other number, negative ones included, gets
// the pigeon.
int LevelHazard::flyerKindForTheme(int theme) {
    switch (theme) {
    case 0:
        return BatHazard;
    case 1:
        return PelicanHazard;
    case 2:
        return OwlHazard;
    default:
        return PigeonHazard;
    }
}

// Has to run before the set-up of the kind: setUpGroundCrawler and setUpFlyer read _kind to pick a
// picture, and makeBody creates the body in _world. The result is always true, and the creators do
// not look at it.
bool LevelHazard::setUp(b2World* world, int kind, int behaviour, const gx::Vec2& position) {
    _kind = kind;
    _behaviour = behaviour;
    // Only the animals challenge shows the pointer. In all other cases it is dropped here, so that
    // update has nothing to move.
    if (GameData::getInstance()->isAnimalsChallengeRunning()) {
        if (_challengeIndicator) {
            _challengeIndicator->setVisible(true);
            _challengeIndicator->activate(true);
            _challengeIndicator->animateIn();
        }
    } else {
        removeChallengeIndicator();
    }
    _world = world;
    setPosition(position);
    return true;
}

// Adds a picture as a child, placed relative to the hazard, and returns null when the frame gives
// no sprite. Callers keep the result as it is, so a later use of a picture has to allow for null.
std::shared_ptr<gx::Sprite> LevelHazard::addPicture(const std::string& frame, const gx::Vec2& anchor,
                                                    const gx::Vec2& at) {
    auto picture = QMUtils::createSpriteFromFrame(frame);
    if (!picture) return nullptr;
    picture->setAnchorPoint(anchor);
    picture->setPosition(at);
    addChild(picture.get());
    return picture;
}

// Makes a dynamic body out of one or more circles. The position comes in points and is converted
// here, but the circle centres and radii go to Box2D as they are and must be given in metres,
// relative to the body's centre.
b2Body* LevelHazard::makeBody(const gx::Vec2& position, float friction, float density, float gravityScale,
                              const std::vector<std::pair<gx::Vec2, float>>& circles) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    // Contacts cannot spin the body. Since update copies the body's angle to the node, the picture
    // stays upright as well.
    def.fixedRotation = true;
    def.allowSleep = true;
    def.awake = true;
    def.enabled = true;
    // Sharks and flyers pass 0 and so do not fall. For swimmers this is only the starting value,
    // because update sets the scale again each frame from the water level.
    def.gravityScale = gravityScale;
    def.position = pixelsToMeters(position);
    // The cast to gx::Node comes first, so whoever reads the pointer back must take it as a
    // gx::Node before casting further. It is a plain address and does not keep the hazard alive.
    def.userData.pointer = reinterpret_cast<uintptr_t>(static_cast<gx::Node*>(this));
    b2Body* body = _world->CreateBody(&def);
    for (const auto& [centre, radius] : circles) {
        // A local shape is enough, since CreateFixture makes its own copy.
        b2CircleShape shape;
        shape.m_radius = radius;
        shape.m_p.Set(centre.x, centre.y);
        b2FixtureDef fixture;
        fixture.shape = &shape;
        fixture.friction = friction;
        fixture.density = density;
        fixture.isSensor = false;
        // With group index 0 the category and mask alone decide what the hazard collides with.
        fixture.filter.categoryBits = Hazard;
        fixture.filter.maskBits = CollisionMask::kHazard;
        fixture.filter.groupIndex = 0;
        body->CreateFixture(&fixture);
    }
    return body;
}

void LevelHazard::setUpGroundCrawler(const gx::Vec2& position) {
    // A random share makes crawlers differ in pace: a draw of 0.5 gives 2.25. For the snake,
    // updateGroundCrawler swings the limit by 1 either way, so a base of 2 leaves at least 1. The
    // base must stay above that swing, because the clamp there needs a limit that is not negative.
    _maxSpeed = 2.0f + 0.5f * randomUnit();
    _acceleration = 1;
    if (_kind == SnakeHazard)
        _bodySprite = addPicture("level_hazard_swamp_snake.png", gx::Vec2(0.5f, 0.225f), gx::Vec2(0, -20));
    else
        _bodySprite = addPicture("level_hazard_beach_crab.png", gx::Vec2(0.5f, 2.0f / 7.0f), gx::Vec2(0, -6));
    _hitRect = gx::Rect(-15, -15, 30, 30);
    _halfHeight = 0;
    // The smaller circle sits half a metre above the larger one, so the body reaches from 0.625 m
    // below the centre to 0.9375 m above it.
    _body = makeBody(position, 0.1f, 1, 1, {{gx::Vec2(0, 0), 0.625f}, {gx::Vec2(0, 0.5f), 0.4375f}});
    // The stuck test measures from here. A crawler that does not get 2 points away from its
    // starting place turns about once its stuck time exceeds 7.
    _lastMoveX = position.x;
}

void LevelHazard::setUpJellyFish(const gx::Vec2& position) {
    _maxSpeed = 0.8f + 0.3f * randomUnit();
    _acceleration = 0.02f;
    // The holder with the tail, four tentacle arms and the bell, then the
    // membrane over everything.
    _bodySprite = addPicture("empty.png", gx::Vec2(0.5f, 0.5f), gx::Vec2(0, 0));
    // Without the holder the tail, arms and bell are left out, but the jellyfish still gets its
    // membrane, hit area and body.
    if (_bodySprite) {
        _jellyTail = QMUtils::createSpriteFromFrame("level_hazard_lagoon_jellyfish_tail.png");
        if (_jellyTail) {
            _jellyTail->setAnchorPoint(gx::Vec2(0.5f, 0.86f));
            _bodySprite->addChild(_jellyTail.get());
        }
        // The two arms on the left are mirrored by a negative x scale, and the inner pair differs
        // slightly in size, so four tentacles with the same frame do not look alike.
        const gx::Vec2 armAt[4] = {gx::Vec2(-9, 0), gx::Vec2(-3, 0), gx::Vec2(4, 0), gx::Vec2(9, 0)};
        const gx::Vec2 armScale[4] = {gx::Vec2(-1, 1), gx::Vec2(-0.9f, 0.95f), gx::Vec2(0.9f, 1.05f), gx::Vec2(1, 1)};
        for (size_t i = 0; i < 4; ++i) {
            // The arm carries place and scale, and the tentacle inside it carries only the frame
            // and its anchor. If either cannot be made, its slot stays unset and the loop goes on
            // with the next arm.
            auto arm = qm_node_allocator<gx::Node>::create();
            if (!arm) continue;
            arm->setPosition(armAt[i]);
            arm->setScaleX(armScale[i].x);
            arm->setScaleY(armScale[i].y);
            _bodySprite->addChild(arm.get());
            _tentacleArms[i] = arm;
            auto tentacle = QMUtils::createSpriteFromFrame(_tentacleFrames[0]);
            if (!tentacle) continue;
            tentacle->setAnchorPoint(gx::Vec2(0.5f, 0.81f));
            arm->addChild(tentacle.get());
            _tentacles[i] = tentacle;
        }
        _jellyBody = QMUtils::createSpriteFromFrame("level_hazard_lagoon_jellyfish_body.png");
        if (_jellyBody) {
            _jellyBody->setAnchorPoint(gx::Vec2(0.5f, 3.0f / 11.0f));
            _bodySprite->addChild(_jellyBody.get());
        }
    }
    // Added after the holder, so it is drawn over the bell and tentacles. Kept as the head sprite,
    // it also takes the flashing tint of updateShock.
    _headSprite = addPicture("level_hazard_lagoon_jellyfish_membrane.png", gx::Vec2(0.5f, 0.5f), gx::Vec2(0, 0));
    _hitRect = gx::Rect(-16, -33, 32, 66);
    _halfHeight = 32;
    // Two overlapping circles make an upright capsule 2 m tall and 1.25 m wide.
    _body = makeBody(position, 0.02f, 0.5f, 1, {{gx::Vec2(0, 0.375f), 0.625f}, {gx::Vec2(0, -0.375f), 0.625f}});
}

void LevelHazard::setUpShark(const gx::Vec2& position) {
    _maxSpeed = 3.0f + 0.5f * randomUnit();
    _acceleration = 0.3f;
    _bodySprite = addPicture("lagoon_shark_00.png", gx::Vec2(0.5f, 0.44f), gx::Vec2(0, 0));
    // The head is a picture of its own, so the jaws can change while the body keeps its frame.
    // This is the closed mouth that update returns to when the bite timer runs out.
    _headSprite = addPicture("lagoon_shark_head_normal.png", gx::Vec2(0.5f, 0.44f), gx::Vec2(0, 0));
    _hitRect = gx::Rect(-55, -15, 110, 30);
    _halfHeight = 20;
    // Four circles 0.9375 m apart with a radius of 0.625 m overlap into one long body, from
    // -2.03125 m to 2.03125 m. There is no friction and no gravity to begin with.
    _body = makeBody(position, 0, 0.5f, 0,
                     {{gx::Vec2(-1.40625f, 0), 0.625f},
                      {gx::Vec2(-0.46875f, 0), 0.625f},
                      {gx::Vec2(0.46875f, 0), 0.625f},
                      {gx::Vec2(1.40625f, 0), 0.625f}});
}

// Shared by both wolves. The mount has exactly twice the sizes of the lone wolf: hit area, half
// height, foot offset and body radius. Change them together, or the ground and obstacle rays no
// longer fit the body.
void LevelHazard::setUpWolf(const gx::Vec2& position, bool mount) {
    _maxSpeed = 10;
    _acceleration = 0.5f;
    _bodySpriteOffset = gx::Vec2(0, 7);
    _bodySprite = addPicture("empty.png", gx::Vec2(0.5f, 0.5f), _bodySpriteOffset);
    _headSprite = addPicture("empty.png", gx::Vec2(0.5f, 0.5f), _bodySpriteOffset);
    if (mount) {
        _hitRect = gx::Rect(-80, -50, 160, 100);
        _halfHeight = 60;
        _footOffset = 46;
        _body = makeBody(position, 0.05f, 1, 1.5f, {{gx::Vec2(0, 0), 1.875f}});
    } else {
        _hitRect = gx::Rect(-40, -25, 80, 50);
        _halfHeight = 30;
        _footOffset = 23;
        _body = makeBody(position, 0.05f, 1, 1.5f, {{gx::Vec2(0, 0), 0.9375f}});
    }
    // Faces left at the start.
    _facingRight = false;
    // The facing flag, turn progress and scale are set together. With progress left at 1, the next
    // turnStep would draw the wolf facing right while it counts as facing left.
    _facingForOwner = false;
    _turnProgress = 0;
    setScaleX(-1);
}

void LevelHazard::setUpFlyer(const gx::Vec2& position) {
    // Flyers gain speed slowly: at 0.05 a frame, one with a top speed of 3.5 needs about 70 frames
    // from rest.
    _maxSpeed = 3.5f + randomUnit();
    _acceleration = 0.05f;
    switch (_kind) {
    case BatHazard:
        _bodySprite = addPicture("level_hazard_swamp_bat_00.png", gx::Vec2(0.5f, 0.5f), gx::Vec2(0, 0));
        break;
    case PelicanHazard:
        _bodySprite = addPicture("level_hazard_beach_pelican_00.png", gx::Vec2(0.5f, 0.5f), gx::Vec2(8, 6));
        break;
    case OwlHazard:
        _bodySprite = addPicture("level_hazard_snow_owl_00.png", gx::Vec2(0.5f, 0.5f), gx::Vec2(8, 6));
        break;
    default:
        _bodySprite = addPicture("level_hazard_city_pigeon_00.png", gx::Vec2(0.5f, 0.5f), gx::Vec2(8, 6));
        break;
    }
    _hitRect = gx::Rect(-15, -15, 30, 30);
    _halfHeight = 0;
    _body = makeBody(position, 0, 0.5f, 0, {{gx::Vec2(0, 0), 0.625f}});
    // A second body of the same size, which updateFlyer moves to the bobbing picture. The first
    // body keeps the flight path without the bob, so the bobbing does not add up from frame to
    // frame.
    _shadowBody = makeBody(position, 0, 1, 0, {{gx::Vec2(0, 0), 0.625f}});
}

// ---- the creators

std::shared_ptr<LevelHazard> LevelHazard::createGroundHazard(b2World* world, const gx::Vec2& position, int theme,
                                                             const Cliffs& cliffs) {
    // The test comes before anything is made, so a refusal leaves nothing behind. Callers of every
    // creator here must be ready for null.
    if (!canCreate("crawler", world, position)) return nullptr;
    auto hazard = qm_node_allocator<LevelHazard>::create();
    if (!hazard) return nullptr;
    // Theme 0 gives the snake and every other theme the crab. The kind has to be known before
    // setUpGroundCrawler chooses the picture.
    hazard->setUp(world, theme == 0 ? SnakeHazard : CrabHazard, GroundCrawler, position);
    hazard->_cliffs = cliffs;
    hazard->setUpGroundCrawler(position);
    return hazard;
}

std::shared_ptr<LevelHazard> LevelHazard::createJellyFish(b2World* world, const gx::Vec2& position, float waterLevel) {
    if (!canCreate("jellyfish", world, position)) return nullptr;
    auto hazard = qm_node_allocator<LevelHazard>::create();
    if (!hazard) return nullptr;
    hazard->setUp(world, JellyFishHazard, JellyFishSwimmer, position);
    hazard->_waterLevel = waterLevel;
    hazard->setUpJellyFish(position);
    hazard->_levelInfo = LevelInfo::levelInfoForLevel(GameState::getInstance()->currentLevel);
    // The path is planned last, when the water level, body and level data are in place. Here the
    // argument is false; update passes true when it plans again after a throw.
    hazard->planWaterPath(false);
    // Must follow the set-up, when the child pictures exist. The depth tint in update is set on
    // the hazard itself and reaches the pictures through this cascade.
    QMUtils::setCascadeColorRecursive(hazard.get(), true);
    return hazard;
}

std::shared_ptr<LevelHazard> LevelHazard::createShark(b2World* world, const gx::Vec2& position, float waterLevel) {
    if (!canCreate("shark", world, position)) return nullptr;
    auto hazard = qm_node_allocator<LevelHazard>::create();
    if (!hazard) return nullptr;
    hazard->setUp(world, SharkHazard, SharkSwimmer, position);
    hazard->_waterLevel = waterLevel;
    // The same order as for the jellyfish: water level, pictures and body, level data, then the
    // path, and the colour cascade at the end.
    hazard->setUpShark(position);
    hazard->_levelInfo = LevelInfo::levelInfoForLevel(GameState::getInstance()->currentLevel);
    hazard->planWaterPath(false);
    QMUtils::setCascadeColorRecursive(hazard.get(), true);
    return hazard;
}

std::shared_ptr<LevelHazard> LevelHazard::createWolf(b2World* world, const gx::Vec2& position, int,
                                                     const Cliffs& cliffs, bool summoned) {
    if (!canCreate("wolf", world, position)) return nullptr;
    auto hazard = qm_node_allocator<LevelHazard>::create();
    if (!hazard) return nullptr;
    hazard->setUp(world, WolfHazard, LoneWolf, position);
    hazard->_cliffs = cliffs;
    hazard->_summoned = summoned;
    // A point far to the left, matching the wolf's first facing. hasLineOfSight refuses targets
    // more than 600 points away, so this one counts as unseen unless the wolf is near it.
    hazard->_targetPoint = gx::Vec2(-10000, 0);
    const float r = randomUnit();
    // Splits the draw into about equal thirds: 0.2 gives 4, 0.5 gives 5 and 0.9 gives 6.
    hazard->_wolfVariant = r < 0.33f ? 4 : r < 0.66f ? 5 : 6;
    hazard->_leavesWithBounds = true;
    hazard->setUpWolf(position, false);
    return hazard;
}

std::shared_ptr<LevelHazard> LevelHazard::createMountWolf(b2World* world, const gx::Vec2& position, int,
                                                          const Cliffs& cliffs) {
    if (!canCreate("mount wolf", world, position)) return nullptr;
    auto hazard = qm_node_allocator<LevelHazard>::create();
    if (!hazard) return nullptr;
    // A mount is the same kind as the lone wolf. Only the behaviour differs, and update chooses
    // the step by behaviour.
    hazard->setUp(world, WolfHazard, MountWolf, position);
    hazard->_cliffs = cliffs;
    hazard->_targetPoint = gx::Vec2(-10000, 0);
    const float r = randomUnit();
    hazard->_wolfVariant = r < 0.33f ? 4 : r < 0.66f ? 5 : 6;
    hazard->_leavesWithBounds = false;
    hazard->setUpWolf(position, true);
    return hazard;
}

std::shared_ptr<LevelHazard> LevelHazard::createPatrollingFlyer(b2World* world, const gx::Rect& rect, int theme) {
    if (!canCreate("patrolling flyer", world, rect.origin)) return nullptr;
    auto hazard = qm_node_allocator<LevelHazard>::create();
    if (!hazard) return nullptr;
    hazard->setUp(world, flyerKindForTheme(theme), PatrollingFlyer, rect.origin);
    hazard->_patrolStart = rect.origin;
    // The beat is level: only the width of the rectangle counts, not its height. An origin of
    // (100, 300) and a width of 400 give a beat from x 100 to x 500 at height 300.
    hazard->_patrolEnd = rect.origin + gx::Vec2(rect.size.width, 0);
    // The target and the flag must name the same end, because updateFlyer flips the flag on
    // arrival and takes the next target from it.
    hazard->_flightTarget = hazard->_patrolEnd;
    hazard->_headingToEnd = true;
    hazard->setUpFlyer(rect.origin);
    return hazard;
}

std::shared_ptr<LevelHazard> LevelHazard::createEnteringFlyer(b2World* world, const gx::Vec2& position, int theme,
                                                              const Cliffs& cliffs, bool summoned) {
    if (!canCreate("entering flyer", world, position)) return nullptr;
    const float visibleWidth = gx::Director::getInstance()->getVisibleSize().width;
    gx::Vec2 start = position;
    gx::Vec2 target = position;
    // Enters from the side the player does not face away from: from the
    // right towards the left or the other way, just outside the view.
    if (randomUnit() < 0.5f) {
        // The target lies far beyond the start, so the flyer keeps one direction. With position.x
        // 500 and a view 1000 wide it starts at 1470 and flies left; from 1600 on it starts 100
        // points left of the position instead.
        target.x = -10000;
        start.x = position.x >= 1600 ? position.x - 100 : position.x + visibleWidth - 30;
    } else {
        target.x = 10000;
        // The mirrored case: with the same numbers the start is -500. At -3500 and below it is 100
        // points right of the position, so -4000 gives -3900.
        start.x = position.x <= -3500 ? position.x + 100 : position.x - visibleWidth;
    }
    auto hazard = qm_node_allocator<LevelHazard>::create();
    if (!hazard) return nullptr;
    hazard->setUp(world, flyerKindForTheme(theme), PatrollingFlyer, start);
    hazard->_cliffs = cliffs;
    hazard->_summoned = summoned;
    hazard->_flightTarget = target;
    hazard->setUpFlyer(start);
    // Every entering flyer starts facing left, even one bound for the right. That one turns in
    // updateFlyer as soon as its speed passes 0.1.
    hazard->_facingRight = false;
    hazard->_facingForOwner = false;
    hazard->_turnProgress = 0;
    hazard->setScaleX(-1);
    return hazard;
}

std::shared_ptr<LevelHazard> LevelHazard::createPassingFlyer(b2World* world, const gx::Vec2& start, const gx::Vec2& end,
                                                             int theme, bool followsFlock) {
    if (!canCreate("passing flyer", world, start)) return nullptr;
    auto hazard = qm_node_allocator<LevelHazard>::create();
    if (!hazard) return nullptr;
    // The passing behaviour makes updateFlyer mark the flyer finished near its target, where a
    // patrolling one would turn back.
    hazard->setUp(world, flyerKindForTheme(theme), PassingFlyer, start);
    hazard->_followsFlock = followsFlock;
    hazard->_flightTarget = end;
    hazard->setUpFlyer(start);
    return hazard;
}
