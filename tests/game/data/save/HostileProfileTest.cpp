// Well-formed but hostile profiles, as a cloud server (or a forger) could
// send them: currencies below zero, time played at the largest int, reals
// that are not finite or far out of range, tables far longer and texts, keys
// and flag names far longer than play makes them. Counts are clamped into
// their records' ranges; a profile holding a real no game value can have, or
// more entries or longer texts than the game ever writes, is refused whole,
// and then not one byte of the data folder changes.

#include "support/game/data/DataTestSupport.h"

#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/data/save/RestoredRanges.h"
#include "game/core/shell/QMNSUD.h"
#include "game/core/shell/SaveLoadWrapper.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace gx::test {
namespace {

using qm::SaveLoadWrapper;

class HostileProfileTest : public DataTest {
protected:
    // FNV-1a over every file's name and bytes, in name order.
    uint64_t folderHash() const {
        std::vector<std::string> names = listFolder();
        std::sort(names.begin(), names.end());
        uint64_t h = 1469598103934665603ull;
        const auto mix = [&h](const std::string& bytes) {
            for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
            h = (h ^ 0xFF) * 1099511628211ull;
        };
        for (const std::string& name : names) {
            mix(name);
            mix(readFile(name));
        }
        return h;
    }
};

gx::ValueMap& section(gx::ValueMap& profile, const char* key) {
    return profile.at(key).asValueMap();
}

gx::ValueMap& plant(gx::ValueMap& profile, const char* key) {
    return section(profile, "ifhomeghnf").at(key).asValueMap();
}

struct ProfileCase {
    const char* name;
    std::function<void(gx::ValueMap& profile)> edit;
    const char* refusal;                       // what the refusal dialog says, or null when taken
    std::function<void(GameData& data)> check; // what a restored one holds
};

void PrintTo(const ProfileCase& c, std::ostream* os) {
    *os << c.name;
}

// A table of n entries: names "<prefix>0", "<prefix>1", ... set to true.
gx::ValueMap manyFlags(size_t n, const std::string& prefix = "flag") {
    gx::ValueMap flags;
    for (size_t i = 0; i < n; ++i) flags[prefix + std::to_string(i)] = gx::Value(true);
    return flags;
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// The refusal dialogs: a damaged profile, one larger than the game ever
// writes, one holding more zombies than a collection may.
const char kDamaged[] = "云端存档已损坏";
const char kTooLarge[] = "云端存档超出了大小限制";
const char kTooManyZombies[] = "云端存档的僵尸超过了50000只";

const ProfileCase kCases[] = {
    {"CurrenciesBelowZero",
     [](gx::ValueMap& p) {
         section(p, "dkkkvdnhgjtd")["jgeuufjbn1"] = gx::Value(-5);
         section(p, "dkkkvdnhgjtd")["jgeuufjbn2"] = gx::Value(-1);
     },
     nullptr,
     [](GameData& d) {
         EXPECT_EQ(d.getCash(), 0);
         EXPECT_EQ(d.getJewels(), 0);
     }},
    {"PlayMinutesAtTheLargestInt",
     [](gx::ValueMap& p) {
         section(p, "kfkjbnn44gfkj")["gkmnff6"] = gx::Value(std::numeric_limits<int>::max());
         section(p, "kfkjbnn44gfkj").erase("gkmnff12");
     },
     nullptr,
     [](GameData& d) {
         EXPECT_EQ(d.getMiscData()->playMinutes, restored::kMaxPlayMinutes);
         EXPECT_LE(d.getMiscData()->playSeconds, int64_t(restored::kMaxPlayMinutes) * 60);
     }},
    {"ChanceAboveOne", [](gx::ValueMap& p) { section(p, "kfkjbnn44gfkj")["mcrtybn"] = gx::Value(5.0); }, nullptr,
     [](GameData& d) { EXPECT_EQ(d.getMiscData()->chances[0], 1.0); }},
    {"TimeReductionAboveOne", [](gx::ValueMap& p) { plant(p, "FPower")["statIncreaseTimeReduce"] = gx::Value(7.5); },
     nullptr, [](GameData& d) { EXPECT_EQ(d.getHomeData()->factories[0]->statIncreaseTimeReduce, 1.0f); }},
    {"TimeReductionMinusTenToThe39",
     [](gx::ValueMap& p) { plant(p, "FPower")["statIncreaseTimeReduce"] = gx::Value(-1e39); }, kDamaged, nullptr},
    {"ChanceNotANumber", [](gx::ValueMap& p) { section(p, "kfkjbnn44gfkj")["mcrtybn"] = gx::Value(kNaN); }, kDamaged,
     nullptr},
    {"InfiniteRealDeepInTheStore",
     [](gx::ValueMap& p) {
         p["gkdmmbb36ddk_2"] =
             gx::Value(gx::ValueMap{{"list", gx::Value(gx::ValueVector{gx::Value(1), gx::Value(kInf)})}});
     },
     kDamaged, nullptr},
    // 10,000 entries a table, by hand.
    {"TenThousandDoneFlagsAreTaken", [](gx::ValueMap& p) { p["gkdmmbb36ddk"] = gx::Value(manyFlags(10000)); }, nullptr,
     [](GameData& d) { EXPECT_EQ(d.getDoneFlags()->size(), 10000u); }},
    {"TenThousandAndOneDoneFlags", [](gx::ValueMap& p) { p["gkdmmbb36ddk"] = gx::Value(manyFlags(10001)); }, kTooLarge,
     nullptr},
    // The zombie collection has a limit of its own, 50,000 zombies, in the
    // collection section and in the kiosk section's older list alike.
    {"ZombieCollectionLongerThanOtherTablesIsTaken",
     [](gx::ValueMap& p) { p["vkzbdata"] = gx::Value(gx::ValueVector(10001, gx::Value(gx::ValueMap()))); }, nullptr,
     [](GameData& d) { EXPECT_EQ(d.getZombieCollection().size(), 10001u); }},
    {"FiftyThousandZombiesAreTaken",
     [](gx::ValueMap& p) { p["vkzbdata"] = gx::Value(gx::ValueVector(50000, gx::Value(gx::ValueMap()))); }, nullptr,
     [](GameData& d) { EXPECT_EQ(d.getZombieCollection().size(), 50000u); }},
    {"FiftyThousandAndOneZombies",
     [](gx::ValueMap& p) { p["vkzbdata"] = gx::Value(gx::ValueVector(50001, gx::Value(gx::ValueMap()))); },
     kTooManyZombies, nullptr},
    {"FiftyThousandAndOneZombiesInTheKioskList",
     [](gx::ValueMap& p) {
         p.erase("vkzbdata");
         section(p, "ujfhvndjnjn")["zombies"] = gx::Value(gx::ValueVector(50001, gx::Value(gx::ValueMap())));
     },
     kTooManyZombies, nullptr},
    // Texts of 4,096 bytes, keys and flag names of 256.
    {"StoreTextOfFourThousandNinetySixBytesIsTaken",
     [](gx::ValueMap& p) { section(p, "gkdmmbb36ddk_2")["note"] = gx::Value(std::string(4096, 'x')); }, nullptr,
     [](GameData&) { EXPECT_EQ(QMNSUD::getString(QMNSUD::getInstance(), "note", ""), std::string(4096, 'x')); }},
    {"StoreTextOfFourThousandNinetySevenBytes",
     [](gx::ValueMap& p) { section(p, "gkdmmbb36ddk_2")["note"] = gx::Value(std::string(4097, 'x')); }, kTooLarge,
     nullptr},
    {"TextOfFourThousandNinetySevenBytesInAList",
     [](gx::ValueMap& p) {
         section(p, "gkdmmbb36ddk_2")["list"] = gx::Value(gx::ValueVector{gx::Value(std::string(4097, 'x'))});
     },
     kTooLarge, nullptr},
    {"StoreKeyOfTwoHundredFiftySevenBytes",
     [](gx::ValueMap& p) { section(p, "gkdmmbb36ddk_2")[std::string(257, 'k')] = gx::Value(1); }, kTooLarge, nullptr},
    {"FlagNameOfTwoHundredFiftySixBytesIsTaken",
     [](gx::ValueMap& p) { section(p, "gkdmmbb36ddk")[std::string(256, 'f')] = gx::Value(true); }, nullptr,
     [](GameData& d) { EXPECT_TRUE(d.hasDoneFlag(std::string(256, 'f'))); }},
    {"FlagNameOfTwoHundredFiftySevenBytes",
     [](gx::ValueMap& p) { section(p, "gkdmmbb36ddk")[std::string(257, 'f')] = gx::Value(true); }, kTooLarge, nullptr},
    // Each text within its length, 9,000 of them past the 32 MiB a profile
    // may hold: the download stops unpacking at 32 MiB, the restore counts.
    {"TextsTogetherPastThirtyTwoMebibytes",
     [](gx::ValueMap& p) {
         gx::ValueMap store;
         for (int t = 0; t < 9000; ++t) store["text" + std::to_string(t)] = gx::Value(std::string(4000, 'a' + t % 26));
         p["gkdmmbb36ddk_2"] = gx::Value(store);
     },
     kTooLarge, nullptr},
    {"PendingOrdersLongerThanATable",
     [](gx::ValueMap& p) { p["poraefodrfdp"] = gx::Value(gx::ValueVector(10001, gx::Value("order"))); }, kTooLarge,
     nullptr},
    {"PieceCountsLongerThanATable",
     [](gx::ValueMap& p) { section(p, "kfkjbnn44gfkj")["pieces"] = gx::Value(manyFlags(10001, "piece")); }, kTooLarge,
     nullptr},
    // 350,000 values in a whole profile: a collection at its limit and
    // 100,000 values besides.
    {"StoreOfSmallTablesPastTheValuesOfAWholeProfile",
     [](gx::ValueMap& p) {
         gx::ValueMap store;
         for (int t = 0; t < 36; ++t) store["list" + std::to_string(t)] = gx::Value(manyFlags(9800));
         p["gkdmmbb36ddk_2"] = gx::Value(store);
     },
     kTooLarge, nullptr},
};

class HostileProfileTableTest : public HostileProfileTest, public ::testing::WithParamInterface<ProfileCase> {};

TEST_P(HostileProfileTableTest, ClampedIntoRangeOrRefusedWithoutTouchingTheFolder) {
    const ProfileCase& c = GetParam();
    auto data = GameData::getInstance();
    data->setPlayerLevel(12);
    data->addCash(300, true);
    ASSERT_FALSE(data->getHomeData()->factories.empty());
    gx::ValueMap profile = data->exportProfile();
    c.edit(profile);
    const uint64_t before = folderHash();
    const int cash = data->getCash();

    if (c.refusal != nullptr) {
        // Offered as a download, it is refused before the player is asked.
        std::string packed;
        ASSERT_TRUE(SaveLoadWrapper::packProfile(profile, packed));
        const int shown = dialogsShown();
        EXPECT_TRUE(SaveLoadWrapper::getDownloadFilesTOGame(packed));
        ASSERT_EQ(dialogsShown(), shown + 1);
        EXPECT_NE(dialogs().back().find(c.refusal), std::string::npos) << dialogs().back();
        EXPECT_TRUE(SaveLoadWrapper::pendingProfile().empty());
        // And handed to the restore straight, too.
        EXPECT_FALSE(data->restoreAllData(profile));
        EXPECT_EQ(folderHash(), before) << "no file of the data folder changed";
        EXPECT_EQ(data->getCash(), cash);
        return;
    }
    ASSERT_TRUE(data->restoreAllData(profile));
    c.check(*data);
    // What was clamped is what the files hold.
    restartGame();
    c.check(*GameData::getInstance());
}

INSTANTIATE_TEST_SUITE_P(Profiles, HostileProfileTableTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A home save file (not only a profile) with a reduction of -1e39 loads as
// the range's end: no out-of-range real reaches a conversion to an integer.
TEST_F(HostileProfileTest, HomeFileRealsAreClampedOrRefusedBeforeConversion) {
    auto data = GameData::getInstance();
    gx::ValueMap home = data->exportProfile().at("ifhomeghnf").asValueMap();
    home["FPower"].asValueMap()["statIncreaseTimeReduce"] = gx::Value(-1e39);
    home["FSmelting"].asValueMap()["statIncreaseTimeReduce"] = gx::Value(kNaN);
    home["FSmelting"].asValueMap()["lastRes"] = gx::Value(1e300);
    writeRecord("ifhomeghnf", home);
    restartGame();
    auto loaded = GameData::getInstance()->getHomeData();
    ASSERT_GE(loaded->factories.size(), 2u);
    EXPECT_EQ(loaded->factories[0]->statIncreaseTimeReduce, 0.0f);
    EXPECT_TRUE(std::isfinite(loaded->factories[1]->statIncreaseTimeReduce));
    EXPECT_EQ(loaded->factories[1]->lastRes, 1e9f);
}

TEST(RestoredRangesTest, SaturatingAddAndFiniteReals) {
    const int32_t max = std::numeric_limits<int32_t>::max();
    EXPECT_EQ(restored::saturatingAdd(max, 5), max);
    EXPECT_EQ(restored::saturatingAdd(3, -10), 0);
    EXPECT_EQ(restored::saturatingAdd(3, 4), 7);
    EXPECT_EQ(restored::saturatingAdd(0, std::numeric_limits<int64_t>::max()), max);
    float f = 0.5f;
    EXPECT_FALSE(restored::finiteReal(gx::Value(kNaN), 0.0f, 1.0f, f));
    EXPECT_FALSE(restored::finiteReal(gx::Value("0.7"), 0.0f, 1.0f, f));
    EXPECT_EQ(f, 0.5f);
    EXPECT_TRUE(restored::finiteReal(gx::Value(-1e39), 0.0f, 1.0f, f));
    EXPECT_EQ(f, 0.0f);
    EXPECT_TRUE(restored::finiteReal(gx::Value(0.25), 0.0f, 1.0f, f));
    EXPECT_EQ(f, 0.25f);
}

} // namespace
} // namespace gx::test
