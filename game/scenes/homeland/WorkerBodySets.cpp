#include "game/scenes/homeland/WorkerBodySets.h"

#include "engine/math/AffineTransform.h"
#include "engine/scene/Sprite.h"
#include "game/core/shell/QMUtils.h"
#include "game/scenes/homeland/PlantWorker.h"

#include <algorithm>
#include <limits>

namespace {

// The z orders of the worker's children of one set: head, body, upper arm A,
// upper arm B, leg A, leg B.
struct Layering {
    int head, body, upperArmA, upperArmB, legA, legB;
};

// What sets one standard ten-slot set apart: its name, whether its body and
// limbs carry "_2" before the suffix, its layering, image exceptions and the
// z orders of forearms and feet (0 unless the art needs them under the limb).
struct StandardSet {
    int kind;
    const char* name;
    bool second;
    Layering z;
    const char* upperArmA = nullptr;
    const char* forearmA = nullptr;
    const char* forearmB = nullptr;
    int forearmZ = 0;
    int footAZ = 0;
    int footBZ = 0;
};

// The ten slots laid out as set zombie_1; its starting rotations are the
// first poses of the standing animation.
std::vector<WorkerBodyRow> standardRows(const StandardSet& s) {
    const std::string part = std::string(s.name) + (s.second ? "_2" : "");
    const std::string upperArm = part + "_shoulder_right.png";
    const std::string forearm = part + "_arm_normal.png";
    std::vector<WorkerBodyRow> rows(10);
    rows[0] = {std::string(s.name) + "_head_a1.png", -1, s.z.head, {0, 64}, {0.24f, 0.3f}, 2.32f, 0};
    rows[1] = {part + "_torso.png", -1, s.z.body, {0, 52}, {0.5f, 0.5f}, 0, 1, true};
    rows[2] = {s.upperArmA ? s.upperArmA : upperArm, -1, s.z.upperArmA, {5, 63}, {0.1f, 0.5f}, 4.25f, 2};
    rows[3] = {s.forearmA ? s.forearmA : forearm, 2, s.forearmZ, {29, 9}, {0.02f, 0.67f}, 0, 3};
    rows[4] = {upperArm, -1, s.z.upperArmB, {-1, 63}, {0.1f, 0.5f}, 16.96f, 4};
    rows[5] = {s.forearmB ? s.forearmB : forearm, 4, s.forearmZ, {29, 9}, {0.02f, 0.67f}, 0, 5};
    rows[6] = {part + "_leg_right.png", -1, s.z.legA, {-2, 25}, {0.2f, 0.5f}, 90, 6};
    rows[7] = {part + "_foot_right.png", 6, s.footAZ, {14, 8}, {0.11f, 0.32f}, 0, 7};
    rows[8] = {part + "_leg_right.png", -1, s.z.legB, {4, 30}, {0.2f, 0.5f}, 90, 8};
    rows[9] = {part + "_foot_right.png", 8, s.footBZ, {14, 8}, {0.11f, 0.32f}, 0, 9};
    return rows;
}

WorkerBodyRow decoration(const std::string& image, int parent, int z, gx::Vec2 position, float rotation = 0) {
    return {image, parent, z, position, {0.5f, 0.5f}, rotation, -1};
}

enum Row { kHead = 0, kBody = 1, kUpperArmA = 2, kForearmA = 3 };

std::vector<WorkerBodySet> buildSets() {
    const char* const fist4 = "zombie_4_arm_fist.png";
    const StandardSet standard[] = {
        {101, "zombie_1", true, {3, 1, 0, 4, 2, 0}},
        {121, "zombie_2", true, {3, 1, 0, 2, 0, 3}},
        {141, "zombie_3", true, {32, 2, 0, 3, 1, 2}},
        {160, "zombie_4", false, {5, 1, 0, 5, 0, 1}, nullptr, fist4, fist4},
        {180, "zombie_5", false, {5, 1, 0, 5, 0, 1}, nullptr, nullptr, "zombie_5_arm_fist.png"},
        {200, "zombie_6", false, {2, 1, 0, 4, 0, 1}},
        {220, "zombie_7", false, {1, 1, 0, 2, 0, 1}},
        {240, "zombie_8", false, {2, 1, 0, 7, 0, 1}, nullptr, nullptr, nullptr, 0, 0, 1},
        {260, "zombie_9", false, {2, 1, 0, 5, 0, 2}},
        {280, "zombie_10", false, {3, 2, 0, 5, 0, 3}, "zombie_10_shoulder_left.png"},
        {300, "zombie_11", false, {1, 1, 0, 2, 0, 3}},
        {320, "zombie_12", false, {3, 2, 0, 5, 1, 4}},
        {340, "zombie_13", false, {3, 2, 0, 5, 1, 4}},
        {360, "zombie_14", false, {3, 2, 0, 5, 1, 4}},
        {380, "zombie_15", false, {3, 2, 0, 5, 1, 4}},
        {400, "zombie_16", false, {3, 2, 0, 5, 1, 4}},
        {420, "zombie_17", false, {3, 2, 0, 5, 1, 4}},
        {440, "zombie_18", false, {1, 2, 0, 5, 1, 4}},
        {460, "zombie_19", false, {3, 2, 0, 5, 1, 4}},
        {480, "zombie_20", false, {3, 2, 0, 5, 1, 4}},
        {1000, "zombie_21", false, {3, 1, 0, 4, 0, 0}, nullptr, "zombie_21_arm.png", "zombie_21_arm.png"},
        {1020, "zombie_22", false, {3, 1, 0, 12, 0, 3}},
        {1040, "zombie_23", false, {32, 2, 0, 66, 1, 2}, nullptr, "zombie_23_arm.png", "zombie_23_arm.png"},
        {1060, "zombie_24", false, {5, 1, 0, 5, 0, 1}, nullptr, nullptr, nullptr, -1, -1, -1},
        {1080, "zombie_25", false, {5, 1, 0, 5, 0, 1}, nullptr, nullptr, nullptr, 0, -1, -1},
        {2001, "5szombie_11", false, {3, 1, 0, 4, 2, 0}, nullptr, nullptr, nullptr, 0, -1, -1},
        {2002, "5szombie_3", true, {3, 1, 0, 4, 2, 0}, nullptr, nullptr, nullptr, 0, -1, -1},
        {2003, "5szombie_20", false, {5, 1, 0, 5, 2, 0}, nullptr, nullptr, nullptr, 0, -1, -1},
        {2004, "5szombie_6", false, {4, 3, 14, 0, 1, 1}},
    };

    std::vector<WorkerBodySet> sets;
    for (const StandardSet& s : standard) {
        WorkerBodySet set{s.kind, s.name, standardRows(s)};
        std::vector<WorkerBodyRow>& rows = set.rows;
        switch (s.kind) {
        case 141:
            rows.push_back(decoration("zombie_3_headgear.png", kHead, -1, {30, 45}));
            break;
        case 220:
            rows.push_back(decoration("zombie_7_hair.png", kHead, 2, {21, 36}));
            break;
        case 240:
            rows.push_back(decoration("zombie_8_hair.png", kHead, 2, {32, 41}));
            break;
        case 260:
            rows.push_back(decoration("zombie_9_jetpack_back.png", kBody, 0, {27, 20}));
            rows.push_back(decoration("zombie_9_jetpack_front.png", kBody, 1, {27, 20}));
            break;
        case 300:
            rows.push_back(decoration("zombie_11_hat.png", kHead, 2, {22, 38}));
            break;
        case 340:
            rows.push_back(decoration("zombie_13_scarf.png", kHead, 4, {30, 3}));
            break;
        case 400:
            rows.push_back(decoration("zombie_16_hat.png", kHead, 3, {24, 41}));
            break;
        case 420:
            // The wings fill the body's slot and carry the torso, which turns
            // with them and is drawn under them.
            rows[kBody] = {"zombie_17_wings_left.png", -1, 2, {3, 38}, {0.85f, 0.44f}, 20, 1};
            rows.insert(rows.begin() + kBody + 1,
                        {"zombie_17_torso.png", kBody, -1, {45, 9}, {0.65f, 0.4f}, 0, -1, true});
            for (WorkerBodyRow& row : rows)
                if (row.parent > kBody) ++row.parent;
            rows.push_back(decoration("zombie_17_hat.png", kHead, 3, {25, 37}));
            break;
        case 440:
            rows.push_back(decoration("zombie_18_hat.png", kHead, 0, {32, 44}));
            break;
        case 460:
            rows[kBody] = {"zombie_19_jetpack.png", -1, 2, {5, 33}, {1, 0.35f}, 0, 1};
            rows.insert(rows.begin() + kBody + 1,
                        {"zombie_19_torso.png", kBody, 0, {41, 13}, {0.5f, 0.5f}, 0, -1, true});
            for (WorkerBodyRow& row : rows)
                if (row.parent > kBody) ++row.parent;
            break;
        case 480:
            rows.push_back(decoration("zombie_20_hat_0.png", kHead, 0, {35, 68}));
            break;
        case 1000:
            // A tail in the leg's slots, no second leg.
            rows.resize(6);
            rows.push_back({"zombie_21_tail_1.png", -1, 0, {-2, 25}, {0.27f, 0.5f}, 90, 6});
            rows.push_back({"zombie_21_tail_4.png", 6, -1, {19, 11}, {0.15f, 0.5f}, 0, 7});
            break;
        case 2002:
            rows.push_back(decoration("5szombie_3_clothes.png", -1, 4, {2, 55}));
            rows[kForearmA] = {"5szombie_3_2_arm_fist.png", kUpperArmA, 1, {38.5f, -7}, {0.52f, 0.31f}, 0, 3};
            rows.push_back(decoration("qianzi.png", kForearmA, 0, {31, 41}, 32.19f));
            break;
        case 2003:
            rows.push_back(decoration("5szombie_20_clothes.png", -1, 3, {2, 51}));
            break;
        case 2004:
            rows.push_back(decoration("5szombie_6_clothes.png", -1, 7, {0, 53}));
            break;
        default:
            break;
        }
        sets.push_back(std::move(set));
    }
    return sets;
}

// The box round a picture in the worker's points, as it is turned and
// placed under its parents.
struct Extent {
    float left = std::numeric_limits<float>::max(), bottom = std::numeric_limits<float>::max();
    float right = std::numeric_limits<float>::lowest(), top = std::numeric_limits<float>::lowest();
    float height() const { return top - bottom; }
    float width() const { return right - left; }
    float middle() const { return (left + right) / 2; }
};

Extent extentIn(gx::Node* worker, const gx::Sprite* sprite) {
    const gx::AffineTransform toWorker = sprite->getNodeToParentAffineTransform(worker);
    const gx::Size size = sprite->getContentSize();
    Extent e;
    for (const gx::Vec2& corner :
         {gx::Vec2(0, 0), gx::Vec2(size.width, 0), gx::Vec2(0, size.height), gx::Vec2(size.width, size.height)}) {
        const gx::Vec2 p = gx::PointApplyAffineTransform(corner, toWorker);
        e.left = std::min(e.left, p.x);
        e.right = std::max(e.right, p.x);
        e.bottom = std::min(e.bottom, p.y);
        e.top = std::max(e.top, p.y);
    }
    return e;
}

// A leg's lower part hangs from the middle of the leg's rounded end. A
// forearm reaches back over the end of a long upper arm, so that no bare
// stick of the upper arm shows past the sleeve, but leaves at least the upper
// arm's thickness of it showing at the shoulder.
void hangAtEnd(gx::Sprite* upper, gx::Sprite* lower, bool overlap) {
    if (!upper || !lower) return;
    const gx::Size size = upper->getContentSize();
    const float end = size.width - size.height / 2;
    float x = end;
    if (overlap) {
        const float reach = lower->getContentSize().width * (1 - lower->getAnchorPoint().x);
        x = std::clamp(size.width - 0.9f * reach, std::min(size.height, end), end);
    }
    lower->setPosition(x, size.height / 2);
}

} // namespace

