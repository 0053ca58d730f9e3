/*
 * Builds the main menu: backdrop, logo with two swaying men, start and settings buttons, settings
 * panel and, for the first menu of a run in the normal flow, a splash on top. init assembles it
 * from back to front, since later children draw over earlier ones, and registers what can be
 * tapped in one button list. Touches become records that remember the pressed button; update turns
 * them into press animations and onTouchEnded into an action. Two flags steer the input:
 * _menuActive locks the menu under the splash and popups, and _settingsOpen picks which button ids
 * answer. Three file-wide flags outlive a menu object, so a second menu skips the splash and a
 * second press of play takes another route.
 */
#include "game/scenes/shell/MainMenu.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/events/Touch.h"
#include "engine/scene/Camera.h"
#include "engine/scene/CameraBackgroundBrush.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/base/EventCustom.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/scene/events/EventListenerTouch.h"
#include "engine/text/Label.h"
#include "game/services/analytics/AnalyticsTracker.h"
#include "game/core/shell/Clock.h"
#include "game/core/shell/Device.h"
#include "game/core/shell/GameSettings.h"
#include "game/data/save/GameState.h"
#include "game/scenes/shell/LoaderScene.h"
#include "game/scenes/shell/OnlineHooks.h"
#include "game/core/shell/QMUtils.h"
#include "game/data/scenes/SceneChanger.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/DebugVariables.h"
#include "game/scenes/shell/SettingsPopup.h"
#include "game/core/shell/ShellServices.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/ui/widgets/BuyButton.h"
#include "game/ui/widgets/PopupController.h"
#include "game/ui/widgets/ScalableBgSprite.h"
#include "game/ui/widgets/TouchPointInfo.h"
#include "game/services/store/IAPInfo.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {

// Outlives the menu object: the store catalogue and the online services are started by the first
// init after launch or after resetRunFlags, not by later menus.
bool s_servicesStarted = false;
// Set at the end of init, while the splash may still be showing, so it really says that a menu has
// been built in this run. The next init reads it and skips the splash.
bool s_titleShown = false;
// Set by the first press of play. From then on _play goes to sceneAfterMainMenu instead of working
// through the progress flags.
bool s_playPressed = false;

// Seconds from building the splash to revealing the menu. The splash picture's zoom runs for the
// same time, so both end together.
constexpr float kTitleWait = 3.0f;
// Seconds each man takes to pop up behind the banner.
constexpr float kPopInTime = 0.28f;
// Above the popups, which are added at 800, and above the menu's own children at the default
// order.
constexpr int kSplashZOrder = 5000;
const char* const kVersion = "4.4.0";

// The divisor is 2^31, so a rand() of 1073741824 gives 0.5. With a RAND_MAX of 2147483647 the
// quotient stays below 1 as a double, but the narrowing to float can round the largest values up
// to 1.0. A smaller RAND_MAX would shrink the range.
float randomFraction() {
    return static_cast<float>(static_cast<double>(std::rand()) / 2147483648.0);
}

gx::Label* bitmapLabel(const std::string& text) {
    return gx::Label::createWithBMFont("double_font.fnt", text, gx::TextHAlignment::LEFT, 0, gx::Vec2(0, 0));
}

} // namespace

bool MainMenu::wasTitleShown() {
    return s_titleShown;
}

bool MainMenu::wasPlayPressed() {
    return s_playPressed;
}

// Puts the three run flags back to their start values, so the next menu counts as the first of a
// run again, with services, splash and progress checks.
void MainMenu::resetRunFlags() {
    s_servicesStarted = false;
    s_titleShown = false;
    s_playPressed = false;
}

// The allocation returns null on failure instead of throwing, so init is called only on a real
// object; its result goes along with the pointer to decide between a menu and null.
MainMenu* MainMenu::create() {
    auto* menu = new (std::nothrow) MainMenu();
    return gx::autoreleasedOrNull(menu, menu && menu->init());
}

MainMenu::~MainMenu() {
    // A popup still open goes with the menu: its close can no longer reach it.
    for (const auto& popup : {_profilePopup, _announcementPopup})
        if (popup) popup->openerListeners().clear();
    // These callbacks capture the raw menu pointer, so their registrations have to go before the
    // object does.
    _listeners.clear();
    _touchListener.reset();
    // A menu built but never shown was never cleaned up: the pieces animated
    // from init would stay in the action manager, with callbacks into this
    // menu. (After a normal exit this finds nothing left to stop.)
    for (gx::Node* child : getChildren()) child->cleanup();
}

