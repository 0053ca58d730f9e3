// The stilt houses along the lagoon's middle horizon: the row's placement
// (no house type twice running, at most one sign), the house sprite with its
// windows, and the window that lights up, switches on its own timer and
// casts a flickering reflection on the water.

#include "game/level/themes/Catch_lagoon.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Sprite.h"
#include "game/core/shell/Clock.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/FPSManager.h"
#include "game/level/themes/ThemeParts.h"

#include <cmath>

namespace {

// One window of a house. The offset places the window on the house image and also yields where its
// reflection lies; `mirrored` flips both of them left to right.
struct WindowForm {
    BgWindowTypes type;
    gx::Vec2 offset;
    bool mirrored;
};

// `anchorY` is the fraction of the image's height that sits on the house's position, and it also
// enters the height of the reflections. `width` spaces the row and centres the reflections, so it
// has to match the art.
struct HouseForm {
    const char* image;
    float anchorY;
    float width;
    std::vector<WindowForm> windows;
};

// Types 1 to 5 index the table at type - 1; any other number, such as the 7 the row uses, gives
// the windowless sign. The tables are static, so the returned reference stays valid.
const HouseForm& houseSpec(int type) {
    static const HouseForm houses[] = {
        {"lagoon_bg_house_1.png", 0.19333333f, 80, {{kBgWindowHouse1, gx::Vec2(40, 67), false}}},
        {"lagoon_bg_house_2.png",
         0.13043478f,
         170,
         {{kBgWindowHouse2, gx::Vec2(59, 40), false},
          {kBgWindowHouse2, gx::Vec2(100, 40), false},
          {kBgWindowHouse2, gx::Vec2(144, 40), false}}},
        {"lagoon_bg_house_3.png",
         0.105f,
         125,
         {{kBgWindowHouse3Upper, gx::Vec2(72, 113), false}, {kBgWindowHouse3Lower, gx::Vec2(72, 60), false}}},
        {"lagoon_bg_house_4.png",
         0.12666667f,
         175,
         {{kBgWindowHouse4, gx::Vec2(50, 47), true},
          {kBgWindowHouse4, gx::Vec2(79, 44), true},
          {kBgWindowHouse4, gx::Vec2(121, 44), false},
          {kBgWindowHouse4, gx::Vec2(150, 47), false}}},
        {"lagoon_bg_house_5.png", 0.14102565f, 32, {{kBgWindowHouse5, gx::Vec2(25, 44), false}}},
    };
    static const HouseForm sign{"lagoon_bg_sign.png", 0.12f, 230, {}};
    return type >= 1 && type <= 5 ? houses[type - 1] : sign;
}

// The scale applies to the reflection alone; the lit and unlit sprites keep their own size.
struct WindowImages {
    const char* off;
    const char* on;
    const char* reflection;
    float scale;
};

// Returns false and leaves `images` untouched for a type without a case, so the caller's defaults,
// scale 1.2 among them, stay in force.
bool windowImages(BgWindowTypes type, WindowImages& images) {
    switch (type) {
    case kBgWindowHouse1:
        images = {"lagoon_bg_house_1_window_off.png", "lagoon_bg_house_1_window_on.png",
                  "lagoon_bg_house_1_window_blur.png", 1.2f};
        return true;
    case kBgWindowHouse2:
        images = {"lagoon_bg_house_2_window_off.png", "lagoon_bg_house_2_window_on.png",
                  "lagoon_bg_house_2_window_blur.png", 1.2f};
        return true;
    case kBgWindowHouse3Upper:
        images = {"lagoon_bg_house_3_window_1_off.png", "lagoon_bg_house_3_window_1_on.png",
                  "lagoon_bg_house_3_window_1_blur.png", 1.1f};
        return true;
    case kBgWindowHouse3Lower:
        images = {"lagoon_bg_house_3_window_2_off.png", "lagoon_bg_house_3_window_2_on.png",
                  "lagoon_bg_house_3_window_2_blur.png", 1.1f};
        return true;
    case kBgWindowHouse4:
        images = {"lagoon_bg_house_4_window_off.png", "lagoon_bg_house_4_window_on.png",
                  "lagoon_bg_house_4_window_blur.png", 1.2f};
        return true;
    case kBgWindowHouse5:
        images = {"lagoon_bg_house_5_window_off.png", "lagoon_bg_house_5_window_on.png",
                  "lagoon_bg_house_5_window_blur.png", 1.2f};
        return true;
    }
    return false;
}

// Both halves need absolute targets: the loop then swings between the same two poses and does not
// drift, however often it repeats.
gx::ActionInterval* pingPong(gx::ActionInterval* there, gx::ActionInterval* back) {
    return gx::RepeatForever::create(
        gx::Sequence::create(gx::EaseSineInOut::create(there), gx::EaseSineInOut::create(back), nullptr));
}

} // namespace

