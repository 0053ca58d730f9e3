// A plant's cycle finished at once for plutonium, through the game server:
// the speed-up button sends one jewel request, its reply finishes the cycle
// and the output waits for a tap; with too few jewels the offer of more
// opens instead and nothing is sent.

#include "support/game/PlantWorkers.h"
#include "HomeLandPlayer.h"

#include "game/core/shell/Clock.h"
#include "game/core/shell/TextContainer.h"
#include "game/data/save/GameDataRecords.h"
#include "game/services/online/GameDataNew.h"
#include "game/scenes/popups/PopupNotEnoughResources.h"

#include <memory>

namespace gx::test {
namespace {

class HomeLandSpeedUp : public HomeLandPlayer {
protected:
    // Two level-1 workers on the power plant, its cycle with `left` seconds
    // to go.
    static void runPowerPlant(int64_t left) {
        const auto data = GameData::getInstance();
        auto a = plantWorker(10, 4, 901), b = plantWorker(10, 4, 902);
        data->setZombieCollection({a, b});
        data->assignFactoryWorkers(0, {a, b}, -1);
        data->startFactoryCycle(0, false);
        data->getHomeData()->factories[0]->tekeTimes = static_cast<int64_t>(getDeviceTime()) + left;
        ASSERT_TRUE(data->saveHomeData());
    }
    static const char* const kConsume;
};
const char* const HomeLandSpeedUp::kConsume = "account/jewelConsume";

TEST_F(HomeLandSpeedUp, PaidSpeedUpFinishesTheCycleThroughTheServerAndTheOutputIsGathered) {
    launchAsHomeLandPlayer();
    const int jewels = GameDataNew::getInstance()->getJewelCount();
    ASSERT_GE(jewels, 6) << "a new account's jewels pay an hour's speed-up";
    runPowerPlant(3600);
    HomeLand* home = enterFromMenu();
    ASSERT_NE(home, nullptr);
    ASSERT_EQ(home->getCurrentPlant(), 0);
    ASSERT_NE(home->getSpeedUpPriceLabel(), nullptr);
    EXPECT_EQ(home->getSpeedUpPriceLabel()->getText(), "6");
    ASSERT_TRUE(home->getProductionPanel()->isVisible());
    const auto data = GameData::getInstance();
    const FactoryDataObject& plant = *data->getHomeData()->factories[0];
    const int resource = plant.ptype;
    ASSERT_GE(resource, 0);
    const int before = data->getHomeData()->homeres[resource];

    auto button = home->getButtonWithId(7);
    ASSERT_TRUE(button && button->graphics);
    tapButton(button.get());
    // Until the reply, touches are off: a second tap sends nothing.
    if (plant.tekeTimes != 0) {
        EXPECT_FALSE(home->isTouchEnabled());
    }
    tapButton(button.get());
    ASSERT_TRUE(runUntil([&plant] { return plant.tekeTimes == 0; }, 20)) << serverText();
    runSeconds(0.5);
    EXPECT_EQ(serverCalls(kConsume), 1);
    EXPECT_EQ(GameDataNew::getInstance()->getJewelCount(), jewels - 6);
    EXPECT_TRUE(home->isTouchEnabled());
    EXPECT_EQ(plant.product, 1);
    EXPECT_EQ(plant.result[0], 70) << "a whole cycle's output";
    EXPECT_EQ(plant.speedUpTimes, 1);
    EXPECT_FALSE(home->getProductionPanel()->isVisible());
    // No speed-up is left pending: another plant's may start.
    FactoryDataObject& smelting = *data->getHomeData()->factories[1];
    smelting.tekeTimes = static_cast<int64_t>(getDeviceTime()) + 600;
    smelting.product = 0;
    EXPECT_TRUE(data->requestFactorySpeedUp(1));
    data->applyFactorySpeedUp(-1, false);
    smelting.tekeTimes = 0;

    // The output waits for a tap on the plant.
    tap(stripPoint());
    runSeconds(0.5);
    EXPECT_EQ(data->getHomeData()->homeres[resource], before + 70);
    EXPECT_EQ(plant.result[0], 0);
    EXPECT_EQ(serverCalls(kConsume), 1);
}

TEST_F(HomeLandSpeedUp, TooFewJewelsOfferMoreAndSendNothing) {
    launchAsHomeLandPlayer();
    GameDataNew::getInstance()->setJewelCount(5);
    runPowerPlant(3600);
    HomeLand* home = enterFromMenu();
    ASSERT_NE(home, nullptr);
    auto button = home->getButtonWithId(7);
    ASSERT_TRUE(button && button->graphics);
    tapButton(button.get());
    ASSERT_TRUE(runUntil([home] { return home->getNotEnoughPopup() != nullptr; }, 10));
    auto* offer = dynamic_cast<PopupNotEnoughResources*>(home->getNotEnoughPopup());
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->getKind(), 1) << "plutonium";
    EXPECT_EQ(offer->getAmount(), 6);
    runSeconds(1.0);
    EXPECT_EQ(serverCalls(kConsume), 0);
    const FactoryDataObject& plant = *GameData::getInstance()->getHomeData()->factories[0];
    EXPECT_NE(plant.tekeTimes, 0) << "the cycle runs on";
    EXPECT_TRUE(GameData::getInstance()->requestFactorySpeedUp(0)) << "the pending speed-up was cleared";
    GameData::getInstance()->applyFactorySpeedUp(-1, false);
}

// The device believes it has the plutonium, the server knows better: the
// refusal's words are shown over the scene, the cycle runs on, touches come
// back and the speed-up can be asked again.
TEST_F(HomeLandSpeedUp, ARefusedSpeedUpShowsTheServersWordsAndLeavesTheCycleRunning) {
    launchAsHomeLandPlayer();
    const int jewels = GameDataNew::getInstance()->getJewelCount();
    ASSERT_LT(jewels, 12) << "the account cannot pay two hours";
    GameDataNew::getInstance()->setJewelCount(20);
    runPowerPlant(7200);
    HomeLand* home = enterFromMenu();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->getSpeedUpPriceLabel()->getText(), "12");
    auto button = home->getButtonWithId(7);
    ASSERT_TRUE(button && button->graphics);
    tapButton(button.get());
    ASSERT_TRUE(runUntil([this] { return serverCalls(kConsume) == 1; }, 20));
    ASSERT_TRUE(runUntil([home] { return home->isTouchEnabled(); }, 20)) << "touches came back";
    runSeconds(0.2);
    const auto* tip = findNode([home](Node* node) {
        auto* text = dynamic_cast<TextContainer*>(node);
        return text && node->getParent() == home && !text->getText().empty();
    });
    EXPECT_NE(tip, nullptr) << "the refusal is shown";
    EXPECT_EQ(home->getNotEnoughPopup(), nullptr);
    const FactoryDataObject& plant = *GameData::getInstance()->getHomeData()->factories[0];
    EXPECT_NE(plant.tekeTimes, 0) << "the cycle runs on";
    EXPECT_EQ(plant.speedUpTimes, 0);
    // Asked again, a second request goes out.
    tapButton(button.get());
    EXPECT_TRUE(runUntil([this] { return serverCalls(kConsume) == 2; }, 20));
}

} // namespace
} // namespace gx::test
