// The summoning popup on the real engine and the real game data: the cards of
// one and of ten zombies popping in, the re-summon offer of mode 1 and its
// granted-mode and tutorial variants, OK, the re-summon after a paid order,
// and card taps opening a popup over it.

#include "game/scenes/popups/PopupZombieConjure.h"

#include "game/services/online/SavedGameScope.h"
#include "game/ui/widgets/PopupTestSupport.h"

#include "engine/scene/ActionManager.h"
#include "engine/scene/Director.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameDataRecords.h"
#include "game/ui/widgets/BuyButton.h"
#include "game/ui/widgets/ButtonData.h"

#include <gtest/gtest.h>

namespace gx::test {
namespace {

// Drives the summoning popup inside a live scene. A test builds its records with zombie(), opens
// the popup through openConjure(), moves time on with run() and then reads back positions, sprite
// frames, sounds, events and the zombie collection. The sprite frame cache, the sound observer,
// the card popup factory and the saved game outlive a single popup, so SetUp prepares them and
// TearDown undoes the hooks in a fixed order. Tests that tap let 0.4 to 0.5 s pass first, because
// the popup animates in and its cards start at scale 0.
std::shared_ptr<StoredZombiesDataObject> zombie(int type, int quality, int level) {
    auto z = std::make_shared<StoredZombiesDataObject>();
    z->type = type;
    z->quality = quality;
    z->level = level;
    return z;
}

// Looks the name up in the shared cache and compares the two frames themselves, so the sheet has
// to be loaded before, which SetUp does. A null sprite gives false, and the caller's check then
// reports a failure instead of crashing.
bool showsFrame(const Sprite* sprite, const char* name) {
    return sprite && sprite->getSpriteFrame() == SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
}

class PopupZombieConjureTest : public PopupTest {
protected:
    void SetUp() override {
        PopupTest::SetUp();
        // Made after the base has set up and reset after the base has torn down, so the scope
        // still stands while the scene goes away.
        _saved = std::make_unique<SavedGameScope>();
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("zombie_conjure_assets.plist");
        // The observer captures the fixture, so it must be taken off before the fixture dies;
        // TearDown does that first. Names are kept in playing order, and the second argument is
        // ignored.
        SoundPlayer::setEffectObserver([this](const std::string& file, float) { sounds.push_back(file); });
    }
    void TearDown() override {
        SoundPlayer::setEffectObserver(nullptr);
        // A test's factory may capture locals of the test body by reference. Those are gone when
        // TearDown runs, so the hook is cleared before anything else could call it.
        PopupZombieConjure::setCardPopupFactory(nullptr);
        // The fixture's own reference goes before the base takes its scene down.
        popup.reset();
        PopupTest::TearDown();
        _saved.reset();
    }
    // Opened as an opener does: at the screen's centre, animated in.
    std::shared_ptr<PopupZombieConjure> openConjure(int mode, const PopupZombieConjure::ZombieList& list) {
        popup = PopupZombieConjure::create(mode, list);
        // EXPECT rather than ASSERT, since gtest's fatal checks need a function returning void.
        // The null return hands the failure on, and the caller's ASSERT_NE stops the test there.
        EXPECT_NE(popup, nullptr);
        if (!popup) return nullptr;
        popup->setPosition(centre);
        scene->addChild(popup.get(), 800);
        popup->animateIn();
        return popup;
    }
    // A node's position is given in its parent's space, so the parent does the conversion. The
    // node must therefore have a parent.
    Vec2 worldOf(const Node* node) const { return node->getParent()->convertToWorldSpace(node->getPosition()); }
    std::string text(const char* key) const { return TextManager::getInstance()->getText(key); }
    // Picks the text labels among the frame's direct children, in child order. Labels nested
    // deeper, such as a card's level, are not in the result.
    std::vector<TextContainer*> captions() const {
        std::vector<TextContainer*> out;
        for (Node* child : popup->getFrame()->getChildren())
            if (auto* t = dynamic_cast<TextContainer*>(child)) out.push_back(t);
        return out;
    }

