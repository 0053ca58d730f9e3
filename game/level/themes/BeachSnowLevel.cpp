// The building the beach and the snow share: ground pieces, catalogue
// elements, obstacles, layouts run from their tables, borders, pits and the
// flag-clearing action area.

#include "game/level/themes/BeachSnowLevel.h"

#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Sprite.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/DebugVariables.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/catalogues/levels/LevelInfo.h"
#include "game/world/level/LevelItemBush.h"
#include "game/world/objects/LevelActionArea.h"
#include "game/level/themes/PictureOutline.h"
#include "game/level/themes/ThemeParts.h"
#include "game/world/zombies/Zombie.h"
#include "game/world/level/PhysicsUtils.h"
#include "game/world/level/RayCastCallbackForGroundOnly.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>

namespace theme {

SlopeElement slicedElement(const char* frame, const gx::Vec2& centre,
                           std::initializer_list<std::pair<int, int>> countsAndMaterials) {
    SlopeElement element;
    element.frame = frame;
    element.centre = centre;
    for (const auto& [count, material] : countsAndMaterials) element.slices.push_back({count, material});
    return element;
}

std::vector<SlopeElement::Polygon> elementPolygons(const SlopeElement& element, const std::string& group) {
    if (element.slices.empty()) return element.polygons;
    // Laid once per frame: the catalogue and the generated tops stay as they are.
    static std::map<std::string, std::vector<SlopeElement::Polygon>> laid;
    const std::string key = group + "/" + element.frame;
    const auto known = laid.find(key);
    if (known != laid.end()) return known->second;
    const PictureTops& tops = pictureTops(group, element.frame);
    if (tops.empty()) return {};
    std::vector<int> counts;
    for (const auto& slice : element.slices) counts.push_back(slice.count);
    // The ground stands centre.y under the picture's centre; the polygons
    // reach 10 points into it so that nothing slips under their feet.
    const auto outlines = outlinesUnderTop(tops, element.scale, counts, -element.centre.y - 10);
    std::vector<SlopeElement::Polygon> polygons;
    for (size_t i = 0; i < outlines.size(); ++i) polygons.push_back({element.slices[i].material, outlines[i]});
    return laid.emplace(key, std::move(polygons)).first->second;
}

SlopeElement drawnElement(const char* frame, const gx::Vec2& centre, std::vector<SlopeElement::Polygon> polygons) {
    SlopeElement element;
    element.frame = frame;
    element.centre = centre;
    element.polygons = std::move(polygons);
    return element;
}

std::shared_ptr<gx::Sprite> stretchedSprite(const char* frame, const gx::Vec2& at, const gx::Vec2& anchor, float scaleX,
                                            float scaleY) {
    auto sprite = frameSprite(frame, at, anchor);
    if (sprite) {
        sprite->setScaleX(scaleX);
        sprite->setScaleY(scaleY);
    }
    return sprite;
}

} // namespace theme

void BeachSnowLevel::customActionAreaHit(const std::shared_ptr<LevelActionArea>& area,
                                         const std::shared_ptr<Actor>& actor) {
    CatchLevel::customActionAreaHit(area, actor);
    if (!area || area->id != kClearZombieFlagArea) return;
    if (auto* zombie = dynamic_cast<Zombie*>(actor.get())) zombie->_area7666Flag = false;
}

void BeachSnowLevel::setDebugBackgroundOffset() {
    CatchLevel::setDebugBackgroundOffset();
}

// ---- ground ----

theme::SlopeGroundTarget BeachSnowLevel::groundTarget() {
    theme::SlopeGroundTarget target;
    target.level = this;
    target.groundLayer = _groundLayer.get();
    target.backLayer = _backLayer.get();
    target.makeBall = [this] { return createGroundDetailBall(); };
    target.rockRuns = &_rockRuns;
    target.shoreRuns = &_shoreRuns;
    target.shoreLayer = _shoreRoot.get();
    target.shoreBreaks = &_shoreBreaks;
    return target;
}

void BeachSnowLevel::breakShoresAt(float from, float to) {
    theme::breakShores(groundTarget(), groundLook(), from, to);
}

