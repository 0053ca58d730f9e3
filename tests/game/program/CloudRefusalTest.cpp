// A cloud save the game refuses, as a player meets it: another device of the
// same account (or a forger) put a profile on a game server that is damaged,
// too large or holds too many zombies (the server of now refuses such an
// upload; an older one kept it); the player opens the cloud panel and taps
// download. The dialog says which it was, the log says why
// once, and nothing of the local game changes.

#include <gtest/gtest.h>

#include "engine/files/Base64.h"
#include "game/core/shell/Device.h"
#include "game/core/shell/SaveLoadWrapper.h"
#include "game/data/save/GameData.h"
#include "game/scenes/shell/MainMenu.h"
#include "game/services/online/OnlineSettings.h"
#include "game/services/online/QMStorageCloud.h"
#include "game/ui/popups/ProfilePopupBind.h"
#include "game/ui/widgets/BuyButton.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/PopupController.h"
#include "game/program/ProgramTestSupport.h"
#include "tools/gameserver/store/SqliteStore.h"

#include "AnotherDevice.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <string>

namespace gx::test {
namespace {

using CloudRefusal = PlayerTest;

// The server's "profile/upload" as another device of the account sends it;
// the HTTP status.
long uploadAsAnotherDevice(const std::string& packed) {
    return postAsAnotherDevice("profile/upload", {{"udid", "another-device"}, {"profile", packed}}).status;
}

// The account's stored profile replaced in the server's database, as an
// older server that took any upload left it.
void keepOnServer(const std::string& statePath, const std::string& packed) {
    std::string error;
    auto db = gameserver::store::openSqliteStore(statePath, error);
    ASSERT_TRUE(db) << error;
    std::string user;
    const std::string token = QMStorageCloud::getInstance()->sessionToken;
    ASSERT_TRUE(db->read([&](gameserver::store::Reader& r) { return r.sessionUser(token, user); }));
    ASSERT_FALSE(user.empty());
    const std::string literal = nlohmann::json(packed).dump();
    ASSERT_TRUE(db->write([&](gameserver::store::Transaction& t) {
        return t.setProfile(user, literal, static_cast<long long>(literal.size()) - 2);
    }));
    db->close();
}

// The close button of a popup, as drawn.
Node* closeButtonOf(PopupController* popup) {
    for (const auto& button : popup->getButtons())
        if (button->buttonId == PopupController::kCloseButtonId) return button->animatedNode.get();
    ADD_FAILURE() << "no close button";
    return nullptr;
}

std::string packedBytes(const std::string& bytes) {
    std::string stream;
    EXPECT_TRUE(
        qm::SaveLoadWrapper::deflateBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), stream));
    char* encoded = nullptr;
    const int n = gx::base64Encode(reinterpret_cast<const unsigned char*>(stream.data()),
                                   static_cast<unsigned int>(stream.size()), &encoded);
    std::string packed(encoded, static_cast<size_t>(n));
    free(encoded);
    return packed;
}

