/*
 * Builds collectable items by putting pictures and actions on top of GraphicItem, which supplies
 * the Box2D body. Each create() makes the object and runs its init, which calls the GraphicItem
 * init before touching _body or _image. Coins and machine parts share initDropped, which hands
 * back a holder sprite for glow, icon and float; the two darts share initDart and differ in weapon
 * id and scale. A failed GraphicItem init makes create() return null, while a coin, part or tesla
 * item without an image still counts as made.
 */
#include "game/world/objects/Pickables.h"

#include "engine/actions/ActionAnimate.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/scene/Animation.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/catalogues/equipment/ItemsInfo.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/SpritePlaceholder.h"
#include "game/data/save/GameData.h"
#include "game/world/level/PhysicsUtils.h"
#include "game/catalogues/equipment/PickableItemsInfo.h"

#include <cmath>

namespace {

// Callers use the result without a null test, so a missing frame has to come back as a placeholder
// sprite.
std::shared_ptr<gx::Sprite> spriteOf(const std::string& frame) {
    return qm_node_allocator<gx::Sprite>::hold(createSpriteOrPlaceholder(frame, false));
}

gx::ActionInterval* sineInOut(gx::ActionInterval* action) {
    return gx::EaseSineInOut::create(action);
}

// The coin and the machine part: a body that meets level ground only, never
// turns, and carries an upright picture.
void makeGroundOnlyAndUpright(GraphicItem& item) {
    // Set before the body test, so the picture rule holds even without a body.
    item._keepImageUpright = true;
    if (!item._body) return;
    item._body->SetFixedRotation(true);
    item._body->SetLinearDamping(0);
    // Box2D normally lets two fixtures touch only if each one's mask holds the other's category,
    // so both values have to be set to limit what the item meets.
    setBodyFixturesCategoryBits(item._body, GroundOnlyItem);
    setBodyFixturesMaskBits(item._body, CollisionMask::kGroundOnlyItem);
}

// In the city a drop that sinks below its drop height is slowed, and gone
// 40 points below it; a drop thrown up faster than 15 m/s is slowed to it.
void keepNearDropHeight(GraphicItem& item, const gx::Vec2& dropPosition) {
    b2Body* body = item._body;
    if (!body) return;
    const float y = body->GetPosition().y * kPointsPerMeter;
    // The drop height counts only once _lifetime is above 10, and no longer after the item is
    // marked for removal.
    if (!item._readyForRemoval && item._lifetime > 10) {
        // For a drop made at height 300, sinking is slowed below 290 and the item expires below
        // 260.
        if (y < dropPosition.y - 40) item.expire();
        if (y < dropPosition.y - 10) {
            const b2Vec2 v = body->GetLinearVelocity();
            // Applied again on each update below the line, so the vertical speed shrinks quickly:
            // ten updates leave about a tenth of it. The sideways speed is kept.
            body->SetLinearVelocity(b2Vec2(v.x, v.y * 0.8f));
            // SetLinearVelocity wakes a body only for a velocity other than zero; this call covers
            // a body at rest too.
            body->SetAwake(true);
        }
    }
    // Read again because the block above may have changed it. This cap applies at any lifetime and
    // height.
    const b2Vec2 v = body->GetLinearVelocity();
    if (v.y > 15) body->SetLinearVelocity(b2Vec2(v.x, 15));
}

} // namespace

// ------------------------------------------------------ coins and parts

bool DroppedPickable::initDropped(b2World* world, const std::shared_ptr<PickableItemsInfo>& info,
                                  const gx::Vec2& position, bool staysNearDropHeight, float vx, float vy,
                                  float holderSpread, std::shared_ptr<gx::Sprite>& holder) {
    // Emptied first so that the caller can tell the outcomes apart: false means no item, true with
    // an empty holder means an item without a picture.
    holder.reset();
    if (!info) return false;
    // Touches characters: a drop that came to rest keeps its node where it
    // lies (only its body goes) until the player takes it. Its body then
    // meets the ground only.
    if (!GraphicItem::initWithWorld(world, spriteOf("empty.png"), gx::Vec2(1, 1), position, 2, true, true, false, 0, vx,
                                    vy, 0, 0.95f, 0))
        return false;
    // Must follow the GraphicItem init, since it changes the fixtures of the body made there.
    makeGroundOnlyAndUpright(*this);
    _dropPosition = position;
    _staysNearDropHeight = staysNearDropHeight;
    _itemInfo = info;
    // Without an image the item is still valid; there is just nothing to decorate.
    if (!_image) return true;
    _image->setAnchorPoint(gx::Vec2(0, 0));
    holder = spriteOf("empty.png");
    holder->setAnchorPoint(gx::Vec2(0, 0));
    // Coins float at different heights; a spread of 0 draws nothing.
    holder->setPosition(gx::Vec2(0, 25 + (holderSpread > 0 ? holderSpread * randomUnit() : 0.0f)));
    // The holder hangs under _image, so its float moves the picture in relation to the body and
    // never moves the body itself.
    _image->addChild(holder.get());
    return true;
}

