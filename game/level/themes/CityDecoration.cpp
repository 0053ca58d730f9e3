// The facades of the city's buildings, dressed once after the layout: an
// ambient sound from inside now and then, loose bricks, a grid of windows
// below the roof line and, on some buildings, one neon sign in place of two
// or three windows.

#include "game/level/themes/Catch_city.h"

#include "engine/scene/DrawNode.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Scale9Sprite.h"
#include "game/core/shell/GameUtils.h"
#include "game/catalogues/levels/LevelInfo.h"
#include "game/level/themes/BuildingWindow.h"
#include "game/level/themes/ThemeParts.h"
#include "game/world/objects/SpawnPoint.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

struct Ambience {
    const char* file;
    float volume;
};

Ambience ambienceFor(float r) {
    if (r < 0.25f) return {"amb_cooking.mp3", 0.5f};
    if (r < 0.5f) return {"amb_houseparty-1.mp3", 0.5f};
    if (r < 0.75f) return {"amb_houseparty-2.mp3", 0.8f};
    return {"amb_tv_western.mp3", 0.25f};
}

// The hiding window's frame: 64 x 76 points, its opening's middle 2.5
// points above the frame's (the sill hangs below), where the icon swings.
constexpr float kHidingWindowWidth = 64;
constexpr float kHidingWindowHeight = 76;
constexpr float kHidingOpeningRise = 2.5f;
// The frame's sides that a wider window keeps: the frame, the curtain and
// a little of the room.
constexpr float kHidingWindowSide = 20;

// The thought bubble over a hiding zombie's hole floats above the roof, a
// storey over the window the zombie looks out of: a trail of little
// bubbles, shrinking towards the thinker, runs from the bubble's foot down
// over the cornice to the window's top, so the bubble reads as that
// zombie's thought. Drawn in the bubble's own frame (its 40-point square,
// the hole 50 points under its middle), so it pulses, shrinks and hides
// with the bubble.
void addThoughtTrail(const std::shared_ptr<gx::Sprite>& bubble, float windowTop) {
    if (!bubble) return;
    auto* trail = gx::DrawNode::create();
    if (!trail) return;
    const gx::Size size = bubble->getContentSize();
    const float holeX = size.width / 2, holeY = size.height / 2 - 50;
    struct Dot {
        float dx, y, r;
    };
    // from just under the bubble's own trail down to the window's top
    const float bottom = holeY + windowTop + 3;
    const Dot dots[] = {{-3, -8, 2.4f}, {-5, -22, 2.1f}, {-6, -37, 1.9f}, {-7, bottom, 1.7f}};
    for (const Dot& d : dots) {
        const gx::Vec2 at(holeX + d.dx, d.y);
        trail->drawSolidCircle(at, d.r + 0.9f, 0, 16, 1, 1, gx::Color4F(0.24f, 0.26f, 0.31f, 0.9f));
        trail->drawSolidCircle(at, d.r, 0, 16, 1, 1, gx::Color4F(0.98f, 0.98f, 0.99f, 1));
    }
    trail->setName("thought trail");
    bubble->addChild(trail);
}

// The hiding window `width` points wide at `centre`: the frame as drawn
// when it is the frame's own width, else the frame in nine slices whose
// sides (frame, curtain) keep their size and whose middle (the lit room)
// stretches.
std::shared_ptr<gx::Node> hidingWindow(float width, const gx::Vec2& centre) {
    const char* const frame = "city_building_window_hiding.png";
    if (width <= kHidingWindowWidth) return theme::frameSprite(frame, centre, gx::Vec2(0.5f, 0.5f));
    const gx::Rect sides(kHidingWindowSide, 0, kHidingWindowWidth - 2 * kHidingWindowSide, kHidingWindowHeight);
    auto* wide = gx::ui::Scale9Sprite::createWithSpriteFrameName(frame);
    if (!wide) return nullptr;
    auto node = qm_node_allocator<gx::ui::Scale9Sprite>::hold(wide);
    node->setCapInsets(sides);
    node->setAnchorPoint(gx::Vec2(0.5f, 0.5f));
    node->setContentSize(gx::Size(width, kHidingWindowHeight));
    node->setPosition(centre);
    return node;
}

