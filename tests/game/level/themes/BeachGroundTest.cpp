// The beach's ground (blocks, fills and cliffs with their polygons, ship
// lines, pictures and balls), its game elements and obstacle classes, the
// forest borders, the pools of the spawn pits and the area that clears a
// zombie's restricted-area flag.

#include "game/level/themes/ThemeLevelFixture.h"

#include "game/data/save/GameState.h"
#include "game/world/level/AreaForShipToAvoid.h"
#include "game/world/objects/LevelActionArea.h"
#include "game/world/objects/SceneryItem.h"
#include "game/level/themes/Catch_beach.h"
#include "game/level/themes/SceneryMeshes.h"
#include "game/world/zombies/Zombie.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

namespace gx::test {
namespace {

std::vector<Vec2> fromMetres(std::initializer_list<Vec2> corners, const Vec2& at, bool mirrored) {
    std::vector<Vec2> points;
    for (const Vec2& c : corners) points.emplace_back(at.x + (mirrored ? -c.x : c.x) * 32, at.y + c.y * 32);
    return points;
}

class BeachGroundTest : public ThemeLevelFixture {
protected:
    void SetUp() override {
        ThemeLevelFixture::SetUp();
        stageWide(1, -2000, 2000);
        beach = std::dynamic_pointer_cast<Catch_beach>(build());
        ASSERT_NE(beach, nullptr);
        polygonsBefore = groundPolygons().size();
        linesBefore = beach->_cageShip ? beach->_cageShip->_heightProfile.size() : 0;
    }
    void TearDown() override {
        beach.reset();
        ThemeLevelFixture::TearDown();
    }

    std::vector<std::pair<Vec2, Vec2>> newShipLines() const {
        std::vector<std::pair<Vec2, Vec2>> lines;
        const auto& areas = beach->_cageShip->_heightProfile;
        for (size_t i = linesBefore; i < areas.size(); ++i) lines.emplace_back(areas[i]->_start, areas[i]->_end);
        return lines;
    }
    // The frames of the level objects added since `before` children.
    std::set<std::string> newElementFrames(size_t before, const std::vector<std::string>& candidates) const {
        std::set<std::string> found;
        const auto& children = beach->_levelObjectsNode->getChildren();
        for (size_t i = before; i < children.size(); ++i) {
            auto* sprite = dynamic_cast<Sprite*>(children.at(i));
            for (const auto& frame : candidates)
                if (sprite && sprite->isFrameDisplayed(SpriteFrameCache::getInstance()->getSpriteFrameByName(frame)))
                    found.insert(frame);
        }
        return found;
    }

    std::shared_ptr<Catch_beach> beach;
    size_t polygonsBefore = 0;
    size_t linesBefore = 0;
};

TEST_F(BeachGroundTest, AMirroredBlockKeepsItsWidthAndMirrorsItsPolygonsAboutItsCentre) {
    beach->addGroundBlockWithId(10, Vec2(1300, 0), true);
    ASSERT_EQ(groundPolygons().size(), polygonsBefore + 2);
    EXPECT_EQ(materialOfPolygon(
                  {Vec2(1295, 98), Vec2(1300, 100), Vec2(1391, 90), Vec2(1652, -3), Vec2(1652, -40), Vec2(1295, -40)}),
              1);
    EXPECT_EQ(materialOfPolygon({Vec2(1559, 17), Vec2(1700, 0), Vec2(1705, -2), Vec2(1705, -40), Vec2(1559, -40)}), 1);
    auto tops = spritesOf(beach->_groundLayer.get(), "beach_ground_4x1_1.png");
    ASSERT_EQ(tops.size(), 1u);
    EXPECT_EQ(tops[0]->getPosition(), Vec2(1300, 0));
    EXPECT_EQ(tops[0]->getAnchorPoint(), Vec2(1, 1.0f / 3.0f));
    EXPECT_FLOAT_EQ(tops[0]->getScaleX(), -1.0f);
    auto lines = newShipLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], std::make_pair(Vec2(1300, 100), Vec2(1700, 0)));

    // Unmirrored, id 1: its drawn outline, the rising ship line and the
    // colour fill from the block down to -320.
    const size_t backBefore = beach->_backLayer->getChildrenCount();
    beach->addGroundBlockWithId(1, Vec2(0, 100), false);
    EXPECT_EQ(materialOfPolygon(fromMetres({Vec2(1.5625f, 1.5625f), Vec2(0.9375f, 1.40625f), Vec2(-1.125f, -1.59375f),
                                            Vec2(-1.125f, -2.78125f), Vec2(1.71875f, -2.78125f), Vec2(1.71875f, 1.5f)},
                                           Vec2(50, 150), false)),
              1);
    lines = newShipLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], std::make_pair(Vec2(0, 100), Vec2(100, 200)));
    ASSERT_EQ(beach->_backLayer->getChildrenCount(), backBefore + 1);
    auto* fill = beach->_backLayer->getChildren().back();
    EXPECT_EQ(fill->getPosition(), Vec2(0, 100));
    EXPECT_FLOAT_EQ(fill->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(fill->getScaleY(), 4.2f);
}

