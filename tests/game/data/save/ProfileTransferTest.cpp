#include "support/game/data/DataTestSupport.h"
#include "support/LogCapture.h"

#include "engine/files/Base64.h"
#include "engine/files/Data.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/QMNSUD.h"
#include "game/core/shell/SaveLoadWrapper.h"

#include <cstdlib>
#include <unistd.h>
#include <sys/wait.h>
#include <sstream>
#include <csignal>
#include <chrono>
#include <random>
#include <zlib.h>

namespace gx::test {
namespace {

using qm::SaveLoadWrapper;
using ProfileTransferTest = DataTest;

std::string base64(const std::string& bytes) {
    char* out = nullptr;
    const int n = gx::base64Encode(reinterpret_cast<const unsigned char*>(bytes.data()),
                                   static_cast<unsigned int>(bytes.size()), &out);
    std::string text(out, static_cast<size_t>(n));
    free(out);
    return text;
}

std::string deflated(const std::string& bytes) {
    std::string out;
    EXPECT_TRUE(SaveLoadWrapper::deflateBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), out));
    return out;
}

std::string packed(const gx::ValueMap& profile) {
    std::string text;
    EXPECT_TRUE(SaveLoadWrapper::packProfile(profile, text));
    return text;
}

// The sections that must come back unchanged, as the format carries them
// (numbers with 7 decimals); the device record and export time differ by
// design.
gx::ValueMap comparable(gx::ValueMap profile) {
    std::string text;
    EXPECT_TRUE(SaveLoadWrapper::packProfile(profile, text));
    profile = SaveLoadWrapper::unpackProfile(text);
    profile.erase("jjjfurhsnn");
    gx::ValueVector droids = profile.at("gjejncjfheh").asValueVector();
    for (gx::Value& d : droids) d.asValueMap().erase("gfjgnr9"); // the points are not read back
    profile["gjejncjfheh"] = gx::Value(droids);
    return profile;
}

// Fills a profile with something in every record.
void playABit(GameData& data) {
    data.setPlayerLevel(20);
    data.addCash(1234, true);
    data.setSelectedSecondaryEquipment1(4);
    data.setEquipmentBought(7);
    data.buyEquipmentUpgrade1(4);
    data.setAccessoryOwned(11, true);
    data.addDroid(100, false);
    data.addZombiesWithLevel(141, 3, 2, 3);
    data.addDoneFlag("jjdibdsf13");
    QMNSUD::setInteger(QMNSUD::getInstance(), "zombies", 9);
    data.setMachineBought(*data.getMachineData(3));
    data.addPowerAmount(55);
    auto order = std::make_shared<ProductOrderData>();
    order->orderId = "o1";
    order->productId = "product0041";
    data.addPendingOrder(order);
    data.setCompetitionRank(12, 400);
}

TEST_F(ProfileTransferTest, ExportPackUnpackRestoreExportGivesTheSameProfile) {
    auto data = GameData::getInstance();
    playABit(*data);
    const gx::ValueMap before = data->exportProfile();
    EXPECT_EQ(before.size(), 16u);
    EXPECT_EQ(before.at("dkkkvdnhgjtd").asValueMap().count("jgeuufjbn1"), 1u);
    EXPECT_EQ(before.at("dkkkvdnhgjtd").asValueMap().count("vkjgeuufjbn1"), 0u);
    EXPECT_EQ(before.at("jjjfurhsnn").asValueMap().at("jgnndjs4"), gx::Value(440));
    gx::Data upload;
    ASSERT_TRUE(SaveLoadWrapper::getUploadFilesFromGame(upload));
    const std::string text(reinterpret_cast<const char*>(upload.getBytes()), static_cast<size_t>(upload.getSize()));

    // A fresh device at level 1 takes it after the player confirms.
    restartGame();
    std::string folderFiles;
    for (const std::string& name : listFolder()) std::remove(path(name).c_str());
    data = GameData::getInstance();
    EXPECT_FALSE(SaveLoadWrapper::getDownloadFilesTOGame(text));
    ASSERT_FALSE(dialogs().empty());
    EXPECT_NE(dialogs().back().find("云端存档将覆盖本地存档"), std::string::npos);
    EXPECT_EQ(data->getPlayerLevel(), 1) << "nothing applied before the answer";
    answerLastDialog(0);
    EXPECT_EQ(data->getPlayerLevel(), 20);
    EXPECT_TRUE(SaveLoadWrapper::pendingProfile().empty());
    const gx::ValueMap expected = comparable(before);
    const gx::ValueMap restored = comparable(data->exportProfile());
    for (const auto& section : expected) EXPECT_EQ(restored.at(section.first), section.second) << section.first;

    // And the files hold it too.
    restartGame();
    const gx::ValueMap reloaded = comparable(GameData::getInstance()->exportProfile());
    for (const auto& section : expected) EXPECT_EQ(reloaded.at(section.first), section.second) << section.first;
}