bool MainMenu::init() {
    syncClockOffset();
    if (!gx::Scene::init()) return false;
    if (gx::Camera* camera = getDefaultCamera())
        camera->setBackgroundBrush(gx::CameraBackgroundBrush::createNoneBrush());

    const std::shared_ptr<GameData> data = GameData::getInstance();
    data->getGeneralInfo();
    scheduleUpdate();
    const gx::Size screen = getScreenSize();
    // Comes before buildElements and the buttons, which ask for their pictures by name.
    loadMainMenuSpriteSheets();

    // Touches: one by one, never swallowed, at the scene's place in the graph.
    auto* touchListener = gx::EventListenerTouchOneByOne::create();
    touchListener->setSwallowTouches(false);
    touchListener->onTouchBegan = [this](gx::Touch* t, gx::Event* e) { return onTouchBegan(t, e); };
    touchListener->onTouchMoved = [this](gx::Touch* t, gx::Event* e) { onTouchMoved(t, e); };
    touchListener->onTouchEnded = [this](gx::Touch* t, gx::Event* e) { onTouchEnded(t, e); };
    touchListener->onTouchCancelled = [this](gx::Touch* t, gx::Event* e) { onTouchCancelled(t, e); };
    _touchListener = QMUtils::addEventListenerWithSceneGraphPriority(touchListener, this);
    // Another part of the game can ask for the account popup through this event. A popup already
    // open, or no hook to build one, makes it do nothing.
    _listeners.push_back(QMUtils::addCustomEventListenerCallWithVoid("EVENT_profileLastTS_different", [this]() {
        if (_profilePopup || !shellOnlineHooks().createAccountPopup) return;
        _profilePopup = shellOnlineHooks().createAccountPopup();
        // The lock comes before the opening: openPopupWithPopupController unlocks again when it is
        // handed null. In the other order a failed popup would leave the menu locked with nothing
        // to close.
        _menuActive = false;
        _openPopup(_profilePopup);
    }));
    _listeners.push_back(QMUtils::addCustomEventListenerCallWithVoid("EVENT_Popupannouncement", [this]() {
        if (_announcementPopup || !shellOnlineHooks().createNoticePopup) return;
        _announcementPopup = shellOnlineHooks().createNoticePopup();
        _menuActive = false;
        _openPopup(_announcementPopup);
    }));

    const ShellOnlineHooks& online = shellOnlineHooks();
    // Only noted here; the request itself waits for onEnterTransitionDidFinish. A cloud status of
    // 0, or a missing hook, means no request.
    _noticesDue = online.requestNotices && online.cloudStatus && online.cloudStatus() >= 1;
    if (!s_servicesStarted) {
        s_servicesStarted = true;
        // The store catalogue first, then purchase rewards, interstitials and
        // rewarded video: the online code decides by the debug switches what it starts.
        IAPInfo::getInstance();
        if (online.startMenuServices) online.startMenuServices();
    }

    // Both lists start empty before the first button is registered, and the margins below must be
    // set before _addButton, addDebugLabels and buildSplash, which place things by them.
    _buttons.clear();
    _touches.clear();
    QMUtils::setEventListenersEnabled(this, true);
    _marginX = 36;
    _marginY = 22;
    data->getGeneralInfo();
    _menuActive = true;
    SoundPlayer::getInstance();

    // The pictures go in before the buttons layer, the dim layer and the settings panel. All share
    // the default order, so the order of adding decides what covers what.
    buildElements(screen);

    // The bitmap fonts load now, not at the first label that needs them.
    std::vector<std::string> fonts = {"double_font.fnt", "number_font.fnt"};
    if (!TextManager::getInstance()->isChinese()) fonts.push_back("double_title_font.fnt");
    for (const std::string& font : fonts) {
        // The label is parked 5000 units left of the origin and stays a child, so the font remains
        // in use as long as the menu lives.
        if (gx::Label* label = gx::Label::createWithBMFont(font, "", gx::TextHAlignment::LEFT, 0, gx::Vec2(0, 0))) {
            label->setPosition(gx::Vec2(-5000, 0));
            addChild(label);
        }
    }
    // Practically unheard at this volume. It is the effect that playClick later plays at 0.8, run
    // once while the menu is still being built.
    SoundPlayer::getInstance()->playEffect("menu_select.aifc", 0.0001f);

    // Must exist before the first _addButton, which hangs its graphics in it.
    _buttonsLayer = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    addChild(_buttonsLayer.get());
    _addButton(kPlayButton, 91);
    _addButton(kSettingsButton, 90);

    addDebugLabels(screen);

    // Added after the buttons and before the settings panel, so it darkens the menu but not the
    // panel. It starts hidden and fully transparent; _openSettings fades it in.
    _dimLayer = gx::LayerColor::create(gx::Color4B(0, 0, 0, 255));
    _dimLayer->setOpacity(0);
    _dimLayer->setVisible(false);
    addChild(_dimLayer);

    // The panel is built once and kept hidden; opening and closing only animate and show it. Its
    // controls join the same button list as the menu's own, and isButtonIdAllowed keeps the two
    // sets apart.
    _settingsPopup = SettingsPopup::create();
    if (_settingsPopup) {
        _settingsPopup->setPosition(gx::Vec2(screen.width / 2, screen.height / 2));
        addChild(_settingsPopup.get());
        _settingsPopup->setVisible(false);
        _addSettingsButton(kSoundsToggle, _settingsPopup->getSoundsToggle());
        _addSettingsButton(kMusicToggle, _settingsPopup->getMusicToggle());
        _addSettingsButton(kNotificationsToggle, _settingsPopup->getNotificationsToggle());
        _addSettingsButton(kAccountButton, _settingsPopup->getCloudButton());
        if (std::shared_ptr<ButtonData> close = ButtonData::create()) {
            std::shared_ptr<gx::Node> holder =
                qm_node_allocator<gx::Node>::hold(static_cast<gx::Node*>(_settingsPopup->getCloseHolder()));
            std::shared_ptr<gx::Node> sprite =
                qm_node_allocator<gx::Node>::hold(static_cast<gx::Node*>(_settingsPopup->getCloseSprite()));
            // The touch area is a square reaching 45 units to each side of the origin, 90 by 90 in
            // all.
            close->setupWithRect(gx::Rect(-45, -45, 90, 90), holder, sprite, kSettingsClose);
            _buttons.push_back(close);
        }
        // Without the online services there is no account to open.
        if (!shellOnlineHooks().createAccountPopup) {
            // A disabled button is skipped by getButtonAtPosition, so a tap on it does nothing;
            // the next line only changes how it looks.
            if (auto account = getButtonWithId(kAccountButton)) account->disable();
            _settingsPopup->getCloudButton()->setDisabledLook();
        }
    }

    data->reportAchievementProgress();

    const std::shared_ptr<DebugVariables> debug = DebugVariables::getInstance();
    // The splash needs the normal flow and the first menu of the run. In this branch _showMainMenu
    // is not called, so the menu appears without the logo animation, without starting music and
    // without the new player's redirect to the kiosk.
    if (!debug->normalFlow || s_titleShown) {
        _mainMenuShown = true;
        gx::logAt(gx::LogLevel::Debug, "main menu: built, shown at once");
    } else {
        buildSplash(screen);
        // Takes back the unlock made earlier in init. The menu is unlocked again when the splash
        // has slid away.
        _menuActive = false;
        _mainMenuShown = false;
        gx::logAt(gx::LogLevel::Debug, "main menu: built, splash first");
    }
    s_titleShown = true;
    return true;
}