// ---- the window ----

std::shared_ptr<BgBuildingWindow> BgBuildingWindow::create(BgWindowTypes type, gx::Node* reflections,
                                                           const gx::Vec2& reflectionPosition, bool mirrored) {
    auto window = qm_node_allocator<BgBuildingWindow>::create();
    if (!window || !window->initWithWindowType(type, reflections, reflectionPosition, mirrored)) return nullptr;
    return window;
}

BgBuildingWindow::~BgBuildingWindow() {
    _window.reset();
    _reflection.reset();
}

bool BgBuildingWindow::initWithWindowType(BgWindowTypes type, gx::Node* reflections, const gx::Vec2& position,
                                          bool mirrored) {
    if (!gx::Sprite::init()) return false;
    setAnchorPoint(gx::Vec2(0, 0));
    _windowType = type;
    _canSwitch = true;
    WindowImages images{"", "", "", 1.2f};
    if (windowImages(type, images)) {
        _offImage = images.off;
        _onImage = images.on;
        _reflectionImage = images.reflection;
    }
    const float s = images.scale;
    // With even draws from 0 to 1, about a fifth of the windows can switch and two fifths start
    // lit. The two draws are independent, so about 0.8 * 0.6 = 48% stay dark for good and need no
    // reflection.
    if (randomUnit() < 0.8f) _canSwitch = false;
    _lit = randomUnit() < 0.4f;
    _window = theme::frameSprite(_lit ? _onImage : _offImage, gx::Vec2(0, 0), gx::Vec2(0.5f, 0.5f));
    theme::addTo(this, _window);

    if (_canSwitch || _lit) {
        _reflection = theme::frameSprite(_reflectionImage, position, gx::Vec2(0.5f, 0.5f));
        if (_reflection) {
            _reflection->setOpacity(100);
            _reflection->setScale(s);
            // The negative height turns the image upside down, as water shows it.
            _reflection->setScaleY(-_reflection->getScaleY());
            if (mirrored) _reflection->setScaleX(-_reflection->getScaleX());
            // The reflection hangs on the shared node, not on this window, so the window's own
            // flip and position do not reach it; that is why it is mirrored and placed separately.
            theme::addTo(reflections, _reflection);
            const float a = 5 + randomUnit();
            const float b = 5 + randomUnit();
            _reflection->setSkewX(a * (2 * randomUnit() - 1));
            _reflection->setSkewY(b * (2 * randomUnit() - 1));
            const float t1 = 1.5f + 2 * randomUnit();
            const float t2 = 1.5f + 2 * randomUnit();
            _reflection->runAction(pingPong(gx::SkewTo::create(t1, 0, a), gx::SkewTo::create(t2, 0, -a)));
            const float t3 = 1.5f + 2 * randomUnit();
            const float t4 = 1.5f + 2 * randomUnit();
            _reflection->runAction(pingPong(gx::SkewTo::create(t3, b, 0), gx::SkewTo::create(t4, -b, 0)));
            // Read after the flips, so the targets keep their signs. With sx 1.2, sy -1.2 and both
            // deltas 0.1, the scale swings between (1.3, -1.1) and (1.1, -1.3): wider while
            // shorter, then the reverse. The deltas stay near 0.15 at most, too small to turn the
            // image over.
            const float sx = _reflection->getScaleX();
            const float sy = _reflection->getScaleY();
            const float dy = 0.05f + 0.1f * randomUnit();
            const float dx = 0.05f + 0.1f * randomUnit();
            const float t5 = 2 + 2 * randomUnit();
            const float t6 = 2 + 2 * randomUnit();
            _reflection->runAction(
                pingPong(gx::ScaleTo::create(t5, sx + dx, sy + dy), gx::ScaleTo::create(t6, sx - dx, sy - dy)));
            const int o = _reflection->getOpacity();
            // From the opacity of 100 set above, a swing of 20 to 50 gives targets of 120 to 150
            // and 50 to 80, all within a byte.
            const int k = static_cast<int>(randomIntBetween(0, 30)) + 20;
            const float t7 = 2 + 2 * randomUnit();
            const float t8 = 2 + 2 * randomUnit();
            // The targets wrap as bytes do.
            const auto wrap = [](int v) { return static_cast<uint8_t>(((v % 256) + 256) % 256); };
            _reflection->runAction(pingPong(gx::FadeTo::create(t7, wrap(o + k)), gx::FadeTo::create(t8, wrap(o - k))));
            // A dark window that can switch gets its reflection now but hidden, because the timer
            // only shows or hides it and never makes one.
            if (!_lit) _reflection->setVisible(false);
        }
    }

    if (_canSwitch) {
        // The first wait is drawn from a shorter range than the later ones, 30 to 400 against 100
        // to 600.
        _countdown = std::trunc(randomIntBetween(30, 400));
        schedule([this](float dt) { tryToChangeWindowGraphics(dt); }, 0.1f,
                 formatString("tryToChandeWindowGraphics%F", getCurrentTime()));
    }
    return true;
}

