// A profile counted as the game prints it. The check of a profile counts its
// keys and texts as the save files and the packed profile hold them (an '&'
// prints as five bytes), so that a restore never leaves a key/value store of
// more than a few megabytes, which every change rewrites and every start
// reads, and so that whatever passes the upload's check unpacks again within
// the download's caps.

#include "support/game/data/DataTestSupport.h"
#include "support/LogCapture.h"

#include "game/core/profile/ProfileScan.h"
#include "game/core/shell/QMNSUD.h"
#include "game/core/shell/SaveLoadWrapper.h"
#include "game/data/save/GameData.h"
#include "game/data/save/RestoredRanges.h"

#include <tinyxml2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <string>
#include <time.h>
#include <vector>

namespace gx::test {
namespace {

using qm::SaveLoadWrapper;
using ProfilePrintedSizeTest = DataTest;

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// n texts of `length` copies of `c`, under the keys "t0", "t1", ...
gx::ValueMap texts(size_t n, size_t length, char c) {
    gx::ValueMap table;
    for (size_t i = 0; i < n; ++i) table["t" + std::to_string(i)] = gx::Value(std::string(length, c));
    return table;
}

// `tables` tables of n flags each, under "f0", "f1", ...
gx::ValueMap flagTables(size_t tables, size_t n) {
    gx::ValueMap flags;
    for (size_t i = 0; i < n; ++i) flags["flag" + std::to_string(i)] = gx::Value(true);
    gx::ValueMap out;
    for (size_t t = 0; t < tables; ++t) out["f" + std::to_string(t)] = gx::Value(flags);
    return out;
}

// The save files' printer writes the text straight; its bytes are those
// tinyxml2 prints for the document of the save format, and the check of a
// profile counts exactly as many.
TEST(ProfilePrintedSize, IsTheSizeOfWhatThePrinterWrites) {
    const struct {
        const char* what;
        gx::ValueMap map;
    } cases[] = {
        {"empty", {}},
        {"escapes in keys and texts",
         {{"a&b<c>d\"e'", gx::Value("x&&y<<z>>\"'")}, {"", gx::Value("")}, {"plain", gx::Value("中文 text")}}},
        {"numbers",
         {{"i", gx::Value(-2147483647 - 1)},
          {"z", gx::Value(0)},
          {"p", gx::Value(123456)},
          {"f", gx::Value(-1.5f)},
          {"d", gx::Value(1e15)},
          {"s", gx::Value(-0.000001)}}},
        {"booleans", {{"t", gx::Value(true)}, {"f", gx::Value(false)}}},
        {"nested containers",
         {{"list",
           gx::Value(gx::ValueVector{gx::Value(1), gx::Value(gx::ValueVector{}), gx::Value(gx::ValueMap{}),
                                     gx::Value(gx::ValueMap{{"k", gx::Value(gx::ValueVector{gx::Value("&")})}})})},
          {"dict", gx::Value(gx::ValueMap{{"deeper", gx::Value(gx::ValueMap{{"deepest", gx::Value(2.25)}})}})}}},
        {"values that print no element",
         {{"none", gx::Value()},
          {"only nothing", gx::Value(gx::ValueVector{gx::Value(), gx::Value(gx::ValueMapIntKey{{1, gx::Value(2)}})})},
          {"int keys", gx::Value(gx::ValueMapIntKey{{3, gx::Value("x")}})}}},
        {"texts end at a NUL",
         {{std::string("k\0ey", 4), gx::Value(std::string("a&\0<b", 5))},
          {"nul first", gx::Value(std::string("\0x", 2))}}},
        {"a store as play leaves it", QMNSUD::getInstance()},
    };
    for (const auto& c : cases) {
        // The document as tinyxml2 prints it from the save format's elements.
        tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
        doc.InsertEndChild(doc.NewDeclaration());
        doc.InsertEndChild(doc.NewElement("!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                          "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\""));
        tinyxml2::XMLElement* plist = doc.NewElement("plist");
        plist->SetAttribute("version", "1.0");
        plist->InsertEndChild(SaveLoadWrapper::generateElementForDict(c.map, &doc));
        doc.InsertEndChild(plist);
        tinyxml2::XMLPrinter printer;
        doc.Print(&printer);
        const std::string printed(printer.CStr(), static_cast<size_t>(printer.CStrSize()));
        EXPECT_EQ(SaveLoadWrapper::printDictionary(c.map), printed) << c.what;
        EXPECT_EQ(restored::printedProfileBytes(c.map), printed.size()) << c.what;
        // The download's scan counts the same bytes from the text. (A text
        // cut at a NUL prints as "<string></string>" here, and the scan
        // counts it as its parse prints it again: "<string/>".)
        if (std::string(c.what) != "texts end at a NUL") {
            qm::ProfileTextScan scan;
            EXPECT_TRUE(scan.take(printed.data(), printed.size())) << c.what;
            EXPECT_EQ(scan.printedBytes(), printed.size()) << c.what;
        }
    }
}

// A downloaded real may have more decimals than the printer writes: the
// scan counts it as the parsed value prints again, seven decimals rounded,
// also where the rounding carries into the integer part.
TEST(ProfilePrintedSize, TheScanCountsARealAsItPrintsAgain) {
    // The reader keeps seven decimals after a '.': a carry comes from a real
    // written without one.
    const char* const reals[] = {"9999999999999999e-16", "-99999999999e-9", "99999999999999e-7",
                                 "9.99999996",           "-0.00000001",     "0.99999994",
                                 "123.4567891",          "-1e15",           "5"};
    for (const char* real : reals) {
        const std::string text = "<?xml version=\"1.0\"?>\n<plist version=\"1.0\">\n<dict>\n"
                                 "<key>dkkkvdnhgjtd</key><dict><key>r</key><real>" +
                                 std::string(real) +
                                 "</real></dict>\n<key>kfkjbnn44gfkj</key><dict><key>gkmnff6</key>"
                                 "<integer>5000</integer></dict>\n</dict>\n</plist>\n";
        qm::ProfileTextScan scan;
        ASSERT_TRUE(scan.take(text.data(), text.size())) << real;
        const gx::ValueMap parsed = SaveLoadWrapper::unpackProfile(qm::packProfileText(text));
        ASSERT_FALSE(parsed.empty()) << real;
        EXPECT_EQ(scan.printedBytes(), restored::printedProfileBytes(parsed)) << real;
    }
}

// The key/value store a restore leaves is within 2 MiB as its file prints
// it; a store change then takes milliseconds.
TEST_F(ProfilePrintedSizeTest, ARestoredStoreStaysSmallAndQuickToChange) {
    const struct {
        const char* what;
        size_t texts;
        char c;
        bool taken;
    } cases[] = {
        // 33 MB of '&' as parsed, 166 MB as printed.
        {"8,096 texts of 4,096 '&'", 8096, '&', false},
        // Within 32 MiB as parsed, 33.7 MB as printed.
        {"8,096 texts of 4,096 'x'", 8096, 'x', false},
        // 2.1 MB as parsed, 10.5 MB as printed.
        {"512 texts of 4,096 '&'", 512, '&', false},
        {"520 texts of 4,096 'x' (2.16 MB printed)", 520, 'x', false},
        {"490 texts of 4,096 'x' (2.04 MB printed)", 490, 'x', true},
    };
    for (const auto& c : cases) {
        // Each case on the store a fresh game makes.
        std::remove(path("UserDefault.xml").c_str());
        restartGame();
        auto data = GameData::getInstance();
        gx::ValueMap profile = data->exportProfile();
        gx::ValueMap store = texts(c.texts, 4096, c.c);
        for (const auto& entry : QMNSUD::getInstance()) store.insert(entry);
        profile["gkdmmbb36ddk_2"] = gx::Value(store);
        const std::string storeBefore = readFile("UserDefault.xml");

        const auto start = std::chrono::steady_clock::now();
        const bool restored = data->restoreAllData(profile);
        const double restoreSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(restored, c.taken) << c.what;
        if (!restored) {
            EXPECT_EQ(readFile("UserDefault.xml"), storeBefore) << c.what;
            std::printf("%s: refused in %.3f s\n", c.what, restoreSeconds);
            continue;
        }
        const size_t storeBytes = readFile("UserDefault.xml").size();
        // The slowest of a few changes, as a catch or a tutorial step makes
        // them: the processor time of this thread (what a busy test machine
        // does not stretch) and the time on the clock (with the file's sync).
        double slowestCpu = 0;
        double slowestWall = 0;
        for (int i = 0; i < 5; ++i) {
            const double cpuStart = threadSeconds();
            const auto wallStart = std::chrono::steady_clock::now();
            QMNSUD::setBool(QMNSUD::getInstance(), "isZombieNum_50", i % 2 == 0);
            slowestCpu = std::max(slowestCpu, threadSeconds() - cpuStart);
            slowestWall = std::max(slowestWall,
                                   std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count());
        }
        std::printf("%s: restored in %.3f s, store file %zu bytes, a store change %.1f ms at most (%.1f ms of "
                    "processor time)\n",
                    c.what, restoreSeconds, storeBytes, slowestWall * 1000, slowestCpu * 1000);
        EXPECT_LE(storeBytes, 2u * 1024 * 1024 + 1024) << c.what;
        EXPECT_LT(slowestCpu, 0.02) << c.what;
        // The next start reads it back whole.
        restartGame();
        const auto loadStart = std::chrono::steady_clock::now();
        const gx::ValueMap& loaded = QMNSUD::getInstance();
        std::printf("%s: the next start reads the store in %.1f ms\n", c.what,
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - loadStart).count() * 1000);
        EXPECT_EQ(QMNSUD::getString(loaded, "t0", ""), std::string(4096, c.c)) << c.what;
    }
}

// What goes up must come back: a profile that passes the upload's check
// (GameData::checkProfile, as the download's) unpacks from its packed text
// and passes again; one that would not is refused before it is sent.
TEST_F(ProfilePrintedSizeTest, WhatAnUploadMaySendADownloadTakes) {
    const struct {
        const char* what;
        gx::ValueMap table;
        bool sent;
    } cases[] = {
        {"8,000 texts of 4,096 'x' (under 32 MiB printed)", texts(8000, 4096, 'x'), true},
        {"8,100 texts of 4,096 'x' (past 32 MiB printed)", texts(8100, 4096, 'x'), false},
        {"8,096 texts of 4,096 '&' (166 MB printed)", texts(8096, 4096, '&'), false},
        // Near the values a profile may hold: the download's scan, which
        // counts values and keys as it reads them, takes them.
        {"340,000 flags in 34 tables", flagTables(34, 10000), true},
    };
    for (const auto& c : cases) {
        gx::ValueMap profile = GameData::getInstance()->exportProfile();
        profile["jgikmacbgter"] = gx::Value(c.table);
        const bool passes = GameData::checkProfile(profile) == GameData::ProfileCheck::Restorable;
        EXPECT_EQ(passes, c.sent) << c.what;
        if (!passes) continue;
        std::string packed;
        ASSERT_TRUE(SaveLoadWrapper::packProfile(profile, packed)) << c.what;
        const gx::ValueMap back = SaveLoadWrapper::unpackProfile(packed);
        EXPECT_FALSE(back.empty()) << c.what << ": the download refuses what the upload sent";
        EXPECT_TRUE(GameData::isRestorableProfile(back)) << c.what;
    }
}

// The text scan of a download counts values and keys as it reads them,
// and the entries of each table, the zombie collection's on its own, and
// the key/value store's bytes, however the text is cut into pieces.
TEST(ProfileTextScanTest, CountsValuesKeysAndTablesAcrossPieces) {
    const size_t values = restored::kMaxProfileValues;
    auto repeat = [](const std::string& part, size_t n) {
        std::string text;
        text.reserve(part.size() * n);
        for (size_t i = 0; i < n; ++i) text += part;
        return text;
    };
    // A profile whose section `key` holds `body`.
    auto section = [](const std::string& key, const std::string& body) {
        return "<?xml version=\"1.0\"?>\n<plist version=\"1.0\">\n<dict>\n<key>" + key + "</key>\n" + body +
               "\n</dict>\n</plist>\n";
    };
    const std::string fullTable = "<dict>" + repeat("<key>a</key><true/>", 10000) + "</dict>";
    const std::string text4000 = "<key>k</key><string>" + std::string(4000, 'x') + "</string>";
    const std::string blanks4000 = "<key>k</key><string>" + std::string(4000, ' ') + "</string>";
    const struct {
        const char* what;
        std::string text;
        bool taken;
        bool collection;
    } cases[] = {
        {"34 full tables of values",
         "<plist><dict>" + repeat("<key>t</key><dict>" + repeat("<true/>", 10000) + "</dict>", 34) + "</dict></plist>",
         true, false},
        {"past the values a profile holds", repeat("<string>a</string>", values + 9), false, false},
        {"34 full tables of keys and values", "<dict>" + repeat("<key>t</key>" + fullTable, 34) + "</dict>", true,
         false},
        {"past the keys a profile holds", repeat("<key>a</key>", values + 1), false, false},
        // Elements named like a key are values (nodes) all the same.
        {"key-like names", repeat("<keys/>", values + 9), false, false},
        {"end tags make no node", repeat("</dict>", 2 * values), true, false},
        // A table of the profile: 10,000 entries at most.
        {"a full flag table", section("gkdmmbb36ddk", fullTable), true, false},
        {"a flag table one past it",
         section("gkdmmbb36ddk", "<dict>" + repeat("<key>a</key><true/>", 10001) + "</dict>"), false, false},
        {"a list one past it", section("grgbdsserefs", "<array>" + repeat("<integer>1</integer>", 10001) + "</array>"),
         false, false},
        {"entries of nested tables count in their own",
         section("kdmmvnntsi",
                 "<array>" + repeat("<array>" + repeat("<real>0.5000000</real>", 5000) + "</array>", 3) + "</array>"),
         true, false},
        // The zombie collection: 50,000 zombies at most, in its section or in
        // the kiosk section's older list.
        {"the collection at its limit", section("vkzbdata", "<array>" + repeat("<dict/>", 50000) + "</array>"), true,
         false},
        {"the collection one past it", section("vkzbdata", "<array>" + repeat("<dict/>", 50001) + "</array>"), false,
         true},
        {"the kiosk's older list one past it",
         section("ujfhvndjnjn", "<dict><key>zombies</key><array>" + repeat("<dict/>", 50001) + "</array></dict>"),
         false, true},
        {"another kiosk list is a table",
         section("ujfhvndjnjn", "<dict><key>orders</key><array>" + repeat("<dict/>", 10001) + "</array></dict>"), false,
         false},
        // The key/value store: 2 MiB as its file prints it.
        {"a store past its bytes", section("gkdmmbb36ddk_2", "<dict>" + repeat(text4000, 530) + "</dict>"), false,
         false},
        {"a store within them", section("gkdmmbb36ddk_2", "<dict>" + repeat(text4000, 500) + "</dict>"), true, false},
        {"the same texts elsewhere", section("jgikmacbgter", "<dict>" + repeat(text4000, 530) + "</dict>"), true,
         false},
        // The printer writes a text's blanks as they are.
        {"blanks of a store's texts are counted",
         section("gkdmmbb36ddk_2", "<dict>" + repeat(blanks4000, 530) + "</dict>"), false, false},
        {"blanks between a store's elements are not",
         section("gkdmmbb36ddk_2", "<dict>" + repeat(text4000 + std::string(200, ' '), 500) + "</dict>"), true, false},
    };
    for (const auto& c : cases) {
        for (const size_t piece : {size_t(1), size_t(3), size_t(16384), c.text.size()}) {
            qm::ProfileTextScan scan;
            bool taken = true;
            for (size_t at = 0; at < c.text.size() && taken; at += piece)
                taken = scan.take(c.text.data() + at, std::min(piece, c.text.size() - at));
            EXPECT_EQ(taken, c.taken) << c.what << " in pieces of " << piece;
            EXPECT_EQ(scan.collectionTooLong(), c.collection) << c.what << " in pieces of " << piece;
        }
    }
}

// A profile the download refuses costs about its own download: the scan
// stops the unpacking at the first table, collection or store past its
// limit, long before the whole text is unpacked, let alone parsed; the
// refusal names the collection when it was the zombies.
TEST_F(ProfilePrintedSizeTest, ARefusedDownloadStopsWhereItPassesALimit) {
    gx::ValueMap flags;
    for (int i = 0; i < 300000; ++i) flags["flag" + std::to_string(i)] = gx::Value(true);
    gx::ValueMap store;
    for (int i = 0; i < 8000; ++i) store["t" + std::to_string(i)] = gx::Value(std::string(4000, 'x'));
    const struct {
        const char* what;
        const char* section;
        gx::Value value;
        SaveLoadWrapper::ProfileRefusal refusal;
    } cases[] = {
        {"300,000 done flags", "gkdmmbb36ddk", gx::Value(flags), SaveLoadWrapper::ProfileRefusal::TooLarge},
        {"a 32 MB store", "gkdmmbb36ddk_2", gx::Value(store), SaveLoadWrapper::ProfileRefusal::TooLarge},
        {"200,000 zombies", "vkzbdata", gx::Value(gx::ValueVector(200000, gx::Value(gx::ValueMap()))),
         SaveLoadWrapper::ProfileRefusal::TooManyZombies},
    };
    for (const auto& c : cases) {
        gx::ValueMap profile = GameData::getInstance()->exportProfile();
        profile[c.section] = c.value;
        const size_t printed = restored::printedProfileBytes(profile);
        std::string packed;
        ASSERT_TRUE(SaveLoadWrapper::packProfile(profile, packed)) << c.what;
        SaveLoadWrapper::ProfileRefusal refusal = SaveLoadWrapper::ProfileRefusal::None;
        LogCapture log;
        const double start = threadSeconds();
        EXPECT_TRUE(SaveLoadWrapper::unpackCheckedProfile(packed, refusal).empty()) << c.what;
        const double seconds = threadSeconds() - start;
        EXPECT_EQ(refusal, c.refusal) << c.what;
        // The log tells how far the unpacking went.
        ASSERT_EQ(log.count("refused"), 1u) << c.what;
        const std::string line = log.lines().back();
        const size_t at = line.find(" after ");
        ASSERT_NE(at, std::string::npos) << c.what << ": " << line;
        const size_t unpacked = std::stoul(line.substr(at + 7));
        std::printf("%s: %zu of %zu bytes printed unpacked before the refusal, %.3f s, %zu bytes packed\n", c.what,
                    unpacked, printed, seconds, packed.size());
        EXPECT_LT(unpacked, printed / 2) << c.what;
    }
}

} // namespace
} // namespace gx::test
