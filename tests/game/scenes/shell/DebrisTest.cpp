// Debris from the front layer: real loose items on the level's world, each
// showing the frame its recipe picks.

#include "game/scenes/shell/EffectsFixture.h"

#include "engine/scene/SpriteFrame.h"
#include "game/world/objects/LevelObjects.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace gx::test {
namespace {

using DebrisTest = EffectsTest;

// The items on the effects layer since `from` children, by the frame they
// show (the first of `names` whose rectangle and texture they have).
std::vector<std::string> shownFrames(FrontGraphicsHolder& h, size_t from, const std::vector<std::string>& names,
                                     std::vector<GraphicItem*>* items = nullptr) {
    // The caller counts the layer's children before an add, so the slice from that index holds
    // what the add appended. This works while no earlier child leaves the layer in between, so
    // take the count right before the call.
    std::vector<std::string> frames;
    const auto& children = h.getEffectsLayer()->getChildren();
    for (size_t i = from; i < children.size(); ++i) {
        auto* item = dynamic_cast<GraphicItem*>(children.at(i));
        // Other kinds of node on the layer are passed over, so the result may be shorter than the
        // slice. An empty `items` list is filled in step with the names, and items[i] then shows
        // frames[i].
        if (!item) continue;
        if (items) items->push_back(item);
        // An item that matches no name still gets an entry, so an unexpected frame turns up in
        // counts and comparisons instead of vanishing.
        std::string shown = "?";
        for (const auto& name : names) {
            SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
            // The texture is compared as well as the rectangle, because two sheets can hold
            // different pictures at the same place. A name the cache does not know yields null and
            // is passed over.
            if (f && item->_image && item->_image->getTexture() == f->getTexture() &&
                item->_image->getTextureRect().equals(f->getRect())) {
                shown = name;
                break;
            }
        }
        frames.push_back(shown);
    }
    return frames;
}

// Both ends are included: "wings_piece_" from 1 to 4 gives wings_piece_1.png up to
// wings_piece_4.png.
std::vector<std::string> numbered(const std::string& prefix, int from, int to) {
    std::vector<std::string> names;
    for (int i = from; i <= to; ++i) names.push_back(prefix + std::to_string(i) + ".png");
    return names;
}

std::map<std::string, int> countByPrefix(const std::vector<std::string>& frames) {
    std::map<std::string, int> counts;
    // The key keeps the text up to and including the last underscore: "zombie_armor_2_piece_3.png"
    // counts under "zombie_armor_2_piece_", a helmet under "zombie_armor_3_". For "?" rfind finds
    // nothing, npos + 1 wraps to 0 and the key is empty.
    for (const auto& f : frames) ++counts[f.substr(0, f.rfind('_') + 1)];
    return counts;
}

TEST_F(DebrisTest, ArmourHelmetAndPlates) {
    std::vector<std::string> names = numbered("zombie_armor_1_piece_", 1, 3);
    for (const auto& n : numbered("zombie_armor_2_piece_", 1, 3)) names.push_back(n);
    for (int k = 1; k <= 10; ++k) names.push_back("zombie_armor_" + std::to_string(k) + "_helmet.png");
    // A null helmet means that none may drop. The rows take armours with and without a helmet and
    // both plate sets; 11 and 0 lie outside the ten helmet names built above.
    const struct {
        int armour, zombie;
        const char* helmet;
        const char* plates;
    } rows[] = {
        {4, 320, nullptr, "zombie_armor_2_piece_"},
        {11, 5, nullptr, "zombie_armor_2_piece_"},
        {3, 5, "zombie_armor_3_helmet.png", "zombie_armor_1_piece_"},
        {10, 5, "zombie_armor_10_helmet.png", "zombie_armor_2_piece_"},
        {0, 5, nullptr, "zombie_armor_2_piece_"},
        {9, 1080, "zombie_armor_9_helmet.png", "zombie_armor_1_piece_"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.armour) + " on " + std::to_string(r.zombie));
        const size_t before = holder->getEffectsLayer()->getChildrenCount();
        std::vector<GraphicItem*> items;
        // Nothing has been added yet, so the slice has to be empty. This shows that `before`
        // really marks the end of the older pieces.
        const auto frames = shownFrames(*holder, before, names);
        EXPECT_TRUE(frames.empty());
        holder->addArmorPieces(Vec2(500, 200), r.armour, r.zombie);
        const auto shown = shownFrames(*holder, before, names, &items);
        const auto counts = countByPrefix(shown);
        // The map is const, so operator[] cannot be used and a missing set reads as 0 through
        // count().
        EXPECT_EQ(counts.count(r.plates) ? counts.at(r.plates) : 0, 7);
        const int helmets = int(std::count_if(shown.begin(), shown.end(), [](const std::string& f) {
            return f.find("_helmet.png") != std::string::npos;
        }));
        EXPECT_EQ(helmets, r.helmet ? 1 : 0);
        if (r.helmet) {
            EXPECT_NE(std::find(shown.begin(), shown.end(), r.helmet), shown.end());
        }
        // With seven plates and the helmet already counted, the total leaves no room for a stray
        // piece, be it from the other plate set or an unmatched "?".
        EXPECT_EQ(shown.size(), r.helmet ? 8u : 7u);
        // Plates start within their spread around the point, thrown upwards.
        const Rect spread = r.zombie == 1080 ? Rect(470, 180, 60, 80) : Rect(480, 180, 40, 40);
        // The helmet, when there is one, has to be the first piece added, since the loop skips
        // index 0 for it. The plates' spread round (500, 200) is 480 to 520 by 180 to 220, or 470
        // to 530 by 180 to 260 for zombie 1080.
        for (size_t i = r.helmet ? 1 : 0; i < items.size(); ++i) {
            EXPECT_TRUE(spread.containsPoint(items[i]->getPosition()))
                << items[i]->getPositionX() << "," << items[i]->getPositionY();
            // The world has not been stepped in this test, so this is the launch velocity before
            // gravity acts on it.
            EXPECT_GT(items[i]->_body->GetLinearVelocity().y, 0);
        }
    }
}

