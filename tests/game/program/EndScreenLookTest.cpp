// How a level's end screen reads once a player has caught the level's zombies:
// the level behind it recedes into the dark, so that the ribbons, the caught
// zombies and the kiosk button are the foreground; the caught zombies stand
// apart under the title's ribbons; the count on the kiosk button is a badge
// whose digits sit inside its disc, wholly on the screen.

#include <gtest/gtest.h>

#include "ScreenContrast.h"

#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/text/Label.h"
#include "game/core/shell/FPSManager.h"
#include "game/core/shell/TextContainer.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/data/save/GameState.h"
#include "game/data/scenes/SceneChanger.h"
#include "game/level/hud/GameplayPopup.h"
#include "game/level/hud/Controls.h"
#include "game/level/hud/PlutoniumProgressBar.h"
#include "game/level/play/GameLayer.h"
#include "game/level/play/GameScene.h"
#include "game/level/play/GameSceneBot.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"
#include "engine/platform/Screenshot.h"
#include "engine/platform/linux/GLViewImpl.h"
#include "OneZombieHunt.h"
#include "ProgramTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace gx::test {
namespace {

class EndScreenLook : public PlayerTest {
protected:
    static constexpr int kMaxFrames = 60 * 120;
    GameScene* scene() const { return dynamic_cast<GameScene*>(runningScene()); }

    void TearDown() override {
        GameState::getInstance()->presetZombies.clear();
        FPSManager::getInstance()->releaseFrameMultiplier();
        PlayerTest::TearDown();
    }

    // A swamp level with `zombies` zombies, played by the game's scripted
    // player until the results are built.
    GameScene* playToTheResults(int zombies, int levelNumber = 2) {
        launchWithSession();
        if (HasFatalFailure()) return nullptr;
        if (!startSwampHunt(zombies, levelNumber)) return nullptr;
        if (!runUntil([this] { return scene() != nullptr; }, 60)) return nullptr;
        GameScene* level = scene();
        GameSceneBot bot(level);
        bot.attach();
        const int most = kMaxFrames + 60 * 30 * (zombies - 1);
        for (int frames = 0; frames < most && scene() == level && !level->getEndingPopup(); ++frames) runFrames(1);
        bot.detach();
        if (scene() != level || !level->getEndingPopup()) {
            ADD_FAILURE() << "the level did not end: " << GameState::getInstance()->caughtZombies.size() << " of "
                          << zombies << " zombies caught";
            return nullptr;
        }
        return level;
    }

    // The same with `zombies` zombies, until every caught zombie has popped
    // up in the row and the buttons have come in: the moment before the
    // zombies fly to the kiosk button (0.6 s later).
    GameScene* playToTheStandingRow(int zombies) {
        GameScene* level = playToTheResults(zombies);
        if (!level) return nullptr;
        GameplayPopup* popup = level->getEndingPopup().get();
        if (!runGameUntil([popup] { return popup->areButtonsShown(); }, 30)) {
            ADD_FAILURE() << "the caught zombies never all stood up";
            return nullptr;
        }
        runFrames(2);
        for (const auto& zombie : popup->getZombieSprites())
            if (!zombie->getParent()) {
                ADD_FAILURE() << "a zombie flew off before the row was seen";
                return nullptr;
            }
        return level;
    }

    // The picture of the screen as it is now, among the screens' pictures.
    void keepPicture(const std::string& name) {
        int width = 0, height = 0;
        const std::vector<unsigned char> frame = readFrame(&width, &height);
        ASSERT_FALSE(frame.empty());
        EXPECT_TRUE(writeScreenshotPNG(buildPictureFolder("screens") + name + ".png", width, height, frame));
    }

    // The same with one zombie, until the end screen is up with its buttons
    // in.
    GameScene* playToTheEndScreen() {
        GameScene* level = playToTheResults(1);
        if (!level) return nullptr;
        GameplayPopup* popup = level->getEndingPopup().get();
        if (!runGameUntil([popup] { return popup->areButtonsShown(); }, 20)) return nullptr;
        runSeconds(1.5); // the buttons slid in, the dims are at their depth
        return level;
    }

