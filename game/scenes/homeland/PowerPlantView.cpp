/*
 * Builds a plant's picture under a root node and keeps it moving: backdrop sprites first, then a
 * layer of bases and consoles, then a layer of pipes, accumulator and travelling pulses. The
 * tables at the top hold the places, and the level decides which entries are used.
 * refreshPlantView empties the root and goes through buildPicture again, so sprites kept in
 * members are let go at the same time. dropPicture takes the nodes out of the scene, while
 * dropPlantNodes gives up the references to the layers and pulses.
 */
#include "game/scenes/homeland/PowerPlantView.h"

#include "engine/actions/ActionAnimate.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/StringUtils.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/core/shell/Allocators.h"
#include "game/core/shell/QMUtils.h"
#include "game/scenes/kiosk/KioskCashAnimation.h"

#include <cmath>
#include <string>

namespace {

struct Placed {
    const char* frame;
    gx::Vec2 position;
};

const Placed kBackdrop[] = {{"powerplant_track.png", {-0.5f, -77.5f}},
                            {"powerplant_voltage_sign.png", {128, 69}},
                            {"powerplant_voltage_banner.png", {128, 16}},
                            {"powerplant_electrodebox.png", {354, -78}},
                            {"powerplant_socket.png", {-153, 35}}};

const gx::Vec2 kBasePositions[3] = {{-239, -139}, {32, -139}, {304, -139}};
const gx::Vec2 kConsolePositions[3] = {{-254, -165}, {17, -165}, {288, -165}};

// A stretched piece of pipe, shown from fromLevel on. With the table below, level 1 has four
// pieces, level 2 five and level 3 all seven.
struct Pipe {
    gx::Vec2 position;
    float scaleX;
    float rotation;
    int fromLevel; // 0: always
};

const Pipe kPipes[] = {{{-354, 55}, 3.25f, 90, 0}, {{-84, 55}, 3.25f, 90, 2},  {{-84, 155}, 1, 90, 0},
                       {{188, 79}, 4.5f, 90, 3},   {{-215, 128}, 6.75f, 0, 0}, {{-41, 180}, 1.5f, 0, 0},
                       {{150, 180}, 1.25f, 0, 3}};

// Shares its index with kPulseWays and _powerPulses: entry i is where pulse i begins each round.
const gx::Vec2 kPulseStarts[3] = {{-354, -18}, {-84, -18}, {188, -18}};

// One leg of a pulse's way: a move, then an instant turn.
struct Leg {
    gx::Vec2 to;
    float seconds;
    float turn;
};

// The times keep one speed of about 290 units a second: the first leg covers 146 units in 0.504 s,
// the second 270 in 0.931 s. The turns of each way add up to whole circles (90 + 270 + 90 + 270 =
// 720), so a pulse starts its next round facing as before. A changed leg should keep both.
const std::vector<Leg> kPulseWays[3] = {
    {{{-354, 128}, 0.504f, 90}, {{-84, 128}, 0.931f, 270}, {{-84, 180}, 0.179f, 90}, {{2, 180}, 0.297f, 270}},
    {{{-84, 180}, 0.683f, 90}, {{2, 180}, 0.297f, 270}},
    {{{188, 180}, 0.683f, 270}, {{112, 180}, 0.262f, 90}}};

// The result is null when the sprite could not be made, so callers test it before they change it
// further. The parent is optional; without one the sprite is only returned.
std::shared_ptr<gx::Sprite> place(gx::Node* parent, const std::string& frame, const gx::Vec2& position) {
    auto sprite = QMUtils::createSpriteAtPosition(frame, position);
    if (sprite && parent) parent->addChild(sprite.get());
    return sprite;
}

// Runs the frames of a printf range over and over, one second each, the
// sprite getting its own frame back after each pass.
void runFrameLoop(gx::Sprite* sprite, const char* format, int first, int last) {
    // Callers hand over the result of place untested, so a null sprite has to end here.
    if (!sprite) return;
    std::vector<gx::SpriteFrame*> frames;
    // A frame the cache does not have is left out, which makes the loop a second shorter for each
    // one missing.
    for (int i = first; i <= last; ++i)
        if (gx::SpriteFrame* frame =
                gx::SpriteFrameCache::getInstance()->getSpriteFrameByName(gx::StringUtils::format(format, i)))
            frames.push_back(frame);
    if (frames.empty()) return;
    gx::Animation* animation = gx::Animation::createWithSpriteFrames(frames, 1.0f);
    animation->setRestoreOriginalFrame(true);
    sprite->runAction(gx::RepeatForever::create(gx::Animate::create(animation)));
}

} // namespace

