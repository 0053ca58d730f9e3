// The zombie card and its result popup on the real engine and the real game
// data: what a strengthening by feeding shows (level, experience, gains, the
// rising badge), the skill rows by the skill table, the edge records, and the
// popup's closing by a tap outside once it is open; the summoning popup's
// card taps open it through the start-up's factory.

#include "game/scenes/popups/PopupZombieUpgrade.h"

#include "game/services/online/SavedGameScope.h"
#include "game/ui/widgets/PopupTestSupport.h"

#include "engine/scene/SpriteFrameCache.h"
#include "game/scenes/shell/AppDelegate.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/ui/widgets/ProgressBarController.h"
#include "game/ui/popups/PopupTexts.h"
#include "game/scenes/popups/PopupZombieConjure.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace gx::test {
// Named, not anonymous: the test programs compile several files to a unit.
namespace popup_zombie_upgrade_test {

// Builds zombie cards in two ways, alone through UpgradeZombieCard::create and inside the popup
// through openOver(), and reads back labels, bar, stars, skill rows and badge. A card takes a
// record from before and one from after: level, experience and values come from the later one,
// gains from the difference, so the same record twice means nothing gained. LogCapture counts the
// lines logged for records the card has to correct or skip. Mind the argument order of zombie():
// here it is type, level, quality, while the summoning popup's tests put quality before level, and
// the compiler cannot tell three ints apart.
std::shared_ptr<StoredZombiesDataObject> zombie(int type, int level, int quality) {
    auto z = std::make_shared<StoredZombiesDataObject>();
    z->type = type;
    z->level = level;
    z->quality = quality;
    return z;
}

class UpgradeZombieCardTest : public PopupTest {
protected:
    void SetUp() override {
        PopupTest::SetUp();
        // Created after the base's set-up and released after its tear-down, so it spans the life
        // of the scene.
        _saved = std::make_unique<SavedGameScope>();
        for (const char* sheet : {"popup_assets_2.plist", "zombie_conjure_assets.plist", "game_assets.plist"})
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
        // The opener's root container, centred on the screen.
        host = Node::create();
        // With the host at the screen's centre, a popup placed at (0, 0) inside it appears
        // centred, and a tap at the centre lands on the card.
        host->setPosition(centre);
        scene->addChild(host, 10);
    }
    void TearDown() override {
        popup.reset();
        card.reset();
        // connectServices() installs a factory that outlives the test, so it is removed here for
        // the tests that follow.
        PopupZombieConjure::setCardPopupFactory(nullptr);
        PopupTest::TearDown();
        _saved.reset();
    }
    // As the shop opens it: in its root container at z 800 and (0, 0).
    PopupZombieUpgrade* openOver(const std::shared_ptr<StoredZombiesDataObject>& before,
                                 const std::shared_ptr<StoredZombiesDataObject>& after) {
        popup = PopupZombieUpgrade::create(before, after);
        EXPECT_NE(popup, nullptr);
        // A null popup is handed back for the caller's ASSERT_NE to stop on, since a function that
        // returns a value cannot use ASSERT itself.
        if (!popup) return nullptr;
        popup->setPosition(Vec2(0, 0));
        host->addChild(popup.get(), 800);
        popup->animateIn();
        return popup.get();
    }
    std::string text(const char* key) const { return TextManager::getInstance()->getText(key); }

    Node* host = nullptr;
    std::shared_ptr<PopupZombieUpgrade> popup;
    std::shared_ptr<UpgradeZombieCard> card;

private:
    std::unique_ptr<SavedGameScope> _saved;
};

TEST_F(UpgradeZombieCardTest, FeedingFourLevelOneFoodsShowsLevelTwoItsExperienceGainsAndOneRisingBadge) {
    const auto data = GameData::getInstance();
    // One zombie of quality 2 to be fed, and four of another type as food. The types differ so
    // that the loop below can tell them apart.
    data->addZombiesWithLevel(121, 2, 1, 1);
    data->addZombiesWithLevel(101, 1, 1, 4);
    std::shared_ptr<StoredZombiesDataObject> target;
    GameData::ZombieList foods;
    for (const auto& z : data->getZombieCollection()) {
        if (z->type == 121)
            target = z;
        else
            foods.push_back(z);
    }
    ASSERT_NE(target, nullptr);
    ASSERT_EQ(foods.size(), 4u);
    for (const auto& f : foods) ASSERT_EQ(f->exp, 0);
    // Copies the record itself, not the pointer. feedZombie() changes the target in place, so a
    // shared pointer would make before and after the same object and no gain would show.
    const auto before = std::make_shared<StoredZombiesDataObject>(*target);
    // Each food is worth 10, so four give 40, exactly what level 1 needs: the target reaches level
    // 2 with nothing left over.
    data->feedZombie(target, foods);
    ASSERT_EQ(target->level, 2) << "four foods of 10 reach the 40 of level 1";
    ASSERT_EQ(target->exp, 0);

    ASSERT_NE(openOver(before, target), nullptr);
    EXPECT_EQ(popup->getPopupType(), 15);
    EXPECT_EQ(popup->getFrame()->getPosition(), Vec2(0, 0));
    UpgradeZombieCard* shown = popup->getCard();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getParent(), popup->getFrame().get());
    ASSERT_NE(shown->getGlow(), nullptr) << "the popup's card glows";
    EXPECT_EQ(shown->getLevelLabel()->getText(), "Lv.2");
    EXPECT_EQ(shown->getLevelLabel()->getPosition(), Vec2(-112, 215));
    // Level 2 asks for 120 points, and none are left after the rise, so the bar is empty too.
    EXPECT_EQ(shown->getExpLabel()->getText(), "0/120");
    EXPECT_FLOAT_EQ(shown->getExpBar()->getCurrentWidthRatio(), 0.0f);