    // What one end screen shows, each looked at in turn on the same hunt
    // (a failed check ends only its own part). With one zombie caught, the
    // end screen up with its buttons in:
    void expectTheLevelRecedesIntoTheDark(GameScene* level);
    void expectTheKioskCountIsABadgeWithItsDigitsInsideItsDisc(GameScene* level);
    void expectTheBarFillsTowardTheJewelsDiamond(GameScene* level);
    // With three caught, from the moment the row stands (before the flight
    // to the kiosk button) on:
    void expectEachCaughtZombieStandsOnItsShadowUnderItsFeet(GameScene* level);
    void expectTheKioskBadgeComesUpWithTheFirstZombieToLandAndCountsThemAll(GameScene* level);
    void expectTheBarsSlotsLieSideBySideInItsTroughBeforeThePlutonium(GameScene* level);
    // Either, once everything has come to rest:
    void expectTheBarAtRestShowsTheCatchLit(GameScene* level, int lit, int slots);
};

// The screen with the end screen over the level, against the same frame drawn
// again without it (its popup and the level's dim hidden for that one
// drawing), wherever the results draw nothing (found by a third drawing of
// the popup and the counters alone). Everything of the level there, the cage
// ship, the hero, the zombies and the scenery alike, is drawn under the dim:
// with the popup's backdrop (60 % black) and the dim (215 of 255) the level
// keeps 0.4 x 40 / 255, about 6 % of its light, and no more than a tenth in
// any part of the screen.
void EndScreenLook::expectTheLevelRecedesIntoTheDark(GameScene* level) {
    Node* popup = level->getEndingPopup().get();
    Node* dim = level->getDimLayer();

    int width = 0, height = 0;
    const std::vector<unsigned char> with = readFrame(&width, &height);
    ASSERT_FALSE(with.empty());
    EXPECT_TRUE(writeScreenshotPNG(buildPictureFolder("screens") + "end_screen.png", width, height, with));
    const std::vector<unsigned char> lit = frameWithout(view(), {popup, dim});
    const std::vector<unsigned char> results =
        frameWithout(view(), {level->getGameLayer().get(), level->getControls().get(), dim});
    ASSERT_EQ(lit.size(), with.size());
    ASSERT_EQ(results.size(), with.size());

    // The screen in blocks; in each, the pixels where the results draw nothing.
    // (A block mostly covered by the results, or too dark, is not measured.)
    const LightKept kept = lightKeptBehind(with, lit, results, width, height);
    const int measured = expectEachBlockKeepsAtMost(kept, 0.1, "the level");
    EXPECT_GE(measured, LightKept::kRows * LightKept::kColumns / 2)
        << "most of the screen shows the level around the results";
    ASSERT_GT(kept.lit, 0);
    EXPECT_LE(kept.dim, 0.08 * kept.lit) << "the level keeps " << kept.dim / kept.lit * 100 << " % of its light";
}

// The count on the kiosk button is a badge at the button's corner: the badge
// lies wholly on the screen, and the digits stay inside its disc.
void EndScreenLook::expectTheKioskCountIsABadgeWithItsDigitsInsideItsDisc(GameScene* level) {
    GameplayPopup* popup = level->getEndingPopup().get();
    Node* badge = popup->getKioskBadge();
    ASSERT_NE(badge, nullptr);
    ASSERT_TRUE(isShown(badge)) << "one caught zombie goes to the kiosk: the badge counts it";
    Label* count = nullptr;
    for (Node* child : badge->getChildren())
        if (auto* label = dynamic_cast<Label*>(child)) count = label;
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->getString(), "1");

    const Size size = badge->getContentSize();
    const Rect disc = screenBox(badge, Rect(0, 0, size.width, size.height));
    const Rect visible = director->getOpenGLView()->getVisibleRect();
    EXPECT_TRUE(visible.containsPoint(disc.origin) && visible.containsPoint(Vec2(disc.getMaxX(), disc.getMaxY())))
        << "the badge at " << disc.getMinX() << "," << disc.getMinY() << " to " << disc.getMaxX() << ","
        << disc.getMaxY();

    // The digits' line box (as tall as the font's line, more than the glyphs)
    // inside the disc's box, the disc's rim excepted.
    const Size text = count->getContentSize();
    const Rect digits = screenBox(count, Rect(0, 0, text.width, text.height));
    const float rim = 0.1f * size.height;
    EXPECT_GE(digits.getMinX(), disc.getMinX() + rim);
    EXPECT_LE(digits.getMaxX(), disc.getMaxX() - rim);
    EXPECT_GE(digits.getMinY(), disc.getMinY() + rim) << "the digits run out at the disc's foot";
    EXPECT_LE(digits.getMaxY(), disc.getMaxY() - rim) << "the digits run over the disc's top";

    // The badge is drawn over the button at its corner: its middle shows the
    // badge's red, not the button's face or the level.
    const auto centre = pixelAt(Vec2(disc.getMidX(), disc.getMinY() + 0.2f * disc.size.height));
    EXPECT_GT(centre[0], centre[1] + 60) << "the badge's foot is not red: " << centre[0] << "," << centre[1] << ","
                                         << centre[2];
}

