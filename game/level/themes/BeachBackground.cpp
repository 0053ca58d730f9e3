// The beach's background: the horizon (sky, drifting clouds, sea, swaying
// islands and, in some levels, the castaway ship), the palms behind the
// ground, the swaying front items in front of the actors, the ground's base
// strip with its detail balls, and their parallax.

#include "game/level/themes/Catch_beach.h"
#include "game/level/themes/SceneryMeshes.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/DebugVariables.h"
#include "game/core/shell/Device.h"
#include "game/ui/widgets/DataNode.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/catalogues/levels/LevelInfo.h"
#include "game/level/themes/ThemeParts.h"
#include "game/world/objects/CageShip.h"
#include "game/world/level/PhysicsUtils.h"
#include "game/world/level/RayCastCallbackForGroundOnly.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kBgEmpty = "beach_bg_empty.png";
constexpr const char* kGameEmpty = "beach_game_empty.png";
// The sky gradient's and the sea gradient's heights: the flat colours
// continue where they end.
constexpr float kSkyGradientHeight = 348.0f;
constexpr float kSeaGradientHeight = 154.0f;
// Drift of the clouds per frame.
constexpr float kCloudDrift = 0.15f;
// The castaway ship's speed (points per second) and the share of the levels
// it sails in.
constexpr float kShipSpeed = 30.0f;
constexpr float kShipChance = 0.15f;
// A palm's crown stands this high over its holder, and the holders lie up
// to this far under the palm root.
constexpr float kPalmCrownFoot = 200.0f;
constexpr float kPalmLowest = -200.0f;
// The palm root's travel with the view (see placePalmsAndFront): at rest it
// stands this far right, and it moves twice as far again for every screen
// width the view has travelled.
constexpr float kPalmDrift = 60.0f;
// The sand a palm's trunk keeps clear of a pit's opening, in points from
// the trunk's side: the pit's heaped lip and a stretch of flat beach, so no
// palm seems to grow out of the pit's edge.
constexpr float kPalmClearOfPit = 60.0f;
// A trunk's half width at its foot, in points.
constexpr float kPalmTrunkHalf = 20.0f;
// A palm moved out of the opening view keeps its crown this far past the
// screen's side (points).
constexpr float kPalmOutOfView = 40.0f;
// The view still drifts this far (points) after it first comes to rest: a
// trunk that shows less than this past the screen's side is out of sight by
// the time the player looks, its crown a lone frond at the edge.
constexpr float kViewDrift = 30.0f;
// The view is at rest once it has moved less than this (points a frame) for
// this many frames in a row.
constexpr float kViewAtRest = 0.5f;
constexpr int kViewAtRestFrames = 20;
// A palm stood on the ground in front has its foot this far under the
// lowest ground across its trunk, so that the trunk rises out of the sand
// with no sliver of sea under it.
constexpr float kPalmFootInSand = 6.0f;
// A palm whose trunk rises this far (points) over the ground in front
// stands on it as a player sees it, its foot hidden behind the sand's top.
constexpr float kPalmTrunkShown = 120.0f;
// A palm raised on the ground keeps its crown's picture (whose fronds lie
// some way under its top) this far under the screen's top edge: fronds
// raised higher stand among the pause button and the counters there.
constexpr float kPalmCrownUnderTop = 40.0f;
// The ground in front of a palm's foot is looked for from this far over the
// foot down: the highest ground a slope or a raised strip lifts over a
// palm, under the level's ceiling.
constexpr float kPalmGroundLook = 800.0f;
// The surf keeps this far clear of a pit's opening on either side (its
// heaped lips), before it runs out into the sand.
constexpr float kSurfClearOfPit = 16.0f;

// Leans the node d degrees one way and the other, t seconds each, forever.
void sway(gx::Node* node, float d, float t) {
    if (!node) return;
    node->runAction(
        gx::RepeatForever::create(gx::Sequence::create({gx::EaseSineInOut::create(gx::SkewTo::create(t, d, 0)),
                                                        gx::EaseSineInOut::create(gx::SkewTo::create(t, -d, 0))})));
}

// Grows and shrinks the node, 2 seconds each way, forever.
void bob(gx::Node* node, const gx::Vec2& large, const gx::Vec2& small) {
    if (!node) return;
    node->runAction(gx::RepeatForever::create(
        gx::Sequence::create({gx::EaseSineInOut::create(gx::ScaleTo::create(2, large.x, large.y)),
                              gx::EaseSineInOut::create(gx::ScaleTo::create(2, small.x, small.y))})));
}

} // namespace

