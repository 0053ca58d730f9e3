// The lagoon's pieces placed by id (chairs, corals, rocks, wrecks, the
// geyser rock, the submarine, floating boats, houses on pillars and the dock
// pieces), the docks and their planks and stairs, the geysers' vents, the
// forest borders, the swamp-pool spawn pits and the bottom-fish holes.

#include "game/level/themes/Catch_lagoon.h"

#include "engine/base/Log.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Sprite.h"
#include "game/world/actors/MiddleGraphicsHolder.h"
#include "game/core/shell/GameUtils.h"
#include "game/ui/widgets/DataNode.h"
#include "game/core/shell/DebugVariables.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/world/level/CustomObstacle.h"
#include "game/world/level/LevelItemBush.h"
#include "game/world/objects/BottomFish.h"
#include "game/world/objects/LevelActionArea.h"
#include "game/world/objects/SpawnPoint.h"
#include "game/level/themes/ThemeParts.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

namespace {

constexpr const char* kLagoonElementsEmpty = "lagoon_bg_empty.png";
constexpr float kPi = 3.14159265f;

using Polygon = std::vector<gx::Vec2>;

struct PolygonForm {
    int corners;
    int material;
};

struct ElementForm {
    int id;
    const char* image;
    gx::Vec2 offset;
    std::vector<PolygonForm> polygons;
};

const ElementForm* elementSpec(int id) {
    static const ElementForm elements[] = {
        {2, "lagoon_obstacle_chair.png", gx::Vec2(72, 57), {{5, 2}, {5, 2}}},
        {3, "lagoon_obstacle_trashcan.png", gx::Vec2(52, 44), {{5, 4}}},
        {4, "lagoon_obstacle_umbrella.png", gx::Vec2(86, 43), {{8, 2}, {4, 2}}},
        {7, "lagoon_obstacle_car.png", gx::Vec2(85, 45), {{6, 1}, {7, 4}}},
        {8, "lagoon_obstacle_coral_2.png", gx::Vec2(72, 41), {{7, 1}, {7, 3}, {4, 3}}},
        {9, "lagoon_obstacle_coral_3.png", gx::Vec2(66, 35), {{7, 3}}},
        {10, "lagoon_obstacle_coral_4.png", gx::Vec2(69, 87), {{7, 3}}},
        {11, "lagoon_obstacle_coral_5.png", gx::Vec2(72, 35), {{7, 3}}},
        {12, "lagoon_obstacle_rock_2.png", gx::Vec2(88, 44), {{7, 3}, {6, 1}}},
        {13, "lagoon_obstacle_stump.png", gx::Vec2(58, 33), {{5, 1}, {5, 2}}},
        {16, "lagoon_obstacle_boat.png", gx::Vec2(110, 72), {{6, 1}, {6, 4}, {5, 4}}},
        {17, "lagoon_obstacle_clam.png", gx::Vec2(90, 45), {{6, 1}, {7, 4}}},
        {18, "lagoon_obstacle_coral_1.png", gx::Vec2(106, 45), {{7, 1}, {7, 4}, {4, 4}}},
        {19, "lagoon_obstacle_rock_3.png", gx::Vec2(120, 44), {{7, 3}, {5, 3}, {4, 1}}},
        {22, "lagoon_obstacle_geiser.png", gx::Vec2(182, 70), {{7, 1}, {8, 3}, {5, 3}, {5, 3}, {4, 3}}},
        {23, "lagoon_obstacle_rock_1.png", gx::Vec2(168, 51), {{6, 1}, {8, 3}, {5, 3}}},
        {26, "lagoon_obstacle_submarine.png", gx::Vec2(238, 66), {{5, 1}, {4, 1}, {5, 4}, {8, 4}, {6, 4}}},
    };
    for (const ElementForm& form : elements)
        if (form.id == id) return &form;
    return nullptr;
}

// A convex polygon of n corners inside the box: a rectangle for four, else
// the two bottom corners and n - 2 points on the half ellipse over them.
Polygon boxPolygon(int n, float x0, float y0, float x1, float y1) {
    if (n == 4) return {gx::Vec2(x0, y0), gx::Vec2(x1, y0), gx::Vec2(x1, y1), gx::Vec2(x0, y1)};
    const float cx = (x0 + x1) / 2;
    const float hw = (x1 - x0) / 2;
    Polygon polygon{gx::Vec2(x1, y0)};
    const int arc = std::max(1, n - 2);
    for (int i = 0; i < arc; ++i) {
        const float angle = kPi * (static_cast<float>(i) + 0.5f) / static_cast<float>(arc);
        polygon.emplace_back(cx + hw * std::cos(angle), y0 + (y1 - y0) * std::sin(angle));
    }
    polygon.emplace_back(x0, y0);
    return polygon;
}

// The element's outline: its picture cut into as many upright slices as it
// has polygons, each slice's polygon standing on the picture's bottom.
std::vector<std::pair<Polygon, int>> elementPolygons(const ElementForm& form) {
    std::vector<std::pair<Polygon, int>> result;
    const float ox = form.offset.x;
    const float oy = form.offset.y;
    const size_t m = form.polygons.size();
    for (size_t j = 0; j < m; ++j) {
        const float x0 = -ox + 2 * ox * static_cast<float>(j) / static_cast<float>(m);
        const float x1 = -ox + 2 * ox * static_cast<float>(j + 1) / static_cast<float>(m);
        // Outer slices are lower than the middle ones.
        const float centre = (static_cast<float>(j) + 0.5f) / static_cast<float>(m);
        const float top = -oy + 2 * oy * (0.55f + 0.4f * std::sin(kPi * centre));
        result.emplace_back(boxPolygon(form.polygons[j].corners, x0, -oy, x1, top), form.polygons[j].material);
    }
    return result;
}

// Houses: the frame, its front, the two ship spans (a, h) and the pillars.
struct HouseForm {
    const char* image;
    const char* front;
    float a;
    float h;
    std::vector<PolygonForm> polygons;
};

const HouseForm* houseSpec(int id) {
    static const HouseForm houses[] = {
        {"lagoon_game_house_1.png", "lagoon_game_house_1_front.png", 210, 240, {{4, 2}, {6, 4}}},
        {"lagoon_game_house_2.png", "lagoon_game_house_2_front.png", 210, 300, {{4, 2}, {8, 2}}},
        {"lagoon_game_house_3.png", "lagoon_game_house_3_front.png", 230, 280, {{6, 2}, {6, 4}}},
    };
    if (id >= 34 && id <= 36) return &houses[id - 34];
    if (id >= 39 && id <= 41) return &houses[id - 39];
    return nullptr;
}

// The house's floor (its first polygon) and its walls and roof (the second),
// relative to its centre 16 above the position.
std::vector<std::pair<Polygon, int>> housePolygons(const HouseForm& form) {
    const float a = form.a;
    const float floorTop = -16;
    return {
        {boxPolygon(form.polygons[0].corners, -a + 20, floorTop - 12, a - 20, floorTop), form.polygons[0].material},
        {boxPolygon(form.polygons[1].corners, -a + 50, floorTop, a - 50, form.h - 16 - 20), form.polygons[1].material}};
}

struct BorderForm {
    const char* back;
    const char* front;
    bool bushes;
    gx::Vec2 offset;
    bool tinted;
};

} // namespace

