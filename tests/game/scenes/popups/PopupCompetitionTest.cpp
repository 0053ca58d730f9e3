// The competition popup on the real engine, game data and account data,
// against the local game server: the rank columns and their states for the
// player's rank points, a claim of a passed rank's reward (once, locking the
// popup until the answer), a refused claim, a reply after the popup went, a
// drag that starts on a badge and the first-opening conversation.

#include "game/scenes/popups/PopupCompetition.h"

#include "game/services/online/SavedGameScope.h"
#include "game/ui/widgets/PopupTestSupport.h"

#include "engine/files/FileUtils.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/ShellServices.h"
#include "game/core/shell/TextContainer.h"
#include "game/data/save/GameData.h"
#include "game/data/save/OrdersAndRanks.h"
#include "game/ui/widgets/RankProgressBar.h"
#include "game/services/online/GameDataNew.h"
#include "game/services/online/NetDataMgr.h"
#include "game/services/online/QMStorageCloud.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/ScalableBgSprite.h"
#include "game/ui/widgets/ScrollController.h"
#include "support/game/LocalGameServer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace gx::test {
namespace {

// A claim shows the game's shared loader icon, one sprite kept for the life
// of the program: made before the leak count's baseline like the other
// process-wide services.
void makeLoaderIcon() {
    // Guards against a second call: the sheet is loaded and the search paths are swapped once per
    // process, and later calls return at once.
    static bool made = false;
    if (made) return;
    made = true;
    auto* files = FileUtils::getInstance();
    // The caller's search paths are put back at the end, because the list set next serves only to
    // find the loader icon's sheet and would change how other tests resolve their files.
    const std::vector<std::string> paths = files->getSearchPaths();
    files->setSearchPaths({"resources-hd/", "resources-hd/batchnodes/", "values/", ""});
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("general_hud_assets.plist");
    showSmallLoaderIcon(false);
    // The sheet is dropped once the icon exists, so its frames don't stay in the shared cache and
    // hide a test that forgets to load the sheets it needs.
    SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("general_hud_assets.plist");
    files->setSearchPaths(paths);
    // Lookups made under the temporary paths may be cached, so the cache is emptied after the
    // paths are restored. Without this a later lookup could still return a file found through the
    // temporary list.
    files->purgeCachedEntries();
}
const ProcessWideService loaderIcon(&makeLoaderIcon);

// Signs a fresh client in to a local server for each test. A test normally calls setRankPoints()
// and then open(), in that order, since the columns are checked as they stand after opening.
class PopupCompetitionTest : public PopupTest {
protected:
    void SetUp() override {
        PopupTest::SetUp();
        _saved = std::make_unique<SavedGameScope>();
        for (const char* sheet : {"competition_assets.plist", "hud_assets.plist"})
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
        // The handler captures this fixture, so TearDown has to clear it before the fixture goes.
        setTipsHandler([this](const std::string& text) { tips.push_back(text); });
        layer = TutorialLayer::create();
        ASSERT_NE(layer, nullptr);
        std::string error;
        ASSERT_TRUE(server.start(&error)) << error;
        // The network client and cloud storage are process-wide, so what an earlier test left in
        // them is dropped before this sign-in is queued.
        NetDataMgr::resetForTests();
        QMStorageCloud::destroyInstance();
        auto* net = NetDataMgr::getInstance();
        net->requestNewSession();
        net->requestAccountNew();
        net->requestAccountInfo();
        // Both conditions matter: the account must be loaded, and the queue must be empty so that
        // no sign-in request is still waiting when a test sends its claim.
        ASSERT_TRUE(pumpUntil([] {
            return GameDataNew::getInstance()->accountData->accountInfoLoaded &&
                   NetDataMgr::getInstance()->getQueue().empty();
        }));
    }
    void TearDown() override {
        setTipsHandler(nullptr);
        // The popup goes before the layer it was created with, and the network client is reset
        // before the server stops. The saved-game scope ends after all of them.
        if (popup) popup->removeFromParent();
        popup.reset();
        // The fixture never adds the layer to the scene itself, so it calls cleanup directly
        // instead of relying on a removal to do so.
        layer->cleanup();
        layer.reset();
        NetDataMgr::resetForTests();
        QMStorageCloud::destroyInstance();
        server.stop();
        _saved.reset();
        PopupTest::TearDown();
    }
    bool pumpUntil(const std::function<bool()>& done, double seconds = 40) {
        return pumpFramesUntil([this] { frame(1.0f / 60); }, done, seconds);
    }
    // The account's perfect hunts count for the rank.
    static void setRankPoints(int points) {
        // Only the local copy of the account changes and the server isn't told, so the points must
        // be set after SetUp has received the account.
        auto account = GameDataNew::getInstance()->accountData;
        account->hasSync = true;
        account->perfect_nums = points;
    }
    // Replaces a popup that is still open, so a test can open twice. The returned pointer is owned
    // by the fixture's member and is null when creation failed. The half second lets the entrance
    // animation play before positions are read or tapped.
    PopupCompetition* open() {
        if (popup) popup->removeFromParent();
        popup = PopupCompetition::create(layer);
        if (!popup) return nullptr;
        popup->setPosition(centre);
        scene->addChild(popup.get(), 800);
        popup->animateIn();
        run(0.5f);
        return popup.get();
    }
    // The claim area of a rank, centred on its reward label.
    Vec2 claimPoint(int rank) const {
        // The column is looked up at each call, so after a claim has rebuilt it the point belongs
        // to the new column. A rank outside the list throws from at().
        return popup->getRankItems().at(static_cast<size_t>(rank))->convertToWorldSpace(Vec2(0, -42));
    }
    // Compares by identity and not by id, so a rebuilt column's button is told apart from the one
    // it replaced.
    bool listed(const std::shared_ptr<ButtonData>& button) const {
        const auto& buttons = popup->getButtons();
        return std::find(buttons.begin(), buttons.end(), button) != buttons.end();
    }

