// The machine popup over a producing machine of the real game data: its price
// by the time left, when the boost is offered, its self-closing, the paid
// boost's record change and event, and the video button by player level.

#include "game/scenes/shop/PopupMachine.h"

#include "game/scenes/shop/ShopTestSupport.h"

#include "engine/text/Label.h"
#include "game/core/shell/Clock.h"
#include "game/core/shell/TextContainer.h"
#include "game/catalogues/kiosk/MachineInfo.h"

namespace gx::test {
namespace {

// Opens the popup on a machine whose remaining time is chosen by the test, then reads its widgets.
// The clock is a fixed number, so time left is set by moving productionStart in the machine's
// record, and the popup picks up the change when refreshBoostView() is called. The record is
// shared with the game data, which is why a test can alter it through its own pointer while the
// popup is open. Money and touches are left out: the tests call purchaseCompleted() and
// buttonClicked() themselves.
class PopupMachineTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        // The clock reads now through this on each call, so time stands still unless a test
        // changes the field, and the function must be removed before the fixture is destroyed.
        setDeviceClock([this] { return now; });
        setClockOffset(0);
    }
    // A test may have opened no popup, hence the check. The scene runs on for a moment while the
    // fixed clock is still in place, and the clock is removed after that.
    void TearDown() override {
        if (popup) {
            popup->openerListeners().clear();
            popup->removeFromParent();
        }
        popup.reset();
        run(0.1f);
        setDeviceClock(nullptr);
        ShopTest::TearDown();
    }

    // The first machine whose run lasts more than two minutes and a bit.
    static int longMachine() {
        // The run must exceed 121 seconds because the tests place a machine with 121 seconds to
        // go, which has to fit inside it. A result of 0 means that no machine qualifies.
        for (int id = 1; id <= 38; ++id)
            if (MachineInfo::infoForMachine(id)->runSeconds > 121) return id;
        return 0;
    }
    // The machine producing with `secondsLeft` of its run to go.
    std::shared_ptr<GameDataForMachine> producing(double secondsLeft) {
        auto record = data()->getMachineData(machineId);
        // The run length is looked up for the record's own levels, so the start time below fits
        // this very machine.
        auto info = MachineInfo::infoForMachineWithLevel(machineId, record->level, record->productUpgradeLevel);
        record->producing = true;
        record->boosted = false;
        record->productsMade = 0;
        // A run of 300 seconds with 121 left must have begun 179 seconds ago.
        record->productionStart = now - (info->runSeconds - secondsLeft);
        data()->saveMachineData(*record);
        return record;
    }
    void openPopup() {
        popup = PopupMachine::create(machineId, nullptr);
        ASSERT_TRUE(popup);
        popup->setPosition(centre);
        scene->addChild(popup.get(), 800);
        popup->animateIn();
        run(0.4f);
    }

    double now = 1800000000;
    // Evaluated when the fixture is constructed, before SetUp, so the machine catalogue has to be
    // readable by then.
    int machineId = longMachine();
    std::shared_ptr<PopupMachine> popup;
};

TEST_F(PopupMachineTest, PriceIsOnePlutoniumPerStartedTwoMinutesAndTheOfferEndsAtFiveSeconds) {
    // The price is the seconds divided by 120 and rounded up: 121 starts a second two minutes and
    // costs 2, exactly 120 still costs 1, and nothing left costs nothing.
    EXPECT_EQ(PopupMachine::boostPriceForSeconds(121), 2);
    EXPECT_EQ(PopupMachine::boostPriceForSeconds(120), 1);
    EXPECT_EQ(PopupMachine::boostPriceForSeconds(6), 1);
    EXPECT_EQ(PopupMachine::boostPriceForSeconds(0), 0);

    ASSERT_NE(machineId, 0);
    auto info = MachineInfo::infoForMachine(machineId);
    // The table below depends on this limit: with 6 seconds left the boost is offered, with
    // exactly 5 it is not.
    ASSERT_EQ(info->boostMinSeconds, 5);
    ASSERT_GT(info->runSeconds, 121);
    const struct {
        double left;
        bool offered;
        int price;
    } cases[] = {{121, true, 2}, {120, true, 1}, {6, true, 1}, {5, false, 0}};
    // The kiosk's free first boost has been used: the boost has its price.
    data()->getKioskData()->freeBoostPending = false;
    auto record = producing(121);
    openPopup();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left);
        record->productionStart = now - (info->runSeconds - c.left);
        popup->refreshBoostView();
        EXPECT_EQ(popup->getBoostButton()->isVisible(), c.offered);
        EXPECT_EQ(popup->getHelpText()->isVisible(), c.offered);
        // Hiding the button is not enough; its touch entry has to be switched off along with it.
        EXPECT_EQ(popup->getButtonDataWithId(PopupMachine::kBoostButtonId)->takesTouches, c.offered);
        if (c.offered) {
            EXPECT_EQ(popup->getBoostButton()->price, c.price);
        }
        EXPECT_EQ(popup->getTimeText()->getText(), formatTime(static_cast<int>(c.left)));
        // Even at 5 seconds, where the offer is gone, the popup stays open and goes on showing the
        // time.
        EXPECT_FALSE(popup->isClosing());
    }
    EventRecorder events;
    events.listen("ANIMATED_OUT_0");
    record->productionStart = now - (info->runSeconds - 1);
    // Refreshed twice on purpose: the second call meets a popup that is already closing and must
    // not announce the closing again, so the count below stays at one.
    popup->refreshBoostView();
    popup->refreshBoostView();
    EXPECT_TRUE(popup->isClosing()) << "one second left: the run is over";
    run(0.3f);
    EXPECT_EQ(events.count("ANIMATED_OUT_0"), 1);
}

