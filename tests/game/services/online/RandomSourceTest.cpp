// The game's one random source: shuffles, the game data's draws and the
// challenge generator all read rand(), so one seed repeats them.

#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/services/online/SavedGameScope.h"
#include "game/data/save/SlotPrizeInfo.h"
#include "support/DirectorTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace gx::test {
namespace {

// Holds the game's random draws to the C library's rand(). Each test seeds with srand, notes a
// sequence, seeds again with the same number and expects the same sequence, so an extra draw or a
// hidden reseed would show.
class RandomSourceTest : public DirectorTest {};

TEST_F(RandomSourceTest, ShufflesWithoutASourceDrawFromRand) {
    setShuffleSource(nullptr);
    std::srand(321);
    std::vector<int> expected;
    for (int i = 0; i < 8; ++i) expected.push_back(std::rand());
    std::srand(321);
    for (int value : expected) EXPECT_EQ(nextShuffleNumber(), static_cast<uint32_t>(value));
}

TEST_F(RandomSourceTest, GameDataDrawsNeverReseed) {
    std::srand(99);
    const int first = std::rand();
    const int second = std::rand();
    std::srand(99);
    // Two draws are compared because a reseed inside randomInt could still get one of them right.
    EXPECT_EQ(GameData::randomInt(), first);
    EXPECT_EQ(GameData::randomInt(), second);
}

TEST_F(RandomSourceTest, OneSeedRepeatsTheChallengesDrawn) {
    SavedGameScope saved;
    auto data = GameData::getInstance();
    data->setPlayerLevel(30);
    std::vector<std::shared_ptr<GameDataForChallengeItem>> history;
    auto draw = [&] {
        std::vector<int> drawn;
        for (int i = 0; i < 12; ++i) {
            const auto item = data->generateChallenge(history);
            // Folds type and target into one number, so that two runs of twelve challenges compare
            // as plain vectors.
            drawn.push_back(item->type * 100000 + item->target);
        }
        return drawn;
    };
    std::srand(2024);
    const auto first = draw();
    std::srand(2024);
    EXPECT_EQ(draw(), first);
}

} // namespace
} // namespace gx::test