void Catch_lagoon::addGameElementWithId(int id, gx::Vec2& position, bool mirrored) {
    if ((id == 2 || id == 3 || id == 4) && isOverDock(position.x)) position.y += 20;
    auto front = FrontGraphicsHolder::getInstance();

    // Floating boats: an obstacle of their own with two ship spans.
    if (id >= 29 && id <= 31) {
        if (id == 31) position.y += 6;
        const int kind = id - 25;
        auto boat = CustomObstacle::create(_world, kind, position, _levelObjectsNode);
        if (boat) theme::addTo(_levelObjectsNode, boat);
        const float a = id == 29 ? 325.0f : id == 30 ? 150.0f : 250.0f;
        const float h = id == 29 ? 300.0f : 200.0f;
        addAreaForShipToAvoid(gx::Vec2(position.x - a, position.y + h - 10),
                              gx::Vec2(position.x + a, position.y + h - 10), true);
        addAreaForShipToAvoid(gx::Vec2(position.x - a, position.y + h), gx::Vec2(position.x + a, position.y + h),
                              false);
        return;
    }

    std::string image = kLagoonElementsEmpty;
    gx::Vec2 offset;
    const bool stump = id == 13;
    const bool flip = mirrored && !stump;
    if (const ElementForm* form = elementSpec(id)) {
        image = form->image;
        offset = form->offset;
        for (const auto& [polygon, material] : elementPolygons(*form))
            theme::addPointsShape(*this, polygon, material, position, offset, flip, true);
        if (id == 22) addGeyser(gx::Vec2(position.x + (mirrored ? 172 : 192), position.y + 132));
    } else if (const HouseForm* house = houseSpec(id)) {
        image = house->image;
        offset = gx::Vec2(0, 16);
        for (const auto& [polygon, material] : housePolygons(*house))
            theme::addPointsShape(*this, polygon, material, position, offset, flip, true);
        auto houseFront = theme::frameSprite(house->front, gx::Vec2(position.x, position.y + 16), gx::Vec2(0.5f, 0.5f));
        if (houseFront && flip) houseFront->setScaleX(-1);
        if (front && houseFront) front->addLevelForegroundChild(houseFront, 4);
        addAreaForShipToAvoid(gx::Vec2(position.x - house->a, position.y + house->h - 10),
                              gx::Vec2(position.x + house->a, position.y + house->h - 10), true);
        addAreaForShipToAvoid(gx::Vec2(position.x - 310, position.y + house->h),
                              gx::Vec2(position.x + 310, position.y + house->h), false);
        const bool tall = id >= 39;
        const gx::Vec2 pillarsAt(position.x, position.y + 12);
        // The pillars hang from the house's floor down to the ground.
        auto back = theme::frameSprite(tall ? "lagoon_game_house_pillars_300_back.png"
                                            : "lagoon_game_house_pillars_200_back.png",
                                       pillarsAt, gx::Vec2(0.5f, 1));
        auto pillarsFront = theme::frameSprite(tall ? "lagoon_game_house_pillars_300_front.png"
                                                    : "lagoon_game_house_pillars_200_front.png",
                                               pillarsAt, gx::Vec2(0.5f, 1));
        if (flip) {
            if (back) back->setScaleX(-1);
            if (pillarsFront) pillarsFront->setScaleX(-1);
        }
        // The posts reach down to the ground under the house and a little
        // into it, however deep or shallow it lies there: a post pictured
        // at its full length over a raised sea floor stood on nothing
        // visible, its foot drawn over the ground in front of it.
        // Over deep water the picture is laid again under itself rather than
        // stretched past twice its height (its braces drawn out of shape),
        // so the posts never stop short in mid-water.
        const float ground = groundHeightUnder(position.x);
        if (!std::isnan(ground))
            for (const auto& posts : {back, pillarsFront}) {
                if (!posts || !(posts->getContentSize().height > 0)) continue;
                const gx::Size size = posts->getContentSize();
                const float reach = (pillarsAt.y - ground + kStiltFooting) / size.height;
                const int pieces = std::max(1, static_cast<int>(std::ceil(reach / kStiltStretch)));
                posts->setScaleY(std::max(0.1f, reach / static_cast<float>(pieces)));
                gx::Sprite* above = posts.get();
                for (int i = 1; i < pieces; ++i) {
                    auto more = gx::Sprite::createWithSpriteFrame(posts->getSpriteFrame());
                    if (!more) break;
                    more->setAnchorPoint(gx::Vec2(0.5f, 1));
                    more->setColor(posts->getColor());
                    // its top rows (the posts' narrow pegs) behind the one above
                    more->setPosition(gx::Vec2(size.width / 2, kStiltOverlap));
                    above->addChild(more, -1);
                    above = more;
                }
            }
        // Each set of posts is seen only over the ground: the ground in
        // front of their feet hides what goes into it (the stencil is laid
        // once the dunes are heaped).
        const auto planted = [&](const std::shared_ptr<gx::Sprite>& posts) -> gx::Node* {
            if (!posts) return nullptr;
            const float half = posts->getContentSize().width / 2;
            return plantedInGround(posts,
                                   {nullptr, pillarsAt.x - half, pillarsAt.x + half, pillarsAt.y + 40,
                                    std::isnan(ground) ? pillarsAt.y - posts->getContentSize().height : ground},
                                   "planted stilts");
        };
        if (gx::Node* backPosts = planted(back)) _levelObjectsNode->addChild(backPosts);
        if (gx::Node* frontPosts = planted(pillarsFront))
            if (front) front->addLevelForegroundChild(frontPosts, 3);
    } else if (id == kDockPlank) {
        image = "lagoon_dock_piece.png";
        offset = gx::Vec2(100, 32);
        theme::addPointsShape(*this, {gx::Vec2(100, -58), gx::Vec2(100, -15), gx::Vec2(-100, -15), gx::Vec2(-100, -58)},
                              2, position, offset, flip, true);
    } else if (id == kDockStairsNear) {
        image = "lagoon_dock_stairs_1.png";
        offset = gx::Vec2(mirrored ? 30 : -30, -4);
        theme::addPointsShape(
            *this, {gx::Vec2(32, -31), gx::Vec2(32, 21), gx::Vec2(-10, 0), gx::Vec2(-33, -21), gx::Vec2(-38, -31)}, 2,
            position, offset, flip, true);
    } else if (id == kDockStairsFar) {
        image = "lagoon_dock_stairs_2.png";
        offset = gx::Vec2(mirrored ? 17 : -17, 5);
        theme::addPointsShape(*this, {gx::Vec2(20, -30), gx::Vec2(20, 10), gx::Vec2(-8, -8), gx::Vec2(-20, -30)}, 2,
                              position, offset, flip, true);
    }

    auto holder = theme::holderSprite(kLagoonElementsEmpty);
    holder->setCascadeColorEnabled(true);
    theme::addTo(holder, theme::frameSprite(image, gx::Vec2(0, 0), gx::Vec2(0.5f, 0.5f)));
    const bool dockPiece = id == kDockPlank || id == kDockStairsNear || id == kDockStairsFar;
    if (dockPiece && _dockNode)
        theme::addTo(_dockNode, holder, -1);
    else
        theme::addTo(_levelObjectsNode, holder, dockPiece ? -1 : 0);
    const gx::Vec2 centre = position + offset;
    holder->setPosition(groundPointAtX(centre));
    holder->setRotation(groundKindAtX(centre));
    if (flip) holder->setScaleX(-1);
    if (position.y < _waterLevelY) holder->setColor(kUnderwaterTint);
}

