#pragma once

// The horizontal bar with an icon at its left end, in three roles fixed at
// creation:
// - challenge bar: the icon, short title, progress over target and countdown
//   of one challenge item, in the look its state calls for (world map, kiosk,
//   the level HUD's challenge panel, the challenge popup);
// - objectives bar: the zombie head with a golden fill counting the level's
//   caught zombies, with the perfect-hunt reward animation at the end;
// - boss timer bar: the boss's hit points with a 180-second countdown, and
//   the record of how fast each boss fell.
// The bar posts no events; it reads the game data and plays its own sounds.

#include "engine/math/Geometry.h"
#include "engine/scene/Node.h"
#include "game/core/shell/Allocators.h"

#include <limits>
#include <memory>
#include <string>

namespace gx {
class Label;
class Sprite;
} // namespace gx
namespace qm {
class SoundSource;
}
class ButtonGraphics;
class ChallengeIndicator;
class NumberBackground;
class ProgressBarController;
class TextContainer;
struct GameDataForChallengeItem;

class GameplayProgressBar : public QMBase<gx::Node> {
public:
    // Challenge mode; size kind 0 world map, 1 kiosk and level HUD, 2 the
    // challenge popup. `inPopup`: the bar lives in the level HUD's panel.
    static std::shared_ptr<GameplayProgressBar> create(const std::shared_ptr<GameDataForChallengeItem>& challenge,
                                                       int sizeKind, bool inPopup);
    // Objectives mode: size kind 1, progress 0 of `target`.
    static std::shared_ptr<GameplayProgressBar> createWithObjectiveTarget(int target);
    // Boss timer mode: size kind 2, 0 of 0.
    static std::shared_ptr<GameplayProgressBar> createBossTimer();

    ~GameplayProgressBar() override;
    bool init() override;
    void update(float dt) override;

    // An empty pointer clears the item and leaves only the big pointer icon.
    void setChallenge(const std::shared_ptr<GameDataForChallengeItem>& challenge);
    void setProgress(int progress, int target);
    void updateProgress(bool immediately);
    // Where the icon starts, seen from the bar's origin: a caller adds it to
    // a left margin.
    float getLeftEdgeOffset() const;
    gx::Rect getTouchRect() const;
    const std::shared_ptr<ButtonGraphics>& getButton() const { return _button; }
    float getBarWidth() const { return _barWidth; }
    float getBossTimeLeft() const { return _bossTimeLeft; }
    void setChallengeRefreshEnabled(bool enabled) { _challengeRefreshEnabled = enabled; }

    // The boss countdown of 180 s.
    void startBossTimer();
    void resumeBossTimer() { _bossTimerRunning = true; }
    void stopBossTimer() { _bossTimerRunning = false; }
    void pauseBossTimer() { _bossTimerRunning = false; }
    bool isBossTimerRunning() const { return _bossTimerRunning; }
    // Keeps the fight's duration as the boss's record when it is the first
    // win within the boss's time limit.
    void recordBossTime(int bossId);

    // Challenge part: the look of the item's state, and the countdown.
    void refreshChallengePart();
    void refreshTimer();
    void startPulse();
    void stopPulse();
    void showCheckMarkAnimated();
    void startTickSound(bool loud);
    void playTimeUp();

    // Perfect hunt: the shine at full count, the grey head after an escape,
    // the challenge pointer at the head and the end-of-level reward, whose
    // duration it returns.
    void showShine();
    void hideShine();
    void greyOutHead();
    void showPerfectHuntChallengeIndicator();
    void removeChallengeIndicator();
    void moveChallengeIndicatorToFront();
    float showPerfectHuntAnimationWithEndPosition(const gx::Vec2& endWorldPosition,
                                                  const std::shared_ptr<gx::Node>& parent);
    void particleExplosionAtPosition(const gx::Vec2& offset);
    void iconParticleTweenFromPosition(const gx::Vec2& from, const gx::Vec2& to, float height,
                                       const std::string& frameName);
    void shatterIconAtPosition(const gx::Vec2& offset);

