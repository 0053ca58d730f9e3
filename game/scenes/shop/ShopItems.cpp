/*
 * Builds the shop's cards and small widgets as trees of sprites and text labels. The store pack
 * card and the zombie card are built once from an id: they look up a record, lay their children
 * out in init(), and create() yields null when the record is missing. The parts bar, the
 * strengthening card and the food slot are built in a neutral state and refreshed later through
 * setProgress() or setZombie(), which swap pictures, texts and visibility on the same nodes. A
 * child that could not be created is usually skipped, leaving the rest of the card in place.
 */
#include "game/scenes/shop/ShopItems.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/text/Label.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/ui/widgets/ProgressBarController.h"
#include "game/services/store/IAPInfo.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/ui/widgets/BuyButton.h"
#include "game/ui/widgets/ScalableBgSprite.h"
#include "game/catalogues/zombies/ZombieIds.h"
#include "game/catalogues/zombies/ZombieInfoForCards.h"
#include "game/catalogues/zombies/ZombieInfoForProducts.h"

namespace {

// Used wherever a node is needed as a base or as a group for children rather than for a picture of
// its own.
const char* const kShopItemsEmptyFrame = "empty_popup.png";

std::string shopItemText(const std::string& key) {
    return TextManager::getInstance()->getText(key);
}

} // namespace

// ---- store pack card -------------------------------------------------------------

std::shared_ptr<CurrencyShopItem> CurrencyShopItem::create(int tabId, const std::shared_ptr<BuyButton>& buyButton) {
    // The nothrow form turns a failed allocation into a null pointer, which the next line tests,
    // instead of an exception.
    auto* object = new (std::nothrow) qm_node_allocator<CurrencyShopItem>();
    if (!object) return nullptr;
    std::shared_ptr<CurrencyShopItem> held = qm_node_allocator<CurrencyShopItem>::wrap(object);
    // The retain balances the release that autorelease() schedules, so draining the pool later
    // does not take away the count that the returned pointer depends on.
    object->retain();
    object->autorelease();
    if (!held->initWithTabId(tabId, buyButton)) return nullptr;
    return held;
}

// Turns the tab id into the store item id and then runs init(), which reads both fields set here.
// Tabs 24 to 28 give items 5 to 9 (26 - 19 = 7), tabs 30 to 33 give items 1 to 4 (31 - 29 = 2),
// and any other tab, 29 included, gives 0.
bool CurrencyShopItem::initWithTabId(int tabId, const std::shared_ptr<BuyButton>& buyButton) {
    _buyButton = buyButton;
    if (tabId >= 24 && tabId <= 28)
        _packItemId = tabId - 19;
    else if (tabId >= 30 && tabId <= 33)
        _packItemId = tabId - 29;
    else
        _packItemId = 0;
    return init();
}