float Catch_lagoon::groundHeightUnder(float x) const {
    for (const GroundPiece& piece : _groundPieces)
        if (piece.start.x <= x && x <= piece.end.x) {
            const float span = piece.end.x - piece.start.x;
            const float t = span > 0 ? (x - piece.start.x) / span : 0;
            // a block rises in a soft S, a strip is level
            const float k = piece.id >= 0 ? t * t * (3 - 2 * t) : t;
            return piece.start.y + (piece.end.y - piece.start.y) * k;
        }
    return std::nanf("");
}

float Catch_lagoon::sandTopAt(float x) const {
    float top = std::nanf("");
    for (const float at : {x - kSandEdgeReach, x, x + kSandEdgeReach}) {
        const float g = groundHeightUnder(at);
        if (!std::isnan(g)) top = std::isnan(top) ? g : std::max(top, g);
    }
    return std::isnan(top) ? top : top + _groundSpriteLift + kSandRimOverLine;
}

void Catch_lagoon::addDock(float x, float y, float width) {
    // One dock in four is left out, so a layout plays differently each time.
    if (randomUnit() < 0.25f) return;
    _docks.push_back(DockInfo::create(gx::Vec2(x, y), gx::Vec2(x + width, y)));
}

bool Catch_lagoon::isOverDock(float x) const {
    for (const auto& dock : _docks)
        if (dock && dock->start.x <= x && x <= dock->end.x) return true;
    return false;
}

