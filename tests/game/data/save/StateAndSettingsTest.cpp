// The run state's counter and level rules, and the settings with their
// one-time import of the older version's settings from the engine's store.

#include "engine/base/Value.h"
#include "engine/files/FileUtils.h"
#include "engine/files/UserDefault.h"
#include "game/core/shell/GameSettings.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/OldSettings.h"
#include "game/core/shell/AppTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

namespace gx::test {
namespace {

// The counter runs from 1 to 500 and then starts again at 1, so it is never 0 while advancing.
TEST(GameStateTest, FrameCounterWrapsAfter500AndIntervalsFollowIt) {
    GameState::destroyInstance();
    auto state = GameState::getInstance();
    EXPECT_EQ(state->frameCounter, 1);
    EXPECT_EQ(state->currentLevel, 197);
    state->frameCounter = 499;
    std::vector<int> seen;
    for (int i = 0; i < 3; ++i) {
        state->advanceFrameCounter();
        seen.push_back(state->frameCounter);
    }
    EXPECT_EQ(seen, (std::vector<int>{500, 1, 2}));

    int multiplesOf5 = 0;
    state->resetFrameCounter();
    // These 500 steps make one full cycle, so multiples of 5 come up 500 / 5 = 100 times wherever
    // the cycle starts.
    for (int i = 0; i < 500; ++i) {
        // Two intervals are special: 0 matches on no frame, and -1 matches on every frame.
        EXPECT_FALSE(state->isFrameInterval(0));
        EXPECT_TRUE(state->isFrameInterval(-1));
        if (state->isFrameInterval(5)) {
            EXPECT_EQ(state->frameCounter % 5, 0);
            ++multiplesOf5;
        }
        state->advanceFrameCounter();
    }
    EXPECT_EQ(multiplesOf5, 100);
    state->frameCounter = 1;
    EXPECT_FALSE(state->isFrameInterval(5));
}

TEST(GameStateTest, ForcedLevelWinsAtCreationAndInTheSetter) {
    // While the source returns a level, that level is used for a new state and replaces whatever
    // the setter is given, so 150 is ignored below. A return value of -1 means that nothing is
    // forced.
    GameState::setLevelOverrideSource([] { return 42; });
    GameState::destroyInstance();
    EXPECT_EQ(GameState::getInstance()->currentLevel, 42);
    GameState::getInstance()->setCurrentLevel(150);
    EXPECT_EQ(GameState::getInstance()->currentLevel, 42);
    GameState::setLevelOverrideSource([] { return -1; });
    GameState::getInstance()->setCurrentLevel(150);
    EXPECT_EQ(GameState::getInstance()->currentLevel, 150);
    // The source and the state are shared by the whole process. Both are dropped here so that
    // later tests do not start with a forced level or with 150.
    GameState::setLevelOverrideSource(nullptr);
    GameState::destroyInstance();
}

TEST(GameStateTest, RunListsEmptyWithRoomForThirty) {
    auto state = GameState::getInstance();
    // Puts three null entries in the list so that clearing has something to remove.
    state->runZombies.resize(3);
    state->clearRunLists();
    EXPECT_TRUE(state->runZombies.empty());
    EXPECT_TRUE(state->caughtZombies.empty());
    EXPECT_TRUE(state->storedZombies.empty());
    // Emptying a vector does not give it room for 30, so these checks need clearRunLists to
    // reserve the space itself.
    EXPECT_GE(state->runZombies.capacity(), 30u);
    EXPECT_GE(state->caughtZombies.capacity(), 30u);
    EXPECT_GE(state->storedZombies.capacity(), 30u);
}

// A store that records every write.
class RecordingStore : public SettingsStore {
public:
    // The getters use find instead of operator[], so reading a missing key returns the caller's
    // default and does not add the key. Checks that count keys in values rely on this.
    bool getBoolWithDefault(const std::string& key, bool d) override {
        const auto it = values.find(key);
        return it == values.end() ? d : it->second.asBool();
    }
    int getIntegerWithDefault(const std::string& key, int d) override {
        const auto it = values.find(key);
        return it == values.end() ? d : it->second.asInt();
    }
    std::string getString(const std::string& key, const std::string& d) override {
        const auto it = values.find(key);
        return it == values.end() ? d : it->second.asString();
    }
    void setBool(const std::string& key, bool v) override { write(key, Value(v)); }
    void setInteger(const std::string& key, int v) override { write(key, Value(v)); }
    void setString(const std::string& key, const std::string& v) override { write(key, Value(v)); }
    void flush() override { ++flushes; }
    // All three setters end here. The map keeps the latest value of a key, while the list keeps
    // each write in order, so writing an unchanged value again is still noticed.
    void write(const std::string& key, const Value& v) {
        values[key] = v;
        writes.push_back(key);
    }
    std::map<std::string, Value> values;
    std::vector<std::string> writes;
    int flushes = 0;
};

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        storePath = UserDefault::getInstance()->getStorePath();
        // The path must begin with this test's own folder. The next line deletes the file, so the
        // assertion has to stop the setup first if the path leads elsewhere.
        ASSERT_EQ(storePath.rfind(data.path(), 0), 0u) << storePath;
        std::remove(storePath.c_str());
        store = std::make_shared<RecordingStore>();
        GameSettings::setStore(store);
        // No instance is created here. The first getInstance call in a test runs the import, so a
        // test can prepare the old record and the store before it.
        GameSettings::destroyInstance();
    }
    void TearDown() override {
        std::remove(storePath.c_str());
        GameSettings::destroyInstance();
        GameSettings::setStore(nullptr); // later tests must not read this test's records
    }
    // The engine's store file as the older version left it.
    void writeOldRecord(const ValueMap& record) {
        // The older settings are one map nested under a single key of the store file, not separate
        // entries at the top level.
        ValueMap file;
        file["iisjnfwjds"] = Value(record);
        ASSERT_TRUE(FileUtils::getInstance()->writeValueMapToFile(file, storePath));
    }

