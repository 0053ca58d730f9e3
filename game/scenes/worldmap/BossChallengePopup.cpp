#include "game/scenes/worldmap/BossChallengePopup.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/base/EventCustom.h"
#include "engine/scene/events/EventListenerCustom.h"
#include "game/services/analytics/AnalyticsTracker.h"
#include "game/core/shell/Device.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/ShellServices.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameData.h"
#include "game/core/shell/DebugVariables.h"
#include "game/services/online/GameDataNew.h"
#include "game/services/online/NetDataMgr.h"
#include "game/scenes/popups/PopupZombieConjure.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/data/save/BossChallengeState.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/ui/widgets/MaskedContainer.h"
#include "game/ui/widgets/ScalableBgSprite.h"
#include "game/ui/widgets/ScrollController.h"
#include "game/ui/widgets/TouchPointInfo.h"

#include <cmath>

namespace {

constexpr const char* kBossChallengePopupEmptyFrame = "empty_popup.png";
const gx::Color3B kLabelGrey(217, 217, 217);
const gx::Color3B kSelected(0, 150, 200);
const gx::Color3B kUnselected(70, 70, 66);
constexpr float kCardSpacing = 255;

PopupBossChallenge::SummonPopupFactory& summonFactory() {
    static PopupBossChallenge::SummonPopupFactory factory;
    return factory;
}

std::string text(const std::string& key) {
    return TextManager::getInstance()->getText(key);
}

std::shared_ptr<TextContainer> addText(gx::Node* parent, const std::string& content, int font, int hAlign, int vAlign,
                                       float scale, float maxWidth, const gx::Vec2& position, const gx::Color3B& colour,
                                       int z = 0) {
    auto label = TextContainer::create(content, font, false, hAlign, vAlign, scale, maxWidth);
    if (!label) return nullptr;
    label->setPosition(position);
    label->setTextColor(colour);
    parent->addChild(label.get(), z);
    return label;
}

const char* tabTitleKey(int tab) {
    switch (tab) {
    case 1:
        return "TEXT_BOSS_BUTTON_TITLE_SWAMP";
    case 2:
        return "TEXT_BOSS_BUTTON_TITLE_BEACH";
    case 3:
        return "TEXT_BOSS_BUTTON_TITLE_SNOW";
    default:
        return "TEXT_BOSS_BUTTON_TITLE_CITY";
    }
}

const char* areaRewardTextKey(int tab) {
    switch (tab) {
    case 1:
        return "TEXT_SWAMP_REWARD";
    case 2:
        return "TEXT_BEACH_REWARD";
    case 3:
        return "TEXT_SNOW_REWARD";
    default:
        return "TEXT_CITY_REWARD";
    }
}

const char* unlockMessageKey(int tab) {
    switch (tab) {
    case 2:
        return "TEXT_BOSS_DISPARK_18";
    case 3:
        return "TEXT_BOSS_DISPARK_32";
    default:
        return "TEXT_BOSS_DISPARK_48";
    }
}

} // namespace

// --- tab button ------------------------------------------------------------------

std::shared_ptr<BossChallengeTabBtn> BossChallengeTabBtn::create(int tabId) {
    auto* object = new (std::nothrow) qm_node_allocator<BossChallengeTabBtn>();
    if (!object) return nullptr;
    auto button = qm_node_allocator<BossChallengeTabBtn>::wrap(object);
    object->retain();
    object->autorelease();
    if (!button->initWithId(tabId)) return nullptr;
    return button;
}

bool BossChallengeTabBtn::initWithId(int id) {
    tabId = id;
    return init();
}

bool BossChallengeTabBtn::init() {
    if (!initWithSpriteFrameName(kBossChallengePopupEmptyFrame)) return false;
    setAnchorPoint(gx::Vec2(0, 0));
    contentNode = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    if (!contentNode) return false;
    contentNode->setAnchorPoint(gx::Vec2(0, 0));
    addChild(contentNode);
    graphics = ButtonGraphics::create(152);
    if (graphics) contentNode->addChild(graphics.get());
    auto titleNode = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    if (titleNode) {
        addChild(titleNode, 1);
        title = TextContainer::create(text(tabTitleKey(tabId)), 11, false, 1, 1, 0.36f, 0);
        if (title) titleNode->addChild(title.get());
    }
    if (tabId == 1) {
        if (graphics) {
            graphics->setButtonColor(kSelected);
            graphics->setOpacityRatio(1.0f);
        }
    } else if (title && GameData::getInstance()->getPlayerLevel() < BossChallenge::unlockLevelOfTab(tabId)) {
        title->setTextColor(gx::Color3B::GRAY);
    }
    placeholder = QMUtils::createSpriteWithAnchor(kBossChallengePopupEmptyFrame, gx::Vec2(0, 20), gx::Vec2(0, 0), 1.0f);
    if (placeholder) {
        addChild(placeholder);
        placeholderPosition = placeholder->getPosition();
    }
    return true;
}