void Catch_beach::createLevelBackground() {
    CatchLevel::createLevelBackground();
    using theme::addTo;
    using theme::frameSprite;
    using theme::stretchedSprite;
    const float L = _levelMin.x;
    const float B = _levelMin.y;
    const float R = _levelMax.x;
    const float W = R - L;

    createLayers(160);

    // Sky.
    _horizonRoot = theme::holderSprite(kBgEmpty);
    theme::nameLayer(_horizonRoot, "horizon");
    addTo(_backLayer, _horizonRoot);
    auto skyGradient = stretchedSprite("beach_sky_gradient.png", gx::Vec2(L - 1, -5), gx::Vec2(0, 0), (W + 2) / 10);
    // The gradients are fully opaque: drawn without blending the renderer
    // does not read what lies behind them.
    theme::drawOpaque(skyGradient);
    theme::nameLayer(skyGradient, "sky gradient");
    addTo(_horizonRoot, skyGradient);
    auto skyColour = stretchedSprite("beach_sky_color.png", gx::Vec2(L - 1, -5 + kSkyGradientHeight), gx::Vec2(0, 0),
                                     (W + 2) / 10, 50);
    theme::drawOpaque(skyColour);
    theme::nameLayer(skyColour, "sky colour");
    addTo(_horizonRoot, skyColour);

    // Clouds: one more than the level is wide, so that the drift by one
    // cloud's width never shows a gap.
    _cloudsRoot = theme::holderSprite(kBgEmpty);
    theme::nameLayer(_cloudsRoot, "clouds");
    addTo(_horizonRoot, _cloudsRoot);
    _cloudsRoot->setVisible(DebugVariables::getInstance()->themeForegroundVisible);
    const int clouds = static_cast<int>(std::ceil(W / kCloudWidth));
    for (int i = 0; i <= clouds; ++i)
        addTo(_cloudsRoot, frameSprite("beach_clouds.png", gx::Vec2(L + kCloudWidth * i, 60), gx::Vec2(0, 0)));
    _cloudOffset = 0;

    // Sea.
    auto seaGradient = stretchedSprite("beach_water_gradient.png", gx::Vec2(L - 1, 4), gx::Vec2(0, 1), (W + 2) / 10);
    theme::drawOpaque(seaGradient);
    theme::nameLayer(seaGradient, "sea gradient");
    addTo(_horizonRoot, seaGradient);
    auto seaColour = stretchedSprite("beach_water_color.png", gx::Vec2(L - 1, 4 - kSeaGradientHeight), gx::Vec2(0, 1),
                                     (W + 2) / 10, 50);
    theme::drawOpaque(seaColour);
    theme::nameLayer(seaColour, "sea colour");
    addTo(_horizonRoot, seaColour);

    // Islands.
    float x = L + (2 * randomUnit() - 1) * 300;
    int previous = -1;
    while (x < R + 400) {
        const int kind = theme::drawKindUnlike(3, previous);
        previous = kind;
        const float r1 = randomUnit();
        const float r2 = randomUnit();
        auto island = theme::holderSprite(kBgEmpty);
        island->setPosition(gx::Vec2(x + 400 + 500 * r2, 60 * r1 - 90));
        island->setScale(0.8f - 0.4f * r1);
        theme::nameLayer(island, "island");
        addTo(_horizonRoot, island);
        x = island->getPositionX();
        auto water =
            frameSprite(theme::frameName("beach_island_%d_water.png", kind), gx::Vec2(0, 0), gx::Vec2(0.5f, 0));
        auto land = frameSprite(theme::frameName("beach_island_%d.png", kind), gx::Vec2(0, 0), gx::Vec2(0.5f, 0));
        addTo(island, water);
        addTo(island, land);
        sway(land.get(), 1, 3);
        bob(water.get(), gx::Vec2(1.05f, 1.05f), gx::Vec2(0.98f, 0.98f));
    }

    // Front items, in front of the actors.
    _frontRoot = theme::holderSprite(kGameEmpty);
    theme::nameLayer(_frontRoot, "front items");
    if (auto holder = FrontGraphicsHolder::getInstance()) holder->addLevelForegroundChild(_frontRoot, 2);
    x = L + (2 * randomUnit() - 1) * 800;
    previous = -1;
    while (x < R + 200) {
        const int kind = theme::drawKindUnlike(2, previous);
        previous = kind;
        auto item = theme::holderSprite(kGameEmpty);
        item->setPosition(gx::Vec2(x + 600 + 800 * randomUnit(), 0));
        addTo(_frontRoot, item);
        x = item->getPositionX();
        const bool mirrored = randomUnit() < 0.5f;
        if (mirrored) item->setScaleX(-1);
        auto picture = frameSprite(theme::frameName("beach_front_item_%d.png", kind), gx::Vec2(0, 0), gx::Vec2(0.5f, 0),
                                   1.2f + 0.5f * randomUnit());
        addTo(item, picture);
        // A tall item in a level that reaches far down stands lower.
        const float h = B + 238 * (picture ? picture->getScaleY() : 1.0f);
        item->setPositionY(h < 0 ? 0.0f : -h - 150 * randomUnit());
        sway(item.get(), mirrored ? -2.0f : 2.0f, 3);
    }

    // The surf along the sand's far edge, laid with the ground: in front of
    // the sea and behind the palms, whose trunks rise from the dry sand.
    _shoreRoot = theme::holderSprite(kBgEmpty);
    theme::nameLayer(_shoreRoot, "shores");
    addTo(_backLayer, _shoreRoot);

    // Palms.
    _palmRoot = theme::holderSprite(kBgEmpty);
    theme::nameLayer(_palmRoot, "palms");
    addTo(_backLayer, _palmRoot);
    x = L + (2 * randomUnit() - 1) * 100;
    previous = -1;
    while (x < R + 200) {
        const int kind = theme::drawKindUnlike(3, previous);
        previous = kind;
        const float r1 = randomUnit();
        const float r2 = randomUnit();
        auto palm = theme::holderSprite(kBgEmpty);
        palm->setPosition(gx::Vec2(x + 250 + 500 * r1, -200 * r2));
        addTo(_palmRoot, palm);
        x = palm->getPositionX();
        const bool mirrored = randomUnit() < 0.5f;
        if (mirrored) palm->setScaleX(-1);
        addTo(palm, frameSprite(theme::frameName("beach_palm_top_%d.png", kind), gx::Vec2(0, kPalmCrownFoot),
                                gx::Vec2(0.5f, 0)));
        auto trunk = frameSprite("beach_palm_bottom.png", gx::Vec2(0, kPalmCrownFoot), gx::Vec2(0.375f, 1));
        if (trunk) trunk->setScaleY(3);
        addTo(palm, trunk);
        sway(palm.get(), mirrored ? -2.0f : 2.0f, 3);
    }

    // The ground's base strip and its balls, unless the floor lies deep.
    addGroundBaseStrip("beach_ground_color.png", 40);

    // Now and then a castaway ship sails by, once.
    if (randomUnit() < kShipChance) {
        const float delay = 30 * randomUnit();
        scheduleOnce([this](float) { createCastawayShip(); }, delay, "CreateCastAway");
    }
}