void BgBuildingWindow::tryToChangeWindowGraphics(float) {
    // The countdown is in ticks, not seconds: at a multiplier of 1, a count of 30 lasts 30 ticks
    // of 0.1 s, about 3 seconds.
    _countdown -= FPSManager::getInstance()->getFrameMultiplier();
    if (_countdown > 0) return;
    _countdown = std::trunc(randomIntBetween(100, 600));
    _lit = !_lit;
    setSpriteFrameByName(_window, _lit ? _onImage : _offImage);
    // The reflection may be absent if its sprite could not be made.
    if (_reflection) _reflection->setVisible(_lit);
}

// ---- the house ----

float BgItem::widthOfType(int type) {
    // Lets the row work out a house's place before the house exists.
    return houseSpec(type).width;
}

std::shared_ptr<BgItem> BgItem::create(int type, gx::Node* reflections, const gx::Vec2& position) {
    auto item = qm_node_allocator<BgItem>::create();
    if (!item || !item->initWithType(type, reflections, position)) return nullptr;
    return item;
}

bool BgItem::initWithType(int type, gx::Node* reflections, const gx::Vec2& position) {
    if (!gx::Sprite::init()) return false;
    setAnchorPoint(gx::Vec2(0, 0));
    _type = type;
    const HouseForm& form = houseSpec(type);
    _image = theme::frameSprite(form.image, gx::Vec2(0, 0), gx::Vec2(0.5f, form.anchorY));
    theme::addTo(this, _image);
    for (const WindowForm& w : form.windows) {
        // Measures from the house's middle, 10 points to the left, and puts higher windows lower
        // in the water. House 1 at (500, 20) gives x = 40 + 500 - 40 - 10 = 490 and y = 20 * 0.7 *
        // 0.193 - 67, about -64.3.
        const gx::Vec2 reflectionAt(w.offset.x + position.x - form.width / 2 - 10,
                                    position.y * 0.7f * form.anchorY - w.offset.y);
        auto window = BgBuildingWindow::create(w.type, reflections, reflectionAt, w.mirrored);
        // A window that fails is left out and the house still stands.
        if (!window) continue;
        window->setPosition(w.offset);
        // The window's sprite is centred on its node's origin, so the flip turns it in place.
        if (w.mirrored) window->setScaleX(-1);
        theme::addTo(_image, window);
        _windows.push_back(window);
    }
    return true;
}

// ---- the row ----

void Catch_lagoon::addBackgroundHouses() {
    const float left = _levelMin.x;
    const float right = _levelMax.x;
    float x = left + (2 * randomUnit() - 1) * 100;
    // Drawn once for the whole row: at 0.7 or more the row gets no sign, otherwise each place has
    // a one in four chance until a sign stands.
    const float r2 = randomUnit();
    int previousType = 0;
    float previousWidth = 0;
    bool signPlaced = false;
    _backgroundHouses.clear();
    // Tested before placing, so the last house may stand beyond the limit. For a right edge of
    // 4800 the limit is 1000.
    while (x < (right + 200) * 0.2f) {
        int t = 0;
        // Redraws until the type differs from the last; the starting 0 matches no type, so the
        // first house is free.
        do {
            t = static_cast<int>(randomIntBetween(1, 5));
        } while (t == previousType);
        int type = t;
        if (!signPlaced && r2 < 0.7f && randomUnit() < 0.25f) {
            type = 7;
            signPlaced = true;
        }
        const float w = BgItem::widthOfType(type);
        // `x` is the previous middle, so half of each width leaves a gap of 50 to 100 between
        // edges. After a width of 80 at 100, a width of 170 with a draw of 0.5 lands at 100 + 40 +
        // 85 + 75 = 300.
        const float itemX = x + previousWidth / 2 + w / 2 + 50 + 50 * randomUnit();
        const float itemY = 15 + 7 * randomUnit();
        auto item = BgItem::create(type, _houseReflections.get(), gx::Vec2(itemX, itemY));
        if (item) {
            // Must be the same point given to `create`, which has already placed the reflections
            // from it; they do not follow a later move.
            item->setPosition(gx::Vec2(itemX, itemY));
            theme::addTo(_middleHorizonRow, item);
            _backgroundHouses.push_back(item);
        }
        // Advances even when the house could not be made, which leaves a gap but guarantees that
        // the loop ends.
        x = itemX;
        previousWidth = w;
        // Keeps the drawn type even where a sign took its place, so the house after a sign differs
        // from the one the sign replaced.
        previousType = t;
    }
}