// Builds the backdrop and the logo group. In the group the order of adding is the depth: glow, the
// two men, the title banner over them, then their fingers over the banner.
void MainMenu::buildElements(const gx::Size& screen) {
    const float w = screen.width;
    const float h = screen.height;

    _gradientBackground = QMUtils::createSprite("mainmenu_bg_gradient.png", gx::Vec2(0, 0), gx::Vec2(0, 0), false, 1);
    if (_gradientBackground) {
        // Stretches a picture 20 wide and 768 high over the whole screen: a width of 1024 gives a
        // horizontal scale of 51.2.
        _gradientBackground->setScaleX(w / 20);
        _gradientBackground->setScaleY(h / 768);
        addChild(_gradientBackground.get());
    }

    if (auto background =
            QMUtils::createSprite("mainmenubg.jpg", gx::Vec2(w / 2, h / 2), gx::Vec2(0.5f, 0.5f), true, 1)) {
        // The picture is fitted to the screen's height and its width follows. Where the screen is
        // wider than the result, the gradient behind shows at the sides. A picture without height
        // keeps its scale, which avoids a division by zero.
        const float pictureHeight = background->getContentSize().height;
        if (pictureHeight > 0) background->setScale(h / pictureHeight);
        addChild(background.get());
    }

    // The container's scale follows the screen height: 768 gives 1, 640 gives 1 - 128 * 0.15 / 128
    // = 0.85. Its children are placed relative to its origin, 30 above the screen's centre.
    // Without it there is no logo and no swaying, and the later code checks for that.
    _logoContainer = QMUtils::createSprite("empty_mainmenu.png", gx::Vec2(w / 2, h / 2 + 30), gx::Vec2(0, 0), false,
                                           1 + (h - 768) * 0.15f / 128);
    if (!_logoContainer) return;
    addChild(_logoContainer.get());

    _logoGlow = QMUtils::createSprite("logo_glow.png", gx::Vec2(0, 0), gx::Vec2(0.5f, 0.5f), false, 2);
    if (_logoGlow) _logoContainer->addChild(_logoGlow.get());
    // The anchor, about a fifth of the way up the picture, is the fixed point when the man is
    // scaled or skewed, so he pops up and leans from there. His fingers need the same anchor and
    // position to stay on his hands.
    _olekSprite = QMUtils::createSprite("mainmenu_olek.png", gx::Vec2(78, 56), gx::Vec2(0.5f, 0.18571429f), false, 1);
    if (_olekSprite) _logoContainer->addChild(_olekSprite.get());
    _tamSprite = QMUtils::createSprite("mainmenu_tam.png", gx::Vec2(-60, 25), gx::Vec2(0.5f, 0.18571429f), false, 1);
    if (_tamSprite) _logoContainer->addChild(_tamSprite.get());
    if (auto title = QMUtils::createSprite("game_logo_title.png", gx::Vec2(0, 0), gx::Vec2(0.5f, 0.5f), false, 1))
        _logoContainer->addChild(title.get());
    // Each man's fingers curl over the banner's front, so they lie over the
    // banner while he stands behind it: a frame the size of his, on his
    // point, that shows and sways with him.
    _olekGrip =
        QMUtils::createSprite("mainmenu_olek_grip.png", gx::Vec2(78, 56), gx::Vec2(0.5f, 0.18571429f), false, 1);
    if (_olekGrip) _logoContainer->addChild(_olekGrip.get());
    _tamGrip = QMUtils::createSprite("mainmenu_tam_grip.png", gx::Vec2(-60, 25), gx::Vec2(0.5f, 0.18571429f), false, 1);
    if (_tamGrip) _logoContainer->addChild(_tamGrip.get());

    // sway reads the flag before flipping it, so Olek's first lean goes to the negative side. The
    // two calls below start one endless chain for each man.
    _olekSkewNegative = true;
    _skewTAM();
    _skewOlek();
}

// Two independent labels: the build notice needs the beta flow or a demo build, the statistics
// need both flows off. A demo build with neither flow shows both.
void MainMenu::addDebugLabels(const gx::Size& screen) {
    const std::shared_ptr<DebugVariables> debug = DebugVariables::getInstance();
    if (debug->betaFlow || debug->demoBuild) {
        if (gx::Label* build = bitmapLabel(formatString("CONFIDENTIAL BETA BUILD v%s", kVersion))) {
            build->setScale(0.4f);
            build->setAnchorPoint(gx::Vec2(0.5f, 0));
            build->setPosition(gx::Vec2(screen.width / 2, _marginY));
            addChild(build);
        }
    }
    if (debug->normalFlow || debug->betaFlow) return;
    const std::shared_ptr<GameData> data = GameData::getInstance();
    const std::shared_ptr<GameDataForGeneralInfo> info = data->getGeneralInfo();
    auto count = [](long long n) { return formatString("%lld", n); };
    // The arguments must keep the order of the fifteen placeholders in the text. The strings made
    // by count are temporaries that live until the whole call is over, so their c_str() pointers
    // stay valid. Earned plutonium is a sum of two fields, widened to long long before the
    // addition.
    const std::string text = formatString(
        "Debug stats\n\nLevel: %s\n\nZombies caught lifetime: %s\n\nLifetime earned cash: %s\nEarned cash since "
        "levelup: %s\nLifetime spent cash: %s\nSpent cash since levelup: %s\n\nLifetime earned plutonium: "
        "%s\nSpent plutonium: %s\nSpent plutonium since levelup: %s\n\nLifetime bought cash: %s\nBought cash since "
        "levelup: %s\n\nLifetime bought plutonium: %s\nBought plutonium since levelup: %s\n\nHunt count since "
        "levelup:%s\nHunt count lifetime:%s",
        count(data->getPlayerLevel()).c_str(), count(info->zombiesCaughtLifetime).c_str(),
        count(info->earnedCoinsLifetime).c_str(), count(info->earnedCoins).c_str(),
        count(info->usedCoinsLifetime).c_str(), count(info->usedCoins).c_str(),
        count(static_cast<long long>(info->levelEndRewards) + info->otherEarnedPlutonium).c_str(),
        count(info->usedPlutoniumLifetime).c_str(), count(info->usedPlutonium).c_str(),
        count(info->boughtCoinsLifetime).c_str(), count(info->boughtCoins).c_str(),
        count(info->boughtPlutoniumLifetime).c_str(), count(info->boughtPlutonium).c_str(),
        count(info->levelsPlayed).c_str(), count(info->levelsPlayedLifetime).c_str());
    if (gx::Label* stats = bitmapLabel(text)) {
        stats->setAlignment(gx::TextHAlignment::RIGHT);
        stats->setScale(0.2f);
        stats->setAnchorPoint(gx::Vec2(1, 0.5f));
        stats->setPosition(gx::Vec2(screen.width - 10, screen.height / 2));
        // 76 of 255 is about 30 percent, so the menu shows through the text.
        stats->setOpacity(76);
        addChild(stats);
    }
}

