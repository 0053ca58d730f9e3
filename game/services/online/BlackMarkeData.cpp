/*
 * Builds black-market offers from the CSV catalogue, writes the offers on sale to a compressed
 * JSON file and reads them back. The catalogue and the saved offers are separate GameDataNew
 * containers: the first groups offers by position, the second is a flat list. Both loaders do
 * nothing when their container already has entries. Whichever way an offer is filled, its icon is
 * resolved last from its type and subType. The last two methods work out how much a resource or
 * piece offer gives, from the player's progress or from fixed tables.
 */
#include "game/services/online/BlackMarkeData.h"

#include "engine/base/Log.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/SaveLoadWrapper.h"
#include "game/services/online/GameDataNew.h"
#include "game/core/shell/CSV.h"

#include <nlohmann/json.hpp>

#include <cstdlib>

namespace {

const char* const kCatalogueFile = "blackMarke.csv";
const char* const kOffersFile = "saveBlackMaketData.json";

// atoi turns text that does not start with a number into 0, so a blank or misspelt cell reads as 0
// and raises no error.
int integerField(const CSV& csv, size_t row, const char* column) {
    return std::atoi(csv.lookup(static_cast<int64_t>(row), column));
}

// A member of the wrong kind counts as missing: 2.5 or "7" gives 0, not a converted number.
int32_t intMember(const nlohmann::json& o, const char* key) {
    auto it = o.find(key);
    return it != o.end() && it->is_number_integer() ? it->get<int32_t>() : 0;
}

std::string textMember(const nlohmann::json& o, const char* key) {
    auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Accepts true and false as well as whole numbers, where anything but 0 is true. Text such as
// "true" reads as false.
bool boolMember(const nlohmann::json& o, const char* key) {
    auto it = o.find(key);
    if (it == o.end()) return false;
    if (it->is_boolean()) return it->get<bool>();
    return it->is_number_integer() && it->get<int>() != 0;
}

} // namespace

std::shared_ptr<BlackMarkeData> BlackMarkeData::create() {
    return std::make_shared<BlackMarkeData>();
}

// The type column is called "StoreType" here but "storeType" in the JSON form, and the two must
// not be mixed up. isGet has no column and keeps its value.
void BlackMarkeData::readCsvRow(const CSV& csv, size_t row) {
    pos = integerField(csv, row, "pos");
    type = static_cast<uint32_t>(integerField(csv, row, "StoreType"));
    subType = integerField(csv, row, "subType");
    num = integerField(csv, row, "num");
    quality = static_cast<uint32_t>(integerField(csv, row, "quality"));
    level = static_cast<uint32_t>(integerField(csv, row, "level"));
    rand = static_cast<float>(std::atof(csv.lookup(static_cast<int64_t>(row), "rand")));
    ProductId = csv.field(static_cast<int64_t>(row), "ProductId");
    cost = integerField(csv, row, "cost");
    isDiamond = integerField(csv, row, "isDiamond") != 0;
    stringId = csv.field(static_cast<int64_t>(row), "stringId");
    zombieId = integerField(csv, row, "zombieId");
    // Must come after type and subType are set, since the icon depends on both.
    iconName = resolveIcon(type, subType);
}

// The weight, the icon and the validity flag are not written. fromJson sets the weight to 0 and
// works the icon out again, so a new field that must survive a restart has to be added to both
// methods.
nlohmann::json BlackMarkeData::toJson() const {
    return nlohmann::json{{"pos", pos},
                          {"storeType", type},
                          {"subType", subType},
                          {"num", num},
                          {"quality", quality},
                          {"level", level},
                          {"ProductId", ProductId},
                          {"cost", cost},
                          {"isDiamond", isDiamond},
                          {"stringId", stringId},
                          {"isGet", isGet},
                          {"zombieId", zombieId}};
}

// Missing members overwrite the struct's defaults: without "subType" the offer ends up with 0, not
// the initial -3.
void BlackMarkeData::fromJson(const nlohmann::json& o) {
    pos = intMember(o, "pos");
    type = static_cast<uint32_t>(intMember(o, "storeType"));
    subType = intMember(o, "subType");
    num = intMember(o, "num");
    quality = static_cast<uint32_t>(intMember(o, "quality"));
    level = static_cast<uint32_t>(intMember(o, "level"));
    ProductId = textMember(o, "ProductId");
    cost = intMember(o, "cost");
    isDiamond = boolMember(o, "isDiamond");
    stringId = textMember(o, "stringId");
    isGet = boolMember(o, "isGet");
    zombieId = intMember(o, "zombieId");
    rand = 0.0f;
    iconName = resolveIcon(type, subType);
}

// A null source leaves this offer as it was. pos stays because it belongs to the place the offer
// fills, not to its content.
void BlackMarkeData::copyFrom(const std::shared_ptr<BlackMarkeData>& other) {
    if (!other) return;
    type = other->type;
    subType = other->subType;
    num = other->num;
    level = other->level;
    quality = other->quality;
    rand = other->rand;
    cost = other->cost;
    isDiamond = other->isDiamond;
    stringId = other->stringId;
    zombieId = other->zombieId;
    // Resolved again rather than copied, because resolveIcon also sets the name key and icon scale
    // that go with the type.
    iconName = resolveIcon(type, subType);
    ProductId = other->ProductId;
    isGet = other->isGet;
}

std::string blackMarketOffersText(const nlohmann::json& offers) {
    // nlohmann's objects keep their keys sorted; only the separators differ
    // from its compact form.
    std::string out;
    // A std::function, because the lambda has to call itself for nested arrays and objects; a
    // plain auto lambda could not name itself.
    std::function<void(const nlohmann::json&)> write = [&](const nlohmann::json& v) {
        if (v.is_array()) {
            out += '[';
            bool first = true;
            for (const auto& item : v) {
                if (!first) out += ", ";
                first = false;
                write(item);
            }
            out += ']';
        } else if (v.is_object()) {
            out += '{';
            bool first = true;
            for (auto it = v.begin(); it != v.end(); ++it) {
                if (!first) out += ", ";
                first = false;
                // Dumping the key as a JSON value adds the quotes and any escapes it needs.
                out += nlohmann::json(it.key()).dump() + ": ";
                write(it.value());
            }
            out += '}';
        } else {
            // The replace handler puts a substitute character in place of invalid UTF-8 in a
            // string; the default handler would throw and the offers would not be saved.
            out += v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        }
    };
    write(offers);
    return out;
}

// A failed load leaves the catalogue empty, so the next call tries the file again.
void GameDataNew::loadBlackMarketCatalogue() {
    if (!blackMarketCatalogue.empty()) return;
    CSV csv;
    if (!csv.load(kCatalogueFile)) {
        gx::logAt(gx::LogLevel::Warning, "black market: %s is missing or empty", kCatalogueFile);
        return;
    }
    // Column names are taken from row 1, so the data starts at row 2 and row 0 is never read as an
    // offer.
    csv.headerRow = 1;
    for (size_t row = 2; row < csv.rowCount; ++row) {
        auto offer = BlackMarkeData::create();
        offer->readCsvRow(csv, row);
        // Several rows may share a position; they collect in one list as the candidates for that
        // place, in file order.
        blackMarketCatalogue[offer->pos].push_back(offer);
    }
}

void GameDataNew::saveBlackMarketOffers() {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& offer : blackMarketOffers) list.push_back(offer->toJson());
    (void)qm::SaveLoadWrapper::saveCompressedFile(blackMarketOffersText(list), kOffersFile);
}