void BeachSnowLevel::addGroundBlockWithId(int id, const gx::Vec2& position, bool mirrored) {
    CatchLevel::addGroundBlockWithId(id, position, mirrored);
    theme::addSlopeBlock(groundTarget(), groundLook(), id, position, mirrored);
    const auto& blocks = groundLook().blocks;
    const auto found = blocks.find(id);
    if (found == blocks.end()) return;
    // (a block rises from its lower left corner to its upper right; a
    // mirrored one falls)
    const float high = position.y + found->second.height;
    _groundPieces.push_back(
        {position.x, position.x + found->second.width, mirrored ? high : position.y, mirrored ? position.y : high});
}

void BeachSnowLevel::addGroundFill(const gx::Vec2& position, float width) {
    theme::addSlopeFill(groundTarget(), groundLook(), position, width);
    _groundPieces.push_back({position.x, position.x + width, position.y, position.y});
}

void BeachSnowLevel::addCliff(const gx::Vec2& position, bool facing) {
    theme::addSlopeCliff(groundTarget(), groundLook(), position, facing);
    _cliffs.emplace_back(position, facing);
}

void BeachSnowLevel::createLayers(float edgeAreaWidth) {
    _backLayer = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    theme::nameLayer(_backLayer, "background");
    theme::addTo(this, _backLayer);
    _groundLayer = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    theme::nameLayer(_groundLayer, "ground");
    theme::addTo(this, _groundLayer);
    _leftEdgeAreaWidth = edgeAreaWidth;
    _rightEdgeAreaWidth = edgeAreaWidth;
}

void BeachSnowLevel::addGroundBaseStrip(const char* colourFrame, int balls) {
    if (floorLiesDeep()) return;
    const float L = _levelMin.x;
    const float W = _levelMax.x - L;
    auto strip = theme::stretchedSprite(colourFrame, gx::Vec2(L - 1, -45), gx::Vec2(0, 1), (W + 2) / 100, 5);
    // A flat colour: drawn without blending.
    theme::drawOpaque(strip);
    theme::nameLayer(strip, "ground base strip");
    theme::addTo(_backLayer, strip);
    theme::addFillTexture(strip.get(), groundLook());
    for (int i = 0; i < balls; ++i) {
        auto ball = createGroundDetailBall();
        const float r1 = randomUnit();
        const float r2 = randomUnit();
        if (ball) ball->setPosition(gx::Vec2(theme::nearest(L + W * r1), theme::nearest(-50 - 200 * r2)));
    }
}

void BeachSnowLevel::placePalmsAndFront(const gx::Vec2& f, float bottom) {
    if (_palmRoot) _palmRoot->setPosition(gx::Vec2(60 * f.x, 20 * f.y));
    if (_frontRoot) _frontRoot->setPosition(gx::Vec2(-120 * f.x, bottom - 30 * f.y));
}

// ---- elements and obstacles ----

void BeachSnowLevel::addGameElementWithId(int id, const gx::Vec2& position, bool mirrored) {
    const float x = position.x;
    const float y = position.y;
    const auto& catalogue = elementCatalogue();
    const auto found = catalogue.find(id);
    if (found == catalogue.end()) {
        // Ids without an element leave an empty marker and nothing else.
        theme::addTo(_levelObjectsNode, theme::frameSprite(groundLook().emptyFrame, position, gx::Vec2(0.5f, 0.5f)));
        return;
    }
    const theme::SlopeElement& element = found->second;
    const gx::Vec2 centre(x + element.centre.x, y + element.centre.y);

    auto holder = FrontGraphicsHolder::getInstance();
    for (const char* frame : element.fronts) {
        auto front = theme::frameSprite(frame, centre, gx::Vec2(0.5f, 0.5f), element.scale);
        if (!front) continue;
        if (mirrored) front->setScaleX(-element.scale);
        if (holder) holder->addLevelForegroundChild(front, 1);
    }

    std::shared_ptr<gx::Node> part;
    const auto& breakable = element.breakable;
    if (breakable.type != 0)
        part = theme::createSceneryItem(
            *this, gx::Vec2(x + (mirrored ? breakable.mirroredX : breakable.at.x), y + breakable.at.y), breakable.type,
            mirrored, breakable.distance);

    for (const auto& polygon : theme::elementPolygons(element, std::string("level_assets_") + areaName()))
        if (const b2Fixture* shape = theme::addPointsShape(*this, polygon.points, polygon.material, position,
                                                           element.centre, mirrored, true))
            _elementFixtures.insert(shape);

    bool block = element.firstLineBlocks;
    for (const auto& line : element.shipLines) {
        addAreaForShipToAvoid(gx::Vec2(x - line.left, y + line.height), gx::Vec2(x + line.right, y + line.height),
                              block);
        block = false;
    }

    auto sprite = theme::frameSprite(element.frame, centre, gx::Vec2(0.5f, 0.5f), element.scale);
    if (sprite && mirrored) sprite->setScaleX(-element.scale);
    theme::addTo(_levelObjectsNode, sprite, element.z);
    theme::addTo(_levelObjectsNode, part);
}