std::shared_ptr<gx::Sprite> Catch_beach::createGroundDetailBall() {
    auto ball = theme::frameSprite("ground_detail_ball.png");
    if (!ball) return nullptr;
    if (randomUnit() < 0.6f) {
        const float s = 0.3f + 0.7f * randomUnit();
        ball->setScaleX(s);
        ball->setScaleY(s);
    } else {
        const float s = 0.5f + 0.5f * randomUnit();
        ball->setScaleX(s);
        ball->setScaleY(0.8f * s);
    }
    theme::addTo(_groundLayer, ball, 10);
    return ball;
}

void Catch_beach::createCastawayShip() {
    if (!_horizonRoot || _castawayShip) return;
    const float left = _levelInfo ? _levelInfo->leftBound : _levelMin.x;
    const float right = _levelInfo ? _levelInfo->rightBound : _levelMax.x;
    gx::Vec2 from(0.7f * left, -130);
    gx::Vec2 to(0.7f * right, -130);
    _castawayShip = theme::holderSprite(kBgEmpty);
    if (randomUnit() < 0.3f) {
        std::swap(from, to);
        _castawayShip->setScaleX(-1);
    }
    _castawayShip->setPosition(from);
    theme::addTo(_horizonRoot, _castawayShip);
    const gx::Vec2 anchor(0.5f, 0.2642857f);
    auto water = theme::frameSprite("castaway_ship_water.png", gx::Vec2(0, 0), anchor);
    auto ship = theme::frameSprite("castaway_ship.png", gx::Vec2(0, 0), anchor);
    theme::addTo(_castawayShip, water);
    theme::addTo(_castawayShip, ship);
    _castawayShip->runAction(gx::MoveTo::create(from.distance(to) / kShipSpeed, to));
    sway(ship.get(), 2.5f, 2);
    bob(water.get(), gx::Vec2(1.1f, 1.05f), gx::Vec2(0.98f, 1));
}

