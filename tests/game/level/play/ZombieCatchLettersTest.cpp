// The catch letters the front layer makes for a caught group ride above the
// first zombie of the group until they have played.

#include "game/level/play/ZombieFixture.h"

#include "game/world/stage/CatchIndicator.h"

namespace gx::test {
namespace {

using ZombieCatchLettersTest = ZombieFixture;

TEST_F(ZombieCatchLettersTest, TheFirstZombieKeepsTheLettersAboveItself) {
    auto zombie = makeZombie(1, 200);
    ASSERT_NE(zombie, nullptr);
    auto letters = effects->addCatchIndicator(3, zombie);
    ASSERT_NE(letters, nullptr);
    EXPECT_EQ(zombie->_sign, letters);
    EXPECT_EQ(letters->getParent(), effects.get());
    EXPECT_EQ(letters->getLocalZOrder(), 6);
    // The zombie walks away: the letters follow, a tenth of the way a frame.
    zombie->setPositionWithBodies(Vec2(400, 30));
    const float before = letters->getPositionX();
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_GT(letters->getPositionX(), before + 50);
    // Without a zombie the letters stand alone.
    auto alone = effects->addCatchIndicator(1, nullptr);
    ASSERT_NE(alone, nullptr);
    EXPECT_NE(zombie->_sign, alone);
}

} // namespace
} // namespace gx::test
