// The beach's game elements (props, rocks, statues, boats, beach houses, the
// ice-cream truck and the dock) with their static polygons, front pictures,
// breakable parts and the lines the cage ship keeps clear of; and the
// obstacle size classes that become random elements.

#include "game/themes/Catch_beach.h"

#include "engine/scene/Sprite.h"
#include "game/app/GameState.h"
#include "game/app/GameUtils.h"
#include "game/hud/FrontGraphicsHolder.h"
#include "game/themes/BeachSnowGround.h"
#include "game/themes/ThemeParts.h"

#include <vector>

namespace {

using V = gx::Vec2;

// One convex piece of an element's collision outline, with points relative to the picture's
// centre.
struct Polygon {
    int material;
    std::vector<V> points;
};

// A line above the element the ship keeps clear of: from x - left to
// x + right at y + height.
struct ShipLine {
    float left;
    float right;
    float height;
};

// Type 0 means the element has no breakable part.
struct Breakable {
    int type = 0;
    // Relative to the position; the x when mirrored.
    V at;
    float mirroredX = 0;
    float distance = 0;
};

// One catalogue entry. The centre is the offset from the placement position to the middle of the
// picture, so an x of 0 centres the picture on the position.
struct Element {
    const char* frame;
    V centre;
    std::vector<Polygon> polygons;
    std::vector<const char*> fronts;
    std::vector<ShipLine> shipLines;
    Breakable breakable;
};

// Side by side convex outlines across the picture (half size `half` around
// the centre), each from 10 points below the ground to at most 150 points
// above the picture's foot.
std::vector<Polygon> slices(const V& half, std::initializer_list<std::pair<int, int>> countsAndMaterials) {
    std::vector<Polygon> result;
    const float n = static_cast<float>(countsAndMaterials.size());
    // The outlines cover the middle 90 % of the width. For half size (70, 60) and two entries,
    // left0 is -63 and width 126, giving slices from -63 to 0 and from 0 to 63, with y from -70 up
    // to -60 + 102 = 42.
    const float left0 = -half.x * 0.9f;
    const float width = 2 * half.x * 0.9f;
    // The cap matters for tall pictures: with half.y 188, 1.7 times that is 319.6, so 150 is used
    // and the top lies at -38, well below the roof.
    const float top = -half.y + std::min(1.7f * half.y, 150.0f);
    int i = 0;
    for (const auto& [count, material] : countsAndMaterials) {
        // Both edges come from the index rather than a running sum, so one slice's right edge
        // equals the next one's left edge exactly and no gap opens between them.
        const float left = left0 + width * static_cast<float>(i) / n;
        const float right = left0 + width * static_cast<float>(i + 1) / n;
        result.push_back({material, theme::archOutline(count, left, right, -half.y - 10, top)});
        ++i;
    }
    return result;
}

// Built once, on the first call, and then shared by every level. The pools that init fills draw on
// ids 2 to 9, 12 to 19, 22 to 26 and 29 to 32, all of which have an entry; removing one would make
// a random obstacle turn into an empty marker. Gaps such as 10, 11, 20 and 21 are therefore
// harmless as long as no pool or layout uses them.
const std::map<int, Element>& catalogue() {
    static const std::map<int, Element> kElements = [] {
        std::map<int, Element> e;
        // Elements centred on their position have a picture this wide.
        auto add = [&e](int id, const char* frame, V centre, std::initializer_list<std::pair<int, int>> polygons,
                        float halfWidth = 0) -> Element& {
            // Without a halfWidth the centre's x doubles as half the width, which puts the
            // picture's left edge on the position. Elements with centre x 0 must pass their half
            // width, or their outlines would collapse to zero width.
            const V half(halfWidth > 0 ? halfWidth : centre.x, centre.y);
            e[id] = {frame, centre, slices(half, polygons), {}, {}, {}};
            // References into a std::map stay valid when more entries are added, so the caller can
            // go on filling in fronts, ship lines or a breakable.
            return e[id];
        };
        // The bottle and rock 4 have drawn outlines.
        e[2] = {"beach_game_bottle.png",
                V(30, 60),
                {{3, theme::metres({V(0.71875f, -2.84375f), V(0.90625f, 0.25f), V(0.6875f, 1.6875f),
                                    V(-0.375f, 1.71875f), V(-0.78125f, 0.1875f), V(-0.875f, -2.84375f)})},
                 {2, theme::metres(
                         {V(0.59375f, 1.5625f), V(0.59375f, 2.1875f), V(-0.28125f, 2.1875f), V(-0.28125f, 1.5625f)})}},
                {},
                {},
                {}};
        add(3, "beach_game_clamp.png", V(70, 60), {{4, 1}, {5, 3}});
        add(4, "beach_game_tree_stump_2.png", V(46, 42), {{4, 2}});
        add(5, "beach_game_tree_stump_3.png", V(46, 34), {{4, 2}});
        // The mirrored x reflects the normal one across the picture: the width is 2 * 46 = 92, and
        // 92 - 58 = 34. Changing the centre or the part's x means working out both again.
        add(6, "beach_game_tree_stump_4.png", V(46, 34), {{4, 2}}).breakable = {9, V(58, 30), 34, 4};
        e[7] = {"beach_game_rock_4.png",
                V(57, 34),
                {{3, theme::metres({V(1.8125f, -2), V(1.65625f, -0.15625f), V(0.9375f, 1.3125f), V(-0.6875f, 1.25f),
                                    V(-1.59375f, -0.09375f), V(-1.78125f, -2)})}},
                {},
                {},
                {}};
        add(8, "beach_game_rock_5.png", V(57, 34), {{6, 3}});
        add(9, "beach_game_wilson.png", V(54, 40), {{4, 1}, {6, 2}});
        add(12, "beach_game_duck.png", V(68, 38), {{6, 2}, {6, 2}, {4, 2}});
        add(13, "beach_game_jet_engine.png", V(84, 32), {{7, 3}});
        add(14, "beach_game_tortoise_shell.png", V(72, 40), {{8, 3}});
        add(15, "beach_game_rock_7.png", V(68, 37), {{7, 3}});
        add(16, "beach_game_rock_8.png", V(84, 47), {{8, 3}});
        add(17, "beach_game_statue_1.png", V(74, 47), {{5, 3}, {4, 3}, {3, 1}});
        add(18, "beach_game_statue_2.png", V(84, 47), {{4, 2}, {5, 1}});
        add(19, "beach_game_anchor.png", V(70, 46), {{5, 1}, {7, 4}});
        add(22, "beach_game_umbrella_1.png", V(74, 40), {{5, 2}, {4, 1}});
        add(23, "beach_game_boat_1.png", V(150, 75), {{5, 4}, {4, 2}, {3, 2}, {4, 4}});
        {
            Element& house = add(24, "beach_game_house_4.png", V(134, 188), {{4, 2}, {5, 1}, {4, 2}});
            house.fronts = {"beach_game_house_4_front.png"};
            // Placed at (850, 100), this gives one line from x 800 to 1180 at y 390 and a wider
            // one from 700 to 1230 at y 400.
            house.shipLines = {{50, 330, 290}, {150, 380, 300}};
        }
        {
            Element& house = add(25, "beach_game_house_5.png", V(126, 117), {{7, 2}});
            house.fronts = {"beach_game_house_5_front.png"};
            house.shipLines = {{50, 330, 290}, {150, 380, 300}};
        }
        // The truck is 300 wide, so its part at 207 moves to 300 - 207 = 93 when mirrored.
        add(26, "beach_game_icecream_truck.png", V(150, 70), {{4, 3}, {4, 3}, {4, 1}}).breakable = {7, V(207, 109), 93,
                                                                                                    8};
        {
            // Centred on the position: the picture reaches 210 to either side, and the two
            // outlines together span -189 to 189.
            Element& boat = add(29, "beach_game_boat_2.png", V(0, 96), {{6, 3}, {4, 3}}, 210);
            boat.fronts = {"beach_game_boat_2_front_1.png", "beach_game_boat_2_front_2.png",
                           "beach_game_boat_2_front_3.png"};
            boat.shipLines = {{210, 210, 190}, {300, 300, 200}};
        }
        {
            Element& house = add(30, "beach_game_house_1.png", V(0, 110), {{6, 1}}, 230);
            house.fronts = {"beach_game_house_1_front.png"};
            house.shipLines = {{230, 230, 290}, {330, 330, 300}};
        }
        {
            Element& house = add(31, "beach_game_house_2.png", V(0, 208), {{4, 2}, {8, 1}}, 210);
            house.fronts = {"beach_game_house_2_front.png"};
            house.shipLines = {{210, 210, 290}, {310, 310, 300}};
        }
        {
            Element& house = add(32, "beach_game_house_3.png", V(0, 152), {{4, 2}}, 184);
            house.fronts = {"beach_game_house_3_front.png"};
            house.shipLines = {{184, 184, 290}, {284, 284, 300}};
        }
        add(34, "beach_game_dock.png", V(150, 50), {{5, 2}});
        return e;
    }();
    return kElements;
}

} // namespace