// --- creation and layout -----------------------------------------------------------

void PopupBossChallenge::setSummonPopupFactory(SummonPopupFactory factory) {
    summonFactory() = std::move(factory);
}

std::shared_ptr<PopupBossChallenge> PopupBossChallenge::create(const std::shared_ptr<TutorialLayer>& layer) {
    auto* object = new (std::nothrow) qm_node_allocator<PopupBossChallenge>();
    if (!object) return nullptr;
    auto popup = qm_node_allocator<PopupBossChallenge>::wrap(object);
    object->retain();
    object->autorelease();
    popup->tutorialLayer = layer;
    if (!popup->init()) return nullptr;
    return popup;
}

bool PopupBossChallenge::init() {
    _popupType = kPopupType;
    _popupSize = gx::Size(880, 636);
    if (DebugVariables::getInstance()->compactPopups) {
        _uiScale = 0.85f;
        _offset = gx::Vec2(0, 0);
    } else if (getDeviceType() == 2) {
        _uiScale = getUIScale() * 0.9f;
        _offset = gx::Vec2(0, -26);
    } else {
        _uiScale = getScreenSize().height / 768.0f;
        _offset = gx::Vec2(0, -20);
    }
    if (!PopupController::init()) return false;
    setTitleWithPopupType(28);
    tabButtonSize = gx::Size(149, 67);
    scrollAreaSize = gx::Size(808, 347);

    maskedContainer = createMaskedContainer(gx::Rect(1, -347, 807, 347));
    if (maskedContainer) {
        maskedContainer->setPosition(gx::Vec2(-404, 127.5f));
        _frame->addChild(maskedContainer.get(), 1);
    }
    contentSprite =
        QMUtils::createSpriteWithAnchor(kBossChallengePopupEmptyFrame, gx::Vec2::ZERO, gx::Vec2(0, 0), 1.0f);
    if (contentSprite && maskedContainer) maskedContainer->addChild(contentSprite.get(), 1);
    if (contentSprite) contentOrigin = contentSprite->getPosition();

    initBossChallengeDefaults();
    createTabNodes();
    createTabButtons();
    showTab(1);

    if (maskedContainer && contentSprite) {
        auto info = ScrollInfo::create();
        info->horizontal = true;
        info->vertical = false;
        info->centerSmallContent = false;
        info->reverseVertical = false;
        info->container = maskedContainer;
        info->content = contentSprite;
        info->origin = contentOrigin;
        info->viewSize = gx::Size(0, 347);
        const gx::Vec2 at = maskedContainer->getPosition();
        info->touchRect = gx::Rect(at.x, at.y - 347, 808, 347);
        scrollController = createScrollController(info, gx::Size(0, 0));
        if (scrollController) scrollController->setContentSize(gx::Size(479, 0));
    }

    if (maskedContainer) {
        for (int kind : {5, 4}) {
            auto box = createBoxLayer(kind, gx::Vec2(404, -173.5f), 808, 347, -1);
            if (!box) continue;
            box->removeFromParentAndCleanup(false);
            maskedContainer->addChild(box.get(), kind == 5 ? 1 : 0);
        }
    }
    addText(_frame.get(), text("TEXT_TO_COMPLETE_DEGREE"), 11, 0, 0, 0.35f, 0, gx::Vec2(-380, -233), kLabelGrey);
    addText(_frame.get(), text("TEXT_COMPLETE_REWARD"), 11, 0, 0, 0.35f, 0, gx::Vec2(-150, -233), kLabelGrey);
    return true;
}

void PopupBossChallenge::initBossChallengeDefaults() {
    BossChallenge::initDefaults();
}

