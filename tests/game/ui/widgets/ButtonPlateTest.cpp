// A button's plate is a solid box: whatever lies behind a button (the
// kiosk's pipes, the world map's sea and bushes, the homeland's room) never
// shows through it, though most plates are tinted only part-way (a black at a
// fifth). The screens' buttons are drawn over two very different backdrops;
// inside its outline a plate shows the same pixels over both.

#include "game/core/shell/UiTestSupport.h"

#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/RenderTexture.h"
#include "game/ui/widgets/ButtonCatalogue.h"
#include "game/ui/widgets/ButtonGraphics.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace gx::test {
namespace {

constexpr float kCentreX = 240, kCentreY = 160;

class ButtonPlateTest : public UiTest {
protected:
    struct Picture {
        int width = 0, height = 0;
        std::vector<unsigned char> rgba;
        const unsigned char* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    };

    // The button drawn over a backdrop of one colour, as the screen shows it.
    Picture over(ButtonGraphics& button, float r, float g, float b) {
        const Size size = director->getWinSize();
        Picture picture;
        RenderTexture* target = RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
        EXPECT_NE(target, nullptr);
        if (!target) return picture;
        target->retain();
        target->beginWithClear(r, g, b, 1);
        button.visit(director->getRenderer(), scene->getNodeToWorldTransform(), Node::FLAGS_TRANSFORM_DIRTY);
        target->end();
        director->getRenderer()->render();
        if (Image* image = target->newImage(true)) {
            picture.width = image->getWidth();
            picture.height = image->getHeight();
            picture.rgba.assign(image->getData(), image->getData() + picture.width * picture.height * 4);
            image->release();
        }
        target->release();
        return picture;
    }

    // Pixels inside `inside` (in points from the button's middle) that differ
    // by more than a rounding step between the two pictures, and pixels
    // outside `outside` that do.
    struct Count {
        int insideChanged = 0, insideSeen = 0, outsideChanged = 0;
    };
    static Count compare(const Picture& a, const Picture& b, const std::function<bool(float, float)>& inside,
                         const std::function<bool(float, float)>& outside) {
        Count c;
        if (a.rgba.empty() || a.width != b.width || a.height != b.height) return c;
        const float scale = a.width / kWinWidth; // pixels a point
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) {
                // The plates are laid out symmetrically round the middle, so
                // the picture's row order does not matter.
                const float px = (x + 0.5f) / scale - kCentreX, py = (y + 0.5f) / scale - kCentreY;
                const unsigned char *p = a.at(x, y), *q = b.at(x, y);
                bool changed = false;
                for (int i = 0; i < 3; ++i) changed = changed || std::abs(p[i] - q[i]) > 2;
                if (inside(px, py)) {
                    ++c.insideSeen;
                    c.insideChanged += changed ? 1 : 0;
                } else if (outside(px, py)) {
                    c.outsideChanged += changed ? 1 : 0;
                }
            }
        return c;
    }
};

TEST_F(ButtonPlateTest, NothingBehindAButtonShowsThroughItsPlate) {
    struct Case {
        int type;
        const char* where;
        bool disabled;
    };
    const Case cases[] = {
        {32, "the kiosk's and the world map's shop", false},
        {3, "the kiosk's way to the homeland", false},
        {173, "the kiosk's black market", false},
        {0, "the kiosk's catch button", false},
        {2, "the world map's way to the kiosk", false},
        {4, "the world map's activities", false},
        {5, "the plus by the counters", false},
        {153, "the homeland's factory upgrade", false},
        {63, "the homeland's way back", false},
        {21, "a small-rimmed box", false},
        {156, "the homeland's speed-up, greyed while it cannot be used", true},
        {36, "the homeland's round information button", false},
        {160, "the shop's small round button", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const ButtonLook& look = buttonLookForType(c.type);
        auto button = ButtonGraphics::create(c.type);
        ASSERT_NE(button, nullptr);
        button->setPosition(Vec2(kCentreX, kCentreY));
        if (c.disabled) button->setDisabledLook();
        std::function<bool(float, float)> inside, outside;
        if (look.background == ButtonBackground::Box) {
            // The plate is 12 points wider and taller than the button, with
            // corners rounded some 18 points; its body reaches to 5 points
            // from its sides and top and 4.5 from its foot (a shadow under
            // it). Checked 2 points in from that, and what is more than 20
            // points off the plate is the backdrop.
            const float hw = look.width / 2 + 5 - 2, hh = look.height / 2 + 1.5f - 2, r = 18 - 2;
            inside = [=](float x, float y) {
                const float qx = std::max(std::fabs(x) - (hw - r), 0.f), qy = std::max(std::fabs(y) - (hh - r), 0.f);
                return std::fabs(x) <= hw && std::fabs(y) <= hh && std::hypot(qx, qy) <= r;
            };
            const float pw = look.width / 2 + 6, ph = look.height / 2 + 6;
            outside = [=](float x, float y) { return std::fabs(x) > pw + 20 || std::fabs(y) > ph + 20; };
        } else {
            ASSERT_EQ(look.background, ButtonBackground::Round);
            // A 66-point disc at the look's scale.
            const float radius = 33 * look.roundScale;
            inside = [=](float x, float y) { return std::hypot(x, y) <= radius - 3; };
            outside = [=](float x, float y) { return std::hypot(x, y) > radius + 26; };
        }
        const Picture light = over(*button, 0.98f, 0.92f, 0.2f), dark = over(*button, 0.05f, 0.1f, 0.45f);
        const Count count = compare(light, dark, inside, outside);
        ASSERT_GT(count.insideSeen, 400);
        EXPECT_GT(count.outsideChanged, 1000) << "the two backdrops show round the button";
        EXPECT_EQ(count.insideChanged, 0)
            << "of " << count.insideSeen << " pixels of the plate, these show the backdrop";
    }
}

} // namespace
} // namespace gx::test
