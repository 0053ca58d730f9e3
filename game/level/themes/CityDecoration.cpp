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

// The thought bubble's picture is its cloud over the top three quarters
// of its 40-point square, the brain in it, and two little bubbles trailing
// from under the cloud down to the left. Beside a window it floats to the
// upper right of the window's side (mirrored on the left): its own little
// bubbles point down at the window, and a trail of smaller ones carries on
// to the window's frame at the height of the zombie's chin, so the bubble
// reads as the thought of that zombie, rising out of its window. Drawn in
// the bubble's own frame, so it pulses, shrinks and hides with the bubble.
// `window` is the window's side seen from the bubble's middle, (its x less
// the middle's, the zombie's chin less the middle's); a mirrored bubble is
// drawn as the right one.
void layThoughtTrail(const std::shared_ptr<gx::Sprite>& bubble, const gx::Vec2& window) {
    if (!bubble) return;
    bubble->removeChildByName("thought trail");
    auto* trail = gx::DrawNode::create();
    if (!trail) return;
    const gx::Size size = bubble->getContentSize();
    const gx::Vec2 middle(size.width / 2, size.height / 2);
    // the picture's last little bubble, 7.5 left of the middle and 17 under
    const gx::Vec2 from(-7.5f, -17), to = window + gx::Vec2(-2, 0);
    const float radii[] = {1.8f, 1.5f};
    for (int i = 0; i < 2; ++i) {
        const float t = static_cast<float>(i + 1) / 2;
        const gx::Vec2 at = middle + from + (to - from) * t;
        trail->drawSolidCircle(at, radii[i] + 0.9f, 0, 16, 1, 1, gx::Color4F(0.24f, 0.26f, 0.31f, 0.9f));
        trail->drawSolidCircle(at, radii[i], 0, 16, 1, 1, gx::Color4F(0.98f, 0.98f, 0.99f, 1));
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

// The hiding zombie's head reaches this far from its icon's middle.
constexpr float kHeadReach = 22;

// A facade's window or neon sign, and the box its light fills round its
// place (a window or sign not yet lit fills the frame's 60 by 80).
bool isFacadeLight(const gx::Node* node) {
    return dynamic_cast<const BuildingWindow*>(node) || dynamic_cast<const BuildingNeonSign*>(node);
}
gx::Rect facadeBox(gx::Node* node) {
    const auto* light = node->getChildren().empty() ? nullptr : node->getChildren().at(0);
    const gx::Size size = light ? light->getContentSize() : gx::Size(60, 80);
    return gx::Rect(node->getPositionX() - size.width / 2, node->getPositionY() - size.height / 2, size.width,
                    size.height);
}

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
            if (!brick) continue;
            brick->setColor(colour);
            theme::addTo(_backgroundNode, brick);
            // (over a pit's lit window, made before the facades are
            // decorated, a loose brick read as drawn on the glass)
            for (const auto& window : _hidingWindows)
                if (window.node && window.node->getBoundingBox().intersectsRect(brick->getBoundingBox()))
                    brick->setVisible(false);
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

void Catch_city::hideLightsUnderSlopeFootWalls() {
    if (!_backgroundNode || _slopeFootWalls.empty()) return;
    for (gx::Node* child : _backgroundNode->getChildren()) {
        if (!child->isVisible() || !isFacadeLight(child)) continue;
        const gx::Rect box = facadeBox(child);
        if (std::any_of(_slopeFootWalls.begin(), _slopeFootWalls.end(),
                        [&box](const gx::Rect& wall) { return wall.intersectsRect(box); }))
            child->setVisible(false);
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
// facade window or sign the new window would overlap is hidden (the loose
// bricks, scattered later, keep off it themselves). No random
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
        HidingWindow made{icon.y, icon.x, icon.x, nullptr, {}};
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
                made.holes.insert(made.holes.end(), it->holes.begin(), it->holes.end());
                if (it->node) _backgroundNode->removeChild(it->node.get());
                _hidingWindows.erase(it);
                merged = true;
                break;
            }
        }
        for (const auto& hole : holes)
            if (hole && hole->spawnPosition.distance(icon + gx::Vec2(0, SpawnPoint::kIconDepth)) < 1.0f)
                made.holes.push_back(hole);
        const float width = made.right - made.left + kHidingWindowWidth;
        const gx::Vec2 centre((made.left + made.right) / 2, made.y - kHidingOpeningRise);
        const gx::Rect box(centre.x - width / 2, centre.y - kHidingWindowHeight / 2, width, kHidingWindowHeight);
        for (gx::Node* child : _backgroundNode->getChildren()) {
            if (isFacadeLight(child) && facadeBox(child).intersectsRect(box)) child->setVisible(false);
        }
        made.node = hidingWindow(width, centre);
        theme::addTo(_backgroundNode, made.node);
        _hidingWindows.push_back(made);
    }
    layHidingThoughts();
}