TEST_F(BeachGroundTest, EveryBlockOfTheCatalogueRisesOverItsWidthWithConvexPolygons) {
    struct Block {
        int id;
        float width;
        float height;
        size_t topCorners;
    };
    const std::vector<Block> blocks = {{1, 100, 100, 6},  {3, 200, 100, 6},  {4, 200, 100, 7},  {5, 200, 200, 6},
                                       {6, 300, 100, 7},  {7, 300, 100, 8},  {8, 300, 200, 7},  {9, 300, 200, 7},
                                       {10, 400, 100, 6}, {11, 400, 100, 8}, {12, 400, 200, 7}, {13, 400, 200, 7},
                                       {14, 400, 200, 7}};
    float x = -1800;
    for (const Block& b : blocks) {
        SCOPED_TRACE(b.id);
        const size_t before = groundPolygons().size();
        beach->addGroundBlockWithId(b.id, Vec2(x, 0), false);
        // The body lists its newest fixture first.
        const auto polygons = groundPolygons();
        ASSERT_EQ(polygons.size(), before + 2);
        EXPECT_EQ(polygons[1].size(), b.topCorners);
        EXPECT_EQ(polygons[0].size(), 5u);
        float left = 1e9f, right = -1e9f, top = -1e9f, bottom = 1e9f;
        for (size_t i = 0; i < 2; ++i)
            for (const Vec2& p : polygons[i]) {
                left = std::min(left, p.x);
                right = std::max(right, p.x);
                top = std::max(top, p.y);
                bottom = std::min(bottom, p.y);
            }
        // Within the block's width (5 points of overlap each side), its top
        // at its height, 28 to 50 below it.
        EXPECT_GE(left, x - 6);
        EXPECT_LE(right, x + b.width + 6);
        EXPECT_NEAR(top, b.height, 0.5f);
        EXPECT_GE(bottom, -50.5f);
        EXPECT_LE(bottom, -28.0f);
        x += b.width + 20;
    }
}

TEST_F(BeachGroundTest, BlocksOutsideTheCatalogueShowNothingAndCollideWithNothing) {
    for (int id : {2, 0, 15, -3}) {
        SCOPED_TRACE(id);
        const size_t empties = spritesOf(beach->_groundLayer.get(), "beach_bg_empty.png").size();
        beach->addGroundBlockWithId(id, Vec2(300, 100), false);
        EXPECT_EQ(groundPolygons().size(), polygonsBefore);
        EXPECT_EQ(spritesOf(beach->_groundLayer.get(), "beach_bg_empty.png").size(), empties + 1);
        const auto lines = newShipLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), std::make_pair(Vec2(300, 100), Vec2(300, 100)));
        EXPECT_FLOAT_EQ(beach->_backLayer->getChildren().back()->getScaleX(), 0.0f);
    }
}

