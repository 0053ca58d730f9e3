// The drawing side of the popup base: box layers and boxes, the box arrow,
// the titles of each title type and the masked containers.

#include "game/ui/widgets/PopupController.h"

#include "engine/scene/Sprite.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/ui/widgets/MaskedContainer.h"
#include "game/ui/widgets/ScalableBgSprite.h"

namespace {

// How one layer is drawn. pad is added to both the width and the height a caller asks for, and
// opacity counts only when the caller passes -1.
struct LayerLook {
    const char* base;
    const char* overlay; // empty: none
    float overlayInset;
    gx::Color3B colour;
    float corner;
    float pad;
    float opacity;
};

// Kind 1 has no case of its own and takes the default, the plain filled box, as does any unknown
// kind.
LayerLook layerLook(int kind) {
    const gx::Color3B white(255, 255, 255);
    switch (kind) {
    case 2:
    case 7:
        return {"popup_box_border", "", 0, white, 16, 10, 1.0f};
    case 3:
        return {"popup_box_color", "popup_box_gradient.png", 5, white, 16, 10, 0.1f};
    case 4:
        return {"popup_mask_color", "", 0, gx::Color3B(46, 46, 46), 26, 12, 1.0f};
    case 5:
        return {"popup_mask_border", "", 0, white, 26, 12, 1.0f};
    case 6:
        return {"popup_box_color", "", 0, gx::Color3B(65, 65, 63), 16, 10, 1.0f};
    case 8:
        return {"popup_button_border", "", 0, white, 26, 12, 1.0f};
    default:
        return {"popup_box_color", "", 0, gx::Color3B(87, 87, 81), 16, 10, 1.0f};
    }
}

// One title in two forms: setTitleWithPopupType shows the image when the language is Chinese and
// the text behind the key otherwise.
struct TitleLook {
    const char* image;
    const char* key;
};

// Title types 1 to 29; any other shows the empty image (or no text).
const TitleLook kTitles[] = {
    {"popup_title_accessories.png", "TEXT_ACCESSORIES_CATEGORY_RENAMED_TO_EXTRAS"},
    {"popup_title_batch_progress.png", "TEXT_POPUP_TITLE_PRODUCT_BATCH_PROGRESS"},
    {"popup_title_currency.png", "TEXT_POPUP_TITLE_SHOP_CURRENCY"},
    {"popup_title_currency.png", "TEXT_SHOP_BUTTON_TITLE_PLUTONIUM"},
    {"popup_title_currency.png", "TEXT_SHOP_BUTTON_TITLE_COINS"},
    {"popup_title_drone_location.png", "TEXT_POPUP_TITLE_DRONE_AREA_SELECTION"},
    {"popup_title_item.png", "TEXT_POPUP_TITLE_CONSUMABLE"},
    {"popup_title_equipment_selection.png", "TEXT_POPUP_TITLE_SELECT_EQUIPMENT"},
    {"popup_title_equipment.png", "TEXT_POPUP_TITLE_SHOP_EQUIPMENT"},
    {"popup_title_shop_menu.png", "TEXT_POPUP_TITLE_SHOP_MAIN_MENU"},
    {"popup_title_drones.png", "TEXT_SHOP_BUTTON_TITLE_DRONES"},
    {"popup_title_squeezers.png", "TEXT_POPUP_TITLE_SHOP_SQUEEZERS"},
    {"popup_title_zombies.png", "TEXT_POPUP_TITLE_ZOMBIE_CARDS"},
    {"popup_title_rank.png", "TEXT_PLAYER_RANK_PROGRESS_TITLE"},
    {"popup_title_zombie_compose.png", "TEXT_POPUP_TITLE_ZOMBIE_STRENGTHEN"},
    {"popup_title_zombie_conjure.png", "TEXT_POPUP_TITLE_SUMMON_ZOMBIE"},
    {"popup_title_zombie_conjure_once.png", "TEXT_SUMMON_ZOMBIE_ONE"},
    {"popup_title_zombie_conjure_ten_times.png", "TEXT_SUMMON_ZOMBIE_TEN"},
    {"popup_title_zombie_list.png", "TEXT_POPUP_TITLE_ZOMBIE_LIST"},
    {"popup_title_building_upgrade.png", "TEXT_PLANT_UPGRADE_LEVEL_FAC"},
    {"popup_title_activity.png", "TEXT_UI_BUTTON_OPEN_EVENT"},
    {"popup_title_power_factory.png", "TEXT_PLANT_1_POWER_PLANT"},
    {"popup_title_smelting_factory.png", "TEXT_PLANT_2_SMELTING_WORKS"},
    {"popup_title_laboratory_factory.png", "TEXT_PLANT_3_LABORATORY"},
    {"popup_title_water_factory.png", "TEXT_PLANT_4_WATER_PLANT"},
    {"popup_title_weapons_factory.png", "TEXT_PLANT_5_ARSENAL"},
    {"popup_title_power_up.png", "TEXT_POPUP_TITLE_POWER_UP"},
    {"popup_title_boss_extreme_challenge.png", "TEXT_BOSS_CHALLENGE_TITLE"},
    {"popup_title_black_market.png", "TEXT_BLACK_MAKET"},
};
// Taken from the table, so a row added at the end extends the accepted range by itself. Type n is
// row n - 1, so a row put in the middle would renumber all the titles after it.
constexpr int kTitleCount = sizeof(kTitles) / sizeof(kTitles[0]);

} // namespace

