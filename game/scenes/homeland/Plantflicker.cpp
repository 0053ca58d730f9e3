/*
 * Runs a set of stretched sprites through overlapping fade-and-grow passes, which together make a
 * pulsing light. init makes them all and lists each as idle; startFlicker takes one off the list
 * at once and the others through a tagged, timed sequence. A pass ends in endPass, which begins
 * the next one or, once _stopped is set, hides the glow and lists it as idle again.
 */
#include "game/scenes/homeland/Plantflicker.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/ui/Scale9Sprite.h"

#include <algorithm>

namespace {

// The glow lights the waiting output in the middle of the hall, half seen at
// its brightest so that the plant stays visible; it grows by a tenth over a
// pass.
const gx::Size kGlowSize(420, 140);
constexpr float kGrownScale = 1.1f;
constexpr uint8_t kPeakOpacity = 140;
constexpr int kLaunchTag = 7301;

} // namespace

std::shared_ptr<Plantflicker> Plantflicker::create() {
    return qm_node_allocator<Plantflicker>::create();
}

Plantflicker::~Plantflicker() {
    // The callbacks in these actions hold a bare this, so they must be gone before the object is:
    // a glow still held elsewhere would otherwise call endPass on a dead flicker.
    stopAllActions();
    for (const auto& glow : _glows) glow->stopAllActions();
}

bool Plantflicker::init() {
    if (!gx::Node::init()) return false;
    for (int i = 0; i < kGlowCount; ++i) {
        auto glow =
            qm_node_allocator<gx::ui::Scale9Sprite>::hold(gx::ui::Scale9Sprite::create("fbScale9Spriteyou.png"));
        if (!glow) {
            gx::logAt(gx::LogLevel::Warning, "plant glow: \"fbScale9Spriteyou.png\" could not be made");
            return false;
        }
        glow->setContentSize(kGlowSize);
        glow->setCascadeOpacityEnabled(true);
        glow->setOpacity(0);
        glow->setVisible(false);
        addChild(glow.get());
        _glows.push_back(glow);
        _idle.push_back(glow);
    }
    return true;
}

void Plantflicker::startFlicker() {
    // This also ignores a start made while glows are still finishing after a stop; the flicker
    // then stays stopped.
    if (_idle.size() != static_cast<std::size_t>(kGlowCount)) return;
    _stopped = false;
    stopActionByTag(kLaunchTag);
    launchNext();
    // The first glow leaves at 0 s and the delays add up, so the others leave at 0.4, 0.8 and 1.2
    // s. The first begins its second pass at 1.6 s, again one stagger after the last.
    std::vector<gx::FiniteTimeAction*> steps;
    for (int i = 1; i < kGlowCount; ++i) {
        steps.push_back(gx::DelayTime::create(kStagger));
        steps.push_back(gx::CallFunc::create([this] { launchNext(); }));
    }
    gx::Action* more = gx::Sequence::create(steps);
    more->setTag(kLaunchTag);
    runAction(more);
}

void Plantflicker::stopFlicker() {
    _stopped = true;
    stopActionByTag(kLaunchTag);
}

void Plantflicker::launchNext() {
    if (_stopped || _idle.empty()) return;
    auto glow = _idle.front();
    _idle.erase(_idle.begin());
    glow->setVisible(true);
    runPass(glow.get());
}

void Plantflicker::runPass(gx::ui::Scale9Sprite* glow) {
    glow->setScale(1);
    glow->setOpacity(0);
    const float half = kPassSeconds / 2;
    glow->runAction(gx::Sequence::create(
        gx::Spawn::create(gx::Sequence::create(gx::EaseSineOut::create(gx::FadeTo::create(half, kPeakOpacity)),
                                               gx::EaseSineIn::create(gx::FadeTo::create(half, 0)), nullptr),
                          gx::ScaleTo::create(kPassSeconds, kGrownScale), nullptr),
        gx::CallFunc::create([this, glow] { endPass(glow); }), nullptr));
}

void Plantflicker::endPass(gx::ui::Scale9Sprite* glow) {
    if (!_stopped) {
        runPass(glow);
        return;
    }
    glow->setVisible(false);
    // Finds the owning pointer for the bare one. The check for a duplicate keeps the idle count
    // exact, which startFlicker relies on.
    for (const auto& held : _glows)
        if (held.get() == glow && std::find(_idle.begin(), _idle.end(), held) == _idle.end()) _idle.push_back(held);
}
