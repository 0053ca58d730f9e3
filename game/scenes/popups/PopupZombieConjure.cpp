/*
 * Shows the zombies a summon yielded as one card or as two rows of five, with a button to summon
 * again and one to close. init builds the frame, the cards and the buttons that suit the mode; a
 * completed purchase replaces the zombie list and lays the cards out again. A tap on a card opens
 * a child popup made by a factory set from outside, and this popup takes no touches until that
 * child has animated out. The picture sheet the cards draw from is counted across popups, so it
 * must be held before the cards are built and released once per hold.
 */
#include "game/scenes/popups/PopupZombieConjure.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/EventCustom.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/events/EventListenerCustom.h"
#include "game/services/analytics/AnalyticsTracker.h"
#include "game/core/shell/Device.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/data/save/OrdersAndRanks.h"
#include "game/core/shell/QMNSUD.h"
#include "game/services/online/GameDataNew.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/ui/widgets/BuyButton.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/ui/widgets/TouchPointInfo.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"

#include <new>

namespace {

const char* const kPopupZombieConjureEmptyFrame = "empty_popup.png";
// A touch that ends this far or farther from its start counts as a drag and opens no card.
constexpr float kTapSlop = 30;
// The card's picture is drawn at z 100 (its shadow at 50): the card's level
// goes over both.
constexpr int kLevelLabelZ = 200;

// The factory lives inside a function so that it is constructed on first use, whatever the order
// in which other files initialise. It is empty until setCardPopupFactory is called, so callers
// test it first.
PopupZombieConjure::CardPopupFactory& cardPopupFactory() {
    static PopupZombieConjure::CardPopupFactory factory;
    return factory;
}

// What each mode offers: the title, the re-summon button and its caption.
struct ModeLook {
    const char* title;
    int buttonId;
    int price;
    const char* productId;
    const char* captionKey;
};

// Modes other than 1 and 2 give null; init then builds no title, summon button or caption, only
// the cards and OK. The returned pointer refers to static data and stays valid.
const ModeLook* lookForMode(int mode) {
    static const ModeLook kOnce{"popup_title_zombie_conjure_once.png", PopupZombieConjure::kSummonOnceButtonId,
                                PopupZombieConjure::kSummonOncePrice, "product0061", "TEXT_SUMMON_ZOMBIE_ONE_AGAIN"};
    static const ModeLook kTen{"popup_title_zombie_conjure_ten_times.png", PopupZombieConjure::kSummonTenButtonId,
                               PopupZombieConjure::kSummonTenPrice, "product0062", "TEXT_SUMMON_ZOMBIE_TEN_AGAIN"};
    return mode == 1 ? &kOnce : mode == 2 ? &kTen : nullptr;
}

std::shared_ptr<TextContainer> caption(const std::string& key) {
    return TextContainer::create(TextManager::getInstance()->getText(key), 0, true, 1, 1, 0.4f, 200);
}

// The cards draw the zombies' end-screen pictures, which live in the level's
// sheet; outside a level (the kiosk, the map, the homeland) that sheet is not
// loaded. The open popups hold it: the first loads it when it is missing, and
// the last to go drops it again if one of them loaded it, as the loader drops
// a scene's sheets when the scene goes.
const char* const kPicturesSheet = "game_assets";
// Counts popups, not cards: _holdsPictures lets each popup add at most one.
int g_picturesHolders = 0;
bool g_picturesLoadedHere = false;

// Only the step from 0 to 1 looks at the cache. With two popups open the first may load the sheet
// and the second just raises the count to 2, so the note of who loaded it is not overwritten.
void holdEndScreenPictures() {
    if (g_picturesHolders++ > 0) return;
    gx::SpriteFrameCache* frames = gx::SpriteFrameCache::getInstance();
    const std::string plist = std::string(kPicturesSheet) + ".plist";
    g_picturesLoadedHere = !frames->isSpriteFramesWithFileLoaded(plist);
    if (g_picturesLoadedHere) frames->addSpriteFramesWithFile(plist);
}

// The zero test comes first so that the count cannot go negative. Only the step from 1 to 0 goes
// on, and a sheet that was already loaded when the first hold was taken stays loaded.
void releaseEndScreenPictures() {
    if (g_picturesHolders == 0 || --g_picturesHolders > 0) return;
    if (!g_picturesLoadedHere) return;
    g_picturesLoadedHere = false;
    gx::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(std::string(kPicturesSheet) + ".plist");
    if (gx::TextureCache* textures = gx::Director::getInstance()->getTextureCache())
        textures->removeTextureForKey(std::string(kPicturesSheet) + ".png");
}

} // namespace