    std::shared_ptr<PopupZombieConjure> popup;
    std::vector<std::string> sounds;

private:
    std::unique_ptr<SavedGameScope> _saved;
};

TEST_F(PopupZombieConjureTest, ModeOneShowsOneCardTheOfferAndOk) {
    ASSERT_NE(openConjure(1, {zombie(101, 4, 3)}), nullptr);
    // The type number is also the suffix of the popup's events: the tests below listen for
    // ANIMATED_OUT_8 and CASH_AMOUNT_UPDATED_8.
    EXPECT_EQ(popup->getPopupType(), 8);
    EXPECT_EQ(popup->getFrame()->getPosition(), Vec2(0, 0));
    ASSERT_EQ(popup->getCards().size(), 1u);
    EXPECT_EQ(popup->getCards()[0]->getPosition(), Vec2(0, 43));
    EXPECT_EQ(popup->getCards()[0]->getParent(), popup->getFrame().get());

    ASSERT_NE(popup->getTitle(), nullptr);
    EXPECT_TRUE(showsFrame(popup->getTitle(), "popup_title_zombie_conjure_once.png"));
    EXPECT_EQ(popup->getTitle()->getPosition(), Vec2(0, 282));
    EXPECT_TRUE(popup->getTitle()->isVisible());

    BuyButton* buy = popup->getSummonButton();
    ASSERT_NE(buy, nullptr);
    EXPECT_EQ(buy->getPosition(), Vec2(-120, -190));
    EXPECT_EQ(buy->price, 60);
    EXPECT_EQ(buy->currencyKind, 1) << "paid in plutonium";
    EXPECT_EQ(buy->getTag(), PopupZombieConjure::kSummonOnceTag);
    // Exactly one running action is the pulse. The level 7 test expects 0 on the same button, so a
    // second action added here would have to be counted in this check.
    EXPECT_EQ(director->getActionManager()->getNumberOfRunningActionsInTarget(buy), 1u) << "it pulses";
    auto record = popup->getButtonDataWithId(1);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->productId, "product0061");
    EXPECT_EQ(record->subId, PopupController::kPaidBuySubId);
    // Id 2, the one that summons ten when an order is delivered, has no purchase record in mode 1.
    EXPECT_EQ(popup->getButtonDataWithId(2), nullptr);

