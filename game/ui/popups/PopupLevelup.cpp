/*
 * Builds the popup for the level one above the stored player level and the tiles it reveals. Setup
 * runs once: the level is fixed first, then the header and the tiles are built from it, and every
 * later step is driven by timed actions instead of an update loop. An unlock id selects a tile's
 * texts, icons, badge and icon layout through fixed id ranges, so those ranges have to agree
 * wherever they are tested. Tiles are kept in one list, and a tile's index in it sets its place,
 * its delay and its button id, which is how a tap finds its way back to the description.
 */
#include "game/ui/popups/PopupLevelup.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/text/Label.h"
#include "game/core/shell/Device.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameData.h"
#include "game/ui/widgets/DataNode.h"
#include "game/ui/widgets/LevelProgressionData.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/ui/widgets/TouchPointInfo.h"

#include <cmath>
#include <cstdio>

namespace {

// Fills the one %d of a frame name pattern. The result is cut at 63 characters, which the patterns
// used here stay well below.
std::string numbered(const char* pattern, int n) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, n);
    return name;
}

// Takes a product number (1 to 38), not an unlock id. The products listed here show their upgrade
// with the single frame _1, the others with the two frames _2 and _3.
bool isSingleIconUpgrade(int product) {
    for (int n : {4, 6, 11, 13, 18, 20, 25, 27, 29, 30, 31, 35, 37})
        if (n == product) return true;
    return false;
}

// Halves away from zero.
float roundPoint(float v) {
    return std::round(v);
}

} // namespace

// ---- tiles -------------------------------------------------------------------

std::pair<std::string, std::string> LevelupItem::textKeysOfUnlock(int id) {
    // The ids from 6 on are split into adjoining ranges, tested again with the same bounds in
    // iconsOfUnlock and initWithUnlockId. Moving a bound here means moving it there too, or a tile
    // gets the text of one kind and the icon of another.
    if (id == 2) return {"TEXT_LEVEL_UP_DESCRIPTION_DROID", "TEXT_LEVEL_UP_DESCRIPTION_TITLE_DROID"};
    if (id == 3) return {"TEXT_LEVEL_UP_DESCRIPTION_LEADERBOARDS", "TEXT_LEVEL_UP_DESCRIPTION_TITLE_LEADERBOARDS"};
    if (id == 4) return {"TEXT_LEVEL_UP_DESCRIPTION_RANK_UNLOCKED", "TEXT_LEVEL_UP_DESCRIPTION_TITLE_RANK_UNLOCKED"};
    if (id == 5)
        return {"TEXT_LEVEL_UP_DESCRIPTION_CHALLENGES_UNLOCKED", "TEXT_LEVEL_UP_DESCRIPTION_TITLE_CHALLENGES_UNLOCKED"};
    if (id >= 6 && id <= 15)
        return {"TEXT_LEVEL_UP_DESCRIPTION_EQUIPMENT", "TEXT_LEVEL_UP_DESCRIPTION_TITLE_EQUIPMENT"};
    if (id >= 16 && id <= 53) return {"TEXT_LEVEL_UP_DESCRIPTION_PRODUCT", "TEXT_LEVEL_UP_DESCRIPTION_TITLE_PRODUCT"};
    if (id >= 54 && id <= 91) return {"TEXT_LEVEL_UP_DESCRIPTION_UPGRADE", "TEXT_LEVEL_UP_DESCRIPTION_TITLE_UPGRADE"};
    if (id >= 92 && id <= 116) return {"TEXT_LEVEL_UP_DESCRIPTION_ZOMBIE", "TEXT_LEVEL_UP_DESCRIPTION_TITLE_ZOMBIE"};
    // With an empty pair initWithUnlockId leaves the description and the caption empty.
    return {};
}

