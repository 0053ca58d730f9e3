// The reward conversations: the row of four home resources (laboratory,
// power, smelting, water) granted with the step, the event reward read from
// the key/value store, the bought black-market item, and the resource taken
// from a black-market offer. Bad offers and amounts show and take nothing.

#include "game/ui/tutorial/TutorialFixture.h"

#include "game/services/online/BlackMarkeData.h"

namespace gx::test {
namespace {

// Plays the conversations that show or hand over a reward and compares the player's balances from
// before and after. A test first puts its data into GameData, the key/value store or the online
// offers, then calls startConversation(), which has changed the balances by the time it returns;
// frames are run only to check the animation. The pictures land in the highlight container and
// outlive their conversation, so tests that play several in a row empty it between them. Refused
// offers and amounts are recognised by unchanged balances and by a line in the captured log.
class TutorialRewardsTest : public TutorialLayerTest {
protected:
    // A snapshot of the balances, compared as a whole, so that a change in one the test did not
    // mean to touch fails it too.
    struct Resources {
        int laboratory, power, smelting, water, cash;
        bool operator==(const Resources& o) const {
            return laboratory == o.laboratory && power == o.power && smelting == o.smelting && water == o.water &&
                   cash == o.cash;
        }
    };
    static Resources resources() {
        auto d = GameData::getInstance();
        return {d->getLaboratoryAmount(), d->getPowerAmount(), d->getSmeltingAmount(), d->getWaterAmount(),
                d->getCash()};
    }
    // Borrowed pointer, asked for anew at each use so that none is kept across
    // clearHighlightContainer().
    Node* holder() const { return layer->getHighlightContainer().get(); }
    std::string amountText(int tag) const {
        auto* label = dynamic_cast<Label*>(holder()->getChildByTag(tag));
        return label ? label->getString() : std::string("<none>");
    }
    // The conversations use different fields: 91 shows num under the icon for type and subType,
    // while 86 and 87 work from quality, subType and cost, which is why their offers leave num at
    // 0.
    static std::shared_ptr<BlackMarkeData> offer(uint32_t type, int subType, int num, uint32_t quality, int cost) {
        auto o = BlackMarkeData::create();
        o->type = type;
        o->subType = subType;
        o->num = num;
        o->quality = quality;
        o->cost = cost;
        return o;
    }
    // Compares frame pointers, which works because the cache hands out the same frame object for
    // the same name. Null and nodes that are no sprite count as not showing it.
    static bool shows(Node* node, const std::string& frame) {
        auto* sprite = dynamic_cast<Sprite*>(node);
        return sprite && sprite->getSpriteFrame() == SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
    }
    // The single reward's nodes in drawing order: shine, icon, amount.
    void expectSingleReward(const std::string& icon, const std::string& amount) {
        // Guards the three at() calls below. An ASSERT here leaves only this helper; the calling
        // test goes on.
        ASSERT_EQ(holder()->getChildrenCount(), 3u);
        Node* shine = holder()->getChildren().at(0);
        Node* picture = holder()->getChildren().at(1);
        auto* label = dynamic_cast<Label*>(holder()->getChildren().at(2));
        EXPECT_TRUE(shows(shine, "exp_star_shine.png"));
        EXPECT_TRUE(shows(picture, icon)) << icon;
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), amount);
        EXPECT_EQ(picture->getPosition(), Vec2(kWinWidth / 2, kWinHeight / 2));
        EXPECT_FLOAT_EQ(picture->getScale(), 0.7f);
        EXPECT_EQ(label->getPosition(), Vec2(kWinWidth / 2, kWinHeight / 2 - 50));
        EXPECT_FLOAT_EQ(label->getScale(), 0.45f);
        EXPECT_EQ(label->getColor(), Color3B::YELLOW);
        // The icon starts hidden and appears once the shine has grown. 0.35 s is enough for the
        // shine to reach full size and for both icon and amount to show.
        EXPECT_FALSE(picture->isVisible());
        run(0.35f);
        EXPECT_FLOAT_EQ(shine->getScale(), 1);
        EXPECT_TRUE(picture->isVisible());
        EXPECT_TRUE(label->isVisible());
    }
    // Counts lines, not occurrences: a line holding the words twice adds 1.
    int logLinesWith(const LogCapture& log, const std::string& words) const {
        int n = 0;
        for (const std::string& line : log.lines()) n += line.find(words) != std::string::npos;
        return n;
    }
};

