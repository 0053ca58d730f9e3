/*
 * Pins down how the video player and the web view answer when they cannot play or load anything:
 * calls are accepted, settings are kept and no success is ever reported. The fixture puts its own
 * log sink in place to count the lines written during a test. Web loads answer through the failure
 * callback on a later frame, with the base URL made absolute and escaped, so the tests gather URLs
 * in local vectors and draw a frame before comparing. Navigation checks, in contrast, answer at
 * once through their return value.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/base/Log.h"
#include "engine/files/Data.h"
#include "engine/files/FileUtils.h"
#include "engine/files/FileUtilsLinux.h"
#include "engine/scene/Scene.h"
#include "engine/ui/VideoPlayer.h"
#include "engine/ui/WebView.h"

namespace gx::test {
namespace {

using ui::VideoPlayer;
using ui::WebView;

class VideoWebTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The sink captures this fixture, so it must not stay installed longer than the fixture
        // lives. Setting it after the base SetUp keeps that step's lines out of the count.
        previous = setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override {
        setLogSink(previous);
        UiTest::TearDown();
    }
    int linesWith(const std::string& text) const {
        int n = 0;
        // Adds 1 for each line that contains the text, however often it occurs in that line.
        for (const std::string& line : lines) n += line.find(text) != std::string::npos;
        return n;
    }
    LogSink previous;
    std::vector<std::string> lines;
};

TEST_F(VideoWebTest, TheVideoPlayerAnswersThatThereIsNoPlayerAndNeverInventsEvents) {
    VideoPlayer* player = VideoPlayer::create();
    ASSERT_NE(player, nullptr);
    std::vector<VideoPlayer::EventType> events;
    player->addEventListener([&](Ref*, VideoPlayer::EventType e) { events.push_back(e); });
    scene->addChild(player);
    // The counter is kept for the whole process, so it is read before any source is given, to tell
    // whether the notice was already written.
    const int before = VideoPlayer::unavailableNotices();
    player->setFileName("intro.mp4");
    player->setURL("http://example.invalid/clip.mp4");
    player->setKeepAspectRatioEnabled(true);
    player->setFullScreenEnabled(true);
    player->play();
    player->seekTo(3);
    player->pause();
    player->resume();
    player->stop();
    frame(0.1f);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(player->isPlaying());
    // Full screen was asked for above but is not taken on, while the aspect ratio setting is
    // stored.
    EXPECT_FALSE(player->isFullScreenEnabled());
    EXPECT_FALSE(VideoPlayer::isAvailable());
    EXPECT_TRUE(player->isKeepAspectRatioEnabled());
    // The source set last wins: the URL came after the file name.
    EXPECT_EQ(player->getSource(), VideoPlayer::Source::URL);
    // Said once per process, however many sources were given.
    EXPECT_EQ(VideoPlayer::unavailableNotices(), 1);
    // The sink sees the line only if this run is the first to cause it. When the test is repeated
    // in one process, before is 1 and no new line may appear.
    EXPECT_EQ(linesWith("video playback is not available"), before == 0 ? 1 : 0);
}

TEST_F(VideoWebTest, EveryWebLoadFailsLaterWithItsUrl) {
    WebView* web = WebView::create();
    ASSERT_NE(web, nullptr);
    std::vector<std::string> failed, finished;
    web->setOnDidFailLoading([&](WebView*, const std::string& url) { failed.push_back(url); });
    web->setOnDidFinishLoading([&](WebView*, const std::string& url) { finished.push_back(url); });
    scene->addChild(web);

    web->loadURL("https://example.invalid/page.html");
    web->loadHTMLString("<p>hi</p>", "/abs/my folder");
    EXPECT_TRUE(failed.empty()); // not from inside the load call
    frame(0.016f);
    // Answers come in the order of the loads. For HTML strings the base URL is reported, with the
    // space written as %20 and a slash added at the end.
    EXPECT_EQ(failed, (std::vector<std::string>{"https://example.invalid/page.html", "/abs/my%20folder/"}));
    EXPECT_TRUE(finished.empty());
    EXPECT_FALSE(web->canGoBack());
    EXPECT_FALSE(web->canGoForward());

    // The view can go away before the answer: it is kept until then.
    failed.clear();
    web->loadData(Data(), "text/html", "utf-8", "/x");
    // The scene's reference goes away here, so web must not be used after this line; only the
    // pending answer may still hold it.
    web->removeFromParent();
    frame(0.016f);
    EXPECT_EQ(failed, (std::vector<std::string>{"/x/"}));
}

TEST_F(VideoWebTest, ARelativeBaseUrlLiesInTheAbsoluteResourceFolder) {
    // Search paths as the game sets them: relative to the resource folder.
    FileUtils* files = FileUtils::getInstance();
    const std::vector<std::string> searchPaths = files->getSearchPaths();
    files->setSearchPaths({"resources-hd", "values"});
    const std::string root = FileUtilsLinux::getResourceRoot();
    // Checked first, because front() and back() on an empty string are undefined. The expected
    // values below are joined as root + "help/", which needs a root that starts and ends with a
    // slash.
    ASSERT_FALSE(root.empty());
    ASSERT_EQ(root.front(), '/');
    ASSERT_EQ(root.back(), '/');

    WebView* web = WebView::create();
    ASSERT_NE(web, nullptr);
    std::vector<std::string> failed;
    web->setOnDidFailLoading([&](WebView*, const std::string& url) { failed.push_back(url); });
    scene->addChild(web);
    web->loadHTMLString("<p>hi</p>", "help/my pages");
    // Without a base URL the answer is the resource root itself.
    web->loadHTMLString("<p>hi</p>");
    web->loadData(Data(), "text/html", "utf-8", "help");
    frame(0.016f);
    // FileUtils is shared by the process, so the old paths are put back before the final
    // comparison.
    files->setSearchPaths(searchPaths);
    EXPECT_EQ(failed, (std::vector<std::string>{root + "help/my%20pages/", root, root + "help/"}));
}

TEST_F(VideoWebTest, ScriptSchemeNavigationsGoToTheScriptCallbackAndStay) {
    WebView* web = WebView::create();
    web->setJavascriptInterfaceScheme("gxjs");
    std::vector<std::string> scripts, asked, failed;
    web->setOnJSCallback([&](WebView*, const std::string& url) { scripts.push_back(url); });
    web->setOnDidFailLoading([&](WebView*, const std::string& url) { failed.push_back(url); });

    // No start callback is set yet, so any URL outside the script scheme may proceed. "gxjsx"
    // begins with "gxjs" and would be caught by a mere prefix test.
    struct Case {
        const char* url;
        bool proceeds;
    } cases[] = {
        {"gxjs://buy?item=7", false},
        {"gxjsx://other", true},
        {"https://example.invalid/", true},
        {"GXJS://case", true}, // schemes compare exactly, as the platform's string equality does
    };
    for (const Case& c : cases) EXPECT_EQ(web->shouldStartNavigation(c.url), c.proceeds) << c.url;
    EXPECT_EQ(scripts, (std::vector<std::string>{"gxjs://buy?item=7"}));

    // Refuses whatever it is asked about, so a URL missing from asked was decided before this
    // callback.
    web->setOnShouldStartLoading([&](WebView*, const std::string& url) {
        asked.push_back(url);
        return false;
    });
    EXPECT_FALSE(web->shouldStartNavigation("https://example.invalid/"));
    EXPECT_FALSE(web->shouldStartNavigation("gxjs://again")); // the script rule comes first
    EXPECT_EQ(asked, (std::vector<std::string>{"https://example.invalid/"}));

    // A load goes through the same navigation check, so the script callback receives this URL too.
    // The view has no parent, and the frame that follows empties the pool, so web is not touched
    // after it.
    web->loadURL("gxjs://from-load");
    frame(0.016f);
    EXPECT_TRUE(failed.empty()); // refused navigations load nothing, so nothing fails
    EXPECT_EQ(scripts.back(), "gxjs://from-load");
}

// These helpers are static and work on strings alone, so no view, scene or fixture is needed.
TEST(WebViewBaseUrl, RelativeAndAbsoluteBaseUrls) {
    struct Case {
        const char* base;
        const char* resources;
        const char* expected;
    } cases[] = {
        {"web/my pages", "/game/res", "/game/res/web/my%20pages/"},
        {"", "/game/res/", "/game/res/"},
        {"/abs/a b c", "/game/res", "/abs/a%20b%20c/"},
        {"/abs/done/", "/game/res", "/abs/done/"},
    };
    // The folder and the base are joined with exactly one slash, whether or not the folder ends in
    // one. An absolute base ignores the folder, and a base already ending in a slash gets no
    // second one.
    for (const Case& c : cases) EXPECT_EQ(WebView::getFixedBaseUrl(c.base, c.resources), c.expected) << c.base;
    EXPECT_EQ(WebView::schemeOf("https://x"), "https");
    EXPECT_EQ(WebView::schemeOf("no scheme here"), "");
    // A scheme has to begin with a letter, so "9p" does not count as one.
    EXPECT_EQ(WebView::schemeOf("9p://x"), "");
}

} // namespace
} // namespace gx::test
