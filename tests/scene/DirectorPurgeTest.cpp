// The director's cache purge (what the loading scene runs between scenes)
// reports the texture cache's figures only as debugging detail: a player's
// run, at the usual log level, shows none of them.

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "support/DirectorTest.h"
#include "support/LogCapture.h"

namespace gx::test {
namespace {

class DirectorPurge : public DirectorTest {
protected:
    void TearDown() override {
        setLogLevel(_level);
        DirectorTest::TearDown();
    }
    LogLevel _level = getLogLevel();
};

TEST_F(DirectorPurge, TextureFiguresAreDebuggingDetailOnly) {
    struct Case {
        LogLevel level;
        size_t lines;
    };
    for (const Case& c : {Case{LogLevel::Info, 0}, Case{LogLevel::Warning, 0}, Case{LogLevel::Debug, 1}}) {
        SCOPED_TRACE(static_cast<int>(c.level));
        setLogLevel(c.level);
        LogCapture capture;
        director->purgeCachedData();
        EXPECT_EQ(capture.count("TextureCache dumpDebugInfo"), c.lines);
    }
}

} // namespace
} // namespace gx::test
