#pragma once

// The steps a kiosk player takes in the program-level tests: a returning
// player at a given player level whose early lessons are behind them presses
// play in the menu and lands in the kiosk.

#include "ProgramTestSupport.h"

#include "game/data/save/GameData.h"
#include "game/scenes/kiosk/KioskScene.h"
#include "game/services/online/LevelProgressionInfo.h"
#include "game/data/missions/MissionData.h"
#include "game/scenes/kiosk/ZombieMachine.h"
#include "game/ui/popups/ProfilePopupBind.h"
#include "game/scenes/popups/PopupNotEnoughResources.h"
#include "game/scenes/popups/ZombieListCards.h"
#include "game/scenes/popups/ZombieListDialog.h"
#include "game/scenes/shop/PopupMachine.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/PopupController.h"

#include <cmath>
#include <functional>
#include <string>

namespace gx::test {

class KioskPlayer : public PlayerTest {
protected:
    // Launched with the session and the menu ready; `beforePlay` may change
    // the saved game before the kiosk is built. Above level 3 the kiosk greets
    // a returning player with an offer (the account bind or a store pack);
    // the player closes it unless the test keeps it.
    KioskScene* enterKioskAtLevel(int playerLevel, const std::function<void()>& beforePlay = nullptr,
                                  bool keepEntryOffer = false) {
        launchWithSession();
        if (HasFatalFailure()) return nullptr;
        const auto data = GameData::getInstance();
        data->setPlayerLevel(playerLevel);
        for (int i = 0; i <= 8; ++i) data->addDoneFlag("jjdibdsf" + std::to_string(i));
        EXPECT_TRUE(data->saveDoneFlags());
        waitForMenu();
        if (HasFatalFailure()) return nullptr;
        if (beforePlay) beforePlay();
        tapMenuButton(MainMenu::kPlayButton);
        return waitForKiosk(keepEntryOffer);
    }

    // From the menu, plays into the kiosk, which must open on `lesson`: the
    // kiosk, or null (with the failure recorded) when it does not.
    KioskScene* playIntoKioskLesson(KioskScene::Lesson lesson) {
        waitForMenu();
        if (HasFatalFailure()) return nullptr;
        tapMenuButton(MainMenu::kPlayButton);
        KioskScene* kiosk = waitForKiosk();
        if (!kiosk) return nullptr;
        EXPECT_EQ(kiosk->getLesson(), lesson);
        return kiosk->getLesson() == lesson ? kiosk : nullptr;
    }

    // The kiosk at `playerLevel` with nothing in the zombie collection but
    // `count` zombies of `kind`: the machines' lists show only those.
    KioskScene* enterKioskWithOnlyZombies(int playerLevel, int kind, int count) {
        return enterKioskAtLevel(playerLevel, [kind, count] {
            auto data = GameData::getInstance();
            data->setZombieCollection({});
            data->addZombiesToCollection(kind, count);
        });
    }

    // Frames of game time (1/60 s each) until `done` holds, at most `seconds`.
    bool gameSecondsUntil(const std::function<bool()>& done, double seconds) {
        for (long frame = 0; frame < std::lround(seconds * 60); ++frame) {
            if (done()) return true;
            runFrames(1);
        }
        return done();
    }

    KioskScene* waitForKiosk(bool keepEntryOffer = false) {
        KioskScene* kiosk = nullptr;
        runUntil(
            [this, &kiosk] {
                kiosk = dynamic_cast<KioskScene*>(runningScene());
                return kiosk != nullptr;
            },
            60);
        if (kiosk) runSeconds(1.5);
        if (kiosk && !keepEntryOffer && isEntryOffer(kiosk->getOpenPopup())) {
            EXPECT_TRUE(closeTopPopup(kiosk, PopupController::kCloseButtonId)) << "the entry offer stays";
        }
        return kiosk;
    }

    static bool isEntryOffer(PopupController* popup) {
        return dynamic_cast<ProfilePopupBind*>(popup) != nullptr ||
               dynamic_cast<PopupNotEnoughResources*>(popup) != nullptr;
    }

