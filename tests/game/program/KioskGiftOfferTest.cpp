// The gift pack the game server puts on sale, as the kiosk offers it: a new
// player, whose first session is made in this very run, gets the offer in
// that run; and a sale the server runs for decades keeps its button and
// counts its days instead of vanishing.

#include "KioskPlayer.h"

#include "game/core/shell/TextContainer.h"

#include <cstdlib>
#include <ctime>
#include <string>

namespace gx::test {
namespace {

// The gift list of a server with the first gift pack on sale until `stamp`
// ("%Y%m%d%H%M%S" in the server's time, UTC+8).
std::string giftRules(const std::string& stamp) {
    return std::string(R"({"gifts": [{"id": "gift0001", "rem_from_sale_ts": ")") + stamp + R"("}]})";
}

// The sale's end `days` days and an hour from now, in the server's time.
std::string stampInDays(int days) {
    const std::time_t end = std::time(nullptr) + days * 24 * 3600 + 3600 + 8 * 3600;
    std::tm parts{};
    gmtime_r(&end, &parts);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &parts);
    return stamp;
}

class GiftOnSaleForThirtyDays : public KioskPlayer {
protected:
    std::string serverRules() const override { return giftRules(stampInDays(30)); }
};

// The first start on this device: the store's catalogue is loaded at the
// menu before the first session exists, and the server tells which packs are
// on sale only to a session. Once the session stands the list is asked for,
// so the kiosk of this same run shows the gift button and its thirty days.
TEST_F(GiftOnSaleForThirtyDays, ANewPlayerIsOfferedTheGiftInTheFirstRun) {
    KioskScene* kiosk = enterKioskAtLevel(5);
    ASSERT_NE(kiosk, nullptr);
    EXPECT_GE(serverCalls("/gift/list"), 1) << "the packs on sale were never asked for";
    ASSERT_TRUE(kiosk->hasGiftButton()) << "a new player is not offered the gift on sale";
    ButtonData* gift = kiosk->buttonWithId(KioskScene::kGiftButtonId);
    ASSERT_NE(gift, nullptr);
    EXPECT_EQ(whyNotSeen(gift->getGraphics().get()), "");
    ASSERT_NE(kiosk->getGiftTimeText(), nullptr);
    EXPECT_EQ(kiosk->getGiftTimeText()->getText(), "30 天");
}

class GiftOnSaleUntil2100 : public KioskPlayer {
protected:
    std::string serverRules() const override { return giftRules("21000101000000"); }
};

// A sale that ends in 2100 is more seconds away than an int holds: the
// button stays, and its countdown shows the days left, well over 26,000
// (seventy-three years of them at the least).
TEST_F(GiftOnSaleUntil2100, ASaleThatRunsForDecadesKeepsItsButtonAndCountsItsDays) {
    KioskScene* kiosk = enterKioskAtLevel(5, [this] {
        // The start that asks the server with the session it keeps.
        ASSERT_TRUE(restartProgram());
        waitForMenu();
    });
    ASSERT_NE(kiosk, nullptr);
    ASSERT_TRUE(kiosk->hasGiftButton()) << "the long sale's button went";
    runSeconds(2);
    ASSERT_TRUE(kiosk->hasGiftButton()) << "the long sale's button went after its first seconds";
    TextContainer* left = kiosk->getGiftTimeText();
    ASSERT_NE(left, nullptr);
    const std::string text = left->getText();
    ASSERT_GT(text.size(), 4u) << text;
    EXPECT_EQ(text.substr(text.size() - 4), " 天") << text;
    const long days = std::strtol(text.c_str(), nullptr, 10);
    EXPECT_GT(days, 26000) << text;
    EXPECT_LT(days, 27000) << text;
}

} // namespace
} // namespace gx::test
