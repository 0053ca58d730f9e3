// The entries of what the player carries into a level.

#include "game/level/hud/PlayerInventoryItem.h"

#include "support/DirectorTest.h"

#include <gtest/gtest.h>

namespace gx::test {
namespace {

class PlayerInventoryItemTest : public DirectorTest {};

TEST_F(PlayerInventoryItemTest, EntriesHoldTheirItemAndAmountAndLiveByTheirPointer) {
    struct Case {
        int itemId;
        int amount;
    };
    for (const Case& c : {Case{-3, 0}, Case{0, 1000}, Case{15, 10000}, Case{9, 3}}) {
        auto entry = PlayerInventoryItem::create(c.itemId, c.amount);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->itemId, c.itemId);
        EXPECT_EQ(entry->amount, c.amount);
        EXPECT_EQ(entry->getParent(), nullptr);
    }
    // Held past the frame's release of its creation reference.
    auto kept = PlayerInventoryItem::create(12, 4);
    drainPool();
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    EXPECT_EQ(kept->itemId, 12);
}

} // namespace
} // namespace gx::test
