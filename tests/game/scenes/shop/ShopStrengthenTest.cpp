// The strengthening view with the real zombie collection: the zombie and its
// food chosen in the zombie list dialog, auto-select, the experience and
// level-ups shown, the feeding, the top level's refusal and the hint without
// a zombie.

#include "game/scenes/shop/ShopTestSupport.h"

#include "game/core/shell/TextContainer.h"
#include "game/scenes/popups/ZombieListDialog.h"
#include "game/scenes/shop/ShopItems.h"

#include <algorithm>

namespace gx::test {
namespace {

// Adds the zombie side to the shop fixture: making zombies in the saved collection, and passing
// the list dialog that the shop opens to choose one.
class ShopStrengthenTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        setPlayerLevel(20);
    }
    // The dialog the shop opened over itself, or null.
    ZombieListDialog* dialog() const {
        // Only direct children of the shop's frame are searched, since popups opened over the shop
        // are placed there.
        for (gx::Node* child : shop->getFrame()->getChildren())
            if (auto* d = dynamic_cast<ZombieListDialog*>(child)) return d;
        return nullptr;
    }
    // Opens the dialog by its button, picks `zombies` and confirms.
    void choose(int shopButton, int dialogButton, const GameData::ZombieList& zombies) {
        tapButton(shopButton);
        ZombieListDialog* d = dialog();
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(shop->isInputLocked());
        run(0.4f);
        // Writing the selection stands in for taps on the list entries; the confirmation still
        // goes through the dialog's own button handler. The runs before and after give the dialog
        // time to come in and to leave.
        d->_selection = zombies;
        d->buttonClicked(dialogButton);
        run(0.4f);
    }
    std::shared_ptr<StoredZombiesDataObject> addZombie(int kind, int level, int quality) {
        // The data call takes quality before level, the reverse of this helper: addZombie(121, 3,
        // 2) makes a level 3 zombie of quality 2.
        data()->addZombiesWithLevel(kind, quality, level, 1);
        auto all = data()->getZombieCollection();
        // Relies on the collection putting a new zombie at its end. The record is shared, so later
        // changes by feeding can be read through the returned pointer.
        return all.back();
    }
};

TEST_F(ShopStrengthenTest, ChosenZombieAndFoodShowTheirGainAndFeedingRaisesTheZombie) {
    auto target = addZombie(121, 3, 2);
    std::vector<std::shared_ptr<StoredZombiesDataObject>> food;
    for (int i = 0; i < 3; ++i) food.push_back(addZombie(141, 1, 1));
    ASSERT_TRUE(open(ShopViews::Strengthen));
    EXPECT_EQ(shop->getFeedSlots().size(), 10u);
    choose(ShopScreen::kChooseZombieId, ZombieListDialog::kStrengthenButtonId, {target});
    EXPECT_FALSE(shop->isInputLocked());
    EXPECT_EQ(shop->getSelectedZombie(), target);
    EXPECT_TRUE(target->upgradeTarget);

    // The food dialog is made here and not by the shop's button, so its offered list and empty
    // selection can be examined before anything is chosen.
    auto d = ZombieListDialog::create(2, nullptr, 0, target);
    shop->openPopupWithPopupController(d);
    run(0.4f);
    // The zombie being strengthened is not offered as its own food.
    const auto offered = d->getShownList();
    EXPECT_EQ(std::find(offered.begin(), offered.end(), target), offered.end());
    EXPECT_TRUE(d->_selection.empty()) << "nothing is chosen as food before the player chooses";
    d->_selection = food;
    d->buttonClicked(ZombieListDialog::kFeedButtonId);
    run(0.4f);
    ASSERT_EQ(shop->getFeedZombies().size(), 3u);
    for (auto& f : food) EXPECT_EQ(f->job, 11) << "marked as food";
    // Three zombies fill slots 0 to 2, which makes slot 3 the first empty one.
    EXPECT_FALSE(shop->getFeedSlots()[2]->isEmpty());
    EXPECT_TRUE(shop->getFeedSlots()[3]->isEmpty());
    // The expected numbers come from the same data rules that the feeding uses, and must be
    // computed while the food is still chosen.
    const int gain = data()->feedExperience(target, food);
    EXPECT_EQ(shop->getExpGain(), gain);
    EXPECT_EQ(shop->getLevelUps(), data()->levelsGainedWithExperience(target, gain));

    const std::size_t before = data()->getZombieCollection().size();
    // Copied before the tap, because feeding changes this same shared record.
    const int levelBefore = target->level;
    const int expBefore = target->exp;
    tapButton(ShopScreen::kStrengthenId);
    EXPECT_EQ(data()->getZombieCollection().size(), before - 3) << "the food leaves the collection";
    // The gain may show as a level or as experience, so a rise in either is enough.
    EXPECT_TRUE(target->level > levelBefore || target->exp > expBefore);
    EXPECT_TRUE(shop->getFeedZombies().empty());
    EXPECT_EQ(shop->getExpGain(), 0);
    for (const auto& slot : shop->getFeedSlots()) EXPECT_TRUE(slot->isEmpty());
}

