/*
 * Builds the weapons plant from tables of sprite parts that grow with its level, moves its two
 * arms in endless loops and shows the finished items. buildPicture clears the state of the
 * previous picture and hands over to updatePlantLayout, which makes the parts the level has
 * reached and then starts the arms. Parts are found by name, so a name must be unique under its
 * parent, and a parent must come before its children in the tables. Numeric part keys join the arm
 * sprites to their poses, and callbacks in each loop switch the spray on and off.
 */
#include "game/scenes/homeland/ArsenalView.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/Sprite.h"
#include "game/catalogues/equipment/ItemsInfo.h"
#include "game/core/shell/Allocators.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/TextContainer.h"
#include "game/data/save/GameDataRecords.h"
#include "game/scenes/homeland/Plantflicker.h"

namespace {

using Part = Homeland_WeaponsPlant::Part;
constexpr bool F = true;  // flipped
constexpr bool N = false; // not flipped

// The machine, in the order it is visited; the arms come after the sixth
// row. Positions of the machine's own parts fit its sprite sheet.
const std::vector<Part> kMachine = {
    {"Image_10", nullptr, "Weapons_base__yy.png", 0, 1, {0, -150}, N},
    {"Image_16", nullptr, "Weapons_base.png", 3, 1, {-76, -140}, N},
    {"Image_20", nullptr, "Weapons_arrow_bottom.png", 4, 1, {-75, -70}, N},
    {"Image_84", nullptr, "Weapons_arrow_bottom_z4.png", 8, 2, {-75, -60}, N},
    {"Image_84_0", nullptr, "Weapons_arrow_bottom_z4.png", 8, 3, {-77, -60}, F},
    {"Image_22", nullptr, "Weapons_arm__base.png", 2, 1, {-205, -130}, N},
    {"Image_46", nullptr, "Weapons_dorr.png", 0, 1, {-399, -76}, N},
    {"Image_51", nullptr, "Weaponspipe.png", 0, 1, {250, -160}, N, 1, 2.4999998f, {0.5f, 0}},
    {"Image_56", nullptr, "Weaponspipe_c.png", 1, 1, {250, -60}, N},
    {"Image_142", nullptr, "Weapons_wall.png", 0, 7, {0, 40}, N},
    {"Image_51_0", nullptr, "Weaponspipe.png", 0, 1, {300, -160}, N, 1, 1.3000001f, {0.5f, 0}},
    {"Image_52", nullptr, "Weaponspipe.png", 1, 1, {350, -160}, N, 1, 3.8999987f, {0.5f, 0}},
    {"Image_56_0", nullptr, "Weaponspipe_c.png", 2, 1, {350, -8}, N},
    {"Image_146", nullptr, "Weapons_fan.png", 0, 1, {300, 100}, N},
    {"Image_49_2", nullptr, "Weapons_shell.png", 2, 1, {230, -120}, N},
    {"Image_491", nullptr, "Weapons_shell.png", 1, 2, {280, -120}, N},
    {"Image_49_0", nullptr, "Weapons_shell.png", 2, 3, {330, -120}, N},
    {"Image_46_0", nullptr, "Weapons_dorr.png", 3, 2, {401, -79}, F},
    {"Image_69", nullptr, "Weaponszpipe_td.png", 0, 3, {213, 60}, N},
    {"Image_28", nullptr, "Weaponshpipe.png", 1, 3, {213, 140}, N, 19.191675f, 1, {0, 0.5f}},
    {"Image_39", nullptr, "Weapons_groundwire.png", 0, 4, {-140, -165}, N},
    {"Image_39_0", nullptr, "Weapons_groundwire.png", 0, 4, {-10, -165}, F},
    {"Image_77", nullptr, "Weapons_hand_top.png", 7, 4, {-76, 198}, N},
    {"Image_80", nullptr, "Weapons_hand_top_c1.png", 8, 4, {-76, 210}, N},
    {"Image_83", nullptr, "Weapons_hand_mid.png", 7, 4, {-76, 120}, N},
    {"Image_85", nullptr, "Weapons_hand_bottom.png", 6, 4, {-76, 40}, N},
    {"Image_130", nullptr, "Weapons_hand_top_z.png", 16, 5, {-76, 180}, N},
    {"Image_133", nullptr, "Weapons_base_h1.png", 6, 4, {-120, -135}, N},
    {"Image_133_0", nullptr, "Weapons_base_h1.png", 5, 4, {-32, -135}, F},
    {"Image_64_0", nullptr, "Weapons_base_h2.png", 0, 4, {-20, -150}, F},
    {"Image_64", nullptr, "Weapons_base_h2.png", 0, 4, {-132, -150}, N},
    {"Image_87", nullptr, "Weapons_arrow_top.png", 5, 5, {-76, 0}, N},
    {"Image_22_0", nullptr, "Weapons_arm__base.png", 0, 6, {80, -130}, F, 1.5f, 1.5f},
    {"Image_139", nullptr, "Weapons_arrow_mid.png", 7, 6, {-76, -30}, N},
    {"Image_148", nullptr, "Weapons_d.png", 4, 7, {-76, -110}, N},
    {"Image_49", nullptr, "Weapons_base_hs2.png", 5, 7, {-150, -100}, N},
    {"Image_49_1", nullptr, "Weapons_base_hs2.png", 4, 7, {-2, -100}, F},
    {"Image_49_1_2", nullptr, "Weapons_base_hs1.png", 6, 7, {-76, -95}, N},
    {"Image_91_0", nullptr, "Weapons_prop.png", 1, 5, {380, 40}, N},
    {"Image_91", nullptr, "Weapons_prop.png", 0, 9, {380, 120}, N},
    {"Image_51_1", nullptr, "Weaponspipe.png", 0, 7, {-330, -160}, N, 1, 2.4999998f, {0.5f, 0}},
    {"Image_56_1", nullptr, "Weaponspipe_c.png", 1, 7, {-330, -60}, N},
    {"Image_51_0_0", nullptr, "Weaponspipe.png", 0, 7, {-300, -160}, N, 1, 1.3000001f, {0.5f, 0}},
    {"Image_51_0_1_0", nullptr, "Weaponspipe.png", 0, 7, {-270, -160}, N, 1, 3.8999987f, {0.5f, 0}},
    {"Image_56_0_0", nullptr, "Weaponspipe_c.png", 1, 7, {-270, -8}, N},
    {"Image_71", nullptr, "Weapons_hand_dx.png", 2, 9, {-76, 150}, N},
    {"Image_65", nullptr, "Weapons_fanxx.png", 0, 8, {300, 100}, N},
    {"Image_87_1", nullptr, "Weapons_arrow_top_z.png", 6, 9, {-76, 10}, N},
    {"Image_104_0_1", nullptr, "Weapons_arrow_bottom_z2.png", 21, 9, {-76, -80}, F},
};
// updatePlantLayout visits this many machine rows, then both arms, then the remaining rows. Adding
// or removing a row among the first six means changing this number, or the arms come in at another
// place. The order matters for siblings with equal z: Image_16 and Image_a1_0 both have z 3, and
// the visit decides which is added first.
constexpr std::size_t kMachineHead = 6;

// Arm 1, the left arm. The three animated parts stand in the root; the others
// ride on them (positions in their parent's space).
const std::vector<Part> kArm1 = {
    {"Image_a1_0", nullptr, "Weapons_arm_below_h.png", 3, 1, {-207, -99}, N, 1, 1, {0.6f, 0.2f}},
    {"Image_a1_1", nullptr, "Weapons_arm_limb_back.png", 9, 1, {-230, -31}, N, 1, 1, {0.3f, 0.2f}, -2.2923822f},
    {"Image_850_0", "Image_a1_1", "Weapons_arm_limb_back_bb.png", 22, 9, {60, 40}, N},
    {"Image_879", "Image_a1_1", "Weapons_arm_limb_back_glow.png", 11, 9, {60, 40}, N},
    {"Image_104", "Image_a1_1", "Weapons_arm_limb_back_z.png", 21, 8, {50, 30}, N},
    {"Image_399", "Image_a1_1", "Weapons_arm_limb_midd.png", 4, 1, {90, 40}, N},
    {"Image_41", "Image_a1_1", "Weapons_arm_limb_front.png", 6, 1, {130, 40}, N},
    {"Image_43", "Image_a1_1", "Weapons_arm_limb_front_zt.png", 3, 1, {160, 30}, N, 1, 1, {0.5f, 0.5f}, 0, 1},
    {"Image_840_0", "Image_a1_1", "Weapons_arm_limb_front_lm.png", 14, 9, {130, 46}, N},
    {"Image_801", "Image_a1_1", "Weapons_arm_limb_front_zt_ruand.png", 7, 3, {150, 36}, N},
    {"Image_93", "Image_a1_1", "Weapons_arm_dx.png", -1, 5, {100, 20}, N, 1, 1, {0.5f, 0.5f}, -2},
    {"Image_a1_2", nullptr, "Weapons_arm_below_b.png", 11, 1, {-212, -102}, N, 1, 1, {0.6041667f, 0.2f}},
    {"Image_27_1_0", "Image_a1_2", "Weapons_arm_below_b_link2.png", 7, 9, {24, 50}, N},
    {"Image_27_2", "Image_a1_2", "Weapons_arm_below_b_link2.png", 7, 9, {24, 30}, N, 0.49999991f, 0.49999991f},
    {"Image_27_1", "Image_a1_2", "Weapons_arm_below_b_link1.png", 5, 1, {24, 60}, N},
    {"Image_27", "Image_a1_2", "Weapons_arm_below_b_link1.png", 5, 1, {24, 20}, N, 0.49999991f, 0.49999991f},
};

// Arm 2, the right arm, mirrored.
const std::vector<Part> kArm2 = {
    {"Image_a2_0", nullptr, "Weapons_arm_below_h.png", 2, 6, {79, -90}, F, 1.5f, 1.5f, {0.4f, 0.2f}},
    {"Image_a2_1", nullptr, "Weapons_arm_limb_back.png", 9, 6, {115, 6}, F, 1.5f, 1.5f, {0.7f, 0.3f}, 6.1472607f},
    {"Image_850", "Image_a2_1", "Weapons_arm_limb_back_bb.png", 22, 9, {40, 40}, F},
    {"Image_41_0", "Image_a2_1", "Weapons_arm_limb_front.png", 6, 6, {-30, 40}, F},
    {"Image_87_0", "Image_a2_1", "Weapons_arm_limb_back_glow.png", 11, 9, {40, 40}, F},
    {"Image_39_1", "Image_a2_1", "Weapons_arm_limb_midd.png", 5, 6, {10, 40}, F},
    {"Image_840", "Image_a2_1", "Weapons_arm_limb_front_lm.png", 14, 9, {-30, 46}, F},
    {"Image_80_0", "Image_a2_1", "Weapons_arm_limb_front_zt_ruand.png", 7, 6, {-50, 36}, F},
    {"Image_43_0", "Image_a2_1", "Weapons_arm_limb_front_zt.png", 5, 6, {-60, 30}, F},
    {"Image_104_0", "Image_a2_1", "Weapons_arm_limb_back_z.png", 21, 6, {50, 30}, F, 1, 1, {0.5f, 0.5f}, 0, 2},
    {"Image_93_0", "Image_a2_1", "Weapons_arm_dx.png", -1, 9, {0, 20}, F},
    {"Image_a2_2", nullptr, "Weapons_arm_below_b.png", 11, 6, {86, -98}, F, 1.5f, 1.5f, {0.4f, 0.2f}},
    {"Image_27_2_3_0", "Image_a2_2", "Weapons_arm_below_b_link2.png", 10, 9, {24, 30}, N, 0.5f, 0.5f},
    {"Image_27_0_0", "Image_a2_2", "Weapons_arm_below_b_link2.png", 10, 9, {24, 50}, F},
    {"Image_27_2_3", "Image_a2_2", "Weapons_arm_below_b_link1.png", 9, 6, {24, 60}, N},
    {"Image_27_0", "Image_a2_2", "Weapons_arm_below_b_link1.png", 9, 6, {24, 20}, F, 0.5f, 0.5f},
};

// One pose per row: part key, frame, x, y and rotation. Six keys have five frames each, which
// makes 30 rows. Positions are in the root's space, like those of the animated parts in the arm
// tables. Frame 0 lies close to where the part is made: Image_a1_1 is placed at (-230, -31) and
// its first pose is (-230.55, -31.92), so a loop starts without a visible leap.
const std::vector<Homeland_WeaponsPlant::ArmKeyframe> kKeyframes = {
    {26306422, 0, -212.07f, -102.97f, 0},        {26306422, 5, -212.07f, -102.97f, -11.98f},
    {26306422, 10, -212.07f, -102.97f, -11.98f}, {26306422, 15, -212.07f, -102.97f, 0},
    {26306422, 20, -212.07f, -102.97f, 0},       {14753058, 0, -230.55f, -31.92f, -2.29f},
    {14753058, 5, -246.05f, -36.42f, -2.29f},    {14753058, 10, -246.05f, -36.42f, -15.48f},
    {14753058, 15, -228.05f, -35.92f, -15.48f},  {14753058, 20, -230.55f, -31.92f, 7.66f},
    {24140565, 0, -207.08f, -99.16f, 0},         {24140565, 5, -207.08f, -99.16f, -11.98f},
    {24140565, 10, -207.08f, -99.16f, -11.98f},  {24140565, 15, -207.08f, -99.16f, 0},
    {24140565, 20, -207.08f, -99.16f, 0},        {48387006, 0, 86.46f, -98.54f, 0},
    {48387006, 5, 86.46f, -98.54f, 13.87f},      {48387006, 10, 86.46f, -98.54f, 13.87f},
    {48387006, 15, 86.46f, -98.54f, 0},          {48387006, 20, 86.46f, -98.54f, 0},
    {42221299, 0, 115.38f, 6.55f, 6.15f},        {42221299, 5, 133.38f, -2.45f, 6.15f},
    {42221299, 10, 133.38f, -2.45f, 21.68f},     {42221299, 15, 114.38f, 4.05f, 21.68f},
    {42221299, 20, 114.38f, 4.05f, -0.29f},      {41036171, 0, 79.2f, -90.97f, 0},
    {41036171, 5, 79.2f, -90.97f, 13.87f},       {41036171, 10, 79.2f, -90.97f, 13.87f},
    {41036171, 15, 79.2f, -90.97f, 0},           {41036171, 20, 79.2f, -90.97f, 0},
};

// The order here is the order of play. The numbers only pick rows and do not set the timing, since
// each step lasts 0.8 s.
const int kKeyframeIndexes[5] = {0, 5, 10, 15, 20};

} // namespace