// ---- card --------------------------------------------------------------------

std::shared_ptr<ConjureZombieIcon> ConjureZombieIcon::create(const std::shared_ptr<StoredZombiesDataObject>& zombie) {
    auto* object = new (std::nothrow) qm_node_allocator<ConjureZombieIcon>();
    if (!object) return nullptr;
    std::shared_ptr<ConjureZombieIcon> held = qm_node_allocator<ConjureZombieIcon>::wrap(object);
    object->retain();
    object->autorelease();
    // Must be set before init, which reads the zombie for the card's colour, stars, pictures and
    // level.
    held->_zombie = zombie;
    if (!held->init(true)) return nullptr;
    return held;
}

// Fails only when the base sprite, the back or the front cannot be made; a missing mark, glow,
// picture or star is left out and the card still counts as built. Without a zombie the result is a
// plain front with its glow.
bool ConjureZombieIcon::init(bool frontVisible) {
    if (!initWithSpriteFrameName(kPopupZombieConjureEmptyFrame)) return false;
    _cardWidth = kCardWidth;
    _back = QMUtils::createSpriteFromFrame("zombie_conjure_bg.png");
    if (!_back) return false;
    addChild(_back);
    // The centre is measured on the back but also places everything on the front, so the back and
    // front frames need the same size or the front's contents shift.
    const gx::Vec2 c(_back->getContentSize().width / 2, _back->getContentSize().height / 2);
    if (auto mark = QMUtils::createSpriteAtPosition("questionmark.png", gx::Vec2(c.x, c.y - 10)))
        _back->addChild(mark.get(), 100);

    // Only ranks 4 and 3 have their own front; the others, and a card without a zombie, share the
    // back's frame.
    const int rank = _zombie ? _zombie->quality : 0;
    _front = QMUtils::createSpriteFromFrame(rank == 4   ? "zombie_conjure_bg4.png"
                                            : rank == 3 ? "zombie_conjure_bg3.png"
                                                        : "zombie_conjure_bg.png");
    if (!_front) return false;
    addChild(_front);
    _front->setVisible(frontVisible);
    if (auto glow = QMUtils::createSpriteWithScale("zombie_conjure_glow.png", gx::Vec2(c.x, c.y - 15), 0.6f))
        _front->addChild(glow.get());
    if (!_zombie) return true;

    if (auto info = ZombieInfoForGameplay::createWithZombieId(_zombie->type)) {
        if (auto shadow =
                QMUtils::createSpriteWithScale(info->endScreenWhiteImage, gx::Vec2(c.x + 5, c.y - 10), 1.1f)) {
            shadow->setColor(gx::Color3B(52, 65, 76));
            _front->addChild(shadow.get(), 50);
        }
        if (auto image = QMUtils::createSpriteWithScale(info->endScreenImage, gx::Vec2(c.x, c.y - 5), 1.1f))
            _front->addChild(image.get(), 100);
    }
    // Stars fill from the right.
    _stars = 0;
    // Each star sits 20 to the left of the one before: rank 4 gives offsets 56, 36, 16 and -4 from
    // the centre. A star whose frame is missing leaves its gap and is not counted in _stars.
    for (int i = 0; i < rank; ++i) {
        auto star = QMUtils::createSpriteWithScale("zombie_card_star.png", gx::Vec2(c.x + 56 - 20 * i, c.y + 58), 0.8f);
        if (!star) continue;
        _front->addChild(star.get());
        ++_stars;
    }
    _levelLabel = TextContainer::create(formatString("Lv.%d", _zombie->level), 3, false, 0, 1, 0.4f, 200);
    if (_levelLabel) {
        _levelLabel->setPosition(gx::Vec2(c.x - _cardWidth * 0.5f + 4, c.y + 58));
        // Above the zombie's picture, whose head reaches the card's top row.
        _front->addChild(_levelLabel.get(), kLevelLabelZ);
    }
    return true;
}