// Needs _packItemId and _buyButton in place, so it is reached through initWithTabId(). The pack is
// looked up before any child is made; without one the card fails as a whole and create() returns
// null.
bool CurrencyShopItem::init() {
    if (!initWithSpriteFrameName(kShopItemsEmptyFrame)) return false;
    setAnchorPoint(gx::Vec2(0, 0));
    auto pack = IAPInfo::getInstance()->packForItemId(_packItemId);
    if (!pack) return false;
    _container = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    addChild(_container);
    _colorBox = ScalableBgSprite::create("popup_box_color", 364, 476, 16, 0);
    if (_colorBox) {
        _colorBox->setColor(gx::Color3B(55, 55, 55));
        _container->addChild(_colorBox.get());
    }
    // The three boxes have the same size and are added in the order fill, gradient, border.
    // Children of equal z are drawn in the order they were added, so the border ends up on top.
    _gradientBox = ScalableBgSprite::createWithOverlay("popup_box_color", "popup_box_gradient.png", 364, 476, 16, 5);
    if (_gradientBox) {
        _gradientBox->setOpacityRatio(0.1f);
        _container->addChild(_gradientBox.get());
    }
    _borderBox = ScalableBgSprite::create("popup_box_border", 364, 476, 16, 0);
    if (_borderBox) _container->addChild(_borderBox.get());

    _content = QMUtils::createSpriteWithAnchor(kShopItemsEmptyFrame, gx::Vec2(0, 46), gx::Vec2(0, 0), 1.0f);
    _container->addChild(_content.get());
    _icon = QMUtils::createSpriteWithScale(pack->icon, gx::Vec2(0, 15), 0.7f);
    if (_icon) _content->addChild(_icon.get());

    _numberBackground = ScalableBgSprite::create("shop_number_bg", 224, 54, 10, 0);
    if (_numberBackground) {
        _numberBackground->setPosition(gx::Vec2(0, 192));
        _numberBackground->setColor(gx::Color3B(44, 44, 44));
        _container->addChild(_numberBackground.get());
    }
    _nameLabel = TextContainer::createMultiline(pack->name, 3, false, 1, 1, 0.45f, 210);
    if (_nameLabel) {
        _nameLabel->setPosition(gx::Vec2(0, 192));
        _container->addChild(_nameLabel.get());
    }

    const char* sticker = nullptr;
    // A pack whose kind is not 0 shows its amount with the premium icon; kind 0 shows a
    // description instead, with a larger picture and a fixed sticker.
    if (pack->kind != 0) {
        _amountLabel = qm_node_allocator<gx::Label>::hold(
            gx::Label::createWithBMFont("double_font.fnt", formatString("%d", pack->amount)));
        float width = 0;
        if (_amountLabel) {
            _amountLabel->setPosition(gx::Vec2(-28, -60));
            _amountLabel->setAnchorPoint(gx::Vec2(0.5f, 0.4f));
            _amountLabel->setScale(0.7f);
            _container->addChild(_amountLabel.get());
            width = _amountLabel->getContentSize().width * _amountLabel->getScale();
        }
        // The amount is centred at x -28, so its right edge lies at -28 + width / 2, and the
        // icon's centre always falls 34 units beyond that edge. A width of 80 puts the edge at 12
        // and the icon at 46. The width has to be the scaled one, since getContentSize() ignores
        // the label's own scale.
        _premiumIcon =
            QMUtils::createSpriteWithScale("premium_amount_icon_currency.png", gx::Vec2(width * 0.5f + 6, -60), 0.85f);
        if (_premiumIcon) _container->addChild(_premiumIcon.get());
        // When a pack carries both marks, best value wins; with neither there is no sticker.
        sticker = pack->bestValue ? "best_value_sticker.png" : pack->mostPopular ? "most_popular_sticker.png" : nullptr;
    } else {
        if (_icon) _icon->setScale(1.0f);
        _descriptionLabel = TextContainer::create(shopItemText(pack->descriptionKey), 3, true, 0, 1, 0.35f, 240);
        if (_descriptionLabel) {
            _descriptionLabel->setPosition(gx::Vec2(-52, -58));
            _container->addChild(_descriptionLabel.get());
        }
        sticker = "onlyoncetimes.png";
    }
    if (sticker) {
        _sticker = QMUtils::createSpriteAtPosition(sticker, gx::Vec2(0, -206));
        if (_sticker) _container->addChild(_sticker.get());
    }
    if (_buyButton) {
        // A node can have only one parent, so the button is taken off its old one first. Passing
        // false keeps its running actions and callbacks alive through the move.
        _buyButton->removeFromParentAndCleanup(false);
        // The button hangs on the card itself at z 10, above _container with all the artwork at z
        // 0.
        addChild(_buyButton.get(), 10);
        _buyButton->setPosition(gx::Vec2(0, -142));
        _buyButton->setText(pack->displayPrice);
        // Only kind 0 packs are locked by level. With an unlock level of 8, a player at level 5
        // gets the locked button and one at level 8 gets the price; an unlock level of 0 means no
        // lock.
        if (pack->kind == 0 && pack->unlockLevel > 0 && pack->unlockLevel > GameData::getInstance()->getPlayerLevel())
            _buyButton->setLockedUntilLevel(pack->unlockLevel);
    }
    return true;
}