    ASSERT_NE(popup->getOkButton(), nullptr);
    EXPECT_EQ(popup->getOkButton()->getPosition(), Vec2(120, -190));
    // Collects text and position of each caption except the title label. Comparing the whole list
    // also catches an extra caption or a changed child order, which single lookups would let
    // through.
    std::vector<std::pair<std::string, Vec2>> shown;
    for (TextContainer* c : captions())
        if (c != popup->getTitleLabel().get()) shown.emplace_back(c->getText(), c->getPosition());
    const std::vector<std::pair<std::string, Vec2>> expected = {
        {text("TEXT_SUMMON_ZOMBIE_ONE_AGAIN"), Vec2(-120, -260)}, {"确定", Vec2(120, -190)}};
    EXPECT_EQ(shown, expected);
}

TEST_F(PopupZombieConjureTest, CardsShowRankLevelAndPictureAndPopInOneAfterAnother) {
    PopupZombieConjure::ZombieList ten;
    // Qualities run 1, 2, 3, 4, 1 and so on, levels 1 to 5 twice, so neighbouring cards differ in
    // both.
    for (int i = 0; i < 10; ++i) ten.push_back(zombie(121, 1 + i % 4, 1 + i % 5));
    ASSERT_NE(openConjure(2, ten), nullptr);
    const auto& cards = popup->getCards();
    ASSERT_EQ(cards.size(), 10u);
    // The four corners of two rows of five: x runs from -356 to 356, which is 178 a step if evenly
    // spread, and the rows lie 175 apart.
    EXPECT_EQ(cards[0]->getPosition(), Vec2(-356, 131));
    EXPECT_EQ(cards[4]->getPosition(), Vec2(356, 131));
    EXPECT_EQ(cards[5]->getPosition(), Vec2(-356, -44));
    EXPECT_EQ(cards[9]->getPosition(), Vec2(356, -44));
    for (std::size_t i = 0; i < cards.size(); ++i) {
        EXPECT_EQ(cards[i]->getZombie(), ten[i]);
        // No time has passed yet, so even the first card is still at scale 0.
        EXPECT_EQ(cards[i]->getScale(), 0) << i;
    }
    // Card i starts at 0.1 + 0.2 i s and takes 0.3 s.
    float elapsed = 0;
    for (int i = 0; i < 10; ++i) {
        // Samples 0.03 s after card i starts. For i = 2 that is 0.53 s: card 2 began at 0.5 s and
        // card 3 waits until 0.7 s. Since run() takes a duration, the time already spent is
        // subtracted.
        const float at = 0.1f + 0.2f * i + 0.03f;
        run(at - elapsed);
        elapsed = at;
        // Looks at all ten cards at each sample, so a card popping in too early fails as well as
        // one that comes too late.
        for (int j = 0; j < 10; ++j) EXPECT_EQ(cards[j]->getScale() > 0, j <= i) << "card " << j << " at " << at;
    }
    // The loop ends at 1.93 s. The last card starts at 1.9 s and is done at 2.2 s, so 0.35 s more,
    // to 2.28 s, sees it at full size.
    run(0.35f);
    for (const auto& card : cards) EXPECT_FLOAT_EQ(card->getScale(), 1.0f);

    // Rank 4 and 3 have their own fronts; stars fill from the right.
    const struct {
        int quality;
        const char* front;
    } fronts[] = {{4, "zombie_conjure_bg4.png"}, {3, "zombie_conjure_bg3.png"}, {2, "zombie_conjure_bg.png"}};
    // These cards are made directly, without a popup. Quality 2 stands for the ranks without a
    // front of their own, and the back stays the plain picture whatever the front is.
    for (const auto& f : fronts) {
        auto card = ConjureZombieIcon::create(zombie(101, f.quality, 5));
        ASSERT_NE(card, nullptr);
        EXPECT_TRUE(showsFrame(card->getFront(), f.front)) << f.quality;
        EXPECT_TRUE(showsFrame(card->getBack(), "zombie_conjure_bg.png"));
        EXPECT_EQ(card->getStarCount(), f.quality);
        ASSERT_NE(card->getLevelLabel(), nullptr);
        EXPECT_EQ(card->getLevelLabel()->getText(), "Lv.5");
        EXPECT_TRUE(card->getFront()->isVisible());
        // Back first, front drawn over it.
        EXPECT_LT(card->getBack()->getOrderOfArrival(), card->getFront()->getOrderOfArrival());
    }
    // A card without a zombie shows the plain front only.
    auto empty = ConjureZombieIcon::create(nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(showsFrame(empty->getFront(), "zombie_conjure_bg.png"));
    EXPECT_EQ(empty->getStarCount(), 0);
    EXPECT_EQ(empty->getLevelLabel(), nullptr);
    // The child count shows that neither stars nor a level label were added to the front.
    EXPECT_EQ(empty->getFront()->getChildrenCount(), 1u) << "only the glow";
}

TEST_F(PopupZombieConjureTest, ListsOfOtherLengthsShowNoCards) {
    // The mode stays 1 throughout, so it is the length of the list that leaves the cards out. The
    // OK button keeps its record, so such a popup can still be closed.
    for (std::size_t n : {0u, 2u, 9u, 11u}) {
        PopupZombieConjure::ZombieList list(n, zombie(101, 1, 1));
        auto p = PopupZombieConjure::create(1, list);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->getCards().empty()) << n;
        EXPECT_NE(p->getButtonDataWithId(PopupZombieConjure::kOkButtonId), nullptr);
    }
}

TEST_F(PopupZombieConjureTest, GrantedZombiesShowNoOfferAndTheFlagIsReadOnce) {
    // Has to be set before the popup is opened: opening reads the flag and leaves it false, as
    // checked below.
    GameDataNew::getInstance()->zombiesReceived = true;
    ASSERT_NE(openConjure(1, {zombie(101, 1, 1)}), nullptr);
    EXPECT_FALSE(popup->getTitle()->isVisible());
    EXPECT_FALSE(popup->getSummonButton()->isVisible());
    EXPECT_FALSE(popup->getSummonCaption()->isVisible());
    // Without the offer beside it, OK moves from x 120 to the centre.
    EXPECT_EQ(popup->getOkButton()->getPosition(), Vec2(0, -190));
    EXPECT_FALSE(GameDataNew::getInstance()->zombiesReceived);
    // The hidden offer cannot be pressed.
    EXPECT_EQ(popup->getButtonAtPosition(worldOf(popup->getSummonButton())), nullptr);

    // The flag is now spent, so a second popup made while the first still stands shows the full
    // offer again.
    auto again = PopupZombieConjure::create(1, {zombie(101, 1, 1)});
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->getTitle()->isVisible());
    EXPECT_TRUE(again->getSummonButton()->isVisible());
    EXPECT_EQ(again->getOkButton()->getPosition(), Vec2(120, -190));
}