std::vector<std::string> LevelupItem::iconsOfUnlock(int id) {
    static const char* const kEquipment[10] = {"equipment_icon_harpoon2.png",     "equipment_icon_harpoon3.png",
                                               "equipment_icon_trap.png",         "equipment_icon_trap_flying.png",
                                               "equipment_icon_net_gun.png",      "equipment_icon_tranquilizer.png",
                                               "equipment_icon_jetpack.png",      "equipment_icon_tesla.png",
                                               "equipment_icon_jetpack_city.png", "equipment_icon_freezegun.png"};
    if (id == 2) return {"levelup_icon_free_catching.png"};
    if (id == 3) return {"levelup_icon_leaderboards.png"};
    if (id == 4) return {"rank_levelup_icon.png"};
    if (id == 5) return {"slot_first_object.png"};
    // The table has exactly ten entries for ids 6 to 15, so the range check is also what keeps the
    // index inside it.
    if (id >= 6 && id <= 15) return {kEquipment[id - 6]};
    // Products and their upgrades share one numbering: product 4 is unlocked by id 19 (19 - 15)
    // and upgraded by id 57 (57 - 53).
    if (id >= 16 && id <= 53) return {numbered("product_icon_%d_1.png", id - 15)};
    if (id >= 54 && id <= 91) {
        const int n = id - 53;
        if (isSingleIconUpgrade(n)) return {numbered("product_icon_%d_1.png", n)};
        // Id 54 is the upgrade of product 1 and gives product_icon_1_2.png and
        // product_icon_1_3.png; id 57 is product 4, a single icon one, and gives
        // product_icon_4_1.png.
        return {numbered("product_icon_%d_2.png", n), numbered("product_icon_%d_3.png", n)};
    }
    if (id >= 92 && id <= 116) {
        // The first three use a frame with the suffix _2, the rest a plain number: id 94 gives
        // machine_zombie_3_2.png, id 95 gives machine_zombie_4.png.
        const int z = id - 91;
        if (z <= 3) return {numbered("machine_zombie_%d_2.png", z)};
        return {numbered("machine_zombie_%d.png", z)};
    }
    return {};
}

// Built by hand, unlike PopupLevelup::create, because the unlock id has to reach initWithUnlockId.
// Returns null when the allocation or the setup fails, and buildTiles leaves such a tile out.
std::shared_ptr<LevelupItem> LevelupItem::create(int unlockId) {
    auto* object = new (std::nothrow) qm_node_allocator<LevelupItem>();
    if (!object) return nullptr;
    auto held = qm_node_allocator<LevelupItem>::wrap(object);
    object->retain();
    object->autorelease();
    if (!held->initWithUnlockId(unlockId)) return nullptr;
    return held;
}

// Sets up the parts that do not depend on the id: a faint glow (102 of 255, 40%) and an empty
// caption. initWithUnlockId calls it first and fills the caption afterwards.
bool LevelupItem::init() {
    if (!gx::Sprite::init()) return false;
    if (auto glow = QMUtils::createSpriteFromFrame("big_icon_glow.png")) {
        glow->setOpacity(102);
        glow->setPosition(gx::Vec2::ZERO);
        addChild(glow);
    }
    _captionText = TextContainer::create("", 0, true, 1, 0, 0.4f, 180);
    if (_captionText) {
        _captionText->setPosition(gx::Vec2(0, -80));
        // Order 1 keeps the caption above the icons, which are added later at the default order.
        addChild(_captionText, 1);
    }
    return true;
}