std::shared_ptr<ScalableBgSprite> PopupController::createBoxLayer(int layerKind, const gx::Vec2& position, float width,
                                                                  float height, float opacity) {
    const LayerLook look = layerLook(layerKind);
    // The padding makes the layer larger than the box asked for: 200 x 100 of kind 1 is built as
    // 210 x 110.
    auto layer = ScalableBgSprite::createWithOverlay(look.base, look.overlay, width + look.pad, height + look.pad,
                                                     look.corner, look.overlayInset);
    if (!layer) return nullptr;
    // The layer is parented here at once, so _backgroundNode must exist before any box is made.
    // createBox moves its layers on to a holder afterwards.
    _backgroundNode->addChild(layer.get());
    layer->setPosition(position);
    // -1 stands for the look's own opacity, which is 0.1 for kind 3 and 1 for the others. Any
    // other value replaces it outright and is not multiplied with it.
    layer->setOpacityRatio(opacity == -1 ? look.opacity : opacity);
    layer->setColor(look.colour);
    return layer;
}

std::shared_ptr<gx::Sprite> PopupController::createBox(const gx::Vec2& position, float width, float height,
                                                       float opacity) {
    auto holder = QMUtils::createSpriteWithAnchor("empty_popup.png", position, gx::Vec2(0, 0), 1.0f);
    if (!holder) return nullptr;
    _backgroundNode->addChild(holder.get());
    // The order is the stacking, since later children draw over earlier ones: the fill, then the
    // gradient, then the border on top. An opacity other than -1 goes to all three, so the
    // gradient loses its faint 0.1 as well.
    for (int kind : {1, 3, 2}) {
        auto layer = createBoxLayer(kind, gx::Vec2(0, 0), width, height, opacity);
        // A layer that fails is skipped, so the caller can get a box with fewer layers but gets
        // null only when the holder fails.
        if (!layer) continue;
        // createBoxLayer has already put the layer under _backgroundNode, and a node can have only
        // one parent, so it is detached before it joins the holder. The local pointer keeps it
        // alive in between, and its position of (0, 0) now counts from the holder.
        layer->removeFromParentAndCleanup(false);
        holder->addChild(layer.get());
    }
    return holder;
}

std::shared_ptr<gx::Sprite> PopupController::addBoxArrow(const gx::Vec2& position) {
    // Anchored at the middle of its left edge, so `position` is where that edge goes, not the
    // arrow's centre.
    auto arrow = QMUtils::createSpriteWithAnchor("popup_bg_arrow.png", position, gx::Vec2(0, 0.5f), 1.0f);
    if (!arrow) return nullptr;
    // The popup's two box colours are read once, here, so they must be set before the arrow is
    // added.
    arrow->setColor(convertColor(tintColorFromBase(_boxBaseColor, _boxColor)));
    _backgroundNode->addChild(arrow.get());
    return arrow;
}

void PopupController::setTitleWithPopupType(int titleType) {
    // The title is either the label or the content of the image holder. This method hides the
    // label and fills the holder; setTitleText does the reverse.
    if (_titleLabel) _titleLabel->setVisible(false);
    if (!_titleImageHolder) return;
    _titleImageHolder->setVisible(true);
    // Emptied first, so a repeated call replaces the title and does not stack a second one on it.
    _titleImageHolder->removeAllChildren();
    // Guards the table index: 1 reads row 0 and 29 reads row 28, while 0 or 30 falls back to the
    // empty image and an empty text.
    const bool known = titleType >= 1 && titleType <= kTitleCount;
    const std::string image = known ? kTitles[titleType - 1].image : "empty_popup.png";
    const std::string text = known ? TextManager::getInstance()->getText(kTitles[titleType - 1].key) : std::string();
    if (TextManager::getInstance()->isChinese()) {
        if (auto sprite = QMUtils::createSpriteFromFrame(image)) _titleImageHolder->addChild(sprite.get());
    } else if (auto label = TextContainer::create(text, 6, true, 1, 1, 0.9f, _popupSize.width - 100)) {
        _titleImageHolder->addChild(label.get());
    }
}

void PopupController::setTitleText(const std::string& text) {
    _titleText = text;
    // An empty text is stored but leaves the label's wording and visibility as they were; the
    // image title below is cleared all the same.
    if (_titleLabel && !text.empty()) {
        _titleLabel->setText(text);
        _titleLabel->setVisible(true);
    }
    if (_titleImageHolder) {
        _titleImageHolder->removeAllChildren();
        _titleImageHolder->setVisible(false);
    }
}

std::shared_ptr<MaskedContainer> PopupController::createMaskedContainer(const gx::Rect& rect) {
    auto container = MaskedContainer::create();
    if (!container) return nullptr;
    container->setAnchorPoint(gx::Vec2(0, 0));
    // The container has no parent yet, so the box computed here ignores where it will stand. Once
    // the caller has added and placed it, refreshMaskedContainers has to run to get the real box.
    container->setMaskRect(rect);
    // The list shares ownership, so a container stays alive and is still refreshed after it leaves
    // the scene.
    _maskedContainers.push_back(container);
    return container;
}

void PopupController::refreshMaskedContainers() {
    // Recomputes each box from its stored rect and the current transforms, so it belongs after any
    // move or scaling of the popup, not before.
    for (auto& container : _maskedContainers) container->refreshMask();
}