// Made on the first call and returned by all later ones. The spray callbacks in animateArm capture
// this object, so it must outlive the actions that hold them.
Homeland_WeaponsPlant* Homeland_WeaponsPlant::getInstance() {
    static Homeland_WeaponsPlant* s_instance = new Homeland_WeaponsPlant();
    return s_instance;
}

Homeland_WeaponsPlant::Homeland_WeaponsPlant()
    : PlantView(Traits{4, "popup_title_weapons_factory.png", {-330, 190}, {-210, 186}, true, 1}) {
    // Without these keys animateArm would find no parts and the arms would stand still.
    initArmPartKeys();
}

Homeland_WeaponsPlant::~Homeland_WeaponsPlant() = default;

// Links the names of the animated parts in kArm1 and kArm2 to the keys in kKeyframes. Change all
// three together: animateArm skips an unknown name without a message, and an unknown key leaves a
// loop with no poses.
void Homeland_WeaponsPlant::initArmPartKeys() {
    _armPartKeys[0] = {{"Image_a1_0", 24140565}, {"Image_a1_1", 14753058}, {"Image_a1_2", 26306422}};
    _armPartKeys[1] = {{"Image_a2_0", 41036171}, {"Image_a2_1", 42221299}, {"Image_a2_2", 48387006}};
}

