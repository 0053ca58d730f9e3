/*
 * Builds the popups that interrupt or end a level and carries out the player's choice. A create
 * call stores what the screen needs, then initWithGameplayPopupType builds it and starts its
 * entrance. Each touch becomes a record tied to the button under it; update turns the records into
 * press animations, and a release over the same button reaches buttonClicked. From there the popup
 * sends an event to leave the level, or slides out through animateOut and closingFinished, which
 * removes it. _isClosing refuses touches once a choice is under way, and _buttonsShown keeps the
 * bottom buttons from sliding in twice.
 */
#include "game/level/hud/GameplayPopup.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "engine/scene/events/EventListenerTouch.h"
#include "engine/scene/events/Touch.h"
#include "game/services/analytics/AnalyticsBridge.h"
#include "game/services/analytics/AnalyticsTracker.h"
#include "game/core/shell/Device.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/ShellServices.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameDataRecords.h"
#include "game/data/save/OrdersAndRanks.h"
#include "game/level/hud/PlutoniumProgressBar.h"
#include "game/services/analytics/AnalyticsEntryPoints.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/ui/widgets/BuyButton.h"
#include "game/ui/widgets/PopupController.h"
#include "game/ui/widgets/PopupServices.h"
#include "game/ui/widgets/ScalableBgSprite.h"
#include "game/ui/widgets/TouchPointInfo.h"

#include <algorithm>
#include <cmath>

std::shared_ptr<ZombieSprite> ZombieSprite::create(const std::string& frame) {
    auto* sprite = new (std::nothrow) qm_node_allocator<ZombieSprite>();
    if (!sprite) return nullptr;
    auto held = qm_node_allocator<ZombieSprite>::wrap(sprite);
    // The retain is balanced by the autorelease, so the pair leaves the count unchanged once the
    // pool drains.
    sprite->retain();
    sprite->autorelease();
    // A missing frame falls back to an empty sprite. Null comes back only when that fails too.
    if (!sprite->initWithSpriteFrameName(frame) && !sprite->gx::Sprite::init()) return nullptr;
    sprite->setAnchorPoint(gx::Vec2::ZERO);
    return held;
}

std::shared_ptr<GameplayPopup> GameplayPopup::create(int type, const std::shared_ptr<LevelInfo>& level) {
    auto popup = qm_node_allocator<GameplayPopup>::create();
    if (!popup) return nullptr;
    // An unknown type makes the init fail, so the caller gets null and no half-built popup.
    if (!popup->initWithGameplayPopupType(type, level)) return nullptr;
    return popup;
}

std::shared_ptr<GameplayPopup> GameplayPopup::create(int type, int resurrectionCount) {
    auto popup = qm_node_allocator<GameplayPopup>::create();
    if (!popup) return nullptr;
    // Set before the init, because buildLoseButtons reads it there to find the price.
    popup->_resurrectionCount = resurrectionCount;
    if (!popup->initWithGameplayPopupType(type, nullptr)) return nullptr;
    return popup;
}

std::shared_ptr<GameplayPopup> GameplayPopup::create(int type, const std::shared_ptr<LevelInfo>& level,
                                                     const std::shared_ptr<TextContainer>& resultsTitle,
                                                     const std::shared_ptr<TextContainer>& rankUpTitle) {
    auto popup = qm_node_allocator<GameplayPopup>::create();
    if (!popup) return nullptr;
    // Both titles have to be in place before the init, which builds the screen.
    popup->_resultsTitleText = resultsTitle;
    popup->_rankUpTitleText = rankUpTitle;
    if (!popup->initWithGameplayPopupType(type, level)) return nullptr;
    return popup;
}

std::shared_ptr<TextContainer> GameplayPopup::createResultsTitle() {
    return TextContainer::create(TextManager::getInstance()->getText("TEXT_GAMEPLAY_ENDING_SCREEN_ZOMBIES_CAUGHT"), 14,
                                 true, 1, 1, 1.5f, 552);
}

