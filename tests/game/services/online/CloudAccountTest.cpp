// The cloud account file and the local-time stamp.

#include "support/game/services/OnlineTestSupport.h"

#include "game/core/shell/SaveLoadWrapper.h"
#include "game/services/online/QMStorageCloud.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>

namespace gx::test {
namespace {

// Covers how the account singleton keeps itself on disk and how its local-time stamp is written,
// parsed and moved. The account file is read when the singleton is first used after a restart, so
// the tests write a file, restart and fetch the pointer again. The stamp tests work on the text
// fields directly with a set clock and time zone. The last test needs no account at all: it calls
// static readers on profile maps built in place.
class CloudAccountTest : public OnlineTest {};

TEST_F(CloudAccountTest, FileIsOneSortedLineWithThePasswordEmptyAndRoundTrips) {
    auto cloud = QMStorageCloud::getInstance();
    cloud->sessionToken = "tok";
    cloud->mineuserid = "u1";
    cloud->bindUserId = "other"; // not stored
    cloud->lastUploadTs = "L";
    cloud->severUploadTs = "S";
    cloud->accessToken = "acc";
    cloud->accountEmail = "a@b.c";
    cloud->password = "secret";
    cloud->userCloudStatus = 2;
    cloud->locaTimegame = "lt";
    cloud->profileLastTSTime = "20231114";
    cloud->nickname = "nick";
    cloud->save();
    // The keys are sorted by name, not by order of assignment. The password member stays in the
    // file but is blank although one was set, and bindUserId has no member at all.
    EXPECT_EQ(inflatedFile("s_userDataFile"),
              R"({"accessToken": "acc", "accountEmail": "a@b.c", "lastUploadTs": "L", "locaTimegame": "lt", )"
              R"("mineuserid": "u1", "nickname": "nick", "password": "", "profileLastTSTime": "20231114", )"
              R"("sessionToken": "tok", "severUploadTs": "S", "userCloudStatus": 2})");

    restartGame();
    cloud = QMStorageCloud::getInstance();
    EXPECT_EQ(cloud->sessionToken, "tok");
    EXPECT_EQ(cloud->mineuserid, "u1");
    EXPECT_EQ(cloud->lastUploadTs, "L");
    EXPECT_EQ(cloud->severUploadTs, "S");
    EXPECT_EQ(cloud->accessToken, "acc");
    EXPECT_EQ(cloud->accountEmail, "a@b.c");
    EXPECT_EQ(cloud->userCloudStatus, 2);
    EXPECT_EQ(cloud->locaTimegame, "lt");
    EXPECT_EQ(cloud->profileLastTSTime, "20231114");
    EXPECT_EQ(cloud->nickname, "nick");
    EXPECT_EQ(cloud->password, "");
    // Set to "other" before saving; empty now, which confirms that a restart keeps only what the
    // file holds.
    EXPECT_EQ(cloud->bindUserId, "");
    EXPECT_FALSE(cloud->boundToExisting);
}

// The account file holds the session and access tokens: only its owner may
// read it, however it came to be written.
TEST_F(CloudAccountTest, TheTokenFileIsTheOwnersAlone) {
    // The mask drops the file-type bits and keeps the permissions. A missing file gives -1, which
    // cannot equal 0600 and so fails the check.
    auto mode = [this](const std::string& name) {
        struct stat info {};
        return ::stat((folder() + name).c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
    };
    // With a mask of 022 an ordinary new file would come out as 0644, so 0600 has to be asked for
    // by the code that writes it. The mask belongs to the whole process, hence the restore at the
    // end.
    const mode_t oldMask = ::umask(022);
    auto cloud = QMStorageCloud::getInstance();
    cloud->sessionToken = "tok";
    cloud->save();
    EXPECT_EQ(mode("s_userDataFile"), 0600) << "a new file";

    // Opening an existing file for writing keeps its old mode, so saving over a 0644 file must
    // narrow it explicitly.
    ASSERT_EQ(::chmod((folder() + "s_userDataFile").c_str(), 0644), 0);
    cloud->accessToken = "acc";
    cloud->save();
    EXPECT_EQ(mode("s_userDataFile"), 0600) << "a file that others could read before";

    // A file of an earlier version is moved over to the current name privately.
    std::remove((folder() + "s_userDataFile").c_str());
    // The current file was removed first, so the earlier name is the only source for the token
    // read below.
    writeInflatedFile(qm::SaveLoadWrapper::legacyNewFileName("s_userDataFile"), R"({"sessionToken": "old"})");
    restartGame();
    EXPECT_EQ(QMStorageCloud::getInstance()->sessionToken, "old");
    EXPECT_EQ(mode("s_userDataFile"), 0600) << "moved from the earlier name";
    ::umask(oldMask);
}

TEST_F(CloudAccountTest, OldPasswordInClearIsDroppedAndOddFilesReadAsEmpty) {
    struct Case {
        const char* name;
        const char* file;
        int status;
        const char* token;
    };
    // A member of the wrong type reads as the empty value of the expected type, not converted: the
    // number 5 gives an empty token, and the text "2" gives status 0 and not 2.
    const Case cases[] = {
        {"password in clear", R"({"password": "hunter2", "sessionToken": "t", "userCloudStatus": 1})", 1, "t"},
        {"mistyped members", R"({"sessionToken": 5, "userCloudStatus": "2"})", 0, ""},
        {"not JSON", "sessionToken", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeInflatedFile("s_userDataFile", c.file);
        restartGame();
        auto cloud = QMStorageCloud::getInstance();
        EXPECT_EQ(cloud->password, "");
        EXPECT_EQ(cloud->userCloudStatus, c.status);
        EXPECT_EQ(cloud->sessionToken, c.token);
        // Loading ignores the old password, but it stays on disk until the account is saved again.
        // This save is what removes it.
        cloud->save();
        EXPECT_EQ(inflatedFile("s_userDataFile").find("hunter2"), std::string::npos);
    }
}

TEST_F(CloudAccountTest, FileWithoutLastCheckDayKeepsTheField) {
    writeInflatedFile("s_userDataFile", R"({"sessionToken": "t"})");
    auto cloud = QMStorageCloud::getInstance();
    // Set after the singleton exists and before an explicit load. The file has no such member, so
    // the load succeeds and leaves the field alone where it could have emptied it.
    cloud->profileLastTSTime = "20200101";
    ASSERT_TRUE(cloud->load());
    EXPECT_EQ(cloud->profileLastTSTime, "20200101");
}

TEST_F(CloudAccountTest, LocalTimeMovesOnlyForwardApartFromOneSecond) {
    struct Case {
        double step;
        bool moves;
    };
    // One second back is accepted and rewrites the stamp to 1699999999; two seconds back is
    // refused and it stays at 1700000000.
    const Case cases[] = {{3600, true}, {0, true}, {-1, true}, {-2, false}, {-86401, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        setNow(1700000000.0);
        auto cloud = QMStorageCloud::getInstance();
        // The singleton lives through all cases. Without clearing, the stamp left by the +3600
        // case would make the next start at 1700000000 look like a step back and be refused.
        cloud->locaTimegame.clear();
        cloud->refreshLocalGameTime();
        const std::string before = cloud->locaTimegame;
        EXPECT_EQ(QMStorageCloud::parseLocalGameTime(before), 1700000000);
        setNow(1700000000.0 + c.step);
        cloud->refreshLocalGameTime();
        // A step of 0 rewrites the same text, so a move cannot be seen by comparing; that case is
        // let through by hand.
        EXPECT_EQ(cloud->locaTimegame != before || c.step == 0, c.moves);
        EXPECT_EQ(QMStorageCloud::parseLocalGameTime(cloud->locaTimegame),
                  c.moves ? 1700000000 + static_cast<long>(c.step) : 1700000000);
    }
}

TEST_F(CloudAccountTest, StampRoundTripsInOtherZonesAndBadStampsReadAsNow) {
    for (const char* zone : {"UTC", "Asia/Shanghai", "America/New_York"}) {
        SCOPED_TRACE(zone);
        setTimeZone(zone);
        for (time_t t : {time_t(1700000000), time_t(1689000000)}) // winter and summer
            EXPECT_EQ(QMStorageCloud::parseLocalGameTime(QMStorageCloud::formatLocalGameTime(t)), t);
    }
    setTimeZone("UTC");
    // The stamp ends in the epoch seconds. The date in front depends on the zone, so the zone is
    // fixed before comparing the whole text.
    EXPECT_EQ(QMStorageCloud::formatLocalGameTime(1700000000), "2023-11-14-Nov-11-1700000000");
    EXPECT_EQ(QMStorageCloud::parseLocalGameTime("garbage"), static_cast<time_t>(now()));
}

TEST_F(CloudAccountTest, ProfileReadersFallBackToOne) {
    // Builds the two-level shape the readers expect: a record name leading to a map with a single
    // key. Each case thus leaves the other reader without its record and checks its fallback too.
    const auto profile = [](const char* record, const char* key, gx::Value v) {
        gx::ValueMap inner;
        inner[key] = v;
        gx::ValueMap p;
        p[record] = gx::Value(inner);
        return p;
    };
    struct Case {
        gx::ValueMap p;
        int minutes;
        int level;
    };
    // The two readers treat zero differently: minutes of 0 or below become 1, while a stored level
    // of 0 is returned as it is. The text "90" is not taken as a number and gives 1.
    const Case cases[] = {
        {{}, 1, 1},
        {profile("kfkjbnn44gfkj", "gkmnff6", gx::Value(90)), 90, 1},
        {profile("kfkjbnn44gfkj", "gkmnff6", gx::Value(0)), 1, 1},
        {profile("kfkjbnn44gfkj", "gkmnff6", gx::Value(-5)), 1, 1},
        {profile("kfkjbnn44gfkj", "gkmnff6", gx::Value("90")), 1, 1},
        {profile("dkkkvdnhgjtd", "gndjeud5", gx::Value(0)), 1, 0},
        {profile("dkkkvdnhgjtd", "gndjeud5", gx::Value(33)), 1, 33},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(QMStorageCloud::getProfileMinutes(cases[i].p), cases[i].minutes);
        EXPECT_EQ(QMStorageCloud::getProfileLevel(cases[i].p), cases[i].level);
    }
}

} // namespace
} // namespace gx::test