// ---- zombie card -------------------------------------------------------------------

std::shared_ptr<ZombieCardItem> ZombieCardItem::create(int zombieId) {
    auto* object = new (std::nothrow) qm_node_allocator<ZombieCardItem>();
    if (!object) return nullptr;
    std::shared_ptr<ZombieCardItem> held = qm_node_allocator<ZombieCardItem>::wrap(object);
    object->retain();
    object->autorelease();
    if (!held->initWithZombieId(zombieId)) return nullptr;
    return held;
}

// The id is stored first because init() takes no argument and reads it from the field.
bool ZombieCardItem::initWithZombieId(int zombieId) {
    _zombieId = zombieId;
    return init();
}

// Adds one yellow caption to the card and returns it, so that init() can measure its width and put
// a value behind it. Returns null, with nothing added, when the label cannot be made.
std::shared_ptr<TextContainer> ZombieCardItem::addRowTitle(const std::string& key, const gx::Vec2& position,
                                                           float width) {
    auto title = TextContainer::create(shopItemText(key), 0, true, 0, 1, 0.25f, width);
    if (!title) return nullptr;
    title->setPosition(position);
    title->setTextColor(gx::Color3B(255, 238, 126));
    addChild(title);
    return title;
}

// Lays out picture, name, description and then up to three captioned rows whose captions depend on
// the id range. An id without card info fails the card before any child is added.
bool ZombieCardItem::init() {
    if (!initWithSpriteFrameName(kShopItemsEmptyFrame)) return false;
    setAnchorPoint(gx::Vec2(0, 0));
    auto info = ZombieInfoForCards::createWithZombieId(_zombieId);
    if (!info) return false;
    _background = QMUtils::createSpriteAtPosition("zombie_card_bg.png", gx::Vec2(0, 36));
    if (_background) {
        _background->setColor(info->_tintColor);
        addChild(_background);
    }
    if (auto bubble = QMUtils::createSpriteAtPosition("zombie_card_bubble.png", gx::Vec2(0, 29))) addChild(bubble);
    _picture = QMUtils::createSpriteAtPosition(info->_cardGraphics, gx::Vec2(0, 115));
    if (_picture) addChild(_picture);
    _nameImage = QMUtils::createSpriteAtPosition(info->_titleGraphics, gx::Vec2(0, 215));
    if (_nameImage) addChild(_nameImage);
    if (auto description = TextContainer::create(shopItemText(info->_description), 0, true, 1, 1, 0.25f, 880)) {
        description->setPosition(gx::Vec2(0, 23));
        description->setAnchorPoint(gx::Vec2(0.5f, 0.4f));
        addChild(description);
    }

    // The id alone decides the kind: 2001 to 2004 are super zombies, 500 to 999 bosses, all others
    // ordinary. The two ranges do not overlap, so at most one flag is set.
    const bool superZombie = _zombieId >= 2001 && _zombieId <= 2004;
    const bool boss = _zombieId >= 500 && _zombieId <= 999;
    auto first = addRowTitle(superZombie ? "TEXT_SUPER_ZOMBIE_CARD_AWARD" : "TEXT_ZOMBIE_CARD_ENVIRONMENT_TITLE",
                             gx::Vec2(-112, -15), 118);
    // The value follows its caption on the same row with a gap of 6: a caption 50 wide puts it at
    // -112 + 50 + 6 = -56. Without a caption it starts at the row's left edge.
    const float valueX = first ? -112 + first->getTextWidth() + 6 : -112;
    if (auto value = TextContainer::create(superZombie ? shopItemText("TEXT_SUPER_ZOMBIE_CARD_AWARD_2")
                                                       : shopItemText(info->_environment),
                                           0, true, 0, 1, 0.25f, 118)) {
        value->setPosition(gx::Vec2(valueX, -15));
        addChild(value);
    }
    addRowTitle(superZombie || boss ? "TEXT_BOSS_CARD_SKILL" : "TEXT_ZOMBIE_CARD_TASTE_TITLE", gx::Vec2(-112, -54), 0);
    if (auto skill = TextContainer::create(shopItemText(info->_tasteOrSkill), 0, true, 0, 0, 0.25f, 220)) {
        skill->setPosition(gx::Vec2(-112, -64));
        // The text hangs down from y -64 and the next caption sits at -110. A height of 36 reaches
        // -100, so anything taller is drawn at the smaller scale.
        if (skill->getTextHeight() > 36) skill->setTextScale(0.2f);
        addChild(skill);
    }
    // Super zombies have no third row, so _stars stays empty for them and getStarCount() returns
    // 0. For the others the stars run rightwards 28 apart: x -99, -71, -43. A star that could not
    // be made leaves its place blank and is not counted.
    if (!superZombie) {
        addRowTitle(boss ? "TEXT_BOSS_CARD_LEVEL" : "TEXT_ZOMBIE_CARD_JUICINESS_TITLE", gx::Vec2(-112, -110), 0);
        for (int i = 0; i < info->_stars; ++i) {
            auto star = QMUtils::createSpriteAtPosition("zombie_card_star.png", gx::Vec2(28.0f * i - 99, -134));
            if (!star) continue;
            addChild(star);
            _stars.push_back(star);
        }
    }
    return true;
}