    // The stats the level rise added, each against the record before.
    const int was[5] = {before->strength, before->power, before->intelligence, before->agile, before->master};
    const int now[5] = {target->strength, target->power, target->intelligence, target->agile, target->master};
    int grown = 0;
    for (int i = 0; i < 5; ++i) {
        // A stat that did not grow keeps an empty label rather than a +0.
        const std::string expected = now[i] > was[i] ? "+" + std::to_string(now[i] - was[i]) : "";
        EXPECT_EQ(shown->getGainLabels()[i]->getText(), expected) << "property " << i;
        grown += now[i] > was[i];
        EXPECT_EQ(shown->getValueLabels()[i]->getText(), std::to_string(now[i]));
    }
    // Without this, a feeding that raised no stat would pass the loop with nothing but empty
    // labels.
    EXPECT_GT(grown, 0) << "a level rise of a quality-2 zombie adds points";

    Sprite* badge = shown->getLevelUpBadge();
    ASSERT_NE(badge, nullptr);
    // The badge is removed from its parent when the rise ends. The extra reference keeps it alive
    // for the last check, and release() at the end gives it back.
    badge->retain();
    EXPECT_FALSE(badge->isVisible());
    run(0.15f);
    EXPECT_FALSE(badge->isVisible()) << "hidden for the first 0.2 s";
    // The clock is now at 0.25 s, just past the 0.2 s of hiding.
    run(0.1f);
    EXPECT_TRUE(badge->isVisible());
    run(1.0f);
    // 1.05 s into the rise.
    EXPECT_NEAR(badge->getPositionY(), 130.0f * 1.05f / 1.2f, 3.0f) << "rises 130 points over 1.2 s";
    EXPECT_LT(badge->getOpacity(), 255) << "fading from 0.8 s";
    // The clock reaches 1.45 s, past the end at 0.2 + 1.2 = 1.4 s.
    run(0.2f);
    EXPECT_EQ(badge->getParent(), nullptr) << "gone when the rise ends";
    badge->release();
}

TEST_F(UpgradeZombieCardTest, GainsShowOnlyWhatGrewAndNoBadgeWithoutALevelRise) {
    auto before = zombie(101, 3, 2);
    before->strength = 10;
    before->power = 5;
    before->intelligence = 7;
    before->agile = 4;
    before->master = 2;
    auto after = std::make_shared<StoredZombiesDataObject>(*before);
    // Strength goes from 10 to 13 and shows +3. Intelligence falls from 7 to 6 and must show
    // nothing, so a loss is never written as a negative gain.
    after->strength = 13;
    after->intelligence = 6;
    card = UpgradeZombieCard::create(before, after, 0);
    ASSERT_NE(card, nullptr);
    const std::vector<std::string> gains = {"+3", "", "", "", ""};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(card->getGainLabels()[i]->getText(), gains[i]) << "property " << i;
    // Both records are level 3, so no badge is made at all, even though a stat grew.
    EXPECT_EQ(card->getLevelUpBadge(), nullptr);
    // Made with 0 as its last argument the card has no glow, unlike the one inside the popup.
    EXPECT_EQ(card->getGlow(), nullptr);

    // The same record twice, as the summoning popup and the list preview show it.
    card = UpgradeZombieCard::create(after, after, 0);
    ASSERT_NE(card, nullptr);
    for (const auto& gain : card->getGainLabels()) EXPECT_EQ(gain->getText(), "");
    EXPECT_EQ(card->getLevelUpBadge(), nullptr);

    // A null earlier record makes create() return null instead of a half-filled card.
    EXPECT_EQ(UpgradeZombieCard::create(nullptr, after, 0), nullptr);
}