void Catch_beach::lowerPalmsBehindTheShip() {
    if (_palmsClearOfShip || !_palmRoot || !_cageShip || !_cageShip->_base) return;
    _palmsClearOfShip = true;
    const gx::Rect hull = theme::hullAtHover(*_cageShip, *_palmRoot);
    for (gx::Node* holder : _palmRoot->getChildren()) {
        const gx::Vec2 at = holder->getPosition();
        if (at.x < hull.getMinX() || at.x > hull.getMaxX()) continue;
        float crownHeight = 0;
        // the crown stands on its foot, the trunk hangs from it
        for (const gx::Node* part : holder->getChildren())
            if (part->getAnchorPoint().y == 0)
                crownHeight = std::max(crownHeight, part->getContentSize().height * std::fabs(part->getScaleY()));
        const float highestFoot = hull.getMinY() - crownHeight / 2 - theme::kCrownUnderHull;
        if (at.y + kPalmCrownFoot > highestFoot)
            holder->setPositionY(std::max(kPalmLowest, highestFoot - kPalmCrownFoot));
    }
}

void Catch_beach::keepPalmsClearOfPits() {
    if (_palmsClearOfPits || !_palmRoot || _zombieSpawnPits.empty()) return;
    _palmsClearOfPits = true;
    const float screen = getScreenSizeInUIUnits().width;
    if (screen <= 0) return;
    // Where a palm seems to stand on the beach moves with the view: with a
    // pit's opening from a to b somewhere in sight (the view's left edge
    // from a - screen to b), a palm at x stands at x + drift + 2 drift v /
    // screen for v along that stretch. The whole of that run keeps the
    // margin from the opening.
    std::vector<std::pair<float, float>> keepOff;
    for (const auto& node : _zombieSpawnPits) {
        const auto* pit = dynamic_cast<const DataNode*>(node.get());
        if (!pit || pit->rect.size.width <= 0) continue;
        const float a = pit->rect.getMinX(), b = pit->rect.getMaxX(), m = kPalmClearOfPit + kPalmTrunkHalf;
        const float low = kPalmDrift + 2 * kPalmDrift * (a - screen) / screen;
        const float high = kPalmDrift + 2 * kPalmDrift * b / screen;
        // the palm x's whose run reaches the opening's margin
        keepOff.emplace_back(a - m - high, b + m - low);
    }
    for (gx::Node* palm : _palmRoot->getChildren()) {
        float x = palm->getPositionX();
        // step aside to the nearer side of each stretch it stands in; a
        // stretch that steps into another tries the other way, and a palm
        // with no room between pits is not shown
        bool clear = false;
        for (int tries = 0; tries < 4 && !clear; ++tries) {
            clear = true;
            for (const auto& [from, to] : keepOff) {
                if (x <= from || x >= to) continue;
                clear = false;
                x = (x - from < to - x) != (tries % 2 == 1) ? from : to;
                break;
            }
        }
        if (clear) {
            palm->setPositionX(x);
        } else {
            palm->setVisible(false);
        }
    }
}

