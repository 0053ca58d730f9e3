#pragma once

// The overlay a catch level shows when the player pauses, when every zombie
// has escaped (with a paid resurrection), when a boss fight runs out of time
// and when the level ends. A plain node with its own touches and buttons; it
// talks to the gameplay scene only through named events with itself as the
// user data ("GAMEPLAY_POPUP_LEAVE_TO_MAP", "GAMEPLAY_POPUP_LEAVE_TO_KIOSK",
// "GAMEPLAY_POPUP_ANIMATED_OUT", "GAMEPLAY_POPUP_Resurrection").

#include "engine/math/Vec2.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "game/core/shell/Allocators.h"

#include <memory>
#include <string>
#include <vector>

namespace gx {
class Action;
class EventListener;
class Label;
class Touch;
class Event;
} // namespace gx
class ButtonData;
class ButtonGraphics;
class LevelInfo;
class PlutoniumProgressBar;
class ScalableBgSprite;
class TextContainer;
class TouchPointInfo;

namespace GameplayPopupTypes {
constexpr int kPause = 0;
constexpr int kLose = 1;
constexpr int kBossTimeOut = 2;
constexpr int kLevelEnd = 3;
constexpr int kLevelEndWithRankUp = 4;
} // namespace GameplayPopupTypes

// One caught zombie's card on the results row: usable when its kind is
// unlocked at the player's level.
class ZombieSprite : public QMBase<gx::Sprite> {
public:
    static std::shared_ptr<ZombieSprite> create(const std::string& frame);
    bool usable = false;

protected:
    ZombieSprite() = default;
};

class GameplayPopup : public QMBase<gx::Node>, public std::enable_shared_from_this<GameplayPopup> {
public:
    // The no-catch screen's lines: its title, what it says below it, and
    // the line about what to do next.
    gx::Node* getTitleNode() const { return _titleNode.get(); }
    gx::Node* getIconNode() const { return _iconNode.get(); }
    gx::Node* getSubtitleNode() const { return _subtitleNode.get(); }
    gx::Node* getFooterNode() const { return _footerNode.get(); }
    // The screen shows which ending it is in its own lines; this says it
    // not called in play: for those who check which ending was built
    bool endedByKnockOut() const { return _endedByKnockOut; }
    // The results screen's line saying why the hunt ended; null elsewhere.
    TextContainer* getEndReason() const { return _endReason.get(); }
    // Button ids.
    static constexpr int kExitButton = 0;
    static constexpr int kResumeButton = 1;
    static constexpr int kMapButton = 2;
    static constexpr int kKioskButton = 3;
    static constexpr int kContinueButton = 8;
    static constexpr int kLeaderboardButton = 9;
    static constexpr int kResurrectionButton = 100;
    // What a standard bottom button measures in height.
    static constexpr float kStandardButtonHeight = 152;
    // The results' caught zombies: the room between two pictures, and what
    // the row keeps clear at each side of the panel.
    static constexpr float kZombieRowGap = 12;
    // How far the ground a caught zombie stands on reaches over its soles.
    static constexpr float kFootingTop = 15;
    static constexpr float kZombieRowMargin = 16;

    // Pause and boss time-out (the scene passes no level record).
    static std::shared_ptr<GameplayPopup> create(int type, const std::shared_ptr<LevelInfo>& level);
    // Lose: `resurrectionCount` resurrections were already bought in this
    // level (-1: none to offer).
    static std::shared_ptr<GameplayPopup> create(int type, int resurrectionCount);
    // Level end (3) or level end with a rank-up (4), with the two titles the
    // scene made while it built the level.
    static std::shared_ptr<GameplayPopup> create(int type, const std::shared_ptr<LevelInfo>& level,
                                                 const std::shared_ptr<TextContainer>& resultsTitle,
                                                 const std::shared_ptr<TextContainer>& rankUpTitle);
    static std::shared_ptr<TextContainer> createResultsTitle();
    static std::shared_ptr<TextContainer> createRankUpTitle();
    // Jewels for the next resurrection after `count` bought; 0 when none is left.
    static int resurrectionPrice(int count);