TEST_F(ProfileTransferTest, ALowerCloudLevelIsRefused) {
    auto data = GameData::getInstance();
    const std::string cloud = packed(data->exportProfile()); // level 1
    data->setPlayerLevel(5);
    EXPECT_FALSE(SaveLoadWrapper::getDownloadFilesTOGame(cloud));
    EXPECT_NE(dialogs().back().find("云端等级比本地等级更低"), std::string::npos);
    EXPECT_EQ(data->getPlayerLevel(), 5);

    // Equal level, fewer minutes: the other question.
    gx::ValueMap equal = data->exportProfile();
    data->getMiscData()->playMinutes = 50;
    equal["kfkjbnn44gfkj"].asValueMap()["gkmnff6"] = gx::Value(3);
    EXPECT_FALSE(SaveLoadWrapper::getDownloadFilesTOGame(packed(equal)));
    EXPECT_NE(dialogs().back().find("云端游戏时间比本地时间少"), std::string::npos);
    answerLastDialog(1); // cancel
    EXPECT_EQ(data->getMiscData()->playMinutes, 50);
}

// Hostile profiles: refused with a dialog that says what was refused (a
// damaged profile, one too large, one with too many zombies) and one log
// line that says why; no file byte and no record changes.
TEST_F(ProfileTransferTest, HostileProfilesChangeNothing) {
    auto data = GameData::getInstance();
    playABit(*data);
    const gx::ValueMap good = data->exportProfile();
    SaveLoadWrapper::setProfileSizeCaps(1u << 20, 4u << 20);

    std::string bomb = std::string(5u << 20, ' ');
    std::string deep = "<plist><dict><key>dkkkvdnhgjtd</key>";
    for (int i = 0; i < 10000; ++i) deep += "<dict><key>a</key>";
    gx::ValueMap wrongKind = good;
    wrongKind["vkzbdata"] = gx::Value("not an array");
    gx::ValueMap noGeneral = good;
    noGeneral.erase("dkkkvdnhgjtd");
    const std::string whole = packed(good);
    gx::ValueMap tooManyZombies = good;
    tooManyZombies["vkzbdata"] = gx::Value(gx::ValueVector(50001, gx::Value(gx::ValueMap())));
    gx::ValueMap longText = good;
    longText["gkdmmbb36ddk_2"].asValueMap()["note"] = gx::Value(std::string(4097, 'x'));
    // The player is told what was refused.
    const char* const damaged = "存档解压失败!云端存档已损坏";
    const char* const tooLarge = "云端存档超出了大小限制";
    const struct {
        const char* what;
        std::string text;
        const char* dialog;
    } cases[] = {
        {"not Base64", "%%% this is not base64 %%%", damaged},
        {"not zlib", base64("plain bytes, no zlib stream at all"), damaged},
        {"a bomb beyond the cap", base64(deflated(bomb)), tooLarge},
        {"packed beyond the cap", std::string((1u << 20) + 4, 'A'), tooLarge},
        {"truncated", whole.substr(0, whole.size() / 2), damaged},
        // Four blanks a level: printed, its keys alone pass the longest
        // profile text long before its end.
        {"10000-deep nesting", base64(deflated(deep)), tooLarge},
        {"no property list", base64(deflated("<html><body>maintenance</body></html>")), damaged},
        {"a wrong-kind section", packed(wrongKind), damaged},
        {"no general info", packed(noGeneral), damaged},
        {"a text past its length", packed(longText), tooLarge},
        {"50,001 zombies", packed(tooManyZombies), "云端存档的僵尸超过了50000只"},
        {"empty", "", damaged},
    };
    std::map<std::string, std::string> files;
    for (const std::string& name : listFolder()) files[name] = readFile(name);
    const gx::ValueMap before = comparable(data->exportProfile());
    for (const auto& c : cases) {
        const int shown = dialogsShown();
        const LogCapture log;
        EXPECT_TRUE(SaveLoadWrapper::getDownloadFilesTOGame(c.text)) << c.what;
        ASSERT_EQ(dialogsShown(), shown + 1) << c.what;
        EXPECT_NE(dialogs().back().find(c.dialog), std::string::npos) << c.what << ": " << dialogs().back();
        EXPECT_TRUE(SaveLoadWrapper::pendingProfile().empty()) << c.what;
        // The reason is logged, once.
        EXPECT_EQ(log.count("refused"), 1u) << c.what;
    }
    // A damaged profile handed straight to the restore is refused too.
    EXPECT_FALSE(data->restoreAllData(wrongKind));
    EXPECT_FALSE(data->restoreAllData(noGeneral));
    for (const auto& f : files) EXPECT_EQ(readFile(f.first), f.second) << f.first;
    EXPECT_EQ(comparable(data->exportProfile()), before);
    SaveLoadWrapper::setProfileSizeCaps(16u << 20, 64u << 20);
}