void MainMenu::buildSplash(const gx::Size& screen) {
    const float w = screen.width;
    const float h = screen.height;
    // The text table may have changed language since the packs were named.
    IAPInfo::getInstance()->refreshPackNames();
    // Scheduled before any picture is made: if the container below cannot be built the method
    // returns early, and this timer still reveals the menu.
    scheduleOnce(
        [this](float) {
            // The three flags become true together, so after the wait only _mainMenuShown can keep
            // the reveal from running.
            _titleWaitOver = true;
            _titleGraphicsReady = true;
            _titleSoundReady = true;
            if (!_mainMenuShown && _titleGraphicsReady && _titleSoundReady) _showMainMenu();
        },
        kTitleWait, "delayed_title_graphics_finished");

    _splashContainer = QMUtils::createSprite("empty_mainmenu.png", gx::Vec2(0, 0), gx::Vec2(0, 0), false, 1);
    if (!_splashContainer) return;
    addChild(_splashContainer.get(), kSplashZOrder);

    if (auto picture =
            QMUtils::createSprite("mainmenu_image.jpg", gx::Vec2(w / 2, h / 2), gx::Vec2(0.5f, 0.5f), true, 1)) {
        const gx::Size size = picture->getContentSize();
        // The larger ratio makes the picture cover the screen with some of it cut off. A 1024 by
        // 768 picture on an 1136 by 640 screen gets max(1.109, 0.833) = 1.109 and is 852 high.
        // That height is also how far the splash later slides up, enough to clear the screen.
        const float s = (size.width > 0 && size.height > 0) ? std::max(w / size.width, h / size.height) : 1.0f;
        _splashHeight = size.height * s;
        _splashContainer->addChild(picture.get());
        // Starts 3 percent larger and shrinks to the exact covering size, so no edge comes into
        // view during the zoom.
        picture->setScale(1.03f * s);
        picture->runAction(gx::ScaleTo::create(kTitleWait, s));
    }
    // Half of 560 at a scale of 0.65 is 182, and twice the margin is 72, so the centre lies 254
    // from the right edge. A logo 560 wide then ends 72 short of it.
    if (auto logo = QMUtils::createSprite("game_logo_splash.png",
                                          gx::Vec2(w - 0.65f * 560 * 0.5f - 2 * _marginX, 2 * _marginX - 10),
                                          gx::Vec2(0.5f, 0), false, 0.65f))
        _splashContainer->addChild(logo.get());
}

// Called by the splash timer. It either sends a new player on to the kiosk or slides the splash
// away, unlocks the menu and starts the logo animation.
void MainMenu::_showMainMenu() {
    const std::shared_ptr<DebugVariables> debug = DebugVariables::getInstance();
    const std::shared_ptr<GameData> data = GameData::getInstance();
    if ((debug->normalFlow || debug->betaFlow) && !data->hasDoneFlag("jjdibdsf2") && data->getPlayerLevel() == 1 &&
        !debug->demoBuild && !debug->introRedirectOff) {
        gx::logAt(gx::LogLevel::Debug, "main menu: a new player starts in the kiosk");
        // The return below leaves the splash up and the menu locked, so nothing can be tapped in
        // the 0.2 s before the scene changes.
        scheduleOnce([](float) { SceneChanger::getInstance()->changeScene(SceneIds::Kiosk); }, 0.2f,
                     "delayed_skip_to_intro");
        return;
    }
    // The splash rests for 0.1 s and rises by its full height in 0.4 s; the menu takes touches
    // after that half second. Without a splash nothing would run that callback, so the other
    // branch unlocks at once.
    if (_splashContainer) {
        _splashContainer->runAction(gx::Sequence::create(
            gx::DelayTime::create(0.1f), gx::EaseSineIn::create(gx::MoveTo::create(0.4f, gx::Vec2(0, _splashHeight))),
            gx::CallFunc::create([this]() { _menuActive = true; }), nullptr));
    } else {
        _menuActive = true;
    }
    _mainMenuShown = true;
    gx::logAt(gx::LogLevel::Debug, "main menu: revealed");
    const std::shared_ptr<SoundPlayer> sound = SoundPlayer::getInstance();
    // Track 3 starts only when the current track number is 0, so any other track already set is
    // left alone.
    if (sound->getCurrentTrack() == 0) sound->playMusic(3);
    _showLogoAnimation();
}