TEST_F(PopupZombieConjureTest, LevelSevenTutorialStopsTheOffer) {
    // Set before opening, because the button's disabled state and its lack of a pulse are settled
    // by the time the popup is up.
    QMNSUD::setBool(QMNSUD::getInstance(), "LEVEL_7_TUTORIALS_START_2", true);
    ASSERT_NE(openConjure(1, {zombie(101, 1, 1)}), nullptr);
    auto record = popup->getButtonDataWithId(1);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->isDisabled());
    EXPECT_EQ(director->getActionManager()->getNumberOfRunningActionsInTarget(popup->getSummonButton()), 0u);
    run(0.4f);
    tap(1, worldOf(popup->getSummonButton()));
    // The next test makes the same tap with the offer enabled and hears this sound once. Silence
    // here means that the tap never reached the purchase.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "menu_purchase_nocredit.aifc"), 0);
}

TEST_F(PopupZombieConjureTest, OkClosesThePopupAndTheOfferGoesThroughThePurchase) {
    ASSERT_NE(openConjure(1, {zombie(101, 1, 1)}), nullptr);
    run(0.4f);
    // Taken before the tap, so the refusal is measured against whatever the collection already
    // holds.
    const std::size_t collection = GameData::getInstance()->getZombieCollection().size();
    // No jewels: the base refuses, nothing is summoned, and the opener is
    // told what is missing (it shows its not-enough popup over this one and
    // brings this one back when that closes).
    EventRecorder events;
    events.listen("NOT_ENOUGH_RESOURCES_8");
    events.listen("ANIMATED_OUT_8");
    tap(1, worldOf(popup->getSummonButton()));
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "menu_purchase_nocredit.aifc"), 1);
    EXPECT_EQ(events.count("NOT_ENOUGH_RESOURCES_8"), 1);
    EXPECT_EQ(GameData::getInstance()->getZombieCollection().size(), collection);
    EXPECT_EQ(popup->getZombies().size(), 1u);
    // Does the opener's part of bringing the popup back after the refusal, then gives it time to
    // return before OK is tapped.
    popup->maximizePopup();
    run(0.4f);

    tap(2, worldOf(popup->getOkButton()));
    run(0.3f);
    // The recorder has been listening since before the refused purchase, so a count of 1 also
    // shows that the refusal did not close the popup.
    EXPECT_EQ(events.count("ANIMATED_OUT_8"), 1);
    EXPECT_EQ(popup->getParent(), nullptr);
}

TEST_F(PopupZombieConjureTest, APaidReSummonReplacesTheCardsWithNewZombies) {
    ASSERT_NE(openConjure(1, {zombie(101, 1, 1)}), nullptr);
    run(0.5f);
    auto order = popup->createOrderForButton(1);
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->orderType, 19);
    // The order value carries the button id. Delivering an order of type 19 with value 1 adds one
    // zombie, as the test of confirmed orders shows.
    EXPECT_EQ(order->orderValue, 1);
    EXPECT_FALSE(order->orderId.empty());

    // A copy of the pointer keeps the old card alive after the popup drops it, so its parent can
    // still be asked for below.
    const auto oldCard = popup->getCards()[0];
    const std::size_t collection = GameData::getInstance()->getZombieCollection().size();
    EventRecorder events;
    events.listen("CASH_AMOUNT_UPDATED_8");
    popup->purchaseCompleted(1);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "_challenge_score_full.aifc"), 1);
    ASSERT_EQ(events.count("CASH_AMOUNT_UPDATED_8"), 1);
    EXPECT_EQ(events.received[0].userData, popup.get());
    EXPECT_EQ(GameData::getInstance()->getZombieCollection().size(), collection + 1);
    ASSERT_EQ(popup->getZombies().size(), 1u);
    const auto& fresh = popup->getZombies()[0];
    // The summoned quality is checked as a range, 1 to 4, and not as a fixed value.
    EXPECT_GE(fresh->quality, 1);
    EXPECT_LE(fresh->quality, 4);
    ASSERT_EQ(popup->getCards().size(), 1u);
    // A new card object is expected, not the old one refilled, and it must show the very record
    // the popup now lists.
    EXPECT_NE(popup->getCards()[0], oldCard);
    EXPECT_EQ(oldCard->getParent(), nullptr);
    EXPECT_EQ(popup->getCards()[0]->getZombie(), fresh);
    EXPECT_EQ(popup->getCards()[0]->getScale(), 0) << "the new card pops in again";

    // Another button summons nothing but still redraws.
    popup->purchaseCompleted(7);
    EXPECT_EQ(GameData::getInstance()->getZombieCollection().size(), collection + 1);
}

