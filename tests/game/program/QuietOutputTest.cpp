// What a session prints on the standard output at the usual log level: the
// analytics events and the save records not yet written are a maintainer's
// traces, shown with --verbose only, and the exchanges with the game server
// that succeed (the session, the account, a bind and an upload) log no error.

#include "ProgramTestSupport.h"

#include "engine/base/Log.h"
#include "game/scenes/kiosk/KioskScene.h"

#include <string>

namespace gx::test {
namespace {

class QuietOutput : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        _levelBefore = gx::getLogLevel();
        gx::setLogLevel(gx::LogLevel::Info);
    }
    void TearDown() override {
        gx::setLogLevel(_levelBefore);
        PlayerTest::TearDown();
    }

    // The lines that hold `text`, for a failure's message.
    std::string linesWith(const std::string& text) const {
        std::string found;
        for (const std::string& line : logLines())
            if (line.find(text) != std::string::npos) found += line;
        return found;
    }

private:
    gx::LogLevel _levelBefore = gx::LogLevel::Info;
};

// A new player's first start (no save record exists yet), the session, a
// bound account and an upload, then a second start with --verbose.
TEST_F(QuietOutput, TracesWaitForVerboseAndSuccessfulExchangesLogNoError) {
    launchWithSession(false);
    ASSERT_FALSE(HasFatalFailure());
    bindAccount();
    ASSERT_EQ(waitForAnswer([](NetCallback done) { NetDataMgr::getInstance()->requestProfileUpload(done); }), 0)
        << serverText();
    runSeconds(2);
    for (const char* trace : {"analytics:", "File is Not Exist", "last telegram was null"})
        EXPECT_EQ(logCount(trace), 0) << linesWith(trace);

    // The same traces are there for a maintainer who asks for them.
    gx::setLogLevel(gx::LogLevel::Debug);
    const int before = logCount("analytics:");
    const int lists = serverCalls("/event/list");
    ASSERT_TRUE(restartProgram());
    ASSERT_TRUE(runUntil([&] { return serverCalls("/event/list") > lists; })) << serverText();
    runSeconds(1);
    EXPECT_GT(logCount("debug: analytics:"), before) << "no analytics trace with --verbose";
}

// A new player's first start, through the title screen to the kiosk the game
// sends him to: the bridges' notices (no store, no sharing, no sound device,
// the random seed) are the verbose level's; at the usual level not one line.
TEST_F(QuietOutput, AFirstStartAsksNothingAndPrintsNothing) {
    launchWithSession(false);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(runUntil([&] { return dynamic_cast<KioskScene*>(runningScene()) != nullptr; }, 60));
    runSeconds(5);
    std::string all;
    for (const std::string& line : logLines()) all += line;
    EXPECT_TRUE(all.empty()) << all;
}

} // namespace
} // namespace gx::test
