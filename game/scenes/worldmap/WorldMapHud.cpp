// The world map's HUD: its buttons, the area panels with the count of newly
// seen zombie kinds, the droid shop element, the per-frame layout that lets
// panels and widgets follow the scroll, and hiding and showing the HUD.

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionTween.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "game/services/analytics/AnalyticsTracker.h"
#include "game/core/shell/Device.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/QMNSUD.h"
#include "game/ui/widgets/CurrencyIndicator.h"
#include "game/level/hud/GameplayProgressBar.h"
#include "game/catalogues/shop/ShopIds.h"
#include "game/scenes/shop/ShopScreen.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/ui/widgets/ScalableBgSprite.h"
#include "game/ui/widgets/TouchPointInfo.h"
#include "game/scenes/worldmap/WorldMap.h"
#include "game/scenes/worldmap/HudButtonBox.h"
#include "game/ui/widgets/BuyButton.h"
#include "game/ui/widgets/ShownBox.h"
#include "game/scenes/worldmap/WorldMapItems.h"
#include "game/scenes/worldmap/WorldMapSearchProgress.h"
#include "game/catalogues/zombies/ZombieIds.h"
#include "game/catalogues/zombies/ZombieInfoForProducts.h"

#include <algorithm>
#include <cmath>

namespace {

// Builds the HUD, keeps it in step with the scroll and takes it away and back. Buttons are
// registered in _buttons under an id, and touches, tutorials and popups reach them through
// findButton and buttonAtPoint. Most of the HUD's parts have a home position, set when they are
// made, which hideUI moves them away from and showUI returns them to; panels and search widgets
// are instead placed by layoutHud from the scroll position and _uiHideRatio. Tutorials hide the
// HUD by visibility, apart from these moves. createHud depends on the order of its calls, as some
// parts are laid out from earlier ones.
constexpr int kHudMoveTag = 502;
// A move replaces a running one with the same tag on the same node. hideUI and showUI therefore
// have to use the same tag for the same part, or both moves would run at once and pull it two
// ways.
constexpr int kHudSlideTag = 503;
// The area strip: the step between two heads, how much further down than
// the heads its plate reaches, and where a locked head's level stands under
// the head's middle.
constexpr float kHeadStep = 72;
constexpr float kPlateFoot = 10;
constexpr float kLevelLabelY = -35;

// The map that hears of ready homeland products, if any.
WorldMap* s_productsListenerOwner = nullptr;

std::shared_ptr<gx::Label> bmLabel(const std::string& text) {
    return qm_node_allocator<gx::Label>::hold(gx::Label::createWithBMFont("double_font.fnt", text));
}

} // namespace