TEST_F(BeachGroundTest, FillsAreSolidAboveTheFloorAndDottedBelowTheirSurface) {
    struct Case {
        float y;
        float width;
        bool deep;
        size_t polygons;
        size_t shipLines;
        size_t balls;
        float colourScaleY;
        float lowestBall;
    };
    const std::vector<Case> cases = {
        {0, 450, false, 0, 0, 0, 1.0f, 0},     {100, 450, false, 1, 1, 3, 2.0f, -50},
        {200, 100, false, 1, 1, 1, 3.0f, -50}, {0, 450, true, 1, 0, 6, 3.0f, -300},
        {100, 80, true, 1, 1, 1, 4.0f, -300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << " " << c.width << " " << c.deep);
        info->lowFloor = c.deep;
        const size_t polygons = groundPolygons().size();
        const size_t lines = newShipLines().size();
        const size_t balls = spritesOf(beach->_groundLayer.get(), "ground_detail_ball.png").size();
        beach->addGroundFill(Vec2(-500, c.y), c.width);
        ASSERT_EQ(groundPolygons().size(), polygons + c.polygons);
        if (c.polygons) {
            EXPECT_EQ(materialOfPolygon({Vec2(-500, c.y), Vec2(-500, c.y - 800), Vec2(-500 + c.width, c.y - 800),
                                         Vec2(-500 + c.width, c.y)}),
                      1);
        }
        const auto all = newShipLines();
        ASSERT_EQ(all.size(), lines + c.shipLines);
        if (c.shipLines) {
            EXPECT_EQ(all.back(), std::make_pair(Vec2(-500, c.y), Vec2(-500 + c.width, c.y)));
        }
        auto strip = spritesOf(beach->_groundLayer.get(), "beach_ground_1x0_1.png").back();
        EXPECT_EQ(strip->getPosition(), Vec2(-500, c.y));
        EXPECT_FLOAT_EQ(strip->getScaleX(), c.width / 100);
        EXPECT_FLOAT_EQ(beach->_backLayer->getChildren().back()->getScaleY(), c.colourScaleY);
        auto dots = spritesOf(beach->_groundLayer.get(), "ground_detail_ball.png");
        ASSERT_EQ(dots.size(), balls + c.balls);
        for (size_t i = balls; i < dots.size(); ++i) {
            EXPECT_LE(dots[i]->getPositionY(), c.y - 50);
            EXPECT_GE(dots[i]->getPositionY(), c.y + c.lowestBall - (c.deep ? 0 : c.y) - 100);
            EXPECT_GE(dots[i]->getPositionX(), -530.0f);
            EXPECT_LE(dots[i]->getPositionX(), -530.0f + c.width);
        }
    }
}

// Where a strip of sand ends without another strip at its line going on, its
// surf runs out in one piece drawn with the run-out in it, not in a row of
// thin squashed slices: of the pictures the shores are drawn with, at most
// two lie (wholly or partly) within 48 points of each open end, and the
// shore reaches the end. Two strips laid edge to edge at one height run on
// as one shore: within 48 points of their joint no picture is a run-out
// piece, and the pair has run-out pieces only at its two outer ends (the
// surf's look at its ends and joints is checked on the screen where a level
// is played). Each run-out was 48 slices of one point, a sprite or two
// each, about a hundred sprites per strip.
TEST_F(BeachGroundTest, AShoreRunsOutInOnePieceAtAnOpenEndAndRunsOnAcrossAJoint) {
    // (a dune's back along sand raised over the lowest runs out and joins
    // as the surf does, the plain one along sand raised well over it too)
    const char* endFrames[] = {"beach_shore_surf_left_end.png", "beach_shore_surf_right_end.png",
                               "beach_shore_dune_left_end.png", "beach_shore_dune_right_end.png",
                               "beach_shore_bank_left_end.png", "beach_shore_bank_right_end.png"};
    // The pictures of the shores laid so far: each one's span along the level
    // and whether it is a run-out piece.
    struct Piece {
        float left, right;
        bool runOut;
    };
    const auto shorePieces = [&] {
        std::vector<Piece> pieces;
        SpriteFrame* empty = SpriteFrameCache::getInstance()->getSpriteFrameByName("beach_bg_empty.png");
        std::function<void(Node*, bool)> visit = [&](Node* node, bool inShore) {
            for (Node* child : node->getChildren()) {
                const bool shore = inShore || child->getName() == "shore" || child->getName() == "dune back";
                auto* sprite = dynamic_cast<Sprite*>(child);
                if (inShore && sprite && !(empty && sprite->isFrameDisplayed(empty))) {
                    const Size size = sprite->getContentSize();
                    const float a = beach->convertToNodeSpace(sprite->convertToWorldSpace(Vec2(0, 0))).x;
                    const float b = beach->convertToNodeSpace(sprite->convertToWorldSpace(Vec2(size.width, 0))).x;
                    bool runOut = false;
                    for (const char* frame : endFrames)
                        runOut = runOut ||
                                 sprite->isFrameDisplayed(SpriteFrameCache::getInstance()->getSpriteFrameByName(frame));
                    if (size.width > 0 && size.height > 0) pieces.push_back({std::min(a, b), std::max(a, b), runOut});
                }
                visit(child, shore);
            }
        };
        visit(beach.get(), false);
        return pieces;
    };
    const auto within = [](const std::vector<Piece>& pieces, float from, float to) {
        std::vector<Piece> found;
        for (const Piece& p : pieces)
            if (p.right > from + 0.01f && p.left < to - 0.01f) found.push_back(p);
        return found;
    };

    // One strip on its own, open at both ends.
    beach->addGroundFill(Vec2(-500, 100), 450);
    std::vector<Piece> pieces = shorePieces();
    ASSERT_FALSE(pieces.empty()) << "no shore laid along the strip";
    for (const auto& [end, step] : {std::pair<float, float>(-500, 1), std::pair<float, float>(-50, -1)}) {
        SCOPED_TRACE(testing::Message() << "the strip's end at " << end);
        const std::vector<Piece> near = within(pieces, std::min(end, end + 48 * step), std::max(end, end + 48 * step));
        EXPECT_GE(near.size(), 1u);
        EXPECT_LE(near.size(), 2u) << "the run-out is drawn in " << near.size() << " pictures";
        const bool reaches = std::any_of(near.begin(), near.end(), [end](const Piece& p) {
            return std::fabs(p.left - end) < 0.5f || std::fabs(p.right - end) < 0.5f;
        });
        EXPECT_TRUE(reaches) << "the shore stops short of the strip's end";
    }

    // Two strips edge to edge at that height, joined at 600.
    beach->addGroundFill(Vec2(300, 100), 300);
    beach->addGroundFill(Vec2(600, 100), 300);
    pieces = within(shorePieces(), 250, 950);
    for (const Piece& p : within(pieces, 552, 648)) EXPECT_FALSE(p.runOut) << "a run-out at the joint";
    int runOuts = 0;
    for (const Piece& p : pieces) {
        if (!p.runOut) continue;
        ++runOuts;
        EXPECT_TRUE(p.left < 348.5f || p.right > 851.5f) << "a run-out at " << p.left << " to " << p.right;
    }
    EXPECT_EQ(runOuts, 2) << "the pair's outer ends each run out in one piece";
}