TEST_F(PopupMachineTest, ARecordThatIsNotProducingShowsTheWholeRunAndABoostedOneNoOffer) {
    auto record = data()->getMachineData(machineId);
    record->producing = false;
    openPopup();
    auto info = MachineInfo::infoForMachine(machineId);
    // Nothing is running, so the text gives the length of a full run instead of a time left.
    EXPECT_EQ(popup->getTimeText()->getText(), formatTime(info->runSeconds));
    EXPECT_FLOAT_EQ(popup->getBarFill()->getScaleX(), PopupMachine::kBarWidth / 10);
    EXPECT_EQ(popup->getProductsLabel()->getString(), std::to_string(info->productsPerRun));

    producing(300);
    // Must come after producing(), which sets boosted back to false. It works through the older
    // pointer because both name the same record.
    record->boosted = true;
    popup->refreshBoostView();
    EXPECT_FALSE(popup->getBoostButton()->isVisible());
    EXPECT_EQ(popup->getTimeText()->getText(), "");
}

TEST_F(PopupMachineTest, APaidBoostMarksTheRecordAndPostsTheMachineIdReadableAfterTheDispatch) {
    auto kiosk = data()->getKioskData();
    // Set beforehand so that finding it false later proves that the purchase cleared it.
    kiosk->freeBoostPending = true;
    data()->saveKioskData();
    auto record = producing(300);
    openPopup();
    // Only the pointer is kept during the dispatch; it is read afterwards, which would fail if the
    // event carried the address of a local variable.
    int* carried = nullptr;
    auto listener = QMUtils::addCustomEventListenerCallWithEventCustom(
        "MACHINE_BOOSTED_0", [&carried](EventCustom* event) { carried = static_cast<int*>(event->getUserData()); });
    popup->purchaseCompleted(PopupMachine::kBoostButtonId);
    ASSERT_NE(carried, nullptr);
    EXPECT_EQ(*carried, machineId) << "the int stays valid after the dispatch";
    EXPECT_TRUE(record->boosted);
    EXPECT_EQ(record->productionStart, 0);
    EXPECT_FALSE(data()->getKioskData()->freeBoostPending) << "a paid boost clears the hint";
    EXPECT_DOUBLE_EQ(data()->getKioskData()->freeBoostTime, now);
    EXPECT_TRUE(popup->isClosing());

    // Saved: a fresh start reads the boosted record.
    SavedGameScope::restart();
    // The record is fetched again, because the pointer from before the restart would show the
    // values in memory whether or not they had been saved.
    auto reloaded = GameData::getInstance()->getMachineData(machineId);
    EXPECT_TRUE(reloaded->boosted);
    EXPECT_EQ(reloaded->productionStart, 0);
}

TEST_F(PopupMachineTest, VideoButtonFromLevelThirteen) {
    producing(300);
    data()->setPlayerLevel(12);
    openPopup();
    EXPECT_FALSE(popup->getVideoButton()->isVisible());
    // Alone, the boost button stands in the middle; with the video button shown, the two move to
    // either side of it.
    EXPECT_FLOAT_EQ(popup->getBoostButton()->getPositionX(), 0);
    // openPopup() overwrites the popup field and TearDown handles only the last one, so the first
    // is taken out by hand.
    popup->openerListeners().clear();
    popup->removeFromParent();

    data()->setPlayerLevel(13);
    openPopup();
    ASSERT_TRUE(popup->getVideoButton()->isVisible());
    EXPECT_LT(popup->getBoostButton()->getPositionX(), 0);
    EXPECT_GT(popup->getVideoButton()->getPositionX(), 0);
    // No video can be shown here: the button is inert.
    EXPECT_TRUE(popup->getButtonDataWithId(PopupMachine::kVideoButtonId)->isDisabled());
    // Called directly, past the touch handling, so the handler itself must ignore the disabled
    // button.
    popup->buttonClicked(PopupMachine::kVideoButtonId);
    EXPECT_FALSE(popup->isClosing());
    EXPECT_FALSE(data()->getMachineData(machineId)->boosted);
}

// 39 lies just past the last machine id that longMachine() goes through, and -1 is below the
// first.
TEST_F(PopupMachineTest, AnUnknownMachineGivesNoPopup) {
    EXPECT_FALSE(PopupMachine::create(39, nullptr));
    EXPECT_FALSE(PopupMachine::create(-1, nullptr));
}

} // namespace
} // namespace gx::test
