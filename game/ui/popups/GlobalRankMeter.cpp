/*
 * Draws a dial with five areas, a needle and texts for the player's place in the global ranking,
 * and animates it from the last shown state to the current one. Three values drive the picture:
 * rank, percentage and needle ratio. Tweens only write these values through updateTweenAction;
 * update then redraws everything from them in each frame while _isAnimating is set, and
 * finishAnimation draws the final state. The needle ratio is kept apart from the percentage so
 * that the needle can swing past its target while the number runs straight to it.
 */
#include "game/ui/popups/GlobalRankMeter.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "game/core/shell/GameSettings.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr const char* kTextFont = "FZY4JW.TTF";
constexpr float kTextFontSize = 48;

// A centred label of the game's text font at the layout's scale.
std::shared_ptr<gx::Label> makeText(const std::string& text, float scale) {
    auto label = qm_node_allocator<gx::Label>::hold(gx::Label::createWithTTF(
        text, kTextFont, kTextFontSize, gx::Size::ZERO, gx::TextHAlignment::CENTER, gx::TextVAlignment::CENTER));
    if (!label) return nullptr;
    label->setAnchorPoint(gx::Vec2(0.5f, 0.5f));
    label->setScale(scale);
    return label;
}

// Accepts a null label, since makeText gives null when the label cannot be created.
void setText(const std::shared_ptr<gx::Label>& label, const std::string& text) {
    if (label) label->setString(text);
}

} // namespace

std::shared_ptr<GlobalRankMeter> GlobalRankMeter::create(bool showPreviousStatus) {
    // The flag has to be known before init runs, because init ends with refreshFromGameData, which
    // reads it.
    auto meter = qm_node_allocator<GlobalRankMeter>::create(showPreviousStatus);
    if (meter) meter->scheduleUpdate();
    return meter;
}

// A meter removed in the middle of an animation never reaches finishAnimation, so the looping
// sound has to be stopped here.
GlobalRankMeter::~GlobalRankMeter() {
    if (_rollingSound) _rollingSound->stop();
}

bool GlobalRankMeter::init() {
    if (!gx::Node::init()) return false;
    // A missing picture or label is skipped and init still succeeds, which is why later code
    // checks the needle, areas and labels before using them.
    auto add = [this](const std::shared_ptr<gx::Node>& child, gx::Node* parent, const gx::Vec2& position) {
        if (!child) return;
        child->setPosition(position);
        parent->addChild(child.get(), 0);
    };
    add(QMUtils::createSpriteFromFrame("globe_meter_bg.png"), this, gx::Vec2(0, 0));
    auto dial = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    add(dial, this, gx::Vec2(0, 50));
    static const char* const kAreas[5] = {"globe_meter_area_1.png", "globe_meter_area_2.png", "globe_meter_area_3.png",
                                          "globe_meter_area_4.png", "globe_meter_area_5.png"};
    // All five areas share one position on the dial; array index i holds segment i + 1 of
    // segmentOpacity.
    for (int i = 0; i < 5; ++i) {
        _areas[static_cast<std::size_t>(i)] = QMUtils::createSpriteFromFrame(kAreas[i]);
        add(_areas[static_cast<std::size_t>(i)], dial.get(), gx::Vec2(0, 41));
    }
    _needle = QMUtils::createSpriteFromFrame("globe_meter_line.png");
    // The anchor lies near the lower end of the picture, so rotation swings the needle around its
    // foot instead of its middle.
    if (_needle) _needle->setAnchorPoint(gx::Vec2(0.5f, 0.11666667f));
    add(_needle, dial.get(), gx::Vec2(0, 0));
    add(QMUtils::createSpriteFromFrame("globe_bg.png"), this, gx::Vec2(0, 0));
    auto texts = TextManager::getInstance();
    _rankTitleText = makeText(texts->getText("TEXT_PLAYER_GLOBAL_RANK_TITLE"), 0.4f);
    add(_rankTitleText, this, gx::Vec2(0, -37));
    _rankText = makeText("", 0.35f);
    add(_rankText, this, gx::Vec2(0, -66));
    // Spanish puts the percentage above the sentence.
    const bool spanish = GameSettings::getInstance()->getLanguage() == "es";
    // Used for both the percentage's background and its text, which keeps the two aligned in
    // either layout.
    const gx::Vec2 percentPosition = spanish ? gx::Vec2(0, 51) : gx::Vec2(0, 30);
    _percentArea = QMUtils::createSpriteFromFrame("globe_percent_area.png");
    add(_percentArea, this, percentPosition);
    _positionText = makeText(texts->getText("TEXT_PLAYER_POSITION_IN_GLOBAL_RANK"), 0.4f);
    if (_positionText) _positionText->setColor(gx::Color3B(30, 30, 30));
    add(_positionText, this, spanish ? gx::Vec2(0, 24) : gx::Vec2(0, 57));
    _percentText = makeText("", 0.4f);
    add(_percentText, this, percentPosition);
    // Comes last because it writes into the labels, needle and areas made above.
    refreshFromGameData();
    return true;
}