// Looks the id up and builds the element from its entry: front pictures, breakable part, collision
// outlines, ship lines and last the main picture. Mirroring flips the pictures about their own
// centre, so the element covers the same stretch of ground either way.
void Catch_beach::addGameElementWithId(int id, const gx::Vec2& position, bool mirrored) {
    const float x = position.x;
    const float y = position.y;
    const auto found = catalogue().find(id);
    if (found == catalogue().end()) {
        // Ids without an element leave an empty marker and nothing else.
        theme::addTo(_levelObjectsNode, theme::frameSprite("beach_bg_empty.png", position, gx::Vec2(0.5f, 0.5f)));
        return;
    }
    const Element& element = found->second;
    const gx::Vec2 centre(x + element.centre.x, y + element.centre.y);

    auto holder = FrontGraphicsHolder::getInstance();
    for (const char* frame : element.fronts) {
        // Front pictures share the main picture's centre and anchor, so they stay lined up with
        // it, mirrored or not.
        auto front = theme::frameSprite(frame, centre, gx::Vec2(0.5f, 0.5f));
        if (!front) continue;
        if (mirrored) front->setScaleX(-1);
        if (holder) holder->addLevelForegroundChild(front, 1);
    }

    // Created here but added after the main sprite, so it follows that sprite among the node's
    // children. It stays null for elements without a breakable, so addTo has to accept null.
    std::shared_ptr<gx::Node> part;
    const Breakable& breakable = element.breakable;
    if (breakable.type != 0)
        part = theme::createSceneryItem(
            *this, gx::Vec2(x + (mirrored ? breakable.mirroredX : breakable.at.x), y + breakable.at.y), breakable.type,
            mirrored, breakable.distance);

    // The outlines are stored unmirrored; the flag is passed on with the centre so that the shape
    // can be flipped to match the picture.
    for (const Polygon& polygon : element.polygons)
        theme::addPointsShape(*this, polygon.points, polygon.material, position, element.centre, mirrored, true);

    // True for the first line of an element and false for the following ones, so the order of
    // shipLines in the catalogue matters.
    bool kept = true;
    for (const ShipLine& line : element.shipLines) {
        addAreaForShipToAvoid(gx::Vec2(x - line.left, y + line.height), gx::Vec2(x + line.right, y + line.height),
                              kept);
        kept = false;
    }

    auto sprite = theme::frameSprite(element.frame, centre, gx::Vec2(0.5f, 0.5f));
    if (sprite && mirrored) sprite->setScaleX(-1);
    theme::addTo(_levelObjectsNode, sprite);
    theme::addTo(_levelObjectsNode, part);
}