// The count on the kiosk button counts the zombies waiting at the kiosk:
// none before this hunt, so while the three just caught still stand in the
// row it shows no badge at all (a red "0" over three caught zombies reads as
// a wrong count); as each lands on the button the badge comes up and counts
// it, and it ends at three.
void EndScreenLook::expectTheKioskBadgeComesUpWithTheFirstZombieToLandAndCountsThemAll(GameScene* level) {
    GameplayPopup* popup = level->getEndingPopup().get();
    Node* badge = popup->getKioskBadge();
    ASSERT_NE(badge, nullptr);
    Label* count = nullptr;
    for (Node* child : badge->getChildren())
        if (auto* label = dynamic_cast<Label*>(child)) count = label;
    ASSERT_NE(count, nullptr);
    EXPECT_FALSE(isShown(badge)) << "the badge reads \"" << count->getString() << "\" over the zombies just caught";
    // Still none while the kiosk button finishes coming in, the zombies
    // standing (they leave 0.6 s after the buttons came).
    runSeconds(0.45);
    for (const auto& zombie : popup->getZombieSprites()) ASSERT_NE(zombie->getParent(), nullptr);
    EXPECT_FALSE(isShown(badge)) << "the badge reads \"" << count->getString() << "\" over the zombies just caught";
    keepPicture("end_screen_badge_before_the_flight");

    // The first to land brings the badge up with its count.
    ASSERT_TRUE(runGameUntil([popup] { return popup->getKioskCount() > 0; }, 5)) << "no zombie flew to the kiosk";
    EXPECT_TRUE(isShown(badge)) << "a zombie landed on the kiosk button and the badge stayed hidden";
    EXPECT_EQ(count->getString(), std::to_string(popup->getKioskCount()));
    ASSERT_TRUE(runGameUntil([popup] { return popup->getKioskCount() >= 3; }, 5)) << "not all three flew";
    runSeconds(0.5);
    EXPECT_TRUE(isShown(badge));
    EXPECT_EQ(count->getString(), "3");
    EXPECT_EQ(whyNotSeen(badge), "");
    keepPicture("end_screen_badge_after_the_flight");
}

// A pause in the middle of a hunt stores the zombies caught so far in the
// collection (its popup's opening does); the end screen's kiosk badge then
// starts below them and still counts every zombie of the hunt as it lands,
// so that it ends at what the kiosk holds, not with the paused catch twice.
TEST_F(EndScreenLook, TheKioskBadgeEndsAtTheKiosksZombiesAfterAPauseStoredACatch) {
    launchWithSession();
    ASSERT_FALSE(HasFatalFailure());
    const auto data = GameData::getInstance();
    const auto kioskHolds = [&data] {
        int held = 0;
        for (const auto& zombie : data->getZombieCollection())
            if (zombie) held += zombie->count;
        return held;
    };
    const int before = kioskHolds();
    ASSERT_TRUE(startSwampHunt(2));
    ASSERT_TRUE(runUntil([this] { return scene() != nullptr; }, 60));
    GameScene* level = scene();
    const auto state = GameState::getInstance();

    // The first catch, then the pause button.
    auto bot = std::make_unique<GameSceneBot>(level);
    bot->attach();
    for (int frames = 0; frames < kMaxFrames && scene() == level && state->caughtZombies.empty(); ++frames)
        runFrames(1);
    bot->detach();
    bot.reset();
    ASSERT_EQ(state->caughtZombies.size(), 1u) << "the first zombie was never caught";
    ASSERT_EQ(level->getEndingPopup(), nullptr);
    const Rect pause = level->getControls()->getTouchArea(Controls::kAreaPause);
    tap(Vec2(pause.getMidX(), pause.getMidY()));
    ASSERT_TRUE(runUntil([level] { return level->getGameplayPopup() != nullptr; }, 5)) << "no pause popup";
    GameplayPopup* paused = level->getGameplayPopup().get();
    ASSERT_EQ(paused->getType(), GameplayPopupTypes::kPause);
    ASSERT_TRUE(runGameUntil([paused] { return paused->areButtonsShown() && !paused->isClosing(); }, 5));
    runSeconds(0.5);
    EXPECT_EQ(kioskHolds(), before + 1) << "the pause stores the catch so far";
    ASSERT_TRUE(tapButton(paused->findButton(GameplayPopup::kResumeButton).get()));
    ASSERT_TRUE(runGameUntil([level] { return level->getGameplayPopup() == nullptr; }, 5)) << "resume did nothing";

    // The rest of the hunt, to the end screen and the flight to the kiosk.
    bot = std::make_unique<GameSceneBot>(level);
    bot->attach();
    for (int frames = 0; frames < kMaxFrames && scene() == level && !level->getEndingPopup(); ++frames) runFrames(1);
    bot->detach();
    bot.reset();
    ASSERT_NE(level->getEndingPopup(), nullptr) << state->caughtZombies.size() << " of 2 caught";
    ASSERT_EQ(state->caughtZombies.size(), 2u);
    GameplayPopup* popup = level->getEndingPopup().get();
    ASSERT_TRUE(runGameUntil([popup] { return popup->areButtonsShown(); }, 30));
    runSeconds(2.5);
    ASSERT_EQ(kioskHolds(), before + 2) << "each catch of the hunt is in the collection once";
    EXPECT_EQ(popup->getKioskCount(), before + 2);
    Node* badge = popup->getKioskBadge();
    ASSERT_NE(badge, nullptr);
    Label* count = nullptr;
    for (Node* child : badge->getChildren())
        if (auto* label = dynamic_cast<Label*>(child)) count = label;
    ASSERT_NE(count, nullptr);
    EXPECT_TRUE(isShown(badge));
    EXPECT_EQ(count->getString(), std::to_string(before + 2)) << "the badge counts a zombie the kiosk does not hold";
}