// The roof over the window is solid down to its cornice's foot, 33.5
// points under the roof line: a trail from the window's top up to a bubble
// over the hole would run through the cornice, the rim and the deck. So the
// bubble floats beside the window, under the cornice, in front of the
// facade of the room the zombie waits in. A side has room for it when the
// square stays inside the building's walls, with no gap and no lower roof
// over it or a wall's width beside it (under a roof step the corner wall
// hangs down to the lower roof, whose cornice lies at the bubble's height),
// and clear of the other hiding windows and their bubbles; a roof rising
// beside it (a step up, a slope) is the facade going on up. The holes of a
// wide window think on their own half's side; a window's one place thinks
// on the side where no facade window or sign stands behind the bubble,
// else on the right, where the picture's little bubbles point at it. A
// side without room sends its thoughts to the other.
void Catch_city::layHidingThoughts() {
    std::vector<gx::Rect> taken;
    for (const auto& window : _hidingWindows)
        if (window.node) taken.push_back(window.node->getBoundingBox());
    auto insideWalls = [this](float from, float to) {
        if (_buildings.empty()) return true;
        return std::any_of(_buildings.begin(), _buildings.end(), [&](const auto& b) {
            return b && b->x + kWallInside <= from && to <= b->x + b->width - kWallInside;
        });
    };
    auto noLowerRoof = [this](float from, float to, float roof) {
        auto holds = [&](float x) {
            const bool laid = std::any_of(_groundSegments.begin(), _groundSegments.end(),
                                          [x](const auto& s) { return s && s->start.x <= x && x < s->end.x; });
            return laid && groundPointAtX(gx::Vec2(x, roof)).y >= roof - kRoofTolerance;
        };
        for (float x = from; x < to; x += 8)
            if (!holds(x)) return false;
        return holds(to);
    };
    auto facadeBehind = [this](const gx::Rect& square) {
        for (gx::Node* child : _backgroundNode->getChildren()) {
            if (child->isVisible() && isFacadeLight(child) && facadeBox(child).intersectsRect(square)) return true;
        }
        return false;
    };
    for (const auto& window : _hidingWindows) {
        if (!window.node || window.holes.empty()) continue;
        const gx::Rect box = window.node->getBoundingBox();
        const float roof = window.y + SpawnPoint::kIconDepth;
        const float top = roof - kThoughtTopUnderRoof;
        auto squareOn = [&](int side) {
            const float x = side > 0 ? box.getMaxX() + kThoughtReach - 40 : box.getMinX() - kThoughtReach;
            return gx::Rect(x, top - 40, 40, 40);
        };
        auto roomOn = [&](int side) {
            const gx::Rect square = squareOn(side);
            if (!insideWalls(square.getMinX(), square.getMaxX())) return false;
            if (!noLowerRoof(square.getMinX() - kWallInside, square.getMaxX() + kWallInside, roof)) return false;
            const gx::Rect clear(square.getMinX() - 2, square.getMinY() - 2, 44, 44);
            return std::none_of(taken.begin(), taken.end(),
                                [&](const gx::Rect& r) { return !(r.equals(box)) && r.intersectsRect(clear); });
        };
        const bool room[] = {roomOn(-1), roomOn(1)};
        int one = 1;
        if (window.right - window.left < 1.0f && room[0] && (!room[1] || facadeBehind(squareOn(1))) &&
            !facadeBehind(squareOn(-1)))
            one = -1;
        bool used[] = {false, false};
        for (const auto& hole : window.holes) {
            if (!hole || !hole->baitIndicatorHolder) continue;
            int side = window.right - window.left < 1.0f ? one : hole->spawnPosition.x < box.getMidX() ? -1 : 1;
            if (!room[side > 0] && room[side < 0]) side = -side;
            used[side > 0] = true;
            const gx::Rect square = squareOn(side);
            const gx::Vec2 middle(square.getMidX(), square.getMidY());
            hole->baitIndicatorHolder->setPosition(middle - hole->spawnPosition);
            hole->baitIndicatorHolder->setScaleX(static_cast<float>(side));
            const float edge = side > 0 ? box.getMaxX() : box.getMinX();
            const float chin = window.y - kHeadReach;
            layThoughtTrail(hole->baitIndicator,
                            gx::Vec2((edge - middle.x) * static_cast<float>(side), chin - middle.y));
        }
        for (int side : {-1, 1})
            if (used[side > 0]) taken.push_back(squareOn(side));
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