std::shared_ptr<TextContainer> GameplayPopup::createRankUpTitle() {
    return TextContainer::create(TextManager::getInstance()->getText("TEXT_PLAYER_RANKED_UP_TITLE"), 14, true, 1, 1,
                                 1.5f, 552);
}

// The price of the next resurrection after `count` earlier ones: 10, 20, then 50. A 0 means there
// are none left, not that it is free; buildLoseButtons disables the button for it.
int GameplayPopup::resurrectionPrice(int count) {
    switch (count) {
    case 0:
        return 10;
    case 1:
        return 20;
    case 2:
        return 50;
    default:
        return 0;
    }
}

namespace {
// Pieces that animate while the popup is not on screen are held by the
// action manager until their actions stop.
void gameplayPopupStopActionsBelow(gx::Node* node) {
    // Walks the whole tree below the node. The node's own actions are not touched.
    for (gx::Node* child : node->getChildren()) {
        child->stopAllActions();
        gameplayPopupStopActionsBelow(child);
    }
}
} // namespace

GameplayPopup::~GameplayPopup() {
    gameplayPopupStopActionsBelow(this);
    // Gives up the reference held on each prepared entrance. The list is cleared right after, so
    // none is released twice.
    for (auto* action : _preparedEntrances) action->release();
    _preparedEntrances.clear();
    _preparedTargets.clear();
    _listeners.clear();
    _buttons.clear();
    _touchPoints.clear();
}

bool GameplayPopup::init() {
    if (!gx::Node::init()) return false;
    _popupScale = 1.0f;
    setScale(1.0f);
    _touchPoints.clear();
    _buttons.clear();
    _listeners.clear();
    _screenSize = getScreenSize();
    _contentNode = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    // The content node sits in the middle of the screen, so the positions of titles and buttons
    // are measured from there, with y pointing up.
    _contentNode->setPosition(_screenSize.width / 2, _screenSize.height / 2);
    addChild(_contentNode.get());
    _layer = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    // The layer goes in first, and it carries the backdrop and the buttons. Titles are added to
    // the content node later and so lie above the dim.
    _contentNode->addChild(_layer.get());
    auto* listener = gx::EventListenerTouchOneByOne::create();
    if (listener) {
        // The callbacks capture this, so the listener must not outlive the popup. The handle in
        // _listeners is dropped in the destructor.
        listener->onTouchBegan = [this](gx::Touch* t, gx::Event* e) { return onTouchBegan(t, e); };
        listener->onTouchMoved = [this](gx::Touch* t, gx::Event* e) { onTouchMoved(t, e); };
        listener->onTouchEnded = [this](gx::Touch* t, gx::Event* e) { onTouchEnded(t, e); };
        listener->onTouchCancelled = [this](gx::Touch* t, gx::Event* e) { onTouchCancelled(t, e); };
        if (auto held = QMUtils::addEventListenerWithSceneGraphPriority(listener, this)) _listeners.push_back(held);
    }
    return true;
}

std::shared_ptr<ButtonGraphics> GameplayPopup::addButton(int kind, int buttonId, int price) {
    std::shared_ptr<ButtonGraphics> graphics;
    // A negative price means a plain button. Zero still makes a BuyButton, which lets
    // buildLoseButtons put a refusal caption on it.
    if (price >= 0)
        graphics = BuyButton::create(kind, price);
    else
        graphics = ButtonGraphics::create(kind);
    if (!graphics) return nullptr;
    _layer->addChild(graphics.get());
    auto data = ButtonData::create();
    // Touches are matched against _buttons, so a picture without its data would be visible but
    // could not be pressed.
    if (data) {
        data->setupWithRect(graphics->touchRect, graphics, graphics, buttonId);
        _buttons.push_back(data);
    }
    return graphics;
}

std::shared_ptr<ButtonData> GameplayPopup::findButton(int buttonId) const {
    // The first match wins. On the boss time-out screen two buttons share kExitButton, and there
    // this finds the hidden one.
    for (const auto& button : _buttons)
        if (button->buttonId == buttonId) return button;
    return nullptr;
}

