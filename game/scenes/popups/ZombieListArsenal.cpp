// The arsenal's product choice of the zombie list: the product strip, the
// chosen product's view with its cost and the produce button, and the step
// into the arsenal's worker choice.

#include "game/scenes/popups/ZombieListDialog.h"

#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "game/catalogues/equipment/ItemsInfo.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/QMNSUD.h"
#include "game/scenes/popups/FacWeaponsTabBtn.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/BuyButton.h"
#include "game/ui/widgets/MaskedContainer.h"
#include "game/ui/widgets/ScalableBgSprite.h"
#include "game/ui/widgets/ScrollController.h"

#include <algorithm>
#include <cmath>

namespace {

const char* const kEmptyFrame = "empty_popup.png";
const gx::Vec2 kStripPosition(-410, -130);
// The rectangle lies in the mask's own space and hangs down from the strip position: its origin is
// one strip height below, so tabs centred at minus half a height sit in its middle.
const gx::Rect kStripRect(1, -ZombieListDialog::kStripHeight, ZombieListDialog::kStripWidth - 1,
                          ZombieListDialog::kStripHeight);
const gx::Vec2 kProducePosition(190, -22);
constexpr int kProduceButtonType = 161;

bool flag(const char* key) {
    return QMNSUD::getBoolWithDefault(QMNSUD::getInstance(), key, false);
}
void setFlag(const char* key, bool value) {
    QMNSUD::setBool(QMNSUD::getInstance(), key, value);
}
std::string text(const char* key) {
    return TextManager::getInstance()->getText(key);
}

int arsenalLevel() {
    return GameData::getInstance()->getArsenalLevel();
}

} // namespace

// Returns an index into ArsenalProductionTable, or -1 for a product without an entry. The map is
// filled by buildArsenalProductionView, so that must have run before a lookup can succeed.
int ZombieListDialog::weaponRowFor(int product) const {
    const auto it = _weaponRows.find(product);
    return it == _weaponRows.end() ? -1 : it->second;
}

void ZombieListDialog::buildArsenalProductionView() {
    setTitleWithPopupType(26);
    _weaponTabs.clear();
    _weaponRows.clear();
    // -3 stands for no choice yet. The first selectWeapon then finds no tab to switch off under it
    // and only lights the new one.
    _selectedWeapon = -3;

    _weaponMask = createMaskedContainer(kStripRect);
    _weaponContent = QMUtils::createSpriteWithAnchor(kEmptyFrame, gx::Vec2(0, 0), gx::Vec2(0, 0), 1);
    if (!_weaponMask || !_weaponContent) return;
    _weaponMask->setPosition(kStripPosition);
    _frame->addChild(_weaponMask.get(), 1);
    _weaponMask->addChild(_weaponContent.get());
    auto info = ScrollInfo::create();
    info->horizontal = true;
    info->vertical = false;
    info->container = _weaponMask;
    info->content = _weaponContent;
    info->origin = _weaponContent->getPosition();
    info->viewSize = gx::Size(kStripWidth, 0);
    // The touch rectangle is given in the frame's space, so the mask's position is added to the
    // mask-local rectangle.
    info->touchRect = gx::Rect(kStripPosition.x + kStripRect.origin.x, kStripPosition.y + kStripRect.origin.y,
                               kStripRect.size.width, kStripRect.size.height);
    _weaponScroll = createScrollController(info, gx::Size(kStripWidth, 0));
    if (!_weaponScroll) return;
    // Scrolling stays off while the strip is empty. addWeaponTab turns it on once there is a
    // content width to scroll through.
    _weaponScroll->disableScrolling();

    // Every product works to its highest grade the arsenal's level reached,
    // or to its first grade while none is.
    const int level = arsenalLevel();
    for (int i = 0; i < static_cast<int>(ArsenalProductionTable.size()); ++i) {
        // A later matching row overwrites an earlier one, so the result is the highest grade only
        // while the table lists a product's grades in rising order. Say grade 1 needs level 3 and
        // grade 2 needs level 8: at level 2 or 5 the product maps to grade 1, at level 8 to grade
        // 2.
        const ArsenalProductionRow& row = ArsenalProductionTable[i];
        if (row.grade == 1 || level >= row.requiredLevel) _weaponRows[row.product] = i;
    }
    int first = -3;
    // Only first-grade rows make a tab, which gives a product one tab however many grades it has.
    // The first of them becomes the opening choice; with no such row, selectWeapon gets -3, logs a
    // warning and changes nothing.
    for (const ArsenalProductionRow& row : ArsenalProductionTable) {
        if (row.grade != 1) continue;
        if (first == -3) first = row.product;
        addWeaponTab(row.product);
    }
    selectWeapon(first);
}