// The share of the ranking down to the player's place, so smaller is better: rank 250 of 1000
// gives 25. A rank or total of zero counts as the worst place, 100, which also avoids dividing by
// zero.
float GlobalRankMeter::percentageOf(int rank, int total) {
    if (rank == 0 || total == 0) return 100;
    return static_cast<float>(rank) / static_cast<float>(total) * 100.0f;
}

// 25 becomes "25.0 %" in French, Spanish and Russian, "%25.0" in Turkish and "25.0%" otherwise; a
// doubled percent sign in the format prints one.
std::string GlobalRankMeter::formatPercent(float percentage, const std::string& language) {
    char text[64];
    if (language == "fr" || language == "es" || language == "ru")
        std::snprintf(text, sizeof text, "%0.1f %%", percentage);
    else if (language == "tr")
        std::snprintf(text, sizeof text, "%%%0.1f", percentage);
    else
        std::snprintf(text, sizeof text, "%0.1f%%", percentage);
    return text;
}

// Ratio 0 gives -56 degrees, 0.5 upright and 1 gives 56. The clamp matters during the swing: a
// target of 0.95 with an overshoot of 0.12 reaches 1.07, which would be 63.84 degrees and is held
// at 62.
float GlobalRankMeter::needleRotation(float ratio) {
    return std::clamp(56.0f * (2.0f * ratio - 1.0f), -62.0f, 62.0f);
}

// A segment is fully lit once the percentage is at or below its limit, and otherwise drawn at a
// fifth of full opacity. At 35, segments 1 to 4 are lit (35 <= 40) and segment 5 is faint (35 >
// 20). Segment 1 is lit at any percentage, and numbers above 5 are treated as 5 to stay inside the
// array.
uint8_t GlobalRankMeter::segmentOpacity(int segment, float percentage) {
    static const float kLimits[5] = {1000, 80, 60, 40, 20};
    if (segment <= 1) return 255;
    return percentage <= kLimits[std::min(segment, 5) - 1] ? 255 : 51;
}

void GlobalRankMeter::refreshFromGameData() {
    const auto competition = GameData::getInstance()->getCompetitionInfo();
    _currentRank = competition->shownRank;
    _totalPlayers = competition->shownRankTotal;
    // Without the previous status the meter starts at 100, the needle's far left, so that
    // animateToCurrentStatus has a way to travel.
    _percentage = _showPreviousStatus ? percentageOf(_currentRank, _totalPlayers) : 100.0f;
    _meterRotationRatio = 1.0f - _percentage / 100.0f;
    _targetPercentage = _percentage;
    updateDisplay();
}

void GlobalRankMeter::updateDisplay() {
    setText(_rankText, formatNumberWithSpaces(_currentRank));
    setText(_percentText, formatPercent(_percentage, GameSettings::getInstance()->getLanguage()));
    if (_needle) _needle->setRotation(needleRotation(_meterRotationRatio));
    for (int i = 0; i < 5; ++i)
        if (_areas[static_cast<std::size_t>(i)])
            _areas[static_cast<std::size_t>(i)]->setOpacity(segmentOpacity(i + 1, _percentage));
}