// ---- popup -------------------------------------------------------------------

std::shared_ptr<PopupZombieConjure> PopupZombieConjure::create(int mode, const ZombieList& zombies) {
    return qm_node_allocator<PopupZombieConjure>::create(mode, zombies);
}

PopupZombieConjure::~PopupZombieConjure() {
    // After a normal exit this finds nothing left to stop.
    if (_frame) _frame->cleanup();
    // Covers a popup that took its hold in init but never entered or left a scene. After onExit
    // the flag is already false, so the hold is not given back twice.
    if (_holdsPictures) releaseEndScreenPictures();
}

// Called from both init and onEnter; the flag makes the second call do nothing, while a popup that
// enters again after onExit takes a new hold.
void PopupZombieConjure::holdPictures() {
    if (_holdsPictures) return;
    _holdsPictures = true;
    holdEndScreenPictures();
}

void PopupZombieConjure::onEnter() {
    holdPictures();
    PopupController::onEnter();
}

// The hold is given back only after the base class has finished its own exit.
void PopupZombieConjure::onExit() {
    PopupController::onExit();
    if (!_holdsPictures) return;
    _holdsPictures = false;
    releaseEndScreenPictures();
}

void PopupZombieConjure::setCardPopupFactory(CardPopupFactory factory) {
    cardPopupFactory() = std::move(factory);
}

bool PopupZombieConjure::init() {
    _popupType = kPopupType;
    const gx::Size screen = getScreenSize();
    _popupSize = gx::Size(screen.width * 2, screen.height * 2);
    if (getDeviceType() == 2) {
        _uiScale = getUIScale();
        _offset = gx::Vec2(0, 0);
    } else {
        // The layout is drawn for a height of 768: a screen 1536 high gives a scale of 2.
        _uiScale = screen.height / 768.0f;
        _offset = gx::Vec2(0, -20);
    }
    if (!PopupController::init()) return false;
    _frame->setPosition(gx::Vec2(0, 0));
    // Has to come before layoutIcons, since the cards look up their end-screen frames while they
    // are built.
    holdPictures();
    layoutIcons(true);

    auto* pulse = gx::RepeatForever::create(
        gx::Sequence::create(gx::EaseSineInOut::create(gx::ScaleTo::create(0.3f, 1.0f)),
                             gx::EaseSineInOut::create(gx::ScaleTo::create(0.3f, 0.95f)), nullptr));
    auto granted = GameDataNew::getInstance();
    // A one-time flag: it is copied here and cleared below, so this popup hides the sale and the
    // next one offers it again unless the flag is set anew.
    const bool grantedMode = granted->zombiesReceived;
    if (const ModeLook* look = lookForMode(_mode)) {
        _title = QMUtils::createSpriteAtPosition(look->title, gx::Vec2(0, 282));
        if (_title) _frame->addChild(_title.get());
        _summonButton = addBuyButton(60, look->buttonId, look->price);
        if (_summonButton) {
            _summonButton->setPosition(gx::Vec2(-120, -190));
            _summonButton->runAction(pulse);
            // The tag is how the tutorial step below finds this button among the frame's children.
            // The ten-times button gets none, so that step does nothing in mode 2.
            if (look->buttonId == kSummonOnceButtonId) _summonButton->setTag(kSummonOnceTag);
            if (auto record = getButtonDataWithId(look->buttonId)) record->productId = look->productId;
        }
        _summonCaption = caption(look->captionKey);
        if (_summonCaption) {
            _summonCaption->setPosition(gx::Vec2(-120, -260));
            _frame->addChild(_summonCaption.get());
        }
        if (grantedMode) {
            // Given zombies: nothing is offered for sale.
            if (_title) _title->setVisible(false);
            if (_summonButton) _summonButton->setVisible(false);
            if (_summonCaption) _summonCaption->setVisible(false);
        }
    }

    // OK stands to the right, mirroring the summon button at -120; with the sale hidden it moves
    // to the middle.
    gx::Vec2 okPosition(120, -190);
    if (grantedMode) {
        okPosition = gx::Vec2(0, -190);
        granted->zombiesReceived = false;
    }
    _okButton = addButton(159, kOkButtonId);
    if (_okButton) _okButton->setPosition(okPosition);
    // The result is only looked at: its button closes it, and says so.
    if (auto okCaption = caption("TEXT_BUTTON_OK")) {
        okCaption->setPosition(okPosition);
        _frame->addChild(okCaption.get());
    }

    _tutorialLayer = TutorialLayer::create();
    if (_tutorialLayer) addChild(_tutorialLayer.get(), 2000);

    // The level-7 tutorial points at OK: the once-more button neither pulses
    // nor reacts meanwhile.
    if (QMNSUD::getBoolWithDefault(QMNSUD::getInstance(), "LEVEL_7_TUTORIALS_START_2", false)) {
        auto once = getButtonDataWithId(kSummonOnceButtonId);
        gx::Node* pulsing = _frame->getChildByTag(kSummonOnceTag);
        if (once && pulsing) {
            once->disable();
            pulsing->stopAllActions();
            // The button's position is in its parent's space, so the parent converts it to world
            // space for the arrow, which belongs to another layer.
            if (_tutorialLayer && _okButton)
                _tutorialLayer->showUiArrow(_okButton->getParent()->convertToWorldSpace(_okButton->getPosition()), 1,
                                            50);
        }
    }
    return true;
}

