// What a launch leaves behind about the player's account: the file with the
// session tokens only its owner can read, request logs that name neither
// the tokens nor the device, and no server session for an account whose
// saved cloud status the game cannot place.

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "support/LogCapture.h"
#include "game/core/shell/Device.h"
#include "game/core/shell/SaveLoadWrapper.h"
#include "game/services/online/QMStorageCloud.h"
#include "support/game/ProgramFixture.h"

#include <sys/stat.h>

#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace gx::test {
namespace {

using AccountFiles = ProgramTest;

TEST_F(AccountFiles, TheTokenFileIsPrivateAndTheRequestLogsNameNoTokenNorTheDevice) {
    // The request lines are a maintainer's trace, shown with --verbose.
    ScopedLogLevel verbose(gx::LogLevel::Debug);
    ASSERT_TRUE(launch());
    ASSERT_TRUE(runUntil([this] { return serverCalls("/event/list") > 0 && serverCalls("/account/new") > 0; }));
    runSeconds(1);

    struct stat info {};
    ASSERT_EQ(::stat(dataFile("s_userDataFile").c_str(), &info), 0) << "the session was not saved";
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    auto cloud = QMStorageCloud::getInstance();
    ASSERT_FALSE(cloud->sessionToken.empty());
    const std::string device = getDeviceUniqueId();
    ASSERT_FALSE(device.empty());
    int requests = 0;
    for (const std::string& line : logLines()) {
        if (line.find("send :msg") == std::string::npos && line.find("revce :") == std::string::npos) continue;
        ++requests;
        EXPECT_EQ(line.find(cloud->sessionToken), std::string::npos) << line;
        EXPECT_EQ(line.find(device), std::string::npos) << line;
        if (!cloud->accessToken.empty()) {
            EXPECT_EQ(line.find(cloud->accessToken), std::string::npos) << line;
        }
    }
    EXPECT_GE(requests, 4) << "the launch's requests were logged";
}

TEST_F(AccountFiles, AnAccountWithAnUnknownCloudStatusStartsNoServerSession) {
    const std::string saved = R"({"sessionToken": "old-token", "mineuserid": "u-9", "userCloudStatus": -1})";
    std::string deflated;
    ASSERT_TRUE(qm::SaveLoadWrapper::deflateBytes(reinterpret_cast<const unsigned char*>(saved.data()), saved.size(),
                                                  deflated));
    {
        std::ofstream out(dataFile("s_userDataFile"), std::ios::binary);
        out.write(deflated.data(), static_cast<std::streamsize>(deflated.size()));
    }
    ASSERT_TRUE(launch());
    EXPECT_EQ(QMStorageCloud::getInstance()->userCloudStatus, -1);
    for (int i = 0; i < 100; ++i) runFrames(1, 0.1); // the splash and the way on
    runUntil([] { return false; }, 1);               // time for anything that was sent
    // The launch's session steps (account, pieces, events) never ran; the
    // store's own list and the advertising limits are not part of them.
    for (const char* path : {"/account/new", "/account/info", "/piece/info", "/event/list"})
        EXPECT_EQ(serverCalls(path), 0) << path << ": " << ::testing::PrintToString(serverLog());
}

} // namespace
} // namespace gx::test
