// The bar that counts down a machine's run, as a player scrolling down the
// kiosk sees it on every floor: it stands at the foot of its own machine,
// no wider than the machine's stand, and its fill runs inside its own
// trough, not out across the floor beside it.

#include "CatchButtonLooks.h"
#include "KioskPlayer.h"

#include "engine/platform/Screenshot.h"
#include "game/catalogues/kiosk/MachineInfo.h"
#include "game/data/save/GameDataRecords.h"
#include "game/ui/widgets/ProgressBarController.h"

#include <algorithm>
#include <set>
#include <string>

namespace gx::test {
namespace {

class KioskRunBar : public KioskPlayer {
protected:
    // Every machine built, fed with the zombies it takes and working: a
    // player who has bought them all and left them running.
    static void everyMachineWorking() {
        const auto data = GameData::getInstance();
        for (int id = 1; id <= 38; ++id) {
            const auto record = data->getMachineData(id);
            const auto info = MachineInfo::infoForMachineWithLevel(id, 0, 0);
            if (!record || !info) continue;
            data->setMachineBought(*record);
            std::vector<std::shared_ptr<ZombieDataObject>>* lists[3] = {&record->fedZombies1, &record->fedZombies2,
                                                                        &record->fedZombies3};
            for (int k = 0; k < 3; ++k) {
                lists[k]->clear();
                for (int n = 0; n < info->zombiesNeeded[k]; ++n) {
                    auto zombie = std::make_shared<ZombieDataObject>();
                    zombie->zombieKind = info->ingredientZombieIds[k];
                    lists[k]->push_back(zombie);
                }
            }
            data->startMachineProduction(*record);
        }
    }
    // The box of what the bar's trough draws: its two ends and the slice
    // between, without the fill.
    static Rect troughBox(Node* bar, Node* fill) {
        Rect box;
        bool any = false;
        for (Node* piece : bar->getChildren()) {
            if (piece == fill) continue;
            const Rect drawn = drawnBox(piece);
            if (drawn.size.width <= 0) continue;
            box = any ? box.unionWithRect(drawn) : drawn;
            any = true;
        }
        return box;
    }
};

// Page by page from the surface to the deepest floor: each working machine
// in view shows its bar, whose trough and fill lie within the width of the
// machine's stand, and whose fill lies within its trough.
TEST_F(KioskRunBar, EveryWorkingMachinesBarStandsWithinItsStand) {
    KioskScene* kiosk = enterKioskAtLevel(40, everyMachineWorking);
    ASSERT_NE(kiosk, nullptr);
    std::set<int> seen;
    bool pictured = false;
    int lastPage = -1;
    for (int drags = 0; drags < 30 && kiosk->getCurrentPage() != lastPage; ++drags) {
        lastPage = kiosk->getCurrentPage();
        for (const auto& machine : kiosk->getMachines()) {
            if (!machine->isProducing() || !isShown(machine->getRunBar())) continue;
            Node* bar = machine->getRunBar();
            Node* fill = machine->getRunBarFill() ? machine->getRunBarFill()->getParent() : nullptr;
            ASSERT_NE(fill, nullptr);
            const Rect drawn = drawnBox(bar);
            const Size visible = Director::getInstance()->getVisibleSize();
            if (drawn.getMaxY() < 0 || drawn.getMinY() > visible.height) continue;
            SCOPED_TRACE("machine " + std::to_string(machine->getMachineId()));
            seen.insert(machine->getMachineId());
            if (!pictured) {
                int width = 0, height = 0;
                const std::vector<unsigned char> rgba = readFrame(&width, &height);
                EXPECT_TRUE(
                    writeScreenshotPNG(buildPictureFolder("kiosk_machines") + "run_bar.png", width, height, rgba));
                pictured = true;
            }
            const Rect stand = drawnBox(machine->getStand());
            ASSERT_GT(stand.size.width, 0);
            EXPECT_GE(drawn.getMinX(), stand.getMinX() - 0.5f)
                << "the bar " << describeBox(drawn) << " past the stand " << describeBox(stand) << " on the left";
            EXPECT_LE(drawn.getMaxX(), stand.getMaxX() + 0.5f)
                << "the bar " << describeBox(drawn) << " past the stand " << describeBox(stand) << " on the right";
            const Rect trough = troughBox(bar, fill);
            const Rect filled = drawnBox(fill);
            ASSERT_GT(filled.size.width, 0) << "a run just begun shows its fill";
            EXPECT_GE(filled.getMinX(), trough.getMinX() - 0.5f)
                << "the fill " << describeBox(filled) << " out of its trough " << describeBox(trough);
            EXPECT_LE(filled.getMaxX(), trough.getMaxX() + 0.5f)
                << "the fill " << describeBox(filled) << " out of its trough " << describeBox(trough);
        }
        // One page deeper, as a finger flicks the kiosk up; the deepest
        // floor goes no further.
        drag(Vec2(800, 150), Vec2(800, 300), 6);
        runSeconds(1.0);
        if (kiosk->getCurrentPage() == lastPage) {
            drag(Vec2(800, 150), Vec2(800, 300), 6);
            runSeconds(1.0);
        }
    }
    std::string missing;
    for (int id = 1; id <= 38; ++id)
        if (!seen.count(id)) missing += " " + std::to_string(id);
    EXPECT_EQ(missing, "") << "working machines not seen on the way down";
}

} // namespace
} // namespace gx::test
