// The miniature of a plant shown in the level-up popup: the plant's central
// machine from the same sprite parts as its room, at a small scale.

#include "game/scenes/homeland/PlantPreview.h"

#include "engine/actions/ActionAnimate.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Animation.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/core/shell/QMUtils.h"
#include "game/scenes/homeland/PlantLevelUp.h"

#include <vector>

// Both ends are included: 0 to 5 asks for six frames, and at 1 s each a pass lasts 6 s. A name the
// cache lacks shortens the pass instead of leaving a gap, and a range with last below first gives
// null, so a caller must test the result before running it.
gx::Action* plantFrameLoop(const std::string& pattern, int first, int last, float delay) {
    std::vector<gx::SpriteFrame*> frames;
    for (int i = first; i <= last; ++i)
        if (gx::SpriteFrame* frame =
                gx::SpriteFrameCache::getInstance()->getSpriteFrameByName(formatString(pattern.c_str(), i)))
            frames.push_back(frame);
    if (frames.empty()) return nullptr;
    gx::Animation* animation = gx::Animation::createWithSpriteFrames(frames, delay);
    if (!animation) return nullptr;
    animation->setRestoreOriginalFrame(true);
    gx::Animate* animate = gx::Animate::create(animation);
    return animate ? gx::RepeatForever::create(animate) : nullptr;
}