    // Puts the player at `level` with every mission done, when that level's
    // missions are all counted ones (sales, catches); whether they were.
    static bool finishCountedMissionsAt(int level) {
        GameData::getInstance()->setPlayerLevel(level);
        auto progression = LevelProgressionInfo::getInstance();
        progression->buildMissions();
        for (const auto& m : progression->getMissions())
            if (m->_kind != MissionKind::CertainProduct && m->_kind != MissionKind::AnyProduct &&
                m->_kind != MissionKind::ZombiesCaught)
                return false;
        const auto& missions = progression->getMissions();
        for (size_t slot = 0; slot < missions.size(); ++slot)
            progression->setMissionProgress(static_cast<int>(slot), missions[slot]->_goal);
        progression->buildMissions();
        return true;
    }

    // Closes the popup on top by a finger on its close button, or (a popup
    // without one) as its own code closes it; whether it went.
    bool closeTopPopup(KioskScene* kiosk, int closeButtonId);

    // Drags the kiosk, as a finger does, until the button stands on the
    // screen clear of its top and bottom strips.
    void scrollKioskToButton(ButtonData* button) {
        for (int drags = 0; drags < 12; ++drags) {
            const float y = buttonPoint(button).y;
            if (y > 80 && y < 560) break;
            if (y <= 80)
                drag(Vec2(800, 150), Vec2(800, 450), 10);
            else
                drag(Vec2(800, 450), Vec2(800, 150), 10);
            runSeconds(0.8);
        }
    }

    // A flick up brings floor 1, where the first machines stand, into view.
    void showFloorOne() {
        drag(Vec2(800, 150), Vec2(800, 300), 6);
        runSeconds(1.0);
    }
    // A finger on the machine; the zombie list it opened, once open, or null.
    ZombieListDialog* openZombieList(KioskScene* kiosk, ZombieMachine* machine) {
        tapNode(machine->getBody());
        runSeconds(0.8);
        return dynamic_cast<ZombieListDialog*>(kiosk->getOpenPopup());
    }
    // Taps the first `count` zombies the list shows, card by card; whether
    // it showed that many.
    bool pickListedZombies(ZombieListDialog* dialog, size_t count) {
        const auto listed = dialog->getShownList();
        if (listed.size() < count) return false;
        for (size_t i = 0; i < count; ++i) {
            ZombieListScrollButton* card = dialog->cardFor(listed[i].get());
            if (!card) return false;
            tapNode(card);
            runFrames(2);
        }
        return true;
    }
    // A finger on the list's button that feeds the picked zombies.
    void confirmFeeding(ZombieListDialog* dialog) {
        if (auto confirm = dialog->getButtonDataWithId(ZombieListDialog::kProductionButtonId)) tapButton(confirm.get());
        runFrames(2);
    }
    // The machine fed the first `count` listed zombies, left to work for four
    // seconds, then tapped: its popup, or null (with a failure).
    PopupMachine* feedAndOpenMachine(KioskScene* kiosk, ZombieMachine* machine, size_t count) {
        ZombieListDialog* dialog = openZombieList(kiosk, machine);
        if (!dialog || !pickListedZombies(dialog, count)) {
            ADD_FAILURE() << "the machine's list did not offer " << count << " zombies";
            return nullptr;
        }
        confirmFeeding(dialog);
        if (!machine->isProducing()) {
            ADD_FAILURE() << "the fed machine does not produce";
            return nullptr;
        }
        runSeconds(4);
        tapNode(machine->getBody());
        runSeconds(0.8);
        auto* popup = dynamic_cast<PopupMachine*>(kiosk->getOpenPopup());
        if (!popup) ADD_FAILURE() << "the working machine's tap opened no machine popup";
        return popup;
    }
};

inline bool KioskPlayer::closeTopPopup(KioskScene* kiosk, int closeButtonId) {
    PopupController* popup = kiosk->getOpenPopup();
    if (!popup) return false;
    const auto close = popup->getButtonDataWithId(closeButtonId);
    if (!close || !close->getGraphics()) {
        ADD_FAILURE() << "the popup has no button " << closeButtonId << " to close it";
        return false;
    }
    // A popup still coming in shows its button a moment later.
    runGameUntil([&] { return whyUntouchable(close->getGraphics().get(), buttonPoint(close.get())).empty(); }, 3);
    if (!tapButton(close.get())) return false;
    runSeconds(0.6);
    return kiosk->getOpenPopup() != popup;
}

} // namespace gx::test