// ---- machine parts bar -------------------------------------------------------------

std::shared_ptr<MachinePartsProgress> MachinePartsProgress::create(int kind) {
    return qm_node_allocator<MachinePartsProgress>::create(kind);
}

// Assembles a bar from two end caps and a middle slice under one holder, so that showing or hiding
// the holder switches all of it. With forBar false the slice is centred and stretched to a fixed
// width; with forBar true it is anchored at its left edge and the pieces are handed to a
// ProgressBarController, stored in _bar.
std::shared_ptr<gx::Sprite> MachinePartsProgress::makeHolder(const char* border, const char* slice, bool forBar) {
    auto holder = QMUtils::createSpriteWithAnchor("empty_general_hud.png", gx::Vec2(0, 0), gx::Vec2(0, 0), 1.0f);
    if (!holder) return nullptr;
    const gx::Vec2 capAnchor(0.153846f, 0.5f);
    auto left = QMUtils::createSpriteWithAnchor(border, gx::Vec2(-42, 0), capAnchor, 1.0f);
    auto right = QMUtils::createSpriteWithAnchor(border, gx::Vec2(42, 0), capAnchor, 1.0f);
    auto middle = QMUtils::createSpriteWithAnchor(slice, gx::Vec2(0, 0), gx::Vec2(forBar ? 0 : 0.5f, 0.5f), 1.0f);
    // Both caps use the same picture; the negative scale mirrors the right one about its anchor
    // point.
    if (right) right->setScaleX(-1);
    if (middle && !forBar) middle->setScaleX(6.2f);
    for (auto& part : {left, right, middle})
        if (part) holder->addChild(part.get());
    // The controller is given all three pieces, so it is made only when each of them exists.
    // barWidth 84 is the distance between the cap positions, -42 to 42.
    if (forBar && left && right && middle) {
        auto info = std::make_shared<ProgressBarInfo>();
        info->endWidth = 11;
        info->sliceWidth = 10;
        info->barWidth = 84;
        info->sliceSprite = middle;
        info->leftEndSprite = left;
        info->rightEndSprite = right;
        _bar = ProgressBarController::create(info);
        if (_bar) {
            holder->addChild(_bar.get());
            _bar->setBarWidthRatio(0);
        }
    }
    return holder;
}