void Catch_beach::keepPalmsWholeInTheOpeningView(const gx::Vec2& viewPosition) {
    if (_palmsWholeInView || !_palmRoot) return;
    const bool still = viewPosition.distance(_lastViewPosition) < kViewAtRest;
    _lastViewPosition = viewPosition;
    _viewStillFrames = still ? _viewStillFrames + 1 : 0;
    if (_waitingToReleasePlayer || _viewStillFrames < kViewAtRestFrames) return;
    _palmsWholeInView = true;
    const float screen = gx::Director::getInstance()->getWinSize().width;
    for (gx::Node* palm : _palmRoot->getChildren()) {
        if (!palm->isVisible()) continue;
        // the crown's side edges and the trunk's middle on the screen
        float left = 1e30f, right = -1e30f;
        for (const gx::Node* part : palm->getChildren()) {
            if (part->getAnchorPoint().y != 0) continue;
            const gx::Rect box = part->getBoundingBox();
            for (const float x : {box.getMinX(), box.getMaxX()}) {
                const float at = palm->convertToWorldSpace(gx::Vec2(x, 0)).x;
                left = std::min(left, at);
                right = std::max(right, at);
            }
        }
        if (left > right) continue;
        const gx::Vec2 foot = palm->convertToWorldSpace(gx::Vec2::ZERO);
        const float perPoint = palm->getParent()->convertToWorldSpace(gx::Vec2(1, 0)).x -
                               palm->getParent()->convertToWorldSpace(gx::Vec2::ZERO).x;
        if (perPoint <= 0) continue;
        float shift = 0;
        if (foot.x - kPalmTrunkHalf * perPoint > screen - kViewDrift * perPoint &&
            left < screen + kPalmOutOfView * perPoint)
            shift = screen + kPalmOutOfView * perPoint - left;
        else if (foot.x + kPalmTrunkHalf * perPoint < kViewDrift * perPoint && right > -kPalmOutOfView * perPoint)
            shift = -kPalmOutOfView * perPoint - right;
        if (shift != 0) palm->setPositionX(palm->getPositionX() + shift / perPoint);
    }
    standPalmsOnTheGroundInFront();
}