namespace {

// One part of a miniature: image, position, z, node name ("" for none),
// anchor (a negative x keeps the centre), rotation, mirrored.
struct PreviewPart {
    const char* image;
    gx::Vec2 position;
    int z;
    const char* name;
    // -1 stands for "not given" because 0 is a real anchor value: the water plant's body uses {0,
    // 0.5f} to stand on its left edge. Only x is tested, so a row that sets an anchor must give
    // both numbers.
    gx::Vec2 anchor{-1, -1};
    // The rows are filled in field order, so a row that needs only a later field must write out
    // the ones before it. That is why the mirrored rows carry {-1, -1} and 0 ahead of true.
    float rotation = 0;
    bool flipped = false;
};

// Positions are in the root's own space, before its scale of 0.65: the railing at y -87 ends up
// about 57 below the root's origin on the page.
const PreviewPart kSmelting[] = {
    {"smelting_pot_3.png", {2, 4}, 0, "Image_g_02_0"},
    {"smelting_pot_railing_2.png", {2, -87}, 1, "Image_g_1_0"},
    {"smelting_pot_magma_1.png", {2, 90}, 6, "Image_g_2_0"},
};

const PreviewPart kLaboratory[] = {
    {"Laboratory_pot_sd.png", {-7, -130}, 0, "Image_g_4_0"},
    {"Laboratory_pot.png", {-3, -120}, 0, "Image_g_6_0"},
    {"Laboratory_pot_body_d.png", {-12, 8}, 0, "Image_g_11_0"},
    {"Laboratory_pot_body_c.png", {-3, -32}, 0, "Image_g_19_0"},
    {"Laboratory_pot_body_a.png", {-2, -88}, 0, "Image_g_9_0"},
    {"Laboratory_pot_body_h.png", {-6, -48}, 1, "Image_g_15_0"},
    {"Laboratory_pot_body_f.png", {-3, -62}, 0, "Image_g_17_0"},
    {"Laboratory_pot_body_b.png", {-3, -108}, 0, "Image_g_21_0"},
    {"Laboratory_pot_body_j.png", {-3, -33}, 2, "Image_g_23_0"},
    {"Laboratory_pot_body_g.png", {-3, -33}, 1, "Image_g_28_0"},
    {"Laboratory_pot_body_e.png", {-3, 26}, 1, "Image_g_30_0"},
    {"Laboratorycap_rod_z.png", {91, 203}, 0, "Image_g_32_0"},
    {"Laboratorycap_rod5cnt.png", {88, 192}, 0, "Image_g_34_0", {0.5f, 1}},
    {"Laboratorycap_rod6cnt.png", {79, 136}, 1, "Image_g_36_0"},
    {"Laboratorycap_rod2cnt.png", {27, 164}, 4, "Image_g_38_0"},
    {"Laboratorycap_rod1cnt.png", {72, 140}, 0, "Image_g_40_0", {11.0f / 12, 5.0f / 24}},
    {"Laboratorycaplitecap3.png", {24, 92}, 1, "Image_g_422_0"},
    {"Laboratorycap_rod3cnt.png", {28, 162}, 3, "Image_g_44_0", {0.5f, 1}},
    {"Laboratorycaplitecap_0.png", {26, 65}, 2, "Image_g_47_0"},
    {"Laboratorycaplitecap_4.png", {26, 90}, 0, "Image_g_48_0"},
    {"Laboratory_pot_body_i.png", {-56, -4}, 2, "Image_g_50_0"},
    {"Laboratory_pot_body_l.png", {53, -63}, 3, "Image_g_51_0"},
    {"Laboratory_potRpipe_o.png", {54, -10}, 3, "Image_g_52_0"},
    {"Laboratory_potRpipe_m.png", {89, -127}, 0, "Image_g_54_0"},
    {"Laboratory_pot up1.png", {-1, -133}, 0, "Image_g_55_0"},
    {"Laboratory_pot up2.png", {-1, -132}, 0, "Image_g_56_0"},
    {"Laboratory_pot_p.png", {-77, -84}, 2, "Image_g_60_0"},
    {"Laboratory_potRpipe_n2.png", {84, -63}, 5, "Image_g_61_0"},
    {"Laboratorycap_rod_top1.png", {90, 202}, 1, "Image_g_62_0"},
    {"Laboratorycap_rod4cnt.png", {24, 146}, 4, "Image_g_66_0"},
};

// The rings wrap the body through z: their back halves lie at 0, the body at 4 and their front
// halves at 7. The body's x of -127 is its left edge, not its centre, because of its anchor.
const PreviewPart kWater[] = {
    {"waterplant_pot_body_fluid_mix_1.png", {-80, -48}, 5, "Image_g_1_1"},
    {"waterplant_pot_body_highlight.png", {-108, -30}, 6, "Image_g_2_1", {-1, -1}, 180},
    {"waterplant_pot_body.png", {-127, -20}, 4, "Image_g_3_1", {0, 0.5f}},
    {"waterplant_pot_body_connection.png", {-86, 119}, 7, "Image_g_4_1"},
    {"waterplant_pot_body_top.png", {-81, 63}, 6, "Image_g_5_1"},
    {"waterplant_pot_body_bottom.png", {-79, -116}, 6, "Image_g_6_1"},
    {"waterplant_pot_body_new_circle_bottom_back.png", {-81, -79}, 0, "Image_g_7_1"},
    {"waterplant_pot_body_new_circle_bottom_front.png", {-81, -93}, 7, "Image_g_8_1"},
    {"waterplant_pot_body_new_circle_top_back.png", {-81, 53}, 0, "Image_g_9_1"},
    {"waterplant_pot_body_new_circle_top_front.png", {-81, 39}, 7, "Image_g_10_1"},
};

// Paired parts use one image twice, the second time mirrored, about the base's middle near x -75:
// the pair at -114 and -37 has its midpoint at -75.5. To move a pair, change both rows.
const PreviewPart kArsenal[] = {
    {"Weapons_base__yy.png", {-70, -157}, 0, "Image_10"},
    {"Weapons_base.png", {-75, -134}, 3, "Image_16"},
    {"Weapons_arrow_bottom.png", {-75, -70}, 4, "Image_20"},
    {"Weapons_arrow_bottom_z4.png", {-88, -26}, 8, "Image_84"},
    {"Weapons_arrow_bottom_z4.png", {-63, -26}, 8, "Image_84_0", {-1, -1}, 0, true},
    {"Weapons_arrow_mid.png", {-76, 15}, 7, "Image_139"},
    {"Weapons_base_h1.png", {-114, -149}, 6, "Image_133"},
    {"Weapons_base_h1.png", {-37, -149}, 5, "Image_133_0", {-1, -1}, 0, true},
    {"Weapons_base_h2.png", {-47, -116}, 0, "Image_64_0", {-1, -1}, 0, true},
    {"Weapons_base_h2.png", {-108, -117}, 0, "Image_64"},
    {"Weapons_arrow_top.png", {-76, 78}, 5, "Image_87"},
    {"Weapons_arrow_top_z.png", {-75, 82}, 7, "Image_87_1"},
};

// The array is taken by reference so that its length N is deduced; a row can be added to a table
// without a count to keep in step.
template <size_t N>
void addParts(gx::Node* root, const PreviewPart (&parts)[N]) {
    for (const PreviewPart& part : parts) {
        std::shared_ptr<gx::Sprite> sprite = QMUtils::createSpriteAtPosition(part.image, part.position);
        // A missing image costs the miniature that one part; the rest is still built.
        if (!sprite) continue;
        root->addChild(sprite.get(), part.z);
        sprite->setName(part.name);
        if (part.anchor.x >= 0) sprite->setAnchorPoint(part.anchor);
        if (part.rotation != 0) sprite->setRotation(part.rotation);
        if (part.flipped) sprite->setFlippedX(true);
    }
}

// The power plant's parts go, unnamed, into one plain node; two of them move.
void addPowerPlant(gx::Node* root) {
    std::shared_ptr<gx::Node> holder = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    if (!holder) return;
    root->addChild(holder.get());
    // These parts are added without a z, so their order in the list is the only thing that layers
    // them.
    const struct {
        const char* image;
        gx::Vec2 position;
    } parts[] = {
        {"powerplant_base.png", {15, 26}},
        {"powerplant_base_console.png", {-88, 112}},
        {"powerplant_base_console_temp.png", {-100, 120}},
        {"powerplant_largepot_body_back.png", {-18, 102}},
        {"powerplant_largepot_body_front_3.png", {-4, 99}},
        {"powerplant_largepot_lid_3.png", {-4, 191}},
        {"powerplant_largepot_top_3.png", {-3, 243}},
        {"powerplant_smallpot_body_3.png", {67, 49}},
        {"powerplant_smallpot_body_battery_buttom.png", {67, 50}},
        {"powerplant_smallpot_lid_3.png", {67, 84}},
        {"powerplant_smallpot_connection.png", {55, 113}},
        {"powerplant_smallpot_connection_wire_3.png", {58, 111}},
    };
    for (const auto& part : parts) {
        std::shared_ptr<gx::Sprite> sprite = QMUtils::createSpriteAtPosition(part.image, part.position);
        if (!sprite) continue;
        holder->addChild(sprite.get());
        // The two moving parts are recognised by their positions, so a coordinate changed in the
        // list must be changed here and in the test below as well. The comparison is exact: the
        // neighbour at (67, 49) does not match (67, 50).
        if (part.position == gx::Vec2(-100, 120)) {
            // The console's temperature mask shrinks toward its right edge
            // over 2 s and reappears whole.
            std::shared_ptr<gx::Sprite> mask = QMUtils::createSpriteWithAnchor("powerplant_base_console_mask.png",
                                                                               gx::Vec2(29, 14), gx::Vec2(1, 0.5f), 1);
            if (mask) {
                // As a child of the console part, the mask is placed in that part's own space and
                // goes wherever the part goes.
                sprite->addChild(mask.get());
                // The second scale takes no time and puts the full width back. Without it each
                // later pass would start at width 0 and the mask would stay invisible.
                mask->runAction(gx::RepeatForever::create(
                    gx::Sequence::create(gx::ScaleTo::create(2.0f, 0, 1), gx::ScaleTo::create(0, 1, 1), nullptr)));
            }
        } else if (part.position == gx::Vec2(67, 50)) {
            if (gx::Action* charge = plantFrameLoop("powerplant_smallpot_body_battery_%d.png", 0, 5, 1.0f))
                sprite->runAction(charge);
        }
    }
}

// Where each plant's miniature stands on the page.
const gx::Vec2 kRootPositions[5] = {{-330, -90}, {-330, -10}, {-330, -5}, {-280, -5}, {-280, 0}};

} // namespace

std::shared_ptr<gx::Sprite> PopupHomeLvUp::createFactoryPreview(int factory) {
    std::shared_ptr<gx::Sprite> root = QMUtils::createSpriteAtPosition("empty_popup.png", gx::Vec2::ZERO);
    if (!root) return nullptr;
    // With its anchor in the corner, the root's position and scale both work from its lower left
    // corner rather than from the middle of its image.
    root->setAnchorPoint(gx::Vec2(0, 0));
    root->setScale(0.65f);
    switch (factory) {
    case 0:
        addPowerPlant(root.get());
        break;
    case 1:
        addParts(root.get(), kSmelting);
        break;
    case 2:
        addParts(root.get(), kLaboratory);
        break;
    case 3:
        addParts(root.get(), kWater);
        break;
    case 4:
        addParts(root.get(), kArsenal);
        break;
    default:
        // An unknown plant gets the empty root and must leave here, because the line after the
        // switch indexes a table of five positions. A new case therefore needs a new entry in
        // kRootPositions too.
        return root;
    }
    root->setPosition(kRootPositions[factory]);
    return root;
}
