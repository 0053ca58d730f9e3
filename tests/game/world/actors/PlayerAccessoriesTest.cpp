// The accessories the alien wears: every piece of every accessory is made
// from a frame that exists and is drawn where its place says (read back from
// a headless render); the pieces the player keeps; the antennae and belt they
// cover; the limbs suits replace; the accessories that add nothing.

#include "game/world/actors/PlayerLooksFixture.h"
#include "engine/scene/SpriteFrameCache.h"
#include "support/ResourceReportCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace gx::test {
namespace {

using PlayerAccessoriesTest = PlayerLooksFixture;
using Field = std::shared_ptr<Sprite> Player::*;

// Frames are compared by pointer throughout: a sprite matches only if it holds the very object
// that the shared cache returns for the name.
SpriteFrame* frameNamed(const std::string& name) {
    return SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
}

// The child of `parent` showing the frame, if any.
Sprite* childShowing(Node* parent, const std::string& frame) {
    // A missing layer gives the same null as a missing piece, so callers need just one check.
    if (!parent) return nullptr;
    for (Node* child : parent->getChildren()) {
        auto* sprite = dynamic_cast<Sprite*>(child);
        // Children that are not sprites fail the cast and are passed over. The first match wins,
        // so a piece that was added twice has to be caught by counting, as the placement test
        // does.
        if (sprite && sprite->getSpriteFrame() == frameNamed(frame)) return sprite;
    }
    return nullptr;
}

// Picks the layer that must hold the piece: Upper is the player's _frontLayer and Back is
// _backLayer. A piece found in the other layer does not satisfy the placement test.
enum Where { Upper, Back };

// One expected sprite of an accessory. Position, z order and rotation are compared directly with
// the node, then used with the anchor to work out where the picture should appear in the render.
struct Piece {
    const char* frame;
    Where where;
    Vec2 at;
    int z;
    // The Player member that must point to this same sprite. Null means that no member is checked
    // for the piece, which is the case for parts such as hat crowns that are only added to the
    // layer.
    Field field;
    float rotation;
};

// The anchors of the pieces that are not held by their middle.
Vec2 anchorOf(const std::string& frame) {
    // Anchors are fractions of the picture's size, measured from its lower left corner. In a
    // picture 40 points wide, an x of 0.25 means that the point placed at the piece's position
    // lies 10 points from the left edge. A wrong entry moves the expected picture, and the render
    // check then looks in the wrong place.
    static const std::map<std::string, Vec2> anchors = {
        {"accessories_hunter_hat_3.png", Vec2(0.25f, 0.694444f)},
        {"accessories_hunter_hat_2.png", Vec2(0.675f, 0.775f)},
        {"accessories_scarf_2.png", Vec2(0.55f, 0.9f)},
        {"accessories_cook_2.png", Vec2(0.772727f, 0.65f)},
        {"accessories_cook_3.png", Vec2(0.222222f, 0.625f)},
        {"accessories_chicken_2.png", Vec2(0.714286f, 0.115385f)},
        {"accessories_chicken_3.png", Vec2(0.181818f, 0.666667f)},
        {"accessories_spider_3.png", Vec2(0.25f, 0.795455f)},
        {"accessories_spider_4.png", Vec2(0.708333f, 0.816667f)},
        {"accessories_spider_5.png", Vec2(0.694444f, 0.821429f)},
        {"accessories_spider_6.png", Vec2(0.785714f, 0.875f)},
        {"accessories_goblin_3.png", Vec2(0.386364f, 0.3f)},
        {"accessories_goblin_2.png", Vec2(0.75f, 0.333333f)},
        {"accessories_wolf_1.png", Vec2(0.5f, 0.25f)},
        {"accessories_wolf_2.png", Vec2(0.5f, 0.789474f)},
        {"accessories_devil_3.png", Vec2(0.8125f, 0.413043f)},
        {"accessories_goat_2.png", Vec2(0.5f, 0.655172f)},
        {"accessories_dragon_3.png", Vec2(0.75f, 0.303571f)},
        {"accessories_dragon_4.png", Vec2(0.770833f, 0.285714f)},
        {"accessories_fast_food_3.png", Vec2(0.442308f, 0.722222f)},
        {"accessories_fast_food_5.png", Vec2(0.615385f, 0.236111f)},
        {"accessories_fast_food_4.png", Vec2(0.595238f, 0.638889f)},
        {"accessories_fast_food_6.png", Vec2(0.595238f, 0.638889f)},
        {"accessories_stalker_1.png", Vec2(0.409091f, 0.74f)},
        {"accessories_stalker_2.png", Vec2(0.409091f, 0.74f)},
        {"accessories_sausage_1.png", Vec2(0.155172f, 0.222222f)},
        {"accessories_sausage_2.png", Vec2(0.529412f, 0.588235f)},
        {"accessories_tang_suit_8.png", Vec2(0.448276f, 0.528302f)},
        {"accessories_lantern.png", Vec2(0.448276f, 0.516667f)},
        {"accessories_seamonster_3.png", Vec2(0.28f, 0.36f)},
    };
    const auto it = anchors.find(frame);
    // Pieces without an entry are held by their middle, so a new piece needs a line in the map
    // only if its anchor differs from (0.5, 0.5).
    return it == anchors.end() ? Vec2(0.5f, 0.5f) : it->second;
}

// The complete expectation for one accessory id. The two flags are compared in both directions: an
// outfit that does not hide the antennae or belt must leave them visible.
struct Outfit {
    int id;
    // May be empty: ids 20 and 25 have no pieces, yet the test still dresses the player in them
    // and checks the antennae and belt.
    std::vector<Piece> pieces;
    bool antennaeHidden, beltHidden;
};

using P = Player;
// Every accessory as it is worn: the pieces with their layer, position, z
// order, the field that keeps them and their rotation.
const std::vector<Outfit>& outfits() {
    // Built on the first call and shared by the tests through a reference. It covers ids 1 to 28
    // except 21, which the last test handles with the robot's body.
    static const std::vector<Outfit> all = {
        {1,
         {{"accessories_hunter_hat_3.png", Upper, Vec2(6, 31), -1, &P::_accessoryHunterHat3, 0},
          {"accessories_hunter_hat_2.png", Upper, Vec2(-4, 33), 0, &P::_accessoryHunterHat2, 0},
          {"accessories_hunter_hat_1.png", Upper, Vec2(5, 36), 0, nullptr, 0}},
         true,
         false},
        {2, {{"accessories_cowboy_hat.png", Upper, Vec2(2, 34), 0, nullptr, 0}}, true, false},
        {3,
         {{"accessories_scarf_2.png", Upper, Vec2(-10, 29), 0, &P::_accessoryScarf2, 0},
          {"accessories_scarf_1.png", Upper, Vec2(0, 29), 0, nullptr, 0}},
         false,
         false},
        {4,
         {{"accessories_black_hat_2.png", Upper, Vec2(3, 21), 0, nullptr, 0},
          {"accessories_black_hat_1.png", Upper, Vec2(1, 35), 0, nullptr, -6}},
         true,
         false},
        {5,
         {{"accessories_cook_1.png", Upper, Vec2(0, 42), 0, nullptr, 0},
          {"accessories_cook_2.png", Upper, Vec2(4, 18), 0, &P::_accessoryCook2, 0},
          {"accessories_cook_3.png", Upper, Vec2(9, 18), 0, &P::_accessoryCook3, 0}},
         true,
         false},
        {6,
         {{"accessories_chicken_4.png", Upper, Vec2(3, 18), 0, nullptr, 0},
          {"accessories_chicken_2.png", Upper, Vec2(-2, 40), 0, &P::_accessoryChicken2, 0},
          {"accessories_chicken_3.png", Upper, Vec2(8, 32), 0, &P::_accessoryChicken3, 0},
          {"accessories_chicken_1.png", Upper, Vec2(3, 34), 0, nullptr, 0}},
         true,
         false},
        {7,
         {{"accessories_spider_3.png", Upper, Vec2(8, 33), 0, &P::_accessorySpider3, 0},
          {"accessories_spider_2.png", Upper, Vec2(1, 29), 0, nullptr, 0},
          {"accessories_spider_4.png", Upper, Vec2(-4, 32), 0, &P::_accessorySpider4, 0},
          {"accessories_spider_5.png", Upper, Vec2(-7, 35), 0, &P::_accessorySpider5, 0},
          {"accessories_spider_6.png", Upper, Vec2(-11, 37), 0, &P::_accessorySpider6, 0},
          {"accessories_spider_1.png", Upper, Vec2(1, 35), 0, nullptr, 0}},
         true,
         false},
        {8,
         {{"accessories_goblin_3.png", Upper, Vec2(9, 31), 0, &P::_accessoryGoblin3, 0},
          {"accessories_goblin_1.png", Upper, Vec2(1, 30), 0, nullptr, 0},
          {"accessories_goblin_2.png", Upper, Vec2(-5, 28), 0, &P::_accessoryGoblin2, 0}},
         true,
         false},
        {9, {{"accessories_wintercap_1.png", Upper, Vec2(1, 27), 0, nullptr, 0}}, false, false},
        {10,
         {{"accessories_wolf_1.png", Upper, Vec2(1, 14), 0, &P::_accessoryWolf1, 0},
          {"accessories_wolf_2.png", Back, Vec2(-5, 14), -4, &P::_accessoryWolf2, 0}},
         true,
         false},
        {11,
         {{"accessories_devil_1.png", Upper, Vec2(1, 29), 0, nullptr, 0},
          {"accessories_devil_2.png", Upper, Vec2(10, 16), -1, nullptr, 0},
          {"accessories_devil_3.png", Back, Vec2(2, 4), -8, &P::_accessoryDevil3, 0}},
         true,
         false},
        {12,
         {{"accessories_monster_1.png", Upper, Vec2(0, 29), 0, nullptr, 0},
          {"accessories_monster_2.png", Upper, Vec2(12, 21), -1, nullptr, 0}},
         true,
         false},
        {13,
         {{"accessories_goat_1.png", Upper, Vec2(3, 28), 0, nullptr, 0},
          {"accessories_goat_2.png", Upper, Vec2(16, 15), 5, &P::_accessoryGoat2, 0}},
         true,
         false},
        {14,
         {{"accessories_dragon_1.png", Upper, Vec2(2, 34), 0, nullptr, 0},
          {"accessories_dragon_3.png", Upper, Vec2(5, 44), 0, &P::_accessoryDragon3, 0},
          {"accessories_dragon_4.png", Upper, Vec2(-5, 43), 0, &P::_accessoryDragon4, 0},
          {"accessories_dragon_2.png", Upper, Vec2(2, 34), 0, nullptr, 0}},
         true,
         false},
        {15,
         {{"accessories_fast_food_3.png", Upper, Vec2(13, 30), 0, &P::_accessoryFastFood3, 0},
          {"accessories_fast_food_1.png", Upper, Vec2(-1, 21), 0, nullptr, 0},
          {"accessories_fast_food_5.png", Upper, Vec2(-2, 34), 0, &P::_accessoryFastFood5, 0},
          {"accessories_fast_food_4.png", Upper, Vec2(-11, 29), 0, &P::_accessoryFastFood4, 0},
          {"accessories_fast_food_6.png", Upper, Vec2(-11, 29), 0, &P::_accessoryFastFood6, 0},
          {"accessories_fast_food_2.png", Upper, Vec2(0, 34), 0, nullptr, 0}},
         true,
         false},
        {16,
         {{"accessories_stalker_1.png", Upper, Vec2(-5, 10), 2, &P::_accessoryStalker1, 0},
          {"accessories_stalker_2.png", Upper, Vec2(-5, 10), -10, &P::_accessoryStalker2, 0}},
         false,
         false},
        {17, {{"accessories_exterminator_1_1.png", Upper, Vec2(2, 12), 0, nullptr, 0}}, false, false},
        {18,
         {{"accessories_exterminator_2_1.png", Upper, Vec2(3, 16), 0, nullptr, 0},
          {"accessories_exterminator_2_2.png", Upper, Vec2(12, 19), -10, nullptr, 0}},
         false,
         true},
        {19, {{"accessories_sausage_1.png", Upper, Vec2(-9, 27), 1, &P::_accessorySausage1, 0}}, false, false},
        {20, {}, false, false},
        {22,
         {{"accessories_tang_suit_1.png", Upper, Vec2(1, 27), 0, nullptr, 0},
          {"accessories_tang_suit_8.png", Upper, Vec2(0, 8), 2, &P::_accessoryTangSuit8, 0}},
         false,
         false},
        {23, {{"accessories_lantern.png", Upper, Vec2(0, 0), 2, &P::_accessoryLantern, 0}}, false, false},
        {24, {{"accessories_knight.png", Upper, Vec2(2, 30), 0, nullptr, 0}}, true, false},
        {25, {}, false, false},
        {26,
         {{"accessories_scifi_1.png", Upper, Vec2(1, 26), 1, &P::_accessoryScifi1, 0},
          {"accessories_scifi_4.png", Upper, Vec2(0, 6), 1, &P::_accessoryScifi4, 0}},
         false,
         false},
        {27,
         {{"accessories_seamonster_2.png", Upper, Vec2(2, 17), -1, nullptr, 0},
          {"accessories_seamonster_1.png", Upper, Vec2(2, 17), 3, nullptr, 0},
          {"accessories_seamonster_3.png", Upper, Vec2(-2, 38), 1, &P::_accessorySeamonster3, 0}},
         true,
         true},
        {28,
         {{"accessories_diver_1.png", Upper, Vec2(1, 20), 3, nullptr, 0},
          {"accessories_diver_2.png", Upper, Vec2(-4, 22), 3, nullptr, 0},
          {"accessories_diver_3.png", Upper, Vec2(1, -1), 1, nullptr, 0}},
         false,
         true},
    };
    return all;
}

TEST_F(PlayerAccessoriesTest, EveryPieceIsMadeAndDrawnInItsPlace) {
    for (const Outfit& outfit : outfits()) {
        SCOPED_TRACE("accessory " + std::to_string(outfit.id));
        // Created before the player is dressed and rendered, so that reports from both steps are
        // collected. Each outfit gets its own capture, which keeps one outfit's missing frames
        // from being blamed on the next.
        ResourceReportCapture misses;
        auto p = dress(9, outfit.id);
        ASSERT_NE(p, nullptr);
        render();
        const std::vector<std::string> missing = missingFrames(misses.lines());
        // The message is evaluated only when the check fails, that is, when the list has at least
        // one entry, so front() is never called on an empty list.
        EXPECT_TRUE(missing.empty()) << "a frame is missing: " << missing.front();
        EXPECT_EQ(p->_accessoryId, outfit.id);

        // Counts sprites in both layers that show any of this outfit's frames. The total alone
        // could hide a doubled piece beside a missing one, but the loop below also finds each
        // piece in its own layer. Together they leave exactly one sprite per piece.
        size_t added = 0;
        for (Node* layer : {p->_frontLayer.get(), p->_backLayer.get()})
            for (Node* child : layer->getChildren())
                if (auto* s = dynamic_cast<Sprite*>(child))
                    for (const Piece& piece : outfit.pieces)
                        if (s->getSpriteFrame() == frameNamed(piece.frame)) ++added;
        EXPECT_EQ(added, outfit.pieces.size()) << "each piece once";

        for (const Piece& piece : outfit.pieces) {
            SCOPED_TRACE(piece.frame);
            Sprite* sprite =
                childShowing(piece.where == Upper ? p->_frontLayer.get() : p->_backLayer.get(), piece.frame);
            // Stops the whole test, since the checks after it read through the pointer.
            ASSERT_NE(sprite, nullptr);
            EXPECT_EQ(sprite->getPosition(), piece.at);
            EXPECT_EQ(sprite->getLocalZOrder(), piece.z);
            EXPECT_FLOAT_EQ(sprite->getRotation(), piece.rotation);
            if (piece.field) {
                // The member pointer is applied to this player and yields the shared pointer it
                // keeps. It must be the sprite in the layer, not a second one made from the same
                // frame.
                EXPECT_EQ((p.get()->*piece.field).get(), sprite);
            }
            // Drawn where the layer and its place put it, picture and all. A
            // piece under others (a hat under its band, a cape behind the
            // body) is seen with everything else of the player aside.
            PieceView view = look(*p, sprite, anchorOf(piece.frame), onUpperBody(*p, piece.at), piece.rotation);
            // The first look is taken with the player complete. Only a piece that can't be
            // recognised that way gets a second look with its surroundings hidden, so uncovered
            // pieces are judged in the normal picture.
            if (!seenInPlace(view)) {
                // Only nodes that are visible now are collected. The antennae or belt that an
                // accessory has hidden are left out, so restoring the list can't switch them back
                // on and spoil the visibility checks after the loop.
                std::vector<Node*> aside;
                Node* layer = sprite->getParent();
                // The piece's own layer has to stay visible, because hiding a parent hides its
                // children too. Its other children are therefore hidden one by one in the next
                // loop.
                for (Node* child : p->getChildren())
                    if (child != layer && child->isVisible()) aside.push_back(child);
                for (Node* child : layer->getChildren())
                    if (child != sprite && child->isVisible()) aside.push_back(child);
                for (Node* node : aside) node->setVisible(false);
                view = look(*p, sprite, anchorOf(piece.frame), onUpperBody(*p, piece.at), piece.rotation);
                // Restored before the next piece is examined, which again expects the complete
                // player, and before the antennae and belt are checked.
                for (Node* node : aside) node->setVisible(true);
            }
            EXPECT_TRUE(seenInPlace(view));
        }

        // What the accessory covers.
        for (const auto& part : {p->_antennaBallBack, p->_antennaLineBack, p->_antennaBallFront, p->_antennaLineFront})
            EXPECT_EQ(part->isVisible(), !outfit.antennaeHidden);
        // Runs for outfits without pieces as well, so an id that adds nothing must still leave the
        // belt in view.
        EXPECT_EQ(p->_weaponBelt->isVisible(), !outfit.beltHidden);
    }
}

// Covers what the table can't express: pieces that are children of another piece, and antennae
// that get new pictures instead of being hidden.
TEST_F(PlayerAccessoriesTest, TheSausageHangsTogetherAndTheDanglesReplaceTheAntennae) {
    auto p = dress(9, 19);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->_accessorySausage2, nullptr);
    ASSERT_NE(p->_accessorySausage3, nullptr);
    EXPECT_EQ(p->_accessorySausage2->getParent(), p->_accessorySausage1.get());
    EXPECT_EQ(p->_accessorySausage3->getParent(), p->_accessorySausage1.get());
    // A negative z order draws a child before its parent, so the third piece appears behind the
    // first, while the second is not tested for its order.
    EXPECT_EQ(p->_accessorySausage3->getLocalZOrder(), -1);
    EXPECT_EQ(p->_accessorySausage3->getPosition(), Vec2(47, 42));
    EXPECT_EQ(p->_accessorySausage2->getPosition(), Vec2(47, 18));
    // The player remembers the second piece's rest position separately; it must agree with the
    // position at which the piece was placed.
    EXPECT_EQ(p->_sausageRestPosition, Vec2(47, 18));
    // Drawn from the first piece's lower left corner.
    const Size size = p->_accessorySausage1->getContentSize();
    const Vec2 anchor = anchorOf("accessories_sausage_1.png");
    // Children are placed from their parent's lower left corner, while (-9, 27) is where the
    // parent's anchor lies. Subtracting the anchor's share of the size gives that corner, and
    // adding (47, 18) then gives the point where the second piece is expected.
    const Vec2 first = onUpperBody(*p, Vec2(-9, 27)) - Vec2(anchor.x * size.width, anchor.y * size.height);
    EXPECT_TRUE(seenInPlace(
        look(*p, p->_accessorySausage2.get(), anchorOf("accessories_sausage_2.png"), first + Vec2(47, 18))));