// Makes a button, hangs it under the UI node, registers it and puts it at the home its id calls
// for. The homes are kept in members because the sliding in hideUI and showUI starts from them.
// Without ButtonData the graphics come back with no parent and no entry in _buttons; without
// graphics the result is null.
std::shared_ptr<ButtonGraphics> WorldMap::createButton(int id, int type) {
    auto graphics = ButtonGraphics::create(type);
    auto data = ButtonData::create();
    if (!graphics || !data) return graphics;
    _uiNode->addChild(graphics.get());
    data->setup(graphics->touchRect, graphics, graphics->root, id, type == 31 ? 1 : 0);
    _buttons.push_back(data);
    const gx::Size screen = getScreenSize();
    const float m = _uiMargin;
    // The margin is kept from the box the button draws, which reaches a few
    // points beyond its touch rectangle: at the touch rectangle's edge the
    // box's outer edge was cut by the screen's.
    const gx::Rect drawn = hudButtonDrawnRect(*graphics);
    const float w = drawn.size.width, h = drawn.size.height;
    gx::Vec2 home;
    switch (id) {
    case 1:
        _kioskButton = graphics;
        graphics->setScale(1);
        // The home is the box's middle. On a screen 1024 wide, with a margin of 10 and a box 100
        // wide and high, it is (964, 60), which leaves the margin free at the right and below.
        home = _kioskButtonHome = gx::Vec2(screen.width - m - w / 2, m + h / 2);
        break;
    case 2:
        _currencyShopButton = graphics;
        graphics->setScale(1);
        home = _currencyShopButtonHome = gx::Vec2(screen.width - m - w / 2, screen.height - m - h / 2);
        break;
    case 3:
        _shopButton = graphics;
        graphics->setScale(1);
        home = _shopButtonHome = gx::Vec2(m + w / 2, m + h / 2);
        break;
    case 4:
        _eventsButton = graphics;
        graphics->setScale(1);
        home = _eventsButtonHome = gx::Vec2(m + w / 2, screen.height - m - h / 2);
        break;
    case 300:
        _homelandButton = graphics;
        // Counts from the shop button's home, so button 3 has to be made before button 300. With
        // boxes 100 wide and a margin of 10 the shop's middle is at 60 and this one's at 170: one
        // margin lies between them, as long as both boxes are equally wide.
        home = _homelandButtonHome = gx::Vec2(m + _shopButtonHome.x + w, m + h / 2);
        break;
    // Other ids, such as 5, keep the origin; button 5 is handed to the droid shop element, which
    // has a home of its own.
    default:
        break;
    }
    graphics->setPosition(home);
    if (id == 1) {
        _kioskCountBadge = QMUtils::createSpriteFromFrame("zombie_list_zombie_count_bg.png");
        if (_kioskCountBadge) {
            _kioskCountBadge->setPosition(gx::Vec2(-56, 56));
            (graphics->root ? graphics->root.get() : graphics.get())->addChild(_kioskCountBadge.get());
            _kioskCountLabel = bmLabel("");
            if (_kioskCountLabel) {
                const gx::Size badge = _kioskCountBadge->getContentSize();
                _kioskCountLabel->setPosition(gx::Vec2(badge.width / 2, badge.height / 2));
                _kioskCountLabel->setScale(0.5f);
                // The anchor lies a little below the middle, which lifts the digits slightly in
                // the badge.
                _kioskCountLabel->setAnchorPoint(gx::Vec2(0.5f, 0.4f));
                _kioskCountBadge->addChild(_kioskCountLabel.get());
            }
        }
        updateKioskCountBadge();
    }
    if (id == 300) {
        // The homeland button takes its products-ready look at once, or the
        // moment a plant finishes while the map is shown.
        const auto game = GameData::getInstance();
        // The listener holds a bare pointer to this map, so stopListeningForHomelandProducts has
        // to run before the map goes away. The owner is noted so that an older map can't take the
        // listener from a newer one.
        s_productsListenerOwner = this;
        game->setProductsListener([this](bool waiting) {
            if (waiting) onHomelandProductsReady(1);
        });
        // This has to come after the button is registered and _homelandButton is set, as both are
        // looked up by the call. The 0 keeps it silent: the products were ready before the map
        // opened.
        if (game->hasUncollectedFactoryProducts()) onHomelandProductsReady(0);
    }
    return graphics;
}

// Turns the button to its ready look once per map; later calls end at the flag, sound included.
// The count decides about the sound alone: above 0 it plays, at 0 the look changes quietly.
void WorldMap::onHomelandProductsReady(int count) {
    if (_homelandReadyShown) return;
    _homelandReadyShown = true;
    const std::shared_ptr<ButtonData> button = findButton(300);
    if (button && _homelandButton) {
        button->startPulsing();
        _homelandButton->setButtonColor(ButtonGraphics::getGreenTextColor());
        _homelandButton->setOpacityRatio(1);
        _homelandButton->setText(TextManager::getInstance()->getText("TEXT_BUTTON_PLANT_COULD_GETRES"));
    }
    if (count > 0) SoundPlayer::getInstance()->playEffect("zombies_found_01.aifc", 1);
}

// Does nothing unless this map set the listener last. When a new map is made before the old one is
// gone, the old one's call must not silence the new one. An empty function takes the listener's
// place, so GameData still has something to call.
void WorldMap::stopListeningForHomelandProducts() {
    if (s_productsListenerOwner != this) return;
    s_productsListenerOwner = nullptr;
    GameData::getInstance()->setProductsListener([](bool) {});
}

// Returns the first entry with the id, or null. Ids that are to be looked up must therefore be
// unique in _buttons; the search widgets' buttons with id 0 are not told apart here.
std::shared_ptr<ButtonData> WorldMap::findButton(int id) const {
    for (const auto& button : _buttons)
        if (button->buttonId == id) return button;
    return nullptr;
}

// Where buttons overlap, the one registered first wins, whatever their drawing order.
std::shared_ptr<ButtonData> WorldMap::buttonAtPoint(const gx::Vec2& worldPoint) const {
    for (const auto& button : _buttons) {
        if (button->isDisabled() || !button->graphics) continue;
        // A button inside a hidden panel is not on the screen, however its
        // own flags stand (a search panel re-enables its buttons while the
        // panel is hidden for a tutorial).
        if (!shownOnScreen(button->graphics.get())) continue;
        if (button->containsWorldPoint(worldPoint)) return button;
    }
    return nullptr;
}