// Arm 2 is slot 1 and any other number is slot 0. The result is null until makePart has made that
// arm's spray, and _sprays keeps the ownership.
gx::ParticleSystem* Homeland_WeaponsPlant::getSpray(int arm) const {
    return _sprays[arm == 2 ? 1 : 0].get();
}

// Forgets everything tied to the previous picture before the new layout. An arm flag left at true
// would keep animateArm from moving the new sprites.
void Homeland_WeaponsPlant::buildPicture(int level) {
    _armStarted[0] = _armStarted[1] = false;
    _sprays[0].reset();
    _sprays[1].reset();
    _producedItems.clear();
    _flicker.reset();
    updatePlantLayout(level);
}

// Makes one table row into a sprite under the root or under the named parent. It can be called
// again for the same row, because a part that already exists is left as it is.
void Homeland_WeaponsPlant::makePart(const Part& part) {
    gx::Node* parent = _root.get();
    if (part.parent) parent = _root->getChildByName(part.parent);
    // A child whose parent has not been made is skipped without a message, so a child's level
    // should not be below its parent's.
    if (!parent || parent->getChildByName(part.name)) return;
    auto sprite = QMUtils::createSpriteAtPosition(part.frame, part.position);
    if (!sprite) return;
    parent->addChild(sprite.get(), part.z);
    sprite->setName(part.name);
    sprite->setAnchorPoint(part.anchor);
    sprite->setScaleX(part.scaleX);
    sprite->setScaleY(part.scaleY);
    sprite->setRotation(part.rotation);
    sprite->setFlippedX(part.flipped);
    // Two rows ask for a spray: Image_43 on the left arm from level 1, and Image_104_0 on the
    // right arm from level 6. The spray becomes a child of the limb that carries the row's sprite,
    // not of the sprite itself, so it moves with the limb.
    if (part.spray == 0) return;
    auto spray = qm_node_allocator<gx::ParticleSystem>::hold(gx::ParticleSystemQuad::create("penshe1.plist"));
    if (!spray) {
        gx::logAt(gx::LogLevel::Warning, "arsenal: the arm's spray \"penshe1.plist\" could not be made");
        return;
    }
    const bool left = part.spray == 1;
    // The points are in the limb's space and lie near the front tip: the left one is close to
    // Image_43 at (160, 30), the right one close to Image_43_0 at (-60, 30).
    spray->setPosition(left ? gx::Vec2(167, 28) : gx::Vec2(-64, 23));
    spray->setAutoRemoveOnFinish(true);
    spray->setScale(0.4f);
    parent->addChild(spray.get(), 99);
    spray->setPositionType(gx::ParticleSystem::PositionType::GROUPED);
    spray->setRotation(left ? 45.0f : -45.0f);
    // Mirrors the right spray. This must follow setScale, which sets both axes and would overwrite
    // the negative x scale.
    if (!left) spray->setScaleX(-0.4f);
    // Stays hidden until the arm's loop has gone through its poses and calls showSpray.
    spray->setVisible(false);
    _sprays[left ? 0 : 1] = spray;
}

