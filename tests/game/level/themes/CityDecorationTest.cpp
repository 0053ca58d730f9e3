// The city's facades: window columns and rows for a building's width and
// roof, the neon sign in place of visible neighbours, and the windows' and
// signs' own switching, bursts and rattles.

#include "game/level/themes/ThemeLevelFixture.h"

#include "engine/scene/DrawNode.h"
#include "engine/ui/Scale9Sprite.h"
#include "game/level/themes/BuildingWindow.h"
#include "game/level/themes/Catch_city.h"
#include "game/world/objects/SpawnPoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace gx::test {
namespace {

class CityDecorationTest : public ThemeLevelFixture {
protected:
    std::shared_ptr<Catch_city> stagedCity() {
        stageWide(3, -3000, 3000);
        return std::dynamic_pointer_cast<Catch_city>(build());
    }
    // The windows and signs the decoration added to the background node.
    template <class T>
    std::vector<T*> added(Catch_city& city, size_t from) {
        std::vector<T*> result;
        const auto& children = city._backgroundNode->getChildren();
        for (size_t i = from; i < children.size(); ++i)
            if (auto* node = dynamic_cast<T*>(children.at(i))) result.push_back(node);
        return result;
    }
    // The boxes of the visible hiding windows in the background node: the
    // frame as drawn, or the frame widened in slices.
    std::vector<Rect> hidingWindows(Catch_city& city) {
        std::vector<Rect> windows;
        for (Sprite* window : spritesOf(city._backgroundNode.get(), "city_building_window_hiding.png"))
            if (window->isVisible()) windows.push_back(window->getBoundingBox());
        for (Node* child : city._backgroundNode->getChildren())
            if (dynamic_cast<ui::Scale9Sprite*>(child) && child->isVisible())
                windows.push_back(child->getBoundingBox());
        return windows;
    }
};

TEST_F(CityDecorationTest, WindowColumnsFollowTheWidthAndRowsStayBelowTheRoof) {
    auto city = stagedCity();
    ASSERT_NE(city, nullptr);
    struct Case {
        float width;
        std::set<float> columns;
    };
    const std::vector<Case> cases = {
        {439, {}},
        {440, {140, 300}},
        {600, {140, 300, 460}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        city->_buildings.clear();
        city->_groundSegments.clear();
        city->addBuilding(0, c.width);
        city->_buildings.back()->windowType = 2;
        // A roof at 480 over the whole building: every row fits.
        city->_groundSegments.push_back(GroundInfo::create(Vec2(-100, 480), Vec2(c.width + 100, 480)));
        const size_t from = city->_backgroundNode->getChildrenCount();
        std::srand(3);
        city->decorateBuildings();
        std::set<float> columns;
        std::set<float> rows;
        for (auto* window : added<BuildingWindow>(*city, from)) {
            columns.insert(window->getPositionX());
            rows.insert(window->getPositionY());
        }
        for (auto* sign : added<BuildingNeonSign>(*city, from)) rows.insert(sign->getPositionY());
        EXPECT_EQ(columns, c.columns);
        if (!c.columns.empty()) {
            EXPECT_EQ(rows, std::set<float>({-162, -2, 158, 318}));
        }
        // Bricks either way.
        EXPECT_FALSE(spritesOf(city->_backgroundNode.get(), "city_building_brick_1.png").empty());
    }
    // A low roof cuts the rows whose top would rise above it: a roof at 130
    // keeps rows 0 (top -40) and 1 (top 120) only.
    city->_buildings.clear();
    city->_groundSegments.clear();
    city->addBuilding(0, 600);
    city->_buildings.back()->windowType = 0;
    city->_groundSegments.push_back(GroundInfo::create(Vec2(-100, 130), Vec2(700, 130)));
    const size_t from = city->_backgroundNode->getChildrenCount();
    city->decorateBuildings();
    std::set<float> rows;
    for (auto* window : added<BuildingWindow>(*city, from)) rows.insert(window->getPositionY());
    EXPECT_EQ(rows, std::set<float>({-142, 18}));
}

TEST_F(CityDecorationTest, ASignTakesThePlaceOfVisibleNeighboursAtMostOncePerBuilding) {
    auto city = stagedCity();
    ASSERT_NE(city, nullptr);
    int signs = 0;
    for (unsigned seed = 1; seed <= 120; ++seed) {
        std::srand(seed);
        city->_buildings.clear();
        city->_groundSegments.clear();
        city->addBuilding(0, 920);
        city->_groundSegments.push_back(GroundInfo::create(Vec2(-100, 480), Vec2(1100, 480)));
        const size_t from = city->_backgroundNode->getChildrenCount();
        city->decorateBuildings();
        auto made = added<BuildingNeonSign>(*city, from);
        ASSERT_LE(made.size(), 1u) << seed;
        if (made.empty()) continue;
        ++signs;
        // The windows under the sign are hidden: three columns 160 apart
        // for the dragon, two either side of the sign for the others.
        const Vec2 at = made[0]->getPosition();
        const bool dragon = made[0]->_signType == BuildingNeonSign::kDragon;
        int hiddenUnder = 0;
        for (auto* window : added<BuildingWindow>(*city, from)) {
            const float dx = std::fabs(window->getPositionX() - at.x);
            const bool under = dragon ? (dx == 0 || dx == 160) : dx == 80;
            if (window->getPositionY() == at.y && under && !window->isVisible()) ++hiddenUnder;
        }
        EXPECT_EQ(hiddenUnder, dragon ? 3 : 2) << seed;
    }
    // About 30 % of the buildings try, and most of those find neighbours.
    EXPECT_GT(signs, 15);
    EXPECT_LT(signs, 60);
}

TEST_F(CityDecorationTest, WindowsSwitchBySyleAndSignsFlickerInOddBursts) {
    // Style 3 never switches; styles 1 and 2 switch about one time in five.
    int switching = 0;
    for (unsigned seed = 1; seed <= 300; ++seed) {
        std::srand(seed);
        auto still = BuildingWindow::createWithType(kWindowStyle3);
        ASSERT_NE(still, nullptr);
        EXPECT_FALSE(still->_switching);
        auto window = BuildingWindow::createWithType(seed % 2 ? kWindowStyle1 : kWindowStyle2);
        ASSERT_NE(window, nullptr);
        switching += window->_switching;
    }
    EXPECT_GT(switching, 30);
    EXPECT_LT(switching, 90);

    // A switching window flips its frame when its countdown runs out.
    std::shared_ptr<BuildingWindow> flipper;
    for (unsigned seed = 1; seed <= 100 && !flipper; ++seed) {
        std::srand(seed);
        auto window = BuildingWindow::createWithType(kWindowStyle1);
        if (window->_switching) flipper = window;
    }
    ASSERT_NE(flipper, nullptr);
    const bool showing = flipper->_showingB;
    flipper->_countdown = 1;
    flipper->tryToChangeWindowGraphics();
    EXPECT_NE(flipper->_showingB, showing);
    EXPECT_GE(flipper->_countdown, 100);
    EXPECT_LE(flipper->_countdown, 600);

    // A flickering open sign: bursts of an odd number of switches 2 to 7
    // (or 20 to 30) frames apart, pauses of 60 to 360, rattles at least 12
    // frames apart and the first at its first switch.
    std::shared_ptr<BuildingNeonSign> sign;
    for (unsigned seed = 1; seed <= 100 && !sign; ++seed) {
        std::srand(seed);
        auto candidate = BuildingNeonSign::createWithType(BuildingNeonSign::kOpen);
        if (candidate->_flickering) sign = candidate;
    }
    ASSERT_NE(sign, nullptr);
    const bool created = sign->_showingB;
    std::vector<int> switchFrames;
    std::vector<int> rattleFrames;
    for (int frame = 0; frame < 6000; ++frame) {
        const bool before = sign->_showingB;
        const float cooldown = sign->_soundCooldown;
        sign->update(1.0f / 60);
        if (sign->_showingB != before) switchFrames.push_back(frame);
        if (sign->_soundCooldown == 12 && cooldown < 12) rattleFrames.push_back(frame);
        if (sign->_countdown >= 60) {
            EXPECT_EQ(sign->_showingB, created) << "a pause shows the first frame";
        }
    }
    ASSERT_GT(switchFrames.size(), 20u);
    ASSERT_FALSE(rattleFrames.empty());
    EXPECT_EQ(rattleFrames.front(), switchFrames.front());
    for (size_t i = 1; i < rattleFrames.size(); ++i) EXPECT_GE(rattleFrames[i] - rattleFrames[i - 1], 12);
    for (size_t i = 1; i < switchFrames.size(); ++i) {
        const int gap = switchFrames[i] - switchFrames[i - 1];
        EXPECT_TRUE((gap >= 2 && gap <= 7) || (gap >= 20 && gap <= 30) || (gap >= 60 && gap <= 360)) << gap;
    }

    // The dragon switches every 120 frames and never rattles.
    std::srand(5);
    auto dragon = BuildingNeonSign::createWithType(7);
    ASSERT_NE(dragon, nullptr);
    EXPECT_EQ(dragon->_signType, BuildingNeonSign::kDragon);
    EXPECT_TRUE(dragon->_flickering);
    switchFrames.clear();
    for (int frame = 0; frame < 1000; ++frame) {
        const bool before = dragon->_showingB;
        dragon->update(1.0f / 60);
        if (dragon->_showingB != before) switchFrames.push_back(frame);
        EXPECT_LE(dragon->_soundCooldown, 0.0f);
    }
    for (size_t i = 1; i < switchFrames.size(); ++i) EXPECT_EQ(switchFrames[i] - switchFrames[i - 1], 120);
}

// The hiding windows of every city level, each built in a world of its own
// (a level built after another in one world would stand its pits on the
// first one's roofs).
class CityHidingWindowsTest : public CityDecorationTest, public ::testing::WithParamInterface<int> {
protected:
    std::shared_ptr<Catch_city> cityLevel() {
        std::srand(static_cast<unsigned>(GetParam()));
        return std::dynamic_pointer_cast<Catch_city>(buildCatalogueLevel(GetParam()));
    }
    // The opening of a window: inside the 6-point frame at the sides and
    // the top, and the frame and the sill (14 points) at the bottom.
    static bool inOpening(const Rect& window, const Rect& head) {
        return head.getMinX() >= window.getMinX() + 6 && head.getMaxX() <= window.getMaxX() - 6 &&
               head.getMaxY() <= window.getMaxY() - 6 && head.getMinY() >= window.getMinY() + 14;
    }
    // The head round an icon: 22 points from its middle as it swings.
    static Rect headAt(const Vec2& icon) { return Rect(icon.x - 22, icon.y - 22, 44, 44); }
};

// A zombie hiding under a roof shows as its head swinging 60 points below
// its hole, in the building's top floor. Each hole of a hatch or pit has a
// lit window round that head, the head whole inside the window's opening,
// no facade window, sign or loose brick crosses the hiding window, and hiding windows
// side by side stay apart (below).
TEST_P(CityHidingWindowsTest, EachHeadShowsWholeInALitWindowAndWindowsStandAPierApart) {
    auto city = cityLevel();
    ASSERT_NE(city, nullptr);
    ASSERT_FALSE(city->_spawnPoints.empty());
    const std::vector<Rect> windows = hidingWindows(*city);
    ASSERT_FALSE(windows.empty()) << "no hiding window";
    for (const auto& hole : city->_spawnPoints) {
        ASSERT_NE(hole->iconHolder, nullptr);
        const Vec2 icon = hole->iconHolder->getPosition();
        EXPECT_NEAR(icon.y, hole->spawnPosition.y - 60, 0.01f) << "the head swings under its hole";
        bool framed = false;
        for (const Rect& w : windows) framed = framed || inOpening(w, headAt(icon));
        EXPECT_TRUE(framed) << "no window round the head at (" << icon.x << ", " << icon.y << ")";
    }
    for (Node* child : city->_backgroundNode->getChildren()) {
        const bool facade = dynamic_cast<BuildingWindow*>(child) || dynamic_cast<BuildingNeonSign*>(child);
        if (!facade || !child->isVisible() || child->getChildren().empty()) continue;
        Rect box = child->getChildren().at(0)->getBoundingBox();
        box.origin += child->getPosition();
        for (const Rect& w : windows)
            EXPECT_FALSE(box.intersectsRect(w))
                << "a facade window at (" << child->getPositionX() << ", " << child->getPositionY() << ")";
    }
    // nor a loose brick of the wall lies over the lit window
    for (Sprite* brick : spritesOf(city->_backgroundNode.get(), "city_building_brick_1.png")) {
        if (!brick->isVisible()) continue;
        for (const Rect& w : windows)
            EXPECT_FALSE(brick->getBoundingBox().intersectsRect(w))
                << "a loose brick at (" << brick->getPositionX() << ", " << brick->getPositionY() << ")";
    }

    // Two hiding windows side by side read as two windows of the building
    // only with wall between them: crossing frames, or frames glued sill to
    // sill, read as one broken window. Every window is the frame's 76 points
    // high and at least its 64 wide; two at the same height stand at least a
    // pier (32 points) of wall apart; so the heads of two holes at one height
    // less than 96 points apart (a pit's two to four holes, or two pits close
    // together) are whole in one wider window.
    for (size_t i = 0; i < windows.size(); ++i) {
        EXPECT_NEAR(windows[i].size.height, 76, 0.01f);
        EXPECT_GE(windows[i].size.width, 64 - 0.01f);
        for (size_t j = i + 1; j < windows.size(); ++j) {
            const Rect& a = windows[i];
            const Rect& b = windows[j];
            if (a.getMinY() >= b.getMaxY() || b.getMinY() >= a.getMaxY()) continue;
            const float wall = std::max(a.getMinX() - b.getMaxX(), b.getMinX() - a.getMaxX());
            EXPECT_GE(wall, 32 - 0.01f) << "windows at x " << a.getMidX() << " and " << b.getMidX();
        }
    }
    for (const auto& one : city->_spawnPoints)
        for (const auto& other : city->_spawnPoints) {
            const Vec2 a = one->iconHolder->getPosition();
            const Vec2 b = other->iconHolder->getPosition();
            if (std::fabs(a.y - b.y) >= 1 || std::fabs(a.x - b.x) >= 96) continue;
            bool shared = false;
            for (const Rect& w : windows) shared = shared || (inOpening(w, headAt(a)) && inOpening(w, headAt(b)));
            EXPECT_TRUE(shared) << "heads at x " << a.x << " and " << b.x << " in one window";
        }
}

// The head and its window belong to the room under the hole: every hole of a
// pit or hatch lies on a building's drawn roof line, never on a roof step's
// lip past the wall or on top of a water tank standing on the roof; its
// window stands inside that building's facade, clear of the side walls (40
// points wide, 30.4 of them inside), under one flat stretch of roof: no
// ramp, roof step or edge is drawn over the frame.
TEST_P(CityHidingWindowsTest, EachHoleLiesOnItsBuildingsRoofWithItsWindowInsideTheFacade) {
    auto city = cityLevel();
    ASSERT_NE(city, nullptr);
    ASSERT_FALSE(city->_spawnPoints.empty());
    constexpr float kWallInside = 30.4f;
    const std::vector<Rect> windows = hidingWindows(*city);
    auto buildingAt = [&](float x) {
        std::shared_ptr<BuildingInfo> found;
        for (const auto& b : city->_buildings)
            if (b->x <= x && x <= b->x + b->width) found = b;
        return found;
    };
    for (const auto& hole : city->_spawnPoints) {
        const Vec2 at = hole->spawnPosition;
        SCOPED_TRACE(testing::Message() << "hole at (" << at.x << ", " << at.y << ")");
        EXPECT_NEAR(at.y, city->groundPointAtX(at).y, 1.0f) << "the hole is not on the drawn roof";
        const Vec2 head = at - Vec2(0, SpawnPoint::kIconDepth);
        const Rect* window = nullptr;
        for (const Rect& w : windows)
            if (w.containsPoint(head)) window = &w;
        ASSERT_NE(window, nullptr) << "no hiding window round the head";
        const auto building = buildingAt(at.x);
        ASSERT_NE(building, nullptr) << "the hole lies over no building";
        EXPECT_GE(window->getMinX(), building->x + kWallInside) << "the window runs into the left wall";
        EXPECT_LE(window->getMaxX(), building->x + building->width - kWallInside)
            << "the window runs into the right wall";
        float off = NAN;
        for (float x = window->getMinX() - kWallInside; x <= window->getMaxX() + kWallInside; x += 4)
            if (std::isnan(off) && std::fabs(city->groundPointAtX(Vec2(x, at.y)).y - at.y) > 1.0f) off = x;
        EXPECT_TRUE(std::isnan(off)) << "the roof over the window at x " << off << " is not the hole's";
    }
}

INSTANTIATE_TEST_SUITE_P(CityLevels, CityHidingWindowsTest, ::testing::Range(125, 150));

// The thought bubbles of every city level's hiding zombies.
class CityThoughtsTest : public CityHidingWindowsTest {
protected:
    // A point of the hole's bubble frame (its 40-point square, its middle at
    // (20, 20)) in the level, whatever the bubble's pulse: through the
    // bubble's holder, the hole and the hole's layer.
    static Vec2 levelPointOfBubble(const SpawnPoint& hole, const Vec2& inBubble) {
        const Vec2 world = hole.baitIndicatorHolder->convertToWorldSpace(inBubble - Vec2(20, 20));
        return hole.getParent()->convertToNodeSpace(world);
    }
    // The bubble's square in the level.
    static Rect squareOf(const SpawnPoint& hole) {
        const Vec2 a = levelPointOfBubble(hole, Vec2(0, 0)), b = levelPointOfBubble(hole, Vec2(40, 40));
        return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
    }
    // The corners of the little bubbles of its trail, in the level.
    static std::vector<Vec2> trailOf(const SpawnPoint& hole) {
        std::vector<Vec2> points;
        auto* trail = dynamic_cast<DrawNode*>(hole.baitIndicator->getChildByName("thought trail"));
        if (!trail) return points;
        for (int i = 0; i < trail->getTriangleVertexCount(); ++i) {
            const Vec2& v = trail->getTriangleVertices()[i].position;
            points.push_back(levelPointOfBubble(hole, Vec2(v.x, v.y)));
        }
        return points;
    }
};

// A hiding zombie's thought rises out of its window and passes through
// nothing solid. Under each roof line lie the roof's deck, rim and cornice,
// down to 33.5 points under the line (the cornice's foot), and behind the
// line its deck rises 22 points; a building's side wall, and the corner wall
// under a roof step, reaches 30.4 points in under the roof. So the bubble's
// 40-point square and every little bubble of its trail lie under the
// cornice of whatever roof is over them, inside the walls of the building
// whose window it is, with no gap and no roof lower than the hole's over
// them or 30.4 points to either side (a step down's corner wall), clear of
// every hiding window and of the other holes' bubbles (holes thinking on
// one side of one window share theirs). The trail runs from the bubble's
// foot down to its window's side, ending within 4 points of it at the
// height of the zombie's head (its last little bubble, 2.4 points round,
// beside the head's 22 points); the bubble stands beside the window, within
// 6 points of it, its top within 12 points under the cornice and its middle
// over the window's. The bubble floated 50 points over the hole, its trail
// crossing the roof's rim and cornice down to the window's top.
TEST_P(CityThoughtsTest, EachThoughtRisesOutOfItsWindowUnderTheRoof) {
    auto city = cityLevel();
    ASSERT_NE(city, nullptr);
    ASSERT_FALSE(city->_spawnPoints.empty());
    constexpr float kCorniceFoot = 33.5f, kDeckBack = 22, kWallInside = 30.4f;
    const std::vector<Rect> windows = hidingWindows(*city);
    // Every roof line over x (a lower roof beside a step is another line).
    auto roofsOver = [&](float x) {
        std::vector<float> roofs;
        for (const auto& s : city->_groundSegments)
            if (s && s->start.x <= x && x <= s->end.x) roofs.push_back(s->getPointAtX(x).y);
        return roofs;
    };
    auto clearOfRoofs = [&](const Vec2& p) {
        for (float roof : roofsOver(p.x))
            if (p.y > roof - kCorniceFoot && p.y < roof + kDeckBack) return false;
        return true;
    };
    std::vector<std::pair<Vec2, Rect>> placed;
    for (const auto& hole : city->_spawnPoints) {
        const Vec2 at = hole->spawnPosition;
        SCOPED_TRACE(testing::Message() << "hole at (" << at.x << ", " << at.y << ")");
        ASSERT_NE(hole->baitIndicatorHolder, nullptr);
        const Rect square = squareOf(*hole);
        EXPECT_NEAR(square.size.width, 40, 0.01f);
        const std::vector<Vec2> trail = trailOf(*hole);
        ASSERT_FALSE(trail.empty()) << "no trail of little bubbles";
        std::vector<Vec2> thought = trail;
        for (float x = square.getMinX(); x <= square.getMaxX(); x += 2)
            for (float y = square.getMinY(); y <= square.getMaxY(); y += 2) thought.emplace_back(x, y);
        int overRoof = 0;
        for (const Vec2& p : thought) overRoof += !clearOfRoofs(p);
        EXPECT_EQ(overRoof, 0) << "points of the thought over a roof, the square at (" << square.getMinX() << ", "
                               << square.getMinY() << ")";
        float from = square.getMinX(), to = square.getMaxX(), low = square.getMinY(), lowX = 0;
        for (const Vec2& p : trail) {
            from = std::min(from, p.x);
            to = std::max(to, p.x);
            if (p.y < low) {
                low = p.y;
                lowX = p.x;
            }
        }
        // No gap and no lower roof, whose step's corner wall hangs down to
        // it, over the thought or a wall's width beside it; inside its
        // building's walls.
        float off = NAN;
        for (float x = from - kWallInside; x <= to + kWallInside; x += 2) {
            const std::vector<float> roofs = roofsOver(x);
            const bool lower = roofs.empty() || *std::min_element(roofs.begin(), roofs.end()) < at.y - 1.0f;
            if (std::isnan(off) && lower) off = x;
        }
        EXPECT_TRUE(std::isnan(off)) << "a gap or a lower roof at x " << off << " beside the thought";
        if (!city->_buildings.empty()) {
            bool inside = false;
            for (const auto& b : city->_buildings)
                inside = inside || (b->x + kWallInside <= from && to <= b->x + b->width - kWallInside);
            EXPECT_TRUE(inside) << "the thought from " << from << " to " << to << " runs into a building's wall";
        }
        // Beside its window, clear of every window, rising from its side.
        const Vec2 head = at - Vec2(0, SpawnPoint::kIconDepth);
        const Rect* own = nullptr;
        for (const Rect& w : windows) {
            if (w.containsPoint(head)) own = &w;
            EXPECT_FALSE(w.intersectsRect(square)) << "the bubble stands over the window at x " << w.getMidX();
        }
        ASSERT_NE(own, nullptr) << "no hiding window round the head";
        const float side = std::min(std::fabs(lowX - own->getMinX()), std::fabs(lowX - own->getMaxX()));
        EXPECT_LE(side, 4) << "the trail ends at x " << lowX << ", off the window's side";
        EXPECT_GE(low, head.y - 22 - 3) << "the trail ends under the zombie's head";
        EXPECT_LE(low, head.y + 22 - 3) << "the trail ends over the zombie's head";
        EXPECT_GE(square.getMaxY(), at.y - kCorniceFoot - 12) << "the bubble hangs low under the cornice";
        EXPECT_GE(square.getMidY(), own->getMidY()) << "the bubble stands beside the window's lower half";
        const bool besideOwn = square.getMinX() >= own->getMaxX() - 0.01f || square.getMaxX() <= own->getMinX() + 0.01f;
        EXPECT_TRUE(besideOwn) << "the bubble is not beside its window";
        EXPECT_LE(std::min(std::fabs(square.getMinX() - own->getMaxX()), std::fabs(square.getMaxX() - own->getMinX())),
                  6)
            << "the bubble stands off its window";
        for (const auto& [where, other] : placed) {
            if (where.distance(at) >= 1.0f) {
                EXPECT_FALSE(other.intersectsRect(square) && !other.equals(square))
                    << "the bubble crosses the one of the hole at (" << where.x << ", " << where.y << ")";
            }
        }
        placed.emplace_back(at, square);
    }
}

// Every city level whose pits and hatches lie on its roofs: 164, 167, 171
// and 179 set theirs where no flat roof is (over a slope, in the air beside
// a building, a storey under a roof, over the gap between two roofs), and
// 181 to 183 have none.
INSTANTIATE_TEST_SUITE_P(CityLevels, CityThoughtsTest,
                         ::testing::Values(125, 126, 127, 128, 129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139,
                                           140, 141, 142, 143, 144, 145, 146, 147, 148, 149, 165, 166, 168, 170, 172,
                                           173, 174, 175, 176, 177, 178, 180));

} // namespace
} // namespace gx::test