void PopupBossChallenge::createTabNodes() {
    tabBar = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    if (tabBar) {
        tabBar->setAnchorPoint(gx::Vec2(0, 0));
        _frame->addChild(tabBar.get(), 100);
    }
    for (auto& node : tabNodes) {
        node = qm_node_allocator<gx::Node>::hold(gx::Node::create());
        if (node) node->setAnchorPoint(gx::Vec2(0, 0));
    }
}

void PopupBossChallenge::createTabButtons() {
    tabButtons.clear();
    tabButtonGraphics.clear();
    for (int tab = 1; tab <= 4; ++tab) addTabButton(tab);
}

void PopupBossChallenge::addTabButton(int tab) {
    static const gx::Vec2 kPlaces[4] = {{-278, 176}, {-101, 176}, {76, 176}, {253, 176}};
    lastTabButton = BossChallengeTabBtn::create(tab);
    if (!lastTabButton || !tabBar) return;
    const std::size_t n = tabButtons.size();
    lastTabButton->setPosition(kPlaces[n < 4 ? n : 3]);
    tabBar->addChild(lastTabButton.get());
    tabButtons.push_back(lastTabButton);
    if (lastTabButton->graphics) tabButtonGraphics.push_back(lastTabButton->graphics);
}

// --- tabs ------------------------------------------------------------------------

void PopupBossChallenge::hideShownTabs() {
    for (auto& node : shownTabs)
        if (node) node->removeFromParent();
}

void PopupBossChallenge::dropCardButtons() {
    // A rebuild makes new records; an old one left behind would be a second,
    // stale way to the same claim.
    for (int id = 0; id <= kFirstAreaButtonId + 3; ++id)
        while (getButtonDataWithId(id)) removeButtonWithId(id);
}

void PopupBossChallenge::showTab(int tab) {
    if (tab < 1 || tab > 4) return;
    hideShownTabs();
    shownTabs.clear();
    dropCardButtons();
    const auto& node = tabNodes[tab - 1];
    if (!node) return;
    node->removeAllChildren();
    buildBossCards(node, BossChallenge::firstBossOfTab(tab));
    if (contentSprite) contentSprite->addChild(node.get());
    shownTabs.push_back(node);
    shownTab = tab;
    buildAreaReward(tab);
}

void PopupBossChallenge::refreshTab(int tab) {
    showTab(tab);
}

std::shared_ptr<BossChallengeTabBtn> PopupBossChallenge::tabButtonAtPosition(const gx::Vec2& worldPoint) const {
    if (!tabBar) return nullptr;
    const gx::Vec2 local = tabBar->convertToNodeSpace(worldPoint);
    const float w = tabButtonSize.width + 6;
    const float h = tabButtonSize.height + 6;
    for (const auto& button : tabButtons) {
        const gx::Vec2 at = button->getPosition();
        if (gx::Rect(at.x - w / 2, at.y - h / 2, w, h).containsPoint(local)) return button;
    }
    return nullptr;
}

void PopupBossChallenge::touchPointEnded(const std::shared_ptr<TouchPointInfo>& touch) {
    if (!touch || touch->startPosition.distance(touch->currentPosition) >= 30) return;
    auto button = tabButtonAtPosition(touch->currentPosition);
    if (!button || button->tabId == currentTab) return;
    if (GameData::getInstance()->getPlayerLevel() < BossChallenge::unlockLevelOfTab(button->tabId)) {
        createLabelMoveto(button->tabId);
        return;
    }
    showTab(button->tabId);
    playSound("menu_select.aifc");
    selectTab(button->tabId);
}

void PopupBossChallenge::selectTab(int tab) {
    setTabLooks(tab);
    currentTab = tab;
}

void PopupBossChallenge::setTabLooks(int tab) {
    for (std::size_t i = 0; i < tabButtonGraphics.size(); ++i) {
        const bool selected = static_cast<int>(i) == tab - 1;
        tabButtonGraphics[i]->setButtonColor(selected ? kSelected : kUnselected);
        tabButtonGraphics[i]->setOpacityRatio(selected ? 1.0f : 0.1f);
    }
}

std::shared_ptr<BossChallengeTabBtn> PopupBossChallenge::findTabButton(int tab) const {
    for (const auto& button : tabButtons)
        if (button->tabId == tab) return button;
    return nullptr;
}