// A building's side wall, and the corner wall under a higher roof step, is
// 40 points wide and reaches 30.4 of them in under its roof: a window
// closer to it is drawn through the brick.
constexpr float kWallInside = 31;
// The side wall's face (its first 24 %) stands out past the corner it is
// set at.
constexpr float kSideWallFace = 40 * 0.24f;
// The drawn roof counts as flat within this (the roof's bodies and lines
// meet to within rounding).
constexpr float kRoofTolerance = 1;

float rowOffset(int windowType) {
    return windowType == 0 ? 42.0f : windowType == 1 ? 68.0f : 62.0f;
}

} // namespace

void Catch_city::addNeighbourBuildings() {
    if (!_backgroundNode) return;
    // The stretches the level's roofs and buildings cover, merged.
    std::vector<std::pair<float, float>> spans;
    for (const auto& building : _buildings)
        if (building) spans.emplace_back(building->x, building->x + building->width);
    for (const auto& segment : _groundSegments)
        if (segment) spans.emplace_back(segment->start.x, segment->end.x);
    if (spans.empty()) return;
    std::sort(spans.begin(), spans.end());
    std::vector<std::pair<float, float>> merged{spans.front()};
    for (const auto& span : spans) {
        if (span.first <= merged.back().second)
            merged.back().second = std::max(merged.back().second, span.second);
        else
            merged.push_back(span);
    }
    // The camera stops at the bounds; a screen and a half beyond them
    // covers any view.
    const float reach = 1.5f * std::max(_screenSize.width, 1136.0f);
    // The roof height at an end of a covered stretch, just inside it.
    auto roofAt = [this](float x) { return groundPointAtX(gx::Vec2(x, 0)).y; };
    const float depth = _levelInfo && _levelInfo->lowFloor ? 600.0f : 400.0f;
    auto building = [&](float from, float to, float nextRoof, const gx::Color3B& colour, bool alleyOnRight,
                        bool alleyOnLeftToo) {
        const float roof = nextRoof - kNeighbourRoofDrop;
        const float width = to - from;
        if (!(width > 0)) return;
        auto facade = theme::frameSprite("city_ground_color.png", gx::Vec2(from, roof), gx::Vec2(0, 1));
        if (facade) {
            facade->setScaleX(width / 80);
            facade->setScaleY((roof + depth) / 80);
            facade->setColor(colour);
            theme::drawOpaque(facade);
            theme::nameLayer(facade, "neighbour facade");
        }
        theme::addTo(_backgroundNode, facade);
        addWallCourses(gx::Rect(from, -depth, width, roof + depth), colour);
        // Its side wall along the alley and a brick parapet on its roof.
        const float wallX = alleyOnRight ? to : from;
        for (int i = 0; i * 108.0f < roof + depth; ++i) {
            auto wall = theme::frameSprite("city_building_wall_brick_white.png",
                                           gx::Vec2(wallX, roof - 108.0f * static_cast<float>(i)), gx::Vec2(0.24f, 1));
            if (!wall) continue;
            wall->setColor(colour);
            if (alleyOnRight) wall->setScaleX(-1);
            theme::drawOpaque(wall);
            theme::addTo(_backgroundNode, wall);
        }
        // Across the other alley of a building between two roofs the corner
        // is set in by the wall's face, so that face, parapet and cap end
        // with the facade.
        if (alleyOnLeftToo)
            for (int i = 0; i * 108.0f < roof + depth; ++i) {
                auto wall = theme::frameSprite("city_building_wall_brick_white.png",
                                               gx::Vec2(from + kSideWallFace, roof - 108.0f * static_cast<float>(i)),
                                               gx::Vec2(0.24f, 1));
                if (!wall) continue;
                wall->setColor(colour);
                theme::drawOpaque(wall);
                theme::addTo(_backgroundNode, wall);
            }
        // The parapet runs over the roof and the side wall's face and ends
        // there, its last tile squeezed to fit: whole tiles ran on past the
        // wall over the alley, a roof ending in the air.
        const float parapetFrom = alleyOnRight ? from : from - kSideWallFace;
        const float parapetTo = alleyOnRight ? to + kSideWallFace : to;
        for (float x = parapetFrom; x < parapetTo; x += 80) {
            auto tile = theme::frameSprite("city_ground_1x0_brick.png", gx::Vec2(x, roof), gx::Vec2(0, 0.5f));
            if (tile) {
                tile->setColor(gx::Color3B(150, 140, 150));
                tile->setScaleX(std::min(80.0f, parapetTo - x) / 80);
            }
            theme::addTo(_backgroundNode, tile);
        }
        // The parapet ends on the wall's face in a cap, as a roof's edge
        // does, and not in the cut of its squeezed tile.
        auto parapetEnd = [&](float x, bool mirrored) {
            auto cap = theme::frameSprite("city_ground_edge_narrow_brick.png");
            if (cap) {
                const float height = cap->getContentSize().height;
                cap->setAnchorPoint(gx::Vec2(1, height > 0 ? 160 / height : 1));
                cap->setPosition(gx::Vec2(x, roof + 80));
                if (mirrored) cap->setScaleX(-1);
                cap->setColor(gx::Color3B(150, 140, 150));
                theme::nameLayer(cap, "neighbour parapet end");
            }
            theme::addTo(_backgroundNode, cap);
        };
        parapetEnd(wallX, alleyOnRight);
        if (alleyOnLeftToo) parapetEnd(from + kSideWallFace, false);
        // A row of windows under the parapet, lit and dark by turns.
        int n = 0;
        for (float x = alleyOnRight ? to - 140 : from + 140; x > from + 60 && x < to - 60;
             x += alleyOnRight ? -160.0f : 160.0f, ++n) {
            const std::string frame = theme::frameName("city_building_window_%d_1.png", 1 + n % 2);
            auto window = theme::frameSprite(frame.c_str(), gx::Vec2(x, roof - 110), gx::Vec2(0.5f, 0.5f));
            if (window && n % 3 == 2) window->setColor(gx::Color3B(110, 110, 130));
            theme::addTo(_backgroundNode, window);
        }
    };
    // Darker than the level's own buildings: they stand farther off. One at
    // each end, and one set back in each gap between the roofs that is
    // wider than two alleys and a building.
    building(_levelMin.x - reach, merged.front().first - kNeighbourAlley, roofAt(merged.front().first + 1),
             gx::Color3B(44, 30, 52), true, false);
    for (size_t i = 0; i + 1 < merged.size(); ++i) {
        const float from = merged[i].second + kNeighbourAlley;
        const float to = merged[i + 1].first - kNeighbourAlley;
        const float next = std::min(roofAt(merged[i].second - 1), roofAt(merged[i + 1].first + 1));
        if (to - from >= kNeighbourLeast) building(from, to, next, gx::Color3B(36, 34, 56), true, true);
    }
    building(merged.back().second + kNeighbourAlley, _levelMax.x + reach, roofAt(merged.back().second - 1),
             gx::Color3B(30, 36, 54), false, false);
}