// Can be called again at any time after init has made the frame. The cards are children of _frame,
// not of _iconLayer, so removing the layer alone would leave the old ones on screen.
void PopupZombieConjure::layoutIcons(bool animate) {
    if (_iconLayer) {
        for (auto& card : _cards) {
            card->stopAllActions();
            card->removeFromParent();
        }
        _cards.clear();
        _iconLayer->removeFromParent();
    }
    _iconLayer = QMUtils::createSpriteFromFrame(kPopupZombieConjureEmptyFrame);
    if (_iconLayer) _frame->addChild(_iconLayer.get());
    _cellWidth = 168;
    _cellHeight = 165;
    _cellSpacing = 10;

    // Only lists of 1 or 10 zombies get places; with another size no card is shown. Columns are
    // 178 apart and rows 175: card 0 lands at (-356, 131) and card 7, third in the second row, at
    // (0, -44).
    std::vector<gx::Vec2> places;
    if (_zombies.size() == 1) {
        places.emplace_back(0, 43);
    } else if (_zombies.size() == 10) {
        for (int i = 0; i < 10; ++i)
            places.emplace_back((_cellWidth + _cellSpacing) * (i % 5 - 2),
                                131 - (_cellHeight + _cellSpacing) * (i / 5));
    }
    for (std::size_t i = 0; i < places.size(); ++i) {
        auto card = ConjureZombieIcon::create(_zombies[i]);
        // A skipped card leaves its place empty and makes _cards shorter than _zombies, so the two
        // must not be matched by index; each card carries its own zombie.
        if (!card) continue;
        card->setPosition(places[i]);
        _frame->addChild(card.get());
        _cards.push_back(card);
        if (animate) {
            card->setScale(0);
            // The cards appear one after another: of ten, the first starts after 0.1 seconds and
            // the last after 1.9, finishing at 2.2.
            const float delay = places.size() == 1 ? 0.1f : 0.1f + 0.2f * static_cast<float>(i);
            card->runAction(gx::Sequence::create(gx::DelayTime::create(delay),
                                                 gx::EaseSineInOut::create(gx::ScaleTo::create(0.3f, 1.0f)), nullptr));
        }
    }
}

void PopupZombieConjure::buttonClicked(int buttonId) {
    if (buttonId == kOkButtonId) animateOut();
}