    bool init() override;
    bool initWithGameplayPopupType(int type, const std::shared_ptr<LevelInfo>& level);
    void update(float dt) override;
    ~GameplayPopup() override;

    void buttonClicked(int buttonId);
    void animateOut();
    // Where earned plutonium flies to: a world position.
    void setPlutoniumTarget(const gx::Vec2& worldPosition);

    bool onTouchBegan(gx::Touch* touch, gx::Event* event);
    void onTouchMoved(gx::Touch* touch, gx::Event* event);
    void onTouchEnded(gx::Touch* touch, gx::Event* event);
    void onTouchCancelled(gx::Touch* touch, gx::Event* event);

    int getType() const { return _type; }
    bool isClosing() const { return _isClosing; }
    bool isAnimationActive() const { return _animationActive; }
    bool areButtonsShown() const { return _buttonsShown; }
    int getResurrectionCount() const { return _resurrectionCount; }
    std::shared_ptr<ButtonData> findButton(int buttonId) const;
    ButtonGraphics* getFirstButton() const { return _firstButton.get(); }
    ButtonGraphics* getSecondButton() const { return _secondButton.get(); }
    gx::Sprite* getBackdrop() const { return _backdrop.get(); }
    gx::Node* getLayer() const { return _layer.get(); }
    // Results.
    int getPlutoniumEarned() const { return _plutoniumEarned; }
    int getKioskCount() const { return _kioskCount; }
    // test-only: read by tests to see the map button pulse
    bool pulsesMapButton() const { return _pulseMapButton; }
    // test-only: read by tests to see the kiosk button pulse
    bool pulsesKioskButton() const { return _pulseKioskButton; }
    PlutoniumProgressBar* getPlutoniumBar() const { return _plutoniumBar.get(); }
    const std::vector<std::shared_ptr<ZombieSprite>>& getZombieSprites() const { return _zombieSprites; }
    gx::Node* getZombieRow() const { return _zombieRow.get(); }
    // test-only: read by tests to see where each caught zombie's shadow lies
    const std::vector<std::shared_ptr<gx::Sprite>>& getZombieShadows() const { return _zombieShadows; }
    gx::Node* getKioskBadge() const { return _kioskBadge.get(); }
    // Rank-up.
    bool isRankUpActive() const { return _rankUpActive; }
    bool isTopRank() const { return _isTopRank; }
    int getRankReward() const { return _rankReward; }
    int getRankIndex() const { return _rankIndex; }
    gx::Node* getRankUpContainer() const { return _rankUpContainer.get(); }
    void addParticleExplosionAtPosition(const gx::Vec2& position);

protected:
    GameplayPopup() = default;

private:
    std::shared_ptr<ButtonGraphics> addButton(int kind, int buttonId, int price = -1);
    void placeBottomButton(ButtonGraphics* button, int slot);
    void slideIn(ButtonGraphics* button, float seconds);
    void showButtons();
    void animateInComplete();
    void buildLoseScreen(const char* icon, const char* title, const char* second, const char* third, float h);
    // The end of a hunt with no catch: either every zombie got away (the
    // pictured titles) or the hunter was knocked out (what happened and what
    // the dots over his head are). Below, in plain words rather than on a
    // banner that reads as a button, what to do next.
    // levelTotal: the level's zombies, all of which got away when the
    // hunter was not knocked out (a hunt ends only when each is dealt with).
    void buildNoCatchScreen(bool knockedOut, int levelTotal);
    // A knock-out's end line, led by what knocked the hunter out last (the
    // tip that told it may have been crowded out or cut off by this screen).
    static std::string withKnockOutCause(const std::string& text);
    // Puts the big icon beside the title's right end, on the title's line,
    // so that it never stands on the title's letters.
    void placeIconBesideTitle();
    void buildLoseButtons();
    void buyResurrection();
    void leaveToMap(int buttonId);
    void closingFinished();
    void removeTouch(gx::Touch* touch);
    // Results.
    void buildResultsScreen();
    void animateResultsScreenIn();
    void fitKioskCount();
    void placeEndReason();
    void addOneZombieToProgressbar();
    void tweenZombiesToButton();
    void allZombiesTweened();
    void addOnePlutoniumToPlayer();
    // Rank-up.
    void buildRankUpScreen();
    void animateRankUpScreenIn();
    void animateRankUpScreenOut();
    // not called in play: reached only through the key "animate_leaderboards_in", which nothing schedules
    void animateLeaderboardScreenIn();
    void animateLeaderboardScreenOut();

