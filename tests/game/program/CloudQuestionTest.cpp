// The cloud save's restore question as a player meets it on the account
// panel: the game's own popup over the panel, its title, message and both
// answers drawn in the game's font, readable; "覆盖" takes the cloud's save,
// "取消" keeps the device's; the keyboard answers as a finger does, and no
// key answers a question before the player picked an answer.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/platform/Screenshot.h"
#include "game/core/shell/TextContainer.h"
#include "game/data/save/GameData.h"
#include "game/scenes/shell/MainMenu.h"
#include "game/core/shell/Clock.h"
#include "game/core/shell/SaveLoadWrapper.h"
#include "game/services/online/NetDataMgr.h"
#include "game/services/online/OnlineSettings.h"
#include "game/services/online/QMStorageCloud.h"
#include "game/ui/popups/AlertPopup.h"
#include "game/ui/popups/ProfilePopupBind.h"
#include "game/ui/widgets/BuyButton.h"
#include "game/program/ProgramTestSupport.h"
#include "AnotherDevice.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace gx::test {
namespace {

// The packed profile the server holds for the account, "" when none.
std::string heldProfile() {
    const nlohmann::json reply = nlohmann::json::parse(
        postAsAnotherDevice("profile/download", {{"device_udid", "another-device"}}).body, nullptr, false);
    return reply.is_object() && reply.contains("profile") && reply["profile"].is_string()
               ? reply["profile"].get<std::string>()
               : "";
}

const char* const kReplaceQuestions[] = {"您好，云端存档将覆盖本地存档，您确认要覆盖吗",
                                         "您好，云端游戏时间比本地时间少，您真的要覆盖吗"};

class CloudQuestion : public PlayerTest {
protected:
    // A bound account whose level-9 save is on the server, the device's own
    // game at level 2 again, and the menu shown.
    void cloudSaveAheadOfTheDevice() {
        launchWithSession();
        if (HasFatalFailure()) return;
        bindAccount();
        if (HasFatalFailure()) return;
        auto data = GameData::getInstance();
        data->setPlayerLevel(9);
        ASSERT_EQ(waitForAnswer([](NetCallback done) { NetDataMgr::getInstance()->requestProfileUpload(done); }), 0)
            << serverText();
        data->setPlayerLevel(2);
        waitForMenu();
    }

    // The account panel from the menu's settings (a panel open before is
    // closed first: its buttons are gone after one transfer).
    ProfilePopupBind* openPanel(ProfilePopupBind* before = nullptr) {
        MainMenu* menu = mainMenu();
        if (!menu) {
            ADD_FAILURE() << "no menu";
            return nullptr;
        }
        if (before) {
            EXPECT_TRUE(tapButton(before->getButtonDataWithId(PopupController::kCloseButtonId).get()));
            runSeconds(1.0);
        }
        if (!menu->isSettingsOpen()) tapMenuButton(MainMenu::kSettingsButton);
        runSeconds(1.0);
        if (!menu->isSettingsOpen()) {
            ADD_FAILURE() << "the settings did not open";
            return nullptr;
        }
        auto panel = [this] {
            return dynamic_cast<ProfilePopupBind*>(
                findNode([](Node* node) { return dynamic_cast<ProfilePopupBind*>(node) != nullptr; }));
        };
        tapMenuButton(MainMenu::kAccountButton);
        if (!runUntil([&] { return panel() != nullptr && panel()->hasAnimatedIn(); })) {
            ADD_FAILURE() << "the account panel did not come in";
            return nullptr;
        }
        EXPECT_EQ(panel()->getView(), ProfilePopupBind::View::AccountPanel);
        return panel();
    }

    AlertPopup* shownQuestion() const {
        return dynamic_cast<AlertPopup*>(findNode([this](Node* node) {
            auto* alert = dynamic_cast<AlertPopup*>(node);
            return alert && !alert->isAnswered() && isShown(alert);
        }));
    }

    // The words a person reads under a node: its texts that are seen.
    std::vector<std::string> readLines(Node* under) {
        std::vector<TextContainer*> texts;
        collectTexts(under, texts);
        std::vector<std::string> lines;
        for (TextContainer* text : texts)
            if (!text->getText().empty() && whyNotSeen(text).empty()) lines.push_back(text->getText());
        return lines;
    }