// The bar under the caught zombies fills toward a jewel, drawn as the jewels
// are on the counters and prices: the blue diamond, not a barrel with a
// radiation sign.
void EndScreenLook::expectTheBarFillsTowardTheJewelsDiamond(GameScene* level) {
    PlutoniumProgressBar* bar = level->getEndingPopup()->getPlutoniumBar();
    ASSERT_NE(bar, nullptr);
    Node* jewel = bar->getPlutoniumIcon();
    ASSERT_TRUE(runGameUntil([jewel] { return jewel->isVisible() && jewel->getScale() == 1; }, 3));
    EXPECT_EQ(whyNotSeen(jewel), "");
    // Shares of the 64 points: at least 16 blue, at most one yellow.
    const auto [blue, yellow] = blueAndYellow(jewel);
    EXPECT_GE(blue * 64, 16) << "the bar's jewel is not the blue diamond";
    EXPECT_LT(yellow * 64, 2) << "the bar's jewel has a radiation sign";
}

// Each caught zombie stands on its shadow: a dark patch centred under it,
// reaching below the soles at the foot of its picture, not a little picture
// hung between its legs.
void EndScreenLook::expectEachCaughtZombieStandsOnItsShadowUnderItsFeet(GameScene* level) {
    GameplayPopup* popup = level->getEndingPopup().get();
    const auto& zombies = popup->getZombieSprites();
    const auto& shadows = popup->getZombieShadows();
    ASSERT_EQ(shadows.size(), zombies.size());
    keepPicture("end_screen_shadows");
    for (size_t i = 0; i < zombies.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(isShown(shadows[i].get()));
        EXPECT_FLOAT_EQ(shadows[i]->getScale(), 1) << "a shadow still growing";
        const Size size = zombies[i]->getContentSize();
        const Rect picture = screenBox(zombies[i].get(), Rect(0, 0, size.width, size.height));
        const Size patch = shadows[i]->getContentSize();
        const Rect shadow = screenBox(shadows[i].get(), Rect(0, 0, patch.width, patch.height));
        EXPECT_NEAR(shadow.getMidX(), picture.getMidX(), 1) << "the shadow is not under its zombie";
        EXPECT_LT(shadow.getMinY(), picture.getMinY())
            << "the shadow ends at " << shadow.getMinY() << ", above the zombie's soles at " << picture.getMinY();
        EXPECT_LE(shadow.getMaxY(), picture.getMinY() + 0.1f * picture.size.height)
            << "the shadow reaches up between the legs";
        EXPECT_GE(shadow.size.width, 0.4f * picture.size.width) << "a shadow narrower than the feet";
        EXPECT_LE(shadow.size.height, 0.5f * shadow.size.width) << "a shadow on the ground lies flat";
    }
}