TEST_F(PopupZombieConjureTest, ConfirmedOrdersSummonIntoTheCollectionWithoutAPopup) {
    auto data = GameData::getInstance();
    const std::size_t sceneChildren = scene->getChildrenCount();
    const struct {
        int buttonId;
        std::size_t added;
    } cases[] = {{2, 10}, {1, 1}, {3, 0}, {-1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.buttonId);
        // Read anew for each case, since the deliveries add up in the same collection.
        const std::size_t before = data->getZombieCollection().size();
        auto order = std::make_shared<ProductOrderData>();
        order->orderType = 19;
        order->orderValue = c.buttonId;
        PopupZombieConjure::deliverConjureOrder(order);
        EXPECT_EQ(data->getZombieCollection().size(), before + c.added);
    }
    // A null order has to be tolerated; returning without a crash is the whole check here.
    PopupZombieConjure::deliverConjureOrder(nullptr);
    // The reward roll always grants at least one zombie.
    const std::size_t before = data->getZombieCollection().size();
    PopupZombieConjure::deliverRewardRollOrder();
    EXPECT_GT(data->getZombieCollection().size(), before);
    EXPECT_EQ(scene->getChildrenCount(), sceneChildren) << "nothing is shown";
}

TEST_F(PopupZombieConjureTest, ATappedCardOpensItsPopupAndLocksThisOneUntilItCloses) {
    std::vector<std::shared_ptr<StoredZombiesDataObject>> asked;
    // Every card popup made is kept until the test ends: one let go inside the
    // touch that opens the next would leave its listeners to the dispatcher
    // until their events come again, and the count would see them.
    std::vector<std::shared_ptr<TestPopup>> made;
    std::shared_ptr<TestPopup> child;
    PopupZombieConjure::setCardPopupFactory([&](const std::shared_ptr<StoredZombiesDataObject>& z) {
        asked.push_back(z);
        TestPopup::Config config;
        config.type = 15;
        config.size = Size(200, 200);
        child = TestPopup::create(config);
        made.push_back(child);
        return child;
    });
    auto shown = zombie(141, 2, 2);
    ASSERT_NE(openConjure(1, {shown}), nullptr);
    // A single card starts at 0.1 s and takes 0.3 s, so at 0.5 s it has its full size and its
    // touch area can be relied on.
    run(0.5f);
    const Vec2 card = worldOf(popup->getCards()[0].get());
    EXPECT_EQ(popup->iconAtPoint(card), popup->getCards()[0]);
    EXPECT_EQ(popup->iconAtPoint(card + Vec2(0, 120)), nullptr);

    // A drag of 30 points or more opens nothing; a shorter one is a tap.
    auto drag = [this](int id, Vec2 from, Vec2 to) {
        touch("began", id, from);
        frame(1.0f / 60);
        touch("moved", id, to);
        frame(1.0f / 60);
        touch("ended", id, to);
        frame(1.0f / 60);
    };
    // From -15 to 16 is 31 points, just over the limit; the vertical drag after it, from -14 to
    // 14, is 28 and counts as a tap.
    drag(1, card + Vec2(-15, 0), card + Vec2(16, 0));
    EXPECT_TRUE(asked.empty());
    drag(2, card + Vec2(0, -14), card + Vec2(0, 14));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], shown);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->getParent(), popup->getFrame().get());
    EXPECT_EQ(child->getLocalZOrder(), 800);
    // The lock is set at once by the tap, before the card popup has finished opening.
    EXPECT_TRUE(popup->isInputLocked());
    run(0.4f);
    tap(3, card);
    EXPECT_EQ(asked.size(), 1u) << "no taps while the card popup is open";

    // Closing the child is what lifts the lock. The tap after it, on the same spot, must ask the
    // factory a second time.
    child->animateOut();
    run(0.3f);
    EXPECT_FALSE(popup->isInputLocked());
    tap(4, card);
    EXPECT_EQ(asked.size(), 2u);
}

} // namespace
} // namespace gx::test
