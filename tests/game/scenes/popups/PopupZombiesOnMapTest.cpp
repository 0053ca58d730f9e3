// The free-zombies popup on the real engine and the real game data, opened
// over a running scene as the world map opens it: this build's video service
// never offers the popup's placement, so it waits; the video service's answer
// (called here as the service calls it) grants the area's zombies or nothing,
// and the claim view leaves only through its claim button.

#include "game/scenes/popups/PopupZombiesOnMap.h"

#include "game/services/online/SavedGameScope.h"
#include "game/ui/widgets/PopupTestSupport.h"

#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/FPSManager.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/catalogues/zombies/ZombieIds.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

namespace gx::test {
namespace {

// Plays the world map and the video service for the free-zombies popup: open() places it in the
// scene and waits out its opening, and the tests then call videoFinished() or awardFreeZombies()
// directly and compare the collection before and after. SetUp pins the frame multiplier to 1 and
// seeds std::rand, so that frame counts and draws made through it repeat from run to run. TearDown
// takes the popup out of the scene and lets it go before it releases the multiplier and the saved
// game.
class PopupZombiesOnMapTest : public PopupTest {
protected:
    void SetUp() override {
        PopupTest::SetUp();
        _saved = std::make_unique<SavedGameScope>();
        FPSManager::getInstance()->setFrameMultiplier(1.0f);
        std::srand(5);
    }
    void TearDown() override {
        if (popup) popup->removeFromParent();
        popup.reset();
        FPSManager::getInstance()->releaseFrameMultiplier();
        _saved.reset();
        PopupTest::TearDown();
    }
    PopupZombiesOnMap* open(int theme) {
        popup = PopupZombiesOnMap::create(theme);
        EXPECT_NE(popup, nullptr);
        // The null goes back to the caller, whose ASSERT_NE ends the test.
        if (!popup) return nullptr;
        popup->setPosition(centre);
        scene->addChild(popup.get(), 800);
        popup->animateIn();
        // The opening animation is over when open() returns, so tests can tap straight away.
        run(0.5f);
        return popup.get();
    }
    Vec2 worldOf(const Node* node) const { return node->getParent()->convertToWorldSpace(node->getPosition()); }
    static std::size_t collectionSize() { return GameData::getInstance()->getZombieCollection().size(); }
    std::string text(const char* key) const { return TextManager::getInstance()->getText(key); }