// Slot -1 left, 0 centre, 1 right; below the resting place by the slide offset.
void GameplayPopup::placeBottomButton(ButtonGraphics* button, int slot) {
    if (!button) return;
    const float width = button->touchRect.size.width;
    const float height = button->touchRect.size.height;
    // Left and right buttons each keep 22 points from the middle, a gap of 44 between them. A 200
    // point wide button in the left slot gets x = -(22 + 100) = -122.
    const float x = slot < 0 ? -(22 + width / 2) : slot > 0 ? width / 2 + 22 : 0;
    // Once slideIn has added the offset back, a button anchored at its centre rests with its lower
    // edge 24 points above the bottom of the screen.
    button->setPosition(x, height / 2 - _screenSize.height / 2 + 24 - _buttonSlideOffset);
}

// The move is relative, so it must run once for each placement. A second run would lift the button
// by another full offset.
void GameplayPopup::slideIn(ButtonGraphics* button, float seconds) {
    if (button)
        button->runAction(gx::EaseSineOut::create(gx::MoveBy::create(seconds, gx::Vec2(0, _buttonSlideOffset))));
}

bool GameplayPopup::initWithGameplayPopupType(int type, const std::shared_ptr<LevelInfo>& level) {
    const auto state = GameState::getInstance();
    _screenSize = getScreenSize() / _popupScale;
    // A pause that comes while the game is in the background gets zero durations, so the popup is
    // in place without an entrance.
    const float d = type == GameplayPopupTypes::kPause && state->inBackground ? 0.0f : 0.5f;
    _type = type;
    _backdrop = QMUtils::createSpriteFromFrame("gameplay_popup_bg.png");
    if (_backdrop) {
        // The scale takes the picture as 10 points high: a screen 800 high gives 81, or 810
        // points, which is 5 over each edge.
        _backdrop->setScaleY((_screenSize.height + 10) / 10);
        _backdrop->setScaleX(0);
        _backdrop->setColor(gx::Color3B(0, 0, 0));
        // 153 of 255 is an opacity of 60 percent.
        _backdrop->setOpacity(153);
        _layer->addChild(_backdrop.get());
        // The dim opens from the middle to the whole screen, whatever its
        // width: a band only as wide as the panel (632 points) left the
        // screen's sides bright behind a hard edge on a wide window.
        const float across = std::max(63.2f, (_screenSize.width + 10) / 10);
        _backdrop->runAction(gx::EaseBackOut::create(gx::ScaleTo::create(0.75f * d, across, _backdrop->getScaleY())));
    }
    _panelSize = gx::Size(632, 800);
    // Needed before any button is made: placeBottomButton subtracts this offset and slideIn adds
    // it back.
    _buttonSlideOffset = kStandardButtonHeight + 64;

    float completeAfter = d;
    switch (type) {
    case GameplayPopupTypes::kPause: {
        _pauseTitle = TextContainer::create(TextManager::getInstance()->getText("TEXT_UI_GAME_PAUSED"), 0, true, 1, 1,
                                            1, _panelSize.width - 60);
        if (_pauseTitle) {
            _pauseTitle->setPosition(0, 0.2f * _screenSize.height);
            _pauseTitle->setScale(0);
            _contentNode->addChild(_pauseTitle.get());
            _pauseTitle->runAction(gx::EaseBackOut::create(gx::ScaleTo::create(d, 1)));
        }
        _firstButton = addButton(37, kExitButton);
        _secondButton = addButton(38, kResumeButton);
        placeBottomButton(_firstButton.get(), -1);
        placeBottomButton(_secondButton.get(), 1);
        // Resume is the button that draws the eye; the exit button stays still.
        if (auto resume = findButton(kResumeButton)) resume->startPulsing();
        slideIn(_firstButton.get(), d);
        slideIn(_secondButton.get(), d);
        // The pause screen slides its buttons in itself, so a later showButtons must find nothing
        // to do.
        _buttonsShown = true;
        break;
    }
    case GameplayPopupTypes::kLose:
        buildLoseScreen("gameplay_end_no_zombies_icon.png", "gameplay_end_lose_text_1.png",
                        "gameplay_end_lose_text_2.png", "gameplay_end_lose_text_3.png", 0.2f);
        buildLoseButtons();
        // By 1 s the last ribbon has come to rest, so the buttons do not compete with the ribbons.
        // The icon is still finishing its swell.
        scheduleOnce([this](float) { showButtons(); }, 1.0f, "showButtons");
        break;
    case GameplayPopupTypes::kBossTimeOut: {
        buildLoseScreen("gameplay_end_no_zombies_icon.png", "gameplay_end_boss_time_out_text_1.png",
                        "gameplay_end_boss_time_out_text_2.png", "gameplay_end_boss_time_out_text_3.png", 0.2f);
        // One leave-to-map button, centred: the left one is made and hidden.
        _firstButton = addButton(37, kExitButton);
        _secondButton = addButton(37, kExitButton);
        placeBottomButton(_secondButton.get(), 1);
        if (_firstButton) {
            // The touch search passes over hidden buttons, so this one cannot be pressed.
            _firstButton->setVisible(false);
            placeBottomButton(_firstButton.get(), 1);
        }
        placeBottomButton(_secondButton.get(), 0);
        scheduleOnce([this](float) { showButtons(); }, 1.0f, "showButtons");
        break;
    }
    case GameplayPopupTypes::kLevelEnd:
    case GameplayPopupTypes::kLevelEndWithRankUp:
        (void)level;
        buildResultsScreen();
        completeAfter = 1.0f;
        break;
    default:
        // The create calls turn this into null, and what was built so far goes with the popup.
        return false;
    }
    scheduleOnce([this](float) { animateInComplete(); }, completeAfter, "animateInComplete");
    // update does nothing until this is set, and animateOut clears it again.
    _animationActive = true;
    scheduleUpdate();
    return true;
}