void BeachSnowLevel::addObstacleWithSize(int sizeClass, const gx::Vec2& position, float spread) {
    gx::Vec2 moved = position;
    addObstacleWithSize(sizeClass, moved, spread);
}

void BeachSnowLevel::addObstacleWithSize(int sizeClass, gx::Vec2& position, float spread) {
    CatchLevel::addObstacleWithSize(sizeClass, gx::Vec2(position), spread);
    const int id = obstacleElement(sizeClass, position);
    if (id < 0) return;
    const bool mirrored = randomUnit() < 0.5f;
    const float x = position.x + theme::nearest(randomUnit() * spread);
    addGameElementWithId(id, gx::Vec2(x, position.y), mirrored);
}

// ---- layouts ----

void BeachSnowLevel::addLayoutForLevel(int levelNumber) {
    CatchLevel::addLayoutForLevel(levelNumber);
    using V = gx::Vec2;
    const auto debug = DebugVariables::getInstance();
    if (debug->flatDebugLevel || debug->flatGroundOnly) {
        addGroundFill(V(_levelMin.x, 0), _levelMax.x - _levelMin.x);
        return;
    }
    const auto& all = layoutTable();
    const auto found = all.find(levelNumber);
    if (found == all.end()) {
        addFallbackLayout();
        return;
    }
    theme::runLayoutSteps(*this, found->second, [this](const theme::LayoutStep& step) {
        const V at(step.x, step.y);
        switch (step.op) {
        case 'F':
            addGroundFill(at, step.w);
            return true;
        case 'C':
            addCliff(at, step.id != 0);
            return true;
        case 'E':
            addGameElementWithId(step.id, at, step.w != 0);
            return true;
        default:
            return addThemeLayoutStep(step);
        }
    });
    for (const auto& [at, facing] : _cliffs) theme::carryRockIntoCliff(groundTarget(), groundLook(), at, facing);
    for (const theme::LedgeEnd& end : theme::ledgeEnds(_groundPieces, _cliffs))
        theme::addLedgeFace(groundTarget(), groundLook(), end);
    for (size_t i = 1; i < _cliffs.size(); ++i) {
        const auto& [from, opens] = _cliffs[i - 1];
        const auto& [to, closes] = _cliffs[i];
        if (opens && !closes && to.x > from.x) layChasmDepth(from.x, to.x, std::min(from.y, to.y));
    }
}

// ---- borders and pits ----

namespace {

// The ground's own pieces under a border: a house or a rock that a layout
// stands at (or beyond) the level's bound is passed through, so that the
// forest and its bushes stand on the snow and are not cut along a roof.
class BorderGroundRay : public RayCastCallbackForGroundOnly {
public:
    explicit BorderGroundRay(const std::set<const b2Fixture*>& elements) : _elements(elements) {}
    float ReportFixture(b2Fixture* hit, const b2Vec2& at, const b2Vec2& normal, float hitFraction) override {
        if (_elements.count(hit) != 0) return 1;
        return RayCastCallbackForGroundOnly::ReportFixture(hit, at, normal, hitFraction);
    }

private:
    const std::set<const b2Fixture*>& _elements;
};

} // namespace

