// The light turning round the challenge button of the kiosk's and the world
// map's heads-up display, while the challenge waits for the player: it lights
// that button's surround and lies behind the buttons beside it, so their
// icons read as they do without it.

#include <gtest/gtest.h>

#include "KioskPlayer.h"
#include "WorldMapPlayer.h"

#include "engine/platform/Screenshot.h"
#include "engine/scene/Sprite.h"
#include "game/level/hud/GameplayProgressBar.h"
#include "game/ui/widgets/ButtonGraphics.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace gx::test {
namespace {

// What a check of the icons beside the shine found.
struct IconsBeside {
    int checked = 0;     // icons within the shine's frame
    std::string covered; // what each changed icon showed, empty when none
};

template <class Player>
class ShineCheck : public Player {
protected:
    // The challenge bar a button of the scene belongs to, with its shine
    // shown.
    Sprite* shownShineOf(const ButtonData* challenge) {
        if (!challenge || !challenge->getGraphics()) return nullptr;
        auto* bar = dynamic_cast<GameplayProgressBar*>(challenge->getGraphics()->getParent());
        if (!bar || !bar->getShine() || !this->isShown(bar->getShine()) || bar->getShine()->getScale() <= 0)
            return nullptr;
        return bar->getShine();
    }

    // The shine at the largest size the game shows that light at (a machine
    // part's, three times its frame), so that its rays reach well over the
    // buttons beside it.
    static Sprite* enlarged(Sprite* shine) {
        shine->stopAllActions();
        shine->setScale(3.25f);
        return shine;
    }

    // Frames with the challenge's shine shown and hidden: over each other
    // shown button's icon that lies within the shine's frame, the middle of
    // the icon (its face, clear of its rim and of the pointers hung on its
    // corner) must be the same in both, but for the odd pixel where a
    // picture leaves a gap in its face (a light behind it shows there).
    IconsBeside compareIconsBesideTheShine(Sprite* shine, const ButtonData* own,
                                           const std::vector<std::shared_ptr<ButtonData>>& buttons,
                                           const std::string& picture) {
        IconsBeside result;
        const Rect shineBox = screenBox(shine, Rect(Vec2::ZERO, shine->getContentSize()));
        int width = 0, height = 0;
        this->runFrames(1);
        const std::vector<unsigned char> with = this->readFrame(&width, &height);
        EXPECT_TRUE(writeScreenshotPNG(buildPictureFolder("hud_shine") + picture + ".png", width, height, with));
        shine->setVisible(false);
        this->runFrames(1);
        const std::vector<unsigned char> without = this->readFrame();
        shine->setVisible(true);
        if (with.size() != without.size() || with.empty()) {
            result.covered = "no frame read";
            return result;
        }
        for (const auto& button : buttons) {
            if (button.get() == own || button->isDisabled()) continue;
            auto* graphics = dynamic_cast<ButtonGraphics*>(button->getGraphics().get());
            if (!graphics || !graphics->icon || !this->isShown(graphics->icon.get())) continue;
            const Sprite* icon = graphics->icon.get();
            const Size size = icon->getContentSize();
            const Rect core =
                screenBox(icon, Rect(size.width * 0.3f, size.height * 0.3f, size.width * 0.4f, size.height * 0.4f));
            if (!core.intersectsRect(shineBox)) continue;
            ++result.checked;
            const Rect view = this->viewRect(core);
            int changed = 0, all = 0;
            for (int y = std::max(0, int(view.getMinY())); y < std::min(height, int(view.getMaxY())); ++y)
                for (int x = std::max(0, int(view.getMinX())); x < std::min(width, int(view.getMaxX())); ++x, ++all) {
                    const size_t at = (static_cast<size_t>(y) * width + x) * 4;
                    int most = 0;
                    for (int c = 0; c < 3; ++c)
                        most = std::max(most, std::abs(int(with[at + c]) - int(without[at + c])));
                    if (most > 10) ++changed;
                }
            if (changed > all / 25)
                result.covered += "button " + std::to_string(button->buttonId) + ": " + std::to_string(changed) +
                                  " of " + std::to_string(all) + " pixels of its icon changed; ";
        }
        return result;
    }
};

class KioskShine : public ShineCheck<KioskPlayer> {};
class MapShine : public ShineCheck<WorldMapPlayer> {};

TEST_F(KioskShine, TheChallengeShineLiesBehindTheButtonsBesideIt) {
    // A player with the challenge's lesson behind them, the challenge open.
    KioskScene* kiosk = enterKioskAtLevel(20, [] { GameData::getInstance()->addDoneFlag("jjdibdsf30"); });
    ASSERT_NE(kiosk, nullptr);
    runSeconds(1);
    const ButtonData* challenge = kiosk->buttonWithId(KioskScene::kChallengeButtonId);
    Sprite* shine = shownShineOf(challenge);
    ASSERT_NE(shine, nullptr) << "the waiting challenge shows its shine";
    const IconsBeside found = compareIconsBesideTheShine(shine, challenge, kiosk->getButtons(), "kiosk");
    EXPECT_GE(found.checked, 1) << "a button stands within the shine's reach";
    EXPECT_EQ(found.covered, "");
    // However far its light reached, it would lie behind them.
    const IconsBeside wide = compareIconsBesideTheShine(enlarged(shine), challenge, kiosk->getButtons(), "kiosk_wide");
    EXPECT_GE(wide.checked, 2);
    EXPECT_EQ(wide.covered, "");
}

TEST_F(MapShine, TheChallengeShineLiesBehindTheButtonsBesideIt) {
    WorldMap* map = launchToMap(17, [] { GameData::getInstance()->addDoneFlag("jjdibdsf30"); });
    ASSERT_NE(map, nullptr);
    runSeconds(1);
    const std::shared_ptr<ButtonData> challenge = map->findButton(302);
    Sprite* shine = shownShineOf(challenge.get());
    ASSERT_NE(shine, nullptr) << "the waiting challenge shows its shine";
    const IconsBeside found = compareIconsBesideTheShine(shine, challenge.get(), map->getButtons(), "map");
    EXPECT_GE(found.checked, 1) << "a button stands within the shine's reach";
    EXPECT_EQ(found.covered, "");
    // However far its light reached, it would lie behind them.
    const IconsBeside wide =
        compareIconsBesideTheShine(enlarged(shine), challenge.get(), map->getButtons(), "map_wide");
    EXPECT_GE(wide.checked, 2);
    EXPECT_EQ(wide.covered, "");
}

} // namespace
} // namespace gx::test