void PopupBossChallenge::createLabelMoveto(int tab) {
    if (unlockMessageShown || !tabBar) return;
    unlockMessageShown = true;
    auto message = TextContainer::create(text(unlockMessageKey(tab)), 0, true, 1, 1, 0.5f, 600);
    if (!message) return;
    message->setCascadeOpacityEnabled(true);
    message->setPosition(gx::Vec2::ZERO);
    tabBar->addChild(message.get(), 1000);
    std::weak_ptr<PopupController> weak = shared_from_this();
    message->runAction(gx::EaseOut::create(gx::MoveBy::create(2.0f, gx::Vec2(0, 50)), 3));
    message->runAction(
        gx::Sequence::create(gx::DelayTime::create(1.0f), gx::FadeOut::create(1.0f), gx::CallFunc::create([weak] {
                                 if (auto self = std::static_pointer_cast<PopupBossChallenge>(weak.lock()))
                                     self->unlockMessageShown = false;
                             }),
                             gx::RemoveSelf::create(), nullptr));
}

void PopupBossChallenge::openPopupWithPopupController(const std::shared_ptr<PopupController>& child) {
    if (!child) return;
    _inputLocked = true;
    std::weak_ptr<PopupController> weak = shared_from_this();
    const int type = child->getPopupType();
    std::weak_ptr<PopupController> weakChild = child;
    child->openerListeners().push_back(QMUtils::addCustomEventListenerCallWithEventCustom(
        formatString("%s_%d", "ANIMATED_OUT", type), [weak, weakChild](gx::EventCustom* event) {
            auto self = std::static_pointer_cast<PopupBossChallenge>(weak.lock());
            auto closed = weakChild.lock();
            if (!self || !closed || event->getUserData() != closed.get()) return;
            self->enableTouches();
            if (self->childPopup == closed) self->childPopup.reset();
        }));
    child->openerListeners().push_back(
        QMUtils::addCustomEventListenerCallWithVoid(formatString("%s_%d", "CASH_AMOUNT_UPDATED", type), [weak] {
            if (auto self = std::static_pointer_cast<PopupBossChallenge>(weak.lock())) self->postCashAmountUpdated();
        }));
    childPopup = child;
    child->removeFromParent();
    child->setPosition(gx::Vec2::ZERO);
    _frame->addChild(child.get(), 800);
    child->animateIn();
}

void PopupBossChallenge::postCashAmountUpdated() {
    QMUtils::dispatchCustomEvent(eventName("CASH_AMOUNT_UPDATED"), this);
}

void PopupBossChallenge::animateOut() {
    PopupController::animateOut();
    tabButtons.clear();
    tabButtonGraphics.clear();
    shownTabs.clear();
}

// --- cards -----------------------------------------------------------------------