// The order of the addChild calls is the drawing order: background, full fill, partial fill, icon,
// text, check mark. Which fill is shown is not decided here, so call setProgress() before relying
// on the bar's look or on isComplete().
bool MachinePartsProgress::init() {
    if (!initWithSpriteFrameName("empty_general_hud.png")) return false;
    setAnchorPoint(gx::Vec2(0, 0));
    if (auto background = makeHolder("mission_progress_bg_border.png", "mission_progress_bg_slice.png", false))
        addChild(background);
    _completeHolder =
        makeHolder("machine_parts_progress_complete_border.png", "machine_parts_progress_complete_slice.png", false);
    if (_completeHolder) addChild(_completeHolder);
    _partialHolder =
        makeHolder("machine_parts_progress_ghost_border.png", "machine_parts_progress_ghost_slice.png", true);
    if (_partialHolder) addChild(_partialHolder);
    static const char* const kIcons[5] = {"resPowerIcon.png", "resSmeltingIcon.png", "reslaboratoryIcon.png",
                                          "resWaterIcon.png", "resweapons.png"};
    // Set even when _kind lies outside 0 to 4 and no icon is drawn, so getIconPosition() gives the
    // same point for each bar.
    _iconPosition = gx::Vec2(-60, 0);
    if (_kind >= 0 && _kind <= 4)
        if (auto icon = QMUtils::createSpriteWithScale(kIcons[_kind], _iconPosition, 0.4f)) addChild(icon);
    _label = TextContainer::create("0", 0, false, 1, 1, 0.3f, 164);
    if (_label) addChild(_label);
    _checkMark = QMUtils::createSpriteWithScale("check_mark.png", gx::Vec2(47, 0), 0.7f);
    if (_checkMark) addChild(_checkMark);
    return true;
}

// Writes the counter and switches between the full and the partial look. Amounts are shortened by
// whole thousands, rounded down, and only when the need reaches 10000: 12500 of 20000 reads
// 12k/20k, 9500 of 20000 reads 9500/20k, and 12000 of 500 stays 12000/500.
void MachinePartsProgress::setProgress(int have, int need) {
    std::string value;
    if (have >= 10000 && need >= 10000)
        value = formatString("%dk/%dk", have / 1000, need / 1000);
    else if (need >= 10000)
        value = formatString("%d/%dk", have, need / 1000);
    else
        value = formatString("%d/%d", have, need);
    if (_label) _label->setText(value);
    // A need of 0 with nothing in stock counts as complete. The second branch requires a positive
    // need, which keeps the division below away from zero; 30 of 120 fills the bar to 0.25.
    if (have >= need) {
        if (_partialHolder) _partialHolder->setVisible(false);
        if (_completeHolder) _completeHolder->setVisible(true);
        if (_checkMark) _checkMark->setVisible(true);
    } else if (need > 0) {
        if (_partialHolder) _partialHolder->setVisible(true);
        if (_completeHolder) _completeHolder->setVisible(false);
        if (_checkMark) _checkMark->setVisible(false);
        if (_bar) _bar->setBarWidthRatio(static_cast<float>(have) / static_cast<float>(need));
    }
}

// Completion is not stored but read back from what setProgress() made visible, so it is false when
// the full fill or the check mark could not be created.
bool MachinePartsProgress::isComplete() const {
    return _completeHolder && _completeHolder->isVisible() && _checkMark && _checkMark->isVisible();
}

// ---- strengthening card and food slot -----------------------------------------------

std::shared_ptr<UpgradeZombieButton> UpgradeZombieButton::create() {
    return qm_node_allocator<UpgradeZombieButton>::create();
}

// The glow carries an endless action, which is stopped explicitly before the members let go of
// their nodes.
UpgradeZombieButton::~UpgradeZombieButton() {
    if (_glow) _glow->stopAllActions();
}