void Catch_lagoon::buildDocks() {
    auto nearArea = [this](float x) {
        for (const auto& area : _actionAreas)
            if (area && std::fabs(area->rect.origin.x - x) < 210) return true;
        return false;
    };
    for (const auto& dock : _docks) {
        if (!dock) continue;
        const int planks = static_cast<int>(theme::nearest((dock->end.x - dock->start.x) / 200));
        for (int i = 0; i < planks; ++i) {
            gx::Vec2 at(dock->start.x + 200.0f * static_cast<float>(i), dock->start.y);
            addGameElementWithId(kDockPlank, at, false);
        }
        const int leftEnd = nearArea(dock->start.x) ? kDockStairsNear : kDockStairsFar;
        const int rightEnd = nearArea(dock->end.x) ? kDockStairsNear : kDockStairsFar;
        gx::Vec2 start = dock->start;
        gx::Vec2 end = dock->end;
        // Where two docks meet, the walkway runs on from one deck to the
        // next: the stairs there, each reaching down under the other deck,
        // are laid as every dock's ends are, but not drawn.
        auto joined = [this, &dock](float x) {
            return std::any_of(_docks.begin(), _docks.end(), [&](const std::shared_ptr<DockInfo>& other) {
                return other && other != dock && other->start.y == dock->start.y &&
                       (std::fabs(other->end.x - x) < 1 || std::fabs(other->start.x - x) < 1);
            });
        };
        auto addEnd = [this, &joined](int id, gx::Vec2& at, bool mirrored) {
            const bool hidden = joined(at.x) && _dockNode;
            std::vector<gx::Node*> before;
            if (hidden)
                for (gx::Node* child : _dockNode->getChildren()) before.push_back(child);
            addGameElementWithId(id, at, mirrored);
            if (hidden)
                for (gx::Node* child : _dockNode->getChildren())
                    if (std::find(before.begin(), before.end(), child) == before.end()) child->setVisible(false);
        };
        addEnd(leftEnd, start, false);
        addEnd(rightEnd, end, true);
        // A dock laid at the dry land's height runs on over a shore's slope
        // or a dip: there its decks and stairs stand on posts down to the
        // ground, two under each deck and one under each stair's outer
        // foot, instead of hanging in the air.
        for (int i = 0; i < planks; ++i)
            for (const float along : {50.0f, 150.0f})
                addDockPost(dock->start.x + 200.0f * static_cast<float>(i) + along, dock->start.y);
        for (const auto& [id, x, side] :
             {std::tuple<int, float, float>{leftEnd, dock->start.x, -1}, {rightEnd, dock->end.x, 1}}) {
            if (joined(x)) continue;
            // the near stairs' foot lies 60 out, 36 under the deck; the far
            // ones' 31 out, 25 under it
            const bool near = id == kDockStairsNear;
            addDockPost(x + side * (near ? 60.0f : 31.0f), dock->start.y - (near ? 36.0f : 25.0f));
        }
    }
}

