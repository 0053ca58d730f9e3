// The challenge popup on the real engine and the real game data with a clock
// the test sets, opened over a running scene as the world map and the kiosk
// open it: the layout of each challenge state, the first and later showings
// of a completed challenge, the one change, the renewal after a period and
// the two one-time conversations.

#include "game/scenes/popups/PopupChallenge.h"

#include "game/services/online/SavedGameScope.h"
#include "game/ui/widgets/PopupTestSupport.h"

#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/core/shell/Clock.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/core/shell/TextContainer.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/ButtonGraphics.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace gx::test {
namespace {

// Opens the challenge popup on a challenge record that the test has put into a chosen state, then
// checks which pieces are visible, which sounds played and what the record holds afterwards. The
// record is shared with the game data, so tests write to it before open() and read the effect of
// taps back from it. Two kinds of time are in play: run() moves the animations, while the device
// clock stands still until a test changes it. The tutorial layer handed to the popup tells which
// conversation was started last.
constexpr double kNow = 1800000000.0;

// Keeps what must outlast a single popup: the clock value, the tutorial layer, the challenge
// record and the sounds heard. A test can therefore open the popup several times and see what
// carries over from one showing to the next.
class PopupChallengeTest : public PopupTest {
protected:
    void SetUp() override {
        PopupTest::SetUp();
        now = kNow;
        // The clock reads the member at each call, so a test moves time just by changing it.
        setDeviceClock([this] { return now; });
        _saved = std::make_unique<SavedGameScope>();
        for (const char* sheet : {"hud_assets.plist", "game_assets.plist", "competition_assets.plist"})
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
        SoundPlayer::setEffectObserver([this](const std::string& file, float) { sounds.push_back(file); });
        // The opener's overlay, kept off the scene: its conversations would
        // take the taps the tests make.
        layer = TutorialLayer::create();
        ASSERT_NE(layer, nullptr);
        // Fetched after the saved-game scope is in place. This is the game data's own record and
        // not a copy, so writing to it sets what the next popup shows.
        challenge = GameData::getInstance()->getCompetitionInfo()->currentChallenge;
        ASSERT_NE(challenge, nullptr);
    }
    // The popup leaves the scene before its pointer is dropped, and the layer is released after it
    // because the popup was created with it. The test clock stays in force until the saved game
    // has been closed.
    void TearDown() override {
        SoundPlayer::setEffectObserver(nullptr);
        if (popup) popup->removeFromParent();
        popup.reset();
        // Never in a scene: stop what its conversations started.
        layer->cleanup();
        layer.reset();
        _saved.reset();
        setDeviceClock(nullptr);
        PopupTest::TearDown();
    }
    // Replaces an earlier popup with a new one on the same layer and record. The settle time is
    // how long the scene runs before returning: the default passes the opening, a shorter one
    // catches the popup partway.
    PopupChallenge* open(float settle = 0.5f) {
        if (popup) popup->removeFromParent();
        popup = PopupChallenge::create(layer);
        EXPECT_NE(popup, nullptr);
        // A fatal assertion cannot be used in a method that returns a value, so a failed creation
        // is handed back as null for the caller to assert on.
        if (!popup) return nullptr;
        popup->setPosition(centre);
        scene->addChild(popup.get(), 800);
        popup->animateIn();
        run(settle);
        return popup.get();
    }
    Vec2 worldOf(const Node* node) const { return node->getParent()->convertToWorldSpace(node->getPosition()); }
    // Looks at every sound since the list was last cleared, so a check that a later showing is
    // silent has to clear it first.
    bool heard(const char* file) const { return std::count(sounds.begin(), sounds.end(), file) > 0; }