TEST_F(ShopStrengthenTest, AutoSelectNeedsAZombieAndNeverFeedsItToItself) {
    // Fourteen zombies leave thirteen possible foods beside the target, more than the ten slots,
    // so the limit is really reached.
    for (int i = 0; i < 14; ++i) addZombie(121, 1, 1);
    ASSERT_TRUE(open(ShopViews::Strengthen));
    tapButton(ShopScreen::kAutoSelectId);
    EXPECT_TRUE(shop->getFeedZombies().empty()) << "without a zombie only the hint floats";
    for (const auto& slot : shop->getFeedSlots()) EXPECT_TRUE(slot->isEmpty());

    auto target = data()->getZombieCollection().front();
    target->job = -1;
    choose(ShopScreen::kChooseZombieId, ZombieListDialog::kStrengthenButtonId, {target});
    tapButton(ShopScreen::kAutoSelectId);
    const auto& food = shop->getFeedZombies();
    EXPECT_EQ(food.size(), 10u) << "at most the ten the slots show";
    // Compares pointers and not values: the other zombies have the same kind, level and quality,
    // so only identity tells the target apart.
    EXPECT_TRUE(std::find(food.begin(), food.end(), target) == food.end());
    for (std::size_t i = 0; i < 10; ++i) EXPECT_FALSE(shop->getFeedSlots()[i]->isEmpty());
}

TEST_F(ShopStrengthenTest, TheTopLevelIsRefusedAndLevelNineIsNot) {
    // Both rounds share one collection, and zombies of the first round are still in it during the
    // second. The size is therefore compared with a value read just before feeding.
    for (int level : {10, 9}) {
        SCOPED_TRACE(level);
        auto target = addZombie(121, level, 2);
        auto food = addZombie(141, 1, 1);
        ASSERT_TRUE(open(ShopViews::Strengthen));
        choose(ShopScreen::kChooseZombieId, ZombieListDialog::kStrengthenButtonId, {target});
        if (level == 10) {
            // The dialog itself refuses a top-level zombie: nothing is chosen.
            EXPECT_EQ(shop->getSelectedZombie(), nullptr);
        } else {
            auto d = ZombieListDialog::create(2, nullptr, 0, target);
            shop->openPopupWithPopupController(d);
            run(0.4f);
            d->_selection = {food};
            d->buttonClicked(ZombieListDialog::kFeedButtonId);
            run(0.4f);
            const std::size_t before = data()->getZombieCollection().size();
            tapButton(ShopScreen::kStrengthenId);
            EXPECT_EQ(data()->getZombieCollection().size(), before - 1);
        }
        shop->openerListeners().clear();
        shop->removeFromParent();
        shop.reset();
        run(0.05f);
    }
}

TEST_F(ShopStrengthenTest, TheLabelsShowTheGainAndAZombieFedToTheTopIsRefusedWithTheHint) {
    auto target = addZombie(121, 9, 2);
    // Auto-select takes up to ten, so sixty would last six full rounds. The top level has to come
    // earlier than that, because the last part still needs food to offer.
    for (int i = 0; i < 60; ++i) addZombie(121, 8, 1);
    ASSERT_TRUE(open(ShopViews::Strengthen));
    choose(ShopScreen::kChooseZombieId, ZombieListDialog::kStrengthenButtonId, {target});
    ASSERT_EQ(shop->getSelectedZombie(), target);
    const std::string maxLevelHint = TextManager::getInstance()->getText("TEXT_HINT_STRENGTHEN_MAX_LEVEL");
    // Looks for the floating text by its wording among the frame's children, so it also tells that
    // an ordinary feeding shows no such hint.
    auto hintShown = [this, &maxLevelHint] {
        for (gx::Node* child : shop->getFrame()->getChildren())
            if (auto* text = dynamic_cast<TextContainer*>(child))
                if (text->getText() == maxLevelHint) return true;
        return false;
    };
    // Level 9 is fed until the zombie stands at the top level.
    for (int round = 0; round < 6 && target->level < 10; ++round) {
        tapButton(ShopScreen::kAutoSelectId);
        ASSERT_FALSE(shop->getFeedZombies().empty());
        // Has to be read before the strengthen tap, which empties the food list.
        const int gain = data()->feedExperience(target, shop->getFeedZombies());
        EXPECT_EQ(shop->getExpGain(), gain);
        ASSERT_TRUE(shop->getExpLabel() && shop->getLevelUpLabel());
        EXPECT_EQ(shop->getExpLabel()->getText(), std::to_string(gain));
        EXPECT_EQ(shop->getLevelUpLabel()->getText(), std::to_string(data()->levelsGainedWithExperience(target, gain)));
        tapButton(ShopScreen::kStrengthenId);
        EXPECT_FALSE(hintShown());
        EXPECT_EQ(shop->getExpLabel()->getText(), "0") << "the labels start again";
        EXPECT_EQ(shop->getLevelUpLabel()->getText(), "0");
        run(1.0f);
        // Closes whatever popup lies over the shop after the feeding and lets it leave, so that
        // the next round's taps reach the shop's own buttons.
        for (gx::Node* child : shop->getFrame()->getChildren())
            if (auto* popup = dynamic_cast<PopupController*>(child)) popup->animateOut();
        run(0.6f);
    }
    // Tells a zombie that reached the top from a loop that merely ran out of rounds.
    ASSERT_EQ(target->level, 10);

    // At the top level the food stays and the hint floats.
    tapButton(ShopScreen::kAutoSelectId);
    ASSERT_FALSE(shop->getFeedZombies().empty());
    const std::size_t before = data()->getZombieCollection().size();
    // The refusal must come before anything is consumed: the collection keeps its size and the
    // chosen food stays chosen.
    tapButton(ShopScreen::kStrengthenId);
    EXPECT_TRUE(hintShown());
    EXPECT_EQ(data()->getZombieCollection().size(), before);
    EXPECT_FALSE(shop->getFeedZombies().empty());
}

} // namespace
} // namespace gx::test