// The effects start together and are staggered by their delays: sound at 0.1 s, banner and glow
// from 0.4 s, TAM at 0.82 s, Olek and the play button at 0.96 s. The splash is gone by 0.5 s, so
// the banner begins to grow as it leaves. Pieces that could not be built are skipped.
void MainMenu::_showLogoAnimation() {
    scheduleOnce([](float) { SoundPlayer::getInstance()->playEffect("catch_zombies_start.aifc", 1.0f); }, 0.1f,
                 "delayed_logo_sound");
    auto popIn = [](gx::Sprite* character, gx::Sprite* grip, float delay) {
        if (!character) return;
        // Flattened to nothing right away, so he is unseen during the delay. TAM's pop runs from
        // 0.82 to 1.10 s, and his fingers appear at 1.10 s.
        character->setScaleY(0);
        character->runAction(gx::Sequence::create(
            gx::DelayTime::create(delay), gx::EaseBackOut::create(gx::ScaleTo::create(kPopInTime, 1, 1)), nullptr));
        // His fists rise from behind the banner and overshoot its edge; his
        // fingers take hold of it as they come down onto it, at the pop's end.
        if (!grip) return;
        grip->setVisible(false);
        grip->runAction(gx::Sequence::create(gx::DelayTime::create(delay + kPopInTime), gx::Show::create(), nullptr));
    };
    popIn(_tamSprite.get(), _tamGrip.get(), 0.82f);
    popIn(_olekSprite.get(), _olekGrip.get(), 0.96f);
    if (_logoContainer) {
        // Read before the scale is set to 0: it depends on the screen height, and the banner must
        // settle on it after swelling to 1.1 times its size.
        const float s = _logoContainer->getScale();
        _logoContainer->setScale(0);
        _logoContainer->runAction(gx::Sequence::create(
            gx::DelayTime::create(0.4f), gx::EaseSineOut::create(gx::ScaleTo::create(0.35f, 1.1f * s)),
            gx::EaseSineInOut::create(gx::ScaleTo::create(0.14f, s)), nullptr));
    }
    if (_logoGlow) {
        _logoGlow->setScale(0);
        // Growing and turning run side by side. The full turn of 2.8 s starts at once, but the
        // glow has no size for the first 0.4 s, so only the rest of the turn is seen.
        _logoGlow->runAction(
            gx::Spawn::create(gx::Sequence::create(gx::DelayTime::create(0.4f),
                                                   gx::EaseBackOut::create(gx::ScaleTo::create(0.7f, 2)), nullptr),
                              gx::EaseSineOut::create(gx::RotateBy::create(2.8f, 360)), nullptr));
    }
    if (std::shared_ptr<ButtonData> play = getButtonWithId(kPlayButton)) {
        if (gx::Node* graphics = play->getGraphics().get()) {
            // Moved down by 500 and later raised by the same 500, the button ends where _addButton
            // placed it, whatever the screen size.
            graphics->setPosition(graphics->getPosition() - gx::Vec2(0, 500));
            // A strong pointer in the callback would make the button's own graphics hold the
            // button for as long as the action exists. The weak one lets the button go with the
            // menu.
            std::weak_ptr<ButtonData> weakPlay = play;
            graphics->runAction(gx::Sequence::create(
                gx::DelayTime::create(0.96f), gx::EaseSineOut::create(gx::MoveBy::create(0.56f, gx::Vec2(0, 500))),
                gx::CallFunc::create([weakPlay]() {
                    if (auto button = weakPlay.lock()) button->startPulsing();
                    if (shellOnlineHooks().checkTimeForGame) shellOnlineHooks().checkTimeForGame();
                }),
                nullptr));
        }
    }
}

// Runs one lean and flips the flag, so the next goes the other way. The callback at the end calls
// _skewTAM or _skewOlek, which draw a new time and size and come back here, so the swaying goes on
// by itself. The tag lets a new lean replace the old one without touching the pop-in actions on
// the same sprite.
void MainMenu::sway(gx::Sprite* character, bool& negativeFlag, float duration, float magnitude) {
    if (!character) return;
    const bool negative = negativeFlag;
    negativeFlag = !negativeFlag;
    character->stopActionByTag(kSwayTag);
    const bool isTam = character == _tamSprite.get();
    const float skew = negative ? -magnitude : magnitude;
    gx::Action* action =
        gx::Sequence::create(gx::EaseSineInOut::create(gx::SkewTo::create(duration, skew, 0)),
                             gx::CallFunc::create([this, isTam]() { isTam ? _skewTAM() : _skewOlek(); }), nullptr);
    action->setTag(kSwayTag);
    character->runAction(action);
    // His fingers sway with his fists, on the same point and in the same
    // time, so the hands stay one.
    if (gx::Sprite* grip = isTam ? _tamGrip.get() : _olekGrip.get()) {
        grip->stopActionByTag(kSwayTag);
        // A separate action without the callback: the man's own sequence alone starts the next
        // lean, so there is one chain for each man and the fingers just follow.
        gx::Action* same = gx::EaseSineInOut::create(gx::SkewTo::create(duration, skew, 0));
        same->setTag(kSwayTag);
        grip->runAction(same);
    }
}

// TAM takes 2 to 3 s for a lean of 0.8 to 1.3 degrees; Olek below is slower and wider, with 3 to 5
// s and 1 to 1.6 degrees. The random times keep the two from moving in step.
void MainMenu::_skewTAM() {
    const float r1 = randomFraction();
    const float r2 = randomFraction();
    sway(_tamSprite.get(), _tamSkewNegative, 2 + r1, 0.8f + 0.5f * r2);
}

void MainMenu::_skewOlek() {
    const float r1 = randomFraction();
    const float r2 = randomFraction();
    sway(_olekSprite.get(), _olekSkewNegative, 3 + 2 * r1, 1 + 0.6f * r2);
}

// ---- buttons and touches

bool MainMenu::isButtonIdAllowed(int buttonId, bool settingsOpen) {
    // Ids 17 to 30 answer only while the settings are open, and ids below 16 or above 31 only
    // while they are closed. 16 and 31 pass in both states.
    if (settingsOpen) return buttonId >= 16 && buttonId <= 31;
    return buttonId < 17 || buttonId > 30;
}

// Returns the first button with the id, or null if its graphics could not be built; callers have
// to check.
std::shared_ptr<ButtonData> MainMenu::getButtonWithId(int buttonId) const {
    for (const auto& button : _buttons)
        if (button->buttonId == buttonId) return button;
    return nullptr;
}

// Finds the first button in order of registration that lies under the point and may be pressed
// now. A button that fails a test is passed over, so one behind it can still be found. The point
// comes in the menu's own space but is converted as a world point, which agrees as long as the
// scene stays unmoved and unscaled at the origin.
std::shared_ptr<ButtonData> MainMenu::getButtonAtPosition(const gx::Vec2& point) const {
    for (const auto& button : _buttons) {
        gx::Node* graphics = button->getGraphics().get();
        if (!graphics) continue;
        const gx::Vec2 local = graphics->convertToNodeSpace(point);
        if (!button->touchRect.containsPoint(local)) continue;
        if (!isButtonIdAllowed(button->buttonId, _settingsOpen)) continue;
        // Visibility here is that of the graphics node itself, not of its parents. A panel that is
        // hidden as a whole therefore does not exclude its buttons; the id test above does that
        // for 17 to 30.
        if (button->isDisabled() || !graphics->isVisible()) continue;
        return button;
    }
    return nullptr;
}