void Catch_lagoon::addDockPost(float x, float top) {
    const float ground = groundHeightUnder(x);
    if (std::isnan(ground) || ground >= top - 1) return;
    // A little into the deck or stair above; below, the post stands on the
    // ground as its picture draws it (its surface the sprite lift over the
    // line), its foot reaching the surface under the lower of its two sides
    // on a slope and just into the crest there, so no gap shows under it.
    // The posts stand in front of the ground: reaching further down, a post
    // on dry land read as driven into the soil.
    constexpr float kIntoDeck = 2;
    constexpr float kIntoCrest = 2;
    auto post = theme::frameSprite("lagoon_dock_post.png", gx::Vec2(x, top + kIntoDeck), gx::Vec2(0.5f, 1));
    if (!post || !(post->getContentSize().height > 0)) return;
    const float half = post->getContentSize().width / 2;
    float low = ground;
    for (const float side : {x - half, x + half}) {
        const float under = groundHeightUnder(side);
        if (!std::isnan(under)) low = std::min(low, under);
    }
    const float foot = low + _groundSpriteLift - kIntoCrest;
    if (foot >= top) return;
    post->setScaleY((top + kIntoDeck - foot) / post->getContentSize().height);
    theme::nameLayer(post, "dock post");
    theme::addTo(_dockNode ? _dockNode : _levelObjectsNode, post, -2);
}

void Catch_lagoon::addGeyser(const gx::Vec2& point) {
    auto vent = DataNode::create();
    if (!vent) return;
    vent->point = point;
    vent->floatValue = 1 + 2 * randomUnit();
    _geysers.push_back(vent);
}

