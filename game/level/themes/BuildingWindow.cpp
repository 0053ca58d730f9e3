/*
 * Shows a facade light as one of two frames and swaps them on a countdown. Each init picks the
 * frame pair by type and draws at random which frame shows first and whether the light changes at
 * all. A window is then driven by a scheduled callback, a neon sign by its per-frame update. Both
 * take the frame multiplier off `_countdown`, and when it runs out they set a new wait, show the
 * frame `_showingB` does not name and flip the flag. The flag must therefore match the picture in
 * `_lightSprite`.
 */
#include "game/level/themes/BuildingWindow.h"

#include "game/core/shell/Clock.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/core/shell/FPSManager.h"
#include "game/level/themes/ThemeParts.h"

#include <cmath>
#include <cstdio>

namespace {

float frameFactor() {
    return FPSManager::getInstance()->getFrameMultiplier();
}

float whole(float v) {
    return std::trunc(v);
}

void showFrame(const std::shared_ptr<gx::Sprite>& sprite, const std::string& frame) {
    setSpriteFrameByName(sprite, frame);
}

} // namespace

std::shared_ptr<BuildingWindow> BuildingWindow::create() {
    auto* object = new (std::nothrow) qm_node_allocator<BuildingWindow>();
    if (!object) return nullptr;
    auto window = qm_node_allocator<BuildingWindow>::wrap(object);
    object->retain();
    object->autorelease();
    return window;
}

std::shared_ptr<BuildingWindow> BuildingWindow::createWithType(WindowTypes type) {
    auto window = create();
    if (!window || !window->initWithWindowType(type)) return nullptr;
    return window;
}

BuildingWindow::~BuildingWindow() {
    _lightSprite.reset();
}

bool BuildingWindow::initWithWindowType(WindowTypes type) {
    if (!gx::Sprite::init()) return false;
    setAnchorPoint(gx::Vec2(0, 0));
    _windowType = type;
    _switching = true;
    switch (type) {
    case kWindowStyle1:
        _frameA = "city_building_window_1_1.png";
        _frameB = "city_building_window_1_2.png";
        break;
    case kWindowStyle2:
        _frameA = "city_building_window_2_1.png";
        _frameB = "city_building_window_2_2.png";
        break;
    default:
        _frameA = "city_building_window_3_1.png";
        _frameB = "city_building_window_3_2.png";
        _switching = false;
        break;
    }
    // This draw can turn switching off but never on, so about one in five windows of the first two
    // styles switches and the default style stays fixed.
    if (randomUnit() < 0.8f) _switching = false;
    _showingB = false;
    if (randomUnit() < 0.25f) _showingB = true;
    _lightSprite = theme::frameSprite(_showingB ? _frameB : _frameA, gx::Vec2(0, 0), gx::Vec2(0.5f, 0.5f));
    theme::addTo(this, _lightSprite);
    // A window that does not switch gets no callback, so it keeps its first frame for good.
    if (_switching) {
        _countdown = whole(randomIntBetween(30, 400));
        char key[96];
        std::snprintf(key, sizeof(key), "tryToChandeWindowGraphics%F", getCurrentTime());
        schedule([this](float) { tryToChangeWindowGraphics(); }, 0.1f, key);
    }
    return true;
}

void BuildingWindow::tryToChangeWindowGraphics() {
    // The countdown is counted in calls, not seconds: at a multiplier of 1, a wait of 100 takes
    // 100 calls 0.1 s apart, about 10 seconds.
    _countdown -= frameFactor();
    if (_countdown > 0) return;
    _countdown = whole(randomIntBetween(100, 600));
    showFrame(_lightSprite, _showingB ? _frameA : _frameB);
    _showingB = !_showingB;
}

std::shared_ptr<BuildingNeonSign> BuildingNeonSign::create() {
    auto* object = new (std::nothrow) qm_node_allocator<BuildingNeonSign>();
    if (!object) return nullptr;
    auto sign = qm_node_allocator<BuildingNeonSign>::wrap(object);
    object->retain();
    object->autorelease();
    return sign;
}