    std::vector<std::shared_ptr<TouchPointInfo>> _touchPoints;
    std::vector<std::shared_ptr<ButtonData>> _buttons;
    float _popupScale = 1.0f;
    gx::Size _panelSize{632, 800};
    gx::Size _screenSize;
    std::shared_ptr<gx::Node> _titleNode, _subtitleNode, _footerNode, _iconNode;
    // Where the title comes to rest across the popup (it slides in from a side).
    float _titleRestX = 0;
    bool _endedByKnockOut = false;
    std::shared_ptr<TextContainer> _resultsTitleText, _rankUpTitleText;
    std::shared_ptr<ButtonGraphics> _firstButton, _secondButton;
    std::shared_ptr<gx::Sprite> _backdrop;
    std::shared_ptr<gx::Node> _zombieRow, _kioskBadge;
    std::shared_ptr<gx::Label> _kioskCountLabel;
    std::shared_ptr<TextContainer> _pauseTitle;
    int _kioskCount = 0;
    std::vector<std::shared_ptr<ZombieSprite>> _zombieSprites;
    std::vector<std::shared_ptr<gx::Sprite>> _zombieShadows, _zombieIcons;
    bool _pulseMapButton = false, _pulseKioskButton = false;
    std::shared_ptr<PlutoniumProgressBar> _plutoniumBar;
    int _nextZombieIndex = 0;
    bool _buttonsShown = false;
    float _buttonSlideOffset = kStandardButtonHeight + 64;
    int _type = 0;
    int _plutoniumEarned = 0;
    gx::Vec2 _plutoniumTarget;
    bool _animationActive = false;
    std::shared_ptr<gx::Node> _contentNode;
    std::vector<std::shared_ptr<gx::Node>> _resultsTitles;
    // The line that says why the hunt ended (results screen only).
    std::shared_ptr<TextContainer> _endReason;
    std::vector<gx::Action*> _preparedEntrances;
    std::vector<gx::Node*> _preparedTargets;
    float _zombieIntroDelay = 1.4f;
    bool _hasCaughtZombies = false;
    std::shared_ptr<gx::Node> _rewardGroup, _rankUpContainer, _rankUpTitle, _newBadge, _oldBadge;
    std::shared_ptr<gx::Sprite> _badgeShine;
    std::shared_ptr<TextContainer> _oldRankTitle, _newRankTitle, _rewardText;
    std::shared_ptr<ScalableBgSprite> _rankPanel;
    float _badgeScale = 1.1f;
    std::shared_ptr<ButtonGraphics> _continueButton;
    std::shared_ptr<gx::Node> _leaderboardContainer, _leaderboardMeter;
    std::shared_ptr<TextContainer> _leaderboardTitle;
    std::shared_ptr<ButtonGraphics> _leaderboardButton;
    std::shared_ptr<gx::Node> _badgeHolder;
    bool _rankUpActive = false, _leaderboardActive = false, _isTopRank = false;
    gx::Vec2 _lastTouchPosition;
    std::vector<std::shared_ptr<gx::EventListener>> _listeners;
    int _resurrectionCount = -1;
    std::shared_ptr<gx::Node> _layer;
    bool _isClosing = true;
    int _rankReward = 0, _rankIndex = -1;
    bool _droidNews = false, _kioskTutorialPending = false;
};
