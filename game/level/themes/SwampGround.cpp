// The swamp's raised ground (a flat block and a slope, each 200 points wide,
// with their static polygons and the ship's keep-clear lines), its ground
// decorations, the forest borders at the level's ends and the pools of the
// spawn pits.

#include "game/level/themes/Catch_swamp.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "game/core/shell/GameUtils.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/catalogues/levels/LevelInfo.h"
#include "game/world/level/LevelItemBush.h"
#include "game/world/objects/LevelActionArea.h"
#include "game/level/themes/ThemeParts.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// The height of the swamp's ground surface above a block's position.
constexpr float kGroundHeight = 125.0f;
// The blocks' pictures hang from this share of their height (their top edge
// is at the ground surface).
constexpr float kBlockAnchorY = 0.85666667f;
// The flat block's picture is 240 points wide: its 200-point body with 20
// points at each side, where the block's side ends in an earth face a little
// beyond the body or overlaps the next block. Its body stays where the block
// is placed.
constexpr float kFlatBlockPictureWidth = 240.0f;
constexpr float kFlatBlockMargin = 20.0f;
// Every block's body is this wide, and its grass rises this far over the
// walking line.
constexpr float kBlockWidth = 200.0f;
constexpr float kGrassRise = 15.0f;

struct Decoration {
    const char* frame;
    float width;
};

constexpr Decoration kDecorations[] = {
    {"swamp_ground_decorations_1.png", 400}, {"swamp_ground_decorations_2.png", 330},
    {"swamp_ground_decorations_3.png", 300}, {"swamp_ground_decorations_4.png", 100},
    {"swamp_ground_decorations_5.png", 200}, {"swamp_ground_decorations_6.png", 200},
};

const char* pitPicture(int pitId) {
    switch (pitId) {
    case 5700:
        return "swamp_game_swamp_4.png";
    case 5701:
        return "swamp_game_swamp_3.png";
    case 5702:
        return "swamp_game_swamp_1.png";
    case 5703:
        return "swamp_game_swamp_2.png";
    default:
        return nullptr;
    }
}

} // namespace

void Catch_swamp::addGroundBlockWithId(int id, const gx::Vec2& position, bool mirrored) {
    CatchLevel::addGroundBlockWithId(id, position, mirrored);
    const float x = position.x;
    const float y = position.y;
    if (id != 1 && id != 2) {
        // An unknown block leaves an empty marker and nothing else.
        gx::logAt(gx::LogLevel::Warning, "swamp: no ground block %d", id);
        auto marker = theme::frameSprite("swamp_bg_empty.png", gx::Vec2(x, y + kGroundHeight),
                                         mirrored ? gx::Vec2(1, 0) : gx::Vec2(0, 0));
        if (marker && mirrored) marker->setScaleX(-1);
        theme::addTo(_backLayer, marker);
        return;
    }
    const float centreY = kGroundHeight - 108;
    if (id == 1) {
        theme::addPointsShape(*this,
                              {gx::Vec2(110, 98), gx::Vec2(100, 108), gx::Vec2(-100, 108), gx::Vec2(-110, 98),
                               gx::Vec2(-110, -102), gx::Vec2(110, -102)},
                              1, position, gx::Vec2(100, centreY), mirrored, false);
        addAreaForShipToAvoid(gx::Vec2(x, y + 125), gx::Vec2(x + 200, y + 125), false);
    } else {
        const gx::Vec2 offset(mirrored ? 125.0f : 75.0f, centreY);
        theme::addPointsShape(*this,
                              {gx::Vec2(135, 98), gx::Vec2(125, 108), gx::Vec2(92, 106), gx::Vec2(69, 93),
                               gx::Vec2(-12, 5), gx::Vec2(-26, -33), gx::Vec2(-26, -102), gx::Vec2(135, -102)},
                              1, position, offset, mirrored, false);
        theme::addPointsShape(
            *this, {gx::Vec2(10, -102), gx::Vec2(12, 20), gx::Vec2(-82, -39), gx::Vec2(-92, -49), gx::Vec2(-92, -102)},
            1, position, offset, mirrored, false);
        if (mirrored)
            addAreaForShipToAvoid(gx::Vec2(x, y + 125), gx::Vec2(x + 200, y), false);
        else
            addAreaForShipToAvoid(gx::Vec2(x, y), gx::Vec2(x + 200, y + 125), false);
    }
    _raisedBlocks.push_back({position, id == 1});
    const float shift = id == 2 ? 50.0f : 0.0f;
    // The flat block's anchor sits at its body's start, inside the side room.
    const float side = id == 1 ? kFlatBlockMargin / kFlatBlockPictureWidth : 0.0f;
    auto block = theme::frameSprite(id == 1 ? "swamp_ground_2x0_1.png" : "swamp_ground_2x3_1.png",
                                    gx::Vec2(mirrored ? x : x - shift, y + kGroundHeight),
                                    gx::Vec2(mirrored ? 1.0f - side : side, kBlockAnchorY));
    if (block && mirrored) block->setScaleX(-1);
    theme::addTo(_backLayer, block);
    if (id == 1) {
        const int k = std::max(1, static_cast<int>(std::ceil(6 * randomUnit())));
        theme::addTo(_backLayer, theme::frameSprite(theme::frameName("swamp_grass_%d.png", k),
                                                    gx::Vec2(x, y + kGroundHeight - 18), gx::Vec2(0, 1)));
    }
}