// The sea meets the lowest sand, so what a strip shows along its top
// depends on the strips laid after it: on the staged level's floor strip
// (at 0, from -3000 to 3000) a strip raised to 100 stands as a dune, the
// back of a dune along its top, and the floor is the beach with the surf
// along it; once a strip is laid lower than the floor, the surf runs along
// that one and the floor stands over it as a dune too. (The widest sand had
// the surf, whatever lay lower, and raised sand showed nothing along its
// top.)
TEST_F(BeachGroundTest, TheSurfRunsAlongTheLowestStripAndADunesBackAlongEachHigherOne) {
    // what the shore layer lays from `from` to `to` (a shore's pictures
    // reach the ends of its strip): "shore", "dune back", or "" when nothing
    SpriteFrame* empty = SpriteFrameCache::getInstance()->getSpriteFrameByName("beach_bg_empty.png");
    const auto along = [&](float from, float to) {
        std::string found;
        for (Node* node : beach->_shoreRoot->getChildren()) {
            float left = 1e9f, right = -1e9f;
            std::function<void(Node*)> visit = [&](Node* parent) {
                for (Node* child : parent->getChildren()) {
                    auto* sprite = dynamic_cast<Sprite*>(child);
                    if (sprite && !(empty && sprite->isFrameDisplayed(empty))) {
                        const float width = sprite->getContentSize().width;
                        const float a = beach->convertToNodeSpace(sprite->convertToWorldSpace(Vec2(0, 0))).x;
                        const float b = beach->convertToNodeSpace(sprite->convertToWorldSpace(Vec2(width, 0))).x;
                        left = std::min({left, a, b});
                        right = std::max({right, a, b});
                    }
                    visit(child);
                }
            };
            visit(node);
            if (std::fabs(left - from) < 1 && std::fabs(right - to) < 1)
                found += (found.empty() ? "" : "+") + node->getName();
        }
        return found;
    };
    ASSERT_NE(beach->_shoreRoot, nullptr);
    beach->addGroundFill(Vec2(-1500, 100), 800);
    EXPECT_EQ(along(-1500, -700), "dune back") << "a strip over the floor is a dune";
    EXPECT_EQ(along(-3000, 3000), "shore") << "the floor meets the sea";
    beach->addGroundFill(Vec2(-300, -40), 800);
    EXPECT_EQ(along(-300, 500), "shore") << "the lowest strip meets the sea";
    EXPECT_EQ(along(-1500, -700), "dune back");
    EXPECT_EQ(along(-3000, 3000), "dune back") << "the floor over the lower strip is a dune";
}