void DroppedPickable::update(float dt) {
    GraphicItem::update(dt);
    // Runs after the base update, so it sees the lifetime and removal flag as that call left them.
    if (_staysNearDropHeight) keepNearDropHeight(*this, _dropPosition);
}

// ------------------------------------------------------------------ coin

std::shared_ptr<PickableCoin> PickableCoin::create(b2World* world, const std::shared_ptr<PickableItemsInfo>& info,
                                                   const gx::Vec2& position, bool staysNearDropHeight, float vx,
                                                   float vy) {
    auto coin = qm_node_allocator<PickableCoin>::create();
    // The factories here all work this way: a failed init becomes null, and the caller never
    // receives a half-made item.
    if (!coin || !coin->initWithWorld(world, info, position, staysNearDropHeight, vx, vy)) return nullptr;
    return coin;
}

bool PickableCoin::initWithWorld(b2World* world, const std::shared_ptr<PickableItemsInfo>& info,
                                 const gx::Vec2& position, bool staysNearDropHeight, float vx, float vy) {
    // A coin whose body could not be made is not made at all (it would lie
    // nowhere, uncollectable).
    std::shared_ptr<gx::Sprite> holder;
    // The spread of 10 starts the holder between 25 and 35, the same range the float below moves
    // in.
    if (!initDropped(world, info, position, staysNearDropHeight, vx, vy, 10, holder)) return false;
    if (!holder) return true;
    auto glow = spriteOf("coin_glow_small.png");
    glow->setOpacity(140);
    holder->addChild(glow.get());
    // Starts as an empty picture because the animation supplies the visible frames. If none of
    // them is found, only the glow shows.
    auto coin = spriteOf("empty.png");
    holder->addChild(coin.get());
    // The spin: 21 frames, one loop per run.
    const float delay = 0.03f + (2 * randomUnit() - 1) * 0.01f;
    std::vector<gx::SpriteFrame*> frames;
    // The number follows a fixed 0 and is not padded: 3 gives gameplay_coin_03.png and 12 gives
    // gameplay_coin_012.png. A missing frame is left out, which shortens the loop.
    for (int i = 0; i <= 20; ++i)
        if (auto* frame = gx::SpriteFrameCache::getInstance()->getSpriteFrameByName("gameplay_coin_0" +
                                                                                    std::to_string(i) + ".png"))
            frames.push_back(frame);
    if (!frames.empty())
        coin->runAction(
            gx::RepeatForever::create(gx::Animate::create(gx::Animation::createWithSpriteFrames(frames, delay))));
    // The float.
    const float u = 1.5f + (2 * randomUnit() - 1) * 0.2f;
    auto* up = sineInOut(gx::MoveTo::create(u, gx::Vec2(0, 35)));
    auto* down = sineInOut(gx::MoveTo::create(u, gx::Vec2(0, 25)));
    holder->runAction(gx::RepeatForever::create(randomUnit() < 0.5f ? gx::Sequence::create(up, down, nullptr)
                                                                    : gx::Sequence::create(down, up, nullptr)));
    // The glow pulses once a spin.
    const float half = delay * 21 * 0.5f;
    glow->runAction(gx::RepeatForever::create(gx::Sequence::create(
        sineInOut(gx::ScaleTo::create(half, 0.8f)), sineInOut(gx::ScaleTo::create(half, 1.0f)), nullptr)));
    // Decided once, when the coin is made; a challenge that starts later does not mark coins
    // already lying there.
    if (auto data = GameData::getInstance(); data && data->isCoinsChallengeRunning()) {
        addChallengeIndicator(true);
        _challengeIndicatorOffset = gx::Vec2(0, 80);
    }
    return true;
}

