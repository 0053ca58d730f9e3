/*
 * Draws a row of slots that fill one by one toward a jewel at the right end. create clamps the
 * counts, makes every sprite once and calls layout, which shows as many slots as the round needs.
 * addOneZombie lights the next slot; when the round is full it sends an event, hides the jewel and
 * either keeps the full bar or prepares the next round. That next round appears through layout
 * after a one-second delay, or at once if another count comes first. _layoutPending tells layout
 * whether there is anything to redo.
 */
#include "game/level/hud/PlutoniumProgressBar.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "game/core/shell/QMUtils.h"
#include "game/ui/widgets/CurrencyPictures.h"

#include <algorithm>
#include <cmath>

namespace {
// The jewel the bar fills toward: the currency's diamond, in the bar's
// 40-point place at the trough's right end (the frame is 60 points).
constexpr float kIconSide = 40;
constexpr const char* kRewardArrow = "gameplay_end_reward_arrow.png";
// The arrow is found again by this tag among the icon's children, so no pointer to it is kept.
constexpr int kRewardArrowTag = 1;

// Gives nothing without the holder or the diamond, while a missing arrow just leaves the jewel
// without one. The holder has the fixed size, so scaling it for the grow-in leaves the diamond's
// own scale alone.
std::shared_ptr<gx::Sprite> premiumIcon() {
    auto holder = qm_node_allocator<gx::Sprite>::create();
    auto diamond = QMUtils::createSpriteFromFrame(CurrencyPictures::kPremiumIcon);
    if (!holder || !diamond) return nullptr;
    holder->setContentSize(gx::Size(kIconSide, kIconSide));
    holder->setAnchorPoint(gx::Vec2(0.5f, 0.5f));
    diamond->setPosition(kIconSide / 2, kIconSide / 2);
    diamond->setScale(kIconSide / CurrencyPictures::kPremiumIconWidth);
    holder->addChild(diamond.get());
    // An arrow in the gap before the jewel, pointing into it: the slots on
    // its left are what the jewel is earned with. It is the icon's child, so
    // it grows in and is hidden with the jewel.
    if (auto arrow = QMUtils::createSpriteFromFrame(kRewardArrow)) {
        // Puts the arrow's right edge one point left of the holder: an arrow 12 wide is centred at
        // -7 and ends at -1.
        arrow->setPosition(-arrow->getContentSize().width / 2 - 1, kIconSide / 2);
        arrow->setTag(kRewardArrowTag);
        holder->addChild(arrow.get());
    }
    return holder;
}
} // namespace

gx::Node* PlutoniumProgressBar::getRewardArrow() const {
    return _plutoniumIcon ? _plutoniumIcon->getChildByTag(kRewardArrowTag) : nullptr;
}

std::shared_ptr<PlutoniumProgressBar> PlutoniumProgressBar::create(int progress, int required, int nextRequired) {
    auto bar = qm_node_allocator<PlutoniumProgressBar>::create();
    if (!bar) return nullptr;
    bar->_filled = std::max(0, progress);
    // At least one slot and at most kMaxSlots, so neither this round nor the next can be empty.
    bar->_required = std::max(1, std::min(required, kMaxSlots));
    bar->_nextRequirement = std::max(1, std::min(nextRequired, kMaxSlots));
    // A new bar starts with at least one open slot: progress 5 of 3 becomes 2, and with one slot
    // required it becomes 0. Completion is thus reported through addOneZombie and not skipped at
    // creation.
    if (bar->_filled >= bar->_required) bar->_filled = bar->_required - 1;
    // Children are drawn in the order they are added, so the calls below put the trough at the
    // back and the filled slots over the empty ones. A missing frame leaves a null sprite, which
    // later code tests for.
    const auto add = [&bar](const char* frame) {
        auto sprite = QMUtils::createSpriteFromFrame(frame);
        if (sprite) bar->addChild(sprite.get());
        return sprite;
    };
    bar->_middle = add("gameplay_end_zombie_bg_slice.png");
    bar->_leftBorder = add("gameplay_end_zombie_bg_border.png");
    bar->_rightBorder = add("gameplay_end_zombie_bg_border.png");
    for (auto* border : {bar->_leftBorder.get(), bar->_rightBorder.get()})
        if (border) border->setAnchorPoint(gx::Vec2(1, 0.5f));
    // Mirrors the same picture around its anchored edge, so it extends to the right of its
    // position while the left border extends to the left.
    if (bar->_rightBorder) bar->_rightBorder->setScaleX(-1);
    bar->_plutoniumIcon = premiumIcon();
    if (bar->_plutoniumIcon) bar->addChild(bar->_plutoniumIcon.get());
    // All twenty pairs are made up front; a later round of another length just shows a different
    // number of them.
    for (int i = 0; i < 20; ++i) bar->_emptySlots[i] = add("gameplay_end_zombie_icon_empty.png");
    for (int i = 0; i < 20; ++i) bar->_filledSlots[i] = add("gameplay_end_zombie_icon.png");
    // Without this the layout call would return before placing anything.
    bar->_layoutPending = true;
    bar->layout();
    return bar;
}

PlutoniumProgressBar::~PlutoniumProgressBar() {
    // Slots and the icon animate even on a bar that never showed.
    for (gx::Node* child : getChildren()) child->stopAllActions();
}

bool PlutoniumProgressBar::init() {
    if (!gx::Sprite::init()) return false;
    setAnchorPoint(gx::Vec2::ZERO);
    return true;
}