void ZombieListDialog::addWeaponTab(int product) {
    auto tab = FacWeaponsTabBtn::create(product);
    if (!tab || !_weaponContent || !_weaponScroll) return;
    // The count is read before the push, so it is the new tab's zero-based place in the strip.
    const float i = static_cast<float>(_weaponTabs.size());
    const float w = FacWeaponsTabBtn::kWidth;
    // The content's origin is the strip's top left corner, so x grows to the right and y is
    // negative. With a tab width of 100 and a gap of 10, the first two tabs are centred at x 60
    // and 170.
    tab->setPosition(gx::Vec2(kStripGap + w * 0.5f + i * (w + kStripGap), -kStripHeight * 0.5f));
    _weaponContent->addChild(tab.get());
    _weaponTabs.push_back(tab);
    // The content ends one gap after the last tab's right edge. In the same example, two tabs give
    // 100 + 110 + 20 = 230, and the second tab's right edge is at 220.
    _weaponScroll->setContentSize(gx::Size(w + (w + kStripGap) * i + kStripGap * 2, 0));
    _weaponScroll->enableScrolling();
}

std::shared_ptr<FacWeaponsTabBtn> ZombieListDialog::findWeaponTab(int product) const {
    for (const auto& tab : _weaponTabs)
        if (tab->getProduct() == product) return tab;
    return nullptr;
}

// Maps a touch to a tab, or to null when touches are blocked by the flag, when the strip is not
// built or when no tab is hit.
std::shared_ptr<FacWeaponsTabBtn> ZombieListDialog::getWeaponTabAtPosition(const gx::Vec2& worldPoint) const {
    if (flag("noTouch") || !_weaponContent || !_weaponMask) return nullptr;
    // The mask is tested first because tabs scrolled out of the strip still exist beside it;
    // without this test a touch outside the visible part could pick one.
    if (!_weaponMask->maskRect.containsPoint(_weaponMask->convertToNodeSpace(worldPoint))) return nullptr;
    // Tab positions are relative to the scrolled content, so converting the point into that node
    // takes the current scroll offset into account.
    const gx::Vec2 local = _weaponContent->convertToNodeSpace(worldPoint);
    // The hit area is 3 units larger than the tab on each side. Where two enlarged areas overlap,
    // the tab added first wins.
    const float w = FacWeaponsTabBtn::kWidth + 6, h = FacWeaponsTabBtn::kHeight + 6;
    for (const auto& tab : _weaponTabs) {
        const gx::Vec2 at = tab->getPosition();
        if (gx::Rect(at.x - w / 2, at.y - h / 2, w, h).containsPoint(local)) return tab;
    }
    return nullptr;
}