// Each ribbon is optional: a null name leaves its member empty. The ribbons come in one after
// another from alternating sides, and the icon follows when they have settled.
void GameplayPopup::buildLoseScreen(const char* icon, const char* title, const char* second, const char* third,
                                    float hFactor) {
    const float W = _screenSize.width;
    const float h = hFactor * _screenSize.height;
    const auto slideFrom = [W](gx::Node* node, float delay, float side) {
        // Starts one screen width to the side, slides past by 40 and back
        // while growing from 0.7.
        const gx::Vec2 rest = node->getPosition();
        // Side -1 comes from the left, 1 from the right. With W = 1000, side -1 and a rest at -55,
        // the node starts at -1055, runs 1040 to -15 and swings back 40 to -55. The resting
        // position must therefore be set before this call.
        node->setPosition(rest.x + side * W, rest.y);
        node->setScale(0.7f);
        auto* slide =
            gx::Sequence::create(gx::EaseSineOut::create(gx::MoveBy::create(0.3f, gx::Vec2(-side * (W + 40), 0))),
                                 gx::EaseSineInOut::create(gx::MoveBy::create(0.15f, gx::Vec2(side * 40, 0))), nullptr);
        // Growth fills the second half of the 0.3 s slide, so full size is reached just as the
        // node overshoots.
        auto* grow = gx::Sequence::create(gx::DelayTime::create(0.15f), gx::ScaleTo::create(0.15f, 1), nullptr);
        node->runAction(
            gx::Sequence::create(gx::DelayTime::create(delay), gx::Spawn::create(slide, grow, nullptr), nullptr));
    };
    _iconNode = QMUtils::createSpriteFromFrame(icon);
    if (_iconNode) {
        _iconNode->setPosition(36, h + 88);
        _iconNode->setRotation(17);
        _iconNode->setScale(0);
        _contentNode->addChild(_iconNode.get());
        // The wait matches the third ribbon's arrival: 0.4 s delay + 0.3 s slide + 0.15 s swing
        // back = 0.85 s.
        _iconNode->runAction(gx::Sequence::create(gx::DelayTime::create(0.85f),
                                                  gx::EaseSineOut::create(gx::ScaleTo::create(0.2f, 1.15f)),
                                                  gx::EaseSineInOut::create(gx::ScaleTo::create(0.15f, 1)), nullptr));
    }
    _titleNode = title ? QMUtils::createSpriteFromFrame(title) : nullptr;
    if (_titleNode) {
        _titleNode->setPosition(-55, h + 100);
        // Kept separately because slideFrom has moved the node off screen by the time
        // placeIconBesideTitle needs its resting x.
        _titleRestX = -55;
        _titleNode->setRotation(-3);
        _contentNode->addChild(_titleNode.get());
        slideFrom(_titleNode.get(), 0.2f, -1);
    }
    _subtitleNode = second ? QMUtils::createSpriteFromFrame(second) : nullptr;
    if (_subtitleNode) {
        _subtitleNode->setPosition(-14, h + 16);
        _subtitleNode->setRotation(2);
        _contentNode->addChild(_subtitleNode.get());
        slideFrom(_subtitleNode.get(), 0.3f, 1);
    }
    _footerNode = third ? QMUtils::createSpriteFromFrame(third) : nullptr;
    if (_footerNode) {
        _footerNode->setPosition(2, h - 68);
        _footerNode->setRotation(-2);
        _contentNode->addChild(_footerNode.get());
        slideFrom(_footerNode.get(), 0.4f, -1);
    }
    placeIconBesideTitle();
}