Homeland_PowerPlant* Homeland_PowerPlant::getInstance() {
    // Made at the first call and never deleted, so the pointer stays good for the rest of the run.
    static Homeland_PowerPlant* s_instance = new Homeland_PowerPlant();
    return s_instance;
}

Homeland_PowerPlant::Homeland_PowerPlant()
    : PlantView(Traits{0, "popup_title_power_factory.png", {-350, 190}, {-250, 186}, false, 0}) {}

// Each slot opens one level after the slot before it and gains a tier every three levels. At level
// 5 the slots get (5+2)/3 = 2, (4+2)/3 = 2 and (3+2)/3 = 1 in whole-number division; at level 2
// the third slot is still empty, and at level 9 all three have tier 3.
int Homeland_PowerPlant::consoleTier(int level, int slot) {
    if (level < 1 || level > 9 || slot < 0 || slot > 2 || level <= slot) return 0;
    return (level - slot + 2) / 3;
}

void Homeland_PowerPlant::buildPicture(int level) {
    for (const Placed& sprite : kBackdrop) place(_root.get(), sprite.frame, sprite.position);
    addConsoles(level);
    addAccumulatorAndPipes(level);
}

void Homeland_PowerPlant::refreshPlantView(int level) {
    if (!_root) return;
    _root->removeAllChildrenWithCleanup(true);
    // These lists still hold sprites of the picture just removed; the rebuild must not find them
    // there. The two layer pointers need no such step, as addConsoles and addAccumulatorAndPipes
    // replace them.
    _workers.clear();
    _powerPulses.clear();
    buildPicture(level);
    finishFrame(level);
}

void Homeland_PowerPlant::addConsoles(int level) {
    _consolesLayer = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    if (!_consolesLayer || !_root) return;
    // All three bases stand from the start, whatever the level; only the consoles on them depend
    // on it.
    for (const gx::Vec2& position : kBasePositions) place(_consolesLayer.get(), "powerplant_base.png", position);
    for (int slot = 0; slot < 3; ++slot) {
        const int tier = consoleTier(level, slot);
        if (tier == 0) continue;
        if (auto console = createConsole(tier)) {
            console->setPosition(kConsolePositions[slot]);
            _consolesLayer->addChild(console.get());
        }
    }
    _consolesLayer->setPosition(gx::Vec2::ZERO);
    _root->addChild(_consolesLayer.get());
}

void Homeland_PowerPlant::addAccumulatorAndPipes(int level) {
    _pipesLayer = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    if (!_pipesLayer || !_root) return;
    _root->addChild(_pipesLayer.get());
    gx::Node* layer = _pipesLayer.get();
    place(layer, "powerplant_accumulator_buttom.png", {57, 180});
    auto charge = place(layer, "powerplant_accumulator_0.png", {57, 180});
    runFrameLoop(charge.get(), "powerplant_accumulator_%d.png", 0, 9);

    for (const Pipe& pipe : kPipes) {
        if (pipe.fromLevel != 0 && level < pipe.fromLevel) continue;
        if (auto sprite = place(layer, "powerplant_pipe.png", pipe.position)) {
            sprite->setScaleX(pipe.scaleX);
            sprite->setRotation(pipe.rotation);
        }
    }

    // runPulse finds its sprite by position in this list, so sprites of an earlier build must be
    // out before new ones go in.
    _powerPulses.clear();
    for (const gx::Vec2& start : kPulseStarts) {
        auto pulse = place(layer, "powerplant_pipe_power.png", start);
        if (!pulse) continue;
        pulse->setVisible(false);
        _powerPulses.push_back(pulse);
    }
    // The pulses have to be in the list by now, since an index past its end is passed over
    // silently.
    startPowerPulses(level);

    auto joint = [layer](const char* frame, const gx::Vec2& position, float rotation) {
        if (auto sprite = place(layer, frame, position)) sprite->setRotation(rotation);
    };
    joint("powerplant_pipe_double_connection.png", {-350, 123}, 270);
    joint("powerplant_pipe_double_connection.png", {-80, 175}, 270);
    // The joint near x = -89 follows the pipes that meet there: two openings at level 1, three
    // once the pipe at {-84, 55} joins at level 2. From level 3 the right-hand run needs a corner
    // of its own at {182, 175}.
    if (level == 2) {
        joint("powerplant_pipe_triple_connection.png", {-89, 128}, 0);
    } else if (level == 1) {
        joint("powerplant_pipe_double_connection.png", {-89, 133}, 90);
    } else {
        joint("powerplant_pipe_triple_connection.png", {-89, 128}, 0);
        joint("powerplant_pipe_double_connection.png", {182, 175}, 0);
    }
}