TEST_F(CloudRefusal, TheDialogSaysWhatWasRefusedAndTheLogWhyOnce) {
    launchWithSession();
    bindAccount();
    waitForMenu();
    // An earlier upload from this device: the panel offers the download.
    ASSERT_EQ(waitForAnswer([](NetCallback done) { NetDataMgr::getInstance()->requestProfileUpload(done); }), 0)
        << serverText();
    const gx::ValueMap local = GameData::getInstance()->exportProfile();
    const int level = GameData::getInstance()->getPlayerLevel();

    gx::ValueMap tooLarge = local;
    gx::ValueMap store;
    // 512 texts of 4,096 '&': 2 MB as read, 10 MB as the store file prints.
    for (int i = 0; i < 512; ++i) store["t" + std::to_string(i)] = gx::Value(std::string(4096, '&'));
    tooLarge["gkdmmbb36ddk_2"] = gx::Value(store);
    tooLarge["dkkkvdnhgjtd"].asValueMap()["gndjeud5"] = gx::Value(level + 10);
    gx::ValueMap tooManyZombies = local;
    tooManyZombies["vkzbdata"] = gx::Value(gx::ValueVector(50001, gx::Value(gx::ValueMap())));
    tooManyZombies["dkkkvdnhgjtd"].asValueMap()["gndjeud5"] = gx::Value(level + 10);
    std::string large, zombies, own;
    ASSERT_TRUE(qm::SaveLoadWrapper::packProfile(local, own));
    ASSERT_TRUE(qm::SaveLoadWrapper::packProfile(tooLarge, large));
    ASSERT_TRUE(qm::SaveLoadWrapper::packProfile(tooManyZombies, zombies));
    const struct {
        const char* what;
        std::string packed;
        const char* dialog;
    } cases[] = {
        {"a damaged profile", packedBytes("<plist version=\"1.0\"><dict><key>dkkkvdnhgjtd</key>"), "云端存档已损坏"},
        {"a store far past its size", large, "云端存档超出了大小限制"},
        {"50,001 zombies", zombies, "云端存档的僵尸超过了50000只"},
    };

    for (const auto& c : cases) {
        ASSERT_EQ(uploadAsAnotherDevice(own), 200) << c.what << "\n" << serverText();
        ASSERT_NO_FATAL_FAILURE(keepOnServer(serverStatePath(), c.packed)) << c.what;
        // The player opens the cloud panel from the settings and downloads.
        MainMenu* menu = mainMenu();
        ASSERT_NE(menu, nullptr);
        tapMenuButton(MainMenu::kSettingsButton);
        runSeconds(1.0);
        ASSERT_TRUE(menu->isSettingsOpen()) << c.what;
        // A bound account: the panel opens once the server told the time of
        // the last upload.
        auto openPanel = [this] {
            return dynamic_cast<ProfilePopupBind*>(
                findNode([](gx::Node* node) { return dynamic_cast<ProfilePopupBind*>(node) != nullptr; }));
        };
        tapMenuButton(MainMenu::kAccountButton);
        ASSERT_TRUE(runUntil([&] { return openPanel() != nullptr && openPanel()->hasAnimatedIn(); })) << c.what;
        ProfilePopupBind* panel = openPanel();
        ASSERT_EQ(panel->getView(), ProfilePopupBind::View::AccountPanel) << c.what;
        const int refusedBefore = logCount("refused");
        const int dialogsBefore = getOpenNativeDialogCount();
        ASSERT_TRUE(tapNode(panel->getDownloadButton().get())) << c.what;
        ASSERT_TRUE(runUntil([&] { return getOpenNativeDialogCount() > dialogsBefore; })) << c.what << serverText();

        const NativeDialogInfo dialog = getLastNativeDialog();
        EXPECT_NE(dialog.message.find(c.dialog), std::string::npos) << c.what << ": " << dialog.message;
        EXPECT_EQ(dialog.buttons.size(), 1u) << c.what << ": nothing to confirm";
        EXPECT_EQ(logCount("refused"), refusedBefore + 1) << c.what;
        EXPECT_TRUE(qm::SaveLoadWrapper::pendingProfile().empty()) << c.what;
        ASSERT_TRUE(answerAlert("好的")) << c.what;
        runFrames(2);
        EXPECT_EQ(GameData::getInstance()->getPlayerLevel(), level) << c.what;

        // Back to the menu for the next case.
        tapNode(closeButtonOf(panel));
        ASSERT_TRUE(runUntil([&] { return openPanel() == nullptr; })) << c.what;
        runSeconds(0.2);
        if (menu->isSettingsOpen()) tapMenuButton(MainMenu::kSettingsClose);
        ASSERT_TRUE(runUntil([menu] { return !menu->isSettingsOpen() && menu->isMenuActive(); })) << c.what;
    }
}

} // namespace
} // namespace gx::test
