// The list of orders paid with jewels whose answer is still awaited, as the
// switch to another account leaves it: empty, and written so even when it
// was empty already, so that a restart finds no order of the other account.

#include "game/services/online/SavedGameScope.h"

#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/SaveLoadWrapper.h"
#include "game/services/online/OnlineHooks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace gx::test {
namespace {

// The saved list: the number of lines, or -1 when no list is stored.
int savedLines() {
    const gx::ValueMap dict = qm::SaveLoadWrapper::loadDictionary("poraefodrfdp");
    const auto it = dict.find("poraefodrfdp");
    if (it == dict.end() || it->second.getType() != gx::Value::Type::VECTOR) return -1;
    return static_cast<int>(it->second.asValueVector().size());
}

TEST(ServerOrderListTest, AnotherAccountLeavesAnEmptyListWrittenWhateverWasPending) {
    for (int pending : {0, 2}) {
        SCOPED_TRACE(pending);
        SavedGameScope saved;
        for (int i = 0; i < pending; ++i) {
            auto order = std::make_shared<ProductOrderData>();
            order->orderId = "order-" + std::to_string(i);
            order->productId = "product0031";
            order->orderType = 21;
            GameData::getInstance()->addPendingOrder(order);
        }
        EXPECT_EQ(savedLines(), pending == 0 ? -1 : pending);

        online::clearPendingServerOrders();
        EXPECT_EQ(savedLines(), 0) << "the empty list is written";
        EXPECT_TRUE(GameData::getInstance()->pendingOrdersArray().empty());
        SavedGameScope::restart();
        EXPECT_TRUE(GameData::getInstance()->pendingOrdersArray().empty()) << "after a restart";
        EXPECT_EQ(GameData::getInstance()->findPendingOrderById("order-0"), nullptr);
    }
}

} // namespace
} // namespace gx::test