void PickableCoin::pickUp() {
    // Done before the base pick-up and without asking whether the challenge runs, so it is also
    // called for coins that never had an indicator.
    removeChallengeIndicator();
    GraphicItem::pickUp();
}

// ---------------------------------------------------------- machine part

std::string PickableMachinePart::iconForType(int type) {
    // The type is the index into this table, so the order is fixed and a new icon goes at the end,
    // together with the upper bound of 8 below.
    static const char* const kIcons[] = {"resPowerIcon.png",
                                         "resSmeltingIcon.png",
                                         "reslaboratoryIcon.png",
                                         "resWaterIcon.png",
                                         "machine_part_firecraker_amount_icon_gameplay.png",
                                         "special_zombie_part_1.png",
                                         "special_zombie_part_2.png",
                                         "special_zombie_part_3.png",
                                         "special_zombie_part_4.png"};
    return type >= 0 && type <= 8 ? kIcons[type] : "";
}

float PickableMachinePart::iconScaleForType(int type) {
    // The first four icons are shown smaller than the rest. A type outside the table gets 0.9 too,
    // but no picture is made for it.
    return type >= 0 && type <= 3 ? 0.4f : 0.9f;
}

std::shared_ptr<PickableMachinePart> PickableMachinePart::create(b2World* world,
                                                                 const std::shared_ptr<PickableItemsInfo>& info,
                                                                 const gx::Vec2& position, bool staysNearDropHeight,
                                                                 float vx, float vy) {
    auto part = qm_node_allocator<PickableMachinePart>::create();
    if (!part || !part->initWithWorld(world, info, position, staysNearDropHeight, vx, vy)) return nullptr;
    return part;
}

bool PickableMachinePart::initWithWorld(b2World* world, const std::shared_ptr<PickableItemsInfo>& info,
                                        const gx::Vec2& position, bool staysNearDropHeight, float vx, float vy) {
    std::shared_ptr<gx::Sprite> holder;
    // A spread of 0 puts the holder at exactly 25, the lower end of the float below, so the
    // movement starts without a jump.
    if (!initDropped(world, info, position, staysNearDropHeight, vx, vy, 0, holder)) return false;
    if (!holder) return true;
    auto glow = spriteOf("coin_glow_small.png");
    glow->setPosition(gx::Vec2(0, 5));
    glow->setScale(1.3f);
    glow->setOpacity(127);
    holder->addChild(glow.get());
    auto rays = spriteOf("machine_part_glow_gameplay.png");
    rays->setScale(1.2f);
    rays->setOpacity(127);
    rays->runAction(gx::RepeatForever::create(gx::RotateBy::create(3, 360)));
    holder->addChild(rays.get());
    // For a machine part the item id serves as the part type. An id without an icon still leaves
    // the glow and the turning rays.
    const std::string icon = iconForType(info->itemId);
    if (!icon.empty()) {
        auto picture = spriteOf(icon);
        picture->setScale(iconScaleForType(info->itemId));
        // The angles are absolute, so after the first turn from upright to -4 degrees the icon
        // rocks evenly between -4 and 4.
        picture->runAction(gx::RepeatForever::create(gx::Sequence::create(
            sineInOut(gx::RotateTo::create(0.5f, -4)), sineInOut(gx::RotateTo::create(0.5f, 4)), nullptr)));
        holder->addChild(picture.get());
    }
    holder->runAction(
        gx::RepeatForever::create(gx::Sequence::create(sineInOut(gx::MoveTo::create(1.5f, gx::Vec2(0, 29))),
                                                       sineInOut(gx::MoveTo::create(1.5f, gx::Vec2(0, 25))), nullptr)));
    // Pulses between 1.04 and 1.3, in the 0.315 s half beat that a coin has at its middle frame
    // delay of 0.03 s.
    glow->runAction(gx::RepeatForever::create(gx::Sequence::create(
        sineInOut(gx::ScaleTo::create(0.315f, 1.3f * 0.8f)), sineInOut(gx::ScaleTo::create(0.315f, 1.3f)), nullptr)));
    if (auto data = GameData::getInstance(); data && data->isPartsChallengeRunning()) addChallengeIndicator(true);
    scheduleUpdate();
    return true;
}

void PickableMachinePart::pickUp() {
    GraphicItem::pickUp();
    // Unlike the coin, the part lets go of its indicator after the base pick-up, and only if the
    // challenge is running at that moment.
    if (auto data = GameData::getInstance(); data && data->isPartsChallengeRunning()) releaseChallengeIndicator();
}