bool LevelupItem::initWithUnlockId(int id) {
    if (!init()) return false;
    const auto keys = textKeysOfUnlock(id);
    if (!keys.first.empty()) {
        auto texts = TextManager::getInstance();
        _description = texts->getText(keys.first);
        if (_captionText) _captionText->setText(texts->getText(keys.second));
    }
    // An upgrade improves a product the player already has: nothing "new".
    const bool upgrade = id >= 54 && id <= 91;
    // Ids 2 and 3 go without both badge and icon shadow. Upgrades lose only the badge and keep the
    // shadow.
    const bool badge = id != 2 && id != 3 && !upgrade;
    const bool shadow = id != 2 && id != 3;
    if (badge) {
        // Chinese uses a drawn badge; the other languages use the table's text, tilted by 10
        // degrees.
        if (TextManager::getInstance()->isChinese()) {
            if (auto mark = QMUtils::createSpriteFromFrame("levelup_icon_new.png")) {
                mark->setPosition(gx::Vec2(0, 104));
                addChild(mark);
            }
        } else if (auto text = TextContainer::createWithScale(TextManager::getInstance()->getText("TEXT_LEVEL_UP_NEW"),
                                                              5, true, 0.4f)) {
            text->setPosition(gx::Vec2(0, 90));
            text->setRotation(-10);
            addChild(text);
        }
    }
    const std::vector<std::string> icons = iconsOfUnlock(id);
    float firstScale = 1;
    gx::Vec2 positions[2] = {gx::Vec2::ZERO, gx::Vec2::ZERO};
    if (id >= 6 && id <= 15) firstScale = 0.8f;
    if (id == 5) firstScale = 0.9f;
    if (id >= 92 && id <= 116) positions[0] = gx::Vec2(0, 8);
    // Only upgrades yield two icons, so id - 53 is a valid product number here. Products 1 and 2
    // get offsets of their own: product 1 stands at -30 and 20, product 2 at -30 and 15, the
    // others at -20 and 20.
    if (icons.size() == 2) {
        const int n = id - 53;
        positions[0] = n == 1 || n == 2 ? gx::Vec2(-30, 0) : gx::Vec2(-20, 0);
        positions[1] = n == 2 ? gx::Vec2(15, 0) : gx::Vec2(20, 0);
    }
    for (std::size_t i = 0; i < icons.size(); ++i) {
        // The reduced scales for equipment (0.8) and id 5 (0.9) apply to the first icon, and those
        // ids have no second one.
        const float scale = i == 0 ? firstScale : 1.0f;
        if (shadow) {
            // The shadow is the same frame in black at 20% opacity, moved 3 right and 4 down. It
            // is added before its icon so that it lies beneath it, and takes the same scale so
            // that the outlines match.
            if (auto copy = QMUtils::createSpriteFromFrame(icons[i])) {
                copy->setOpacity(51);
                copy->setColor(gx::Color3B::BLACK);
                copy->setPosition(positions[i] + gx::Vec2(3, -4));
                copy->setScale(scale);
                addChild(copy);
            }
        }
        if (auto icon = QMUtils::createSpriteFromFrame(icons[i])) {
            icon->setPosition(positions[i]);
            icon->setScale(scale);
            addChild(icon);
        }
    }
    if (id >= 54 && id <= 91) {
        if (auto mark = QMUtils::createSpriteFromFrame("levelup_icon_product_upgrade.png")) {
            mark->setPosition(gx::Vec2(50, 50));
            addChild(mark);
        }
    }
    return true;
}

// ---- popup -------------------------------------------------------------------

std::shared_ptr<PopupLevelup> PopupLevelup::create() {
    return qm_node_allocator<PopupLevelup>::create();
}

bool PopupLevelup::init() {
    // The type, size and offset are set ahead of the base init, so it already finds this popup's
    // values.
    _popupType = 7;
    _popupSize = gx::Size(781, 510);
    _offset = gx::Vec2(0, -40);
    _titleText.clear();
    _firstItemButtonId = kFirstItemButtonId;
    if (!PopupController::init()) return false;
    // Has to be set before the two build calls: the header prints this number and the tiles are
    // looked up by it. Both also add to _frame without a null check, so they run only once the
    // base init has succeeded.
    _newLevel = GameData::getInstance()->getPlayerLevel() + 1;
    buildHeader();
    buildTiles();
    return true;
}

