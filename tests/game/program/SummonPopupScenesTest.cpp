// The summoned zombie's popup as a player meets it outside the shop: a
// summon bought on the kiosk's black market, and the zombie a boss challenge
// pays, opened from the world map. The cards draw the zombies' end-screen
// pictures, which live in the level's sheet: the scenes do not load it, the
// popup does. Nothing here loads a sheet itself; a missing picture would be
// logged and drawn as a placeholder.

#include "KioskPlayer.h"
#include "WorldMapPlayer.h"

#include "engine/platform/Screenshot.h"
#include "game/core/shell/QMNSUD.h"
#include "game/data/save/BossChallengeState.h"
#include "game/data/save/GameDataRecords.h"
#include "game/data/scenes/SceneChanger.h"
#include "game/scenes/popups/PopupZombieConjure.h"
#include "game/scenes/worldmap/BossChallengePopup.h"
#include "game/scenes/worldmap/PopupBlackMarket.h"
#include "game/services/online/BlackMarkeData.h"
#include "game/services/online/GameDataNew.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/core/shell/TextContainer.h"

#include <memory>
#include <string>
#include <vector>

namespace gx::test {
namespace {

PopupZombieConjure* findSummonPopup(Node* node) {
    if (!node) return nullptr;
    if (auto* popup = dynamic_cast<PopupZombieConjure*>(node)) return popup;
    for (Node* child : node->getChildren())
        if (auto* popup = findSummonPopup(child)) return popup;
    return nullptr;
}

// What the open summon popup shows: its cards drawn with their zombies'
// pictures, nothing missing in the log, and a picture kept for a person.
template <class Player>
class SummonSeen : public Player {
protected:
    void expectCardsDrawn(PopupZombieConjure* popup, size_t cards, const std::string& picture) {
        ASSERT_NE(popup, nullptr);
        ASSERT_EQ(popup->getCards().size(), cards);
        for (const auto& card : popup->getCards()) {
            ASSERT_TRUE(card->getZombie());
            EXPECT_EQ(this->whyNotSeen(card->getFront()), "") << "the card's face";
            // The card's level reads whole: the zombie's head is drawn under
            // it, not over it.
            TextContainer* level = card->getLevelLabel();
            ASSERT_NE(level, nullptr);
            EXPECT_EQ(level->getText(), "Lv." + std::to_string(card->getZombie()->level));
            EXPECT_EQ(this->whyNotSeen(level), "") << "the card's level";
            EXPECT_EQ(this->whatIsDrawnOver(level, drawnBox(level)), "") << "the card's level is covered";
        }
        // The result is only looked at: its button says OK, not "strengthen".
        const auto shownText = [this, popup](const std::string& words) {
            return this->findNode([this, popup, &words](Node* node) {
                auto* text = dynamic_cast<TextContainer*>(node);
                if (!text || text->getText() != words || !this->isShown(text)) return false;
                for (Node* up = text->getParent(); up; up = up->getParent())
                    if (up == popup) return true;
                return false;
            });
        };
        EXPECT_EQ(shownText("确认强化"), nullptr) << "the summon's result offers to strengthen";
        Node* ok = shownText("确定");
        ASSERT_NE(ok, nullptr) << "the result's button says nothing";
        EXPECT_EQ(this->whyNotSeen(ok), "");
        EXPECT_EQ(this->logCount("missing resource:"), 0) << "the summoned zombie is drawn with its picture";
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = this->readFrame(&width, &height);
        const std::string path = buildPictureFolder("summon-popup") + picture + ".png";
        EXPECT_TRUE(writeScreenshotPNG(path, width, height, rgba)) << path;
    }
};

class SummonFromBlackMarket : public SummonSeen<KioskPlayer> {
protected:
    // The market as an earlier visit left it: its refresh not yet due, and
    // card 3 selling one zombie summon for coins (the shipped table's row).
    static void putSummonOnSale() {
        auto data = GameData::getInstance();
        data->advanceBlackMarketRefresh();
        auto online = GameDataNew::getInstance();
        online->loadBlackMarketCatalogue();
        auto& table = online->blackMarketCatalogue;
        ASSERT_TRUE(table.count(0) && table.count(1) && table.count(2) && table.count(3));
        std::shared_ptr<BlackMarkeData> summon;
        for (const auto& row : table[3])
            if (row->type == 1 && row->subType == 0 && !row->isDiamond) summon = row;
        ASSERT_TRUE(summon) << "the table sells a coin summon";
        std::vector<std::shared_ptr<BlackMarkeData>> offers;
        for (const auto& source :
             {table[0].at(0), table[1].at(0), table[2].at(0), summon, table[3].at(0), table[3].at(1)}) {
            auto offer = BlackMarkeData::create();
            offer->copyFrom(source);
            offers.push_back(offer);
        }
        online->blackMarketOffers = offers;
        online->saveBlackMarketOffers();
    }
};

TEST_F(SummonFromBlackMarket, ABoughtSummonShowsItsZombieInTheKiosk) {
    KioskScene* kiosk = enterKioskAtLevel(20, [] {
        GameData::getInstance()->addRewardCash(50000);
        putSummonOnSale();
    });
    ASSERT_NE(kiosk, nullptr);
    ASSERT_FALSE(HasFatalFailure());
    tapButton(kiosk->buttonWithId(KioskScene::kBlackMarketButtonId));
    runSeconds(1.2);
    auto* market = dynamic_cast<PopupBlackMarket*>(kiosk->getOpenPopup());
    ASSERT_NE(market, nullptr);
    ASSERT_EQ(GameDataNew::getInstance()->blackMarketOffers.at(3)->type, 1) << "the market kept its offers";
    const auto buy = market->getButtonDataWithId(3);
    ASSERT_TRUE(buy);
    auto data = GameData::getInstance();
    const size_t zombies = data->getZombieCollection().size();
    ASSERT_TRUE(tapButton(buy.get()));
    ASSERT_TRUE(runGameUntil([&] { return findSummonPopup(runningScene()) != nullptr; }, 2)) << "no summon popup";
    EXPECT_EQ(data->getZombieCollection().size(), zombies + 1);
    runSeconds(1.0);
    expectCardsDrawn(findSummonPopup(runningScene()), 1, "black-market");
}

class SummonFromBossChallenge : public SummonSeen<WorldMapPlayer> {};

TEST_F(SummonFromBossChallenge, TheThirdBossesZombieShowsOnTheMap) {
    // A returning player on the map, as a level's end brings them back,
    // every lesson of the map behind them; boss 3 was beaten in an earlier
    // run and its card pays a zombie.
    launchWithSession();
    ASSERT_FALSE(HasFatalFailure());
    const auto data = GameData::getInstance();
    data->setPlayerLevel(25);
    ASSERT_TRUE(markLessonsDone(40));
    BossChallenge::initDefaults();
    QMNSUD::setInteger(QMNSUD::getInstance(), BossChallenge::recordKey(3).c_str(), 20);
    WorldMap::resetLastArea();
    waitForMenu();
    SceneChanger::getInstance()->changeScene(SceneIds::WorldMap);
    ASSERT_TRUE(runUntil([this] { return map() != nullptr; }, 60));
    runSeconds(1.5);
    WorldMap* map = this->map();
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(tapButton(map->findButton(304).get()));
    runSeconds(1.0);
    auto* challenge = dynamic_cast<PopupBossChallenge*>(
        findNode([](Node* n) { return dynamic_cast<PopupBossChallenge*>(n) != nullptr && n->getParent() != nullptr; }));
    ASSERT_NE(challenge, nullptr) << "the boss button opens the challenge";
    ASSERT_EQ(challenge->getShownTab(), BossChallenge::tabOfBoss(3));
    const auto claim = challenge->getButtonDataWithId(2);
    ASSERT_TRUE(claim) << "boss 3's card offers its reward";
    const size_t zombies = data->getZombieCollection().size();
    ASSERT_TRUE(tapButton(claim.get()));
    ASSERT_TRUE(runGameUntil([&] { return findSummonPopup(runningScene()) != nullptr; }, 2)) << "no summon popup";
    EXPECT_EQ(data->getZombieCollection().size(), zombies + 1);
    runSeconds(1.0);
    expectCardsDrawn(findSummonPopup(runningScene()), 1, "boss-challenge");
}

} // namespace
} // namespace gx::test