void WorldMap::updateKioskCountBadge() {
    if (!_kioskCountLabel || !_kioskCountBadge) return;
    int total = 0;
    // Adds up the counts of the kinds, not the kinds: 3 of one and 9 of another give 12.
    for (const auto& zombie : GameData::getInstance()->getZombieCollection())
        if (zombie) total += zombie->count;
    const std::string text = formatString("%d", total);
    _kioskCountLabel->setString(text);
    // More digits get a smaller scale to fit the round badge; 12 is drawn at 0.4, and three digits
    // or more at 0.3.
    _kioskCountLabel->setScale(text.size() == 1 ? 0.5f : text.size() == 2 ? 0.4f : 0.3f);
    if (total == 0) _kioskCountBadge->setVisible(false);
}

// The search widgets stand in the middle of the bottom edge. On a narrow
// screen (4:3) that middle lies under the homeland button's box, the
// find-instantly button and its caption half over it; there the widgets move
// right just far enough to stand beside it, the video button staying where it
// is.
void WorldMap::keepSearchButtonsBesideHomeland() {
    if (!_homelandButton) return;
    const float homelandRight = _homelandButtonHome.x + hudButtonDrawnRect(*_homelandButton).getMaxX();
    float halfWidth = 0;
    for (const auto& widget : _searchProgressBars)
        if (BuyButton* find = widget->getFindInstantlyButton())
            halfWidth = std::max(halfWidth, hudButtonDrawnRect(*find).size.width / 2);
    // With the homeland box ending at 440, a margin of 10, a half width of 100 and the widgets at
    // 512, the shift is 38 and they go to 550. A zero or negative shift means they already have
    // room, and they stay in the middle.
    const float shift = homelandRight + _uiMargin + halfWidth - _searchProgressPosition.x;
    if (shift > 0) {
        _searchProgressPosition.x += shift;
        // The video button's offset is counted from the widget, so the same distance is taken off
        // to keep the button in its place on the screen.
        _searchButtonOffset.x -= shift;
        layoutHud();
    }
    // A normal and a boss droid searching at once put two find buttons side
    // by side; between the homeland and kiosk buttons of a narrow screen the
    // pair does not fit, and the widget stacks them.
    const float left = _searchProgressPosition.x - homelandRight - _uiMargin;
    // Measured room is held at 1 or more, so 0 is passed only when there is no kiosk button to
    // measure against.
    const float right = _kioskButton ? std::max(1.0f, _kioskButtonHome.x + hudButtonDrawnRect(*_kioskButton).getMinX() -
                                                          _uiMargin - _searchProgressPosition.x)
                                     : 0.0f;
    for (const auto& widget : _searchProgressBars) widget->setPairRoom(std::max(left, 1.0f), right);
}

// The order matters: button 5 must exist before the droid shop element asks for it, button 3
// before button 300, and the homeland and kiosk buttons before the search widgets are moved clear
// of them. The events button comes before the boss button and the challenge bar, which are laid
// out from its box.
void WorldMap::createHud() {
    createButton(5, 31);
    createDroidShopElement();
    createButton(2, 5);
    createButton(3, 32);
    createButton(1, 2);
    createButton(300, 3);
    createButton(4, 4);
    const auto data = GameData::getInstance();
    const int level = data->getPlayerLevel();
    if (level < 4 && _homelandButton) _homelandButton->setVisible(false);
    keepSearchButtonsBesideHomeland();
    layoutFrontItems();

    const gx::Size screen = getScreenSize();
    // Laid out from the events button's drawn box, as that button is.
    const float w4 = _eventsButton ? hudButtonDrawnRect(*_eventsButton).size.width : 100;
    const float h4 = _eventsButton ? hudButtonDrawnRect(*_eventsButton).size.height : 100;
    _bossChallengeButton = ButtonGraphics::create(17);
    if (_bossChallengeButton) {
        _uiNode->addChild(_bossChallengeButton.get());
        // One row below the events button. With a height of 768, a margin of 10 and a box 100
        // high, the events box ends at 658 and this middle lies at 603, so a box of the same
        // height leaves half a margin between them.
        _bossChallengeButtonHome = gx::Vec2(_uiMargin + w4 * 0.5f, screen.height - 1.5f * _uiMargin - 1.5f * h4);
        _bossChallengeButton->setPosition(_bossChallengeButtonHome);
        auto button = ButtonData::create();
        if (button) {
            button->setup(_bossChallengeButton->touchRect, _bossChallengeButton, _bossChallengeButton->root, 304, 0);
            _buttons.push_back(button);
            // The button is hidden and disabled but still registered, so findButton(304) works
            // below level 10 too.
            if (level < 10) {
                _bossChallengeButton->setVisible(false);
                button->disable();
            }
        }
    }
    _challengeProgressBar = GameplayProgressBar::create(data->getCurrentChallenge(), 0, 0);
    if (_challengeProgressBar) {
        _challengeProgressBar->setScale(1);
        // Behind every button: the shine turning round its icon is wider
        // than the gap to the buttons beside it.
        _uiNode->addChild(_challengeProgressBar.get(), -1);
        // The bar's left edge stands one margin to the right of the events box: with a margin of
        // 10 and a box 100 wide that is 120. The offset turns that edge into the position of the
        // bar's node.
        _challengeProgressBarHome =
            gx::Vec2(2 * _uiMargin + w4 + _challengeProgressBar->getLeftEdgeOffset(),
                     _eventsButton ? _eventsButton->getPositionY() : screen.height - _uiMargin - h4 / 2);
        _challengeProgressBar->setPosition(_challengeProgressBarHome);
        auto button = ButtonData::create();
        const auto& node = _challengeProgressBar->getButton();
        if (button && node) {
            button->setup(_challengeProgressBar->getTouchRect(), node, node->root, 302, 0);
            _buttons.push_back(button);
            if (level < GameData::midGameLevel()) {
                _challengeProgressBar->setVisible(false);
                button->disable();
            }
        }
    }
}