void GameplayPopup::placeIconBesideTitle() {
    if (!_iconNode || !_titleNode) return;
    // The title's half width at its resting scale of 1, measured from its
    // own origin (a text's label, a picture's frame).
    float titleHalf = 0;
    if (auto* text = dynamic_cast<TextContainer*>(_titleNode.get())) {
        if (gx::Label* label = text->getLabel()) {
            const gx::Rect box = label->getBoundingBox();
            // The label need not be centred on its origin, so the side that reaches further
            // counts, scaled by the text's own scale.
            titleHalf = std::max(std::fabs(box.getMinX()), std::fabs(box.getMaxX())) * std::fabs(text->getScaleX());
        }
    } else {
        // The part of the picture right of its anchor, which is half the width for an anchor of
        // 0.5.
        titleHalf = _titleNode->getContentSize().width * (1 - _titleNode->getAnchorPoint().x);
    }
    // The turned icon's half width, at the 1.15 it swells to as it comes in.
    const gx::Size icon = _iconNode->getContentSize();
    const float turn = std::fabs(_iconNode->getRotation()) * 3.14159265f / 180;
    // Half the width of the box around the turned icon. A 100 by 100 icon at 17 degrees spans
    // about 125 points, and 1.15 times half of that is about 72.
    const float iconHalf = 1.15f * (icon.width * std::cos(turn) + icon.height * std::sin(turn)) / 2;
    const float beside = _titleRestX + titleHalf + 8 + iconHalf;
    // The icon only ever moves right. With a title half width of 200 resting at -55, it goes to
    // -55 + 200 + 8 + 72 = 225 in place of 36. A short title leaves it where it was.
    _iconNode->setPositionX(std::max(_iconNode->getPositionX(), beside));
}

std::string GameplayPopup::withKnockOutCause(const std::string& text) {
    const std::string& cause = GameState::getInstance()->lastKnockOutCause;
    // The stored cause is a text key. Its translation goes in front of the text, and with no cause
    // recorded the text stays as it is.
    if (cause.empty()) return text;
    return TextManager::getInstance()->getText(cause) + " " + text;
}

