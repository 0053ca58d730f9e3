/*
 * Builds order ids, works out a player's rank from a point total, and keeps the list of pending
 * orders. Ranks come from two tables indexed by rank, one with the points each step takes and one
 * with its badge and reward; the point total adds the registered perfect-hunt source to the
 * caller's extra points. Pending orders are read from their file on first use and held as objects;
 * each is one comma-separated line in the file, and a change to the list writes the whole list
 * back.
 */
#include "game/data/save/OrdersAndRanks.h"

#include "engine/base/StringUtils.h"
#include "game/core/shell/Clock.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/SaveLoadWrapper.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

namespace {

const char kOrdersKey[] = "poraefodrfdp";

std::function<std::string()>& userIdSource() {
    static std::function<std::string()> f;
    return f;
}

std::function<int()>& perfectHuntSource() {
    static std::function<int()> f;
    return f;
}

// Points each rank takes by itself, not running totals: rank 0 takes 5 and rank 1 another 10, so
// rank 2 starts at 15.
const int kSteps[17] = {5, 10, 25, 30, 40, 50, 60, 70, 80, 90, 100, 120, 140, 160, 300, 500, 1000};

struct RankRow {
    const char* badgeBackground;
    int rewardAmount;
    int accessory;
    const char* icon;
};
const RankRow kRanks[17] = {
    {"rank_badge_wood.png", 2, 0, ""},
    {"rank_badge_wood.png", 5, 0, ""},
    {"rank_badge_wood.png", 10, 0, ""},
    {"rank_badge_wood.png", 10, 16, "rank_reward_icon_stalker.png"},
    {"rank_badge_wood.png", 15, 0, ""},
    {"rank_badge_metal.png", 20, 17, "rank_reward_icon_exterminator_1.png"},
    {"rank_badge_metal.png", 25, 0, ""},
    {"rank_badge_metal.png", 30, 18, "rank_reward_icon_exterminator_2.png"},
    {"rank_badge_metal.png", 35, 0, ""},
    {"rank_badge_metal.png", 40, 19, "rank_reward_icon_sausage.png"},
    {"rank_badge_gold.png", 45, 0, ""},
    {"rank_badge_gold.png", 50, 20, "rank_reward_icon_ship.png"},
    {"rank_badge_gold.png", 60, 0, ""},
    {"rank_badge_gold.png", 70, 21, "rank_reward_icon_olek.png"},
    {"rank_badge_gold.png", 80, 21, "rank_reward_icon_olek.png"},
    {"rank_badge_gold.png", 90, 21, "rank_reward_icon_olek.png"},
    {"rank_badge_gold.png", 100, 21, "rank_reward_icon_olek.png"},
};

void fillRank(GameDataForRankInfo& info, int rank) {
    // A rank outside 0 to 15, a negative one included, shows the last row, though info.rank keeps
    // the number as given. Texts and badges count from 1, so rank 0 uses TEXT_RANK_TITLE_1.
    const int row = rank >= 0 && rank <= 15 ? rank : 16;
    info.rank = rank;
    info.title = TextManager::getInstance()->getText("TEXT_RANK_TITLE_" + std::to_string(row + 1));
    info.titleOneLine = info.title;
    std::replace(info.titleOneLine.begin(), info.titleOneLine.end(), '\n', ' ');
    info.badge = "rank_badge_" + std::to_string(row + 1) + ".png";
    info.badgeBackground = kRanks[row].badgeBackground;
    info.rewardAmount = kRanks[row].rewardAmount;
    info.rewardAccessoryId = kRanks[row].accessory;
    info.rewardIcon = kRanks[row].icon;
}

// "id,product,type,view,item,value": the id before the first comma, the
// four numbers after the last four, the product id (commas and all) between.
std::shared_ptr<ProductOrderData> parseOrderLine(const std::string& line) {
    auto order = std::make_shared<ProductOrderData>();
    const size_t first = line.find(',');
    size_t cut = line.size();
    size_t numberStart[4];
    // Commas are taken from the end: in A7,x,y,1,2,3,4 the last four give the numbers and leave
    // cut at the comma before the 1, so the product id between it and the first comma is x,y.
    for (int i = 3; i >= 0; --i) {
        const size_t comma = cut == 0 ? std::string::npos : line.rfind(',', cut - 1);
        // With fewer than five commas the order goes back with its default fields, none of them
        // half filled.
        if (comma == std::string::npos || comma <= first || first == std::string::npos) return order;
        numberStart[i] = comma + 1;
        cut = comma;
    }
    order->orderId = line.substr(0, first);
    order->productId = line.substr(first + 1, cut - first - 1);
    int* fields[4] = {&order->orderType, &order->orderView, &order->orderItem, &order->orderValue};
    for (int i = 0; i < 4; ++i) *fields[i] = std::atoi(line.c_str() + numberStart[i]);
    return order;
}

} // namespace

void setOrderUserId(std::function<std::string()> source) {
    userIdSource() = std::move(source);
}

void makeOrderId(std::string& out) {
    const time_t now = static_cast<time_t>(getCurrentTime());
    tm local{};
    localtime_r(&now, &local);
    char text[32];
    const size_t n = strftime(text, sizeof(text), "-%Y%m%d%H%M%S-", &local);
    // A remainder from 0 to 8998 gives 1001 to 9999, so four digits without padding.
    const int number = std::abs(GameData::randomInt()) % 8999 + 1001;
    out = (userIdSource() ? userIdSource()() : std::string()) + std::string(text, n) + std::to_string(number);
}