TEST_F(BeachGroundTest, CliffsFaceBothWaysWithTheirPolygonsAreaAndBushes) {
    auto* foreground = effects->getLevelForegroundLayer();
    const size_t bushes = spritesOf(foreground, "beach_cliff_bushes.png").size();
    beach->addCliff(Vec2(150, 200), false);
    EXPECT_EQ(materialOfPolygon({Vec2(132, -530), Vec2(132, 24), Vec2(160, 24), Vec2(160, -530)}), 1);
    EXPECT_EQ(materialOfPolygon({Vec2(138, -26), Vec2(87, 134), Vec2(79, 195), Vec2(81, 200), Vec2(150, 200),
                                 Vec2(160, 190), Vec2(160, -26)}),
              1);
    ASSERT_FALSE(beach->_actionAreas.empty());
    EXPECT_TRUE(beach->_actionAreas.back()->rect.equals(Rect(60, 200, 40, 40)));
    EXPECT_EQ(spritesOf(foreground, "beach_cliff_bushes.png").size(), bushes);
    auto face = spritesOf(beach->_groundLayer.get(), "beach_ground_cliff_1.png").back();
    EXPECT_EQ(face->getPosition(), Vec2(150, 200));
    EXPECT_FLOAT_EQ(face->getScaleX(), -1.0f);
    auto slice = spritesOf(beach->_groundLayer.get(), "beach_ground_cliff_slice.png").back();
    EXPECT_EQ(slice->getPosition(), Vec2(150, -96));
    EXPECT_FLOAT_EQ(slice->getScaleY(), 30.0f);

    // Facing 1 is the mirror image about x, with bushes at the level's
    // bottom rather than at the cliff's height.
    info->bottomBound = -120;
    beach->addCliff(Vec2(150, 200), true);
    EXPECT_EQ(materialOfPolygon({Vec2(168, -530), Vec2(168, 24), Vec2(140, 24), Vec2(140, -530)}), 1);
    EXPECT_TRUE(beach->_actionAreas.back()->rect.equals(Rect(200, 200, 40, 40)));
    auto placed = spritesOf(foreground, "beach_cliff_bushes.png");
    ASSERT_EQ(placed.size(), bushes + 1);
    EXPECT_EQ(placed.back()->getPosition(), Vec2(300, -130));
    EXPECT_FLOAT_EQ(spritesOf(beach->_groundLayer.get(), "beach_ground_cliff_1.png").back()->getScaleX(), 1.0f);
}

// A cliff's face is the ground's own cut end: its body shows the sand's
// texture the fills beside it show, on the same grid, from under the surface
// band out to just inside the face's edge, so that no vertical seam stands
// where the strip ends and the face begins. A face whose body was plain soil
// stood beside the textured ground as a pillar of another stuff.
TEST_F(BeachGroundTest, ACliffsFaceShowsTheSandOfTheGroundItEnds) {
    struct Case {
        bool facing;
        float nearSide; // the strip's end, where the texture must start
        float farSide;  // the face's edge at its top, which it must not pass
    };
    for (const Case& c : {Case{true, 300, 372}, Case{false, 300, 228}}) {
        SCOPED_TRACE(c.facing ? "drop to the right" : "drop to the left");
        const auto& children = beach->_groundLayer->getChildren();
        const size_t before = children.size();
        beach->addCliff(Vec2(300, 200), c.facing);
        Node* face = nullptr;
        Node* texture = nullptr;
        for (size_t i = before; i < children.size(); ++i) {
            auto* sprite = dynamic_cast<Sprite*>(children.at(i));
            if (sprite && sprite->isFrameDisplayed(
                              SpriteFrameCache::getInstance()->getSpriteFrameByName("beach_ground_cliff_1.png")))
                face = sprite;
            if (children.at(i)->getName() == "cliff face texture") {
                texture = children.at(i);
                EXPECT_NE(face, nullptr) << "laid over the face's picture, after it";
            }
        }
        ASSERT_NE(face, nullptr);
        ASSERT_NE(texture, nullptr) << "the face's body shows the sand's texture";
        // The texture's pieces, in level points (the mesh stands at (0, 0)).
        auto* pieces = dynamic_cast<theme::TiledPieces*>(texture);
        ASSERT_NE(pieces, nullptr);
        ASSERT_GT(pieces->getVertexCount(), 2);
        const SpriteFrame* sand = SpriteFrameCache::getInstance()->getSpriteFrameByName("beach_sand.png");
        ASSERT_NE(sand, nullptr);
        ASSERT_TRUE(pieces->getTexture() == sand->getTexture()) << "the ground's own sand";
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        for (const V3F_C4B_T2F& v : pieces->getVertices()) {
            x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
            y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
        }
        const Rect area(x0, y0, x1 - x0, y1 - y0);
        const float inner = c.facing ? area.getMinX() : area.getMaxX();
        const float outer = c.facing ? area.getMaxX() : area.getMinX();
        EXPECT_FLOAT_EQ(inner, c.nearSide) << "it starts where the strip's fill ends";
        EXPECT_GT(std::fabs(outer - c.nearSide), 55.0f) << "it reaches out to near the face's edge";
        EXPECT_LT(std::fabs(outer - c.nearSide), std::fabs(c.farSide - c.nearSide)) << "but not past it";
        EXPECT_LE(area.getMaxY(), 200 - 14) << "under the surface band";
        EXPECT_LE(area.getMinY(), 200 - 296) << "down the face's whole height";
    }
}

