// The arsenal's page as a player reaches it: flicked down to the bottom of
// the homeland, a tap on the arsenal with nothing waiting opens the worker
// choice, which for the arsenal begins with its product strip.

#include "HomeLandPlayer.h"

#include "game/data/save/GameDataRecords.h"
#include "game/scenes/popups/FacWeaponsTabBtn.h"
#include "game/scenes/popups/ZombieListDialog.h"

namespace gx::test {
namespace {

class HomeLandArsenal : public HomeLandPlayer {};

TEST_F(HomeLandArsenal, ATapOnTheIdleArsenalOpensTheProductStripFirst) {
    launchAsHomeLandPlayer();
    const auto data = GameData::getInstance();
    const auto& arsenal = *data->getHomeData()->factories[4];
    ASSERT_EQ(arsenal.result[0], 0) << "the arsenal must have nothing waiting";
    ASSERT_EQ(arsenal.tekeTimes, 0) << "nor a batch under way";
    HomeLand* home = enterFromMenu();
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(flickTo(home, 4)) << "at plant " << home->getCurrentPlant();
    EXPECT_EQ(home->getWorkerDialog(), nullptr);

    tap(stripPoint());
    ASSERT_TRUE(runUntil([home] { return home->getWorkerDialog() != nullptr; }, 10))
        << "no worker choice opened on the arsenal";
    auto* dialog = dynamic_cast<ZombieListDialog*>(home->getWorkerDialog());
    ASSERT_NE(dialog, nullptr);
    runSeconds(1.0);
    EXPECT_EQ(dialog->getMode(), 3);
    EXPECT_EQ(dialog->getPlantIndex(), 4);
    EXPECT_EQ(dialog->getParent(), home);
    // The product strip, one tab per product (its first grade), the first
    // product chosen, with its produce button; no worker cards yet.
    int products = 0;
    for (const ArsenalProductionRow& row : ArsenalProductionTable) products += row.grade == 1;
    ASSERT_EQ(static_cast<int>(dialog->getWeaponTabs().size()), products);
    EXPECT_EQ(dialog->getSelectedWeapon(), dialog->getWeaponTabs().front()->getProduct());
    EXPECT_NE(dialog->getProduceButton(), nullptr);
    EXPECT_TRUE(dialog->getCards().empty());
    // The homeland takes no touches while the choice is open.
    EXPECT_FALSE(home->isTouchEnabled());
    for (const std::string& line : logLines()) EXPECT_EQ(line.find("missing resource:"), std::string::npos) << line;
}

} // namespace
} // namespace gx::test