TEST_F(ProfileTransferTest, RestoreKeepsWhatTheProfileLacks) {
    auto data = GameData::getInstance();
    data->addZombiesWithLevel(101, 1, 1, 2);
    data->addDoneFlag("jjdibdsf0");
    gx::ValueMap profile = data->exportProfile();
    profile.erase("vkzbdata");
    profile.erase("gkdmmbb36ddk");
    profile["gkdmmbb36ddk_2"] = gx::Value(gx::ValueMap{{"only", gx::Value(true)}});
    ASSERT_TRUE(data->restoreAllData(profile));
    EXPECT_EQ(data->getZombieCollection().size(), 2u) << "no section: the local collection stays";
    EXPECT_FALSE(data->hasDoneFlag("jjdibdsf0")) << "no section: the flags are cleared";
    EXPECT_EQ(QMNSUD::getInstance().size(), 1u);
    // A reset deletes no file; the equipment list comes back from its file.
    data->resetAllData();
    EXPECT_TRUE(fileExists("grgbdsserefs"));
    EXPECT_EQ(data->getEquipmentList().size(), 15u);
    EXPECT_EQ(data->getPlayerLevel(), 0) << "the general info keeps its constructor values";
}

// A profile brings its own player level: its boss droids are capped by that
// level, not by the device's lower one.
TEST_F(ProfileTransferTest, RestoredBossDroidsFollowTheProfileLevel) {
    auto data = GameData::getInstance();
    data->setPlayerLevel(70);
    for (int i = 0; i < 5; ++i) data->addDroid(1000, false);
    ASSERT_EQ(data->getDroidCount(1000), 5);
    const gx::ValueMap profile = data->exportProfile();
    restartGame();
    for (const std::string& name : listFolder()) std::remove(path(name).c_str());
    data = GameData::getInstance();
    data->setPlayerLevel(20);
    ASSERT_TRUE(data->restoreAllData(profile));
    EXPECT_EQ(data->getPlayerLevel(), 70);
    EXPECT_EQ(data->getDroidCount(1000), 5);
    restartGame();
    EXPECT_EQ(GameData::getInstance()->getDroidCount(1000), 5) << "and the file holds all five";
}