    std::shared_ptr<PopupZombiesOnMap> popup;

private:
    std::unique_ptr<SavedGameScope> _saved;
};

TEST_F(PopupZombiesOnMapTest, WithoutAVideoThePopupWaitsAndGrantsNothing) {
    ASSERT_NE(open(0), nullptr);
    const std::size_t before = collectionSize();
    run(10.0f); // 600 frames, the service asked every 30
    EXPECT_FALSE(popup->isVideoReady());
    ASSERT_NE(popup->getLoader(), nullptr);
    EXPECT_TRUE(popup->getLoader()->isVisible());
    auto watch = popup->getButtonDataWithId(PopupZombiesOnMap::kWatchButtonId);
    ASSERT_NE(watch, nullptr);
    // The button's record exists from the start and is merely disabled, so the tap that follows
    // lands on a button that does not react.
    EXPECT_TRUE(watch->isDisabled());
    tap(1, worldOf(popup->getWatchButton()));
    EXPECT_EQ(collectionSize(), before);
    // A video the player did not watch to the end gives nothing either.
    popup->videoFinished(false);
    EXPECT_EQ(collectionSize(), before);
    EXPECT_FALSE(popup->getZombieView()->isVisible());
    // The waiting popup closes by a tap outside it.
    tap(2, Vec2(3, 3));
    EXPECT_TRUE(popup->isClosing());
}

TEST_F(PopupZombiesOnMapTest, AWatchedVideoGrantsTheAreasZombiesAndOnlyTheClaimLeaves) {
    GameData::getInstance()->setPlayerLevel(30);
    ASSERT_NE(open(0), nullptr);
    // Taken after opening, so the difference is what the finished video alone brings.
    const std::size_t before = collectionSize();
    EventRecorder events;
    events.listen("FREE_ZOMBIE_VIDEO_WATCHED");
    events.listen("ANIMATED_OUT_25");
    popup->videoFinished(true);
    EXPECT_EQ(events.count("FREE_ZOMBIE_VIDEO_WATCHED"), 1);
    const int count = popup->getZombieCount();
    EXPECT_GE(count, 1);
    EXPECT_LE(count, 3);
    EXPECT_EQ(collectionSize(), before + static_cast<std::size_t>(count));
    // The kind is random, so it is checked against the list for the theme the popup was opened
    // with.
    const std::vector<int> swamp = GameData::zombieKindsForTheme(0);
    EXPECT_NE(std::find(swamp.begin(), swamp.end(), popup->getGrantedKind()), swamp.end());
    EXPECT_EQ(popup->getCountLabel()->getText(), "+" + std::to_string(count));

    // Saved at once: a fresh start reads the granted kind and the zombies.
    const int granted = popup->getGrantedKind();
    SavedGameScope::restart();
    EXPECT_EQ(GameData::getInstance()->getMiscData()->value17, granted);
    EXPECT_EQ(collectionSize(), before + static_cast<std::size_t>(count));

    // The change to the claim view is animated, so title and buttons are read after it has had
    // time to run.
    run(1.4f);
    EXPECT_EQ(popup->getTitleLabel()->getText(),
              text(count >= 2 ? "TEXT_VIDEO_ZOMBIES_CAUGHT" : "TEXT_VIDEO_ZOMBIE_CAUGHT"));
    EXPECT_FALSE(popup->getWatchButton()->isVisible());
    EXPECT_TRUE(popup->getZombieView()->isVisible());
    tap(1, Vec2(3, 3));
    EXPECT_FALSE(popup->isClosing()) << "no closing by a tap outside any more";
    auto close = popup->getButtonDataWithId(PopupController::kCloseButtonId);
    // Both outcomes are accepted, no close button at all or a disabled one.
    if (close) {
        EXPECT_TRUE(close->isDisabled());
    }
    auto claim = popup->getButtonDataWithId(PopupZombiesOnMap::kClaimButtonId);
    ASSERT_NE(claim, nullptr);
    EXPECT_FALSE(claim->isDisabled());
    tap(2, worldOf(popup->getClaimButton()));
    run(1.5f);
    // The count covers the whole test, so 1 also proves that the tap outside had not closed the
    // popup before.
    EXPECT_EQ(events.count("ANIMATED_OUT_25"), 1);
}

TEST_F(PopupZombiesOnMapTest, TheLagoonsTinyZombieComesAloneAndOthersOneToThree) {
    GameData::getInstance()->setPlayerLevel(99);
    ASSERT_NE(open(4), nullptr);
    const std::vector<int> lagoon = GameData::zombieKindsForTheme(4);
    std::set<int> seen;
    std::set<int> counts;
    for (int i = 0; i < 60; ++i) {
        // Draws again on the same popup without a video in between; each call sets a new kind and
        // count.
        ASSERT_TRUE(popup->awardFreeZombies());
        const int kind = popup->getGrantedKind();
        seen.insert(kind);
        EXPECT_NE(std::find(lagoon.begin(), lagoon.end(), kind), lagoon.end());
        // Kind 1080 must come alone. Its count stays out of the set, so the 1 expected in the set
        // has to come from another kind.
        if (kind == 1080)
            EXPECT_EQ(popup->getZombieCount(), 1);
        else
            counts.insert(popup->getZombieCount());
    }
    // If the five kinds are equally likely, 60 draws pass one of them by with a chance of 0.8 to
    // the power of 60, about 1 in 650,000.
    EXPECT_TRUE(seen.count(1080)) << "60 draws over five kinds";
    EXPECT_EQ(counts, (std::set<int>{1, 2, 3}));
}

TEST_F(PopupZombiesOnMapTest, AnAreaWithoutKindsGrantsNothingAndKeepsTheWatchView) {
    // Theme 9 has no zombie kinds, yet the popup still opens; the lack shows only when a grant is
    // tried.
    ASSERT_NE(open(9), nullptr);
    const std::size_t before = collectionSize();
    LogCapture log;
    // The video counts as watched, so it is the empty list of kinds that stops the grant.
    popup->videoFinished(true);
    EXPECT_EQ(log.count("nothing granted"), 1u);
    EXPECT_EQ(collectionSize(), before);
    EXPECT_EQ(popup->getZombieCount(), 0);
    // The popup stays on its first view, since a claim view would have nothing to hand over.
    EXPECT_TRUE(popup->getWatchButton()->isVisible());
    EXPECT_FALSE(popup->getZombieView()->isVisible());
}

} // namespace
} // namespace gx::test