void Catch_beach::addObstacleWithSize(int sizeClass, const gx::Vec2& position, float spread) {
    gx::Vec2 moved = position;
    // The non-const variable selects the overload that takes a reference. Passing the const
    // position straight on would call this same method again without end.
    addObstacleWithSize(sizeClass, moved, spread);
}

void Catch_beach::addObstacleWithSize(int sizeClass, gx::Vec2& position, float spread) {
    // The base class sees the position before any shift for size 4.
    CatchLevel::addObstacleWithSize(sizeClass, gx::Vec2(position), spread);
    const bool boss = GameState::getInstance()->bossRun;
    // Classes other than 2, 3 and 4 fall back to the size-one pool.
    const std::vector<int>* pool = &_sizeOnePool;
    switch (sizeClass) {
    case 2:
        pool = &_sizeTwoPool;
        break;
    case 3:
        pool = boss ? &_sizeThreeBossPool : &_sizeThreePool;
        break;
    case 4:
        pool = boss ? &_sizeFourBossPool : &_sizeFourPool;
        // Size-four elements are centred on their position and reach at most 230 to the left, so
        // the shift puts their left edge at least 20 right of the given point. It also changes the
        // caller's variable.
        position.x += 250;
        break;
    default:
        break;
    }
    // Without this check an empty pool would ask for an index between 0 and -1. A size-4 position
    // has already been moved by then.
    if (pool->empty()) return;
    const int id = (*pool)[static_cast<size_t>(randomIntBetween(0, static_cast<int>(pool->size()) - 1))];
    const bool mirrored = randomUnit() < 0.5f;
    const float x = position.x + theme::nearest(randomUnit() * spread);
    addGameElementWithId(id, gx::Vec2(x, position.y), mirrored);
}