const std::vector<WorkerBodySet>& workerBodySets() {
    static const std::vector<WorkerBodySet> sets = buildSets();
    return sets;
}

const WorkerBodySet* findWorkerBodySet(int zombieKind) {
    const std::vector<WorkerBodySet>& sets = workerBodySets();
    auto it = std::find_if(sets.begin(), sets.end(),
                           [zombieKind](const WorkerBodySet& s) { return s.zombieKind == zombieKind; });
    return it == sets.end() ? nullptr : &*it;
}

void PlantZombie::buildBody() {
    const WorkerBodySet* set = findWorkerBodySet(_zombieKind);
    if (!set) return;
    std::vector<gx::Sprite*> built;
    built.reserve(set->rows.size());
    for (const WorkerBodyRow& row : set->rows) {
        // The body pictures are the zombies' sheet pictures, drawn at twice
        // the size of the puppet's points: a part on the worker is drawn at
        // half size, and a part on another part counts its place in that
        // part's own (doubled) units, so the puppet keeps its layout.
        // The parts on the worker are then placed and drawn at the figure's
        // scale; parts on parts follow their parent.
        const bool onWorker = row.parent < 0;
        std::shared_ptr<gx::Sprite> sprite = QMUtils::createSpriteAtPosition(
            row.image, onWorker ? row.position * kWorkerFigureScale : row.position * kBodyPictureScale);
        built.push_back(sprite.get());
        if (!sprite) continue;
        gx::Node* parent = onWorker ? this : static_cast<gx::Node*>(built[row.parent]);
        if (!parent) continue;
        if (onWorker) sprite->setScale(kWorkerFigureScale / kBodyPictureScale);
        parent->addChild(sprite.get(), row.z);
        sprite->setAnchorPoint(row.anchor);
        sprite->setRotation(row.rotation);
        if (row.slot >= 0 && row.slot < kPlantZombiePartCount) _parts[row.slot] = sprite;
    }
    fitBodyToPictures(*set, built);
}