void Catch_city::decorateBuildings() {
    for (const auto& building : _buildings) {
        if (!building) continue;
        const float bx0 = building->x;
        const float w = building->width;
        const gx::Color3B colour = building->color;
        const float c = randomUnit();

        if (randomUnit() < 0.25f) {
            const float sx = bx0 + randomUnit() * w;
            const gx::Vec2 ground = groundPointAtX(gx::Vec2(sx, 0));
            const Ambience ambience = ambienceFor(randomUnit());
            addSoundEmitter(gx::Vec2(sx, ground.y), ambience.file, true, ambience.volume, 600, 600);
        }

        const int q = static_cast<int>(theme::nearest(w / 80));
        for (int i = 0; i < q + 1; ++i) {
            const float bx = bx0 + 60 + theme::nearest(randomUnit() * (w - 120));
            const gx::Vec2 ground = groundPointAtX(gx::Vec2(bx, 0));
            const float by = theme::nearest(randomUnit() * (ground.y + 240) - 300);
            auto brick = theme::frameSprite("city_building_brick_1.png", gx::Vec2(bx, by), gx::Vec2(0.5f, 0.5f));
            if (brick) brick->setColor(colour);
            theme::addTo(_backgroundNode, brick);
        }

        const int n = static_cast<int>(std::floor((w - 280) / 160));
        if (n < 1) continue;
        const float s = theme::nearest((w - 280) / static_cast<float>(n));
        const float o = rowOffset(building->windowType);
        std::array<std::vector<std::shared_ptr<BuildingWindow>>, 4> candidates;
        for (int j = 0; j < 4; ++j) {
            for (int i = 0; i <= n; ++i) {
                const float x = bx0 + 140 + static_cast<float>(i) * s;
                const float y = 160.0f * static_cast<float>(j) - 100 - o;
                const float top = 160.0f * static_cast<float>(j) - 40;
                std::shared_ptr<BuildingWindow> window;
                if (groundPointAtX(gx::Vec2(x - 40, y)).y >= top && groundPointAtX(gx::Vec2(x + 40, y)).y >= top) {
                    window = BuildingWindow::createWithType(static_cast<WindowTypes>(building->windowType));
                    if (window) {
                        window->setPosition(gx::Vec2(x, y));
                        theme::addTo(_backgroundNode, window);
                        if (randomUnit() < 0.3f) window->setVisible(false);
                    }
                }
                if (c < 0.3f && window) candidates[static_cast<size_t>(j)].push_back(window);
            }
        }
        if (c >= 0.3f) continue;
        for (auto& row : candidates) {
            shuffleWindows(row);
            if (row.empty()) continue;
            const auto& first = row.front();
            std::shared_ptr<BuildingWindow> n1;
            std::shared_ptr<BuildingWindow> n2;
            for (const auto& window : row) {
                if (!window->isVisible()) continue;
                if (std::fabs(window->getPositionX() - first->getPositionX()) != s) continue;
                if (!n1)
                    n1 = window;
                else if (!n2)
                    n2 = window;
            }
            if (n1 && n2 && randomUnit() < 0.5f) {
                first->setVisible(false);
                n1->setVisible(false);
                n2->setVisible(false);
                auto sign = BuildingNeonSign::createWithType(BuildingNeonSign::kDragon);
                if (sign) {
                    sign->setPosition(first->getPosition());
                    theme::addTo(_backgroundNode, sign);
                }
                break;
            }
            if (n1) {
                first->setVisible(false);
                n1->setVisible(false);
                auto sign = BuildingNeonSign::createWithType(randomUnit() < 0.5f ? BuildingNeonSign::kOpen
                                                                                 : BuildingNeonSign::kFood);
                if (sign) {
                    sign->setPosition(gx::Vec2(first->getPositionX() + (n1->getPositionX() - first->getPositionX()) / 2,
                                               first->getPositionY()));
                    theme::addTo(_backgroundNode, sign);
                }
                break;
            }
        }
    }
}

