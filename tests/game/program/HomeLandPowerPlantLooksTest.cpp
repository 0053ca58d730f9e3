// What a player sees of the power plant's generators: each is one machine
// whose parts stand on and in one another, not parts floating apart. On its
// platform stand the control desk, the glass column and the charge cell; the
// column's lid sits on the column and the electrode tower on the lid; the
// cell's cap sits on the cell and its terminal on the cap. The rule is read
// on the drawn frame, where each part's own pixels show (the pixels that
// change when it is not drawn), at the levels that give each console tier.

#include "HomeLandPlayer.h"

#include "game/scenes/homeland/PowerPlantView.h"

#include <sstream>
#include <string>

namespace gx::test {
namespace {

// The console's parts in the order the view adds them.
enum ConsolePart {
    kDesk = 0,
    kColumn = 4,
    kColumnLid = 5,
    kTower = 6,
    kCell = 7,
    kCellCap = 9,
    kTerminal = 10,
    kConsoleParts = 12,
};

std::string inkText(const Rect& r) {
    std::ostringstream out;
    out << "x " << r.getMinX() << ".." << r.getMaxX() << ", y " << r.getMinY() << ".." << r.getMaxY();
    return out.str();
}

class HomeLandPowerPlantLooks : public HomeLandPlayer, public ::testing::WithParamInterface<int> {
protected:
    // `upper` stands on `lower`: its lowest pixels reach the other's top
    // pixels (or into them) and go no lower than the other's lowest, and
    // the two share columns. (On the platform's deep top face a short part
    // may stand with its top below the face's back edge.) Frame pixels run
    // downward.
    static void expectStandsOn(const char* upperName, const Rect& upper, const char* lowerName, const Rect& lower) {
        SCOPED_TRACE(std::string(upperName) + " at " + inkText(upper) + " on " + lowerName + " at " + inkText(lower));
        ASSERT_GT(upper.size.width, 0) << upperName << " is not seen";
        ASSERT_GT(lower.size.width, 0) << lowerName << " is not seen";
        EXPECT_GE(upper.getMaxY() + 1, lower.getMinY()) << "it floats above it";
        EXPECT_LE(upper.getMaxY(), lower.getMaxY()) << "it hangs below it";
        EXPECT_LT(upper.getMinX(), lower.getMaxX());
        EXPECT_GT(upper.getMaxX(), lower.getMinX());
    }
};

TEST_P(HomeLandPowerPlantLooks, EachGeneratorsPartsStandOnOneAnother) {
    const int level = GetParam();
    launchAsHomeLandPlayer();
    GameData::getInstance()->getHomeData()->factories[0]->level = level;
    ASSERT_TRUE(GameData::getInstance()->saveHomeData());
    HomeLand* home = enterFromMenu();
    ASSERT_NE(home, nullptr);
    runSeconds(0.5);
    Node* layer = Homeland_PowerPlant::getInstance()->getConsolesLayer();
    ASSERT_NE(layer, nullptr);
    const auto& children = layer->getChildren();
    // The three platforms, then a console for each slot the level fills.
    const int consoles = level >= 3 ? 3 : level;
    ASSERT_EQ(children.size(), 3u + consoles);
    for (int slot = 0; slot < consoles; ++slot) {
        SCOPED_TRACE("console " + std::to_string(slot) + ", tier " +
                     std::to_string(Homeland_PowerPlant::consoleTier(level, slot)));
        Node* console = children.at(3 + slot);
        ASSERT_EQ(console->getChildren().size(), static_cast<size_t>(kConsoleParts));
        auto ink = [this, console](int part) { return inkBox(console->getChildren().at(part)); };
        const Rect platform = inkBox(children.at(slot));
        expectStandsOn("the desk", ink(kDesk), "the platform", platform);
        expectStandsOn("the column", ink(kColumn), "the platform", platform);
        expectStandsOn("the column's lid", ink(kColumnLid), "the column", ink(kColumn));
        expectStandsOn("the electrode tower", ink(kTower), "the column's lid", ink(kColumnLid));
        expectStandsOn("the charge cell", ink(kCell), "the platform", platform);
        expectStandsOn("the cell's cap", ink(kCellCap), "the charge cell", ink(kCell));
        expectStandsOn("the cell's terminal", ink(kTerminal), "the cell's cap", ink(kCellCap));
    }
}

// Levels 1, 5 and 9: one console of tier 1; tiers 2, 2, 1; three of tier 3.
INSTANTIATE_TEST_SUITE_P(Levels, HomeLandPowerPlantLooks, ::testing::Values(1, 5, 9),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "level_" + std::to_string(info.param);
                         });

} // namespace
} // namespace gx::test