    // What the bar shows, for its owners and tests.
    bool isObjectivesBar() const { return _isObjectivesBar; }
    bool isBossTimerBar() const { return _isBossTimerBar; }
    int getSizeKind() const { return _sizeKind; }
    int getProgress() const { return _progress; }
    int getTarget() const { return _target; }
    int getShownState() const { return _shownState; }
    int getShownSeconds() const { return _shownSeconds; }
    bool isPulsing() const { return _pulsing; }
    bool isShineShown() const { return _shineShown; }
    bool isHeadGreyed() const { return _headGreyed; }
    bool hasTickSound() const { return _tickSound != nullptr; }
    float getIconBaseScale() const { return _iconBaseScale; }
    const std::shared_ptr<GameDataForChallengeItem>& getChallenge() const { return _challenge; }
    gx::Label* getCounterLabel() const { return _counterLabel.get(); }
    TextContainer* getCountdownText() const { return _countdownText.get(); }
    TextContainer* getNextChallengesText() const { return _nextChallengesText.get(); }
    TextContainer* getTitleText() const { return _titleText.get(); }
    NumberBackground* getTimerBackground() const { return _timerBackground.get(); }
    gx::Sprite* getIcon() const { return _icon.get(); }
    gx::Sprite* getCheckMark() const { return _checkMark.get(); }
    gx::Sprite* getShine() const { return _shine.get(); }
    gx::Sprite* getPointerIcon() const { return _pointerIcon.get(); }
    gx::Node* getFillContainer() const { return _fillContainer.get(); }
    gx::Node* getBackground() const { return _background.get(); }
    gx::Node* getIconContainer() const { return _iconContainer.get(); }
    gx::Node* getPerfectHuntNode() const { return _perfectHuntNode.get(); }
    ProgressBarController* getFillController() const { return _fillController.get(); }
    const std::shared_ptr<ChallengeIndicator>& getChallengeIndicator() const { return _challengeIndicator; }

    // Action tag of the button's pulse.
    static constexpr int kPulseTag = 10;
    static constexpr float kBossSeconds = 180.0f;

private:
    static std::shared_ptr<GameplayProgressBar> make(int sizeKind, bool objectives, bool boss, bool inPopup,
                                                     const std::shared_ptr<GameDataForChallengeItem>& challenge,
                                                     int progress, int target);
    void createBody();
    void createProgressFill();
    void createButtonAndIcon();
    void createChallengeTimer();
    void createCounterAndCheckMark();
    gx::Vec2 countdownPosition() const;
    float countdownScale() const;
    void setIconFrame(const std::string& frameName);
    // The node the button scales and pulses.
    gx::Node* animatedNode() const;

    float _barWidth = 0;
    int _shownSeconds = -1;
    int _progress = 0;
    int _target = 0;
    std::shared_ptr<ProgressBarController> _fillController;
    std::shared_ptr<gx::Node> _fillContainer;
    std::shared_ptr<gx::Label> _counterLabel;
    std::shared_ptr<NumberBackground> _timerBackground;
    std::shared_ptr<TextContainer> _countdownText;
    std::shared_ptr<TextContainer> _nextChallengesText;
    bool _timerRefreshed = false;
    bool _isObjectivesBar = false;
    bool _isBossTimerBar = false;
    float _counterLabelScale = 0;
    std::shared_ptr<gx::Sprite> _icon;
    std::shared_ptr<gx::Sprite> _checkMark;
    bool _headGreyed = false;
    float _sideMargin = 0;
    float _height = 0;
    std::shared_ptr<gx::Sprite> _fillLeftEnd, _fillRightEnd, _fillSlice;
    bool _shineShown = false;
    std::shared_ptr<GameDataForChallengeItem> _challenge;
    std::shared_ptr<TextContainer> _titleText;
    std::shared_ptr<gx::Node> _background;
    std::shared_ptr<gx::Node> _perfectHuntNode;
    std::shared_ptr<gx::Sprite> _perfectHuntIcon;
    std::shared_ptr<gx::Label> _perfectHuntLabel;
    std::shared_ptr<gx::Sprite> _shine;
    std::shared_ptr<gx::Node> _iconContainer;
    std::shared_ptr<ChallengeIndicator> _challengeIndicator;
    int _sizeKind = 0;
    float _iconBaseScale = 0;
    std::shared_ptr<gx::Sprite> _pointerIcon;
    bool _pulsing = false;
    bool _inPopup = false;
    int _shownState = -1;
    bool _tickStarted = false;
    std::shared_ptr<qm::SoundSource> _tickSound;
    float _bossTimeLeft = std::numeric_limits<float>::max();
    bool _bossTimerRunning = false;
    std::shared_ptr<ButtonGraphics> _button;
    // The button's front layer (z 10 in its animated node) that holds the
    // challenge icon.
    std::shared_ptr<gx::Node> _buttonForeground;
    bool _challengeRefreshEnabled = true;
};