// The bar under the row counts the caught zombies toward the next plutonium:
// its slots lie side by side inside its trough, each clear of the next, and
// the plutonium they fill toward stands after the last slot, inside the
// trough's right end, with an arrow pointing into it from the slots.
void EndScreenLook::expectTheBarsSlotsLieSideBySideInItsTroughBeforeThePlutonium(GameScene* level) {
    PlutoniumProgressBar* bar = level->getEndingPopup()->getPlutoniumBar();
    ASSERT_NE(bar, nullptr);
    // Three zombies filled the first plutonium; the jewel flies off and
    // then the bar shows its slots again, with its plutonium back.
    ASSERT_TRUE(runGameUntil(
        [bar] { return bar->getPlutoniumIcon()->isVisible() && bar->getPlutoniumIcon()->getScale() == 1; }, 3));
    keepPicture("end_screen_bar");
    ASSERT_EQ(bar->visibleEmptySlots(), bar->getRequired());
    ASSERT_GE(bar->getRequired(), 3);

    const auto box = [](const Sprite* sprite) {
        const Size size = sprite->getContentSize();
        return screenBox(sprite, Rect(0, 0, size.width, size.height));
    };
    const Rect left = box(bar->getTroughEnd(false)), right = box(bar->getTroughEnd(true));
    const Rect trough(left.getMinX(), left.getMinY(), right.getMaxX() - left.getMinX(), left.size.height);
    const auto inside = [&trough](const Rect& r) {
        return r.getMinX() >= trough.getMinX() && r.getMaxX() <= trough.getMaxX() && r.getMinY() >= trough.getMinY() &&
               r.getMaxY() <= trough.getMaxY();
    };
    std::vector<Rect> slots;
    for (int i = 0; i < bar->getRequired(); ++i) {
        SCOPED_TRACE(i);
        const Rect slot = box(bar->getEmptySlot(i));
        EXPECT_TRUE(inside(slot)) << "slot " << slot.getMinX() << ".." << slot.getMaxX() << " out of the trough "
                                  << trough.getMinX() << ".." << trough.getMaxX();
        if (!slots.empty()) {
            EXPECT_LE(slots.back().getMaxX(), slot.getMinX())
                << "slot " << i - 1 << " ends at " << slots.back().getMaxX() << ", slot " << i << " starts at "
                << slot.getMinX();
        }
        slots.push_back(slot);
    }
    const Rect plutonium = box(bar->getPlutoniumIcon());
    EXPECT_TRUE(inside(plutonium)) << "the plutonium out of the trough";
    EXPECT_LE(slots.back().getMaxX(), plutonium.getMinX()) << "the last slot runs into the plutonium";

    // Between the last slot and the jewel an arrow points into the jewel:
    // the slots are what the jewel is earned with.
    auto* arrow = dynamic_cast<Sprite*>(bar->getRewardArrow());
    ASSERT_NE(arrow, nullptr) << "no arrow leads from the slots to the jewel";
    EXPECT_EQ(whyNotSeen(arrow), "");
    const Rect pointer = box(arrow);
    EXPECT_TRUE(inside(pointer)) << "the arrow out of the trough";
    EXPECT_LE(slots.back().getMaxX(), pointer.getMinX()) << "the arrow lies on the last slot";
    EXPECT_LE(pointer.getMaxX(), plutonium.getMinX()) << "the arrow lies on the jewel";
    EXPECT_NEAR(pointer.getMidY(), plutonium.getMidY(), 1) << "the arrow is not level with the jewel";
}

// The screen at rest, when the counting and every flight are over, is the
// hunt's result: the bar's slots still show the zombies it counted, lit
// ones in front of the dark, and its jewel is in place. A bar the last
// zombie filled stays full (emptied for the next jewel, it read as a hunt
// that earned nothing).
void EndScreenLook::expectTheBarAtRestShowsTheCatchLit(GameScene* level, int lit, int slots) {
    GameplayPopup* popup = level->getEndingPopup().get();
    PlutoniumProgressBar* bar = popup->getPlutoniumBar();
    ASSERT_NE(bar, nullptr);
    runSeconds(3);
    keepPicture("end_screen_at_rest_" + std::to_string(lit));
    EXPECT_EQ(bar->visibleEmptySlots(), slots) << "slots in the bar at rest";
    EXPECT_EQ(bar->visibleFilledSlots(), lit) << "lit slots in the bar at rest";
    for (int i = 0; i < lit; ++i) {
        SCOPED_TRACE(i);
        Sprite* slot = bar->getFilledSlot(i);
        EXPECT_EQ(whyNotSeen(slot), "") << "a lit slot is not seen";
        EXPECT_EQ(slot->getOpacity(), 255) << "a lit slot is still fading in";
        EXPECT_EQ(slot->getPosition(), bar->getEmptySlot(i)->getPosition()) << "a lit slot off its place";
    }
    Node* jewel = bar->getPlutoniumIcon();
    EXPECT_EQ(whyNotSeen(jewel), "") << "the bar at rest has no jewel";
    EXPECT_FLOAT_EQ(jewel->getScale(), 1);
}

// One hunt of one zombie to its end screen, looked at as a player sees it
// once the buttons are in: the level behind recedes, the kiosk button wears
// its count as a badge, and the bar fills toward the jewel.
TEST_F(EndScreenLook, AfterOneCatchTheLevelRecedesTheKioskCountIsABadgeAndTheBarFillsTowardTheDiamond) {
    GameScene* level = playToTheEndScreen();
    ASSERT_NE(level, nullptr) << "the end screen never came up with its buttons";
    {
        SCOPED_TRACE("the level behind the results recedes into the dark");
        expectTheLevelRecedesIntoTheDark(level);
    }
    {
        SCOPED_TRACE("the kiosk button's count is a badge with its digits inside its disc");
        expectTheKioskCountIsABadgeWithItsDigitsInsideItsDisc(level);
    }
    {
        SCOPED_TRACE("the bar fills toward the jewels' diamond");
        expectTheBarFillsTowardTheJewelsDiamond(level);
    }
    {
        // A first jewel takes three zombies: one of its three slots is lit.
        SCOPED_TRACE("the bar at rest shows the one zombie counted");
        expectTheBarAtRestShowsTheCatchLit(level, 1, 3);
    }
}