std::shared_ptr<gx::Sprite> Catch_swamp::createGroundDecoration(const gx::Vec2& position, float width) {
    std::vector<const Decoration*> order;
    for (const auto& decoration : kDecorations) order.push_back(&decoration);
    shuffleRandomly(order);
    const Decoration* chosen = nullptr;
    for (const Decoration* decoration : order)
        if (decoration->width <= width) {
            chosen = decoration;
            break;
        }
    if (!chosen) return nullptr;
    const float x = position.x + theme::nearest((width - chosen->width) * randomUnit());
    auto sprite = theme::frameSprite(chosen->frame, gx::Vec2(x, position.y), gx::Vec2(0, 0.5f));
    if (randomUnit() < 0.5f && sprite) {
        sprite->setAnchorPoint(gx::Vec2(1, 0.5f));
        sprite->setScaleX(-1);
    }
    return sprite;
}

void Catch_swamp::addBankEnds() {
    const auto blockAt = [this](const gx::Vec2& at) {
        return std::any_of(_raisedBlocks.begin(), _raisedBlocks.end(), [&at](const RaisedBlock& b) {
            return std::fabs(b.position.x - at.x) < 1 && std::fabs(b.position.y - at.y) < 1;
        });
    };
    for (const RaisedBlock& block : _raisedBlocks) {
        if (!block.flat) continue;
        const gx::Vec2& at = block.position;
        for (const bool right : {false, true}) {
            if (blockAt(gx::Vec2(at.x + (right ? kBlockWidth : -kBlockWidth), at.y))) continue;
            // The bank's picture starts at the block's end and reaches out
            // over the floor; its top is the block's grass.
            auto bank = theme::frameSprite(
                "swamp_ground_bank_end.png",
                gx::Vec2(right ? at.x + kBlockWidth : at.x, at.y + kGroundHeight + kGrassRise), gx::Vec2(0, 1));
            if (bank && !right) bank->setScaleX(-1);
            theme::addTo(_backLayer, bank);
        }
    }
}

void Catch_swamp::addDecorations() {
    CatchLevel::addDecorations();
    addBankEnds();
    for (const auto& area : _decorationAreas) {
        if (!area) continue;
        theme::addTo(_backLayer, createGroundDecoration(gx::Vec2(area->_position.x, area->_position.y), area->_width));
    }
}

void Catch_swamp::addGroundDecorationSprite(const gx::Vec2& position, const std::string& frame, bool mirrored) {
    auto sprite = theme::frameSprite(frame, position, mirrored ? gx::Vec2(1, 0.5f) : gx::Vec2(0, 0.5f));
    if (sprite && mirrored) sprite->setScaleX(-1);
    theme::addTo(_backLayer, sprite);
}

void Catch_swamp::addLevelBorders(const gx::Vec2& groundPoint, bool leftSide) {
    const gx::Vec2 point = groundPoint;
    CatchLevel::addLevelBorders(point, leftSide);
    const gx::Vec2 forestAt(leftSide ? point.x - 80 : point.x + 80, point.y - 20);
    auto forest = theme::frameSprite("swamp_border_forest.png", forestAt, gx::Vec2(0, 0));
    if (forest && !leftSide) forest->setScaleX(-1);
    theme::addTo(_levelObjectsNode, forest);

    auto holder = FrontGraphicsHolder::getInstance();
    for (const float side : {120.0f, 220.0f}) {
        const float s = leftSide ? side : -side;
        const gx::Vec2 at(forestAt.x + s, forestAt.y + 25);
        auto bush = theme::frameSprite(side == 120.0f ? "swamp_border_bush_1.png" : "swamp_border_bush_2.png", at,
                                       gx::Vec2(0.5f, 0.2f));
        if (!bush) continue;
        if (!leftSide) bush->setScaleX(-1);
        if (holder) holder->addLevelForegroundChild(bush, 1);
        auto item = LevelItemBush::create(bush, nullptr);
        if (item) addActionAreaBush(gx::Rect(at.x - 40, at.y - 30, 80, 60), item);
    }
}

std::vector<std::shared_ptr<SpawnPoint>> Catch_swamp::addZombieSpawnPit(const gx::Vec2& position, int pitId,
                                                                        int flags) {
    auto points = CatchLevel::addZombieSpawnPit(position, pitId, flags);
    if (const char* picture = pitPicture(pitId))
        theme::addTo(_levelObjectsNode,
                     theme::frameSprite(picture, gx::Vec2(position.x, position.y + 20), gx::Vec2(0, 1)));
    theme::addHidingHollows(_levelObjectsNode.get(), points, "swamp_game_hiding_hollow.png", -1);
    return points;
}
