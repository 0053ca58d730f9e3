// The challenge bar's look for each challenge state, and the countdown that
// the challenge and boss timer bars share, with its tick loop and time-up.

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "game/core/shell/Clock.h"
#include "game/data/scenes/SceneChanger.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/core/shell/TextContainer.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/level/hud/GameplayProgressBar.h"
#include "game/ui/widgets/NumberBackground.h"
#include "game/ui/widgets/ButtonGraphics.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kTickSound = "_challenge_time_is_up_tick.aifc";
constexpr const char* kTimeUpSound = "_challenge_time_is_up.aifc";
// Takes the place of the item's own icon when there is no item, or when the bar waits for new
// challenges.
constexpr const char* kBigPointer = "challenge_pointer_icon_big.png";

// Accepts null because the texts, label and background may have failed to be created.
void show(const std::shared_ptr<gx::Node>& node, bool visible) {
    if (node) node->setVisible(visible);
}

// Whole seconds for the time texts, kept within what an int holds.
int wholeSeconds(double seconds) {
    // Rounding up keeps 0 for time that has really run out: 0.2 gives 1, -3 gives 0. The clamp
    // comes before the cast because converting a double too large for an int is undefined; a boss
    // time that was never set is such a value.
    return static_cast<int>(std::clamp(std::ceil(seconds), 0.0, 1.0e9));
}

} // namespace

// Hides all the optional parts and then shows those the state needs, so a branch lists only what
// it wants visible and nothing is left over from the previous state. The button and icon stay
// visible throughout.
void GameplayProgressBar::refreshChallengePart() {
    if (_isObjectivesBar || _isBossTimerBar || !_challengeRefreshEnabled) return;
    if (_icon) _icon->setScale(_iconBaseScale);
    for (const std::shared_ptr<gx::Node>& node :
         {std::static_pointer_cast<gx::Node>(_nextChallengesText), std::static_pointer_cast<gx::Node>(_titleText),
          std::static_pointer_cast<gx::Node>(_countdownText), std::static_pointer_cast<gx::Node>(_timerBackground),
          std::static_pointer_cast<gx::Node>(_counterLabel), _fillContainer, _background,
          std::static_pointer_cast<gx::Node>(_checkMark), std::static_pointer_cast<gx::Node>(_pointerIcon),
          std::static_pointer_cast<gx::Node>(_shine)})
        show(node, false);
    if (_shine) {
        _shine->setOpacity(255);
        _shine->setScale(1.3f);
    }
    // Undoes the dimming to 178 that a finished, unclaimed challenge applies below.
    if (_counterLabel) _counterLabel->setOpacity(255);
    // Stopped before the branches, as only some states pulse; those start it again themselves.
    stopPulse();

    if (!_challenge) {
        setIconFrame(kBigPointer);
        if (_icon) _icon->setScale(_iconBaseScale * 0.8f);
        updateProgress(true);
        return;
    }
    const GameDataForChallengeItem& item = *_challenge;
    // Stored before the early return below. Otherwise update() would find a difference on each
    // pass and refresh again and again.
    _shownState = item.state;
    if (_inPopup && item.state == 3) return;

    // Sets the numbers and the icon only; the updateProgress(true) at the end draws them without a
    // tween.
    auto showItem = [&](int progress) {
        _progress = progress;
        _target = item.target;
        setIconFrame(GameData::challengeIconFileName(item));
    };
    // The challenge popup shows the same four parts whatever the state, without title, shine or
    // pulse.
    if (_sizeKind == 2) {
        for (const std::shared_ptr<gx::Node>& node :
             {std::static_pointer_cast<gx::Node>(_countdownText), std::static_pointer_cast<gx::Node>(_counterLabel),
              _fillContainer, _background})
            show(node, true);
        showItem(item.progress);
    } else if (item.state == 0 || item.state == 1) {
        // Neither bar nor count is shown in these states, just the pulsing icon with its shine and
        // pointer.
        show(_shine, true);
        show(_pointerIcon, true);
        showItem(item.progress);
        startPulse();
    } else if (item.state == 2 && !item.rewardClaimed) {
        if (_titleText) {
            _titleText->setText(GameData::challengeShortTitle(item));
            _titleText->setVisible(true);
        }
        if (_counterLabel) {
            _counterLabel->setVisible(true);
            // Dimmed so that the check mark stands out over the finished count.
            _counterLabel->setOpacity(178);
        }
        show(_fillContainer, true);
        show(_background, true);
        if (_inPopup)
            showCheckMarkAnimated();
        else
            show(_checkMark, true);
        if (!_inPopup) show(_shine, true);
        // Counts only what has landed: 5 of 5 with 2 still pending reads 3/5 for now.
        showItem(item.progress - item.pendingProgress);
        if (!_inPopup) startPulse();
    } else if (item.state == 2 || item.state == 3) {
        // With the reward claimed, or in state 3, the time until new challenges stands on the
        // empty bar. _progress and _target keep their old values, but the counter and fill are
        // hidden.
        show(_nextChallengesText, true);
        show(_background, true);
        setIconFrame(kBigPointer);
        if (_icon) _icon->setScale(_iconBaseScale * 0.8f);
    } else if (item.state == 4) {
        if (_titleText) {
            _titleText->setText(GameData::challengeShortTitle(item));
            _titleText->setVisible(true);
        }
        for (const std::shared_ptr<gx::Node>& node :
             {std::static_pointer_cast<gx::Node>(_countdownText), std::static_pointer_cast<gx::Node>(_timerBackground),
              std::static_pointer_cast<gx::Node>(_counterLabel), _fillContainer, _background})
            show(node, true);
        showItem(item.progress - item.pendingProgress);
    }
    updateProgress(true);
}