// The touch's address identifies it from its beginning to its end. Records are removed when the
// touch ends or is cancelled, so a later touch at the same address does not find an old one.
std::shared_ptr<TouchPointInfo> MainMenu::touchRecordFor(gx::Touch* touch) const {
    for (const auto& record : _touches)
        if (record->touch == touch) return record;
    return nullptr;
}

void MainMenu::removeTouchRecord(gx::Touch* touch) {
    _touches.erase(std::remove_if(_touches.begin(), _touches.end(),
                                  [touch](const std::shared_ptr<TouchPointInfo>& r) { return r->touch == touch; }),
                   _touches.end());
}

// Builds a button's graphics, places them and registers the button for touches. If the graphics
// cannot be made, the id is simply absent from the list.
void MainMenu::_addButton(int buttonId, int buttonType) {
    std::shared_ptr<ButtonGraphics> graphics = ButtonGraphics::create(buttonType);
    if (!graphics) return;
    _buttonsLayer->addChild(graphics.get());
    const gx::Size screen = getScreenSize();
    const float w = graphics->touchRect.size.width;
    const float h = graphics->touchRect.size.height;
    // Play sits in the middle, and its height follows the screen: at 768 its centre is at h / 2 +
    // 90, at 640 it is 44 lower, at h / 2 + 46. The settings button keeps 22 from the left and
    // bottom edges.
    gx::Vec2 position;
    if (buttonId == kPlayButton)
        position = gx::Vec2(screen.width / 2, _marginX + h / 2 + 54 - (768 - screen.height) * 44 / 128);
    else
        position = gx::Vec2(_marginY + w / 2, _marginY + h / 2);
    if (buttonId == kPlayButton) addStandShadow(*graphics, w, h);
    std::shared_ptr<ButtonData> data = ButtonData::create();
    if (!data) return;
    data->setup(graphics->touchRect, graphics, graphics->root, buttonId, 0);
    _buttons.push_back(data);
    graphics->setPosition(position);
}

void MainMenu::addStandShadow(ButtonGraphics& button, float w, float h) {
    // The start button stands over the trees and the ground: a dark edge
    // under its box, as if it had depth, and a soft shadow cast down and to
    // the right lift it off the scene. Both hang in the pulsing holder, so
    // they grow and shrink with the box.
    if (!button.root) return;
    // The shadow box extends 6 beyond the touch area on every side. With a w of 200 the widest
    // layer is 200 + 12 + 8 = 220.
    const float boxW = w + 12, boxH = h + 12;
    const struct {
        gx::Vec2 offset;
        float grow, opacity;
    } layers[] = {{gx::Vec2(7, -12), 8, 0.28f}, {gx::Vec2(5, -9), 2, 0.38f}, {gx::Vec2(0, -6), 0, 0.85f}};
    // The layers run from the widest and faintest to the tight dark edge and get -12, -11 and -10,
    // so the edge lies over the soft shadow and all three lie behind button pieces at 0 or above.
    int z = -12;
    for (const auto& layer : layers) {
        auto shadow = ScalableBgSprite::create("generic_button_bg", boxW + layer.grow, boxH + layer.grow, 24, 0);
        if (!shadow) continue;
        shadow->setColor(gx::Color3B(14, 16, 28));
        shadow->setOpacityRatio(layer.opacity);
        shadow->setPosition(layer.offset);
        button.root->addChild(shadow.get(), z++);
    }
}

// The graphics already hang in the settings panel, so unlike in _addButton they are neither added
// nor placed, only made tappable.
void MainMenu::_addSettingsButton(int buttonId, const std::shared_ptr<ButtonGraphics>& button) {
    if (!button) return;
    std::shared_ptr<ButtonData> data = ButtonData::create();
    if (!data) return;
    data->setupWithRect(button->touchRect, button, button->root, buttonId);
    _buttons.push_back(data);
}

void MainMenu::_openSettings() {
    if (!_settingsPopup) return;
    _settingsPopup->animateIn();
    _settingsPopup->setVisible(true);
    // From here on isButtonIdAllowed lets the panel's ids through instead of the menu's.
    _settingsOpen = true;
    // Stops a closing fade that may still run; its callback would hide the panel just opened and
    // clear _settingsOpen.
    _dimLayer->stopAllActions();
    _dimLayer->setVisible(true);
    // 178 of 255 darkens the menu by about 70 percent.
    _dimLayer->runAction(gx::FadeTo::create(0.15f, 178));
}

// The panel counts as open until the 0.15 s fade is over, so the menu's buttons behind it do not
// answer while it is still leaving.
void MainMenu::_settingsClosed() {
    if (!_settingsPopup) return;
    _settingsPopup->animateOut();
    _dimLayer->stopAllActions();
    _dimLayer->runAction(gx::Sequence::create(gx::FadeOut::create(0.15f), gx::CallFunc::create([this]() {
                                                  _dimLayer->setVisible(false);
                                                  _settingsPopup->setVisible(false);
                                                  _settingsOpen = false;
                                              }),
                                              nullptr));
}

void MainMenu::_toggleSounds() {
    const std::shared_ptr<GameSettings> settings = GameSettings::getInstance();
    settings->setSoundsEnabled(!settings->isSoundsEnabled());
    if (_settingsPopup) _settingsPopup->updateToggles();
}

// Music that is already playing has to be paused or resumed in the same tap, while the sounds
// toggle above only changes its setting.
void MainMenu::_toggleMusic() {
    const std::shared_ptr<GameSettings> settings = GameSettings::getInstance();
    if (settings->isMusicEnabled()) {
        settings->setMusicEnabled(false);
        SoundPlayer::getInstance()->pauseMusic();
    } else {
        settings->setMusicEnabled(true);
        SoundPlayer::getInstance()->resumeMusic();
    }
    if (_settingsPopup) _settingsPopup->updateToggles();
}