// ------------------------------------------------------------------- net

std::shared_ptr<PickableNet> PickableNet::create(b2World* world, const std::shared_ptr<PickableItemsInfo>& info,
                                                 const gx::Vec2& position, bool levelHasWater, float vx, float vy,
                                                 float waterLevel) {
    auto net = qm_node_allocator<PickableNet>::create();
    if (!net || !net->initWithWorld(world, info, position, levelHasWater, vx, vy, waterLevel)) return nullptr;
    return net;
}

bool PickableNet::initWithWorld(b2World* world, const std::shared_ptr<PickableItemsInfo>& info,
                                const gx::Vec2& position, bool levelHasWater, float vx, float vy, float waterLevel) {
    // Unlike coins and parts, the net passes on the water flag and level, and it keeps the
    // collision filter and free rotation that this init gives it.
    if (!GraphicItem::initWithWorld(world, spriteOf("net_compressed.png"), gx::Vec2(1, 1), position, 2, true, true,
                                    levelHasWater, 0, vx, vy, 0, 0.9f, waterLevel))
        return false;
    _itemInfo = info;
    if (_image) {
        // Only the picture pops up from nothing in 0.1 s; the body has been made already and does
        // not grow with it.
        _image->setScale(0);
        _image->runAction(gx::EaseSineOut::create(gx::ScaleTo::create(0.1f, 1)));
    }
    // Box2D divides the spin by 1 + damping x step time, so at 60 steps a second 3.0 takes off
    // nearly 5% a step and a tumbling net soon settles.
    _body->SetAngularDamping(3.0f);
    return true;
}

// ------------------------------------------------------------------ darts

std::shared_ptr<PickableTranquilizerArrow>
PickableTranquilizerArrow::create(b2World* world, const std::shared_ptr<PickableItemsInfo>& info,
                                  const gx::Vec2& position, bool stuck, b2Body* stickTo, bool levelHasWater, float vx,
                                  float vy, float angle, float waterLevel) {
    auto dart = qm_node_allocator<PickableTranquilizerArrow>::create();
    if (!dart || !dart->initWithWorld(world, info, position, stuck, stickTo, levelHasWater, vx, vy, angle, waterLevel))
        return nullptr;
    return dart;
}

bool PickableTranquilizerArrow::initWithWorld(b2World* world, const std::shared_ptr<PickableItemsInfo>& info,
                                              const gx::Vec2& position, bool stuck, b2Body* stickTo, bool levelHasWater,
                                              float vx, float vy, float angle, float waterLevel) {
    return initDart(5, gx::Vec2(0.8f, 0.8f), world, info, position, stuck, stickTo, levelHasWater, vx, vy, angle,
                    waterLevel);
}

bool PickableTranquilizerArrow::initDart(int weapon, const gx::Vec2& scale, b2World* world,
                                         const std::shared_ptr<PickableItemsInfo>& info, const gx::Vec2& position,
                                         bool stuck, b2Body* stickTo, bool levelHasWater, float vx, float vy,
                                         float angle, float waterLevel) {
    const auto weaponInfo = GameData::getInstance()->weaponInfo(weapon);
    // A stuck dart of either weapon shows the same hit picture; a loose one shows the projectile
    // image of its weapon.
    auto picture = spriteOf(stuck ? "tranquilizer_arrow_hit.png" : weaponInfo->projectileImage);
    picture->setScaleX(scale.x);
    picture->setScaleY(scale.y);
    // A random spin from -30 to 30, so loose darts do not all tumble alike.
    const float spin = (2 * randomUnit() - 1) * 30;
    if (!GraphicItem::initWithWorld(world, picture, gx::Vec2(1, 1), position, 2, false, true, levelHasWater, angle, vx,
                                    vy, spin, 0.9f, waterLevel))
        return false;
    _itemInfo = info;
    if (_image) {
        _image->setAnchorPoint(weaponInfo->anchor);
        // The body angle is in radians and counter-clockwise, the sprite's in degrees and
        // clockwise, hence the factor and the minus sign: 0.5 becomes about -28.6.
        _image->setRotation(-angle * 57.29578f);
    }
    setPosition(position);
    _body->SetAngularDamping(0.2f);
    _splashOnWaterCrossing = true;
    // A stuck dart stays where it hit.
    if (stuck && stickTo) {
        b2WeldJointDef weld;
        // The weld takes its anchor and relative angle from where the two bodies are now, so the
        // dart has to be placed and turned before this.
        weld.Initialize(_body, stickTo, _body->GetWorldCenter());
        world->CreateJoint(&weld);
        // A disabled body stays in the world but collides with nothing and is not moved by the
        // solver.
        _body->SetEnabled(false);
    }
    return true;
}