void PlutoniumProgressBar::layout(bool fromReset) {
    // The delayed reset does not stop itself while it runs.
    if (!fromReset) stopActionByTag(kResetTag);
    if (!_layoutPending) return;
    _layoutPending = false;
    // A fade started by addOneZombie may still be running or may have left a slot half
    // transparent, so actions are stopped and the filled slots' scale and opacity restored before
    // reuse.
    for (auto& slot : _emptySlots) {
        if (!slot) continue;
        slot->stopAllActions();
        slot->setVisible(false);
    }
    for (auto& slot : _filledSlots) {
        if (!slot) continue;
        slot->stopAllActions();
        slot->setVisible(false);
        slot->setScale(1);
        slot->setOpacity(255);
    }
    const int n = _required;
    // More slots are drawn smaller and closer. Five slots give 52 * 5 + 50 = 310; eight give
    // 382.8, rounded to 383 and raised to 384; ten give 394. An even width keeps both ends, at
    // half the width, on whole points.
    const float scale = n > 9 ? 0.7f : n >= 7 ? 0.8f : 1.0f;
    const float spacing = n > 9 ? 34.4f : n >= 7 ? 41.6f : 52.0f;
    float width = std::round(spacing * n + 50);
    if (static_cast<int>(width) % 2 != 0) width += 1;
    _barWidth = width;
    if (_middle) {
        // Stretches the slice on the basis of a width of ten points: a bar of 310 needs a scale of
        // 31.
        _middle->setScaleX(width / 10);
        _middle->setPosition(0, 0);
    }
    if (_leftBorder) _leftBorder->setPosition(-width / 2, 0);
    if (_rightBorder) _rightBorder->setPosition(width / 2, 0);
    if (_plutoniumIcon) {
        _plutoniumIcon->setPosition(width / 2 - 19, 0);
        _plutoniumIcon->setVisible(true);
        _plutoniumIcon->setScale(0);
        _plutoniumIcon->runAction(gx::EaseBackOut::create(gx::ScaleTo::create(0.15f, 1)));
    }
    for (int i = 0; i < n && i < 20; ++i) {
        // For five slots in a width of 310 the x positions are -143, -91, -39, 13 and 65, with the
        // jewel at 136; the space between is left for the arrow.
        const gx::Vec2 at(std::round(-width / 2 + spacing * i + 12), 2);
        if (_emptySlots[i]) {
            _emptySlots[i]->setPosition(at);
            _emptySlots[i]->setScale(scale);
            _emptySlots[i]->setVisible(true);
        }
        if (_filledSlots[i]) {
            _filledSlots[i]->setPosition(at);
            _filledSlots[i]->setScale(scale);
            _filledSlots[i]->setVisible(i < _filled);
        }
    }
}

// Returns true when this count completes the round. moreToCome chooses what follows: a fresh round
// or a bar that stays full.
bool PlutoniumProgressBar::addOneZombie(bool moreToCome) {
    // A zombie counted before the delayed reset ran: reset now.
    if (_filled == 0 && _hasCompleted) layout();
    // Has to come after the layout call above, which clears the flag; set earlier, it would be
    // lost and the delayed reset would find nothing to do.
    _layoutPending = true;
    // The old count is the index of the slot to light: with two filled, slot 2 is the third. The
    // limit keeps the index inside the array of twenty.
    const int index = std::min(_filled, 19);
    if (auto& slot = _filledSlots[index]) {
        slot->setVisible(true);
        slot->setOpacity(0);
        slot->runAction(gx::EaseSineOut::create(gx::FadeTo::create(0.1f, 255)));
    }
    _filled += 1;
    if (_filled < _required) return false;
    // Sent with the bar itself while the jewel is still visible and before the counters change, so
    // a listener can still read the finished round from it.
    QMUtils::dispatchCustomEvent("START_PLUTONIUM_TWEEN", this);
    if (_plutoniumIcon) _plutoniumIcon->setVisible(false);
    if (!moreToCome) {
        // The last count filled the bar: it stays full, and once the earned
        // jewel has flown off its place is filled again, as the reward read
        // at a glance.
        auto* settle =
            gx::Sequence::create(gx::DelayTime::create(1.0f), gx::CallFunc::create([this] {
                                     if (!_plutoniumIcon) return;
                                     _plutoniumIcon->setVisible(true);
                                     _plutoniumIcon->setScale(0);
                                     _plutoniumIcon->runAction(gx::EaseBackOut::create(gx::ScaleTo::create(0.15f, 1)));
                                 }),
                                 nullptr);
        // Shares the reset's tag, so a layout call from outside cancels this one as well.
        settle->setTag(kResetTag);
        runAction(settle);
        return true;
    }
    // The counters move to the next round now, but the slots keep showing the full one until
    // layout runs. _nextRequirement is not changed, so further rounds have the same length.
    _filled = 0;
    _required = _nextRequirement;
    _hasCompleted = true;
    auto* reset =
        gx::Sequence::create(gx::DelayTime::create(1.0f), gx::CallFunc::create([this] { layout(true); }), nullptr);
    // The tag lets an early layout cancel this reset, which would otherwise run in the middle of
    // the new round.
    reset->setTag(kResetTag);
    runAction(reset);
    return true;
}

int PlutoniumProgressBar::visibleEmptySlots() const {
    return static_cast<int>(std::count_if(std::begin(_emptySlots), std::end(_emptySlots),
                                          [](const auto& slot) { return slot && slot->isVisible(); }));
}

// Counts what is on screen, not _filled: in the second after a round of three is completed with
// more to come, this gives 3 while _filled is 0. A slot just starting its fade counts too.
int PlutoniumProgressBar::visibleFilledSlots() const {
    return static_cast<int>(std::count_if(std::begin(_filledSlots), std::end(_filledSlots),
                                          [](const auto& slot) { return slot && slot->isVisible(); }));
}