void PopupLevelup::buildHeader() {
    const bool phone = getDeviceType() == 2;
    auto header = QMUtils::createSpriteFromFrame("empty_popup.png");
    // Without the holder sprite there is no header at all, but init goes on and the tiles are
    // still built.
    if (!header) return;
    header->setAnchorPoint(gx::Vec2::ZERO);
    // With a height of 510 the header sits at 225 on a phone and at 245 elsewhere.
    header->setPosition(gx::Vec2(0, _popupSize.height * 0.5f - (phone ? 30.0f : 10.0f)));
    header->setScale(0);
    _frame->addChild(header.get());
    // The header starts at scale 0 and pops up between 0.25 and 0.75 seconds, so it stands before
    // the first tile bursts at 1 second.
    header->runAction(gx::Sequence::create(gx::DelayTime::create(0.25f),
                                           gx::EaseBackOut::create(gx::ScaleTo::create(0.5f, phone ? 0.8f : 1.0f)),
                                           nullptr));

    if (auto bg = QMUtils::createSpriteFromFrame("levelup_title_bg.png")) header->addChild(bg.get());
    if (TextManager::getInstance()->isChinese()) {
        if (auto title = QMUtils::createSpriteFromFrame("levelup_title.png")) {
            // Both the drawn and the text title carry the same name, so a lookup by name works in
            // any language.
            title->setName("title");
            header->addChild(title.get());
        }
    } else if (auto title = TextContainer::create(TextManager::getInstance()->getText("TEXT_LEVEL_UP_TITLE"), 5, true,
                                                  1, 1, 1.2f, 370)) {
        title->setPosition(gx::Vec2(0, 14));
        title->setName("title");
        header->addChild(title.get());
    }
    const gx::Vec2 glowPosition(0, -80);
    if (auto glow = QMUtils::createSpriteFromFrame("big_icon_glow.png")) {
        glow->setPosition(glowPosition);
        glow->setScale(0.8f);
        glow->setOpacity(178);
        glow->runAction(gx::RepeatForever::create(gx::RotateBy::create(3.0f, 360)));
        header->addChild(glow.get());
    }
    if (auto numberBg = QMUtils::createSpriteFromFrame("levelup_number_bg.png")) {
        numberBg->setPosition(glowPosition);
        numberBg->setScale(0.9f);
        header->addChild(numberBg.get());
    }
    char number[16];
    std::snprintf(number, sizeof number, "%d", _newLevel);
    if (auto* label = gx::Label::createWithBMFont("double_font.fnt", number)) {
        // An anchor below the middle lifts the digits a little over the centre of the glow.
        label->setAnchorPoint(gx::Vec2(0.5f, 0.38f));
        label->setPosition(glowPosition);
        label->setScale(0.7f);
        label->setName("level_number");
        header->addChild(label);
    }
}

float PopupLevelup::tileScale(int count) {
    // Works with the spacing in tilePosition: the more tiles, the smaller they are, so change the
    // two together.
    return count <= 3 ? 1.0f : count == 4 ? 0.8f : 0.7f;
}

gx::Vec2 PopupLevelup::tilePosition(int i, int n) {
    const float F = n <= 4 ? -40.0f : -50.0f;
    const float G = n <= 3 ? 230.0f : n == 4 ? 160.0f : 180.0f;
    // Up to four tiles form one centred row at y -40: three stand at x -230, 0 and 230, four at
    // -240, -80, 80 and 240.
    if (n <= 4) return gx::Vec2(roundPoint(G * i - G * (n - 1) / 2.0f), roundPoint(F));
    // From five on there are two rows, the first with tiles 0 to 2 at y 30 and x -180, 0 and 180.
    // The second is at y -130: six tiles repeat those x values, five put the last two at -90 and
    // 90.
    if (i <= 2) return gx::Vec2(roundPoint(G * (i - 1)), roundPoint(F + 80));
    const float y = roundPoint(F - 80);
    if (n == 6) return gx::Vec2(roundPoint(G * (i - 4)), y);
    return gx::Vec2(roundPoint(i == 3 ? -G / 2 : G / 2), y);
}

void PopupLevelup::buildTiles() {
    _items.clear();
    auto unlocks = LevelProgressionData::create(_newLevel);
    // Without data for the level the popup opens with its header alone.
    if (!unlocks) return;
    for (int id : unlocks->unlockNumbers())
        if (auto item = LevelupItem::create(id)) _items.push_back(item);
    // The list is complete before anything is placed, because scale and position depend on the
    // final count. Tiles that could not be created are not counted and leave no gap.
    const int n = static_cast<int>(_items.size());
    const float c = tileScale(n);
    for (int i = 0; i < n; ++i) {
        auto& item = _items[static_cast<std::size_t>(i)];
        const gx::Vec2 position = tilePosition(i, n);
        item->setPosition(position);
        item->setScale(0);
        _frame->addChild(item.get());
        // Each tile waits, bursts, grows and only then gets its button, so a tile still growing
        // cannot be tapped. Tile 2 bursts at 1.8 seconds and is ready at 2.2, just when tile 3
        // would burst. The callbacks hold the index, so _items must keep its order after this.
        item->runAction(
            gx::Sequence::create(gx::DelayTime::create(1.0f + 0.4f * static_cast<float>(i)),
                                 gx::CallFunc::create([this, position] { addParticleExplosionAtPosition(position); }),
                                 gx::EaseBackOut::create(gx::ScaleTo::create(0.4f, c)),
                                 gx::CallFunc::create([this, i] { addItemButton(i); }), nullptr));
    }
}