float BeachSnowLevel::borderGroundHeight(const gx::Vec2& groundPoint) const {
    // The edge height is the ground beyond the bound; the border stands on
    // the ground the layout lays at the bound itself. Where a layout raises
    // its end strip (and the level's edge height says 0) a border placed at
    // the edge height stood under that strip with its trees over the sand.
    const auto debug = DebugVariables::getInstance();
    if (!_levelInfo || debug->flatDebugLevel || debug->flatGroundOnly) return groundPoint.y;
    const auto& all = layoutTable();
    const auto found = all.find(_levelInfo->levelNumber);
    if (found == all.end()) return groundPoint.y;
    float height = groundPoint.y;
    for (const theme::LayoutStep& step : found->second)
        if (step.op == 'F' && step.x <= groundPoint.x && groundPoint.x <= step.x + step.w) height = step.y;
    return height;
}

void BeachSnowLevel::addLevelBorders(const gx::Vec2& groundPoint, bool leftSide) {
    const gx::Vec2 point(groundPoint.x, borderGroundHeight(groundPoint));
    CatchLevel::addLevelBorders(point, leftSide);
    const theme::BorderLook& look = borderLook();
    const float s = leftSide ? 1.0f : -1.0f;
    const gx::Vec2 forestAt(point.x - s * look.outside, point.y - look.below);
    auto forest = theme::frameSprite(look.forestFrame, forestAt, gx::Vec2(0, 0), look.forestScale);
    if (forest && !leftSide) forest->setScaleX(-look.forestScale);
    theme::addTo(_levelObjectsNode, forest);

    auto holder = FrontGraphicsHolder::getInstance();
    for (const auto& [frame, inside] : look.bushes) {
        const gx::Vec2 at(forestAt.x + inside * s, forestAt.y + look.bushRaise);
        auto bush = theme::frameSprite(frame, at, gx::Vec2(0.5f, 0));
        if (!bush) continue;
        _borderBushes.push_back(bush);
        if (holder) holder->addLevelForegroundChild(bush, 1);
        auto item = LevelItemBush::create(bush, nullptr);
        if (item)
            addActionAreaBush(
                gx::Rect(at.x - look.areaWidth / 2, point.y + look.areaBottom, look.areaWidth, look.areaHeight), item);
        if (!leftSide) bush->setScaleX(-1);
    }
    std::shared_ptr<gx::Sprite> front;
    if (look.forestFrontFrame) {
        front = theme::frameSprite(look.forestFrontFrame, forestAt, gx::Vec2(0, 0));
        if (front && !leftSide) front->setScaleX(-1);
        if (front && holder) holder->addLevelForegroundChild(front, 1);
    }
    if (forest) _borderForests.push_back({forest, front, leftSide});
}