void ZombieListDialog::selectWeapon(int product) {
    // The row is looked up before anything is torn down, so an unknown product leaves the current
    // view and selection as they were.
    const int rowIndex = weaponRowFor(product);
    if (rowIndex < 0) {
        gx::logAt(gx::LogLevel::Warning, "zombie list: the arsenal makes no product %d", product);
        return;
    }
    // The previous product's view is removed in two steps. The footer is emptied but kept, since
    // the new view is built into it, and then the other children of the content node go. The loop
    // runs over a copy of the child list because removeFromParent changes the list itself.
    if (_footerNode) _footerNode->removeAllChildren();
    if (_contentNode)
        for (gx::Node* child :
             std::vector<gx::Node*>(_contentNode->getChildren().begin(), _contentNode->getChildren().end()))
            if (child != _footerNode.get()) child->removeFromParent();
    // toggleShine flips the state, so the old tab must be handled while _selectedWeapon still
    // names it. Choosing the same product again flips its tab twice and leaves it lit.
    if (auto shown = findWeaponTab(_selectedWeapon)) shown->toggleShine();
    if (auto chosen = findWeaponTab(product)) chosen->toggleShine();
    _selectedWeapon = product;

    addFrameBoxes(gx::Vec2(0, -213), kStripWidth, kStripHeight);
    const auto item = ItemsInfo::itemsInfoWithId(product);
    const std::string icon = item ? item->equipmentIcon : kEmptyFrame;
    if (auto shadow = QMUtils::createSpriteAtPosition("shop_item_shadow.png", gx::Vec2(-240, -30))) {
        shadow->setScaleX(0.85f);
        shadow->setScaleY(0.95f);
        _footerNode->addChild(shadow.get());
    }
    if (auto glow = QMUtils::createSpriteWithScale("big_icon_glow.png", gx::Vec2(-240, 30), 1.5f)) {
        glow->setOpacity(153);
        glow->setColor(gx::Color3B(178, 178, 178));
        glow->runAction(gx::RepeatForever::create(gx::RotateBy::create(3.0f, 90.0f)));
        _footerNode->addChild(glow.get());
    }
    // The box is moved under the footer, so that emptying the footer for the next product removes
    // it with the rest.
    if (auto box = createBox(gx::Vec2(190, 50), 350, 270, -1)) {
        box->removeFromParent();
        _footerNode->addChild(box.get());
    }
    if (auto picture = QMUtils::createSpriteWithScale(icon, gx::Vec2(-240, 30), 1.1f))
        _footerNode->addChild(picture.get());
    if (auto plate = ScalableBgSprite::create("shop_number_bg", 272, 80, 10, 0)) {
        plate->setPosition(gx::Vec2(190, 104));
        plate->setColor(gx::Color3B(0, 0, 0));
        plate->setOpacityRatio(0.4f);
        _footerNode->addChild(plate.get());
    }
    if (auto description =
            TextContainer::create(item ? text(item->effectTextKey.c_str()) : "", 3, true, 1, 1, 0.38f, 0)) {
        description->setPosition(gx::Vec2(186, 104));
        _footerNode->addChild(description.get());
    }
    if (auto name = TextContainer::create(item ? item->name : "", 3, true, 1, 1, 0.5f, 310)) {
        name->setPosition(gx::Vec2(-240, 174));
        _contentNode->addChild(name.get());
    }

    const ArsenalProductionRow& row = ArsenalProductionTable[rowIndex];
    // The button outlives a change of product: it is created for the first one and later only gets
    // a new price. The caption below is rebuilt each time, because it belongs to the footer that
    // was just emptied.
    if (_produceButton) {
        _produceButton->setPrice(row.cost);
    } else {
        _produceButton = addBuyButton(kProduceButtonType, kProduceButtonId, row.cost);
        if (!_produceButton) return;
        _produceButton->setPosition(kProducePosition);
        _produceButtonPosition = kProducePosition;
    }
    // Needed when the view is opened again, since produceWeapon hides the button on its way to the
    // worker choice.
    _produceButton->setVisible(true);
    _produceCaption = TextContainer::create(text("TEXT_BUTTON_ARSENAL_PRODUCE"), 3, true, 1, 1, 0.4f, 310);
    if (_produceCaption) {
        _produceCaption->setPosition(
            gx::Vec2(kProducePosition.x, kProducePosition.y + _produceButton->touchRect.size.height * 0.5f + 16));
        _footerNode->addChild(_produceCaption.get());
    }
    // A pulse left from the previous product is stopped first; it starts again below only if this
    // product can be made and paid for.
    stopPulsingButton(_produceButton);

    const auto data = GameData::getInstance();
    // With the flag set, the limit is 100000 instead of the product's own maximum, so an ordinary
    // stock does not block production. produceWeapon clears the flag in its tutorial step.
    _maxStockShown = flag("OnceMaxvalue") ? 100000 : data->getMaxEquipmentStock(product);
    const auto stock = data->getEquipmentData(product);
    // A product without a stock record counts as zero in stock.
    const int have = stock ? stock->stock : 0;
    const auto record = getButtonDataWithId(kProduceButtonId);
    // Only a first-grade row can still be locked here, since higher grades enter the row map only
    // once their level is reached.
    if (arsenalLevel() < row.requiredLevel) {
        _produceButton->setLockedUntilLevel(row.requiredLevel);
    } else if (have < _maxStockShown) {
        // The click record is enabled for any product below its limit, even when the smelting
        // amount is too small; produceWeapon checks the amount again before it starts a batch.
        if (record) record->enable();
        if (data->getSmeltingAmount() >= row.cost) {
            _produceButton->setEnabledLook();
            startPulsingButton(_produceButton);
        }
    } else {
        // At the limit the button is greyed, its click record is disabled and the caption says
        // that the maximum is reached. With a limit of 20, a stock of 19 still takes the branch
        // above and 20 ends here.
        _produceButton->setDisabledLook();
        if (record) record->disable();
        if (_produceCaption) _produceCaption->setText(text("TEXT_ARSENAL_ZOMBIE_NUMBER_MAX"));
    }
}