void MainMenu::_toggleNotifications() {
    const std::shared_ptr<GameSettings> settings = GameSettings::getInstance();
    settings->setNotificationsEnabled(!settings->isNotificationsEnabled());
    if (_settingsPopup) _settingsPopup->updateToggles();
}

void MainMenu::onEnterTransitionDidFinish() {
    gx::Scene::onEnterTransitionDidFinish();
    if (!_noticesDue) return;
    // Cleared before the request, so entering the scene again does not ask a second time.
    _noticesDue = false;
    if (shellOnlineHooks().requestNotices) shellOnlineHooks().requestNotices();
}

// The point and the flag are ignored by the method called, which centres the popup on the screen.
void MainMenu::_openPopup(const std::shared_ptr<PopupController>& popup) {
    openPopupWithPopupController(popup, gx::Vec2(0, 0), false);
}

// Shows a popup and prepares for its closing. Locking the menu is the caller's part; unlocking
// happens here, at once for a null popup and otherwise when the popup reports that it has animated
// out.
void MainMenu::openPopupWithPopupController(const std::shared_ptr<PopupController>& popup, const gx::Vec2&, bool) {
    if (!popup) {
        // Nothing could be built: the menu must not stay locked.
        gx::logAt(gx::LogLevel::Warning, "main menu: the popup could not be built");
        _menuActive = true;
        return;
    }
    const gx::Size screen = getScreenSize();
    popup->setPosition(gx::Vec2(screen.width / 2, screen.height / 2));
    addChild(popup.get(), 800);
    // The settings panel it opened from stands aside while it is open: a
    // second frame's edges showed round the popup's own.
    if (_settingsOpen && _settingsPopup && _settingsPopup->isVisible()) {
        // Only hidden: _settingsOpen stays true, so the closing handler knows to bring the panel
        // back.
        _settingsPopup->setVisible(false);
        _settingsUnderPopup = true;
    }
    // So does the play button, whose box a centred popup covers all but its
    // foot: that foot read as the edge of a second panel under the popup.
    if (auto play = getButtonWithId(kPlayButton); play && play->getGraphics() && play->getGraphics()->isVisible()) {
        play->getGraphics()->setVisible(false);
        _playButtonUnderPopup = true;
    }
    // The popup keeps the listener, and the listener's callback needs the popup. A strong pointer
    // here would close that circle and keep the popup alive.
    std::weak_ptr<PopupController> weak = popup;
    // The event name carries the popup's type, for example "ANIMATED_OUT_7" for type 7. Popups of
    // the same type share the name, so the handler compares the sender's address as well.
    popup->openerListeners().push_back(QMUtils::addCustomEventListenerCallWithEventCustom(
        formatString("%s_%d", "ANIMATED_OUT", popup->getPopupType()), [this, weak](gx::EventCustom* event) {
            // Holds the popup until the handler ends, even after the menu's own pointer to it is
            // reset below.
            const std::shared_ptr<PopupController> closed = weak.lock();
            if (!closed || event->getUserData() != closed.get()) return;
            // Unlocked first, because the daily check further down may open another popup, whose
            // lock must come last.
            _menuActive = true;
            // Unregisters this listener; the dispatcher keeps it until the
            // dispatch ends.
            closed->openerListeners().clear();
            if (closed == _profilePopup) {
                _profilePopup.reset();
            } else if (closed == _announcementPopup) {
                _announcementPopup.reset();
                // The slot is emptied before this call. If another popup opens here, the panel and
                // the play button are already hidden and their flags stay set, so the closing of
                // that popup restores them.
                if (shellOnlineHooks().checkProfileDaily) shellOnlineHooks().checkProfileDaily();
            }
            // What stood aside comes back once no popup is left over it (the
            // daily check above may have opened the next one).
            if (_profilePopup || _announcementPopup) return;
            // Shown only if the settings are still open, not merely because the panel was hidden
            // earlier.
            if (_settingsUnderPopup && _settingsPopup) _settingsPopup->setVisible(_settingsOpen);
            _settingsUnderPopup = false;
            if (auto play = getButtonWithId(kPlayButton); _playButtonUnderPopup && play && play->getGraphics())
                play->getGraphics()->setVisible(true);
            _playButtonUnderPopup = false;
        }));
    popup->animateIn();
}

// Expects the menu to be locked already by runButtonAction. Each way out must either open a popup,
// whose closing unlocks it, or unlock it directly.
void MainMenu::_openAccount() {
    const ShellOnlineHooks& online = shellOnlineHooks();
    if (!online.createAccountPopup) {
        _menuActive = true;
        return;
    }
    // Without a bound account the bind form opens, network or not: only the
    // bind itself needs the server, and its failed request says so. A bound
    // account's panel waits for the server's answer, whose failure says so.
    const int status = online.cloudStatus ? online.cloudStatus() : 0;
    // Without a status hook the status counts as 0 and the popup opens at once. The same happens
    // when there is no request to wait for.
    if (status < 2 || !online.requestProfileLastTs) {
        _profilePopup = online.createAccountPopup();
        _openPopup(_profilePopup);
        return;
    }
    std::shared_ptr<BuyButton> account = _settingsPopup->getCloudButton();
    account->showLoader();
    // The reply may come after the menu has been replaced: the request keeps
    // the menu alive, and a menu no longer on the stage opens nothing.
    gx::RefPtr<MainMenu> self(this);
    online.requestProfileLastTs([self, account](int code, const std::string& message) {
        // Comes before the checks, so the loader disappears whatever the answer was.
        account->hideLoader();
        if (!self->isRunning()) return;
        if (code != 0) {
            self->_menuActive = true;
            displayTipsMsg(message);
            return;
        }
        // The event listener set up in init may have opened the popup while the reply was on its
        // way.
        if (self->_profilePopup) return;
        self->_profilePopup = shellOnlineHooks().createAccountPopup();
        // Locked again, because a notice popup closed during the wait would have unlocked the
        // menu.
        self->_menuActive = false;
        self->_openPopup(self->_profilePopup);
    });
}