// Compares the kinds unlocked now with the number stored when the cards were last opened: 12 now
// and 9 then give 3. The sum runs over the areas together, so the result isn't tied to one panel.
// A stored number above the present one counts as nothing new.
int WorldMap::countNewZombieKinds() {
    const auto data = GameData::getInstance();
    int total = 0;
    for (int area = 0; area < kAreaCount; ++area) total += static_cast<int>(data->getUnlockedProductInfos(area).size());
    return std::max(0, total - data->getMapZombieCount());
}

void WorldMap::createAreaPanels() {
    const gx::Size screen = getScreenSize();
    _areaHudPosition = gx::Vec2(screen.width / 2, screen.height - _uiMargin);
    for (int area = 0; area < kAreaCount; ++area) {
        auto panel = createAreaPanel(area);
        if (!panel) continue;
        _uiNode->addChild(panel.get());
        // layoutHud takes a panel's index in this list for its column, so panels must be added in
        // the order of their areas.
        _areaHuds.push_back(panel);
        panel->setPosition(_areaHudPosition);
        // The first panel is set to 0.8 just below, and the later ones copy the scale from it.
        panel->setScale(_areaHuds.front()->getScale());
        if (area == 0) panel->setScale(0.8f);
    }
}

// Builds the strip of one area: a plate, the unlocked heads followed by the locked ones, and the
// button that opens the cards. An area without unlocked kinds gets an empty panel instead of null,
// which keeps its place in the list but has no button, glow or badge. Positions are relative to
// the panel's origin, with the strip hanging below it.
std::shared_ptr<gx::Sprite> WorldMap::createAreaPanel(int area) {
    const auto data = GameData::getInstance();
    const auto unlocked = data->getUnlockedProductInfos(area);
    const auto locked = data->getLockedProductInfosForTheme(area);
    auto panel = QMUtils::createSpriteWithAnchor("world_map_empty.png", gx::Vec2(0, 0), gx::Vec2(0, 0), 1.0f);
    if (!panel) panel = qm_node_allocator<gx::Sprite>::hold(gx::Sprite::create());
    const int slot = std::clamp(area, 0, 4);
    if (unlocked.empty()) return panel;
    // The strip's plate, under the heads, as wide as they need. Solid: the
    // sea and the island behind the strip would show through a dark fill
    // alone.
    // The heads stand kHeadStep apart: at 64 points, a locked kind's
    // readable level ("lvl 81") was as wide as the step and ran into its
    // neighbour's. The plate reaches kPlateFoot further down than the heads
    // alone need, so that the levels under the locked heads sit inside it.
    const float heads = static_cast<float>(unlocked.size() + locked.size());
    if (auto box =
            ButtonGraphics::createSolidPlate(heads * kHeadStep + 54, 90 + kPlateFoot, gx::Color3B(0, 0, 0), 0.3f)) {
        // The added height goes downwards only: the plate is kPlateFoot higher and its middle
        // sinks by half of that, so its upper edge stays at -48 + 50 = 2.
        box->setPosition(gx::Vec2(17, -43 - kPlateFoot / 2));
        panel->addChild(box.get());
    }
    // Pairs of picture and holder, unlocked kinds first. A picture that could not be made still
    // takes an entry, so the other heads keep the places the plate was sized for.
    std::vector<std::pair<std::shared_ptr<gx::Sprite>, std::shared_ptr<gx::Sprite>>> pictures;
    for (const auto& record : unlocked) {
        auto picture = QMUtils::createSpriteWithScale(record->headImage, gx::Vec2(0, 0), 0.8f);
        auto holder = QMUtils::createSpriteFromFrame("world_map_empty.png");
        if (picture) panel->addChild(picture.get());
        if (holder) panel->addChild(holder.get());
        pictures.emplace_back(picture, holder);
    }
    const bool chinese = TextManager::getInstance()->isChinese();
    for (const auto& record : locked) {
        auto picture = QMUtils::createSpriteWithScale(record->headImageGrey, gx::Vec2(0, 0), 0.8f);
        auto holder = QMUtils::createSpriteFromFrame("world_map_empty.png");
        if (picture) panel->addChild(picture.get());
        if (holder) {
            panel->addChild(holder.get());
            if (auto mark = bmLabel("?")) {
                mark->setAnchorPoint(gx::Vec2(0.5f, 0.4f));
                mark->setScale(0.5f);
                mark->setOpacity(76);
                holder->addChild(mark.get());
            }
            if (auto label = bmLabel(chinese ? formatString("lvl %d", zombieUnlockLevel(record->zombieId)) : "")) {
                // Under the face's chin, inside the strip's box.
                label->setPosition(gx::Vec2(0, kLevelLabelY));
                // Large enough to read: our font is 32 points, so a fifth of
                // it drew letters 6 pixels tall; at a half they stand some
                // 12 pixels tall (with their outline) in the strip's 0.8,
                // and "lvl 81" still fits under its own picture.
                label->setScale(0.5f);
                label->setOpacity(204);
                holder->addChild(label.get());
            }
        }
        pictures.emplace_back(picture, holder);
    }
    const int n = static_cast<int>(pictures.size());
    for (int i = 0; i < n; ++i) {
        // Spreads the heads evenly about x = 17, the plate's middle. With five heads they stand at
        // -127, -55, 17, 89 and 161, on a plate 414 wide that runs from -190 to 224.
        const gx::Vec2 at(i * kHeadStep - (n - 1) * kHeadStep / 2 + 17, -43);
        if (pictures[i].first) pictures[i].first->setPosition(at);
        if (pictures[i].second) pictures[i].second->setPosition(at);
    }
    auto button = ButtonGraphics::create(86);
    if (!button) return panel;
    // Puts the button at the strip's left end: with five heads x is -(360 + 20) / 2 - 4 = -194,
    // near the plate's edge at -190.
    button->setPosition(gx::Vec2(-(n * kHeadStep + 20) / 2 - 4, -43));
    panel->addChild(button.get());
    auto glow = QMUtils::createSpriteFromFrame("big_icon_glow.png");
    if (glow) {
        glow->setPosition(button->getPosition());
        glow->setVisible(false);
        glow->setColor(gx::Color3B(240, 240, 80));
        glow->setOpacity(178);
        glow->setScale(0.7f);
        glow->runAction(gx::RepeatForever::create(gx::RotateBy::create(3.0f, 360)));
        panel->addChild(glow.get(), -1);
    }
    auto badge = QMUtils::createSpriteWithAnchor("world_map_empty.png", button->getPosition() + gx::Vec2(-26, 26),
                                                 gx::Vec2(0, 0), 0.8f);
    // The number covers the whole map, so panels made together show the same count and
    // openZombieCards clears them together.
    const int k = countNewZombieKinds();
    if (badge) {
        badge->setVisible(false);
        panel->addChild(badge.get(), 1);
        if (auto back = QMUtils::createSpriteFromFrame("zombie_list_zombie_count_bg.png")) badge->addChild(back.get());
        if (auto count = bmLabel(formatString("%d", k))) {
            count->setPosition(gx::Vec2(0, 1));
            count->setScale(0.5f);
            count->setAnchorPoint(gx::Vec2(0.5f, 0.4f));
            badge->addChild(count.get());
        }
    }
    // Kept by slot so that openZombieCards can hide them without searching the panels. They stay
    // empty for an area that returned early, and are tested for null there.
    _areaPanelGlows[slot] = glow;
    _areaPanelBadges[slot] = badge;
    auto data2 = ButtonData::create();
    if (data2) {
        data2->setup(button->touchRect, button, button->root, 200 + slot, 0);
        _buttons.push_back(data2);
        if (k > 0) {
            data2->startPulsing();
            if (glow) glow->setVisible(true);
            if (badge) badge->setVisible(true);
            button->setButtonColor(gx::Color3B(206, 206, 74));
        }
    }
    return panel;
}