void PopupBossChallenge::buildBossCards(const std::shared_ptr<gx::Node>& node, int firstBoss) {
    claimedCount.fill(0);
    for (int i = 0; i < 5; ++i) {
        const int n = firstBoss + i;
        auto box = createBoxLayer(1, gx::Vec2(132 + kCardSpacing * i, -173), 243, 323, -1);
        if (!box) continue;
        box->removeFromParentAndCleanup(false);
        box->setTag(n);
        node->addChild(box.get());
        gx::Node* card = box.get();
        if (auto border = createBoxLayer(2, gx::Vec2::ZERO, 243, 323, -1)) {
            border->removeFromParentAndCleanup(false);
            card->addChild(border.get());
        }
        if (auto sheen =
                ScalableBgSprite::createWithOverlay("popup_box_color", "popup_box_gradient.png", 253, 333, 16, 5)) {
            sheen->setOpacityRatio(0.1f);
            card->addChild(sheen.get());
        }

        const int limit = BossChallenge::limitOfBoss(n);
        const int record = BossChallenge::storedRecord(n);
        const bool achieved = BossChallenge::isAchieved(n);
        const bool claimed = achieved && BossChallenge::isClaimed(n);
        const bool claimable = achieved && !claimed;
        if (claimed) ++claimedCount[BossChallenge::tabOfBoss(n) - 1];

        addText(card, text(formatString("TEXT_BOSS_CARD_NAME_%d", n)), 11, 1, 0, 0.45f, 0, gx::Vec2(0, 147),
                gx::Color3B::WHITE);
        auto picture =
            QMUtils::createSpriteWithScale(formatString("zombie_graphics_boss_%d.png", n), gx::Vec2::ZERO, 1.2f);
        if (picture) card->addChild(picture.get());
        if (!achieved) addText(card, text("TEXT_TIMED_TO_KILL"), 11, 0, 0, 0.33f, 0, gx::Vec2(-90, -90), kLabelGrey);
        auto seconds = addText(card, formatString(text("TEXT_SECONDS").c_str(), limit), 0, 0, 0, 0.33f, 200,
                               gx::Vec2(10, -90), kLabelGrey);
        if (seconds && achieved) {
            seconds->setText(formatString(text("TEXT_SECONDS").c_str(), record));
            seconds->setTextColor(gx::Color3B::YELLOW);
        }
        if (!achieved) {
            addText(card, text("TEXT_REWARD"), 11, 0, 0, 0.33f, 0, gx::Vec2(-90, -120), kLabelGrey);
            addText(card, text(formatString("TEXT_BOSS_%d_REWARD", n)), 11, 0, 0, 0.33f, 0, gx::Vec2(-30, -120),
                    gx::Color3B::YELLOW);
        }
        if (claimable) {
            auto button = ButtonGraphics::create(170);
            auto record = ButtonData::create();
            if (button && record) {
                button->setAnchorPoint(gx::Vec2(0, 0));
                button->setPosition(gx::Vec2(0, -120));
                card->addChild(button.get());
                record->setupWithRect(button->touchRect, button, button->root, n - 1);
                addButtonData(record);
            }
            if (seconds) seconds->setVisible(false);
        }
        if (claimed) {
            addText(card, text("TEXT_KILL_RECORD"), 11, 0, 0, 0.33f, 0, gx::Vec2(-90, -90), kLabelGrey);
            if (auto stamp =
                    addText(card, text("TEXT_ALREADY_KILL"), 11, 0, 0, 0.5f, 0, gx::Vec2(25, -130), gx::Color3B::RED))
                stamp->setRotation(-40);
            if (picture) {
                if (gx::Sprite* grey = createGreyCopy(picture)) {
                    grey->setPosition(gx::Vec2::ZERO);
                    grey->setScale(1.2f);
                    card->addChild(grey);
                }
                picture->setColor(gx::Color3B::GRAY);
            }
        }
    }
}

void PopupBossChallenge::buildAreaReward(int tab) {
    if (areaRowBuilt) {
        for (gx::Node* node :
             {static_cast<gx::Node*>(areaCountLabel.get()), static_cast<gx::Node*>(areaRewardText.get()),
              static_cast<gx::Node*>(areaRewardButton.get())})
            if (node) node->removeFromParent();
    }
    areaRowBuilt = true;
    const int count = claimedCount[tab - 1];
    const bool claimed = BossChallenge::isAreaRewardClaimed(tab);
    areaCountLabel = addText(_frame.get(), formatString(text("TEXT_NUM").c_str(), count), 11, 0, 0, 0.35f, 0,
                             gx::Vec2(-210, -233), gx::Color3B::YELLOW);
    areaRewardText =
        addText(_frame.get(), text(areaRewardTextKey(tab)), 11, 0, 0, 0.35f, 0, gx::Vec2(0, -233), gx::Color3B::YELLOW);
    const int type = claimed ? 169 : count >= 5 ? 167 : 168;
    areaRewardButton = ButtonGraphics::create(type);
    if (!areaRewardButton) return;
    areaRewardButton->setAnchorPoint(gx::Vec2(0, 0));
    areaRewardButton->setPosition(gx::Vec2(335, -269));
    _frame->addChild(areaRewardButton.get());
    if (type == 167) {
        if (auto record = ButtonData::create()) {
            record->setupWithRect(areaRewardButton->touchRect, areaRewardButton, areaRewardButton->root,
                                  kFirstAreaButtonId + tab - 1);
            addButtonData(record);
        }
    }
}