    // The download tapped on the panel: the question drawn over it.
    AlertPopup* askByDownloading(ProfilePopupBind* panel) {
        if (!tapNode(panel->getDownloadButton().get())) return nullptr;
        if (!runUntil([this] { return shownQuestion() != nullptr; })) {
            ADD_FAILURE() << "the player was not asked\n" << serverText();
            return nullptr;
        }
        runSeconds(0.5);
        return shownQuestion();
    }

    // The question's button with this caption, as a person finds it.
    BuyButton* answerButton(AlertPopup* question, const std::string& caption) {
        for (const auto& button : question->getAnswerButtons()) {
            const std::vector<std::string> words = readLines(button.get());
            if (words.size() == 1 && words[0] == caption) return button.get();
        }
        ADD_FAILURE() << "no button reads " << caption;
        return nullptr;
    }

    void picture(const std::string& name) {
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = readFrame(&width, &height);
        EXPECT_TRUE(writeScreenshotPNG(buildPictureFolder("cloud_question") + name + ".png", width, height, rgba));
    }

private:
    static void collectTexts(Node* node, std::vector<TextContainer*>& out) {
        if (auto* text = dynamic_cast<TextContainer*>(node)) out.push_back(text);
        for (Node* child : node->getChildren()) collectTexts(child, out);
    }
};

TEST_F(CloudQuestion, TheRestoreQuestionIsDrawnReadableAndEachAnswerDoesWhatItSays) {
    cloudSaveAheadOfTheDevice();
    ProfilePopupBind* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    AlertPopup* question = askByDownloading(panel);
    ASSERT_NE(question, nullptr);
    picture("restore_question");

    // Title, question and the two answers, each seen on the screen, over the
    // panel.
    const std::vector<std::string> lines = readLines(question);
    const auto reads = [&lines](const std::string& words) {
        return std::find(lines.begin(), lines.end(), words) != lines.end();
    };
    EXPECT_TRUE(reads("友情提示")) << ::testing::PrintToString(lines);
    EXPECT_TRUE(reads(kReplaceQuestions[0]) || reads(kReplaceQuestions[1])) << ::testing::PrintToString(lines);
    ASSERT_EQ(question->getAnswerButtons().size(), 2u);
    EXPECT_EQ(answerButton(question, "覆盖"), question->getAnswerButtons()[0].get());
    EXPECT_EQ(answerButton(question, "取消"), question->getAnswerButtons()[1].get());
    EXPECT_TRUE(isDrawnOver(question->getFrame().get(), panel));

    // "取消": the device's game stays, and the panel says so.
    BuyButton* keep = answerButton(question, "取消");
    ASSERT_NE(keep, nullptr);
    ASSERT_TRUE(tapNode(keep));
    runSeconds(0.5);
    EXPECT_EQ(shownQuestion(), nullptr) << "the question stays after its answer";
    EXPECT_EQ(GameData::getInstance()->getPlayerLevel(), 2) << "keeping the device's game replaced it";

    // Asked again, "覆盖": the cloud's level-9 game replaces it.
    panel = openPanel(panel);
    ASSERT_NE(panel, nullptr);
    question = askByDownloading(panel);
    ASSERT_NE(question, nullptr);
    BuyButton* replace = answerButton(question, "覆盖");
    ASSERT_NE(replace, nullptr);
    ASSERT_TRUE(tapNode(replace));
    EXPECT_TRUE(runUntil([] { return GameData::getInstance()->getPlayerLevel() == 9; }))
        << "the cloud's game was not taken";
    EXPECT_EQ(shownQuestion(), nullptr);
}

TEST_F(CloudQuestion, KeysAnswerOnlyOnceAnAnswerIsPicked) {
    cloudSaveAheadOfTheDevice();
    ProfilePopupBind* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    AlertPopup* question = askByDownloading(panel);
    ASSERT_NE(question, nullptr);

    // Return and Escape with nothing picked: the question stays, nothing
    // replaced.
    for (int key : {SDLK_RETURN, SDLK_ESCAPE}) {
        keyDown(key);
        runFrames(2);
        keyUp(key);
        runSeconds(0.3);
        EXPECT_EQ(shownQuestion(), question) << "key " << key << " answered an unpicked question";
    }
    // Right picks the right answer ("取消"), Return presses it.
    keyDown(SDLK_RIGHT);
    keyUp(SDLK_RIGHT);
    runFrames(2);
    EXPECT_EQ(question->getKeyFocus(), 1);
    keyDown(SDLK_RETURN);
    runFrames(2);
    keyUp(SDLK_RETURN);
    runSeconds(0.5);
    EXPECT_EQ(shownQuestion(), nullptr) << "Return did not answer the picked question";
    EXPECT_EQ(GameData::getInstance()->getPlayerLevel(), 2);

    // Asked again: Right then Left picks "覆盖", Enter presses it.
    panel = openPanel(panel);
    ASSERT_NE(panel, nullptr);
    question = askByDownloading(panel);
    ASSERT_NE(question, nullptr);
    for (int key : {SDLK_RIGHT, SDLK_LEFT}) {
        keyDown(key);
        keyUp(key);
        runFrames(2);
    }
    EXPECT_EQ(question->getKeyFocus(), 0);
    keyDown(SDLK_KP_ENTER);
    runFrames(2);
    keyUp(SDLK_KP_ENTER);
    EXPECT_TRUE(runUntil([] { return GameData::getInstance()->getPlayerLevel() == 9; }))
        << "the picked replacement was not taken";
}

// The cloud transfers when the server is away or its answer never comes: the
// player is told in the game's words, the game tries again by itself with a
// growing wait while it runs, and an upload the server stored though its
// answer was lost is told as stored.
class CloudTransfer : public CloudQuestion {
protected:
    // A shown text of the running scene with these words (the panel's lines
    // and the tips over it), or null.
    TextContainer* shownLine(const std::string& words) const {
        return dynamic_cast<TextContainer*>(findNode([this, &words](Node* node) {
            auto* text = dynamic_cast<TextContainer*>(node);
            return text && text->getText() == words && isShown(text);
        }));
    }