// A zombie hiding under a roof shows as its head swinging below the hole,
// in the building's top floor. Through a plain wall that reads as a head
// drawn through the brick, so each hole gets the lit window of the room it
// waits in. Holes at one place (a hatch's three) share one window. Holes
// side by side (a pit's two to four, or two pits close together) whose
// windows would overlap, or leave less wall between them than a pier, share
// one wider window: two frames crossing or glued sill to sill read as a
// broken window. The wider window keeps the frame's sides and curtains and
// stretches its middle, so every head stays whole in the one opening. A
// facade window or sign the new window would overlap is hidden. No random
// draw is made, so the level plays as before.
void Catch_city::addHidingWindows(const std::vector<std::shared_ptr<SpawnPoint>>& holes) {
    if (!_backgroundNode) return;
    std::vector<gx::Vec2> places;
    for (const auto& hole : holes) {
        if (!hole) continue;
        const gx::Vec2 icon = hole->spawnPosition - gx::Vec2(0, SpawnPoint::kIconDepth);
        bool known = false;
        for (const auto& place : places) known = known || place.distance(icon) < 1.0f;
        if (!known) places.push_back(icon);
    }
    for (const auto& icon : places) {
        HidingWindow made{icon.y, icon.x, icon.x, nullptr};
        // Take in every window at this height that comes within a pier of
        // the growing one, until none does.
        for (bool merged = true; merged;) {
            merged = false;
            for (auto it = _hidingWindows.begin(); it != _hidingWindows.end(); ++it) {
                if (std::fabs(it->y - made.y) >= 1.0f) continue;
                const float wall = std::max(it->left - made.right, made.left - it->right) - kHidingWindowWidth;
                if (wall >= kHidingWindowPier) continue;
                made.left = std::min(made.left, it->left);
                made.right = std::max(made.right, it->right);
                if (it->node) _backgroundNode->removeChild(it->node.get());
                _hidingWindows.erase(it);
                merged = true;
                break;
            }
        }
        const float width = made.right - made.left + kHidingWindowWidth;
        const gx::Vec2 centre((made.left + made.right) / 2, made.y - kHidingOpeningRise);
        const gx::Rect box(centre.x - width / 2, centre.y - kHidingWindowHeight / 2, width, kHidingWindowHeight);
        for (gx::Node* child : _backgroundNode->getChildren()) {
            if (!dynamic_cast<BuildingWindow*>(child) && !dynamic_cast<BuildingNeonSign*>(child)) continue;
            const auto* light = child->getChildren().empty() ? nullptr : child->getChildren().at(0);
            const gx::Size size = light ? light->getContentSize() : gx::Size(60, 80);
            const gx::Rect taken(child->getPositionX() - size.width / 2, child->getPositionY() - size.height / 2,
                                 size.width, size.height);
            if (taken.intersectsRect(box)) child->setVisible(false);
        }
        // the window's top edge, relative to the holes on the roof
        const float windowTop = centre.y + kHidingWindowHeight / 2 - (icon.y + SpawnPoint::kIconDepth);
        for (const auto& hole : holes)
            if (hole && std::fabs(hole->spawnPosition.y - SpawnPoint::kIconDepth - icon.y) < 1.0f &&
                std::fabs(hole->spawnPosition.x - icon.x) < 1.0f)
                addThoughtTrail(hole->baitIndicator, windowTop);
        made.node = hidingWindow(width, centre);
        theme::addTo(_backgroundNode, made.node);
        _hidingWindows.push_back(made);
    }
}