TEST_F(BeachGroundTest, ElementsStandOnTheirCentresWithPolygonsFrontsPartsAndShipLines) {
    // The bottle's drawn outline and its cork.
    beach->addGameElementWithId(2, Vec2(100, 0), false);
    EXPECT_EQ(
        materialOfPolygon(fromMetres({Vec2(0.71875f, -2.84375f), Vec2(0.90625f, 0.25f), Vec2(0.6875f, 1.6875f),
                                      Vec2(-0.375f, 1.71875f), Vec2(-0.78125f, 0.1875f), Vec2(-0.875f, -2.84375f)},
                                     Vec2(130, 60), false)),
        3);
    EXPECT_EQ(materialOfPolygon(fromMetres({Vec2(0.59375f, 1.5625f), Vec2(0.59375f, 2.1875f), Vec2(-0.28125f, 2.1875f),
                                            Vec2(-0.28125f, 1.5625f)},
                                           Vec2(130, 60), false)),
              2);
    // Rock 4 mirrored about its centre.
    beach->addGameElementWithId(7, Vec2(-500, 100), true);
    EXPECT_EQ(materialOfPolygon(fromMetres({Vec2(1.8125f, -2), Vec2(1.65625f, -0.15625f), Vec2(0.9375f, 1.3125f),
                                            Vec2(-0.6875f, 1.25f), Vec2(-1.59375f, -0.09375f), Vec2(-1.78125f, -2)},
                                           Vec2(-443, 134), true)),
              3);
    auto rock = spritesOf(beach->_levelObjectsNode.get(), "beach_game_rock_4.png").back();
    EXPECT_EQ(rock->getPosition(), Vec2(-443, 134));
    EXPECT_FLOAT_EQ(rock->getScaleX(), -1.0f);

    // House 4: its front in front of the actors and two lines over it, the
    // first one kept.
    const size_t kept = beach->_shipBlockAreas.size();
    beach->addGameElementWithId(24, Vec2(0, 0), true);
    auto fronts = spritesOf(effects->getLevelForegroundLayer(), "beach_game_house_4_front.png");
    ASSERT_EQ(fronts.size(), 1u);
    EXPECT_EQ(fronts[0]->getPosition(), Vec2(134, 188));
    EXPECT_FLOAT_EQ(fronts[0]->getScaleX(), -1.0f);
    auto lines = newShipLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), std::make_pair(Vec2(-150, 300), Vec2(380, 300)));
    ASSERT_EQ(beach->_shipBlockAreas.size(), kept + 1);
    EXPECT_EQ(beach->_shipBlockAreas.back()->_start, Vec2(-50, 290));
    EXPECT_EQ(beach->_shipBlockAreas.back()->_end, Vec2(330, 290));

    // Tree stump 4's branch (a springy scenery item of type 9 resting at 0.4
    // rad, mirrored at pi - 0.4): pinned 24 points further left when
    // mirrored, moved 4 points along its rest angle, drawn over the stump.
    for (bool mirrored : {false, true}) {
        beach->addGameElementWithId(6, Vec2(1000, 0), mirrored);
        auto* branch = dynamic_cast<SceneryItem*>(beach->_levelObjectsNode->getChildren().back());
        ASSERT_NE(branch, nullptr) << mirrored;
        auto* stump = beach->_levelObjectsNode->getChildren().at(beach->_levelObjectsNode->getChildrenCount() - 2);
        EXPECT_EQ(branch->_type, 9);
        const float rest = mirrored ? 3.14159265f - 0.4f : 0.4f;
        EXPECT_NEAR(branch->getPositionX(), (mirrored ? 1034.0f : 1058.0f) + 4 * std::cos(rest), 1e-3f) << mirrored;
        EXPECT_NEAR(branch->getPositionY(), 30 + 4 * std::sin(rest), 1e-3f) << mirrored;
        EXPECT_EQ(stump->getPosition(), Vec2(1046, 34));
    }
    // The ice-cream truck's breakable part (type 7, resting straight up: its
    // 8 points go upward).
    beach->addGameElementWithId(26, Vec2(-1000, 0), true);
    auto* part = dynamic_cast<SceneryItem*>(beach->_levelObjectsNode->getChildren().back());
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->_type, 7);
    EXPECT_NEAR(part->getPositionX(), -907, 1e-3f);
    EXPECT_NEAR(part->getPositionY(), 117, 1e-3f);

    // Ids without an element: one empty marker, nothing solid.
    for (int id : {1, 10, 20, 27, 33, 35, -1}) {
        SCOPED_TRACE(id);
        const size_t polygons = groundPolygons().size();
        const size_t children = beach->_levelObjectsNode->getChildrenCount();
        beach->addGameElementWithId(id, Vec2(500, 0), false);
        EXPECT_EQ(groundPolygons().size(), polygons);
        ASSERT_EQ(beach->_levelObjectsNode->getChildrenCount(), children + 1);
        EXPECT_EQ(spritesOf(beach->_levelObjectsNode.get(), "beach_bg_empty.png").back()->getPosition(), Vec2(500, 0));
    }
}