// Hands over the graphics of button 5, which createHud makes beforehand; the touch entry stays in
// _buttons under its id. The home is kept for layoutHud, which slides the element off to the
// right.
void WorldMap::createDroidShopElement() {
    const gx::Size screen = getScreenSize();
    _droidShopElementHome = gx::Vec2(screen.width - _uiMargin, screen.height - _uiMargin - 112);
    const auto button = findButton(5);
    _droidShopElement =
        DroidShopElement::create(button ? std::dynamic_pointer_cast<ButtonGraphics>(button->graphics) : nullptr);
    if (!_droidShopElement) return;
    _droidShopElement->setScale(1);
    _uiNode->addChild(_droidShopElement.get());
    _droidShopElement->setPosition(_droidShopElementHome);
}

// Works out the pressed state afresh from the touches. A button counts as pressed while the finger
// is still on the one it first touched: sliding off releases it, sliding back presses it again.
// With touches disabled, or once the touch has become a scroll, the buttons are released.
void WorldMap::updatePressedButtons() {
    for (const auto& button : _buttons) button->pressed = false;
    if (_touchEnabled && !_scrollTouch) {
        for (const auto& touch : _touchPoints) {
            if (!touch->pressedButton || touch->touchState == 3) continue;
            if (buttonAtPoint(touch->currentPosition) == touch->pressedButton) touch->pressedButton->pressed = true;
        }
    }
    for (const auto& button : _buttons) {
        if (button->pressed) {
            button->pressed = false;
            button->animatePress();
            button->pressed = true;
        } else {
            button->animateRelease();
        }
    }
}