// Turns the current selection into a batch: it checks the amount, clears the product view, reports
// the table row through _productionChoice and then opens the worker choice. It does not deduct the
// cost itself.
void ZombieListDialog::produceWeapon() {
    const int rowIndex = weaponRowFor(_selectedWeapon);
    if (rowIndex < 0) return;
    const ArsenalProductionRow& row = ArsenalProductionTable[rowIndex];
    const auto data = GameData::getInstance();
    // Only the missing part is added: with a cost of 50 and an amount of 20, 30 more is given, and
    // the check further down then passes.
    if (flag("kConversationId_netgun_2_2")) {
        // The arsenal tutorial pays for its first batch.
        if (data->getSmeltingAmount() < row.cost) data->addSmeltingAmount(row.cost - data->getSmeltingAmount());
        const gx::Size v = gx::Director::getInstance()->getVisibleSize();
        if (_tutorialLayer) _tutorialLayer->showUiArrow(gx::Vec2(v.width / 2 - 290, v.height / 2 + 50), 3, 0);
        // The tutorial moves on to its next step and its earlier flags are dropped. As the flag
        // tested above is among them, the next press skips this block.
        setFlag("kConversationId_netgun_2_3", true);
        for (const char* key : {"kConversationId_netgun_2_2", "kConversationId_netgun_2_1", "kConversationId_netgun_2",
                                "OnceMaxvalue", "LEVEL_6_NO_FINISH"})
            setFlag(key, false);
        setFlag("noAnmiateOut", true);
        if (_tutorialLayer) _tutorialLayer->startConversation(77);
    }
    if (data->getSmeltingAmount() < row.cost) return;
    if (!_productionChoice) {
        // The homeland records the product and pays for it: without its
        // callback a batch would start unpaid and unrecorded.
        gx::logAt(gx::LogLevel::Warning, "zombie list: no product choice is set; the arsenal produces nothing");
        return;
    }
    // The row reference stays valid after the view is cleared, because it points into the
    // production table and not into the dialog's own state.
    clearArsenalProductionView();
    if (_produceButton) {
        stopPulsingButton(_produceButton);
        _produceButton->setVisible(false);
    }
    // The callback receives a table index, found by product and grade. The row was taken from this
    // same table, so the search always ends on a match.
    _productionRow = -1;
    for (int i = 0; i < static_cast<int>(ArsenalProductionTable.size()); ++i)
        if (ArsenalProductionTable[i].product == row.product && ArsenalProductionTable[i].grade == row.grade) {
            _productionRow = i;
            break;
        }
    // The callback may release the last outside owner of the dialog. This handle keeps the object
    // alive until buildPlantWorkView has returned.
    auto keepAlive = shared_from_this();
    _productionChoice(_productionRow);
    buildPlantWorkView();
}

// Takes down the strip and the product's view but keeps the produce button, the row map and the
// selected product. produceWeapon hides the button itself.
void ZombieListDialog::clearArsenalProductionView() {
    _weaponTabs.clear();
    if (_weaponMask) {
        _weaponMask->removeFromParent();
        // The dialog's general lists hold the mask and the scroll controller too, so both are
        // erased there as well. This must come before the resets, because the entries are found by
        // comparing with these pointers.
        _maskedContainers.erase(std::remove(_maskedContainers.begin(), _maskedContainers.end(), _weaponMask),
                                _maskedContainers.end());
    }
    _weaponMask.reset();
    if (_weaponScroll) {
        _weaponScroll->disableScrolling();
        _scrollControllers.erase(std::remove(_scrollControllers.begin(), _scrollControllers.end(), _weaponScroll),
                                 _scrollControllers.end());
    }
    _weaponScroll.reset();
    _weaponContent.reset();
    if (_footerNode) _footerNode->removeAllChildren();
    if (_contentNode)
        for (gx::Node* child :
             std::vector<gx::Node*>(_contentNode->getChildren().begin(), _contentNode->getChildren().end()))
            if (child != _footerNode.get()) child->removeFromParent();
    _produceCaption.reset();
}