gx::Sprite* PopupBossChallenge::createGreyCopy(const std::shared_ptr<gx::Sprite>& sprite) {
    if (!sprite || !sprite->getSpriteFrame()) return nullptr;
    gx::Sprite* copy = gx::Sprite::createWithSpriteFrame(sprite->getSpriteFrame());
    if (!copy) return nullptr;
    const gx::Size size = copy->getContentSize();
    copy->setPosition(gx::Vec2(size.width / 2, size.height / 2));
    const int w = static_cast<int>(size.width);
    const int h = static_cast<int>(size.height);
    if (w <= 0 || h <= 0) return nullptr;
    gx::RenderTexture* target = gx::RenderTexture::create(w, h, gx::Texture2D::PixelFormat::RGBA8888);
    if (!target) return nullptr;
    target->retain();
    target->beginWithClear(0, 0, 0, 0);
    copy->visit();
    target->end();
    gx::Director::getInstance()->getRenderer()->render();
    gx::Image* image = target->newImage(true);
    target->release();
    if (!image) return nullptr;
    unsigned char* data = image->getMutableData();
    const long pixels = static_cast<long>(image->getWidth()) * image->getHeight();
    for (long p = 0; p < pixels && (p + 1) * 4 <= image->getDataLen(); ++p) {
        unsigned char* px = data + p * 4;
        const double g = px[0] * 0.1 + (px[1] * 0.6 + px[2] * 0.3);
        const auto grey = static_cast<unsigned char>(static_cast<int>(g));
        px[0] = px[1] = px[2] = grey;
    }
    auto* texture = new (std::nothrow) gx::Texture2D();
    gx::Sprite* result = nullptr;
    if (texture && texture->initWithImage(image)) result = gx::Sprite::createWithTexture(texture);
    if (texture) texture->release();
    image->release();
    return result;
}

// --- claims ----------------------------------------------------------------------

void PopupBossChallenge::buttonClicked(int buttonId, const std::shared_ptr<TouchPointInfo>&,
                                       const std::shared_ptr<ButtonData>&) {
    buttonClicked(buttonId);
}

void PopupBossChallenge::buttonClicked(int buttonId) {
    playSound("menu_select.aifc");
    if (buttonId >= 0 && buttonId < BossChallenge::kBossCount)
        claimBossReward(buttonId + 1);
    else if (buttonId >= kFirstAreaButtonId && buttonId < kFirstAreaButtonId + 4)
        requestAreaReward(buttonId - kFirstAreaButtonId + 1);
}

void PopupBossChallenge::claimBossReward(int boss) {
    const int tab = BossChallenge::tabOfBoss(boss);
    // Whatever record or caller asks, the saved state decides.
    if (BossChallenge::cardState(boss) != BossChallenge::CardState::Claimable) {
        if (tab == shownTab) refreshTab(tab);
        return;
    }
    const BossChallenge::Reward reward = BossChallenge::rewardOfBoss(boss);
    if (boss == 3) conjureRewardZombie(reward.level, reward.quality);
    if (!BossChallenge::claimBoss(boss)) return;
    refreshTab(tab);
    gx::Node* card = tabNodes[tab - 1] ? tabNodes[tab - 1]->getChildByTag(boss) : nullptr;
    std::weak_ptr<PopupController> weak = shared_from_this();
    switch (reward.kind) {
    case BossChallenge::Reward::Coins:
        if (card)
            tweenCoinsToPlayer(card, 0, reward.iconScale, gx::Vec2(0, -120), "animated_coin_020.png", [weak] {
                if (auto self = std::static_pointer_cast<PopupBossChallenge>(weak.lock()))
                    self->postCashAmountUpdated();
            });
        break;
    case BossChallenge::Reward::Stock:
        if (card) tweenCoinsToPlayer(card, 0, reward.iconScale, gx::Vec2(0, -120), reward.icon, [] {});
        break;
    case BossChallenge::Reward::Conversation:
        if (tutorialLayer) {
            tutorialLayer->clearHighlightContainer();
            tutorialLayer->startConversation(reward.conversation);
        }
        break;
    case BossChallenge::Reward::Summon:
        if (boss != 3) conjureRewardZombie(reward.level, reward.quality, boss != 18);
        break;
    }
}

