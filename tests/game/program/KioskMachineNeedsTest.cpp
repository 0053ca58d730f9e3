// A machine that cannot start says what it needs: over the greyed start
// button of its zombie list a line tells how many zombies the machine takes
// when the collection holds fewer, or how many are still to pick; once all
// are picked the line goes and the button starts the run.

#include "KioskPlayer.h"

#include "game/core/shell/TextContainer.h"
#include "game/scenes/kiosk/KioskScene.h"
#include "game/scenes/kiosk/ZombieMachine.h"
#include "game/scenes/popups/ZombieListCards.h"
#include "game/scenes/popups/ZombieListDialog.h"
#include "game/ui/widgets/ButtonData.h"

#include <string>

namespace gx::test {
namespace {

class KioskMachineNeeds : public KioskPlayer {
protected:
    // The kiosk entered owning `owned` zombies of kind 101, and machine 1's
    // zombie list opened on the first floor (the machine in `opened`); null
    // (with a failure) otherwise.
    ZombieListDialog* openMachineOnesList(int owned, ZombieMachine** opened = nullptr) {
        KioskScene* kiosk = enterKioskWithOnlyZombies(5, 101, owned);
        if (kiosk == nullptr) {
            ADD_FAILURE() << "the kiosk was not entered";
            return nullptr;
        }
        ZombieMachine* machine = kiosk->machineWithId(1);
        if (machine == nullptr) {
            ADD_FAILURE() << "the kiosk has no machine 1";
            return nullptr;
        }
        if (opened) *opened = machine;
        showFloorOne();
        ZombieListDialog* dialog = openZombieList(kiosk, machine);
        if (dialog == nullptr) ADD_FAILURE() << "an idle machine opens the zombie list";
        return dialog;
    }
};

// Machine 1 takes three zombies of kind 101; the player owns one.
TEST_F(KioskMachineNeeds, WithTooFewZombiesTheGreyedStartButtonSaysHowManyTheMachineTakes) {
    ZombieListDialog* dialog = openMachineOnesList(1);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->getShownList().size(), 1u) << "the list shows more zombies than the one owned";
    ASSERT_TRUE(pickListedZombies(dialog, 1));
    runSeconds(0.5);
    TextContainer* need = dialog->getProductionNeed();
    ASSERT_NE(need, nullptr) << "the greyed start button says nothing";
    EXPECT_EQ(need->getText(), "这台机器要3只僵尸才能开始生产，你只有1只：去抓更多吧。");
    EXPECT_EQ(whyNotSeen(need), "");
}

// With the three owned, the line counts down the zombies still to pick.
TEST_F(KioskMachineNeeds, TheGreyedStartButtonCountsTheZombiesStillToPick) {
    ZombieMachine* machine = nullptr;
    ZombieListDialog* dialog = openMachineOnesList(3, &machine);
    ASSERT_NE(dialog, nullptr);
    runSeconds(0.5);
    const struct {
        int picked;
        const char* said;
    } steps[] = {{0, "再选3只僵尸就能开始生产。"}, {1, "再选2只僵尸就能开始生产。"}, {2, "再选1只僵尸就能开始生产。"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.picked);
        TextContainer* need = dialog->getProductionNeed();
        ASSERT_NE(need, nullptr) << "the greyed start button says nothing";
        EXPECT_EQ(need->getText(), step.said);
        EXPECT_EQ(whyNotSeen(need), "");
        const auto listed = dialog->getShownList();
        ASSERT_GT(listed.size(), static_cast<size_t>(step.picked));
        ZombieListScrollButton* card = dialog->cardFor(listed[step.picked].get());
        ASSERT_NE(card, nullptr);
        tapNode(card);
        runFrames(2);
    }
    ASSERT_NE(dialog->getProductionNeed(), nullptr);
    EXPECT_FALSE(isShown(dialog->getProductionNeed())) << "all three picked: the line stays";
    tapButton(dialog->getButtonDataWithId(ZombieListDialog::kProductionButtonId).get());
    runFrames(2);
    EXPECT_TRUE(machine->isProducing());
}

} // namespace
} // namespace gx::test