    OwnDataFolder data;
    std::string storePath;
    std::shared_ptr<RecordingStore> store;
};

TEST_F(SettingsTest, FreshInstallImportsDefaultsAndSavesFiveValuesAtOnce) {
    auto s = GameSettings::getInstance();
    EXPECT_TRUE(s->isSoundsEnabled());
    EXPECT_TRUE(s->isMusicEnabled());
    EXPECT_TRUE(s->isNotificationsEnabled());
    EXPECT_TRUE(s->isCloudSaveEnabled());
    EXPECT_EQ(s->getLanguage(), "");
    EXPECT_EQ(s->getLastIgnoredSaveId(), 0);
    // Six writes: five values and then jdsnfjs7, the flag that marks the import as done. The
    // comparison also fixes their order.
    EXPECT_EQ(store->writes,
              (std::vector<std::string>{"jdsnfjs1", "jdsnfjs2", "jdsnfjs4", "jdsnfjs3", "jdsnfjs6", "jdsnfjs7"}))
        << "the empty language is not written";
    EXPECT_TRUE(store->values["jdsnfjs7"].asBool());
    // The whole batch is flushed once, not after each value.
    EXPECT_EQ(store->flushes, 1);
}

TEST_F(SettingsTest, OlderRecordCountsOnlyNumbers) {
    // Numbers and bools count for the switches, but text does not: Value(0) turns sounds off,
    // while Value("0") leaves them on. In the same way Value("17") leaves the ignored id at 0. The
    // language is the reverse and needs text, so Value(5) leaves it empty.
    struct Case {
        ValueMap record;
        bool sounds, music, notifications, cloud;
        int ignored;
        std::string language;
    } cases[] = {
        {{{"jdsnfjs2", Value(false)}}, true, false, true, true, 0, ""},
        {{{"jdsnfjs1", Value("0")}}, true, true, true, true, 0, ""},
        {{{"jdsnfjs1", Value(0)},
          {"jdsnfjs3", Value(0)},
          {"jdsnfjs4", Value(false)},
          {"jdsnfjs6", Value(17)},
          {"jdsnfjs5", Value("ko")}},
         false,
         true,
         false,
         false,
         17,
         "ko"},
        {{{"jdsnfjs6", Value("17")}, {"jdsnfjs5", Value(5)}}, true, true, true, true, 0, ""},
    };
    for (const Case& c : cases) {
        writeOldRecord(c.record);
        // The case before has stored the import flag. Unless it is cleared, the new instance would
        // skip the import and never read this case's record.
        store->values.clear();
        GameSettings::destroyInstance();
        auto s = GameSettings::getInstance();
        EXPECT_EQ(s->isSoundsEnabled(), c.sounds);
        EXPECT_EQ(s->isMusicEnabled(), c.music);
        EXPECT_EQ(s->isNotificationsEnabled(), c.notifications);
        EXPECT_EQ(s->isCloudSaveEnabled(), c.cloud);
        EXPECT_EQ(s->getLastIgnoredSaveId(), c.ignored);
        EXPECT_EQ(s->getLanguage(), c.language);
        EXPECT_EQ(store->values.count("jdsnfjs5"), c.language.empty() ? 0u : 1u);
    }
}

TEST_F(SettingsTest, StoredFlagAloneReadsAllOnAndTheImportHappensOnce) {
    writeOldRecord({{"jdsnfjs2", Value(false)}});
    // With the flag present, each value missing from the store falls back to its default, so music
    // is on although the old record says off.
    store->values["jdsnfjs7"] = Value(true);
    auto s = GameSettings::getInstance();
    EXPECT_TRUE(s->isMusicEnabled()) << "the older record is not read again";
    EXPECT_TRUE(s->isSoundsEnabled());
    EXPECT_TRUE(s->isNotificationsEnabled());
    EXPECT_EQ(s->getLanguage(), "");
    EXPECT_EQ(s->getLastIgnoredSaveId(), 0);
    EXPECT_TRUE(store->writes.empty());
}

TEST_F(SettingsTest, SettersSaveOnlyChangesAndTransientFlagsNever) {
    auto s = GameSettings::getInstance();
    // The first getInstance has just run the import, so its writes are dropped before the setters
    // are tested.
    store->writes.clear();
    s->setMusicEnabled(true);
    s->setSoundsEnabled(true);
    EXPECT_TRUE(store->writes.empty());
    s->setMusicEnabled(false);
    EXPECT_FALSE(store->values["jdsnfjs2"].asBool());
    // One flush comes from the import and one from the music change. The two calls that set an
    // unchanged value added none.
    EXPECT_EQ(store->flushes, 2);
    store->writes.clear();
    // This flag lives only in memory: it reads back as set, yet nothing reaches the store.
    s->setEffectsMuted(true);
    EXPECT_TRUE(s->areEffectsMuted());
    EXPECT_TRUE(s->isMemoryPurgeAllowed());
    EXPECT_TRUE(store->writes.empty());
}

} // namespace
} // namespace gx::test