// Gives back a console with no parent and no position; addConsoles sets both.
std::shared_ptr<gx::Node> Homeland_PowerPlant::createConsole(int tier) {
    auto console = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    if (!console) return nullptr;
    // A tier outside 1 to 3 is pulled to the nearer end, because the tier goes straight into the
    // frame names below.
    const int t = tier < 1 ? 1 : (tier > 3 ? 3 : tier);
    gx::Node* c = console.get();
    place(c, "powerplant_base_console.png", {-88, 112});
    auto gauge = place(c, "powerplant_base_console_temp.png", {-100, 120});
    if (gauge) {
        // The gauge's bar empties over 2 s, then fills at once.
        auto mask = place(gauge.get(), "powerplant_base_console_mask.png", {29, 14});
        if (mask) {
            // Anchored at the middle of its right edge, the mask keeps that edge in place while
            // its width shrinks to nothing.
            mask->setAnchorPoint(gx::Vec2(1, 0.5f));
            mask->runAction(gx::RepeatForever::create(gx::Sequence::createWithTwoActions(
                gx::ScaleTo::create(2.0f, 0.0f, 1.0f), gx::ScaleTo::create(0.0f, 1.0f))));
        }
    }
    place(c, "powerplant_largepot_body_back.png", {-18, 102});
    place(c, "empty_homeland.png", {-18, 102});
    place(c, gx::StringUtils::format("powerplant_largepot_body_front_%d.png", t), {-4, 99});
    place(c, gx::StringUtils::format("powerplant_largepot_lid_%d.png", t), {-4, 191});
    place(c, gx::StringUtils::format("powerplant_largepot_top_%d.png", t), {-3, 243});
    // Tiers 1 and 2 share one body picture, so the tier cannot simply be put into the name here.
    place(c, t < 3 ? "powerplant_smallpot_body_1_2.png" : "powerplant_smallpot_body_3.png", {67, 49});
    auto battery = place(c, "powerplant_smallpot_body_battery_buttom.png", {67, 50});
    runFrameLoop(battery.get(), "powerplant_smallpot_body_battery_%d.png", 0, 5);
    place(c, gx::StringUtils::format("powerplant_smallpot_lid_%d.png", t), {67, 84});
    place(c, "powerplant_smallpot_connection.png", {55, 113});
    place(c, gx::StringUtils::format("powerplant_smallpot_connection_wire_%d.png", t), {58, 111});
    return console;
}

void Homeland_PowerPlant::startPowerPulses(int level) {
    runPowerPulse1();
    if (level >= 2) runPowerPulse2();
    if (level >= 3) runPowerPulse3();
}

void Homeland_PowerPlant::runPowerPulse1() {
    runPulse(0);
}
void Homeland_PowerPlant::runPowerPulse2() {
    runPulse(1);
}
void Homeland_PowerPlant::runPowerPulse3() {
    runPulse(2);
}

// Expects a pulse that is not yet running, as an earlier loop on the same sprite is not stopped
// here.
void Homeland_PowerPlant::runPulse(int index) {
    if (index < 0 || index >= static_cast<int>(_powerPulses.size())) return;
    gx::Sprite* pulse = _powerPulses[index].get();
    // The legs are absolute moves that end at the accumulator, so each round opens with a jump
    // back to the start. A round of the first pulse takes 0.504 + 0.931 + 0.179 + 0.297 = 1.911 s.
    std::vector<gx::FiniteTimeAction*> steps{gx::MoveTo::create(0, kPulseStarts[index])};
    for (const Leg& leg : kPulseWays[index]) {
        steps.push_back(gx::MoveTo::create(leg.seconds, leg.to));
        steps.push_back(gx::RotateBy::create(0, leg.turn));
    }
    pulse->setVisible(true);
    pulse->runAction(gx::RepeatForever::create(gx::Sequence::create(steps)));
}

// The layers are emptied and taken off before the root that carries them. Only the root pointer is
// let go here; the layer pointers last until dropPlantNodes.
void Homeland_PowerPlant::dropPicture() {
    for (const auto& layer : {_consolesLayer, _pipesLayer}) {
        if (!layer) continue;
        layer->removeAllChildrenWithCleanup(true);
        layer->removeFromParentAndCleanup(true);
    }
    if (_root) {
        _root->removeAllChildrenWithCleanup(true);
        _root->removeFromParentAndCleanup(true);
    }
    _root.reset();
}

void Homeland_PowerPlant::dropPlantNodes() {
    _consolesLayer.reset();
    _pipesLayer.reset();
    _powerPulses.clear();
}

int Homeland_PowerPlant::gatheredAmount(gx::Node* item) const {
    // The power plant rolls each label's own amount.
    auto* label = dynamic_cast<KioskCashAnimation*>(item);
    // An item of another type, or a null one, fails the cast and counts as 0.
    return label ? label->getAmount() : 0;
}