// A file that cannot be read or parsed leaves the list empty, the same as having no saved offers.
void GameDataNew::loadBlackMarketOffers() {
    if (!blackMarketOffers.empty()) return;
    std::string text;
    if (!qm::SaveLoadWrapper::loadCompressedFile(text, kOffersFile)) return;
    // With exceptions turned off, broken text gives a discarded value, which the next line tests
    // for.
    const nlohmann::json list = nlohmann::json::parse(text, nullptr, false);
    if (list.is_discarded() || !list.is_array()) return;
    for (const auto& item : list) {
        // One entry of the wrong kind is skipped and the others are still loaded.
        if (!item.is_object()) continue;
        auto offer = BlackMarkeData::create();
        offer->fromJson(item);
        blackMarketOffers.push_back(offer);
    }
}

// Multiplies ten times the matching plant's level by the player level, then scales by tier. With
// plant level 3 and player level 7, tier 0 gives 210, tier 1 gives 441 and tier 3 gives 30 * 3 =
// 90. A plant that is not there counts as level 0 and makes the amount 0.
int GameDataNew::getResourceOfferAmount(int tier, int plantKind) {
    // Refreshes the homeData member as a side effect, so the plants read below come from the
    // current home data.
    homeData = GameData::getInstance()->getHomeData();
    // Plant types: 0 power, 1 smelting, 2 laboratory, 3 water.
    int plant = 3;
    // plantKind is numbered differently from the factories list: 1 is the laboratory, 2 power, 3
    // smelting, and any other value falls back to water.
    if (plantKind == 1) plant = 2;
    if (plantKind == 2) plant = 0;
    if (plantKind == 3) plant = 1;
    int plantLevel = 0;
    if (homeData && static_cast<size_t>(plant) < homeData->factories.size() && homeData->factories[plant])
        plantLevel = homeData->factories[plant]->level;
    const int a = 10 * plantLevel;
    const int L = GameData::getInstance()->getPlayerLevel();
    switch (tier) {
    case 0:
        return a * L;
    case 1:
        return static_cast<int>(a * L * 2.1);
    case 2:
        return static_cast<int>(a * L * 3.3);
    case 3:
        // Half the player level is cut to a whole number before the multiplication, so level 7
        // counts as 3 and level 1 gives 0.
        return a * static_cast<int>(L * 0.5);
    default:
        return 0;
    }
}

// Writes the price into the offer but only returns the number of pieces; storing that in num is
// left to the caller. Tier 1 costs 30 jewels or 30000 coins and returns 3. isDiamond must be set
// beforehand, because it picks the price table.
int GameDataNew::setPieceOfferPrice(const std::shared_ptr<BlackMarkeData>& offer, int tier) {
    static const int kDiamond[3] = {20, 30, 50};
    static const int kCoins[3] = {20000, 30000, 50000};
    static const int kPieces[3] = {2, 3, 5};
    // The tier indexes three-entry tables, so anything outside 0 to 2 is turned away with 0 and
    // the price stays unchanged.
    if (!offer || tier < 0 || tier > 2) return 0;
    offer->cost = offer->isDiamond ? kDiamond[tier] : kCoins[tier];
    return kPieces[tier];
}