// One hunt of three zombies, from the moment their row stands under the
// title: each stands on its shadow; the kiosk badge comes up with the first
// to land and counts them all; the bar's slots lie side by side in its
// trough, and at rest it stays full.
TEST_F(EndScreenLook, AfterThreeCatchesTheZombiesStandOnShadowsFlyToTheBadgeAndTheBarsSlotsLieInItsTrough) {
    GameScene* level = playToTheStandingRow(3);
    ASSERT_NE(level, nullptr);
    {
        SCOPED_TRACE("each caught zombie stands on its shadow under its feet");
        expectEachCaughtZombieStandsOnItsShadowUnderItsFeet(level);
    }
    {
        SCOPED_TRACE("the kiosk badge comes up with the first caught zombie to land and counts them all");
        expectTheKioskBadgeComesUpWithTheFirstZombieToLandAndCountsThemAll(level);
    }
    {
        SCOPED_TRACE("the bar's slots lie side by side in its trough before the plutonium");
        expectTheBarsSlotsLieSideBySideInItsTroughBeforeThePlutonium(level);
    }
    {
        // The three filled the first jewel's three slots.
        SCOPED_TRACE("the bar at rest stays full with the jewel the three earned");
        expectTheBarAtRestShowsTheCatchLit(level, 3, 3);
    }
}

// The caught zombie stands on ground of its own, lit like the zombie against
// the darkened level (a dark shadow there is lost in the dark and the zombie
// stands on nothing): at its soles, on both sides of its feet, the screen
// and under them the screen shows something far brighter than the level
// around it.
TEST_F(EndScreenLook, TheCaughtZombieStandsOnLitGroundUnderItsFeet) {
    GameScene* level = playToTheStandingRow(1);
    ASSERT_NE(level, nullptr);
    GameplayPopup* popup = level->getEndingPopup().get();
    ASSERT_EQ(popup->getZombieSprites().size(), 1u);
    const auto& zombie = popup->getZombieSprites().front();
    const Size size = zombie->getContentSize();
    const Rect picture = screenBox(zombie.get(), Rect(0, 0, size.width, size.height));
    const auto light = [this](const Vec2& at) {
        const auto seen = pixelAt(at);
        return (seen[0] + seen[1] + seen[2]) / 3;
    };
    // The level itself, well beside the zombie at the height of its feet.
    const int dark = light(Vec2(picture.getMinX() - 1.2f * picture.size.width, picture.getMinY()));
    ASSERT_GE(dark, 0) << "off the screen";
    const struct {
        const char* where;
        float across, up; // shares of the picture's width from its middle; points over its foot
    } spots[] = {
        {"left of the feet, at the soles", -0.3f, 3},
        {"right of the feet, at the soles", 0.3f, 3},
        {"under the left foot", -0.1f, -6},
        {"under the right foot", 0.1f, -6},
    };
    for (const auto& spot : spots) {
        SCOPED_TRACE(spot.where);
        const int ground =
            light(Vec2(picture.getMidX() + spot.across * picture.size.width, picture.getMinY() + spot.up));
        EXPECT_GE(ground, dark + 40) << "ground " << ground << " against the level's " << dark;
    }
}

// Corners of a node's own rectangle on the screen, in design points, in turn
// around it (a rotated node's box is not upright).
std::vector<Vec2> screenCorners(const Node* node, const Rect& local) {
    std::vector<Vec2> corners;
    for (const Vec2& at : {Vec2(local.getMinX(), local.getMinY()), Vec2(local.getMaxX(), local.getMinY()),
                           Vec2(local.getMaxX(), local.getMaxY()), Vec2(local.getMinX(), local.getMaxY())})
        corners.push_back(node->convertToWorldSpace(at));
    return corners;
}