void PopupLevelup::addParticleExplosionAtPosition(gx::Vec2 p) {
    SoundPlayer::getInstance()->playEffect("level_up_items.aifc", 1.0f);
    for (int k = 0; k < 12; ++k) {
        auto star = QMUtils::createSpriteFromFrame("levelup_star_particle.png");
        // All twelve stars use the same frame, so if it is missing there is no point in trying the
        // rest.
        if (!star) return;
        star->setPosition(p + gx::Vec2((2 * randomUnit() - 1) * 6, (2 * randomUnit() - 1) * 6));
        star->setRotation((2 * randomUnit() - 1) * 20);
        star->setScale(0);
        // With randomUnit between 0 and 1 a flight lasts 0.8 to 1.1 seconds and ends 100 to 200
        // points away in a random direction.
        const float h = 0.8f + 0.3f * randomUnit();
        const float a = 2 * static_cast<float>(M_PI) * randomUnit();
        const float d = 100 + 100 * randomUnit();
        const gx::Vec2 target = p + gx::Vec2(d * std::cos(a), d * std::sin(a));
        const float scale = 0.5f + 0.5f * randomUnit();
        const float delay = (2 * randomUnit() - 1) * 0.1f;
        _backgroundNode->addChild(star.get());
        auto* flight =
            gx::Spawn::create(gx::EaseSineInOut::create(gx::ScaleTo::create(0.1f, scale)),
                              gx::EaseOut::create(gx::MoveTo::create(h, target), 3),
                              gx::Sequence::create(gx::DelayTime::create(h - 0.2f), gx::FadeTo::create(0.1f, 0),
                                                   gx::RemoveSelf::create(), nullptr),
                              nullptr);
        // Negative delays are raised to 0, so about half of the stars start at once and the rest
        // within 0.1 seconds.
        star->runAction(gx::Sequence::create(gx::DelayTime::create(std::max(0.0f, delay)), flight, nullptr));
    }
}

void PopupLevelup::addItemButton(int index) {
    if (index < 0 || index >= static_cast<int>(_items.size())) return;
    auto& item = _items[static_cast<std::size_t>(index)];
    auto graphics = ButtonGraphics::create(1);
    if (!graphics) return;
    graphics->setPosition(item->getPosition());
    _frame->addChild(graphics.get());
    auto button = ButtonData::create();
    if (!button) return;
    // The touch area is a square of 150 around the tile's centre. The id is the base plus the
    // index, 6002 for tile 2, and buttonClicked subtracts the same base.
    button->setupWithRect(gx::Rect(-75, -75, 150, 150), graphics, item, _firstItemButtonId + index);
    addButtonData(button);
}

void PopupLevelup::buttonClicked(int buttonId, const std::shared_ptr<TouchPointInfo>& touch,
                                 const std::shared_ptr<ButtonData>&) {
    if (buttonId == 12001) {
        animateOut();
        return;
    }
    const int index = buttonId - _firstItemButtonId;
    // Ids outside the tile range are ignored here, so other buttons of the popup cannot index into
    // _items.
    if (index < 0 || index >= static_cast<int>(_items.size())) return;
    if (touch && touch->handled) return;
    auto& item = _items[static_cast<std::size_t>(index)];
    // The bubble points 96 above the tile's centre. The tile's position is relative to _frame, so
    // the conversion has to go through _frame as well.
    const gx::Vec2 world = _frame->convertToWorldSpace(item->getPosition() + gx::Vec2(0, 96));
    showHintBubble(item->getDescriptionText(), world);
}