gx::Node* Catch_lagoon::plantedInGround(const std::shared_ptr<gx::Sprite>& picture, const GroundCut& cut,
                                        const char* name) {
    if (!picture) return nullptr;
    auto* stencil = gx::DrawNode::create();
    auto* clip = stencil ? gx::ClippingNode::create(stencil) : nullptr;
    if (!clip) return picture.get();
    GroundCut laid = cut;
    laid.stencil = stencil;
    _groundCuts.push_back(laid);
    clip->setName(name);
    clip->addChild(picture.get());
    return clip;
}

void Catch_lagoon::addLevelBorders(const gx::Vec2& groundPoint, bool leftSide) {
    CatchLevel::addLevelBorders(groundPoint, leftSide);
    const float water = _waterLevelY;
    BorderForm form{"lagoon_border_forest_2_bg.png", "lagoon_border_forest_2.png", false, gx::Vec2(-50, -70), true};
    if (water <= groundPoint.y)
        form = {"lagoon_border_forest_3_bg.png", "lagoon_border_forest_3_front.png", true, gx::Vec2(-110, -50), false};
    else if (water - 200 <= groundPoint.y)
        form = {"lagoon_border_forest_1_bg.png", "lagoon_border_forest_1.png", false, gx::Vec2(-50, -40), true};
    const float side = leftSide ? 1.0f : -1.0f;
    const gx::Vec2 at(groundPoint.x + side * form.offset.x, groundPoint.y + form.offset.y);
    auto front = FrontGraphicsHolder::getInstance();

    // Under the water the border's palms behind stand on the sea floor,
    // where the dunes heap up over the line the frame stands on: their feet
    // and the mound of grass at them go into the sand instead of lying over
    // its face as a green strip under the water, reaching out past the
    // front row over the level. (The front row keeps its whole picture: cut
    // as well, its stencil let the mound behind show through again.)
    const auto planted = [&](const std::shared_ptr<gx::Sprite>& trees) -> gx::Node* {
        if (!trees || !form.tinted) return trees.get();
        const gx::Size size = trees->getContentSize();
        const float left = leftSide ? at.x : at.x - size.width;
        return plantedInGround(trees, {nullptr, left, left + size.width, at.y + size.height, at.y}, "planted forest");
    };
    auto back = theme::frameSprite(form.back, at, gx::Vec2(0, 0));
    if (back && !leftSide) back->setScaleX(-1);
    if (gx::Node* trees = planted(back)) _levelObjectsNode->addChild(trees);
    if (form.bushes) {
        for (const auto& [image, dx] : {std::pair<const char*, float>{"lagoon_border_forest_3_bush_2.png", 200},
                                        std::pair<const char*, float>{"lagoon_border_forest_3_bush_1.png", 130}}) {
            const gx::Vec2 bushAt(at.x + side * dx, at.y + 30);
            auto bush = theme::frameSprite(image, bushAt, gx::Vec2(0.5f, 0));
            if (!bush) continue;
            if (!leftSide) bush->setScaleX(-1);
            if (front) front->addLevelForegroundChild(bush, 1);
            if (auto item = LevelItemBush::create(bush, nullptr))
                addActionAreaBush(gx::Rect(bushAt.x - 40, bushAt.y - 30, 80, 60), item);
        }
    }
    auto forest = theme::frameSprite(form.front, at, gx::Vec2(0, 0));
    if (forest && !leftSide) forest->setScaleX(-1);
    if (front && forest) front->addLevelForegroundChild(forest, 1);
    if (form.tinted) {
        if (back) back->setColor(kUnderwaterTint);
        if (forest) forest->setColor(kUnderwaterTint);
    }
}

std::vector<std::shared_ptr<SpawnPoint>> Catch_lagoon::addZombieSpawnPit(const gx::Vec2& position, int pitId,
                                                                         int flags) {
    gx::Vec2 at = position;
    return placeZombieSpawnPit(at, pitId, flags);
}