// Whether two convex outlines share any area: they do unless one of their
// edges' directions separates them.
bool outlinesOverlap(const std::vector<Vec2>& a, const std::vector<Vec2>& b) {
    for (const auto* shape : {&a, &b})
        for (size_t i = 0; i < shape->size(); ++i) {
            const Vec2 edge = (*shape)[(i + 1) % shape->size()] - (*shape)[i];
            const Vec2 axis(-edge.y, edge.x);
            float minA = 1e9f, maxA = -1e9f, minB = 1e9f, maxB = -1e9f;
            for (const Vec2& p : a) minA = std::min(minA, p.dot(axis)), maxA = std::max(maxA, p.dot(axis));
            for (const Vec2& p : b) minB = std::min(minB, p.dot(axis)), maxB = std::max(maxB, p.dot(axis));
            if (maxA <= minB || maxB <= minA) return false;
        }
    return true;
}

std::vector<Vec2> outline(const Rect& box) {
    return {Vec2(box.getMinX(), box.getMinY()), Vec2(box.getMaxX(), box.getMinY()), Vec2(box.getMaxX(), box.getMaxY()),
            Vec2(box.getMinX(), box.getMaxY())};
}

// The caught zombies stand in a row, each clear of its neighbours, once they
// have all popped up (before they fly to the kiosk button): their pictures'
// boxes do not overlap, nor do the levels written over their heads, and the
// two tilted pieces of the title (the banner with "抓到的僵尸", the tails
// hanging from it) meet and stay above the levels. The row lies on the screen. A few zombies, six
// and twelve (all the holes of the swamp's level 8 hold), in the wide window
// and in the 4:3 one, where the screen is narrower and taller and the title
// stands differently over the row.
struct RowCase {
    int caught;
    int level;
    int width = 1136, height = 640;
};

class EndScreenRow : public EndScreenLook, public ::testing::WithParamInterface<RowCase> {};

