// The droid popup's equipment rolls on the real engine and the real game data
// (saving into a temporary folder): which entries each roll lists and where it
// opens, what an entry shows for a locked, unbought or empty item, the turn
// back from an entry that cannot be taken, the stock badge and buy button,
// the refill indicator, and the choices saved when the popup closes. A stock
// refill is paid through the local game server.

#include "game/scenes/worldmap/WeaponSelectionRoll.h"

#include "game/services/online/SavedGameScope.h"
#include "game/ui/widgets/PopupTestSupport.h"

#include "engine/scene/SpriteFrameCache.h"
#include "engine/text/Label.h"
#include "game/catalogues/equipment/ItemsInfo.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/TextManager.h"
#include "game/core/shell/ShellServices.h"
#include "game/core/shell/TextContainer.h"
#include "game/data/save/GameDataRecords.h"
#include "game/scenes/kiosk/MachineBuildButton.h"
#include "game/services/online/NetDataMgr.h"
#include "game/services/online/QMStorageCloud.h"
#include "game/ui/widgets/BuyButton.h"
#include "game/ui/widgets/ScrollController.h"
#include "game/scenes/worldmap/PopupDroid.h"
#include "support/game/LocalGameServer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <algorithm>
#include <functional>

namespace gx::test {
namespace {

// Each test writes ownership and saved choices into the game data first and opens the popup
// afterwards, because the rolls pick their opening entries from that data. Entries are looked up
// by equipment id with indexOf and centred with turnTo, and play then runs the frames in which a
// roll reacts. Results are read from the roll entries, from the popup, or from the saved misc
// record once the popup closes. Only the refill test starts the server, and _serverStarted tells
// TearDown to undo that.
class EquipmentRollsTest : public PopupTest {
protected:
    void SetUp() override {
        PopupTest::SetUp();
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("worldmap/world_map_assets.plist");
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("popup_assets_2.plist");
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("kiosk_assets.plist");
        // Opened before GameData is fetched, so that the pointer kept in data goes with this
        // test's own save. TearDown lets go of the two in reverse order.
        _saved = std::make_unique<SavedGameScope>();
        data = GameData::getInstance();
        // The lock checks below count on level 30: an item of level 9 is open, while those of
        // level 34 and 49 stay locked.
        data->setPlayerLevel(30);
        // The equipment tutorials are behind the player.
        data->addDoneFlag("jjdibdsf6");
        data->addDoneFlag("jjdibdsf18");
    }
    void TearDown() override {
        // The refill test's handler captures a local vector by reference, and that vector is gone
        // by now, so the handler is removed before anything else can raise a tip.
        setTipsHandler(nullptr);
        popup.reset();
        if (_serverStarted) {
            // The network singletons go while the server still runs, so neither is left over for
            // the next test once the server has stopped.
            NetDataMgr::resetForTests();
            QMStorageCloud::destroyInstance();
            server.stop();
        }
        data.reset();
        _saved.reset();
        PopupTest::TearDown();
    }

    // Overwrites the item's existing record. With the default stock of 0, own(id, false) also
    // clears any stock the record held. On an unknown id the assertion leaves only this helper;
    // the calling test fails but runs on.
    void own(int id, bool bought, int stock = 0) {
        auto record = data->getEquipmentData(id);
        ASSERT_NE(record, nullptr) << id;
        record->bought = bought;
        record->stock = stock;
    }