TEST_F(TutorialRewardsTest, RowOfFourStandsInResourceOrder) {
    const char* icons[4] = {"reslaboratoryIcon.png", "resPowerIcon.png", "resSmeltingIcon.png", "resWaterIcon.png"};
    QMNSUD::setInteger(QMNSUD::getInstance(), "ACTIVITY_RESOURCE", 500);
    const Resources before = resources();
    layer->startConversation(90);
    const Resources after = resources();
    EXPECT_EQ(after.laboratory, before.laboratory + 500);
    EXPECT_EQ(after.power, before.power + 500);
    EXPECT_EQ(after.smelting, before.smelting + 500);
    EXPECT_EQ(after.water, before.water + 500);
    // Four rewards of three nodes: shine, icon and amount.
    ASSERT_EQ(holder()->getChildrenCount(), 12u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Vec2 at((i + 1) * kWinWidth / 6 + 100, kWinHeight / 2);
        // Shines have tags 400 to 403; icons and amounts alternate from 404 on. For i = 2 that is
        // shine 402, icon 408 and amount 409.
        Node* shine = holder()->getChildByTag(400 + i);
        Node* icon = holder()->getChildByTag(404 + 2 * i);
        Node* amount = holder()->getChildByTag(405 + 2 * i);
        ASSERT_NE(shine, nullptr);
        ASSERT_NE(icon, nullptr);
        ASSERT_NE(amount, nullptr);
        EXPECT_TRUE(shows(shine, "exp_star_shine.png"));
        EXPECT_EQ(shine->getPosition(), at);
        EXPECT_FLOAT_EQ(shine->getScale(), 0.01f);
        EXPECT_TRUE(shows(icon, icons[i]));
        EXPECT_EQ(icon->getPosition(), at);
        EXPECT_FLOAT_EQ(icon->getScale(), 0.5f);
        EXPECT_EQ(amount->getPosition(), at + Vec2(0, -30));
        EXPECT_FLOAT_EQ(amount->getScale(), 0.4f);
        EXPECT_EQ(amountText(405 + 2 * i), "X500");
    }
    // One after another, 0.3 s each.
    run(0.65f);
    // At 0.65 s two turns of 0.3 s are over, so the second icon (406) shows, while the third (408)
    // is still hidden behind its growing shine.
    EXPECT_TRUE(holder()->getChildByTag(406)->isVisible());
    EXPECT_FALSE(holder()->getChildByTag(408)->isVisible());
    EXPECT_GT(holder()->getChildByTag(402)->getScale(), 0.01f) << "the third shine grows";
    EXPECT_FLOAT_EQ(holder()->getChildByTag(403)->getScale(), 0.01f) << "the fourth not yet";
    run(0.6f);
    // 1.25 s in all, just past the 1.2 s that four turns take, so the last amount is out.
    EXPECT_TRUE(holder()->getChildByTag(411)->isVisible());
    EXPECT_NE(holder()->getChildByTag(400)->getRotation(), 0) << "the shines turn";
}

TEST_F(TutorialRewardsTest, EventRewardAmountsThatAreMissingOrNegativeGiveNothing) {
    auto data = GameData::getInstance();
    // With smelting in stock, a stored -40 that was applied would show as a drop even if the
    // balance cannot go below zero.
    data->addSmeltingAmount(100);
    // 0 stands for a key that was not stored: that pass writes nothing, so it has to run before
    // the one that stores -40.
    for (int stored : {0, -40}) {
        SCOPED_TRACE(stored);
        LogCapture log;
        if (stored != 0) QMNSUD::setInteger(QMNSUD::getInstance(), "ACTIVITY_RESOURCE", stored);
        const Resources before = resources();
        layer->clearHighlightContainer();
        layer->startConversation(90);
        EXPECT_EQ(resources(), before) << "no smelting taken";
        // The row is still drawn, with zero amounts.
        for (int tag : {405, 407, 409, 411}) EXPECT_EQ(amountText(tag), "X0");
        // Only the negative amount is reported; a missing one is passed over silently.
        EXPECT_EQ(logLinesWith(log, "negative"), stored < 0 ? 1 : 0);
        tapToTheEnd();
    }
}

TEST_F(TutorialRewardsTest, BoughtOfferIsShownNotGranted) {
    auto online = GameDataNew::getInstance();
    // The offers differ in type and amount, so showing the wrong one would give X12 instead of
    // X777.
    online->blackMarketOffers = {offer(0, 1, 12, 1, 50), offer(4, 0, 777, 1, 90)};
    GameData::getInstance()->setBlackMarketOfferIndex(1);
    const Resources before = resources();
    layer->startConversation(91);
    EXPECT_EQ(resources(), before);
    auto bought = online->blackMarketOffers[1];
    const std::string icon = online->getAwardIcon(bought, 4, 0);
    // Without this, an empty name on both sides would satisfy the next comparison.
    EXPECT_FALSE(icon.empty());
    EXPECT_EQ(bought->iconName, icon) << "the offer keeps its icon";
    expectSingleReward(icon, "X777");
    tapToTheEnd();
    EXPECT_EQ(holder()->getChildrenCount(), 3u) << "the pictures stay until the starter clears them";
}