TEST_F(DebrisTest, BreakablesByAreaAndWings) {
    std::vector<std::string> names;
    for (const char* set :
         {"beach_sand_castle_particle_", "city_box_particle_", "lagoon_breakable_spawn_item_particle_",
          "lagoon_breakable_spawn_item_underwater_particle_", "snow_castle_particle_"})
        for (const auto& n : numbered(set, 1, 3)) names.push_back(n);
    // In area 4 the item number decides between the two lagoon sets. Areas 0 and 2 share the snow
    // set.
    const struct {
        int area, item;
        const char* set;
    } rows[] = {
        {1, 1, "beach_sand_castle_particle_"},
        {3, 1, "city_box_particle_"},
        {4, 5711, "lagoon_breakable_spawn_item_particle_"},
        {4, 5710, "lagoon_breakable_spawn_item_underwater_particle_"},
        {0, 1, "snow_castle_particle_"},
        {2, 1, "snow_castle_particle_"},
    };
    for (const auto& r : rows) {
        // The area is not an argument: it reaches the recipe through the shared GameState, so it
        // must be set before the pieces are added.
        GameState::getInstance()->currentArea = r.area;
        const size_t before = holder->getEffectsLayer()->getChildrenCount();
        holder->addBreakablePieces(Vec2(500, 100), r.item);
        const auto counts = countByPrefix(shownFrames(*holder, before, names));
        // The whole map is compared, so ten pieces of the right set are not enough. One piece of
        // another set, or a "?", adds a second key and fails the row.
        EXPECT_EQ(counts, (std::map<std::string, int>{{r.set, 10}})) << "area " << r.area << " item " << r.item;
    }
    const size_t before = holder->getEffectsLayer()->getChildrenCount();
    holder->addWingsPieces(Vec2(500, 100));
    // The list of candidates is also the expected result: one of each of the four pieces, added in
    // the order of their numbers.
    EXPECT_EQ(shownFrames(*holder, before, numbered("wings_piece_", 1, 4)), numbered("wings_piece_", 1, 4));
}

TEST_F(DebrisTest, BrainCrumbsAndDroppedParts) {
    // The number of crumbs is random, so the sizes seen over 60 rounds are gathered in a set. If
    // the four sizes are equally likely, the chance of missing one is about one in several
    // million.
    std::set<size_t> counts;
    for (int i = 0; i < 60; ++i) {
        const size_t before = holder->getEffectsLayer()->getChildrenCount();
        holder->addBrainsEatingParticles(Vec2(500, 100));
        const auto shown = shownFrames(*holder, before, numbered("brains_eating_particle_", 1, 3));
        EXPECT_EQ(std::count(shown.begin(), shown.end(), "?"), 0);
        counts.insert(shown.size());
    }
    // Equality works both ways: a size outside 3 to 6 fails, and so does one of the four that
    // never came up.
    EXPECT_EQ(counts, (std::set<size_t>{3, 4, 5, 6}));

    // A dropped part falls as itself, at its own angle.
    auto part = Sprite::createWithSpriteFrameName("wings_piece_2.png");
    ASSERT_NE(part, nullptr);
    part->setRotation(30);
    auto held = qm_node_allocator<Sprite>::hold(part);
    std::vector<GraphicItem*> items;
    const size_t before = holder->getEffectsLayer()->getChildrenCount();
    holder->addFallingDebris(Vec2(500, 100), held);
    EXPECT_EQ(shownFrames(*holder, before, {"wings_piece_2.png"}, &items),
              (std::vector<std::string>{"wings_piece_2.png"}));
    ASSERT_EQ(items.size(), 1u);
    // A node's rotation is in degrees clockwise, a Box2D body's angle in radians
    // counter-clockwise. So 30 becomes -30 * π / 180, about -0.5236.
    EXPECT_NEAR(items[0]->_body->GetAngle(), -30 * 3.14159265f / 180, 1e-4f);
    holder->addFallingDebris(Vec2(500, 100), nullptr);
    // The count is still the one from before the first drop, so the + 1 is that piece and the null
    // call has added nothing.
    EXPECT_EQ(holder->getEffectsLayer()->getChildrenCount(), before + 1) << "no sprite, no piece";

    // Pieces fall and land on the ground like any loose item.
    for (int i = 0; i < 120; ++i) {
        // 120 steps of 1/60 s make two seconds of falling from a height of 100 points.
        world->Step(1 / 60.f, 8, 3);
        frames(1);
    }
    // The body's position is in world units of 32 points each, so it is scaled before it is
    // compared with a height in points.
    EXPECT_LT(items[0]->_body->GetPosition().y * 32, 60);
}

} // namespace
} // namespace gx::test