void GlobalRankMeter::update(float) {
    if (_isAnimating) updateDisplay();
}

// The keys must match the names given to ActionTween::create in animateToCurrentStatus; any other
// key is ignored. The rank is cut to a whole number, so 12.9 shows as 12.
void GlobalRankMeter::updateTweenAction(float value, const std::string& key) {
    if (key == "_currentRank")
        _currentRank = static_cast<int>(value);
    else if (key == "_percentage")
        _percentage = value;
    else if (key == "_meterRotationRatio")
        _meterRotationRatio = value;
}

// With a rank shown before, rank and percentage run together for 1.5 s with the rolling sound.
// Without one, and if the previous status was not asked for, only the percentage runs, for 0.8 s
// and silently. In the remaining case no new tween starts.
void GlobalRankMeter::animateToCurrentStatus() {
    auto data = GameData::getInstance();
    const auto competition = data->getCompetitionInfo();
    const int rank = competition->rank;
    const int total = competition->rankTotal;
    float duration = 1.5f;
    auto end = gx::CallFunc::create([this] { finishAnimation(); });
    if (competition->hasShownRank) {
        _isAnimating = true;
        _targetPercentage = percentageOf(rank, total);
        auto rankTween = gx::EaseSineOut::create(
            gx::ActionTween::create(1.5f, "_currentRank", static_cast<float>(_currentRank), static_cast<float>(rank)));
        auto percentTween =
            gx::EaseSineOut::create(gx::ActionTween::create(1.5f, "_percentage", _percentage, _targetPercentage));
        // The end callback waits for the spawned pair, so both numbers have arrived before
        // finishAnimation runs.
        runAction(gx::Sequence::create(gx::Spawn::create(rankTween, percentTween, nullptr), end, nullptr));
        _rollingSound = SoundPlayer::getInstance()->playLoopingEffect("_slotmachine_1_slots_rolling.aifc", 0.4f);
        data->markCompetitionRankShown();
    } else if (!_showPreviousStatus) {
        _isAnimating = true;
        _targetPercentage = percentageOf(rank, total);
        duration = 0.8f;
        runAction(gx::Sequence::create(
            gx::EaseSineOut::create(gx::ActionTween::create(0.8f, "_percentage", _percentage, _targetPercentage)), end,
            nullptr));
    }
    if (!_isAnimating) return;
    // The needle overshoots in the direction it moves, then settles.
    const float target = 1.0f - _targetPercentage / 100.0f;
    // The swing is smaller near either end of the dial. A falling percentage means a rising ratio,
    // hence the sign change below for a percentage that grows.
    float overshoot = (_targetPercentage > 95 || _targetPercentage < 5) ? 0.05f : 0.12f;
    if (_percentage < _targetPercentage) overshoot = -overshoot;
    const float d = duration;
    auto swing = [](float seconds, float from, float to) {
        return gx::EaseSineInOut::create(gx::ActionTween::create(seconds, "_meterRotationRatio", from, to));
    };
    // Going from 60 to 25 percent, the ratio runs 0.40, 0.87, 0.69, 0.78, 0.75. The four shares of
    // the duration add up to 1; a longer swing would be cut off, because redrawing stops when the
    // number tween calls finishAnimation.
    runAction(gx::Sequence::create(swing(0.47f * d, _meterRotationRatio, target + overshoot),
                                   swing(0.3f * d, target + overshoot, target - overshoot / 2),
                                   swing(0.15f * d, target - overshoot / 2, target + overshoot / 4),
                                   swing(0.08f * d, target + overshoot / 4, target), nullptr));
}

void GlobalRankMeter::finishAnimation() {
    if (_rollingSound) {
        _rollingSound->stop();
        _rollingSound.reset();
    }
    _isAnimating = false;
    // With _isAnimating cleared, update no longer draws, so the last values are put on screen
    // here.
    updateDisplay();
}