// Writes the countdown and runs what hangs on it: the number's bounce, its colour, the tick loop
// and the time-up sound. It is called repeatedly, so each one-time effect has its own guard in
// _shownSeconds, _tickStarted or _tickSound.
void GameplayProgressBar::refreshTimer() {
    if (!_challenge) {
        if (_isBossTimerBar && _countdownText)
            _countdownText->setText(formatTimeWithStyle(wholeSeconds(_bossTimeLeft), 0));
        return;
    }
    auto data = GameData::getInstance();
    if (_nextChallengesText)
        _nextChallengesText->setText(formatTimeWithStyle(wholeSeconds(data->getSecondsUntilNewChallenges()), 5));
    // Read before challengeSecondsLeft(), since the item's state may differ after that call. The
    // step from 4 to 3 is thereby noticed in this very pass and saved once.
    const int before = _challenge->state;
    const int seconds = GameData::challengeSecondsLeft(*_challenge);
    // Bounces only when the second changes, and not for the first value, while _shownSeconds is
    // -1. An unfinished bounce is stopped first so that two don't pull at the scale together.
    if (_countdownText && _shownSeconds != seconds && _shownSeconds != -1) {
        _countdownText->stopAllActions();
        _countdownText->runAction(gx::Sequence::create(gx::EaseSineOut::create(gx::ScaleTo::create(0.1f, 0.9f)),
                                                       gx::EaseSineInOut::create(gx::ScaleTo::create(0.15f, 1.0f)),
                                                       nullptr));
    }
    if (before == 4) {
        if (_challenge->state == 3) (void)data->saveCompetitionInfo();
        if (_countdownText)
            _countdownText->setTextColor(seconds <= 60 ? gx::Color3B(255, 50, 50) : gx::Color3B(255, 106, 54));
        // Skips the pass made during construction, so creating a bar makes no sound by itself.
        if (_timerRefreshed) {
            const int scene = SceneInfo::getInstance()->previousSceneId;
            if (scene == SceneIds::Kiosk || scene == SceneIds::WorldMap) {
                // In the kiosk and on the world map the quiet loop runs for the whole countdown;
                // elsewhere the loud one waits for the last nine seconds. At 12 s left only the
                // first case ticks. Zero is excluded, so no loop starts after the end.
                if (seconds >= 1 && !_tickStarted) {
                    startTickSound(false);
                    _tickStarted = true;
                }
            } else if (seconds >= 1 && seconds <= 9 && !_tickStarted) {
                startTickSound(true);
                _tickStarted = true;
            }
        }
    } else if (_countdownText) {
        _countdownText->setTextColor(gx::Color3B(255, 255, 255));
    }
    _timerRefreshed = true;
    // The running loop doubles as the guard: playTimeUp() drops it, so later passes at zero stay
    // silent. A bar that never ticked gives no time-up sound from here.
    if (seconds == 0 && _tickSound) {
        SoundPlayer::getInstance()->playEffect(kTimeUpSound, 1.0f);
        playTimeUp();
    }
    if (_countdownText) _countdownText->setText(formatTimeWithStyle(seconds, 0));
    if (seconds != _shownSeconds && _timerBackground && _countdownText) {
        const float backgroundScale = _timerBackground->getScaleX();
        if (backgroundScale != 0)
            _timerBackground->setWidth((_countdownText->getTextWidth() * _countdownText->getScaleX() - 8) /
                                       backgroundScale);
    }
    // Stored last, because the bounce and the resizing above both compare against the previous
    // value.
    _shownSeconds = seconds;
}