std::shared_ptr<BuildingNeonSign> BuildingNeonSign::createWithType(int type) {
    auto sign = create();
    if (!sign || !sign->initWithType(type)) return nullptr;
    return sign;
}

BuildingNeonSign::~BuildingNeonSign() {
    _lightSprite.reset();
}

bool BuildingNeonSign::initWithType(int type) {
    if (!gx::Sprite::init()) return false;
    setAnchorPoint(gx::Vec2(0, 0));
    _signType = type;
    const char* word = type == kFood ? "food" : type == kOpen ? "open" : "dragon";
    // An unknown type already has the dragon's word, and its stored type must agree, because
    // `update` picks the rhythm and the sound by `_signType`.
    if (type != kFood && type != kOpen) _signType = kDragon;
    _frameA = std::string("city_neonsign_") + word + "_1.png";
    _frameB = std::string("city_neonsign_") + word + "_2.png";
    theme::addTo(
        this, theme::frameSprite(std::string("city_neonsign_") + word + ".png", gx::Vec2(0, 0), gx::Vec2(0.5f, 0.5f)));
    _showingB = false;
    float litChance = 0.8f;
    if (randomUnit() < 0.5f) {
        _flickering = true;
        litChance = 0.33f;
    }
    if (randomUnit() < litChance) _showingB = true;
    // The dragon is made to flicker only after the draws above, so its starting frame may still
    // have used either chance.
    if (_signType == kDragon) _flickering = true;
    _lightSprite = theme::frameSprite(_showingB ? _frameB : _frameA, gx::Vec2(0, 0), gx::Vec2(0.5f, 0.5f));
    theme::addTo(this, _lightSprite);
    _countdown = whole(randomIntBetween(30, 60));
    _switchesLeft = 1;
    scheduleUpdate();
    return true;
}

void BuildingNeonSign::update(float) {
    if (!_flickering) return;
    const float k = frameFactor();
    // Stops falling once it is below 0. A swap that comes while it is above 0 makes no sound, so
    // quick swaps in a burst do not each start a rattle.
    if (_soundCooldown >= 0) _soundCooldown -= k;
    _countdown -= k;
    if (_countdown > 0) return;
    // The dragon alternates at an even pace of 120 units, with no sound and no random draws.
    if (_signType == kDragon) {
        _countdown = 120;
    } else {
        if (_soundCooldown <= 0) {
            const char* sound = randomUnit() < 0.6f ? "neon_rattle_1.aifc" : "neon_rattle_2.aifc";
            const float volume = randomFloatBetween(0.2f, 0.7f);
            // A pitch is drawn to keep the order of the draws; the sound
            // player takes none.
            (void)randomFloatBetween(0.7f, 1.3f);
            SoundPlayer::getInstance()->playPositionalEffect(sound, getPosition(), volume);
            _soundCooldown = 12;
        }
        // A burst ends here with a long pause, and this tick swaps the frame too. The count is
        // made odd so that the swaps between two pauses are even: a draw of 4 becomes 5, and 5
        // short swaps plus the one that opens the next pause make 6. The sign thus rests on its
        // starting frame in each long pause. The initial count of 1 keeps to the same rule.
        if (_switchesLeft <= 0) {
            const int d = static_cast<int>(whole(randomIntBetween(2, 12)));
            _switchesLeft = d % 2 == 1 ? d : d + 1;
            _countdown = whole(randomIntBetween(60, 360));
        } else {
            _switchesLeft -= 1;
            _countdown = whole(randomIntBetween(2, 7));
            if (randomUnit() < 0.2f) _countdown = whole(randomIntBetween(20, 30));
        }
    }
    showFrame(_lightSprite, _showingB ? _frameA : _frameB);
    _showingB = !_showingB;
}