TEST_F(BeachGroundTest, ObstacleClassesDrawFromTheirPoolsAndTheLargestMovesTheCaller) {
    const std::vector<std::string> sizeFour = {"beach_game_boat_2.png", "beach_game_house_1.png",
                                               "beach_game_house_2.png", "beach_game_house_3.png"};
    Vec2 position(1000, 0);
    for (float expected : {1250.0f, 1500.0f}) {
        const size_t before = beach->_levelObjectsNode->getChildrenCount();
        beach->addObstacleWithSize(4, position, 0);
        EXPECT_EQ(position, Vec2(expected, 0));
        EXPECT_EQ(newElementFrames(before, sizeFour).size(), 1u);
        // Every size-4 element stands centred on its position.
        EXPECT_FLOAT_EQ(beach->_levelObjectsNode->getChildren().back()->getPositionX(), expected);
    }
    // Through the hook the caller's point is a copy.
    const Vec2 fixed(0, 0);
    static_cast<CatchLevel*>(beach.get())->addObstacleWithSize(4, fixed, 0);
    EXPECT_EQ(fixed, Vec2(0, 0));

    // A spread moves the element right by 0 to the spread.
    for (unsigned seed = 1; seed <= 30; ++seed) {
        std::srand(seed);
        const size_t before = beach->_levelObjectsNode->getChildrenCount();
        beach->addObstacleWithSize(1, Vec2(0, 0), 300);
        auto* element = beach->_levelObjectsNode->getChildren().at(before);
        // Centre offsets of the size-1 pool are 30 to 57.
        EXPECT_GE(element->getPositionX(), 30.0f);
        EXPECT_LE(element->getPositionX(), 357.0f);
    }

    struct Case {
        int sizeClass;
        bool boss;
        std::vector<std::string> allowed;
    };
    const std::vector<Case> cases = {
        {3, true, {"beach_game_umbrella_1.png", "beach_game_boat_1.png", "beach_game_icecream_truck.png"}},
        {4, true, {"beach_game_boat_2.png"}},
        {3,
         false,
         {"beach_game_umbrella_1.png", "beach_game_boat_1.png", "beach_game_house_4.png", "beach_game_house_5.png",
          "beach_game_icecream_truck.png"}},
        {2,
         false,
         {"beach_game_duck.png", "beach_game_jet_engine.png", "beach_game_tortoise_shell.png", "beach_game_rock_7.png",
          "beach_game_rock_8.png", "beach_game_statue_1.png", "beach_game_statue_2.png", "beach_game_anchor.png"}},
        {5,
         false,
         {"beach_game_bottle.png", "beach_game_clamp.png", "beach_game_tree_stump_2.png", "beach_game_tree_stump_3.png",
          "beach_game_tree_stump_4.png", "beach_game_rock_4.png", "beach_game_rock_5.png", "beach_game_wilson.png"}},
    };
    std::vector<std::string> everything;
    for (const Case& c : cases) everything.insert(everything.end(), c.allowed.begin(), c.allowed.end());
    everything.insert(everything.end(), sizeFour.begin(), sizeFour.end());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sizeClass);
        GameState::getInstance()->bossRun = c.boss;
        std::set<std::string> seen;
        for (unsigned seed = 1; seed <= 80; ++seed) {
            std::srand(seed);
            const size_t before = beach->_levelObjectsNode->getChildrenCount();
            const size_t polygons = groundPolygons().size();
            beach->addObstacleWithSize(c.sizeClass, Vec2(0, 0), 10);
            EXPECT_GT(groundPolygons().size(), polygons) << "every id in a pool is a real element";
            for (const auto& frame : newElementFrames(before, everything)) seen.insert(frame);
        }
        EXPECT_EQ(seen, std::set<std::string>(c.allowed.begin(), c.allowed.end()));
    }
}