// Builds the children of both states at once: the grey figure and plus sign stay visible, while
// glow, shadow and change button are hidden until setZombie() shows them. The zombie's picture is
// added only then, so it is drawn over the glow and the shadow.
bool UpgradeZombieButton::init() {
    if (!initWithSpriteFrameName(kShopItemsEmptyFrame)) return false;
    setAnchorPoint(gx::Vec2(0, 0));
    _holder = QMUtils::createSpriteWithAnchor(kShopItemsEmptyFrame, gx::Vec2(0, 0), gx::Vec2(0, 0), 1.0f);
    addChild(_holder);
    _titleLabel =
        TextContainer::create(shopItemText("TEXT_BUTTON_ZOMBIE_STRENGTHEN_SELECTED"), 3, false, 1, 1, 0.5f, 400);
    if (_titleLabel) {
        _titleLabel->setPosition(gx::Vec2(0, 110));
        _holder->addChild(_titleLabel.get());
    }
    _spare = QMUtils::createSpriteAtPosition(kShopItemsEmptyFrame, gx::Vec2(80, 110));
    if (_spare) _holder->addChild(_spare.get());
    _zombieImage = QMUtils::createSpriteWithScale("zombie_end_screen_1_2_white.png", gx::Vec2(0, -20), 2.0f);
    if (_zombieImage) {
        _zombieImage->setColor(gx::Color3B(88, 88, 88));
        _holder->addChild(_zombieImage.get());
    }
    _plusIcon = QMUtils::createSpriteWithScale("add_currency_icon.png", gx::Vec2(50, -144), 1.5f);
    if (_plusIcon) _holder->addChild(_plusIcon.get());
    _changeHolder = QMUtils::createSpriteAtPosition(kShopItemsEmptyFrame, gx::Vec2(90, -144));
    if (_changeHolder) {
        if (auto button = ButtonGraphics::create(160)) _changeHolder->addChild(button.get());
        if (auto change =
                TextContainer::create(shopItemText("TEXT_BUTTON_CHANGE_ZOMBIE"), 3, false, 1, 1, 0.35f, 200)) {
            change->setPosition(gx::Vec2(0, -30));
            _changeHolder->addChild(change.get());
        }
        _changeHolder->setVisible(false);
        _holder->addChild(_changeHolder.get());
    }
    _glow = QMUtils::createSpriteWithScale("big_icon_glow.png", gx::Vec2(0, -20), 1.5f);
    if (_glow) {
        _glow->setOpacity(229);
        _glow->setColor(gx::Color3B(178, 178, 178));
        _glow->runAction(gx::RepeatForever::create(gx::EaseSineIn::create(gx::RotateBy::create(10, 360))));
        _glow->setVisible(false);
        _holder->addChild(_glow.get());
    }
    _shadow = QMUtils::createSpriteAtPosition("shop_item_shadow.png", gx::Vec2(0, -131));
    if (_shadow) {
        _shadow->setScaleX(0.7f);
        _shadow->setScaleY(0.4f);
        _shadow->setVisible(false);
        _holder->addChild(_shadow.get());
    }
    return true;
}

// Returns to the empty state and may be called repeatedly. Picture and stars belong to one zombie
// and are removed; the remaining nodes are only shown, hidden or moved back.
void UpgradeZombieButton::clear() {
    if (_picture) _picture->removeFromParent();
    _picture.reset();
    for (auto& star : _stars) star->removeFromParent();
    _stars.clear();
    for (auto& node : {_zombieImage, _plusIcon})
        if (node) node->setVisible(true);
    for (auto& node : {_glow, _shadow, _changeHolder})
        if (node) node->setVisible(false);
    if (_titleLabel) {
        _titleLabel->setText(shopItemText("TEXT_BUTTON_ZOMBIE_STRENGTHEN_SELECTED"));
        _titleLabel->setPosition(gx::Vec2(0, 110));
    }
}

// Starts from clear(), so a second zombie does not pile its picture and stars on those of the
// first. A null zombie therefore just empties the card.
void UpgradeZombieButton::setZombie(const std::shared_ptr<StoredZombiesDataObject>& zombie) {
    clear();
    if (!zombie) return;
    for (auto& node : {_zombieImage, _plusIcon})
        if (node) node->setVisible(false);
    for (auto& node : {_glow, _shadow, _changeHolder})
        if (node) node->setVisible(true);
    if (_titleLabel) {
        _titleLabel->setText(formatString("Lv.%d  %s", zombie->level, zombieNameForId(zombie->type).c_str()));
        // The title moves left to make room for the stars, which start at x 20 and run right 23
        // apart: 20, 43, 66.
        _titleLabel->setPosition(gx::Vec2(-35, 110));
    }
    // The head picture: the gameplay body pictures live in the gameplay sheet,
    // which the scenes that open the shop do not load.
    if (auto info = ZombieInfoForProducts::create(zombie->type)) {
        _picture = QMUtils::createSpriteWithScale(info->headImage, gx::Vec2(0, -20), 2.0f);
        if (_picture) _holder->addChild(_picture.get());
    }
    for (int i = 0; i < zombie->quality; ++i) {
        auto star = QMUtils::createSpriteAtPosition("zombie_card_star.png", gx::Vec2(20.0f + 23 * i, 110));
        if (!star) continue;
        _holder->addChild(star.get());
        _stars.push_back(star);
    }
}