TEST_F(UpgradeZombieCardTest, SkillRowsFollowTheSkillTableAndSkipUnknownIds) {
    auto z = zombie(101, 4, 3);
    // Three known ids, one unknown and one repeated. Skill ids are not the numbers in the text
    // keys: 3 reads text 4, 17 reads text 14, while 6 reads 6.
    z->skills = {3, 17, 6, 99, 3};
    // Fractions are shown as percentages, 0.4 as 40 and 0.15 as 15, while the ammo bonus is a
    // plain number and stays 2.
    z->waterEfficiencyBonus = 0.4f;
    z->powerTimeReduction = 0.15f;
    z->netAmmoBonus = 2.0f;
    LogCapture log;
    card = UpgradeZombieCard::create(z, z, 0);
    ASSERT_NE(card, nullptr);
    struct Row {
        const char* name;
        const char* description;
        int value;
    };
    // Id 99 gets no row, and the second 3 gets one of its own, so five ids leave four rows. The
    // second row takes its description from the super skill texts.
    const std::vector<Row> rows = {
        {"TEXT_ZOMBIE_PROPERTY_SKILL_NAME_4", "TEXT_ZOMBIE_PROPERTY_SKILL_DESC_4", 40},
        {"TEXT_ZOMBIE_PROPERTY_SKILL_NAME_14", "TEXT_ZOMBIE_PROPERTY_SUPERSKILL_DESC_14", 15},
        {"TEXT_ZOMBIE_PROPERTY_SKILL_NAME_6", "TEXT_ZOMBIE_PROPERTY_SKILL_DESC_6", 2},
        {"TEXT_ZOMBIE_PROPERTY_SKILL_NAME_4", "TEXT_ZOMBIE_PROPERTY_SKILL_DESC_4", 40},
    };
    ASSERT_EQ(card->getSkillNameLabels().size(), rows.size());
    ASSERT_EQ(card->getSkillDescLabels().size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& name = card->getSkillNameLabels()[i];
        const auto& description = card->getSkillDescLabels()[i];
        // Rows sit at -110, -135, -160 and -185. The index counts shown rows, so the skipped id
        // leaves no gap.
        const float y = -110.0f - 25.0f * static_cast<float>(i);
        EXPECT_EQ(name->getText(), text(rows[i].name)) << "row " << i;
        EXPECT_EQ(name->getPosition(), Vec2(-115, y));
        EXPECT_EQ(name->getParent(), card.get());
        const std::string expected = formatText(text(rows[i].description), {rows[i].value});
        EXPECT_EQ(description->getText(), expected) << "row " << i;
        // The comparison above would also hold if the text had no place for a number, as both
        // sides are formatted alike. This one makes sure the value really appears.
        EXPECT_NE(description->getText().find(std::to_string(rows[i].value)), std::string::npos);
        EXPECT_EQ(description->getPosition(), Vec2(-35, y));
    }
    EXPECT_EQ(card->getNoSkillLabel(), nullptr);
    EXPECT_EQ(log.count("unknown skill 99"), 1u);
}

TEST_F(UpgradeZombieCardTest, EdgeRecords) {
    struct Case {
        const char* what;
        int level;
        int exp;
        int quality;
        std::vector<int> skills;
        const char* levelText;
        const char* expText;
        float ratio;
        std::vector<float> starXs;
        bool noSkills;
        int logLines;
    };
    // Levels outside 1 to 10 are drawn as the nearest one: 14 as Lv.10 with its 40000, 0 as Lv.1
    // with its 40. Each such correction logs one line, and so does each unknown skill, which is
    // why {21, 0} expects two.
    const std::vector<Case> cases = {
        {"top level", 10, 0, 4, {}, "Lv.10", "0/40000", 0, {2, 27, 52, 77}, true, 0},
        {"half way", 3, 180, 0, {21, 0}, "Lv.3", "180/360", 0.5f, {}, true, 2},
        {"saved level beyond 10", 14, 0, 5, {1}, "Lv.10", "0/40000", 0, {2, 27, 52, 77, 102}, false, 1},
        {"saved level 0", 0, 20, 1, {}, "Lv.1", "20/40", 0.5f, {2}, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto z = zombie(106, c.level, c.quality);
        z->exp = c.exp;
        z->skills = c.skills;
        // Lives inside the loop, so each case counts its own lines and starts from zero.
        LogCapture log;
        card = UpgradeZombieCard::create(z, z, 0);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->getLevelLabel()->getText(), c.levelText);
        EXPECT_EQ(card->getExpLabel()->getText(), c.expText);
        EXPECT_FLOAT_EQ(card->getExpBar()->getCurrentWidthRatio(), c.ratio);
        // Stars begin at x 2 and go 25 to the right each time. Quality 0 has none, and quality 5
        // reaches 102.
        ASSERT_EQ(card->getStars().size(), c.starXs.size());
        for (std::size_t i = 0; i < c.starXs.size(); ++i)
            EXPECT_EQ(card->getStars()[i]->getPosition(), Vec2(c.starXs[i], -20));
        // Depends on the known skills and not on the size of the list: {21, 0} is not empty, yet
        // the text for no skills still appears, in the place of the first row.
        if (c.noSkills) {
            ASSERT_NE(card->getNoSkillLabel(), nullptr);
            EXPECT_EQ(card->getNoSkillLabel()->getText(), text("TEXT_ZOMBIE_PROPERTY_SKILL_NONE"));
            EXPECT_EQ(card->getNoSkillLabel()->getPosition(), Vec2(-115, -110));
        } else {
            EXPECT_EQ(card->getNoSkillLabel(), nullptr);
        }
        // Matches the card's own prefix, so lines logged by others do not disturb the count.
        EXPECT_EQ(log.count("zombie card:"), static_cast<std::size_t>(c.logLines));
    }
}

