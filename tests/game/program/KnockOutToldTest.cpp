// A knock-out says what hit the hunter, and a hunt that ends in one says so
// after a catch as well. The lagoon's jellyfish drift in every lagoon level
// from the first launch on; the hunter walks by the keys under the nearest
// one drawn in the view (on along the sea floor while none shows), jumping
// where the walk stops gaining. Each launch is seeded, so the jellyfish drift
// the same way in every run.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/scene/Director.h"
#include "engine/platform/Screenshot.h"
#include "engine/scene/GLView.h"
#include "game/core/shell/TextContainer.h"
#include "game/data/save/GameState.h"
#include "game/level/hud/GameplayPopup.h"
#include "game/level/play/CatchLevel.h"
#include "game/level/play/GameScene.h"
#include "game/level/play/GameSceneBot.h"
#include "game/world/actors/Player.h"
#include "game/world/objects/LevelHazard.h"
#include "game/world/zombies/Zombie.h"
#include "HeldKeys.h"
#include "ProgramTestSupport.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace gx::test {
namespace {

// The first lagoon level.
constexpr int kLagoonLevel = 66;

class KnockOutTold : public PlayerTest {
protected:
    GameScene* gameScene() const { return dynamic_cast<GameScene*>(runningScene()); }

    // The lagoon level (or the level asked for) launched with the seed, the
    // hunter out of the ship; null when it did not get that far.
    GameScene* openLagoon(const char* seed) { return openLevel(kLagoonLevel, seed); }
    GameScene* openLevel(int number, const char* seed) {
        const ScopedLaunchSeed launchSeed(seed);
        setLaunchLevel(number);
        if (!launch()) return nullptr;
        if (!runUntil([this] { return gameScene() && gameScene()->getLevel() && gameScene()->getPlayer(); }, 60))
            return nullptr;
        CatchLevel* level = gameScene()->getLevel().get();
        if (!runGameUntil([level] { return !level->_waitingToReleasePlayer; }, 30)) return nullptr;
        runSeconds(1);
        return gameScene();
    }

    // The tips shown now (the passing messages over the play).
    std::vector<std::string> shownTips() const {
        std::vector<std::string> texts;
        findNode([&](Node* node) {
            auto* tip = dynamic_cast<TextContainer*>(node);
            if (tip && isShown(tip) && !tip->getText().empty()) texts.push_back(tip->getText());
            return false;
        });
        return texts;
    }
    TextContainer* shownTip(const std::string& text) const {
        return dynamic_cast<TextContainer*>(findNode([&](Node* node) {
            auto* tip = dynamic_cast<TextContainer*>(node);
            return tip && isShown(tip) && tip->getText() == text;
        }));
    }

    // One frame of the walk under the nearest jellyfish drawn in the view.
    void walkUnderAJellyfish(GameScene* scene) {
        const auto& player = scene->getPlayer();
        const Rect view = director->getOpenGLView()->getVisibleRect();
        const Vec2 me = screenPointOf(player.get());
        float dx = 0;
        bool seen = false;
        for (const auto& hazard : scene->getLevel()->_levelHazards) {
            if (!hazard || !isShown(hazard.get())) continue;
            const Vec2 at = screenPointOf(hazard.get());
            if (!view.containsPoint(at)) continue;
            if (!seen || std::fabs(at.x - me.x) < std::fabs(dx)) dx = at.x - me.x;
            seen = true;
        }
        if (!seen) dx = _onward * 1000.0f;
        ++_frame;
        if (_frame % 30 == 0) {
            // Blocked: a jump; blocked for long, the other way.
            const bool stuck = std::fabs(player->getPositionX() - _lastX) < 5;
            _stuckTimes = stuck ? _stuckTimes + 1 : 0;
            if (_stuckTimes >= 6 && !seen) {
                _onward = -_onward;
                _stuckTimes = 0;
            }
            _jump = stuck;
            _lastX = player->getPositionX();
        }
        _keys.hold(SDLK_RIGHT, dx > 20);
        _keys.hold(SDLK_LEFT, dx < -20);
        // Under one that drifts above the hunter's head: a jump up into it.
        _keys.hold(SDLK_UP, (_jump && _frame % 30 < 20) || (seen && std::fabs(dx) < 30 && _frame % 60 < 20));
    }