TEST_P(EndScreenRow, TheCaughtZombiesStandClearOfEachOtherUnderTheTitle) {
    const int caught = GetParam().caught;
    setLaunchSize(GetParam().width, GetParam().height);
    GameScene* level = playToTheResults(caught, GetParam().level);
    ASSERT_NE(level, nullptr) << "the results never came up";
    GameplayPopup* popup = level->getEndingPopup().get();
    const auto& zombies = popup->getZombieSprites();
    ASSERT_EQ(static_cast<int>(zombies.size()), caught) << "the hunt's zombies caught";
    // The buttons come in once the last zombie has popped up; the zombies
    // fly to the kiosk button 0.6 s later.
    ASSERT_TRUE(runGameUntil([popup] { return popup->areButtonsShown(); }, 30))
        << "the caught zombies never all stood up";
    runFrames(2);
    int width = 0, height = 0;
    const std::vector<unsigned char> frame = readFrame(&width, &height);
    ASSERT_FALSE(frame.empty());
    EXPECT_TRUE(writeScreenshotPNG(buildPictureFolder("screens") + "end_screen_zombie_row_" + std::to_string(caught) +
                                       "_" + std::to_string(GetParam().width) + "x" +
                                       std::to_string(GetParam().height) + ".png",
                                   width, height, frame));

    const Rect visible = director->getOpenGLView()->getVisibleRect();
    std::vector<Rect> pictures, levels;
    for (const auto& zombie : zombies) {
        ASSERT_NE(zombie->getParent(), nullptr) << "a zombie flew off before the row was seen";
        EXPECT_FLOAT_EQ(zombie->getScale(), 1) << "a zombie still popping up";
        const Size size = zombie->getContentSize();
        pictures.push_back(screenBox(zombie.get(), Rect(0, 0, size.width, size.height)));
        for (Node* child : zombie->getChildren())
            if (auto* text = dynamic_cast<TextContainer*>(child))
                if (text->getText().rfind("Lv.", 0) == 0 && text->getLabel()) {
                    const Label* letters = text->getLabel();
                    const Size box = letters->getContentSize();
                    levels.push_back(screenBox(letters, Rect(0, 0, box.width, box.height)));
                }
    }
    ASSERT_EQ(static_cast<int>(levels.size()), caught) << "each zombie's level over its head";
    for (int i = 0; i < caught; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(visible.containsPoint(pictures[i].origin) &&
                    visible.containsPoint(Vec2(pictures[i].getMaxX(), pictures[i].getMaxY())))
            << "a zombie off the screen";
        if (i == 0) continue;
        EXPECT_LE(pictures[i - 1].getMaxX(), pictures[i].getMinX())
            << "zombie " << i - 1 << " ends at " << pictures[i - 1].getMaxX() << ", its neighbour starts at "
            << pictures[i].getMinX();
        EXPECT_LE(levels[i - 1].getMaxX(), levels[i].getMinX()) << "two levels run into each other";
    }

    // The title: one banner in two tilted sprites, the title written on the
    // upper one, the tails hanging from it on the lower one.
    std::vector<std::vector<Vec2>> ribbons;
    auto* frames = SpriteFrameCache::getInstance();
    std::function<void(Node*)> find = [&](Node* node) {
        for (Node* child : node->getChildren()) {
            if (auto* sprite = dynamic_cast<Sprite*>(child))
                for (const char* name : {"gameplay_ending_title_1.png", "gameplay_ending_title_2.png"}) {
                    SpriteFrame* ribbon = frames->getSpriteFrameByName(name);
                    if (ribbon && sprite->isFrameDisplayed(ribbon) && isShown(sprite)) {
                        const Size size = sprite->getContentSize();
                        ribbons.push_back(screenCorners(sprite, Rect(0, 0, size.width, size.height)));
                    }
                }
            find(child);
        }
    };
    find(popup);
    ASSERT_EQ(ribbons.size(), 2u) << "the title's two pieces";
    EXPECT_TRUE(outlinesOverlap(ribbons[0], ribbons[1])) << "the title's pieces do not meet";
    // Between the two sprites' middles the screen shows the banner's red
    // (its body, then its tails) all the way, not the level through a gap
    // between two strips.
    const auto middle = [](const std::vector<Vec2>& corners) {
        return (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f;
    };
    const Vec2 from = middle(ribbons[0]), to = middle(ribbons[1]);
    for (float t = 0.3f; t <= 0.71f; t += 0.05f) {
        const auto seen = pixelAt(from + (to - from) * t);
        EXPECT_GT(seen[0], seen[1] + 60) << "no banner " << t << " of the way between the title's pieces: " << seen[0]
                                         << "," << seen[1] << "," << seen[2];
    }
    for (const auto& ribbon : ribbons)
        for (const Rect& box : levels) EXPECT_FALSE(outlinesOverlap(ribbon, outline(box))) << "a ribbon over a level";

    // The line of why the hunt ended lies on the screen, clear of everything
    // else: each caught zombie's figure and the ground it stands on, the
    // plutonium panel, the two buttons and the ribbons.
    TextContainer* reason = popup->getEndReason();
    ASSERT_NE(reason, nullptr);
    ASSERT_NE(reason->getLabel(), nullptr);
    EXPECT_EQ(reason->getText(), "所有僵尸都抓到了！");
    const Size letters = reason->getLabel()->getContentSize();
    const Rect line = screenBox(reason->getLabel(), Rect(0, 0, letters.width, letters.height));
    ASSERT_TRUE(isShown(reason->getLabel()));
    EXPECT_TRUE(visible.containsPoint(line.origin) && visible.containsPoint(Vec2(line.getMaxX(), line.getMaxY())))
        << "the reason's line off the screen";
    const auto expectClear = [&line](const Rect& piece, const std::string& what) {
        EXPECT_FALSE(outlinesOverlap(outline(line), outline(piece)))
            << "the reason's line (" << line.getMinX() << "," << line.getMinY() << " to " << line.getMaxX() << ","
            << line.getMaxY() << ") meets " << what << " (" << piece.getMinX() << "," << piece.getMinY() << " to "
            << piece.getMaxX() << "," << piece.getMaxY() << ")";
    };
    for (int i = 0; i < caught; ++i) {
        expectClear(pictures[i], "zombie " + std::to_string(i));
        expectClear(drawnBox(popup->getZombieShadows()[i].get()), "the stand of zombie " + std::to_string(i));
    }
    ASSERT_NE(popup->getPlutoniumBar(), nullptr);
    expectClear(drawnBox(popup->getPlutoniumBar()), "the plutonium panel");
    for (const auto& ribbon : ribbons)
        EXPECT_FALSE(outlinesOverlap(outline(line), ribbon)) << "the reason's line meets a ribbon";
    // The buttons once they have slid in, the kiosk badge up with the
    // catches' count after their flight.
    runSeconds(0.6 + 0.1 * caught + 1.5);
    for (ButtonGraphics* button : {popup->getFirstButton(), popup->getSecondButton()}) {
        ASSERT_NE(button, nullptr);
        if (isShown(button)) expectClear(drawnBox(button), "a button");
    }
}

INSTANTIATE_TEST_SUITE_P(Catches, EndScreenRow,
                         ::testing::Values(RowCase{1, 2}, RowCase{3, 2}, RowCase{6, 5}, RowCase{12, 8},
                                           RowCase{1, 2, 800, 600}, RowCase{3, 2, 800, 600}, RowCase{12, 8, 800, 600},
                                           RowCase{3, 2, 1280, 720}, RowCase{12, 8, 1280, 720},
                                           RowCase{1, 2, 1024, 768}, RowCase{12, 8, 1024, 768}),
                         [](const ::testing::TestParamInfo<RowCase>& info) {
                             return std::to_string(info.param.caught) + "Caught" + std::to_string(info.param.width) +
                                    "x" + std::to_string(info.param.height);
                         });

} // namespace
} // namespace gx::test