void WorldMap::layoutHud() {
    // The scroll position in columns. With a column width of 1000, a background 1500 left of its
    // offset gives 1.5: panels 1 and 2 are each half a column away and both stand 200 points above
    // their place, while panel 0 is 600 above.
    float c = -(_backgroundNode->getPositionX() - _columnOffsetX) / _columnWidth;
    // Held within the columns, so that pulling the map past either end doesn't move the HUD.
    c = std::clamp(c, 0.0f, static_cast<float>(_lastScrollColumn));
    for (size_t i = 0; i < _areaHuds.size(); ++i) {
        const float d = std::fabs(c - static_cast<float>(i));
        _areaHuds[i]->setPosition(gx::Vec2(_areaHudPosition.x, _areaHudPosition.y + 400 * d + 200 * _uiHideRatio));
    }
    // A widget names its own area, so the order of this list doesn't matter, unlike that of the
    // panels. The hiding ratio adds to the scroll distance, which lets both run at the same time.
    for (const auto& widget : _searchProgressBars) {
        const float d = std::fabs(c - static_cast<float>(widget->getArea()));
        widget->setPosition(
            gx::Vec2(_searchProgressPosition.x, _searchProgressPosition.y - 400 * d - 270 * _uiHideRatio));
        if (ButtonGraphics* video = widget->getVideoButton())
            video->setPosition(gx::Vec2(_searchButtonOffset.x - 400 * d - 270 * _uiHideRatio,
                                        _searchButtonOffset.y + 400 * d + 270 * _uiHideRatio));
    }
    if (_droidShopElement)
        _droidShopElement->setPosition(gx::Vec2(_droidShopElementHome.x + 300 * _uiHideRatio, _droidShopElementHome.y));
}

// Eases a node to an absolute position in 0.2 seconds. Since the target doesn't depend on where
// the node is now, a move cut short by the next one still ends in the right place. The tag has to
// be set on the easing action, as that is the one that runs and is later stopped.
void WorldMap::moveHudNode(const std::shared_ptr<gx::Node>& node, const gx::Vec2& position, bool easeIn, int tag) {
    if (!node) return;
    node->stopActionByTag(tag);
    gx::ActionInterval* move = gx::MoveTo::create(0.2f, position);
    gx::Action* action =
        easeIn ? static_cast<gx::Action*>(gx::EaseSineIn::create(move)) : gx::EaseSineOut::create(move);
    action->setTag(tag);
    node->runAction(action);
}