// Adds the parts a level has unlocked and can run again after an upgrade, since makePart skips
// existing parts and animateArm skips running arms. At level 5 the right arm has no parts, so
// animateArm(2) starts nothing and leaves its flag false; a call with level 6 makes the arm and
// starts it. No part is removed here when the level is lower than before.
void Homeland_WeaponsPlant::updatePlantLayout(int level) {
    showLevel(level);
    if (!_root) return;
    auto visit = [this, level](const std::vector<Part>& table, std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to && i < table.size(); ++i) {
            const Part& part = table[i];
            if (level >= part.fromLevel) makePart(part);
        }
    };
    visit(kMachine, 0, kMachineHead);
    visit(kArm1, 0, kArm1.size());
    visit(kArm2, 0, kArm2.size());
    visit(kMachine, kMachineHead, kMachine.size());
    // The arms start after all the tables are visited, because animateArm looks up the finished
    // sprites by name.
    animateArm(1);
    animateArm(2);
}

// Null is accepted, as the spray may have failed to load or been dropped while an arm's loop still
// runs.
void Homeland_WeaponsPlant::showSpray(gx::ParticleSystem* spray) {
    if (spray) spray->setVisible(true);
}

void Homeland_WeaponsPlant::hideSpray(gx::ParticleSystem* spray) {
    if (spray) spray->setVisible(false);
}