void GameplayProgressBar::startTickSound(bool loud) {
    // The popup stays silent, so _tickSound remains null there.
    if (_sizeKind == 2) return;
    _tickSound = SoundPlayer::getInstance()->playLoopingEffect(kTickSound, loud ? 0.7f : 0.25f);
}

// Stops and releases the loop as well as playing the sound; the reset is what keeps refreshTimer()
// from coming back here.
void GameplayProgressBar::playTimeUp() {
    SoundPlayer::getInstance()->playEffect(kTimeUpSound, 1.0f);
    if (_tickSound) {
        _tickSound->stop();
        _tickSound.reset();
    }
}

// Swings between 1.0 and 0.9, 0.3 s each way. A second call does nothing, so two pulses never run
// on the node at once.
void GameplayProgressBar::startPulse() {
    gx::Node* node = animatedNode();
    if (_pulsing || !node) return;
    _pulsing = true;
    auto* pulse = gx::RepeatForever::create(
        gx::Sequence::create(gx::EaseSineInOut::create(gx::ScaleTo::create(0.3f, 1.0f)),
                             gx::EaseSineInOut::create(gx::ScaleTo::create(0.3f, 0.9f)), nullptr));
    pulse->setTag(kPulseTag);
    node->runAction(pulse);
}

void GameplayProgressBar::stopPulse() {
    gx::Node* node = animatedNode();
    if (!_pulsing || !node) return;
    _pulsing = false;
    node->stopActionByTag(kPulseTag);
    // The pulse can be cut off anywhere between 0.9 and 1.0, so a short ease brings the node back
    // to full size instead of leaving it shrunken.
    auto* settle = gx::EaseSineOut::create(gx::ScaleTo::create(0.05f, 1.0f));
    settle->setTag(kPulseTag);
    node->runAction(settle);
}

void GameplayProgressBar::showCheckMarkAnimated() {
    // A visible mark is left alone, so repeated calls don't restart the animation.
    // refreshChallengePart() hides it first, and therefore gets a new pop.
    if (!_checkMark || _checkMark->isVisible()) return;
    _checkMark->setVisible(true);
    _checkMark->setOpacity(0);
    _checkMark->setScale(0);
    _checkMark->runAction(gx::Spawn::create(gx::EaseBackOut::create(gx::ScaleTo::create(0.5f, 1.0f)),
                                            gx::FadeTo::create(0.2f, 255), nullptr));
}
