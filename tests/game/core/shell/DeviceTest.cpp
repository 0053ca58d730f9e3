// Screen and device questions on a headless view, and the native dialog's
// headless answers.

#include "game/core/shell/AppTestSupport.h"

#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/system/Device.h"
#include "game/core/shell/Device.h"

#include <fstream>
#include <mutex>
#include <regex>

namespace gx::test {
namespace {

TEST(DeviceRules, AspectBelowOneAndAHalfIsATablet) {
    // The aspect is the longer side over the shorter, so 768x1024 counts like 1024x768: about
    // 1.33, type 1. 960x640 is exactly 1.5 and already type 2. An empty size has no aspect and
    // gives type 2 as well.
    struct Case {
        float w, h;
        int type;
    } cases[] = {{1024, 768, 1}, {768, 1024, 1}, {2048, 1536, 1}, {1366, 1024, 1},
                 {1136, 640, 2}, {960, 640, 2},  {667, 375, 2},   {0, 0, 2}};
    for (const Case& c : cases) EXPECT_EQ(deviceTypeForBounds(Size(c.w, c.h)), c.type) << c.w << "x" << c.h;
}

TEST(DeviceRules, UIScaleByScreen) {
    // On a phone both sizes at scale 3 give 0.9. At scale 2 the size decides: 667x375 gives 1.1 in
    // either orientation, 568x320 gives 1.0. A 1366x1024 tablet gives 1.3 at scale 1 and at scale
    // 2, so there the size counts and not the pixel density.
    struct Case {
        bool iphone;
        float scale, w, h, ui;
    } cases[] = {{true, 3, 736, 414, 0.9f},    {true, 3, 1136, 640, 0.9f}, {true, 2, 667, 375, 1.1f},
                 {true, 2, 375, 667, 1.1f},    {true, 2, 568, 320, 1.0f},  {false, 2, 1366, 1024, 1.3f},
                 {false, 1, 1024, 1366, 1.3f}, {false, 2, 1024, 768, 1.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(uiScaleFor(c.iphone, c.scale, Size(c.w, c.h)), c.ui) << c.w << "x" << c.h << "@" << c.scale;
}

class DeviceTest : public ShellFixture {};

TEST_F(DeviceTest, HeadlessScreenIsTheViewAtScaleOneAndCachedSizesKeepTheirFirstValue) {
    useView(1136, 640);
    EXPECT_EQ(getMainScreenBounds().size, Size(1136, 640));
    EXPECT_FLOAT_EQ(getMainScreenScale(), 1.0f);
    // 1136 / 640 is about 1.78, above the tablet limit of 1.5, so the view counts as a phone.
    EXPECT_TRUE(isIPhone());
    EXPECT_FALSE(isIPad());
    EXPECT_EQ(getDeviceType(), 2);
    EXPECT_FLOAT_EQ(getUIScale(), 1.0f);
    EXPECT_EQ(getScreenSize(), Size(1136, 640));
    // This first call fixes the value; useView() has just cleared what an earlier test may have
    // left in the caches.
    const Size first = getScreenSizeTimesUIScale();
    EXPECT_EQ(first, Size(1136, 640));
    EXPECT_EQ(getScreenSizeInUIUnits(), Size(1136, 640));

    director->getOpenGLView()->setDesignResolutionSize(960, 640, ResolutionPolicy::FIXED_HEIGHT);
    director->setOpenGLView(director->getOpenGLView());
    // The design size is different by now, but nothing has called resetDeviceCaches() since, so
    // the first answer stands.
    EXPECT_EQ(getScreenSizeTimesUIScale(), first);
    director->setContentScaleFactor(2.0f);
    // The pixel size follows the new factor at once. It is compared with the present screen size
    // and not with a literal, because the design size was changed above.
    EXPECT_EQ(getScreenSizeInPixels(), getScreenSize() * 2.0f);
}

TEST(DeviceIdentity, UniqueIdIsAUuidKeptInTheDataFolder) {
    // Keeps the id file apart from that of other test programs, and removes it at the end.
    OwnDataFolder data;
    const std::string id = getDeviceUniqueId();
    // The fixed 4 and the digit from 8 to B mark a random, version 4 UUID; letters must be upper
    // case.
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}")))
        << id;
    EXPECT_EQ(getDeviceUniqueId(), id);
    // The second call could have been answered from memory, so the file itself is read too.
    std::ifstream in(gx::Device::getWritableFolder() + "device_id");
    std::string stored;
    in >> stored;
    EXPECT_EQ(stored, id);
    EXPECT_FALSE(getDeviceName().empty());
}

class NativeDialogTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        // Open dialogs and queued answers belong to the whole program, so leftovers of an earlier
        // test go first.
        resetNativeDialogs();
        previous = gx::setLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(mutex);
            lines.push_back(line);
        });
    }
    void TearDown() override {
        // The sink captures this fixture and must be replaced before the fixture goes. The dialogs
        // are cleared before the base TearDown() purges the director.
        gx::setLogSink(previous);
        resetNativeDialogs();
        setAlertPresenter(nullptr);
        ShellFixture::TearDown();
    }
    // One scheduler pass of zero length: a dialog's answer waits for a pass, not for time to go
    // by.
    void tick() { director->getScheduler()->update(0.0f); }

    gx::LogSink previous;
    std::mutex mutex;
    std::vector<std::string> lines;
};