void BeachSnowLevel::standBorderForestsOnGround() {
    const theme::BorderLook& look = borderLook();
    if (!look.forestOnGround || !_world) return;
    for (const BorderForest& border : _borderForests) {
        const gx::Vec2 at = border.forest->getPosition();
        const float line = at.y + look.below;
        // the drift's span, inwards from the forest's corner
        const float width = border.forest->getContentSize().width * look.forestScale;
        const float s = border.leftSide ? 1.0f : -1.0f;
        const float margin = width * (1 - look.forestDriftSpan) / 2;
        // the ground's line at a distance inwards from the corner; -1e30
        // where none lies within reach
        const auto groundAt = [&](float d) {
            BorderGroundRay ray(_elementFixtures);
            // from well over the bound's height: a ray that starts inside a
            // piece finds no face of it to enter
            const float x = at.x + s * d;
            _world->RayCast(&ray, pixelsToMeters(gx::Vec2(x, line + 400)),
                            pixelsToMeters(gx::Vec2(x, line - look.forestReach)));
            return ray.fixture ? metersToPixels(ray.point.x, ray.point.y).y : -1e30f;
        };
        float lowest = 1e30f;
        for (float d = margin; d <= width - margin; d += 10)
            if (const float ground = groundAt(d); ground > -1e29f) lowest = std::min(lowest, ground);
        if (lowest > 1e29f) continue;
        if (const float shift = lowest - line; std::fabs(shift) >= 0.5f) {
            border.forest->setPositionY(at.y + shift);
            if (border.front) border.front->setPositionY(border.front->getPositionY() + shift);
        }
        // Where the ground under the forest rises over that line (a slope
        // or a bank beside the lowest ground), the trees stand behind it:
        // they are cut off a little into the ground's snow cap, instead of
        // their trunks and drift lying over the ground's face.
        std::vector<gx::Vec2> surface;
        bool rises = false;
        for (float d = -10; d <= width + 10; d += 10) {
            const float ground = groundAt(d);
            rises = rises || ground > lowest + 6;
            surface.emplace_back(at.x + s * d, ground > -1e29f ? ground + groundLook().lift - 8 : -1e5f);
        }
        if (!rises) continue;
        const float top =
            border.forest->getPositionY() + border.forest->getContentSize().height * look.forestScale + 100;
        for (const std::shared_ptr<gx::Sprite>& picture : {border.forest, border.front}) {
            if (!picture || !picture->getParent()) continue;
            auto* outline = gx::DrawNode::create();
            auto* clip = outline ? gx::ClippingNode::create(outline) : nullptr;
            if (!clip) continue;
            for (size_t i = 0; i + 1 < surface.size(); ++i) {
                const gx::Vec2& a = surface[i];
                const gx::Vec2& b = surface[i + 1];
                const gx::Vec2 quad[] = {a, gx::Vec2(a.x, top), gx::Vec2(b.x, top), b};
                outline->drawSolidPoly(quad, 4, gx::Color4F(1, 1, 1, 1));
            }
            clip->setName("border forest over the ground");
            gx::Node* parent = picture->getParent();
            const int z = picture->getLocalZOrder();
            picture->removeFromParentAndCleanup(false);
            parent->addChild(clip, z);
            clip->addChild(picture.get());
        }
    }
}

void BeachSnowLevel::standBorderBushesOnGround() {
    const theme::BorderLook& look = borderLook();
    if (!look.bushesOnGround || !_world) return;
    for (const auto& bush : _borderBushes) {
        const gx::Vec2 at = bush->getPosition();
        // The drift at its foot spans the middle seven tenths of the
        // picture; over a slope it goes down to the lowest ground under
        // that span, so no part of it floats and the high side sits into
        // the slope.
        const float half = 0.35f * bush->getContentSize().width;
        float lowest = 1e30f;
        for (float dx = -half; dx <= half; dx += half / 4) {
            BorderGroundRay ray(_elementFixtures);
            // from well over the bound's height: a ray that starts inside a
            // piece finds no face of it to enter
            const b2Vec2 from = pixelsToMeters(gx::Vec2(at.x + dx, at.y + 400));
            _world->RayCast(&ray, from, pixelsToMeters(gx::Vec2(at.x + dx, _levelMin.y - 500)));
            if (ray.fixture) lowest = std::min(lowest, metersToPixels(ray.point.x, ray.point.y).y);
        }
        if (lowest < 1e29f) bush->setPositionY(lowest - look.bushSink);
    }
}

std::vector<std::shared_ptr<SpawnPoint>> BeachSnowLevel::addZombieSpawnPit(const gx::Vec2& position, int pitId,
                                                                           int flags) {
    gx::Vec2 raised = position;
    return addZombieSpawnPit(raised, pitId, flags);
}

std::vector<std::shared_ptr<SpawnPoint>> BeachSnowLevel::addZombieSpawnPit(gx::Vec2& position, int pitId, int flags) {
    auto points = CatchLevel::addZombieSpawnPit(gx::Vec2(position), pitId, flags);
    position.y += pitRaise();
    // Pits 5700 to 5703 are pools of their own picture; others have none.
    if (pitId >= 5700 && pitId <= 5703) {
        const std::string picture = theme::frameName(pitPictureFormat(), pitId - 5699);
        theme::addTo(_levelObjectsNode, theme::frameSprite(picture, position, gx::Vec2(0, 0.75f)));
    }
    theme::addHidingHollows(_levelObjectsNode.get(), points, hidingHollowFrame(), -1);
    return points;
}