// Returning false gives up the touch, so a finger put down while the menu is locked does not press
// anything after the unlock.
bool MainMenu::onTouchBegan(gx::Touch* touch, gx::Event*) {
    if (_profilePopup || _announcementPopup || !_menuActive) return false;
    const gx::Vec2 point = convertToNodeSpace(touch->getLocation());
    std::shared_ptr<TouchPointInfo> record = TouchPointInfo::create(point);
    if (!record) return false;
    record->touch = touch;
    record->currentPosition = point;
    _touches.push_back(record);
    if (std::shared_ptr<ButtonData> button = getButtonAtPosition(point)) {
        // The new record is already in the list, hence the comparison with itself. One button can
        // be pressed at a time: a second finger on another button is tracked but presses nothing.
        const bool anotherPressed = std::any_of(_touches.begin(), _touches.end(), [&](const auto& other) {
            return other != record && other->pressedButton;
        });
        if (!anotherPressed) record->pressedButton = button;
    }
    return true;
}

// Only the position changes and the pressed button is kept, so a finger may slide off the button
// and back again.
void MainMenu::onTouchMoved(gx::Touch* touch, gx::Event*) {
    if (std::shared_ptr<TouchPointInfo> record = touchRecordFor(touch))
        record->currentPosition = convertToNodeSpace(touch->getLocation());
}

void MainMenu::onTouchCancelled(gx::Touch* touch, gx::Event*) {
    removeTouchRecord(touch);
}

// A button acts only if the finger lifts over the same button it went down on and the menu is
// still active. Lifting elsewhere, or after a popup has locked the menu, just drops the record.
void MainMenu::onTouchEnded(gx::Touch* touch, gx::Event*) {
    const std::shared_ptr<TouchPointInfo> record = touchRecordFor(touch);
    if (!record) return;
    if (_menuActive && record->pressedButton) {
        const gx::Vec2 point = convertToNodeSpace(touch->getLocation());
        if (getButtonAtPosition(point) == record->pressedButton) {
            // The record goes first: an action may replace the touch list.
            removeTouchRecord(touch);
            runButtonAction(record->pressedButton->buttonId);
            return;
        }
    }
    removeTouchRecord(touch);
}

void MainMenu::playClick() {
    SoundPlayer::getInstance()->playEffect("menu_select.aifc", 0.8f);
}

void MainMenu::runButtonAction(int buttonId) {
    switch (buttonId) {
    case kPlayButton:
        if (shellOnlineHooks().beforePlay) shellOnlineHooks().beforePlay();
        playClick();
        _play();
        break;
    case kSettingsButton:
        _openSettings();
        playClick();
        break;
    case kAccountButton:
        // Locked before the call, since _openAccount may unlock the menu again when there is
        // nothing to open.
        _menuActive = false;
        _openAccount();
        break;
    case kSoundsToggle:
        _toggleSounds();
        playClick();
        break;
    case kMusicToggle:
        _toggleMusic();
        playClick();
        break;
    case kNotificationsToggle:
        _toggleNotifications();
        playClick();
        break;
    case kSettingsClose:
        _settingsClosed();
        playClick();
        break;
    default:
        break;
    }
}

void MainMenu::update(float dt) {
    // Worked out afresh each frame: all marks are cleared, then set from the touches, and only
    // then animated. A finger that slides off releases the button, and a locked menu releases them
    // all.
    for (const auto& button : _buttons) button->held = false;
    if (_menuActive) {
        for (const auto& record : _touches) {
            if (record->pressedButton && getButtonAtPosition(record->currentPosition) == record->pressedButton)
                record->pressedButton->held = true;
        }
    }
    for (const auto& button : _buttons) {
        if (button->held)
            button->animatePress();
        else
            button->animateRelease();
    }
    gx::Scene::update(dt);
}

void MainMenu::_play() {
    // Switched off before the scene change is asked for, so another tap cannot start a second one.
    QMUtils::setEventListenersEnabled(this, false);
    const std::shared_ptr<SceneChanger> changer = SceneChanger::getInstance();
    if (s_playPressed) {
        trackPlayButton(false);
        changer->changeScene(SceneInfo::getInstance()->sceneAfterMainMenu);
        return;
    }
    s_playPressed = true;
    trackPlayButton(true);

    const std::shared_ptr<DebugVariables> debug = DebugVariables::getInstance();
    const std::shared_ptr<GameState> state = GameState::getInstance();
    // With neither flow on, the progress flags are not consulted: play leads straight to the kiosk
    // with a fixed level and a zombie cap of 1.
    if (!debug->normalFlow && !debug->betaFlow) {
        changer->changeScene(SceneIds::Kiosk);
        state->levelZombieCap = 1;
        state->currentLevel = 154;
        return;
    }
    const std::shared_ptr<GameData> data = GameData::getInstance();
    const bool levelOne = data->getPlayerLevel() == 1;
    auto notDone = [&data](const char* flag) { return !data->hasDoneFlag(flag); };
    // The first matching test decides, and the kiosk is also the result when none matches. The
    // first four tests need player level 1. A level 2 player with "jjdibdsf4" and "jjdibdsf5" done
    // but not "jjdibdsf6" goes to the world map; with all three done, to the kiosk.
    int scene = SceneIds::Kiosk;
    if (notDone("jjdibdsf2") && levelOne) {
        scene = SceneIds::Kiosk;
    } else if (notDone("jjdibdsf0") && levelOne) {
        // Set before changeScene below, because the loading scene chooses the gameplay sheets by
        // the current level.
        state->setCurrentLevel(197);
        scene = SceneIds::Gameplay;
    } else if (notDone("jjdibdsf1") && levelOne) {
        state->setCurrentLevel(198);
        scene = SceneIds::Gameplay;
    } else if (notDone("jjdibdsf3") && levelOne) {
        scene = SceneIds::Kiosk;
    } else if (notDone("jjdibdsf4") || notDone("jjdibdsf5")) {
        scene = SceneIds::Kiosk;
    } else if (notDone("jjdibdsf6")) {
        scene = SceneIds::WorldMap;
    }
    changer->changeScene(scene);
}