    // Shows the popup for a landed droid made on the spot, then lets half a second pass for the
    // opening animation. Ownership and saved choices have to be set before this call to affect
    // where the rolls open.
    void openPopup() {
        auto droid = std::make_shared<GameDataForDroids>();
        droid->kind = 100;
        droid->droidId = 1;
        droid->landed = true;
        popup = PopupDroid::create(droid, nullptr);
        ASSERT_NE(popup, nullptr);
        // The popup can show something other than equipment, and the tests would then have no
        // rolls to work on.
        ASSERT_TRUE(popup->isEquipmentView());
        scene->addChild(popup.get(), 800);
        popup->animateIn();
        run(0.5f);
    }
    // Kinds used here are 1 for primary, 2 for secondary, 4 for special and 7 for accessories. The
    // result is null again once the popup has finished closing.
    WeaponSelectionRoll* roll(int kind) const { return popup->getRoll(kind); }
    // Gives -99 when nothing is centred, which keeps that case apart from -3, the id of the "none"
    // entry.
    static int centredId(WeaponSelectionRoll* r) {
        return r->getCentredItem() ? r->getCentredItem()->getEquipmentId() : -99;
    }
    // Entries that are not equipment are skipped, so the id of an accessory cannot match by
    // chance. Returns -1 when the roll does not list the item; a caller that indexes with the
    // result needs 0 or more.
    static int indexOf(WeaponSelectionRoll* r, int equipmentId) {
        for (size_t i = 0; i < r->getItems().size(); ++i)
            if (r->getItems()[i]->isEquipment() && r->getItems()[i]->getEquipmentId() == equipmentId)
                return static_cast<int>(i);
        return -1;
    }
    // Frames of 1/60 s with the game's frame count running, as the map runs
    // it while the popup is open.
    void play(int frames) {
        for (int i = 0; i < frames; ++i) {
            // The counter moves before the frame runs, so the frame sees the new number. Work tied
            // to the count, such as the stock check on every 20th frame, depends on this step.
            GameState::getInstance()->advanceFrameCounter();
            frame(1.0f / 60);
        }
    }
    // Pages run negative, so entry 3 is page -3. The single frame played here already counts as
    // the roll's first frame at rest.
    void turnTo(WeaponSelectionRoll* r, int index) {
        r->getScrollController()->setPage(-index);
        play(1);
    }