// The button id travels in orderValue, and deliverConjureOrder reads it back to choose between ten
// zombies and one.
std::shared_ptr<ProductOrderData> PopupZombieConjure::createOrderForButton(int buttonId) {
    auto order = std::make_shared<ProductOrderData>();
    order->orderType = 19;
    order->orderValue = buttonId;
    makeOrderId(order->orderId);
    return order;
}

// The new zombies must be in _zombies before layoutIcons runs, as the cards are built from that
// list. A button id that is neither summon button grants nothing and only replays the present
// cards. If the button is not found, the purchase is tracked with price 0.
void PopupZombieConjure::purchaseCompleted(int buttonId) {
    SoundPlayer::getInstance()->playEffect("_challenge_score_full.aifc", 1.0f);
    QMUtils::dispatchCustomEvent(eventName("CASH_AMOUNT_UPDATED"), this);
    auto button = getBuyButtonWithId(buttonId);
    const int count = buttonId == kSummonTenButtonId ? 10 : buttonId == kSummonOnceButtonId ? 1 : 0;
    if (count > 0) {
        _zombies = GameData::getInstance()->summonZombies(count);
        trackZombieConjurePurchase(button ? button->price : 0);
    }
    layoutIcons(true);
}

// Grants the zombies of an order without sound, tracking or cards. The mapping from button id to
// count repeats the one in purchaseCompleted, so a change to one belongs in both.
void PopupZombieConjure::deliverConjureOrder(const std::shared_ptr<ProductOrderData>& order) {
    if (!order) return;
    const int count = order->orderValue == kSummonTenButtonId ? 10 : order->orderValue == kSummonOnceButtonId ? 1 : 0;
    if (count > 0) GameData::getInstance()->summonZombies(count);
}

void PopupZombieConjure::deliverRewardRollOrder() {
    GameData::getInstance()->conjureRewards();
}

void PopupZombieConjure::touchPointEnded(const std::shared_ptr<TouchPointInfo>& touch) {
    if (_inputLocked || !touch) return;
    if (touch->startPosition.distance(touch->currentPosition) >= kTapSlop) return;
    auto card = iconAtPoint(touch->currentPosition);
    if (!card || !cardPopupFactory()) return;
    // The zombie passed on can be null, since a card can be built without one; a factory that
    // returns null leaves the popup as it is.
    if (auto child = cardPopupFactory()(card->getZombie())) openPopupWithPopupController(child);
}

std::shared_ptr<ConjureZombieIcon> PopupZombieConjure::iconAtPoint(const gx::Vec2& worldPoint) const {
    if (!_iconLayer) return nullptr;
    const gx::Vec2 local = _iconLayer->convertToNodeSpace(worldPoint);
    // The hit box is 174 by 171 around the card's position. As cards stand 178 by 175 apart,
    // neighbouring boxes stay 4 short of each other and a point matches one card at most.
    const float w = static_cast<float>(_cellWidth + 6), h = static_cast<float>(_cellHeight + 6);
    for (const auto& card : _cards) {
        const gx::Vec2 p = card->getPosition();
        if (gx::Rect(p.x - w / 2, p.y - h / 2, w, h).containsPoint(local)) return card;
    }
    return nullptr;
}

// Touches stay off until the event named after the child's type arrives, such as ANIMATED_OUT_7
// for type 7. The listener is registered before animateIn so that the event cannot be missed, and
// it is kept in the child's own list.
void PopupZombieConjure::openPopupWithPopupController(const std::shared_ptr<PopupController>& child) {
    if (!child) return;
    disableTouches();
    // Held weakly, so the listener does not keep this popup alive and does nothing if the popup
    // has gone first.
    std::weak_ptr<PopupController> weak = shared_from_this();
    child->openerListeners().push_back(QMUtils::addCustomEventListenerCallWithVoid(
        formatString("%s_%d", "ANIMATED_OUT", child->getPopupType()), [weak] {
            if (auto self = weak.lock()) self->enableTouches();
        }));
    // A node can have only one parent, so the child is detached before it is added to this frame.
    child->removeFromParent();
    child->setPosition(gx::Vec2(0, 0));
    _frame->addChild(child.get(), 800);
    _childPopup = child;
    child->animateIn();
}