// Slides the HUD off the screen and stops touches on the map until showUI. The parts with a home
// move by themselves; the panels, the search widgets and the droid shop element follow
// _uiHideRatio through layoutHud. The tutorial task is tracked once, at the first hiding during
// the first visit.
void WorldMap::hideUI() {
    if (_firstVisitTutorial) {
        if (!_worldMapTaskTracked) {
            _worldMapTaskTracked = true;
            trackTutorialTask(5, 1);
        }
        if (_tutorialLayer) _tutorialLayer->hideUiArrow();
    }
    closeHintBubbles();
    _touchEnabled = false;
    moveHudNode(_currencyShopButton, _currencyShopButtonHome + gx::Vec2(200, 0), false, kHudMoveTag);
    moveHudNode(_homelandButton, _homelandButtonHome + gx::Vec2(0, -200), false, kHudMoveTag);
    // With the other buttons away the counters gather into one row in the
    // top corner: left where they stand beside the currency shop's button,
    // the jewels would cover a popup's close button.
    if (_currencyIndicator) _currencyIndicator->slideIn();
    stopActionByTag(kHudSlideTag);
    // Starts from the present ratio and not from 0, so a hiding that interrupts a showing goes on
    // from there without a jump.
    auto* tween = gx::EaseSineIn::create(gx::ActionTween::create(0.2f, "_uiHideRatio", _uiHideRatio, 1));
    tween->setTag(kHudSlideTag);
    runAction(tween);
    moveHudNode(_bossChallengeButton, _bossChallengeButtonHome + gx::Vec2(-250, 0), true, kHudSlideTag);
    moveHudNode(_challengeProgressBar, _challengeProgressBarHome + gx::Vec2(0, 250), true, kHudSlideTag);
    moveHudNode(_kioskButton, _kioskButtonHome + gx::Vec2(0, -250), true, kHudSlideTag);
    moveHudNode(_shopButton, _shopButtonHome + gx::Vec2(0, -250), true, kHudSlideTag);
    moveHudNode(_eventsButton, _eventsButtonHome + gx::Vec2(0, 250), true, kHudSlideTag);
}

void WorldMap::showUI() {
    auto& store = QMNSUD::getInstance();
    // The stored flag skips one call: it is cleared, and the HUD and the touch state stay as they
    // are. The next call shows the HUD as usual.
    if (QMNSUD::getBool(store, "allHide")) {
        QMNSUD::setBool(store, "allHide", false);
        return;
    }
    _touchEnabled = true;
    moveHudNode(_currencyShopButton, _currencyShopButtonHome, false, kHudMoveTag);
    moveHudNode(_homelandButton, _homelandButtonHome, false, kHudMoveTag);
    // The counters go back to the places they were made at, beside the
    // currency shop's buttons (gathering them into the corner row would put
    // them over those buttons).
    if (_currencyIndicator) _currencyIndicator->slideOut();
    stopActionByTag(kHudSlideTag);
    auto* tween = gx::EaseSineOut::create(gx::ActionTween::create(0.2f, "_uiHideRatio", _uiHideRatio, 0));
    tween->setTag(kHudSlideTag);
    runAction(tween);
    moveHudNode(_bossChallengeButton, _bossChallengeButtonHome, false, kHudSlideTag);
    moveHudNode(_challengeProgressBar, _challengeProgressBarHome, false, kHudSlideTag);
    moveHudNode(_kioskButton, _kioskButtonHome, false, kHudSlideTag);
    moveHudNode(_shopButton, _shopButtonHome, false, kHudSlideTag);
    moveHudNode(_eventsButton, _eventsButtonHome, false, kHudSlideTag);
}

// With the black bars still on the screen the HUD is only asked for; _hudAfterBarsPending keeps
// the request. Without a tutorial layer there are no bars to wait for.
void WorldMap::showHudOnceBarsAreGone() {
    if (!_tutorialLayer || _tutorialLayer->areBlackBarsHidden()) {
        showHudAfterTutorial();
        return;
    }
    _hudAfterBarsPending = true;
}

void WorldMap::hideHudForTutorial() {
    // A waiting request is dropped, or it would bring the HUD back in the middle of the new
    // tutorial.
    _hudAfterBarsPending = false;
    if (_currencyIndicator) _currencyIndicator->setVisible(false);
    // The ids are those made through createButton in createHud. Hiding the graphics is enough to
    // stop touches, because buttonAtPoint skips what isn't shown on the screen.
    for (int id : {2, 4, 1, 300, 3, 5})
        if (auto button = findButton(id))
            if (button->graphics) button->graphics->setVisible(false);
    if (_droidShopElement) _droidShopElement->setVisible(false);
    if (_bossChallengeButton) _bossChallengeButton->setVisible(false);
    if (_challengeProgressBar) _challengeProgressBar->setVisible(false);
    for (const auto& panel : _areaHuds) panel->setVisible(false);
    const int level = GameData::getInstance()->getPlayerLevel();
    // Widgets of areas above the player's level are left alone here and in showHudAfterTutorial,
    // so the pair of calls can't bring up a search that isn't open yet.
    for (const auto& widget : _searchProgressBars)
        if (widget->getArea() == 0 || level >= unlockLevelForArea(widget->getArea())) widget->hide();
    closeHintBubbles();
}