    std::shared_ptr<GameData> data;
    std::shared_ptr<PopupDroid> popup;
    LocalGameServer server;
    // Set only after the server has really started; TearDown relies on it to know whether there is
    // anything to stop.
    bool _serverStarted = false;

private:
    std::unique_ptr<SavedGameScope> _saved;
};

TEST_F(EquipmentRollsTest, RollsListTheirKindAndOpenOnTheSavedChoice) {
    own(EquipmentIds::NetGun, true, 3);
    own(EquipmentIds::TranquilizerGun, true, 2);
    own(EquipmentIds::NormalTrap, true, 1);
    auto misc = data->getMiscData();
    struct Case {
        const char* what;
        int primary, secondary, special;
        // In the first two fields -1 is no item id but means the roll's last entry, whatever that
        // is. The special roll's -3 is meant literally. Primary weapon 0 is a real item, so 0
        // cannot serve as a marker.
        int expectPrimary, expectSecondary, expectSpecial;
    } cases[] = {
        {"saved items", 0, EquipmentIds::TranquilizerGun, EquipmentIds::NormalTrap, 0, EquipmentIds::TranquilizerGun,
         EquipmentIds::NormalTrap},
        // Not in the lists: the special roll opens on "none", the others on
        // their last entry, the first matching record of the game data.
        {"unknown items", 99, 98, 97, -1, -1, -3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        misc->primaryWeapon = c.primary;
        misc->secondaryItem1 = c.secondary;
        misc->secondaryItem2 = c.special;
        openPopup();
        // The accessory roll, kind 7, is left out, as its entries go by accessory id and not by
        // equipment id. The "none" entry is passed over because it belongs to no kind.
        for (int kind : {1, 2, 4}) {
            auto* r = roll(kind);
            ASSERT_NE(r, nullptr);
            for (const auto& item : r->getItems())
                if (item->getEquipmentId() != -3) {
                    EXPECT_EQ(ItemsInfo::itemsInfoWithId(item->getEquipmentId())->kind, kind);
                }
        }
        EXPECT_EQ(roll(4)->getItems().back()->getEquipmentId(), -3) << "the special roll ends with none";
        EXPECT_EQ(roll(7)->getItems().back()->getEquipmentId(), -3) << "so does the accessory roll";
        // Read from the opened rolls, so the test does not fix which item comes first in the game
        // data.
        const int firstPrimary = roll(1)->getItems().back()->getEquipmentId();
        const int firstSecondary = roll(2)->getItems().back()->getEquipmentId();
        EXPECT_EQ(centredId(roll(1)), c.expectPrimary == -1 ? firstPrimary : c.expectPrimary);
        EXPECT_EQ(centredId(roll(2)), c.expectSecondary == -1 ? firstSecondary : c.expectSecondary);
        EXPECT_EQ(centredId(roll(4)), c.expectSpecial);
        // The saved choices take effect when a popup opens, so each case needs a new one, with the
        // old one off the scene first.
        popup->removeFromParent();
        popup.reset();
        run(0.1f);
    }
}

TEST_F(EquipmentRollsTest, EntriesShowLockedUnboughtAndEmptyItems) {
    own(EquipmentIds::NetGun, true, 0);         // bought, no stock: dimmed
    own(EquipmentIds::TranquilizerGun, false);  // level 9, not bought
    own(EquipmentIds::TeslaGun, false);         // level 34: locked at 30
    own(EquipmentIds::TranquilizerBait, false); // a consumable: usable unbought
    openPopup();
    auto* secondary = roll(2);
    auto* special = roll(4);
    // Works only for an item the roll lists, since indexOf gives -1 for others and no entry has
    // that index.
    auto item = [](WeaponSelectionRoll* r, int id) { return r->getItems()[static_cast<size_t>(indexOf(r, id))]; };
    ASSERT_GE(indexOf(secondary, EquipmentIds::TeslaGun), 0);
    auto tesla = item(secondary, EquipmentIds::TeslaGun);
    EXPECT_FALSE(tesla->isUsable());
    EXPECT_TRUE(tesla->isDimmed());
    EXPECT_FLOAT_EQ(tesla->getTextAlpha(), 0.4f);
    // The expected text is made from the same translated format with 34 filled in, so the check
    // does not depend on the language loaded.
    EXPECT_EQ(
        tesla->getNameText()->getText(),
        formatString(TextManager::getInstance()->getText("TEXT_UI_EQUIPMENT_SELECTION_UNLOCKS_AT_LEVEL").c_str(), 34));
    auto tranquilizer = item(secondary, EquipmentIds::TranquilizerGun);
    EXPECT_FALSE(tranquilizer->isUsable());
    // Level 9 is already reached at level 30, so the entry names the missing purchase and not a
    // level.
    EXPECT_EQ(tranquilizer->getNameText()->getText(),
              TextManager::getInstance()->getText("TEXT_SELECT_EQUIPMENT_NOT_BOUGHT"));
    auto net = item(secondary, EquipmentIds::NetGun);
    // Usable and dimmed are separate: having bought the gun makes it usable, and an empty stock
    // only dims it.
    EXPECT_TRUE(net->isUsable());
    EXPECT_TRUE(net->isDimmed()) << "no stock left";
    auto bait = item(special, EquipmentIds::TranquilizerBait);
    EXPECT_TRUE(bait->isUsable());
    EXPECT_TRUE(bait->usesStock());
    // The bait has no stock either, since own set it to 0, yet unlike the empty gun it is not
    // dimmed.
    EXPECT_FALSE(bait->isDimmed());

    // Names fade within 60 points of the centre; entries flatten to 0.8 at
    // 200 points and beyond.
    const std::pair<float, float> looks[] = {{0, 1}, {0.5f, 0.9f}, {1, 0.8f}, {3, 0.8f}};
    // Both values follow a straight line up to amount 1 and then stay put. At 0.5 the height is
    // 0.9 and the opacity 127, cut down from 127.5; at 3 they are 0.8 and 0, the same as at 1.
    for (const auto& [amount, scaleY] : looks) {
        net->updateLook(amount, amount);
        EXPECT_NEAR(net->getScaleY(), scaleY, 1e-4f) << amount;
        EXPECT_EQ(net->getNameText()->getOpacity(), static_cast<uint8_t>(255 * (1 - std::min(amount, 1.0f))));
    }
    // A negative second value must not stretch the entry. Carrying the line above on to -1 would
    // give 1.2, but the height stays at 1.
    net->updateLook(0, -1);
    EXPECT_FLOAT_EQ(net->getScaleY(), 1);
}

TEST_F(EquipmentRollsTest, ARollLeftOnAnUnusableEntryTurnsAwayAfterThirtyOneFrames) {
    // Of these four guns only the net gun is bought, which makes it the one entry among them that
    // the roll may turn to.
    own(EquipmentIds::NetGun, true, 2);
    own(EquipmentIds::TranquilizerGun, false);
    own(EquipmentIds::TeslaGun, false);
    own(EquipmentIds::FreezerGun, false);
    openPopup();
    auto* secondary = roll(2);
    const int tesla = indexOf(secondary, EquipmentIds::TeslaGun);
    ASSERT_GE(tesla, 0);
    turnTo(secondary, tesla); // the first frame at rest
    ASSERT_EQ(centredId(secondary), EquipmentIds::TeslaGun);
    // A bought entry above it, if any, is the target; else it stays (the
    // secondary roll has no "none").
    int above = -1;
    // "Above" means a higher index. If the net gun has a lower one than the tesla gun, the value
    // stays -1 and the roll is expected not to move.
    for (int i = tesla + 1; i < static_cast<int>(secondary->getItems().size()); ++i)
        if (secondary->getItems()[static_cast<size_t>(i)]->getEquipmentId() == EquipmentIds::NetGun) above = i;
    // turnTo has already played one frame at rest, so 29 more make 30, the last count at which the
    // roll still waits.
    play(29);
    EXPECT_EQ(centredId(secondary), EquipmentIds::TeslaGun) << "still resting after 30 frames";
    EXPECT_EQ(secondary->getRestFrames(), 30);
    play(1);
    EXPECT_EQ(secondary->getRestFrames(), 0) << "the 31st frame turns it";
    // Leaves a second for the turn to finish before the centred entry is read.
    play(60);
    if (above >= 0)
        EXPECT_EQ(centredId(secondary), EquipmentIds::NetGun);
    else
        EXPECT_EQ(centredId(secondary), EquipmentIds::TeslaGun);

    // The special roll turns to its "none" entry.
    auto* special = roll(4);
    const int flying = indexOf(special, EquipmentIds::FlyingTrap); // level 49
    ASSERT_GE(flying, 0);
    turnTo(special, flying);
    // Counted as above, the 30th of these frames starts the turn, and the other 60 give it time to
    // arrive.
    play(90);
    EXPECT_EQ(centredId(special), -3);
}

TEST_F(EquipmentRollsTest, TheBadgeAndBuyButtonFollowTheCentredEntry) {
    own(EquipmentIds::NetGun, true, 3);
    own(EquipmentIds::TranquilizerBait, false);
    data->getMiscData()->secondaryItem1 = EquipmentIds::NetGun;
    data->getMiscData()->secondaryItem2 = EquipmentIds::TranquilizerBait;
    openPopup();
    play(30); // a 20th frame has checked the stock
    auto* secondary = roll(2);
    ASSERT_EQ(centredId(secondary), EquipmentIds::NetGun);
    EXPECT_TRUE(secondary->canBuyStock());
    // A gun's refill is priced as its ammunition.
    EXPECT_EQ(secondary->getRefillPrice(), ItemsInfo::itemsInfoWithId(EquipmentIds::NetAmmo)->premiumPrice);
    // Keeps the check before it meaningful: if gun and ammunition cost the same, it could not tell
    // which price was read.
    EXPECT_NE(secondary->getRefillPrice(), ItemsInfo::itemsInfoWithId(EquipmentIds::NetGun)->premiumPrice);
    EXPECT_TRUE(secondary->getBuyButton()->isVisible());
    EXPECT_EQ(secondary->getStockCount()->getText(), "3");
    EXPECT_FLOAT_EQ(secondary->getStockBadge()->getScale(), 1);
    // A full stock offers nothing.
    own(EquipmentIds::NetGun, true, data->getMaxEquipmentStock(EquipmentIds::NetGun));
    // Stock written straight into the record goes unnoticed until the next check on a 20th frame,
    // and any 30 frames in a row contain one.
    play(30);
    EXPECT_FALSE(secondary->canBuyStock());
    EXPECT_FALSE(secondary->getBuyButton()->isVisible());

    auto* special = roll(4);
    ASSERT_EQ(centredId(special), EquipmentIds::TranquilizerBait);
    EXPECT_TRUE(special->canBuyStock()) << "an unbought consumable takes stock";
    EXPECT_EQ(special->getRefillPrice(), ItemsInfo::itemsInfoWithId(EquipmentIds::TranquilizerBait)->premiumPrice);

    // The primary roll's harpoons use no stock: no badge, the infinity mark.
    EXPECT_TRUE(roll(1)->hasNoStockItems());
    EXPECT_FALSE(roll(1)->getStockBadge()->isVisible());
    EXPECT_FALSE(roll(7)->getStockBadge()->isVisible());
}

TEST_F(EquipmentRollsTest, RefillIndicatorCountsUpWithinItsTime) {
    auto indicator = RefillIndicator::create();
    ASSERT_NE(indicator, nullptr);
    scene->addChild(indicator.get());
    indicator->showForEquipment(EquipmentIds::NetGun);
    EXPECT_EQ(indicator->getCount(), 1);
    run(0.3f);
    // The same item again, 0.3 s later and so within the 0.6 s, adds to the running count instead
    // of starting over.
    indicator->showForEquipment(EquipmentIds::NetGun);
    EXPECT_EQ(indicator->getCount(), 2);
    ASSERT_NE(indicator->getCountLabel(), nullptr);
    EXPECT_EQ(indicator->getCountLabel()->getString(), "+2");
    // A further unit sets the time back to the full 0.6 s; without that only 0.3 s would be left.
    EXPECT_FLOAT_EQ(indicator->getTimeLeft(), 0.6f);
    // Another item starts a new indicator.
    gx::Sprite* first = indicator->getHolder();
    indicator->showForEquipment(EquipmentIds::TeslaGun);
    EXPECT_EQ(indicator->getCount(), 1);
    EXPECT_EQ(indicator->getEquipmentId(), EquipmentIds::TeslaGun);
    EXPECT_NE(indicator->getHolder(), first);
    run(0.7f);
    EXPECT_FALSE(indicator->isShowing()) << "gone 0.6 s after the last unit";
    indicator->removeFromParent();
}

TEST_F(EquipmentRollsTest, ClosingSavesTheChoicesOfTheRolls) {
    own(EquipmentIds::NetGun, true, 3);
    own(EquipmentIds::TranquilizerGun, true, 3);
    own(EquipmentIds::NormalTrap, true, 2);
    data->setAccessoryOwned(2, true);
    auto misc = data->getMiscData();
    misc->secondaryItem1 = EquipmentIds::NetGun;
    misc->secondaryItem2 = EquipmentIds::NormalTrap;
    misc->accessory = 0;
    openPopup();
    turnTo(roll(2), indexOf(roll(2), EquipmentIds::TranquilizerGun));
    turnTo(roll(4), static_cast<int>(roll(4)->getItems().size()) - 1); // none
    auto* accessories = roll(7);
    // Searched by accessory id here, because indexOf compares equipment ids only.
    for (size_t i = 0; i < accessories->getItems().size(); ++i)
        if (accessories->getItems()[i]->getAccessoryId() == 2) turnTo(accessories, static_cast<int>(i));
    // The upgrade shortcut reports the centred item.
    EventRecorder events;
    events.listen("WANTS_TO_UPGRADE_EQUIPMENT_0");
    // The event hands over a pointer to the id, which is read after the click has returned, so the
    // number has to outlive the call.
    popup->buttonClicked(PopupDroid::kSecondaryShortcutId);
    ASSERT_EQ(events.count("WANTS_TO_UPGRADE_EQUIPMENT_0"), 1);
    EXPECT_EQ(*static_cast<int*>(events.received[0].userData), EquipmentIds::TranquilizerGun);

    // No frame runs between this call and the checks after it: the choices are written when
    // closing begins, not when the animation ends. The rolls still exist at that point but are
    // inactive, and they are gone half a second later.
    popup->animateOut();
    EXPECT_EQ(misc->secondaryItem1, EquipmentIds::TranquilizerGun);
    EXPECT_EQ(misc->secondaryItem2, -3);
    EXPECT_EQ(misc->accessory, 2);
    EXPECT_FALSE(roll(2)->isActive());
    run(0.5f);
    EXPECT_EQ(popup->getRoll(2), nullptr) << "dismantled once out";
}

TEST_F(EquipmentRollsTest, AStockRefillIsPaidThroughTheServer) {
    std::string error;
    ASSERT_TRUE(server.start(&error)) << error;
    _serverStarted = true;
    // Dropped after the server is up, so that the instances used below are made anew and none from
    // an earlier test is carried along.
    NetDataMgr::resetForTests();
    QMStorageCloud::destroyInstance();
    PopupController::setPlutoniumPurchases(nullptr);
    std::vector<std::string> tips;
    setTipsHandler([&tips](const std::string& text) { tips.push_back(text); });
    // Set before the account is requested. The wait below ends once the online jewel count shows
    // the same 100, so the purchase starts from a known balance.
    data->getGeneralInfo()->premiumCurrency = 100;
    auto* net = NetDataMgr::getInstance();
    net->requestNewSession();
    net->requestAccountNew();
    net->requestAccountInfo();
    ASSERT_TRUE(pumpFramesUntil([this] { frame(1.0f / 60); },
                                [] { return GameDataNew::getInstance()->getJewelCount() == 100; }, 15));

    own(EquipmentIds::NetGun, true, 3);
    data->getMiscData()->secondaryItem1 = EquipmentIds::NetGun;
    openPopup();
    run(0.5f);
    auto* secondary = roll(2);
    ASSERT_TRUE(secondary->getBuyButton()->isVisible());
    // Read before the tap, so the balance and the tally are compared with the price that was on
    // offer.
    const int price = secondary->getRefillPrice();
    Node* buy = secondary->getBuyButton();
    // The button's position is relative to its parent, while a tap needs a point in the world.
    tap(1, buy->getParent()->convertToWorldSpace(buy->getPosition()));
    // One tap buys one unit, taking the stock from 3 to 4. If that does not happen in time, the
    // last tip shown becomes the failure message.
    ASSERT_TRUE(pumpFramesUntil([this] { frame(1.0f / 60); },
                                [this] { return data->getEquipmentData(EquipmentIds::NetGun)->stock == 4; }, 15))
        << (tips.empty() ? "" : tips.back());
    EXPECT_EQ(GameDataNew::getInstance()->getJewelCount(), 100 - price);
    EXPECT_TRUE(secondary->getRefillIndicator()->isShowing());
    // The tally is kept under the gun's name, although the price charged is that of its
    // ammunition.
    EXPECT_EQ(popup->getPurchaseTally().at("NetGun"), price);
}

} // namespace
} // namespace gx::test