void PopupBossChallenge::requestAreaReward(int tab) {
    // The button exists only for a complete, unclaimed area; a stale record
    // or a direct call is checked against the saved state all the same.
    if (areaRequestPending || BossChallenge::areaRewardButtonType(tab) != 167) return;
    areaRequestPending = true;
    _inputLocked = true;
    showSmallLoaderIcon(true);
    std::weak_ptr<PopupController> weak = shared_from_this();
    NetDataMgr::getInstance()->requestBossChallenge(tab - 1, [weak, tab](const ErrorNetMsg& answer) {
        auto self = std::static_pointer_cast<PopupBossChallenge>(weak.lock());
        if (!self) {
            // The popup went (its scene was left) while the server granted
            // the reward: record it all the same, or the server's "already
            // granted" would refuse it for good.
            showSmallLoaderIcon(false);
            if (answer.type == 0 && BossChallenge::recordAreaReward(tab)) {
                if (tab == 2 || tab == 3) {
                    GameData::getInstance()->summonZombiesFromList(1, 1, tab == 2 ? 3 : 4, -1, 0);
                    trackZombieConjurePurchase(60);
                }
                if (tab == 4) GameDataNew::getInstance()->addPieces(3, 10);
            }
            return;
        }
        self->areaRewardAnswered(tab, answer.type == 0 ? 0 : (answer.code != 0 ? answer.code : -1), answer.message);
    });
}

void PopupBossChallenge::areaRewardAnswered(int tab, int errorCode, const std::string& message) {
    areaRequestPending = false;
    _inputLocked = false;
    showSmallLoaderIcon(false);
    if (errorCode != 0) {
        displayTipsMsg(message);
        return;
    }
    if (!BossChallenge::recordAreaReward(tab)) return;
    refreshTab(tab);
    if (tab == 2) conjureRewardZombie(1, 3);
    if (tab == 3) conjureRewardZombie(1, 4);
    if (tab == 4) GameDataNew::getInstance()->addPieces(3, 10);
    postCashAmountUpdated();
}

void PopupBossChallenge::conjureRewardZombie(int level, int quality, bool recordPurchase) {
    auto account = GameDataNew::getInstance();
    account->zombiesReceived = true;
    account->lastZombies = GameData::getInstance()->summonZombiesFromList(1, level, quality, -1, 0);
    std::shared_ptr<PopupController> popup =
        summonFactory() ? summonFactory()(account->lastZombies) : PopupZombieConjure::create(1, account->lastZombies);
    if (popup) openPopupWithPopupController(popup);
    if (recordPurchase) trackZombieConjurePurchase(60);
    account->lastZombies.clear();
}

// --- flying rewards ----------------------------------------------------------------

void PopupBossChallenge::tweenCoinsToPlayer(gx::Node* from, int target, double scale, gx::Vec2 offset,
                                            std::string image, const std::function<void()>& done) {
    if (!from) return;
    const gx::Vec2 start = _frame->convertToNodeSpace(from->convertToWorldSpace(offset));
    tweenCoinsToPlayer(target, scale, start, std::move(image), done);
}

void PopupBossChallenge::tweenCoinsToPlayer(int target, double scale, gx::Vec2 start, std::string image,
                                            const std::function<void()>& done) {
    auto sprite = QMUtils::createSpriteFromFrame(image);
    if (!sprite) return;
    sprite->setAnchorPoint(gx::Vec2(0.5f, 0.5f));
    sprite->setScale(static_cast<float>(scale));
    sprite->setPosition(start);
    _frame->addChild(sprite.get(), 1001);
    if (target != 0 && target != 1) return;
    const gx::Size visible = gx::Director::getInstance()->getVisibleSize();
    const float w = visible.width;
    const float h = visible.height;
    const gx::Vec2 world =
        target == 0 ? gx::Vec2(w - 0.115f * w, h - 0.08f * h) : gx::Vec2(w - 0.02f * w, h - 0.08f * h);
    const gx::Vec2 end = _frame->convertToNodeSpace(world);
    gx::BezierConfig path;
    path.endPosition = end;
    path.controlPoint_1 = gx::Vec2(end.x - 50, start.y);
    path.controlPoint_2 = gx::Vec2(end.x, start.y + 20);
    gx::Sprite* flying = sprite.get();
    sprite->runAction(gx::Sequence::create(gx::DelayTime::create(0.2f),
                                           gx::EaseSineIn::create(gx::BezierTo::create(1.0f, path)),
                                           gx::CallFunc::create([flying, done] {
                                               // The removal ends this action: keep the callback first.
                                               const std::function<void()> callback = done;
                                               flying->removeFromParent();
                                               if (callback) callback();
                                           }),
                                           nullptr));
}