TEST_F(UpgradeZombieCardTest, PopupClosesByATapOutsideOnlyOnceOpen) {
    auto z = zombie(101, 2, 1);
    EventRecorder events;
    events.listen("ANIMATED_OUT_15");
    ASSERT_NE(openOver(z, z), nullptr);
    // With no close button and no other buttons either, the tap outside is the way out that the
    // rest of the test tries.
    EXPECT_FALSE(popup->hasCloseButton());
    EXPECT_TRUE(popup->getButtons().empty());
    const Vec2 outside(4, 4);
    tap(1, outside);
    // The first tap comes before any time has passed since animateIn(), and it must not be
    // remembered and close the popup later.
    EXPECT_FALSE(popup->isClosing()) << "still opening";
    run(0.5f);
    ASSERT_TRUE(popup->hasAnimatedIn());
    tap(2, centre);
    EXPECT_FALSE(popup->isClosing()) << "a tap on the card keeps it";
    tap(3, outside);
    EXPECT_TRUE(popup->isClosing());
    // Gives the closing animation time to end; the event and the removal from the parent follow
    // then, not at the tap.
    run(0.6f);
    EXPECT_EQ(events.count("ANIMATED_OUT_15"), 1);
    EXPECT_EQ(popup->getParent(), nullptr);
}

TEST_F(UpgradeZombieCardTest, StartUpMakesASummonCardTapOpenTheZombiesCard) {
    // Installs the real card popup factory. It has to come before the tap, which is when the
    // factory is needed.
    AppDelegate::connectServices();
    auto summoned = zombie(111, 3, 2);
    auto conjure = PopupZombieConjure::create(1, {summoned});
    ASSERT_NE(conjure, nullptr);
    conjure->setPosition(centre);
    scene->addChild(conjure.get(), 800);
    conjure->animateIn();
    // Long enough for the single card, which is at full size after 0.4 s.
    run(0.6f);
    ASSERT_EQ(conjure->getCards().size(), 1u);
    const Node* cardNode = conjure->getCards()[0].get();
    tap(1, cardNode->getParent()->convertToWorldSpace(cardNode->getPosition()));
    PopupZombieUpgrade* opened = nullptr;
    // The popup is made by the factory, so the test holds no pointer to it and finds it by type
    // among the frame's children.
    for (Node* child : conjure->getFrame()->getChildren())
        if (auto* p = dynamic_cast<PopupZombieUpgrade*>(child)) opened = p;
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->getLocalZOrder(), 800);
    EXPECT_EQ(opened->getCard()->getLevelLabel()->getText(), "Lv.3");
    EXPECT_EQ(opened->getCard()->getLevelUpBadge(), nullptr) << "nothing gained";
    EXPECT_TRUE(conjure->isInputLocked());
    run(0.5f);
    ASSERT_TRUE(opened->hasAnimatedIn());
    // The corner lies outside both popups, but the summoning popup is locked, so the tap goes to
    // the card popup.
    tap(2, Vec2(4, 4));
    EXPECT_TRUE(opened->isClosing());
    run(0.6f);
    EXPECT_FALSE(conjure->isInputLocked()) << "the summoning popup takes touches again";
    // This popup is a local that TearDown knows nothing about, so the test takes it out of the
    // scene itself.
    conjure->removeFromParent();
}

} // namespace popup_zombie_upgrade_test
} // namespace gx::test