void setPerfectHuntCountSource(std::function<int()> source) {
    perfectHuntSource() = std::move(source);
}

int rankStepPoints(int rank) {
    return rank >= 0 && rank <= 16 ? kSteps[rank] : 0;
}

std::shared_ptr<GameDataForRankInfo> makeRankInfo(int extraPoints) {
    const int p = extraPoints + (perfectHuntSource() ? perfectHuntSource()() : 0);
    // Full steps are taken off until the rest no longer fills one. With 17 points, 5 and then 10
    // go, index is 2 and sum 15, which leaves 2 of the 25 points of rank 2. The walk stops at
    // index 16, so kSteps is not read past its end.
    int index = 0;
    int sum = 0;
    while (index < 16 && p >= sum + kSteps[index]) sum += kSteps[index++];
    auto info = std::make_shared<GameDataForRankInfo>();
    fillRank(*info, index);
    info->pointsForRank = kSteps[index];
    info->pointsInRank = p - sum;
    info->totalPoints = p;
    info->nextPointCompletes = info->pointsInRank + 1 >= info->pointsForRank;
    // The last rank has no successor. It starts at 1780 points and is complete at 2780, from where
    // no further point completes anything.
    if (index == 16 && info->pointsInRank >= info->pointsForRank) {
        info->nextPointCompletes = false;
        info->maxRankComplete = true;
    }
    return info;
}

std::shared_ptr<GameDataForRankInfo> makeRankInfoForRank(int rank) {
    auto info = std::make_shared<GameDataForRankInfo>();
    fillRank(*info, rank);
    info->pointsForRank = rankStepPoints(rank);
    return info;
}

int pointsBeforeRank(const GameDataForRankInfo& info) {
    int sum = 0;
    for (int i = 0; i < info.rank && i < 17; ++i) sum += kSteps[i];
    return sum;
}

// The first match wins: accessory 21 stands in four rows and gives 13. An unknown id gives 0, the
// same as the first rank.
int rankForRewardAccessory(int accessoryId) {
    for (int i = 0; i < 17; ++i)
        if (kRanks[i].accessory == accessoryId) return i;
    return 0;
}

// ---- pending orders

void GameData::loadPendingOrders() {
    if (_pendingOrdersLoaded) return;
    // Set before the read, so a missing or malformed entry is not looked for again until
    // resetAllData lowers the flag.
    _pendingOrdersLoaded = true;
    const gx::ValueMap dict = qm::SaveLoadWrapper::loadDictionary(kOrdersKey);
    const auto it = dict.find(kOrdersKey);
    if (it == dict.end() || it->second.getType() != gx::Value::Type::VECTOR) return;
    // Orders added before the load stay after the stored ones.
    std::vector<std::shared_ptr<ProductOrderData>> added = std::move(_pendingOrders);
    // Clears the list before filling it, which is why the earlier orders were moved aside.
    parsePendingOrders(it->second.asValueVector());
    _pendingOrders.insert(_pendingOrders.end(), added.begin(), added.end());
}

void GameData::parsePendingOrders(const gx::ValueVector& array) {
    _pendingOrders.clear();
    for (const gx::Value& e : array)
        if (e.getType() == gx::Value::Type::STRING) _pendingOrders.push_back(parseOrderLine(e.asString()));
}

gx::ValueVector GameData::pendingOrdersArray() {
    loadPendingOrders();
    gx::ValueVector array;
    for (const auto& o : _pendingOrders)
        array.push_back(gx::Value(gx::StringUtils::format("%s,%s,%d,%d,%d,%d", o->orderId.c_str(), o->productId.c_str(),
                                                          o->orderType, o->orderView, o->orderItem, o->orderValue)));
    return array;
}

bool GameData::savePendingOrders() {
    gx::ValueMap dict;
    // pendingOrdersArray loads the stored orders first, so a save made before any read still
    // writes them back.
    dict[kOrdersKey] = gx::Value(pendingOrdersArray());
    return qm::SaveLoadWrapper::saveDictionary(dict, kOrdersKey);
}

void GameData::addPendingOrder(const std::shared_ptr<ProductOrderData>& order) {
    if (!order) return;
    // Loaded first, so the stored orders are not written over.
    loadPendingOrders();
    _pendingOrders.push_back(order);
    noteSaveFailure(savePendingOrders(), "orders");
}

void GameData::removePendingOrder(const std::string& orderId) {
    loadPendingOrders();
    const auto it = std::find_if(_pendingOrders.begin(), _pendingOrders.end(),
                                 [&](const auto& o) { return o->orderId == orderId; });
    if (it == _pendingOrders.end()) return;
    // Removes the first order with this id; a second one with the same id would stay.
    _pendingOrders.erase(it);
    noteSaveFailure(savePendingOrders(), "orders");
}

std::shared_ptr<ProductOrderData> GameData::findPendingOrderById(const std::string& orderId) {
    loadPendingOrders();
    for (const auto& o : _pendingOrders)
        if (o->orderId == orderId) return o;
    return nullptr;
}

std::shared_ptr<ProductOrderData> GameData::findPendingOrderByProductId(const std::string& productId) {
    loadPendingOrders();
    for (const auto& o : _pendingOrders)
        if (o->productId == productId) return o;
    return nullptr;
}