TEST_F(BeachGroundTest, BordersMirrorEachOtherWithTheirBushAreas) {
    // The staged level got both borders while it was built.
    auto forests = spritesOf(beach->_levelObjectsNode.get(), "beach_border_forest.png");
    ASSERT_EQ(forests.size(), 2u);
    EXPECT_EQ(forests[0]->getPosition(), Vec2(-2002, -40));
    EXPECT_FLOAT_EQ(forests[0]->getScaleX(), 1.0f);
    EXPECT_EQ(forests[1]->getPosition(), Vec2(2002, -40));
    EXPECT_FLOAT_EQ(forests[1]->getScaleX(), -1.0f);
    auto* foreground = effects->getLevelForegroundLayer();
    auto first = spritesOf(foreground, "beach_border_bush_1.png");
    auto second = spritesOf(foreground, "beach_border_bush_2.png");
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(first[0]->getPosition(), Vec2(-1972, -10));
    EXPECT_EQ(second[0]->getPosition(), Vec2(-1892, -10));
    EXPECT_EQ(first[1]->getPosition(), Vec2(1972, -10));
    EXPECT_EQ(second[1]->getPosition(), Vec2(1892, -10));
    EXPECT_FLOAT_EQ(first[0]->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(first[1]->getScaleX(), -1.0f);
    EXPECT_FLOAT_EQ(second[1]->getScaleX(), -1.0f);
    std::vector<Rect> bushAreas;
    for (const auto& area : beach->_actionAreas)
        if (area && area->type == LevelActionArea::kBush) bushAreas.push_back(area->rect);
    ASSERT_EQ(bushAreas.size(), 4u);
    EXPECT_TRUE(bushAreas[0].equals(Rect(-2012, -40, 80, 60)));
    EXPECT_TRUE(bushAreas[1].equals(Rect(-1932, -40, 80, 60)));
    EXPECT_TRUE(bushAreas[2].equals(Rect(1932, -40, 80, 60)));
    EXPECT_TRUE(bushAreas[3].equals(Rect(1852, -40, 80, 60)));
}

TEST_F(BeachGroundTest, PitsGetTheirPoolsAndTheFifthKindNone) {
    const std::vector<std::pair<int, const char*>> pools = {
        {5700, "beach_game_swamp_1.png"},
        {5701, "beach_game_swamp_2.png"},
        {5702, "beach_game_swamp_3.png"},
        {5703, "beach_game_swamp_4.png"},
    };
    for (size_t i = 0; i < pools.size(); ++i) {
        const Vec2 at(300.0f * i - 900, 100);
        auto points = beach->addZombieSpawnPit(at, pools[i].first, 0);
        EXPECT_EQ(points.size(), i + 1);
        auto pictures = spritesOf(beach->_levelObjectsNode.get(), pools[i].second);
        ASSERT_FALSE(pictures.empty());
        EXPECT_EQ(pictures.back()->getPosition(), at);
        EXPECT_EQ(pictures.back()->getAnchorPoint(), Vec2(0, 0.75f));
    }
    const size_t children = beach->_levelObjectsNode->getChildrenCount();
    beach->addZombieSpawnPit(Vec2(900, 0), 5704, 0);
    EXPECT_EQ(beach->_levelObjectsNode->getChildrenCount(), children);
}

TEST_F(BeachGroundTest, OnlyAZombieEnteringArea7666LosesItsFlag) {
    auto zombie = Zombie::create(world.get(), Vec2(500, 40), ZombieInfoForGameplay::create(5));
    ASSERT_NE(zombie, nullptr);
    zombie->unscheduleUpdate();
    holder->addGraphics(zombie.get(), 5);
    auto clearing =
        beach->addActionAreaWithRect(Catch_beach::kClearZombieFlagArea, Rect(480, 0, 50, 1000), true, false, false);
    auto other = beach->addActionAreaWithRect(7665, Rect(480, 0, 50, 1000), true, false, false);
    zombie->_area7666Flag = true;
    beach->customActionAreaHit(other, zombie);
    EXPECT_TRUE(zombie->_area7666Flag);
    beach->customActionAreaHit(clearing, zombie);
    EXPECT_FALSE(zombie->_area7666Flag);
    // Later entries find it cleared; anything else entering changes nothing.
    beach->customActionAreaHit(clearing, zombie);
    EXPECT_FALSE(zombie->_area7666Flag);
    beach->customActionAreaHit(clearing, nullptr);
    zombie->removeFromParent();
}

} // namespace
} // namespace gx::test