    // Walks under jellyfish until `done` holds or `seconds` of game time have
    // passed; every tip seen on the way is kept in `tips`, in order.
    bool walkUntil(GameScene* scene, const std::function<bool()>& done, double seconds) {
        for (int frame = 0; frame < seconds * 60 && gameScene() == scene && !done(); ++frame) {
            if (!scene->getEndingPopup()) walkUnderAJellyfish(scene);
            runFrames(1);
            for (const std::string& tip : shownTips())
                if (!sawTip(tip)) _tips.push_back(tip);
        }
        _keys.releaseAll();
        return done();
    }
    bool sawTip(const std::string& text) const {
        for (const std::string& tip : _tips)
            if (tip == text) return true;
        return false;
    }
    std::string tipsText() const {
        std::string text;
        for (const std::string& tip : _tips) text += " [" + tip + "]";
        return text;
    }

    HeldKeys _keys{[this](int key, bool down) { down ? keyDown(key) : keyUp(key); }};
    std::vector<std::string> _tips;
    int _frame = 0;
    int _onward = -1;
    float _lastX = 0;
    int _stuckTimes = 0;
    bool _jump = false;
};

// A dot lost with one left: the tip names the animal, then the dots.
TEST_F(KnockOutTold, ADotLostToAJellyfishSaysAnAnimalBitAndHowManyDotsAreLeft) {
    GameScene* scene = openLagoon("7");
    ASSERT_NE(scene, nullptr) << "the lagoon level did not open";
    const auto player = scene->getPlayer();
    ASSERT_EQ(player->_hitPoints, 2);
    const std::string told = "被野兽咬了！ 被打晕了！头顶的圆点是你的体力，还剩1点；一点不剩，这次狩猎就结束。";
    ASSERT_TRUE(walkUntil(
        scene, [&] { return shownTip(told) != nullptr; }, 120))
        << "hit points " << player->_hitPoints << ", tips seen:" << tipsText();
    EXPECT_EQ(whyNotSeen(shownTip(told)), "");
    EXPECT_EQ(player->_hitPoints, 1);
}

// The scripted player catches a zombie; then the hunter's last two dots go
// to jellyfish. The last one's tip names the animal alone (no dots are left
// to count), and the end screen, with its catch, says the hunt ended in a
// knock-out and what knocked him out.
TEST_F(KnockOutTold, AKnockOutAfterACatchIsToldByTheTipAndTheEndScreen) {
    GameScene* scene = openLagoon("5");
    ASSERT_NE(scene, nullptr) << "the lagoon level did not open";
    CatchLevel* level = scene->getLevel().get();
    const auto player = scene->getPlayer();
    {
        GameSceneBot bot(scene);
        bot.attach();
        runGameUntil([&] { return level->_progressCount >= 1 || player->_hitPoints < 1; }, 300);
        bot.detach();
    }
    ASSERT_GE(level->_progressCount, 1) << "no catch";
    ASSERT_GE(player->_hitPoints, 1);
    ASSERT_TRUE(walkUntil(
        scene, [&] { return scene->getEndingPopup() != nullptr; }, 180))
        << "hit points " << player->_hitPoints << ", tips seen:" << tipsText();
    EXPECT_TRUE(sawTip("被野兽咬了！")) << "tips seen:" << tipsText();
    runSeconds(6);
    GameplayPopup* end = scene->getEndingPopup().get();
    ASSERT_FALSE(GameState::getInstance()->caughtZombies.empty());
    TextContainer* why = end->getEndReason();
    ASSERT_NE(why, nullptr) << "the end screen does not say why the hunt ended";
    EXPECT_EQ(why->getText(), "被野兽咬了！ 你被打晕了，体力用完，狩猎结束。");
    EXPECT_EQ(whyNotSeen(why), "");
}

// The hunter walks under jellyfish from the start and loses both dots
// before any catch: the end screen's title says he was knocked out, the
// line under it what knocked him out, and
// its big icon, once both have come in, stands clear of the title's letters
// and on the screen.
TEST_F(KnockOutTold, AKnockOutBeforeAnyCatchShowsItsIconClearOfTheTitle) {
    GameScene* scene = openLagoon("7");
    ASSERT_NE(scene, nullptr) << "the lagoon level did not open";
    const auto player = scene->getPlayer();
    ASSERT_TRUE(walkUntil(
        scene, [&] { return scene->getEndingPopup() != nullptr; }, 300))
        << "hit points " << player->_hitPoints << ", tips seen:" << tipsText();
    ASSERT_TRUE(GameState::getInstance()->caughtZombies.empty()) << "a zombie was caught on the way";
    GameplayPopup* end = scene->getEndingPopup().get();
    auto* title = dynamic_cast<TextContainer*>(end->getTitleNode());
    Node* icon = end->getIconNode();
    ASSERT_TRUE(title && icon);
    EXPECT_EQ(title->getText(), "你被打晕了");
    // Under it, what knocked him out, then what the dots are.
    auto* why = dynamic_cast<TextContainer*>(end->getSubtitleNode());
    ASSERT_NE(why, nullptr);
    EXPECT_EQ(why->getText(), "被野兽咬了！ 头顶的圆点是你的体力：每被打晕一次少一点或两点，一点不剩，狩猎就结束了。");
    runGameUntil([&] { return std::fabs(icon->getScale() - 1) < 1e-3f; }, 5);
    runSeconds(0.5);
    ASSERT_TRUE(isShown(icon) && isShown(title));
    int width = 0, height = 0;
    const std::vector<unsigned char> rgba = readFrame(&width, &height);
    EXPECT_TRUE(writeScreenshotPNG(buildPictureFolder("screens") + "knocked_out_end.png", width, height, rgba));
    const Rect letters = inkBox(title);
    const Rect box = viewRect(drawnBox(icon));
    ASSERT_GT(letters.size.width, 0) << "the title shows no letters";
    EXPECT_FALSE(letters.intersectsRect(box))
        << "the icon (" << box.origin.x << ", " << box.origin.y << ", " << box.size.width << " x " << box.size.height
        << ") on the title's letters (" << letters.origin.x << ", " << letters.origin.y << ", " << letters.size.width
        << " x " << letters.size.height << "), frame pixels";
    EXPECT_TRUE(box.getMinX() >= 0 && box.getMaxX() <= width && box.getMinY() >= 0) << "the icon leaves the screen";
}

// The hunter has one dot left and a zombie hangs on his harpoon's rope
// when a snake bites him: the hunt ends there, and its end screen comes in
// whole (its buttons too) and says he was knocked out. The level's animals come out at random; the
// two snakes that take his dots are put at his feet.
TEST_F(KnockOutTold, AKnockOutWhileAZombieIsOnTheRopeEndsTheHuntWithItsEndScreen) {
    GameScene* scene = openLevel(2, "5");
    ASSERT_NE(scene, nullptr) << "the swamp level did not open";
    auto* level = scene->getLevel().get();
    const auto player = scene->getPlayer();
    ASSERT_EQ(player->_hitPoints, 2);
    // The first dot: a snake at his feet, which then goes its way (it is
    // taken out of the level once it has bitten, so that the hunt that
    // follows meets no more of it).
    const auto snake = level->addGroundHazard(player->getPosition());
    ASSERT_NE(snake, nullptr);
    ASSERT_TRUE(runGameUntil([&] { return player->_hitPoints == 1; }, 5)) << "the snake never bit";
    snake->removeFromWorld();
    ASSERT_TRUE(runGameUntil([&] { return !player->_stunned && player->_stunCooldown <= 0; }, 10));

    // The scripted player hunts until a zombie is on the rope, not yet
    // caught.
    const auto onTheRope = [&] {
        for (const auto& zombie : level->_zombies)
            if (zombie && (zombie->_harpooned || zombie->_approachingHook) && !zombie->_liftedToCage) return true;
        return false;
    };
    {
        GameSceneBot bot(scene);
        bot.attach();
        runGameUntil([&] { return onTheRope() || player->_hitPoints < 1; }, 120);
        bot.detach();
    }
    ASSERT_TRUE(onTheRope()) << "no zombie was harpooned; hit points " << player->_hitPoints << ", caught "
                             << level->_progressCount;
    ASSERT_EQ(player->_hitPoints, 1);
    // The last: another snake at his feet.
    ASSERT_NE(level->addGroundHazard(player->getPosition()), nullptr);
    // On the rope in the frame before the bite.
    bool ropeBefore = false, rope = onTheRope();
    ASSERT_TRUE(runGameUntil(
        [&] {
            ropeBefore = rope;
            rope = onTheRope();
            return player->_hitPoints == 0;
        },
        5))
        << "the second snake never bit";
    ASSERT_TRUE(ropeBefore) << "the zombie left the rope before the knock-out";

    // The end screen, buttons and all, within the time its pieces take to
    // come in.
    ASSERT_TRUE(runGameUntil([&] { return scene->getEndingPopup() && scene->getEndingPopup()->areButtonsShown(); }, 5))
        << "no end screen with its buttons 5 s after the knock-out";
    GameplayPopup* end = scene->getEndingPopup().get();
    TextContainer* why = end->getEndReason();
    ASSERT_NE(why, nullptr) << "the end screen does not say why the hunt ended";
    EXPECT_EQ(why->getText(), "被野兽咬了！ 你被打晕了，体力用完，狩猎结束。");
    runSeconds(1);
    EXPECT_EQ(whyNotSeen(why), "");
}

} // namespace
} // namespace gx::test