void GameplayPopup::buildNoCatchScreen(bool knockedOut, int levelTotal) {
    _endedByKnockOut = knockedOut;
    // Has to agree with the 0.1 handed to buildLoseScreen below, or the texts would not line up
    // with the icon.
    const float h = 0.1f * _screenSize.height;
    const auto text = [](const char* key) { return TextManager::getInstance()->getText(key); };
    if (!knockedOut) {
        buildLoseScreen("gameplay_end_no_zombies_icon.png", "gameplay_end_no_zombies_text_1.png",
                        "gameplay_end_no_zombies_text_2.png", nullptr, 0.1f);
    } else {
        // With no title yet, the icon is not moved inside this call. It is placed again once the
        // text title exists.
        buildLoseScreen("gameplay_end_no_zombies_icon.png", nullptr, nullptr, nullptr, 0.1f);
        if (auto title = TextContainer::create(text("TEXT_GAMEPLAY_END_KNOCKED_OUT_TITLE"), 0, true, 1, 1, 1.0f, 480)) {
            title->setPosition(0, h + 100);
            _contentNode->addChild(title.get());
            // Held in the same member as a ribbon title, so animateOut shrinks the text in the
            // same way.
            _titleNode = title;
            _titleRestX = 0;
            placeIconBesideTitle();
        }
        if (auto why = TextContainer::createMultiline(withKnockOutCause(text("TEXT_GAMEPLAY_END_KNOCKED_OUT_TEXT")), 0,
                                                      true, 1, 1, 0.42f, 500)) {
            why->setPosition(0, h + 20);
            _contentNode->addChild(why.get());
            _subtitleNode = why;
        }
    }
    // Without a knock-out the hunt ended because every zombie got away: the
    // ribbons alone ("no zombies caught") do not say so.
    float footerY = h - 68;
    // A total of 0 or less leaves the reason out, and the advice below takes its place.
    if (!knockedOut && levelTotal > 0) {
        const std::string escaped = formatString(text("TEXT_GAMEPLAY_END_WHY_ALL_ESCAPED").c_str(), levelTotal);
        if (auto why = TextContainer::createMultiline(escaped, 0, true, 1, 1, 0.4f, 500)) {
            why->setPosition(0, footerY);
            _contentNode->addChild(why.get());
            _endReason = why;
            // Makes room for the reason line. On a screen 800 high, h is 80, so the reason sits at
            // 12 and the advice at -32.
            footerY -= 44;
        }
    }
    if (auto next = TextContainer::createMultiline(text("TEXT_GAMEPLAY_END_TRY_AGAIN"), 0, true, 1, 1, 0.4f, 500)) {
        next->setPosition(0, footerY);
        _contentNode->addChild(next.get());
        _footerNode = next;
    }
}

void GameplayPopup::buildLoseButtons() {
    const int price = resurrectionPrice(_resurrectionCount);
    _firstButton = addButton(158, kResurrectionButton, price);
    _secondButton = addButton(37, kExitButton);
    placeBottomButton(_firstButton.get(), -1);
    placeBottomButton(_secondButton.get(), 1);
    auto buy = std::dynamic_pointer_cast<BuyButton>(_firstButton);
    auto data = findButton(kResurrectionButton);
    // A refused purchase stays in sight with the reason as its caption, but touches pass over it
    // because its data is disabled.
    const auto refuse = [&](const char* caption) {
        if (buy) buy->setText(caption);
        if (_firstButton) _firstButton->setDisabledLook();
        if (data) data->disable();
    };
    if (price == 0) {
        refuse("已耗完复活次数");
    } else {
        const auto purchases = PopupController::getPlutoniumPurchases();
        // Without a purchase service the count is 0, so every real price is refused. With the
        // service, 15 jewels against a price of 20 are refused and exactly 20 are enough.
        const int jewels = purchases ? purchases->getJewelCount() : 0;
        if (jewels < price) refuse("钻石不足");
    }
}

void GameplayPopup::showButtons() {
    // Both the timer and a tap can ask for the buttons; whichever comes first wins.
    if (_buttonsShown) return;
    _buttonsShown = true;
    slideIn(_firstButton.get(), 0.3f);
    slideIn(_secondButton.get(), 0.3f);
}

void GameplayPopup::buttonClicked(int buttonId) {
    SoundPlayer::getInstance()->playEffect("menu_select.aifc", 0.8f);
    switch (buttonId) {
    case kExitButton:
    case kMapButton:
        leaveToMap(buttonId);
        break;
    case kKioskButton:
        _isClosing = true;
        QMUtils::dispatchCustomEvent("GAMEPLAY_POPUP_LEAVE_TO_KIOSK", this);
        if (GameState::getInstance()->bossRun) trackMissionCompleted("");
        break;
    case kResumeButton:
        // Resume sends its event only after the popup has slid out, from closingFinished.
        _isClosing = true;
        animateOut();
        break;
    case kResurrectionButton:
        buyResurrection();
        break;
    case kContinueButton:
        // The rank-up and leaderboard buttons do not set _isClosing, because they lead on to
        // another part of the same popup.
        if (_rankUpActive) animateRankUpScreenOut();
        break;
    case kLeaderboardButton:
        if (_leaderboardActive) {
            // Cleared before the animation starts, so a second tap does not start it again.
            _leaderboardActive = false;
            animateLeaderboardScreenOut();
        }
        break;
    default:
        break;
    }
}

