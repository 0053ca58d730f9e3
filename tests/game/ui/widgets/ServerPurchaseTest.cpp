// Plutonium purchases of a popup through the real game-server client against
// the local game server: the account is funded from the save, a paid purchase
// lowers the server's balance, and a refused order stays pending so that the
// next press asks the server about it instead of buying again.

#include "game/ui/widgets/PopupTestSupport.h"

#include "engine/files/FileUtils.h"
#include "engine/scene/Sprite.h"
#include "game/core/shell/ShellServices.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/QMNSUD.h"
#include "game/services/online/GameDataNew.h"
#include "game/services/online/NetDataMgr.h"
#include "game/services/online/OnlineHooks.h"
#include "game/services/online/OnlineSettings.h"
#include "game/services/online/QMStorageCloud.h"
#include "game/ui/widgets/BuyButton.h"
#include "support/TempFolder.h"
#include "support/game/LocalGameServer.h"

#include <functional>

namespace gx::test {
namespace {

class ServerPurchaseTest : public PopupTest {
protected:
    void SetUp() override {
        PopupTest::SetUp();
        folder = makeTempDir("serverbuy");
        FileUtils::getInstance()->setWritablePath(folder);
        std::string error;
        ASSERT_TRUE(server.start(&error)) << error;
        restartGame();
        PopupController::setPlutoniumPurchases(nullptr); // the server client
        setTipsHandler([this](const std::string& text) { tips.push_back(text); });
    }
    void TearDown() override {
        setTipsHandler(nullptr);
        popup.reset();
        restartGame();
        server.stop();
        removeTree(folder);
        PopupTest::TearDown();
    }
    static void restartGame() {
        NetDataMgr::resetForTests();
        QMStorageCloud::destroyInstance();
        GameDataNew::destroyInstance();
        GameData::destroyInstance();
        QMNSUD::unload();
    }
    bool pumpUntil(const std::function<bool()>& done, double seconds = 15) {
        return pumpFramesUntil([this] { frame(1.0f / 60); }, done, seconds);
    }
    int serverCalls(const std::string& path) const { return server.calls(path); }
    // A new player with 500 plutonium in the save: the server account is
    // made from it.
    void signIn() {
        GameData::getInstance()->getGeneralInfo()->premiumCurrency = 500;
        auto* net = NetDataMgr::getInstance();
        net->requestNewSession();
        net->requestAccountNew();
        net->requestAccountInfo();
        ASSERT_TRUE(pumpUntil([] { return GameDataNew::getInstance()->getJewelCount() == 500; }));
    }
    void openPopup() {
        TestPopup::Config config;
        config.type = 11;
        popup = open(config);
        ASSERT_TRUE(popup);
    }

    std::string folder;
    LocalGameServer server;
    std::shared_ptr<TestPopup> popup;
    std::vector<std::string> tips;
};

TEST_F(ServerPurchaseTest, PaidPurchaseLowersTheServerBalance) {
    signIn();
    openPopup();
    auto button = popup->addBuyButton(51, 7, 120);
    // The server's answer is held, so that the wait is seen however fast it
    // would answer.
    server.holdReplies("account/jewelConsume");
    tap(1, centre);
    ASSERT_TRUE(pumpUntil([this] { return server.heldReplies() > 0; }));
    EXPECT_TRUE(button->spinner->isVisible());
    EXPECT_TRUE(popup->isInputLocked());
    EXPECT_TRUE(popup->purchases.empty()) << "nothing granted before the answer";
    server.releaseReplies();
    ASSERT_TRUE(pumpUntil([this] { return !popup->purchases.empty(); }));
    EXPECT_EQ(popup->purchases, (std::vector<int>{7}));
    EXPECT_EQ(GameDataNew::getInstance()->getJewelCount(), 380);
    EXPECT_FALSE(popup->isInputLocked());
    EXPECT_FALSE(button->spinner->isVisible());
    EXPECT_EQ(serverCalls("account/jewelConsume"), 1);
    EXPECT_TRUE(tips.empty());
}

TEST_F(ServerPurchaseTest, ServerRefusalShowsItsMessageAndChargesNothing) {
    signIn();
    openPopup();
    popup->addBuyButton(51, 8, 100);
    popup->getButtonDataWithId(8)->productId = "no.such.product";
    tap(1, centre);
    ASSERT_TRUE(pumpUntil([this] { return !tips.empty(); }));
    EXPECT_FALSE(tips.front().empty());
    EXPECT_TRUE(popup->purchases.empty());
    EXPECT_FALSE(popup->isInputLocked());
    EXPECT_EQ(GameDataNew::getInstance()->getJewelCount(), 500);
    EXPECT_EQ(serverCalls("product/buy"), 1);
}

TEST_F(ServerPurchaseTest, UnansweredOrderStaysAndTheNextPressAsksAboutIt) {
    signIn();
    openPopup();
    popup->addBuyButton(51, 9, 80);
    popup->getButtonDataWithId(9)->productId = "product0001";
    server.stopServing(); // the order cannot reach the server
    tap(1, centre);
    ASSERT_TRUE(pumpUntil([this] { return !tips.empty(); }, 30));
    EXPECT_TRUE(popup->purchases.empty());
    EXPECT_FALSE(popup->isInputLocked());
    auto pending = GameData::getInstance()->findPendingOrderByProductId("product0001");
    ASSERT_TRUE(pending);
    ASSERT_FALSE(pending->orderId.empty());

    // A second purchase would store a second order; a query keeps the one.
    const std::string orderId = pending->orderId;
    tap(1, centre);
    ASSERT_TRUE(pumpUntil([this] { return tips.size() >= 2; }, 30));
    EXPECT_EQ(GameData::getInstance()->pendingOrdersArray().size(), 1u);
    auto still = GameData::getInstance()->findPendingOrderByProductId("product0001");
    ASSERT_TRUE(still);
    EXPECT_EQ(still->orderId, orderId);
    EXPECT_TRUE(popup->purchases.empty());
}

} // namespace
} // namespace gx::test