TEST_F(TutorialRewardsTest, BoughtOfferIndexOutsideTheListShowsNothing) {
    GameDataNew::getInstance()->blackMarketOffers = {offer(0, 1, 12, 1, 50)};
    // With one offer only index 0 is valid: these are one before it, one past the end and one far
    // past it.
    for (int index : {-1, 1, 6}) {
        SCOPED_TRACE(index);
        LogCapture log;
        GameData::getInstance()->setBlackMarketOfferIndex(index);
        layer->clearHighlightContainer();
        layer->startConversation(91);
        EXPECT_EQ(holder()->getChildrenCount(), 0u);
        EXPECT_EQ(logLinesWith(log, "no black-market offer at index"), 1);
        tapToTheEnd(); // still takes its tap
        EXPECT_FALSE(layer->isConversationRunning());
    }
}

TEST_F(TutorialRewardsTest, OfferResourceIsTakenFromItsSlot) {
    auto data = GameData::getInstance();
    // Covers both costs, 120 and 80. The second case starts from what the first left, hence a new
    // snapshot per case.
    data->addRewardCash(1000);
    data->setPlayerLevel(10);
    auto online = GameDataNew::getInstance();
    // Slot 0: smelting (quality 3) at tier 2; slot 1: water (4), its subType 0
    // asking for tier 3.
    online->blackMarketOffers = {offer(0, 2, 0, 3, 120), offer(0, 0, 0, 4, 80)};
    struct Case {
        // 86 reads slot 0 and 87 reads slot 1. The tier is the one expected after subType is
        // resolved, so it is 3 for the offer whose subType is 0.
        int conversation;
        int tier;
        int kind;
        int cost;
        const char* icon;
    };
    for (const Case& c : {Case{86, 2, 3, 120, "resSmeltingIcons.png"}, Case{87, 3, 4, 80, "resWaterIcons.png"}}) {
        SCOPED_TRACE(c.conversation);
        const int amount = online->getResourceOfferAmount(c.tier, c.kind);
        // A zero amount would make the balance check below pass without any grant.
        EXPECT_GT(amount, 0);
        const Resources before = resources();
        layer->clearHighlightContainer();
        layer->startConversation(c.conversation);
        // Starts from the old balances and changes just one resource and the cash, so the other
        // fields must come out untouched.
        Resources expected = before;
        (c.kind == 3 ? expected.smelting : expected.water) += amount;
        expected.cash -= c.cost;
        EXPECT_EQ(resources(), expected);
        expectSingleReward(c.icon, "X" + std::to_string(amount));
        tapToTheEnd();
    }
}

TEST_F(TutorialRewardsTest, OffersWithoutAResourceTakeAndGrantNothing) {
    // Enough cash for the cost of 100, so an unchanged balance is due to the offer and not to an
    // empty purse.
    GameData::getInstance()->addRewardCash(1000);
    auto online = GameDataNew::getInstance();
    struct Case {
        const char* name;
        std::vector<std::shared_ptr<BlackMarkeData>> offers;
        int conversation;
        const char* logged;
    };
    // In the second row slot 0 holds a usable quality 4, which shows that 87 judges slot 1 alone
    // and does not fall back to slot 0.
    const Case cases[] = {
        {"quality 0", {offer(0, 1, 0, 0, 100)}, 86, "names no resource"},
        {"quality 5", {offer(0, 1, 0, 4, 100), offer(0, 1, 0, 5, 100)}, 87, "names no resource"},
        {"no slot 1", {offer(0, 1, 0, 2, 100)}, 87, "no black-market offer in slot 1"},
        {"no offers", {}, 86, "no black-market offer in slot 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        online->blackMarketOffers = c.offers;
        const Resources before = resources();
        layer->clearHighlightContainer();
        layer->startConversation(c.conversation);
        EXPECT_EQ(resources(), before) << "no cost taken, nothing granted";
        EXPECT_EQ(holder()->getChildrenCount(), 0u);
        EXPECT_EQ(logLinesWith(log, c.logged), 1);
        tapToTheEnd();
    }
}

} // namespace
} // namespace gx::test