// Gives each of the arm's three animated parts its own endless loop: a delay, five poses, the
// spray on for 2 s, then off. The loops of one arm have equal lengths, which keeps its parts
// together. Arm 1 takes 0.5 + 5 * 0.8 + 2 = 6.5 s a round and arm 2 takes 7 s.
void Homeland_WeaponsPlant::animateArm(int arm) {
    const int a = arm == 2 ? 1 : 0;
    if (_armStarted[a] || !_root) return;
    for (const auto& [name, key] : _armPartKeys[a]) {
        gx::Node* part = _root->getChildByName(name);
        if (!part) continue;
        // The delay is inside the repeated sequence, so it returns each round and the two arms
        // drift apart by half a second every time.
        std::vector<gx::FiniteTimeAction*> steps{gx::DelayTime::create(0.5f * static_cast<float>(arm))};
        for (int frame : kKeyframeIndexes) {
            for (const ArmKeyframe& row : kKeyframes) {
                if (row.partKey != key || row.frame != frame) continue;
                // Move and turn run side by side, so a pose takes 0.8 s and not 1.6 s. The targets
                // are absolute, so rounds do not add up to an offset.
                steps.push_back(gx::Spawn::createWithTwoActions(gx::MoveTo::create(0.8f, gx::Vec2(row.x, row.y)),
                                                                gx::RotateTo::create(0.8f, row.rotation)));
                break;
            }
        }
        // The spray is looked up when the call runs: the view owns it.
        steps.push_back(gx::CallFunc::create([this, a] { showSpray(_sprays[a].get()); }));
        // The part rests in its frame 20 pose while the spray shows. The next round's first step
        // brings it back to frame 0.
        steps.push_back(gx::DelayTime::create(2.0f));
        steps.push_back(gx::CallFunc::create([this, a] { hideSpray(_sprays[a].get()); }));
        part->runAction(gx::RepeatForever::create(gx::Sequence::create(steps)));
        // One started part marks the whole arm, and a part added later would stay still. This
        // works because the three animated parts of an arm share one starting level: 1 for the
        // left, 6 for the right.
        _armStarted[a] = true;
    }
}

