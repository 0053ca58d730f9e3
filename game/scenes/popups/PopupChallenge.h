/*
 * Holds the declarations of a challenge card node and of the popup that owns it. The card keeps
 * its own text, progress bar and layers, and exposes hide, show and pending flags. The popup holds
 * the card next to its buttons, countdown and title sprites. Both are built through a static
 * create, as their constructors are protected, and both hand out raw pointers that borrow from the
 * shared pointers they keep.
 */
#pragma once

// The day's challenge: a card with its title, description and progress, and
// by its state the accept and change buttons (new), the running note, the
// completed screen with the claim button, or the failed screen with the
// countdown to new challenges. The challenge lives in the game data; this
// popup only reads it and asks the game data to start, claim or change it.
// The opener answers "CHALLENGE_CHANGE" (confirmation, then
// markChallengeChanged and maximizePopup) and "CHALLENGE_REWARD_CLAIMED"
// (the reward popup, then maximizePopup).

#include "game/ui/widgets/PopupController.h"

#include <memory>

// Forward declarations are enough here because the header only names these types in shared
// pointers, raw pointers and references; code that calls through the getters needs the full
// definitions.
struct GameDataForChallengeItem;
class ButtonGraphics;
class GameplayProgressBar;
class TutorialLayer;

// Card node for one challenge. The caller supplies the fill, gradient and border nodes, and
// initWithChallenge is private, so create is the one public way to get a card.
class ChallengeItem : public QMBase<gx::Node> {
public:
    static std::shared_ptr<ChallengeItem> create(const std::shared_ptr<GameDataForChallengeItem>& challenge,
                                                 const std::shared_ptr<gx::Node>& fill,
                                                 const std::shared_ptr<gx::Node>& gradient,
                                                 const std::shared_ptr<gx::Node>& border);
    void update(float dt) override;
    void updateTexts();
    // Seconds until the card is gone (0 at once or when already hidden).
    float hideItem(bool atOnce);
    float showItem(bool atOnce);
    void onItemHidden();
    void activate();
    void claimReward();
    void prepareChange();
    void applyChangedChallenge();

    bool isCardHidden() const { return cardHidden; }
    bool isClaimPending() const { return claimPending; }
    bool isChangePending() const { return changePending; }
    // Drops only the claim flag. The change flag has no such setter, so users of the card can read
    // it but not clear it directly.
    void clearClaimPending() { claimPending = false; }
    // This getter and the two after it lend a pointer without sharing ownership. They give null
    // while the member is empty, and the pointer must not outlive the card.
    TextContainer* getTitleLabel() const { return _title.get(); }
    TextContainer* getDescriptionLabel() const { return _description.get(); }
    GameplayProgressBar* getProgressBar() const { return _progressBar.get(); }

protected:
    ChallengeItem() = default;

private:
    bool initWithChallenge(const std::shared_ptr<GameDataForChallengeItem>& challenge,
                           const std::shared_ptr<gx::Node>& fill, const std::shared_ptr<gx::Node>& gradient,
                           const std::shared_ptr<gx::Node>& border);

    std::shared_ptr<GameDataForChallengeItem> _challenge;
    // Three slots, as many as the layer nodes that create takes.
    std::shared_ptr<gx::Node> _layers[3];
    std::shared_ptr<GameplayProgressBar> _progressBar;
    std::shared_ptr<gx::Sprite> _pointer;
    std::shared_ptr<gx::Sprite> _shine;
    std::shared_ptr<TextContainer> _title;
    std::shared_ptr<TextContainer> _description;
    float textCentreY = 30;
    // A new card counts as shown, with neither a claim nor a change pending.
    bool cardHidden = false;
    bool changePending = false;
    bool claimPending = false;
    int _frames = 0;
};

class PopupChallenge : public PopupController {
public:
    static constexpr int kPopupType = 12;
    static constexpr int kActionButtonId = 3;
    static constexpr int kInfoButtonId = 5;
    // The three sub ids differ, so a handler that receives the ButtonData can tell accept, claim
    // and change apart even where the button id is shared.
    static constexpr int kAcceptSubId = 1000;
    static constexpr int kClaimSubId = 1001;
    static constexpr int kChangeSubId = 1002;

    static std::shared_ptr<PopupChallenge> create(const std::shared_ptr<TutorialLayer>& tutorialLayer);
    ~PopupChallenge() override;
    bool init() override;
    void update(float dt) override;
    void maximizedPopup() override;
    void maximizePopup() override;
    using PopupController::buttonClicked;
    // The using declaration before this override keeps the base class's other buttonClicked
    // overloads visible; without it, declaring this one would hide them all.
    void buttonClicked(int buttonId, const std::shared_ptr<TouchPointInfo>& touch,
                       const std::shared_ptr<ButtonData>& button) override;
    void animatedIn() override;

    void updateAppearance();
    void animateCompleteScreenIn(bool atOnce);
    void animateFailScreenIn(bool atOnce);
    void markChallengeChanged();

    ChallengeItem* getChallengeItem() const { return challengeItem.get(); }
    ButtonGraphics* getAcceptButton() const { return _acceptButton.get(); }
    ButtonGraphics* getClaimButton() const { return _claimButton.get(); }
    ButtonGraphics* getChangeButton() const { return _changeButton.get(); }
    ButtonGraphics* getInfoButton() const { return _infoButton.get(); }
    gx::Node* getTimerNode() const { return timerNode.get(); }
    gx::Node* getActiveNode() const { return activeNode.get(); }
    TextContainer* getCountdown() const { return _countdown.get(); }
    gx::Sprite* getCompletedTitle(int line) const { return (line == 1 ? _completed1 : _completed2).get(); }
    gx::Sprite* getFailedTitle(int line) const { return (line == 1 ? _failed1 : _failed2).get(); }
    int getShownState() const { return shownState; }

protected:
    PopupChallenge() = default;

private:
    void scheduleOnce(float delay, bool complete);
    std::shared_ptr<ButtonGraphics> makeButton(int type, int subId, const gx::Vec2& at);
    void animateTitlesIn(const std::shared_ptr<gx::Sprite>& first, const std::shared_ptr<gx::Sprite>& second,
                         const std::shared_ptr<gx::Node>& closing);

    std::shared_ptr<ChallengeItem> challengeItem;
    std::shared_ptr<ButtonGraphics> _acceptButton;
    std::shared_ptr<ButtonData> _acceptData;
    std::shared_ptr<ButtonGraphics> _claimButton;
    std::shared_ptr<ButtonData> _claimData;
    std::shared_ptr<ButtonGraphics> _infoButton;
    std::shared_ptr<ButtonGraphics> _changeButton;
    std::shared_ptr<ButtonData> _changeData;
    // A separate reference from the card's own _challenge: assigning a new challenge here does not
    // alter what the card holds.
    std::shared_ptr<GameDataForChallengeItem> currentChallenge;
    // Stays -1 until a state is stored, so getShownState returns -1 on a fresh popup.
    int shownState = -1;
    std::shared_ptr<gx::Node> timerNode;
    std::shared_ptr<TextContainer> _countdown;
    std::shared_ptr<gx::Sprite> _completed1;
    std::shared_ptr<gx::Sprite> _completed2;
    std::shared_ptr<gx::Sprite> _failed1;
    std::shared_ptr<gx::Sprite> _failed2;
    std::shared_ptr<gx::Node> activeNode;
    bool rewardClaimed = false;
    bool challengeChanged = false;
    std::shared_ptr<TutorialLayer> _tutorialLayer;
};
