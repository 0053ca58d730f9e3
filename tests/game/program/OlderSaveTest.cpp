// A save of an older version still holds super zombies back ("pending"): the
// next start of the program puts them into the player's collection, once.

#include <gtest/gtest.h>

#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "support/game/ProgramFixture.h"

#include <map>

namespace gx::test {
namespace {

using OlderSave = ProgramTest;

std::map<int, int> superZombiesOwned() {
    std::map<int, int> owned;
    for (const auto& zombie : GameData::getInstance()->getZombieCollection())
        if (zombie && zombie->type >= 2001 && zombie->type <= 2004) ++owned[zombie->type];
    return owned;
}

TEST_F(OlderSave, PendingSuperZombiesJoinTheCollectionAtTheNextStart) {
    ASSERT_TRUE(launch());
    runFrames(2);
    auto data = GameData::getInstance();
    ASSERT_TRUE(superZombiesOwned().empty());
    // What the older version left in its save: two of the first kind and one
    // of the third waiting.
    auto& pending = data->getGeneralInfo()->pendingSuperZombies;
    pending[2001] = 2;
    pending[2003] = 1;
    ASSERT_TRUE(data->saveGeneralInfo());

    ASSERT_TRUE(restartProgram());
    runFrames(2);
    data = GameData::getInstance();
    EXPECT_EQ(superZombiesOwned(), (std::map<int, int>{{2001, 2}, {2003, 1}}));
    for (int kind = 2001; kind <= 2004; ++kind) EXPECT_EQ(data->getGeneralInfo()->pendingSuperZombies[kind], 0) << kind;

    // Delivered once: another start adds none.
    ASSERT_TRUE(restartProgram());
    runFrames(2);
    EXPECT_EQ(superZombiesOwned(), (std::map<int, int>{{2001, 2}, {2003, 1}}));
}

} // namespace
} // namespace gx::test