void Catch_beach::standPalmsOnTheGroundInFront() {
    if (!_palmRoot || !_world) return;
    const gx::Size screen = gx::Director::getInstance()->getWinSize();
    const gx::Rect hull = _cageShip && _cageShip->_base ? theme::hullAtHover(*_cageShip, *_palmRoot) : gx::Rect();
    // the lowest ground across a trunk's foot at x (level points), or
    // -1e30 where the foot stands over a gap in the ground
    const auto groundUnder = [this](float x, float from) {
        for (const Chasm& chasm : _chasms)
            if (x + kPalmTrunkHalf > chasm.left && x - kPalmTrunkHalf < chasm.right) return -1e30f;
        float lowest = 1e30f;
        for (const float dx : {-kPalmTrunkHalf, 0.0f, kPalmTrunkHalf}) {
            RayCastCallbackForGroundOnly ray;
            // from well over the ground: a ray that starts inside a piece
            // finds no face of it to enter
            _world->RayCast(&ray, pixelsToMeters(gx::Vec2(x + dx, from + kPalmGroundLook)),
                            pixelsToMeters(gx::Vec2(x + dx, from - 2000)));
            if (!ray.fixture) return -1e30f;
            lowest = std::min(lowest, metersToPixels(ray.point.x, ray.point.y).y);
        }
        return lowest;
    };
    for (gx::Node* palm : _palmRoot->getChildren()) {
        if (!palm->isVisible()) continue;
        const gx::Sprite* trunk = nullptr;
        gx::Rect crown;
        bool hasCrown = false;
        for (gx::Node* part : palm->getChildren()) {
            if (part->getAnchorPoint().y == 0) {
                const gx::Rect box = part->getBoundingBox();
                const gx::Vec2 a = palm->convertToWorldSpace(box.origin),
                               b = palm->convertToWorldSpace(gx::Vec2(box.getMaxX(), box.getMaxY()));
                crown = gx::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
                hasCrown = true;
            } else {
                trunk = dynamic_cast<const gx::Sprite*>(part);
            }
        }
        // only what the opening view shows
        if (!trunk || !hasCrown || crown.getMaxX() < 0 || crown.getMinX() > screen.width || crown.getMaxY() < 0 ||
            crown.getMinY() > screen.height)
            continue;
        const gx::Vec2 footWorld =
            trunk->convertToWorldSpace(gx::Vec2(trunk->getContentSize().width * trunk->getAnchorPoint().x, 0));
        const gx::Vec2 foot = convertToNodeSpace(footWorld);
        const float ground = groundUnder(foot.x, foot.y);
        if (ground < -1e29f) {
            palm->setVisible(false);
            continue;
        }
        // the trunk's top, where the crown sits on it
        const gx::Vec2 topWorld = trunk->convertToWorldSpace(
            gx::Vec2(trunk->getContentSize().width * trunk->getAnchorPoint().x, trunk->getContentSize().height));
        const float shown = convertToNodeSpace(topWorld).y - ground;
        if (shown >= kPalmTrunkShown) continue;
        // On the beach at the water's edge a palm stands on the sand's far
        // edge, its trunk rising from behind the sand's top: raised as far
        // as there is room over it, and left as it is where there is none
        // (a crown sat on a stub of trunk there read as a bush). Elsewhere a
        // palm the ground in front hides to its crown (its whole trunk
        // behind the sand, the fronds peeping over it like a bush) is not
        // shown: raised, it would rise out of the beach where nothing stood.
        const bool atTheWater = ground <= seaLine() + 1;
        if (shown < 0 && !atTheWater) {
            palm->setVisible(false);
            continue;
        }
        // raised until that much of its trunk rises out of the sand (or its
        // foot stands in it); its crown must stay clear of the screen's top
        // row, where it would stand among the counters cut off by the edge
        float target = std::min(kPalmTrunkShown - shown, ground - kPalmFootInSand - foot.y);
        const float lifted = convertToWorldSpace(gx::Vec2(foot.x, foot.y + target)).y - footWorld.y;
        const float room = screen.height - kPalmCrownUnderTop - crown.getMaxY();
        if (lifted > room) {
            if (!atTheWater) {
                palm->setVisible(false);
                continue;
            }
            if (!(room > 0 && lifted > 0)) continue;
            target *= room / lifted;
        }
        if (!(target > 0)) continue;
        gx::Node* parent = palm->getParent();
        const float rise = parent->convertToNodeSpace(convertToWorldSpace(gx::Vec2(foot.x, foot.y + target))).y -
                           parent->convertToNodeSpace(footWorld).y;
        palm->setPositionY(palm->getPositionY() + rise);
        // a crown raised behind the waiting ship's hull would seem to hold
        // it up: such a palm is not shown (at the water's edge, it stays
        // where it stood)
        if (hull.size.width > 0) {
            const float x = palm->getPositionX();
            float crownHeight = 0;
            for (const gx::Node* part : palm->getChildren())
                if (part->getAnchorPoint().y == 0)
                    crownHeight = std::max(crownHeight, part->getContentSize().height * std::fabs(part->getScaleY()));
            const float highestFoot = hull.getMinY() - crownHeight / 2 - theme::kCrownUnderHull;
            if (x >= hull.getMinX() && x <= hull.getMaxX() && palm->getPositionY() + kPalmCrownFoot > highestFoot) {
                if (atTheWater)
                    palm->setPositionY(palm->getPositionY() - rise);
                else
                    palm->setVisible(false);
            }
        }
    }
}

void Catch_beach::breakSurfAtPits() {
    if (_surfBrokenAtPits || _zombieSpawnPits.empty()) return;
    _surfBrokenAtPits = true;
    for (const auto& node : _zombieSpawnPits) {
        const auto* pit = dynamic_cast<const DataNode*>(node.get());
        if (!pit || pit->rect.size.width <= 0) continue;
        breakShoresAt(pit->rect.getMinX() - kSurfClearOfPit, pit->rect.getMaxX() + kSurfClearOfPit);
    }
}

void Catch_beach::updateBackgroundParallax(const gx::Vec2& f, const gx::Vec2& p) {
    CatchLevel::updateBackgroundParallax(f, p);
    if (_horizonRoot) _horizonRoot->setPosition(gx::Vec2(300 * f.x, 50 * f.y + 300));
    placePalmsAndFront(f, _levelInfo ? _levelInfo->bottomBound : _levelMin.y);
    breakSurfAtPits();
    // the pits first: a palm moved aside may come to stand behind the ship
    keepPalmsClearOfPits();
    lowerPalmsBehindTheShip();
    keepPalmsWholeInTheOpeningView(p);
    if (_cloudsRoot) _cloudsRoot->setPosition(gx::Vec2(_cloudOffset, _cloudsRoot->getPositionY()));
    if (!DebugVariables::getInstance()->staticScenery) _cloudOffset -= kCloudDrift;
    if (_cloudOffset < -kCloudWidth) _cloudOffset += kCloudWidth;
}