    // The winter cap and the tang suit hang their dangles where the antennae were.
    struct Case {
        int id;
        const char *ball, *stalk;
    };
    for (const Case& c : {Case{9, "accessories_wintercap_2.png", "accessories_wintercap_3.png"},
                          Case{22, "accessories_tang_suit_2.png", "accessories_tang_suit_3.png"},
                          Case{0, "player_alien_antenna_ball.png", "player_alien_antenna_line.png"}}) {
        SCOPED_TRACE(c.id);
        auto q = dress(9, c.id);
        ASSERT_NE(q, nullptr);
        // Id 0 is the bare alien and serves as the baseline. The dangles sit 3 points higher than
        // its antenna balls: the front one rests at (-9, 40) without an accessory and at (-9, 43)
        // with ids 9 and 22.
        const Vec2 lift = c.id == 0 ? Vec2(0, 0) : Vec2(0, 3);
        // The stalks rise by 2 points, not 3: the front one goes from (-3, 32) to (-3, 34).
        const Vec2 stalkLift = c.id == 0 ? Vec2(0, 0) : Vec2(0, 2);
        EXPECT_EQ(q->_antennaBallFront->getSpriteFrame(), frameNamed(c.ball));
        EXPECT_EQ(q->_antennaBallBack->getSpriteFrame(), frameNamed(c.ball));
        EXPECT_EQ(q->_antennaLineFront->getSpriteFrame(), frameNamed(c.stalk));
        EXPECT_EQ(q->_antennaBallFrontRestPosition, Vec2(-9, 40) + lift);
        EXPECT_EQ(q->_antennaBallBackRestPosition, Vec2(-3, 42) + lift);
        EXPECT_EQ(q->_antennaLineFront->getPosition(), Vec2(-3, 32) + stalkLift);
        EXPECT_EQ(q->_antennaLineBack->getPosition(), Vec2(3, 32) + stalkLift);
        EXPECT_EQ(q->_antennaLineBack->getAnchorPoint(), Vec2(0.45f, 0.225f));
        // Replacing the pictures must not hide the antennae, unlike the hats that cover them.
        EXPECT_TRUE(q->_antennaBallFront->isVisible());
    }
}