// Shows output that is already waiting in the saved factory record. The size test guards index 4,
// and a count of zero or less shows nothing.
void Homeland_WeaponsPlant::showWaitingOutput() {
    const auto home = GameData::getInstance()->getHomeData();
    if (home && home->factories.size() > 4 && home->factories[4]->result[0] > 0)
        showProducedResources(home->factories[4]->result[0]);
}

// Adds one pulsing icon per finished item. The factory's ptype is a row of ArsenalProductionTable,
// that row's product leads to the item info, and the info supplies the icon's frame name.
void Homeland_WeaponsPlant::showProducedResources(int count) {
    if (!_root) return;
    const auto home = GameData::getInstance()->getHomeData();
    // Missing home data or a short factory list gives -1, which ends in the warning below and
    // leaves the icon name empty.
    const int row = home && home->factories.size() > 4 ? home->factories[4]->ptype : -1;
    std::string icon;
    if (row >= 0 && row < static_cast<int>(ArsenalProductionTable.size())) {
        // A product without item info also leaves the icon empty, but without a warning.
        if (auto info = ItemsInfo::itemsInfoWithId(ArsenalProductionTable[row].product)) icon = info->equipmentIcon;
    } else {
        gx::logAt(gx::LogLevel::Warning, "arsenal: product row %d is outside 0..16, no icons shown", row);
    }
    // An empty icon name or a count of zero or less skips the loop; the layout and flicker calls
    // after it still run. A sprite that cannot be made is left out, so fewer icons than count may
    // appear.
    for (int i = 0; !icon.empty() && i < count; ++i) {
        auto sprite = QMUtils::createSpriteFromFrame(icon);
        if (!sprite) continue;
        _root->addChild(sprite.get(), kOutputZ, kOutputTag);
        sprite->setScale(0.6f);
        // Each pulse grows from 0.6 to 0.75 and shrinks back in 1.2 s. It ends at the scale set
        // above, so the repeat has no jump.
        sprite->runAction(gx::RepeatForever::create(
            gx::Sequence::createWithTwoActions(gx::EaseSineOut::create(gx::ScaleTo::create(0.6f, 0.75f)),
                                               gx::EaseSineOut::create(gx::ScaleTo::create(0.6f, 0.6f)))));
        _producedItems.push_back(sprite);
    }
    layoutProducedItems(100);
    if (_flicker) _flicker->startFlicker();
}

void Homeland_WeaponsPlant::restartAfterGathering() {
    restartProduction();
}

// Gives up this view's hold on the root. While _root is null, animateArm and showProducedResources
// return at once.
void Homeland_WeaponsPlant::dropPicture() {
    _root.reset();
}

// Clears the arm flags so that new sprites can be animated, and lets go of the sprays. An arm
// callback that still runs afterwards reads a null spray, which showSpray and hideSpray ignore.
void Homeland_WeaponsPlant::dropPlantNodes() {
    _armStarted[0] = _armStarted[1] = false;
    _sprays[0].reset();
    _sprays[1].reset();
}