    // The panel's upload button and the question's "上传".
    bool uploadFromPanel(ProfilePopupBind* panel) {
        if (!tapNode(panel->getActionButton().get())) return false;
        if (!runUntil([this] { return shownQuestion() != nullptr; })) {
            ADD_FAILURE() << "the upload was not asked for";
            return false;
        }
        runSeconds(0.5);
        BuyButton* go = answerButton(shownQuestion(), "上传");
        return go != nullptr && tapNode(go);
    }
};

TEST_F(CloudTransfer, AnUploadThatFoundNoServerIsTriedAgainLaterUntilTheServerIsBack) {
    launchWithSession();
    bindAccount();
    waitForMenu();
    ProfilePopupBind* panel = openPanel();
    ASSERT_NE(panel, nullptr);

    server.stopServing();
    // Each try is a burst of failed exchanges (the upload, or the cloud
    // save's time asked first, and what the server holds).
    const std::string failed = "revce :error  profile/";
    ASSERT_TRUE(uploadFromPanel(panel));
    ASSERT_TRUE(runUntil([&] { return shownLine("网络连接错误，请检查网络") != nullptr; }))
        << "the player was not told that the upload failed";

    // While the server is away, the game tries by itself: each try comes
    // after a longer wait than the one before.
    std::vector<double> tries{getDeviceTime()};
    int seen = logCount(failed);
    EXPECT_TRUE(runGameUntil(
        [&] {
            const int now = logCount(failed);
            if (now > seen && getDeviceTime() - tries.back() > 1.0) tries.push_back(getDeviceTime());
            seen = now;
            return tries.size() >= 5;
        },
        60))
        << "tries after the first: " << tries.size() - 1;
    for (size_t i = 2; i < tries.size(); ++i)
        EXPECT_GT(tries[i] - tries[i - 1], tries[i - 1] - tries[i - 2] + 0.5)
            << "try " << i << " waited no longer than the one before";

    // The server back: the upload goes up by itself, and the player is told.
    std::string error;
    ASSERT_TRUE(server.resumeServing(&error)) << error;
    EXPECT_TRUE(runGameUntil([&] { return shownLine("上传成功") != nullptr; }, 70))
        << "the upload was not tried again once the server was back\n"
        << serverText();
    EXPECT_GE(serverCalls("/profile/upload"), 1);
    EXPECT_FALSE(QMStorageCloud::getInstance()->lastUploadTs.empty());
    EXPECT_TRUE(NetDataMgr::getInstance()->getWaitingCloudTransfers().empty());
}

TEST_F(CloudTransfer, AnUploadTriedAgainLeavesASaveAnotherDeviceSentMeanwhile) {
    launchWithSession();
    bindAccount();
    waitForMenu();
    ProfilePopupBind* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    server.stopServing();
    ASSERT_TRUE(uploadFromPanel(panel));
    ASSERT_TRUE(runUntil([&] { return shownLine("网络连接错误，请检查网络") != nullptr; }));

    // Back, and before this device tries again the account's other device
    // sends its own save.
    std::string error;
    ASSERT_TRUE(server.resumeServing(&error)) << error;
    const int stampsBefore = serverCalls("/profile/lastTS");
    gx::ValueMap other = GameData::getInstance()->exportProfile();
    other["dkkkvdnhgjtd"].asValueMap()["gndjeud5"] = gx::Value(33);
    std::string otherPacked;
    ASSERT_TRUE(qm::SaveLoadWrapper::packProfile(other, otherPacked));
    ASSERT_NE(postAsAnotherDevice("profile/upload", {{"udid", "another-device"}, {"profile", otherPacked}})
                  .body.find("lastUlTs"),
              std::string::npos);

    // This device's next try, and every exchange it leads to, over.
    const auto settled = [] {
        NetDataMgr* client = NetDataMgr::getInstance();
        return client->getWaitingCloudTransfers().empty() && client->getQueue().empty() && !client->getInFlight();
    };
    EXPECT_TRUE(runUntil([&] { return serverCalls("/profile/lastTS") > stampsBefore && settled(); }, 30))
        << serverText();
    EXPECT_TRUE(heldProfile() == otherPacked) << "the other device's save was overwritten";
    EXPECT_EQ(shownLine("上传成功"), nullptr);
}

TEST_F(CloudTransfer, ADownloadThatFoundNoServerAsksItsQuestionOnceTheServerIsBack) {
    cloudSaveAheadOfTheDevice();
    ProfilePopupBind* panel = openPanel();
    ASSERT_NE(panel, nullptr);

    server.stopServing();
    ASSERT_TRUE(tapNode(panel->getDownloadButton().get()));
    ASSERT_TRUE(runUntil([&] { return shownLine("网络连接错误，请检查网络") != nullptr; }))
        << "the player was not told that the download failed";
    runSeconds(3);
    EXPECT_EQ(shownQuestion(), nullptr);

    std::string error;
    ASSERT_TRUE(server.resumeServing(&error)) << error;
    ASSERT_TRUE(runGameUntil([&] { return shownQuestion() != nullptr; }, 70))
        << "the download was not tried again once the server was back\n"
        << serverText();
    BuyButton* replace = answerButton(shownQuestion(), "覆盖");
    ASSERT_NE(replace, nullptr);
    ASSERT_TRUE(tapNode(replace));
    EXPECT_TRUE(runUntil([] { return GameData::getInstance()->getPlayerLevel() == 9; }))
        << "the cloud's game was not taken";
}

TEST_F(CloudTransfer, AnUploadWhoseAnswerWasLostIsToldStoredWhenTheServerHoldsIt) {
    // The answer never reaches the game: the server stores the profile and
    // its reply is held past the two seconds the game waits for one.
    writeOnlineSettings(", \"transferTimeLimit\": 2");
    launchWithSession();
    bindAccount();
    waitForMenu();
    ProfilePopupBind* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    const std::string before = QMStorageCloud::getInstance()->lastUploadTs;

    server.holdReplies("profile/upload");
    ASSERT_TRUE(uploadFromPanel(panel));
    ASSERT_TRUE(runUntil([this] { return server.heldReplies() >= 1; })) << "the upload did not reach the server";
    EXPECT_TRUE(runUntil([&] { return shownLine("上传成功") != nullptr; }, 30))
        << "an upload the server holds is not told as stored\n"
        << serverText();
    EXPECT_EQ(shownLine("网络连接错误，请检查网络"), nullptr) << "the stored upload is told as failed";
    EXPECT_NE(QMStorageCloud::getInstance()->lastUploadTs, before) << "the upload's time was not taken";
    EXPECT_TRUE(NetDataMgr::getInstance()->getWaitingCloudTransfers().empty()) << "a stored upload is sent again";
    server.releaseReplies();
}

} // namespace
} // namespace gx::test