// The ground search finds level bodies; on a roof those are also a roof
// step's lip past the wall, a ramp's foot or the top of an element standing
// on the roof (a water tank's lid lies 213 points up); and a stretch that
// rises less than the search's tolerance may be a ramp. Only the drawn roof
// holds a hiding zombie: its holes on the roof line, and its lit window a
// storey below them, whole inside the facade. So the holes' stretch, widened
// by half a hiding window to either side and by the wall beyond that, lies
// inside one building and under one flat stretch of roof at the height found
// (no ramp, step or edge over the window). A level that registers no
// buildings (its roofs are all one colour) has a building wherever a roof
// is laid: there the stretch lies on roof pieces without a gap between
// them, or every hatch of such a level was left where its search began,
// on a ramp's crest with half of it in the air and its window poking up
// through the slope. Hiding places stand as the search finds them.
bool Catch_city::holdsSpawnPosition(int positionId, float left, float right, float y) {
    if (positionId < SpawnPositionInfo::kOnePit || positionId > SpawnPositionInfo::kCityHatch) return true;
    const float from = left - kHidingWindowWidth / 2 - kWallInside;
    const float to = right + kHidingWindowWidth / 2 + kWallInside;
    bool inside = false;
    for (const auto& building : _buildings)
        inside = inside || (building && building->x <= from && to <= building->x + building->width);
    if (!inside && !_buildings.empty()) return false;
    auto onRoof = [this](float x) {
        return std::any_of(_groundSegments.begin(), _groundSegments.end(),
                           [x](const auto& s) { return s && s->start.x <= x && x < s->end.x; });
    };
    // Samples every 8 points, the last just inside the stretch's end (a
    // roof line's end belongs to the next one).
    constexpr float kStep = 8;
    auto holds = [&](float x) {
        return (inside || onRoof(x)) && std::fabs(groundPointAtX(gx::Vec2(x, y)).y - y) <= kRoofTolerance;
    };
    for (float x = from; x < to; x += kStep)
        if (!holds(x)) return false;
    return holds(to - 0.5f);
}