    double now = kNow;
    std::shared_ptr<TutorialLayer> layer;
    std::shared_ptr<GameDataForChallengeItem> challenge;
    std::shared_ptr<PopupChallenge> popup;
    std::vector<std::string> sounds;

private:
    std::unique_ptr<SavedGameScope> _saved;
};

TEST_F(PopupChallengeTest, EachStateLaysOutItsOwnPieces) {
    // The first three values after the name go into the record; the rest are the expected
    // visibility of each piece.
    struct Case {
        const char* what;
        int state;
        bool claimed;
        bool changed;
        bool accept, change, claim, active, timer, completed, failed, card;
    };
    // State 0 is new, 1 new after a change, 2 completed, 3 failed and 4 running. The timer shows
    // only when a finished challenge leaves nothing to claim: state 2 unclaimed shows the claim
    // button, and state 2 claimed shows the timer in its place.
    const std::vector<Case> cases = {
        {"new", 0, false, false, true, true, false, false, false, false, false, true},
        {"new after a change", 1, false, true, true, false, false, false, false, false, false, true},
        {"running", 4, false, false, false, false, false, true, false, false, false, true},
        {"completed, shown before", 2, false, false, false, false, true, false, false, true, false, false},
        {"completed and claimed", 2, true, false, false, false, false, false, true, true, false, false},
        {"failed, shown before", 3, false, false, false, false, false, false, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        challenge->state = c.state;
        challenge->rewardClaimed = c.claimed;
        challenge->changeLocked = c.changed;
        // Marks the result as already seen, so that states 2 and 3 are laid out at once, without
        // the first-showing animation. It makes no difference to the expected pieces of the other
        // states.
        challenge->resultShown = true;
        ASSERT_NE(open(), nullptr);
        EXPECT_EQ(popup->getShownState(), c.state);
        EXPECT_EQ(popup->getAcceptButton()->isVisible(), c.accept);
        EXPECT_EQ(popup->getChangeButton()->isVisible(), c.change);
        EXPECT_EQ(popup->getClaimButton()->isVisible(), c.claim);
        EXPECT_EQ(popup->getActiveNode()->isVisible(), c.active);
        EXPECT_EQ(popup->getTimerNode()->isVisible(), c.timer);
        EXPECT_EQ(popup->getCompletedTitle(1)->isVisible(), c.completed);
        EXPECT_EQ(popup->getFailedTitle(2)->isVisible(), c.failed);
        EXPECT_EQ(popup->getChallengeItem()->isVisible(), c.card);
        if (c.failed) {
            EXPECT_FLOAT_EQ(popup->getFailedTitle(1)->getRotation(), 1.3f);
            EXPECT_FLOAT_EQ(popup->getFailedTitle(2)->getRotation(), -3.6f);
        }
    }
    // The sounds are not cleared between cases, so this covers the whole table.
    EXPECT_TRUE(sounds.end() == std::find(sounds.begin(), sounds.end(), "_challenge_failed.aifc"))
        << "a result shown before plays no sound";
}

TEST_F(PopupChallengeTest, AFirstCompletedShowingFadesTheCardThenBringsTheTitlesAndTheClaim) {
    challenge->state = 2;
    challenge->rewardClaimed = false;
    challenge->resultShown = false;
    // Stops at 0.4 s, just short of the card's 0.5 s wait. The later runs bring the total to 0.7
    // s, where the card is fading, 1.05 s, where the titles have replaced it, and 1.65 s, where
    // the claim button is out.
    ASSERT_NE(open(0.4f), nullptr);
    ChallengeItem* card = popup->getChallengeItem();
    EXPECT_EQ(card->getOpacity(), 255) << "the card waits 0.5 s";
    // The flag is already set while the card is still fully visible, so it does not wait for the
    // animation to end.
    EXPECT_TRUE(challenge->resultShown);
    run(0.3f);
    EXPECT_LT(card->getOpacity(), 255) << "fading";
    EXPECT_FALSE(heard("_challenge_complete.aifc"));
    run(0.35f);
    EXPECT_FALSE(card->isVisible());
    EXPECT_TRUE(heard("_challenge_complete.aifc"));
    EXPECT_TRUE(popup->getCompletedTitle(1)->isVisible());
    run(0.6f);
    EXPECT_TRUE(popup->getClaimButton()->isVisible());

    // Later showings lay the result out at once, silently.
    sounds.clear();
    // The first opening set resultShown, so 0.05 s is enough for the complete layout, far less
    // than the animated showing needs.
    ASSERT_NE(open(0.05f), nullptr);
    EXPECT_TRUE(popup->getClaimButton()->isVisible());
    EXPECT_TRUE(popup->getCompletedTitle(2)->isVisible());
    EXPECT_FALSE(popup->getChallengeItem()->isVisible());
    EXPECT_FALSE(heard("_challenge_complete.aifc"));
}

TEST_F(PopupChallengeTest, OneChangeThenOnlyAccept) {
    challenge->state = 0;
    challenge->changeLocked = false;
    ASSERT_NE(open(), nullptr);
    int asked = 0;
    // The popup asks for a change by sending this event and leaves the answer to its opener, whose
    // part the test plays here.
    auto handle = QMUtils::addCustomEventListenerCallWithVoid("CHALLENGE_CHANGE", [&] { ++asked; });
    tap(1, worldOf(popup->getChangeButton()));
    EXPECT_EQ(asked, 1);
    run(0.3f);
    EXPECT_FALSE(popup->isVisible()) << "minimised while the opener asks";
    // The opener's confirmation said yes.
    popup->markChallengeChanged();
    popup->maximizePopup();
    run(0.4f);
    EXPECT_EQ(challenge->state, 1);
    EXPECT_TRUE(challenge->changeLocked);
    EXPECT_TRUE(popup->getAcceptButton()->isVisible());
    EXPECT_FALSE(popup->getChangeButton()->isVisible());
    EXPECT_FALSE(popup->getChallengeItem()->isChangePending());
    // The expected title is worked out from the record, because the test does not fix which
    // challenge is drawn.
    EXPECT_EQ(popup->getChallengeItem()->getTitleLabel()->getText(), GameData::challengeTitle(*challenge));

    // Accepting takes the changed challenge from state 1 to 4, which swaps the accept button for
    // the active piece.
    tap(2, worldOf(popup->getAcceptButton()));
    run(0.1f);
    EXPECT_EQ(challenge->state, 4);
    EXPECT_TRUE(popup->getActiveNode()->isVisible());
    EXPECT_TRUE(heard("_challenge_activation.aifc"));
}

TEST_F(PopupChallengeTest, NewChallengesComeAfterAFullDayUnlessOneIsRunning) {
    challenge->state = 3;
    challenge->resultShown = true;
    ASSERT_NE(open(), nullptr);
    const double left = GameData::getInstance()->getSecondsUntilNewChallenges();
    ASSERT_GT(left, 0);
    // The clock has not moved since the popup opened, so the label and the value computed here
    // agree to the second, with fractions cut off by the cast.
    EXPECT_EQ(popup->getCountdown()->getText(), formatTimeWithStyle(static_cast<int>(left), 5));
    // One second beyond the remaining time puts the clock past the renewal. The popup stays open,
    // so it has to notice this by itself within the next frames.
    now += left + 1;
    run(0.1f);
    // Both states offer the accept button, so the check below holds whichever one the draw gives.
    EXPECT_TRUE(challenge->state == 0 || challenge->state == 1) << "a new challenge was drawn";
    EXPECT_TRUE(popup->getAcceptButton()->isVisible());
}

TEST_F(PopupChallengeTest, TheFirstOpeningAndTheFirstClaimStartTheirConversationsOnce) {
    challenge->state = 2;
    challenge->resultShown = true;
    challenge->rewardClaimed = false;
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(layer->getConversationId(), 24);
    // Needs an open popup showing an unclaimed, completed challenge. It taps the claim button,
    // expects one event, then brings the popup back as the opener does, after which the timer
    // stands where the claim was offered.
    auto claim = [&] {
        int claims = 0;
        auto handle = QMUtils::addCustomEventListenerCallWithVoid("CHALLENGE_REWARD_CLAIMED", [&] { ++claims; });
        tap(7, worldOf(popup->getClaimButton()));
        EXPECT_EQ(claims, 1);
        EXPECT_TRUE(challenge->rewardClaimed);
        popup->maximizePopup(); // the reward popup has closed
        run(0.3f);
        EXPECT_TRUE(popup->getTimerNode()->isVisible());
        EXPECT_TRUE(heard("_challenge_reward_claimed.aifc"));
    };
    claim();
    EXPECT_EQ(layer->getConversationId(), 26);
    // Neither comes again.
    layer->startConversation(1);
    // Conversation 1 serves as a marker: if 24 or 26 started again, the id would no longer be 1.
    // Undoing the claim makes the button available for a second round.
    challenge->rewardClaimed = false;
    challenge->state = 2;
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(layer->getConversationId(), 1);
    claim();
    EXPECT_EQ(layer->getConversationId(), 1);
}

} // namespace
} // namespace gx::test
