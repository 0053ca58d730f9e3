/*
 * Runs the QMNSUD key-value store against real files in the test folder and checks where its first
 * values come from, how typed reads convert them and what survives a restart. Calling getInstance
 * loads the store, the setters write it back without a separate save, and restartGame makes the
 * next getInstance read the disk again. Files are therefore put in place before getInstance is
 * called, and the store is fetched anew after each restart.
 */
#include "support/game/data/DataTestSupport.h"

#include "engine/files/UserDefault.h"
#include "game/core/shell/QMNSUD.h"
#include "game/core/shell/SaveLoadWrapper.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace gx::test {
namespace {

using qm::SaveLoadWrapper;
using KeyValueStoreTest = DataTest;

TEST_F(KeyValueStoreTest, AFirstStartListsEveryCarriedOverKey) {
    gx::ValueMap& store = QMNSUD::getInstance();
    int falses = 0;
    int zeros = 0;
    for (const auto& entry : store) {
        // The type is tested first because asBool and asInt also convert values of other kinds.
        // The two counts add up to the store size, 139 + 32 = 171, so each entry is either false
        // or 0.
        if (entry.second.getType() == gx::Value::Type::BOOLEAN && !entry.second.asBool()) ++falses;
        if (entry.second.getType() == gx::Value::Type::INTEGER && entry.second.asInt() == 0) ++zeros;
    }
    EXPECT_EQ(store.size(), 171u);
    EXPECT_EQ(falses, 139);
    EXPECT_EQ(zeros, 32);
    // The key list has one more element than the store has entries, so the two sizes are not
    // interchangeable.
    EXPECT_EQ(QMNSUD::savedKeyList().size(), 172u);
    // The first start also writes the defaults to disk, before any setter has run.
    EXPECT_EQ(SaveLoadWrapper::loadDictionary("UserDefault.xml").size(), 171u);
    // A listed key answers its stored value; an unlisted one its default.
    EXPECT_FALSE(QMNSUD::getBoolWithDefault(store, "isBuyMonth", true));
    EXPECT_EQ(QMNSUD::getIntegerWithDefault(store, "BOSS_3", 180), 0);
    EXPECT_EQ(QMNSUD::getIntegerWithDefault(store, "BOSS_16", 180), 180);
    EXPECT_TRUE(QMNSUD::getBoolWithDefault(store, "jdsnfjs1", true));
    EXPECT_EQ(dialogsShown(), 0);
}

TEST_F(KeyValueStoreTest, SettersSaveAndConversionsFollowTheValues) {
    gx::ValueMap& store = QMNSUD::getInstance();
    QMNSUD::setBool(store, "LEVEL_7_TUTORIALS_START_2", true);
    QMNSUD::setInteger(store, "zombies", 42);
    QMNSUD::setString(store, "jdsnfjs7", "false");
    QMNSUD::setString(store, "name", "12abc");
    restartGame();
    gx::ValueMap& again = QMNSUD::getInstance();
    EXPECT_TRUE(QMNSUD::getBool(again, "LEVEL_7_TUTORIALS_START_2"));
    EXPECT_EQ(QMNSUD::getInteger(again, "zombies"), 42);
    // The text "false" reads as the boolean false, not as true for being non-empty.
    EXPECT_FALSE(QMNSUD::getBool(again, "jdsnfjs7"));
    // Only the leading digits of "12abc" count.
    EXPECT_EQ(QMNSUD::getInteger(again, "name"), 12);
    EXPECT_EQ(QMNSUD::getString(again, "zombies", ""), "42");
    EXPECT_EQ(QMNSUD::getString(again, "absent", "dflt"), "dflt");
    QMNSUD::setInteger(again, "name", 5); // another kind replaces the text
    EXPECT_EQ(again.at("name"), gx::Value(5));
}

TEST_F(KeyValueStoreTest, MigrationSourcesInOrder) {
    // The "_NEW" file wins over the store file and is removed.
    writeRecord(SaveLoadWrapper::legacyNewFileName("UserDefault.xml"), {{"from", gx::Value("new")}});
    writeRecord("UserDefault.xml", {{"from", gx::Value("store")}});
    EXPECT_EQ(QMNSUD::getString(QMNSUD::getInstance(), "from", ""), "new");
    EXPECT_FALSE(fileExists(SaveLoadWrapper::legacyNewFileName("UserDefault.xml")));
    restartGame();
    // The "_NEW" file is gone by now, so this value can only come from the store file, which must
    // have been rewritten over "store".
    EXPECT_EQ(QMNSUD::getString(QMNSUD::getInstance(), "from", ""), "new");

    // A store in the device scrambling is rewritten in the fixed one.
    restartGame();
    std::string bytes = SaveLoadWrapper::printDictionary({{"from", gx::Value("device")}});
    // The scrambling works in place on the buffer of the string, so the text is printed first and
    // the same string is then written out.
    SaveLoadWrapper::scrambleWithDeviceId(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
    writeFile("UserDefault.xml", bytes);
    EXPECT_EQ(QMNSUD::getString(QMNSUD::getInstance(), "from", ""), "device");
    EXPECT_EQ(unscrambled("UserDefault.xml"), SaveLoadWrapper::printDictionary({{"from", gx::Value("device")}}));

    // Without a store file, the engine's XML file gives its values.
    restartGame();
    std::remove(path("UserDefault.xml").c_str());
    gx::UserDefault::getInstance();
    const std::string xml = gx::UserDefault::getXMLFilePath();
    ASSERT_FALSE(xml.empty());
    std::filesystem::create_directories(xml.substr(0, xml.rfind('/')));
    {
        std::ofstream out(xml);
        out << "<?xml version=\"1.0\"?><userDefaultRoot><isBuyMonth>true</isBuyMonth><plode>7</plode>"
               "<empty></empty><noTouch>false</noTouch></userDefaultRoot>";
    }
    gx::ValueMap& fromXml = QMNSUD::getInstance();
    // The values are already loaded. Left in place, the file could feed a later test that starts
    // without a store.
    std::remove(xml.c_str());
    // The XML has four elements, but the empty one gives no entry, and the first-start defaults
    // are not added. The remaining texts become a boolean or an integer according to their
    // content.
    EXPECT_EQ(fromXml.size(), 3u);
    EXPECT_EQ(fromXml.at("isBuyMonth"), gx::Value(true));
    EXPECT_EQ(fromXml.at("plode"), gx::Value(7));
    EXPECT_EQ(fromXml.at("noTouch"), gx::Value(false));
    EXPECT_TRUE(fileExists("UserDefault.xml"));
}

TEST_F(KeyValueStoreTest, ADamagedStoreIsKeptAsideNotOverwritten) {
    writeFile("UserDefault.xml", "this is not a store");
    gx::ValueMap& store = QMNSUD::getInstance();
    EXPECT_EQ(dialogsShown(), 1);
    EXPECT_EQ(store.size(), 171u) << "the next source fills the store";
    // This setter saves a new store under the original name, which is when a copy not set aside
    // would be lost.
    QMNSUD::setBool(store, "netgun", true);
    bool kept = false;
    // The end of the file name varies, so the copy is found by its prefix.
    for (const std::string& name : listFolder())
        if (name.rfind("UserDefault.xml.damaged-", 0) == 0) kept = readFile(name) == "this is not a store";
    EXPECT_TRUE(kept);
    // A damaged "_NEW" file does not hide the good store.
    restartGame();
    writeFile(SaveLoadWrapper::legacyNewFileName("UserDefault.xml"), "junk");
    // The value true was saved in the previous run, so reading it shows that the good store was
    // used.
    EXPECT_TRUE(QMNSUD::getBool(QMNSUD::getInstance(), "netgun"));
    EXPECT_EQ(dialogsShown(), 2) << "one dialog in each run";
}

} // namespace
} // namespace gx::test