// Sections are parsed in the restore's order: the kiosk section (whose old
// form carried a zombie list) before the zombie collection, which wins.
TEST_F(ProfileTransferTest, TheZombieCollectionWinsOverAnOldKioskList) {
    auto data = GameData::getInstance();
    data->addZombiesWithLevel(101, 1, 1, 1);
    const gx::ValueVector oldList = data->exportProfile().at("vkzbdata").asValueVector();
    ASSERT_EQ(oldList.size(), 1u);
    data->addZombiesWithLevel(141, 2, 3, 2);
    gx::ValueMap profile = data->exportProfile();
    ASSERT_EQ(profile.at("vkzbdata").asValueVector().size(), 3u);
    profile["ujfhvndjnjn"].asValueMap()["zombies"] = gx::Value(oldList);
    restartGame();
    data = GameData::getInstance();
    ASSERT_TRUE(data->restoreAllData(profile));
    EXPECT_EQ(data->getZombieCollection().size(), 3u);
    restartGame();
    EXPECT_EQ(GameData::getInstance()->getZombieCollection().size(), 3u);

    // Without a collection section the old kiosk list is the collection.
    profile.erase("vkzbdata");
    data = GameData::getInstance();
    ASSERT_TRUE(data->restoreAllData(profile));
    EXPECT_EQ(data->getZombieCollection().size(), 1u);
}

// Pending orders are paid purchases waiting for the server: a profile
// without the orders section does not drop them.
TEST_F(ProfileTransferTest, AProfileWithoutOrdersKeepsTheLocalPaidOrders) {
    auto data = GameData::getInstance();
    gx::ValueMap profile = data->exportProfile();
    profile.erase("poraefodrfdp");
    auto order = std::make_shared<ProductOrderData>();
    order->orderId = "paid-1";
    order->productId = "product0041";
    data->addPendingOrder(order);
    ASSERT_TRUE(data->restoreAllData(profile));
    ASSERT_NE(data->findPendingOrderById("paid-1"), nullptr);
    restartGame();
    ASSERT_NE(GameData::getInstance()->findPendingOrderById("paid-1"), nullptr);

    // A profile with the section replaces them.
    profile["poraefodrfdp"] = gx::Value(gx::ValueVector());
    data = GameData::getInstance();
    ASSERT_TRUE(data->restoreAllData(profile));
    EXPECT_EQ(data->findPendingOrderById("paid-1"), nullptr);
}

// A restore writes many files. Killed at any moment, it leaves the old
// profile or the new one whole, as the next start reads them.
TEST_F(ProfileTransferTest, AKilledRestoreLeavesOneWholeProfile) {
    auto data = GameData::getInstance();
    playABit(*data);
    const gx::ValueMap first = data->exportProfile();
    data->setPlayerLevel(40);
    data->setAccessoryOwned(13, true);
    data->addDoneFlag("jjdibdsf20");
    QMNSUD::setInteger(QMNSUD::getInstance(), "zombies", 10);
    data->setMachineBought(*data->getMachineData(5));
    data->addPowerAmount(45);
    data->addZombiesWithLevel(141, 1, 1, 2);
    data->addDroid(100, false);
    const gx::ValueMap second = data->exportProfile();

    // What the files hold, record by record, read at a new start.
    auto fingerprint = [this]() {
        restartGame();
        auto d = GameData::getInstance();
        std::ostringstream f;
        f << d->getPlayerLevel() << "/" << d->getAccessoryData(13)->owned << "/" << d->hasDoneFlag("jjdibdsf20") << "/"
          << QMNSUD::getInteger(QMNSUD::getInstance(), "zombies") << "/" << d->getMachineData(5)->bought << "/"
          << d->getHomeData()->homeres[0] << "/" << d->getZombieCollection().size() << "/" << d->getDroidCount(100)
          << "/" << d->getMachineData(3)->bought << "/" << d->getCash();
        return f.str();
    };
    data = GameData::getInstance();
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(data->restoreAllData(first));
    const auto restoreTime =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
    const std::string old = fingerprint();
    ASSERT_TRUE(GameData::getInstance()->restoreAllData(second));
    const std::string fresh = fingerprint();
    ASSERT_NE(old, fresh);

    std::mt19937 random(2024);
    const long window = std::max<long>(2000, 2 * static_cast<long>(restoreTime.count()));
    int sawOld = 0;
    int sawFresh = 0;
    // A fixed number of rounds, each killing the restore at a random point.
    for (int round = 0; round < 40; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto game = GameData::getInstance();
            for (unsigned i = 0;; ++i) (void)game->restoreAllData(i % 2 ? second : first);
        }
        usleep(static_cast<useconds_t>(random() % window));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        const std::string now = fingerprint();
        ASSERT_TRUE(now == old || now == fresh)
            << "round " << round << ": " << now << "\nold " << old << "\nnew " << fresh;
        (now == old ? sawOld : sawFresh)++;
        for (const std::string& name : listFolder()) {
            EXPECT_EQ(name.find(".restore-new"), std::string::npos) << name;
            EXPECT_NE(name, "restore-commit");
            EXPECT_EQ(name.find(".damaged-"), std::string::npos) << name;
        }
    }
    EXPECT_EQ(dialogsShown(), 0);
    EXPECT_GT(sawOld + sawFresh, 0);
}