// Every kind's pictures come in their own sizes (a big head on a short
// torso, long thin legs, a short stub of an upper arm), so one layout puts
// the head over the torso on one kind and leaves a gap above the legs on
// another. The standing figure is stacked from its pictures instead: the
// legs' lower parts at the ends of their upper parts, the feet on the floor,
// the torso on the hips, the head on the torso, the arms from its shoulders.
void PlantZombie::fitBodyToPictures(const WorkerBodySet& set, const std::vector<gx::Sprite*>& built) {
    gx::Sprite* torso = nullptr;
    gx::Sprite* head = _parts[0].get();
    for (size_t i = 0; i < set.rows.size(); ++i)
        if (set.rows[i].torso) torso = built[i];
    gx::Sprite* body = _parts[1].get();
    if (!torso || !head || !body) return;
    for (int upper : {2, 4, 6, 8}) hangAtEnd(_parts[upper].get(), _parts[upper + 1].get(), upper < 6);

    // The hips: as high above the floor as the longer leg reaches down.
    float hip = 0;
    for (int leg : {6, 8}) {
        if (!_parts[leg]) continue;
        const gx::Vec2 root = _parts[leg]->getPosition();
        float lowest = extentIn(this, _parts[leg].get()).bottom;
        if (_parts[leg + 1]) lowest = std::min(lowest, extentIn(this, _parts[leg + 1].get()).bottom);
        hip = std::max(hip, root.y - lowest);
    }

    // The torso (and whatever carries it) on the hips, its lower edge over
    // the legs' tops; the pieces worn on the worker go with it.
    const Extent before = extentIn(this, torso);
    const gx::Vec2 bodyShift(-before.middle(), hip - kHipTuck * before.height() - before.bottom);
    body->setPosition(body->getPosition() + bodyShift);
    for (size_t i = 0; i < set.rows.size(); ++i)
        if (set.rows[i].parent < 0 && set.rows[i].slot < 0 && set.rows[i].z >= 0 && built[i])
            built[i]->setPosition(built[i]->getPosition() + bodyShift);
    const Extent trunk = extentIn(this, torso);
    // The legs apart under the hips, the near one a little forward, so that
    // two legs show and not one bar.
    if (_parts[6]) _parts[6]->setPosition(trunk.middle() + 0.2f * trunk.width(), hip);
    if (_parts[8]) _parts[8]->setPosition(trunk.middle() - 0.2f * trunk.width(), hip);

    // The head on the torso, a little forward, its chin over the collar.
    const Extent face = extentIn(this, head);
    head->setPosition(head->getPosition() + gx::Vec2(trunk.middle() + 0.1f * trunk.width() - face.middle(),
                                                     trunk.top - kNeckOverlap * face.height() - face.bottom));

    // The arms from the shoulders, the near one a little forward.
    const float shoulder = trunk.top - kShoulderDrop * trunk.height();
    if (_parts[2]) _parts[2]->setPosition(trunk.middle() + 0.15f * trunk.width(), shoulder);
    if (_parts[4]) _parts[4]->setPosition(trunk.middle() - 0.1f * trunk.width(), shoulder);
}