std::shared_ptr<PickableFreezerGunAmmo> PickableFreezerGunAmmo::create(b2World* world,
                                                                       const std::shared_ptr<PickableItemsInfo>& info,
                                                                       const gx::Vec2& position, bool stuck,
                                                                       b2Body* stickTo, bool levelHasWater, float vx,
                                                                       float vy, float angle, float waterLevel) {
    auto dart = qm_node_allocator<PickableFreezerGunAmmo>::create();
    if (!dart || !dart->initWithWorld(world, info, position, stuck, stickTo, levelHasWater, vx, vy, angle, waterLevel))
        return nullptr;
    return dart;
}

bool PickableFreezerGunAmmo::initWithWorld(b2World* world, const std::shared_ptr<PickableItemsInfo>& info,
                                           const gx::Vec2& position, bool stuck, b2Body* stickTo, bool levelHasWater,
                                           float vx, float vy, float angle, float waterLevel) {
    // Differs from the tranquilizer dart only in weapon id and a narrower picture; body, spin and
    // sticking come from initDart.
    return initDart(8, gx::Vec2(0.5f, 0.8f), world, info, position, stuck, stickTo, levelHasWater, vx, vy, angle,
                    waterLevel);
}

// ------------------------------------------------------------------ tesla

std::shared_ptr<PickableTeslaAmmo> PickableTeslaAmmo::create(b2World* world,
                                                             const std::shared_ptr<PickableItemsInfo>& info,
                                                             const gx::Vec2& position, const b2Vec2& velocity,
                                                             float angle, b2Body* unused) {
    auto ammo = qm_node_allocator<PickableTeslaAmmo>::create();
    if (!ammo || !ammo->initWithWorld(world, info, position, velocity, angle, unused)) return nullptr;
    return ammo;
}

bool PickableTeslaAmmo::initWithWorld(b2World* world, const std::shared_ptr<PickableItemsInfo>& info,
                                      const gx::Vec2& position, const b2Vec2& velocity, float angle, b2Body*) {
    auto picture = spriteOf("tesla_ammo_pickable.png");
    picture->setScale(0.8f);
    // No water is passed here, whatever the level has, and the body starts without spin.
    if (!GraphicItem::initWithWorld(world, picture, gx::Vec2(1, 1), position, 2, true, true, false, angle, velocity.x,
                                    velocity.y, 0, 0.9f, 0))
        return false;
    _itemInfo = info;
    setPosition(position);
    _body->SetFixedRotation(true);
    // Takes the bounce out of the first fixture, so the ammunition lands without hopping.
    if (b2Fixture* first = _body->GetFixtureList()) first->SetRestitution(0);
    // Without an image the body alone is a complete item.
    if (!_image) return true;
    // Only the picture rises and bobs; the body stays.
    gx::Sprite* image = _image.get();
    // An endless action never finishes, so it cannot be a step of a sequence. This callback starts
    // it separately once the rise is over.
    auto* bob = gx::CallFunc::create([image] {
        // The two moves cancel out, so the picture swings between 40 and 50 points above its start
        // without drifting.
        image->runAction(gx::RepeatForever::create(
            gx::Sequence::create(sineInOut(gx::MoveBy::create(0.5f, gx::Vec2(0, 10))),
                                 sineInOut(gx::MoveBy::create(0.5f, gx::Vec2(0, -10))), nullptr)));
    });
    _image->runAction(gx::Sequence::create(sineInOut(gx::MoveBy::create(0.6f, gx::Vec2(0, 40))), bob, nullptr));
    auto spark = spriteOf("tesla_ammo_1.png");
    spark->setPosition(gx::Vec2(15, 15));
    _image->addChild(spark.get());
    // The spark rides up with the picture as its child, shrinks to 0.65 in 0.1 s and has faded out
    // after 0.2 s, well before the 0.6 s rise ends.
    spark->runAction(gx::Sequence::create(gx::EaseSineIn::create(gx::ScaleTo::create(0.1f, 0.65f)),
                                          gx::FadeOut::create(0.1f), nullptr));
    return true;
}