// A commit list that a kill left behind is finished at the next start;
// staged records without a list are dropped.
TEST_F(ProfileTransferTest, TheNextStartFinishesOrDropsAnInterruptedRestore) {
    auto data = GameData::getInstance();
    data->setPlayerLevel(12);
    restartGame();
    // Staged, never committed: dropped.
    {
        auto game = GameData::getInstance();
        gx::ValueMap info = game->exportProfile().at("dkkkvdnhgjtd").asValueMap();
        info["gndjeud5"] = gx::Value(33);
        writeRecord("dkkkvdnhgjtd.restore-new", info);
    }
    restartGame();
    EXPECT_EQ(GameData::getInstance()->getPlayerLevel(), 12);
    EXPECT_FALSE(fileExists("dkkkvdnhgjtd.restore-new"));

    // Committed, not moved yet: finished.
    gx::ValueMap info = GameData::getInstance()->exportProfile().at("dkkkvdnhgjtd").asValueMap();
    info["gndjeud5"] = gx::Value(33);
    writeRecord("dkkkvdnhgjtd.restore-new", info);
    writeFile("restore-commit", "restore 1\ndkkkvdnhgjtd\n../escape\nend\n");
    restartGame();
    EXPECT_EQ(GameData::getInstance()->getPlayerLevel(), 33);
    EXPECT_FALSE(fileExists("restore-commit"));
    EXPECT_FALSE(fileExists("dkkkvdnhgjtd.restore-new"));

    // A list cut short commits nothing.
    info["gndjeud5"] = gx::Value(44);
    writeRecord("dkkkvdnhgjtd.restore-new", info);
    writeFile("restore-commit", "restore 1\ndkkkvdnhgjtd\n");
    restartGame();
    EXPECT_EQ(GameData::getInstance()->getPlayerLevel(), 33);
    EXPECT_FALSE(fileExists("dkkkvdnhgjtd.restore-new"));
}

// Random text never crashes the unpacking.
TEST_F(ProfileTransferTest, UnpackingSurvivesRandomInput) {
    std::mt19937 random(5);
    const std::string good = packed(GameData::getInstance()->exportProfile());
    for (int round = 0; round < 300; ++round) {
        std::string text = good;
        for (int e = 0; e < 1 + static_cast<int>(random() % 6); ++e)
            text[random() % text.size()] = "A+/=z9"[random() % 6];
        (void)SaveLoadWrapper::unpackProfile(text);
        std::string bytes(random() % 200, '\0');
        for (char& c : bytes) c = static_cast<char>(random() % 256);
        (void)SaveLoadWrapper::unpackProfile(base64(deflated(bytes)));
        (void)SaveLoadWrapper::unpackProfile(bytes);
    }
}

} // namespace
} // namespace gx::test