std::vector<std::shared_ptr<SpawnPoint>> Catch_lagoon::placeZombieSpawnPit(gx::Vec2& position, int pitId, int flags) {
    // The pit is built where it is given: the catch level has already stood
    // a pit given without a height on the ground below it.
    if (pitId == 5701)
        position.x -= 4;
    else if (pitId == 5702)
        position.x -= 15;
    else if (pitId == 5703)
        position.x -= 8;
    auto points = CatchLevel::addZombieSpawnPit(position, pitId, flags);
    position.y += 5;
    float width = 50;
    if (pitId >= 5700 && pitId <= 5703) {
        // The picture spans the pit's holes with the heaps at its lips, so
        // every burrow opens into its floor.
        width = pitPictureWidth(pitId);
        auto pool = theme::frameSprite(theme::frameName("lagoon_game_swamp_%d.png", pitId - 5699), position,
                                       gx::Vec2(0, 0.75f));
        if (pool && position.y < _waterLevelY) pool->setColor(kSunkenSandTint);
        theme::addTo(_levelObjectsNode, pool, -2);
    }
    _pitSpans.emplace_back(position.x - kPitDuneRoom, position.x + width + kPitDuneRoom);
    for (const auto& hollow :
         theme::addHidingHollows(_levelObjectsNode.get(), points, "lagoon_game_hiding_hollow.png", -3))
        if (hollow->getPositionY() < _waterLevelY) hollow->setColor(kUnderwaterTint);
    for (const auto& point : points)
        if (auto* shaft = point ? dynamic_cast<gx::Sprite*>(point->shaft.get()) : nullptr) {
            if (shaft->getPositionY() < _waterLevelY) shaft->setColor(kUnderwaterTint);
            // The shaft's dark inside was narrower than the head hiding
            // under it, which could never have come up that way: it is
            // widened so that its inside is a little wider than the head.
            const float inside = shaft->getContentSize().width * kShaftInsideShare;
            const float head = point->icon ? point->icon->getContentSize().width : 0;
            if (inside > 0 && head + kShaftRoomBesideHead > inside)
                shaft->setScaleX((head + kShaftRoomBesideHead) / inside);
        }
    if (DebugVariables::getInstance()->debugDrawEnabled)
        if (auto front = FrontGraphicsHolder::getInstance())
            front->addDebugSpriteWithText(gx::Vec2(position.x, position.y - 100), gx::Size(width, 120),
                                          gx::Color3B(255, 0, 0), "SWAMP");
    return points;
}

float Catch_lagoon::pitPictureWidth(int pitId) {
    constexpr float kPitPictureWidths[] = {120, 200, 300, 400};
    return pitId >= 5700 && pitId <= 5703 ? kPitPictureWidths[pitId - 5700] : 50.0f;
}

bool Catch_lagoon::holdsSpawnPosition(int positionId, float left, float right, float) {
    if (positionId < 5700 || positionId > 5703) return true;
    const float middle = (left + right) / 2;
    const float reach = pitPictureWidth(positionId) / 2 + kPitPictureSlack;
    const float height = groundHeightUnder(middle);
    if (std::isnan(height)) return true;
    constexpr float kStep = 10;
    for (float x = middle - reach; x <= middle + reach + 0.5f * kStep; x += kStep) {
        const float g = groundHeightUnder(std::min(x, middle + reach));
        if (std::isnan(g) || std::fabs(g - height) > kPitLevelTolerance) return false;
    }
    return true;
}

void Catch_lagoon::addBottomFishHoles() {
    CatchLevel::addBottomFishHoles();
    auto holder = getMiddleGraphicsHolder();
    for (const auto& area : _bottomFishAreas) {
        if (!area) continue;
        // The fish lies on the floor as it is drawn, its near lip's top (the
        // pictures are lifted over the walking line): held on the walking
        // line, under that top, it lay half sunk in the sand. Its hole cuts
        // it at that top too; where it takes a zombie stays on the line.
        const float floor = floorTopOverLine();
        auto container = addMaskedActorContainer(area->_position.y + floor);
        if (!container) continue;
        // The level made it; the fish's hole draws with the actors.
        container->removeFromParentAndCleanup(false);
        if (holder) holder->addGraphics(container.get(), 20);
        container->setPosition(gx::Vec2(area->_position.x, area->_position.y));
        const gx::Vec2 at(area->_position.x + randomUnit() * area->_width, area->_position.y);
        auto fish = BottomFish::create(at, _levelObjectsNode.get(), container, floor);
        if (!fish) {
            gx::logAt(gx::LogLevel::Warning, "lagoon: no bottom fish at x %g", double(at.x));
            continue;
        }
        if (holder) holder->addGraphics(fish.get(), 20);
        _bottomFishes.push_back(fish);
    }
}