TEST_F(NativeDialogTest, QueuedAnswerReachesTheCallbackOnTheNextTick) {
    struct Case {
        std::string cancel, other;
        int answer;
        std::vector<std::string> buttons;
    } cases[] = {{"OK", "", 0, {"OK"}}, {"", "Retry", 0, {"Retry"}}, {"No", "Yes", 1, {"No", "Yes"}}};
    // An empty label leaves its button out, and the answer is an index into the buttons that
    // remain. "Retry" alone is therefore button 0, while next to "No" the second button is 1.
    for (const Case& c : cases) {
        // Queued before the dialog exists, so the answer has to be kept for the next one shown.
        queueNativeDialogAnswer(c.answer);
        std::vector<int> got;
        showNativeDialog("T", "M", c.cancel, c.other, [&got](int index) { got.push_back(index); });
        EXPECT_TRUE(got.empty()) << "the dialog returns before it is closed";
        tick();
        EXPECT_EQ(got, std::vector<int>{c.answer});
        EXPECT_EQ(getLastNativeDialog().buttons, c.buttons);
        EXPECT_EQ(getOpenNativeDialogCount(), 0);
    }
}

TEST_F(NativeDialogTest, WithoutAnAnswerTheDialogIsLoggedAndStaysOpen) {
    int calls = 0;
    int index = -1;
    showNativeDialog("Title", "Body", "OK", "", [&](int i) {
        ++calls;
        index = i;
    });
    for (int i = 0; i < 3; ++i) tick();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(getOpenNativeDialogCount(), 1);
    {
        // The lock ends with this block. The sink takes the same mutex, so a line logged on this
        // thread by the calls below would otherwise block for good.
        std::lock_guard<std::mutex> lock(mutex);
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines.back().find("\"Title\""), std::string::npos) << lines.back();
    }
    // Queued while a dialog is open, the answer goes to that dialog.
    queueNativeDialogAnswer(0);
    tick();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(getOpenNativeDialogCount(), 0);
}

TEST_F(NativeDialogTest, EmptyCallbackIsNeverCalledAndTakesItsAnswer) {
    queueNativeDialogAnswer(1);
    showNativeDialog("T", "M", "A", "B", nullptr);
    tick();
    int calls = 0;
    showNativeDialog("T2", "M2", "A", "", [&](int) { ++calls; });
    tick();
    EXPECT_EQ(calls, 0) << "the first answer was used by the first dialog";
    // The one left open is T2; resetNativeDialogs() in TearDown() clears it away.
    EXPECT_EQ(getOpenNativeDialogCount(), 1);
}

// The drawn alert: the presenter gets the texts and which button cancels;
// its answer reaches the caller once, whoever answers first, and an answer
// from elsewhere (a queued one, the reset) takes the drawn alert away.
TEST_F(NativeDialogTest, APresentedDialogIsAnsweredOnceAndTakenOffWhenAnsweredElsewhere) {
    std::vector<NativeDialogInfo> shown;
    std::vector<std::function<void(int)>> answers;
    int closed = 0;
    // Keeps the answer functions so that the test can press buttons whenever it likes, and returns
    // the function that takes the alert away. All of it refers to locals of this test, so no
    // presented dialog may still be open when the test ends.
    setAlertPresenter([&](const NativeDialogInfo& dialog, std::function<void(int)> answer) {
        shown.push_back(dialog);
        answers.push_back(std::move(answer));
        return std::function<void()>([&closed] { ++closed; });
    });
    std::vector<int> got;
    showNativeDialog("T", "M", "覆盖", "取消", [&got](int index) { got.push_back(index); });
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "T");
    EXPECT_EQ(shown[0].message, "M");
    EXPECT_EQ(shown[0].buttons, (std::vector<std::string>{"覆盖", "取消"}));
    EXPECT_TRUE(shown[0].firstIsCancel);
    EXPECT_EQ(getOpenNativeDialogCount(), 1);

    // The drawn button pressed twice (a double tap): one answer.
    answers[0](1);
    answers[0](0);
    tick();
    // The first press counts and not the last: 1 arrives, and the later 0 is dropped.
    EXPECT_EQ(got, std::vector<int>{1});
    EXPECT_EQ(getOpenNativeDialogCount(), 0);
    EXPECT_EQ(closed, 0) << "the popup that answered takes itself away";

    // A notice without a cancel button, answered by a queued answer: the
    // drawn one goes, and its own button then answers nothing.
    showNativeDialog("T2", "M2", "", "好的", [&got](int index) { got.push_back(10 + index); });
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_FALSE(shown[1].firstIsCancel);
    queueNativeDialogAnswer(0);
    // No tick has run yet: the drawn alert goes as soon as the answer is queued, while the
    // callback waits for the next pass.
    EXPECT_EQ(closed, 1);
    answers[1](0);
    tick();
    // The callbacks add 0, 10 or 20, so the number tells which dialog answered: 10 is button 0 of
    // T2, and it arrives once although its own button was pressed as well.
    EXPECT_EQ(got, (std::vector<int>{1, 10}));

    // Open when the dialogs are reset: taken away, never answered.
    showNativeDialog("T3", "M3", "好的", "", [&got](int index) { got.push_back(20 + index); });
    resetNativeDialogs();
    EXPECT_EQ(closed, 2);
    // A late press on an alert that the reset has removed must find no callback to run.
    answers[2](0);
    tick();
    EXPECT_EQ(got, (std::vector<int>{1, 10}));
}

} // namespace
} // namespace gx::test