void GameplayPopup::leaveToMap(int buttonId) {
    _isClosing = true;
    // The scene may tear the popup down while it answers; report first.
    const int type = _type;
    const bool boss = GameState::getInstance()->bossRun;
    QMUtils::dispatchCustomEvent("GAMEPLAY_POPUP_LEAVE_TO_MAP", this);
    if (!boss) return;
    // In a boss run the map button reports the mission as completed, while the exit button reports
    // it as failed.
    if (buttonId == kMapButton) {
        trackMissionCompleted("");
        return;
    }
    // The popup type is the index, so the order here must follow the type numbers 0 to 2.
    static const char* causes[] = {"Exit", "Lose", "OutOfTime"};
    if (type >= 0 && type <= 2) trackMissionFailed("", causes[type]);
}

void GameplayPopup::buyResurrection() {
    // Locks the popup while the order is under way, so a second tap cannot place another one.
    _isClosing = true;
    const int price = resurrectionPrice(_resurrectionCount);
    auto order = std::make_shared<ProductOrderData>();
    order->orderType = 12;
    order->orderValue = 0;
    makeOrderId(order->orderId);
    const auto purchases = PopupController::getPlutoniumPurchases();
    if (!purchases) {
        // No order went out and no reply will come, so the lock has to be taken off here.
        _isClosing = false;
        return;
    }
    // The reply may come after the level has gone: the popup is held weakly.
    std::weak_ptr<GameplayPopup> weak = shared_from_this();
    purchases->requestJewelConsume(price, order, [weak, price](int errorCode, const std::string& message) {
        auto popup = weak.lock();
        // A popup without a parent has already left the screen, and its reply is dropped.
        if (!popup || !popup->getParent()) return;
        // After an error the player can try again or leave. After success animateOut sets the lock
        // once more.
        popup->_isClosing = false;
        if (errorCode != 0) {
            displayTipsMsg(message);
            return;
        }
        popup->animateOut();
        trackResurrectionPurchase(price);
    });
}

void GameplayPopup::animateOut() {
    stopAllActions();
    if (_backdrop) {
        // The opening scale may still be running and would fight the closing one.
        _backdrop->stopAllActions();
        _backdrop->runAction(
            gx::Sequence::create(gx::EaseSineIn::create(gx::ScaleTo::create(0.15f, 0, _backdrop->getScaleY())),
                                 gx::CallFunc::create([this] { closingFinished(); }), nullptr));
    }
    for (gx::Node* node : {static_cast<gx::Node*>(_pauseTitle.get()), _titleNode.get(), _subtitleNode.get()})
        if (node) node->runAction(gx::EaseSineIn::create(gx::ScaleTo::create(0.15f, 0)));
    for (gx::Node* button : {static_cast<gx::Node*>(_firstButton.get()), static_cast<gx::Node*>(_secondButton.get())})
        if (button) button->runAction(gx::EaseSineIn::create(gx::MoveBy::create(0.15f, gx::Vec2(0, -300))));
    _isClosing = true;
    _animationActive = false;
    // With no backdrop there is no callback to end the popup, so it ends at once. This stays last
    // because the call removes the popup.
    if (!_backdrop) closingFinished();
}

void GameplayPopup::closingFinished() {
    // The listeners may drop the popup; keep it for the rest of this call.
    auto self = shared_from_this();
    // A closed pause and a bought resurrection share this path; the event name tells the listeners
    // which one happened.
    QMUtils::dispatchCustomEvent(
        _type == GameplayPopupTypes::kPause ? "GAMEPLAY_POPUP_ANIMATED_OUT" : "GAMEPLAY_POPUP_Resurrection", this);
    _buttons.clear();
    _touchPoints.clear();
    removeFromParent();
}