// The counterpart of hideHudForTutorial. It changes visibility and not positions, so parts that
// hideUI has moved away stay outside the screen until showUI. The droid shop element is refreshed
// too, as the number of droids may have changed in the meantime.
void WorldMap::showHudAfterTutorial() {
    _hudAfterBarsPending = false;
    if (_currencyIndicator) _currencyIndicator->setVisible(true);
    for (int id : {2, 4, 1, 300, 3, 5})
        if (auto button = findButton(id))
            if (button->graphics) button->graphics->setVisible(true);
    if (_droidShopElement) {
        _droidShopElement->setVisible(true);
        _droidShopElement->refresh();
    }
    const int level = GameData::getInstance()->getPlayerLevel();
    if (_bossChallengeButton) _bossChallengeButton->setVisible(true);
    if (_challengeProgressBar && level >= GameData::midGameLevel()) {
        _challengeProgressBar->setVisible(true);
        // createHud disables this button below the mid-game level. A player who has reached the
        // level since then needs it enabled again, or the bar would show without taking touches.
        if (auto button = findButton(302)) button->enable();
    }
    for (const auto& panel : _areaHuds) panel->setVisible(true);
    for (const auto& widget : _searchProgressBars)
        if (widget->getArea() == 0 || level >= unlockLevelForArea(widget->getArea())) widget->show();
}

void WorldMap::openDroidShop() {
    // Set before the shop is created, so that whatever runs during its creation already finds the
    // area being looked at.
    GameState::getInstance()->currentArea = _currentArea;
    auto shop = ShopScreen::createWithShopViewId(ShopViews::Droids, _tutorialLayer);
    if (!shop) return;
    _shopPopup = shop;
    // Has to be set before the popup is opened, since it takes effect on opening.
    if (_iwoIntro1Pending || _iwoIntro2Pending) shop->pulseBuyButtonOnOpen = true;
    openPopupFromPoint(shop, _droidShopElement ? _droidShopElement->convertToWorldSpace(gx::Vec2(0, 0))
                                               : gx::Vec2(getScreenSize().width / 2, getScreenSize().height / 2));
}

void WorldMap::openZombieCards() {
    // Read first, because setMapZombieCount below brings the difference down to 0 and the shop
    // would then no longer scroll to the new cards.
    const int k = countNewZombieKinds();
    // Ids 200 to 204 are the panels' buttons, 200 plus the slot. An area with no unlocked kinds
    // has none and is skipped.
    for (int id = 200; id <= 204; ++id) {
        auto button = findButton(id);
        if (!button) continue;
        button->stopPulsing();
        if (auto graphics = std::dynamic_pointer_cast<ButtonGraphics>(button->graphics))
            graphics->setButtonColor(gx::Color3B(0, 0, 0));
    }
    for (int slot = 0; slot < kAreaCount; ++slot) {
        if (_areaPanelGlows[slot]) _areaPanelGlows[slot]->setVisible(false);
        if (_areaPanelBadges[slot]) _areaPanelBadges[slot]->setVisible(false);
    }
    const auto data = GameData::getInstance();
    int total = 0;
    for (int area = 0; area < kAreaCount; ++area) total += static_cast<int>(data->getUnlockedProductInfos(area).size());
    // From here on these kinds count as seen. With 12 unlocked the stored number becomes 12, and
    // countNewZombieKinds gives 0 until a thirteenth is unlocked. This happens before the shop is
    // made, so it holds even if that fails.
    data->setMapZombieCount(total);
    auto shop = ShopScreen::createWithShopViewId(ShopViews::ZombieCards, _tutorialLayer);
    if (!shop) return;
    _shopPopup = shop;
    if (k > 0) shop->scrollGridToEnd();
    const gx::Size screen = getScreenSize();
    openPopupFromPoint(shop, gx::Vec2(screen.width / 2, screen.height));
}

// The popup grows from the shop button, or from the middle of the screen if there is none. If the
// shop can't be made, _shopPopup keeps its former value.
void WorldMap::openShopMenu() {
    auto shop = ShopScreen::createWithShopViewId(ShopViews::Menu, _tutorialLayer);
    if (!shop) return;
    _shopPopup = shop;
    openPopupFromPoint(shop, _shopButton ? _shopButton->convertToWorldSpace(gx::Vec2(0, 0))
                                         : gx::Vec2(getScreenSize().width / 2, getScreenSize().height / 2));
}