    LocalGameServer server;
    std::shared_ptr<PopupCompetition> popup;
    std::shared_ptr<TutorialLayer> layer;
    std::vector<std::string> tips;

private:
    std::unique_ptr<SavedGameScope> _saved;
};

TEST_F(PopupCompetitionTest, ColumnsGrowWithTheRankAndShowWhereThePlayerStands) {
    // 20 points: ranks 0 (5) and 1 (10) passed, 5 of rank 2's 25.
    setRankPoints(20);
    ASSERT_NE(open(), nullptr);
    const auto& items = popup->getRankItems();
    ASSERT_EQ(items.size(), 17u);
    for (int i = 0; i < 17; ++i) {
        // Columns are 230 apart and start at 122, which puts rank 16 at 3802. Another 122 after it
        // gives the 3924 content width used below; less the 846 wide view, 3078 is left to scroll.
        EXPECT_EQ(items[i]->getPosition(), Vec2(122 + 230.0f * i, -220)) << i;
        // The extra height is rounded from the rank's share of 100: rank 16 gives 1600 / 17 =
        // 94.1, so 94 on top of 190 makes 284.
        EXPECT_EQ(items[i]->getColumnHeight(), 190 + std::round(100.0f * i / 17)) << i;
    }
    EXPECT_EQ(items[16]->getColumnHeight(), 284);
    EXPECT_EQ(popup->getRankScroll()->getScrollRange(), Vec2(3924 - 846, 0));
    EXPECT_EQ(popup->getTotalPointsLabel()->getText(), "20");

    struct Case {
        int rank;
        bool reached, claimable, progress;
        float fill;
        int buttonId; // 0: none in the popup's list
    };
    // Each rank uses up its own points before the next one fills: 20 - 5 - 10 leaves 5, and 5 / 25
    // is the 0.2 of rank 2. Button ids are 1000 plus the rank when claimable and 100 plus the rank
    // otherwise; rank 3 and rank 16 have no listed button.
    const Case cases[] = {
        {0, true, true, true, 1.0f, 1000}, {1, true, true, true, 1.0f, 1001},  {2, true, false, true, 0.2f, 102},
        {3, false, false, false, 0.0f, 0}, {16, false, false, false, 0.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("rank " + std::to_string(c.rank));
        const auto& item = items[c.rank];
        EXPECT_EQ(item->isReached(), c.reached);
        EXPECT_EQ(item->isClaimable(), c.claimable);
        EXPECT_EQ(item->showsProgress(), c.progress);
        EXPECT_FLOAT_EQ(item->getFill(), c.fill);
        EXPECT_EQ(listed(item->getButtonData()), c.buttonId != 0);
        if (c.buttonId) {
            EXPECT_EQ(item->getButtonData()->buttonId, c.buttonId);
        }
        if (c.claimable) {
            EXPECT_EQ(item->getRewardLabel()->getText(), "点击领取");
        }
    }
    EXPECT_EQ(items[2]->getRewardAmount()->getText(), "10") << "the current rank shows its reward";
    EXPECT_EQ(items[3]->getRewardAmount(), nullptr);
    EXPECT_TRUE(popup->getProgressBar()->isVisible());
    EXPECT_EQ(popup->getTopRankBadge(), nullptr);
}

TEST_F(PopupCompetitionTest, APassedRankIsClaimedOnce) {
    setRankPoints(20);
    ASSERT_NE(open(), nullptr);
    EventRecorder events;
    events.listen("CASH_AMOUNT_UPDATED_11");
    const int jewels = GameDataNew::getInstance()->getJewelCount();
    // Holding the old button keeps it alive through the rebuild, so its address can't be reused
    // and the identity check below can't match by accident.
    const auto oldButton = popup->getRankItems()[0]->getButtonData();
    tap(1, claimPoint(0));
    EXPECT_TRUE(popup->isInputLocked());
    // The lock is released by the answer, so waiting for it also waits for the reward and the
    // rebuilt column checked next.
    ASSERT_TRUE(pumpUntil([this] { return !popup->isInputLocked(); }));
    EXPECT_TRUE(tips.empty());
    EXPECT_EQ(events.count("CASH_AMOUNT_UPDATED_11"), 1);
    EXPECT_EQ(GameDataNew::getInstance()->getJewelCount(), jewels + 10);
    // Fetched only after the answer, because the claim replaces the column.
    const auto& item = popup->getRankItems()[0];
    EXPECT_TRUE(item->isClaimed());
    EXPECT_NE(item->getCheckMark(), nullptr);
    EXPECT_FALSE(item->getProgressStroke()->isVisible()) << "a claimed rank keeps its fill without the stroke";
    // Only the rebuilt column's badge answers now.
    EXPECT_FALSE(listed(oldButton));
    EXPECT_TRUE(listed(item->getButtonData()));
    EXPECT_EQ(item->getButtonData()->buttonId, 100);
    // The same spot is tapped again and given time to send something; the server's count staying
    // at one shows that the claimed badge sends no second request.
    tap(2, claimPoint(0));
    run(0.5f);
    EXPECT_EQ(server.calls("designation/finish"), 1);
    EXPECT_TRUE(popup->getRankItems()[1]->isClaimable()) << "the next passed rank is still to claim";
}

TEST_F(PopupCompetitionTest, ARefusedClaimShowsTheMessageAndStaysClaimable) {
    setRankPoints(20);
    ASSERT_NE(open(), nullptr);
    // Stopped only after sign-in and opening, so it is the claim itself that gets no service.
    server.stopServing();
    tap(1, claimPoint(1));
    // The state is read as soon as the message appears, so the popup must be unlocked no later
    // than the message is shown.
    ASSERT_TRUE(pumpUntil([this] { return !tips.empty(); }, 60));
    EXPECT_FALSE(popup->isInputLocked());
    EXPECT_TRUE(popup->getRankItems()[1]->isClaimable());
    EXPECT_TRUE(listed(popup->getRankItems()[1]->getButtonData()));
}

TEST_F(PopupCompetitionTest, AReplyAfterThePopupWentStillRecordsTheClaim) {
    setRankPoints(20);
    ASSERT_NE(open(), nullptr);
    tap(1, claimPoint(0));
    // Removing the popup and dropping the fixture's reference leaves the reply to arrive without
    // them. The result is then read from the game data, so recording a claim must not depend on
    // the popup still being there.
    popup->removeFromParent();
    popup.reset();
    run(0.1f);
    ASSERT_TRUE(pumpUntil([] { return GameDataNew::getInstance()->isDesignationFinished(0); }));
}

TEST_F(PopupCompetitionTest, ADragFromABadgeScrollsTheLadder) {
    setRankPoints(20);
    ASSERT_NE(open(), nullptr);
    const auto& item = popup->getRankItems()[2];
    ASSERT_EQ(item->getButtonData()->buttonId, 102);
    // A node's position is in its parent's space, so the conversion goes through the parent and
    // not through the holder itself.
    const Vec2 badge = item->getBadgeHolder()->getParent()->convertToWorldSpace(item->getBadgeHolder()->getPosition());
    const float before = item->convertToWorldSpace(Vec2()).x;
    touch("began", 1, badge);
    frame(1.0f / 60);
    // Six moves of 15 add up to 90, each with a frame of its own, and the touch ends where the
    // last move left it. The final check asks for only 30, so the ladder may lag behind the finger
    // or start late.
    for (int step = 1; step <= 6; ++step) {
        touch("moved", 1, badge - Vec2(15.0f * step, 0));
        frame(1.0f / 60);
    }
    EXPECT_TRUE(popup->getRankScroll()->isDragging());
    touch("ended", 1, badge - Vec2(90, 0));
    frame(1.0f / 60);
    EXPECT_LT(item->convertToWorldSpace(Vec2()).x, before - 30) << "the ladder moved with the finger";
}

TEST_F(PopupCompetitionTest, PastTheTopRankEveryRankIsPassedAndTheBadgeShows) {
    // Far above what the ladder asks in total, so no rank is left in progress: the bar is hidden
    // and the top badge is made.
    setRankPoints(5000);
    ASSERT_NE(open(), nullptr);
    for (const auto& item : popup->getRankItems()) EXPECT_TRUE(item->isClaimable()) << item->getRank();
    EXPECT_FALSE(popup->getProgressBar()->isVisible());
    EXPECT_EQ(popup->getRankHeader()->getPosition(), Vec2(0, 164));
    ASSERT_NE(popup->getTopRankBadge(), nullptr);
    EXPECT_EQ(popup->getTopRankBadge()->getChildrenCount(), 2);
}

TEST_F(PopupCompetitionTest, TheRankTutorialStartsOnTheFirstOpeningOnly) {
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(layer->getConversationId(), 27);
    EXPECT_TRUE(GameData::getInstance()->hasDoneFlag("jjdibdsf28"));
    // Conversation 1 serves as a marker. Had the second opening started the tutorial again, the id
    // would be back at 27.
    layer->startConversation(1);
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(layer->getConversationId(), 1);
}

TEST_F(PopupCompetitionTest, ARankOutsideTheLadderMakesNoColumn) {
    // Valid ranks are 0 to 16, so -1 and 17 are the values just outside either end.
    for (int rank : {-1, 17, 1000}) {
        EXPECT_EQ(RankItem::create(rank), nullptr) << rank;
    }
    EXPECT_EQ(RankItem::extraHeight(0), 0);
    EXPECT_EQ(RankItem::extraHeight(16), 94);
}

} // namespace
} // namespace gx::test