void GameplayPopup::setPlutoniumTarget(const gx::Vec2& worldPosition) {
    // The conversion uses the popup's place and scale at this moment, so the popup must be in its
    // final position first.
    _plutoniumTarget = convertToNodeSpace(worldPosition);
}

bool GameplayPopup::onTouchBegan(gx::Touch* touch, gx::Event*) {
    // Refusing the touch here means its later moves and its end are not handled either.
    if (_isClosing || !touch) return false;
    const gx::Vec2 p = gx::Director::getInstance()->convertToGL(touch->getLocationInView());
    auto record = TouchPointInfo::create(p);
    if (!record) return false;
    record->touch = touch;
    for (const auto& button : _buttons) {
        if (!button->getGraphics() || button->isDisabled() || !button->getGraphics()->isVisible()) continue;
        if (button->containsWorldPoint(p)) {
            record->pressedButton = button;
            break;
        }
    }
    // The record is kept even when no button was hit; pressedButton then stays empty and the
    // release does nothing.
    _touchPoints.push_back(record);
    // On the level end screen a tap anywhere brings the buttons in early. The button search has
    // already run, so this tap does not press one it reveals.
    if (_type == GameplayPopupTypes::kLevelEnd && !_buttonsShown) showButtons();
    return true;
}

void GameplayPopup::onTouchMoved(gx::Touch* touch, gx::Event*) {
    if (!touch) return;
    const gx::Vec2 p = gx::Director::getInstance()->convertToGL(touch->getLocationInView());
    _lastTouchPosition = p;
    for (auto& record : _touchPoints)
        if (record->touch == touch && record->pressedButton) record->currentPosition = p;
}

void GameplayPopup::onTouchEnded(gx::Touch* touch, gx::Event* event) {
    if (!touch) return;
    const gx::Vec2 p = gx::Director::getInstance()->convertToGL(touch->getLocationInView());
    std::shared_ptr<TouchPointInfo> record;
    for (auto& candidate : _touchPoints)
        if (candidate->touch == touch) record = candidate;
    // A click may tear the popup down: keep it for the rest of this call.
    auto self = shared_from_this();
    if (!_isClosing && record && record->pressedButton) {
        std::shared_ptr<ButtonData> under;
        for (const auto& button : _buttons) {
            if (!button->getGraphics() || button->isDisabled() || !button->getGraphics()->isVisible()) continue;
            if (button->containsWorldPoint(p)) {
                under = button;
                break;
            }
        }
        // A click needs the release over the button the touch began on. Letting go elsewhere, or
        // over another button, ends as a cancelled touch.
        if (under == record->pressedButton) {
            // Done before the click, which may take the popup apart; `under` keeps the button data
            // alive meanwhile.
            removeTouch(touch);
            buttonClicked(under->buttonId);
            return;
        }
    }
    if (record) record->currentPosition = p;
    onTouchCancelled(touch, event);
}

void GameplayPopup::onTouchCancelled(gx::Touch* touch, gx::Event*) {
    removeTouch(touch);
}

void GameplayPopup::removeTouch(gx::Touch* touch) {
    // Records are matched by the touch's address, so one left behind could be taken for a later
    // touch at the same address.
    _touchPoints.erase(std::remove_if(_touchPoints.begin(), _touchPoints.end(),
                                      [touch](const auto& record) { return record->touch == touch; }),
                       _touchPoints.end());
}

void GameplayPopup::update(float) {
    if (!_animationActive) return;
    for (const auto& button : _buttons) {
        bool pressed = false;
        // While closing, no button counts as pressed, so one still held down is released.
        if (!_isClosing)
            for (const auto& record : _touchPoints)
                if (record->pressedButton == button && button->containsWorldPoint(record->currentPosition))
                    pressed = true;
        if (pressed)
            button->animatePress();
        else if (button->pressed)
            button->animateRelease();
    }
}