std::shared_ptr<FeedZombieButton> FeedZombieButton::create() {
    return qm_node_allocator<FeedZombieButton>::create();
}

// Ends with clear(), which supplies the placeholder picture and the _empty flag; that call must
// come after _holder exists, because the placeholder is added to it.
bool FeedZombieButton::init() {
    if (!initWithSpriteFrameName(kShopItemsEmptyFrame)) return false;
    setAnchorPoint(gx::Vec2(0, 0));
    _holder = QMUtils::createSpriteWithAnchor(kShopItemsEmptyFrame, gx::Vec2(0, 0), gx::Vec2(0, 0), 1.0f);
    addChild(_holder);
    _button = ButtonGraphics::create(129);
    if (_button) {
        _button->showSecondaryIcon();
        _holder->addChild(_button.get());
    }
    _zombieSlot = QMUtils::createSpriteAtPosition(kShopItemsEmptyFrame, gx::Vec2(55, 50));
    if (_zombieSlot) _holder->addChild(_zombieSlot.get());
    _levelLabel = TextContainer::create("", 3, false, 0, 1, 0.35f, 100);
    if (_levelLabel) {
        _levelLabel->setPosition(gx::Vec2(-68, 50));
        _levelLabel->setVisible(false);
        _holder->addChild(_levelLabel.get());
    }
    clear();
    return true;
}

// Unlike the strengthening card, the empty slot has a picture of its own, so the old one is
// replaced by a half transparent placeholder instead of just being removed. The slot is also made
// visible again in case it was hidden.
void FeedZombieButton::clear() {
    if (_levelLabel) _levelLabel->setVisible(false);
    for (auto& star : _stars) star->removeFromParent();
    _stars.clear();
    if (_picture) _picture->removeFromParent();
    _picture = QMUtils::createSpriteWithScale("gameplay_end_zombie_icon_empty.png", gx::Vec2(0, 0), 1.5f);
    if (_picture) {
        _picture->setOpacity(127);
        _holder->addChild(_picture.get());
    }
    _empty = true;
    setVisible(true);
}

// Shows the zombie's level, stars and head, or falls back to clear() for null. It removes the
// previous stars and picture itself, so it can go directly from one zombie to the next.
void FeedZombieButton::setZombie(const std::shared_ptr<StoredZombiesDataObject>& zombie) {
    if (!zombie) {
        clear();
        return;
    }
    if (_levelLabel) {
        _levelLabel->setText(formatString("Lv.%d", zombie->level));
        _levelLabel->setVisible(true);
    }
    for (auto& star : _stars) star->removeFromParent();
    _stars.clear();
    for (int i = 0; i < zombie->quality; ++i) {
        // The first star sits at the slot's right end and the others grow leftwards: x 0, -23,
        // -46.
        auto star = QMUtils::createSpriteAtPosition("zombie_card_star.png", gx::Vec2(-23.0f * i, 0));
        if (!star || !_zombieSlot) continue;
        _zombieSlot->addChild(star.get());
        _stars.push_back(star);
    }
    if (_picture) _picture->removeFromParent();
    auto info = ZombieInfoForProducts::create(zombie->type);
    // Without product info the empty frame stands in for the head; the slot still counts as
    // occupied.
    _picture =
        QMUtils::createSpriteAtPosition(info ? info->headImage : std::string(kShopItemsEmptyFrame), gx::Vec2(0, 0));
    if (_picture) _holder->addChild(_picture.get());
    _empty = false;
    setVisible(true);
}