// Suits change the pictures of existing limbs instead of adding sprites to a layer, so these
// frames are absent from the outfits table and are checked on the limb sprites themselves.
TEST_F(PlayerAccessoriesTest, SuitsReplaceTheLimbs) {
    struct Case {
        int id;
        // The shoulder, leg and foot pictures are shared by both sides of the body. The two arms
        // have separate pictures, so each has its own column.
        const char *shoulder, *backArm, *frontArm, *leg, *foot, *footTip;
    };
    // Short names for the alien's own frames. In the table below, one of these means that the
    // accessory leaves that limb alone: id 28 changes only the foot tip, id 8 the foot and its
    // tip, and id 18 all six.
    const char* s = "player_alien_shoulder.png";
    const char* a2 = "player_alien_arm_2.png";
    const char* a1 = "player_alien_arm_1.png";
    const char* l = "player_alien_leg.png";
    const char* f = "player_alien_foot.png";
    const char* t = "player_alien_foot_tip.png";
    const Case cases[] = {
        {0, s, a2, a1, l, f, t},
        {8, s, a2, a1, l, "accessories_goblin_4.png", "accessories_goblin_5.png"},
        {17, s, "accessories_exterminator_1_3.png", "accessories_exterminator_1_2.png", l, f, t},
        {18, "accessories_exterminator_2_3.png", "accessories_exterminator_2_8.png", "accessories_exterminator_2_4.png",
         "accessories_exterminator_2_5.png", "accessories_exterminator_2_6.png", "accessories_exterminator_2_7.png"},
        {22, s, "accessories_tang_suit_5.png", "accessories_tang_suit_4.png", l, "accessories_tang_suit_6.png",
         "accessories_tang_suit_7.png"},
        {26, "accessories_scifi_7.png", "accessories_scifi_3.png", "accessories_scifi_2.png", l,
         "accessories_scifi_5.png", "accessories_scifi_6.png"},
        {28, s, a2, a1, l, f, "accessories_diver_4.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto p = dress(9, c.id);
        ASSERT_NE(p, nullptr);
        for (const auto& shoulder : {p->_upperArmSprite1, p->_upperArmSprite2})
            EXPECT_EQ(shoulder->getSpriteFrame(), frameNamed(c.shoulder));
        // The sprite numbered 2 is the back arm and the one numbered 1 the front arm; swapping
        // them would put the right pictures on the wrong sides.
        EXPECT_EQ(p->_forearmSprite2->getSpriteFrame(), frameNamed(c.backArm));
        EXPECT_EQ(p->_forearmSprite1->getSpriteFrame(), frameNamed(c.frontArm));
        for (const auto& leg : {p->_thighSprite1, p->_thighSprite2})
            EXPECT_EQ(leg->getSpriteFrame(), frameNamed(c.leg));
        for (const auto& foot : {p->_shinSprite1, p->_shinSprite2}) {
            EXPECT_EQ(foot->getSpriteFrame(), frameNamed(c.foot));
            // The tip must be the foot's only child. This proves that the new tip replaced the old
            // one instead of joining it, and that index 0 exists for the cast below.
            ASSERT_EQ(foot->getChildrenCount(), 1u);
            const auto* tip = static_cast<const Sprite*>(foot->getChildren().at(0));
            EXPECT_EQ(tip->getSpriteFrame(), frameNamed(c.footTip));
            EXPECT_EQ(tip->getPosition(), Vec2(10, 5));
            // The diver's tip is the one that is held at a different height, 0.214286 instead of
            // 0.3. Its position on the foot stays the same as for the others.
            EXPECT_EQ(tip->getAnchorPoint(), c.id == 28 ? Vec2(0.416667f, 0.214286f) : Vec2(0.416667f, 0.3f));
        }
        // Anchors are the alien's whatever the picture.
        EXPECT_EQ(p->_upperArmSprite2->getAnchorPoint(), Vec2(0.227273f, 0.5f));
        EXPECT_EQ(p->_forearmSprite2->getAnchorPoint(), Vec2(0.192308f, 0.638889f));
        EXPECT_EQ(p->_thighSprite2->getAnchorPoint(), Vec2(0.361111f, 0.55f));
        EXPECT_EQ(p->_shinSprite2->getAnchorPoint(), Vec2(0.266667f, 0.6f));
    }
}

// The reverse of the placement test: these selections must leave both layers free of every piece
// in the table and, for the alien, leave the antennae and belt in view.
TEST_F(PlayerAccessoriesTest, NothingIsAddedForTheRobotOrTheEmptyIds) {
    struct Case {
        int body, selected;
    };
    // 21 is the robot's own; 0, 20, 25 and ids outside 1..28 add nothing.
    for (const Case& c : {Case{10, 21}, Case{9, 0}, Case{9, 20}, Case{9, 25}, Case{9, 29}, Case{9, -3}}) {
        // The ids include 29, just past the last accessory, and -3, below the first, so a
        // selection outside the range has to be accepted and still produce a player.
        SCOPED_TRACE(c.selected);
        auto p = dress(c.body, c.selected);
        ASSERT_NE(p, nullptr);
        // Searches both layers for every frame of every outfit, whichever layer the piece belongs
        // to. A piece added to the table is therefore covered here without further changes.
        for (const Outfit& outfit : outfits())
            for (const Piece& piece : outfit.pieces)
                for (Node* layer : {p->_frontLayer.get(), p->_backLayer.get()})
                    EXPECT_EQ(childShowing(layer, piece.frame), nullptr) << piece.frame;
        // The antennae and belt are checked for the alien's body only; nothing is expected of them
        // for the robot.
        if (c.body == 9) {
            EXPECT_TRUE(p->_antennaBallFront->isVisible());
            EXPECT_TRUE(p->_weaponBelt->isVisible());
        }
    }
}

} // namespace
} // namespace gx::test
