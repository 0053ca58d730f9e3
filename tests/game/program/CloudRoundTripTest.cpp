// A profile's trip through the cloud as a player makes it: an upload, then a
// download from the account panel. What the download
// takes prints to the very bytes the upload sent, so its size checks hold
// what the upload's held, and the profile grows nothing on the way.

#include <gtest/gtest.h>

#include "engine/files/Base64.h"
#include "game/core/shell/Device.h"
#include "game/core/shell/SaveLoadWrapper.h"
#include "game/data/save/GameData.h"
#include "game/data/save/RestoredRanges.h"
#include "game/scenes/shell/MainMenu.h"
#include "game/services/online/OnlineSettings.h"
#include "game/services/online/QMStorageCloud.h"
#include "game/ui/popups/ProfilePopupBind.h"
#include "game/ui/widgets/BuyButton.h"
#include "game/program/ProgramTestSupport.h"

#include "AnotherDevice.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <string>

namespace gx::test {
namespace {

using CloudRoundTrip = PlayerTest;

// The account's profile as the server keeps it, asked for as another device
// of the account asks: the text the upload printed, unpacked but not read.
std::string storedProfileText() {
    const std::string reply = postAsAnotherDevice("profile/download", {{"device_udid", "another-device"}}).body;
    if (reply.empty()) return "";
    const nlohmann::json json = nlohmann::json::parse(reply, nullptr, false);
    if (!json.is_object() || !json.contains("profile") || !json["profile"].is_string()) return "";
    const std::string packed = json["profile"].get<std::string>();
    unsigned char* decoded = nullptr;
    const int length = gx::base64Decode(reinterpret_cast<const unsigned char*>(packed.data()),
                                        static_cast<unsigned int>(packed.size()), &decoded);
    std::string text;
    if (decoded != nullptr && length > 0 &&
        !qm::SaveLoadWrapper::inflateBytes(decoded, static_cast<size_t>(length), 64u * 1024 * 1024, text))
        text.clear();
    free(decoded);
    return text;
}

TEST_F(CloudRoundTrip, WhatTheDownloadTakesPrintsToTheBytesTheUploadSent) {
    launchWithSession();
    bindAccount();
    waitForMenu();
    // An earlier upload from this device: the panel offers the download.
    ASSERT_EQ(waitForAnswer([](NetCallback done) { NetDataMgr::getInstance()->requestProfileUpload(done); }), 0)
        << serverText();
    const std::string sent = storedProfileText();
    ASSERT_FALSE(sent.empty()) << serverText();
    ASSERT_NE(sent.find("<real>"), std::string::npos) << "the profile holds reals";

    // The player opens the cloud panel from the settings and downloads.
    MainMenu* menu = mainMenu();
    ASSERT_NE(menu, nullptr);
    tapMenuButton(MainMenu::kSettingsButton);
    runSeconds(1.0);
    ASSERT_TRUE(menu->isSettingsOpen());
    auto openPanel = [this] {
        return dynamic_cast<ProfilePopupBind*>(
            findNode([](gx::Node* node) { return dynamic_cast<ProfilePopupBind*>(node) != nullptr; }));
    };
    tapMenuButton(MainMenu::kAccountButton);
    ASSERT_TRUE(runUntil([&] { return openPanel() != nullptr && openPanel()->hasAnimatedIn(); }));
    ProfilePopupBind* panel = openPanel();
    ASSERT_EQ(panel->getView(), ProfilePopupBind::View::AccountPanel);
    const int dialogsBefore = getOpenNativeDialogCount();
    ASSERT_TRUE(tapNode(panel->getDownloadButton().get()));
    ASSERT_TRUE(runUntil([&] { return getOpenNativeDialogCount() > dialogsBefore; })) << serverText();
    EXPECT_NE(getLastNativeDialog().message.find("覆盖"), std::string::npos) << getLastNativeDialog().message;

    // What the download took prints to the bytes that went up, and counts
    // as many.
    const gx::ValueMap& taken = qm::SaveLoadWrapper::pendingProfile();
    ASSERT_FALSE(taken.empty());
    const std::string back = qm::SaveLoadWrapper::printDictionary(taken);
    EXPECT_EQ(back.size(), sent.size()) << "the profile changed size on its trip";
    EXPECT_TRUE(back == sent) << "the profile printed again differs from what went up";
    EXPECT_EQ(restored::printedProfileBytes(taken), sent.size()) << "the download counts another size";
    ASSERT_TRUE(answerAlert("取消"));
    runFrames(2);
}

} // namespace
} // namespace gx::test
