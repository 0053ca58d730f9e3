/*
 * Builds two widgets of the zombie list: a card that shows one stored zombie, and a level tab with
 * a count badge. A card is built once with blank or hidden parts, and setZombie then fills it and
 * may be called again to show another zombie. Selection is kept in a mark table outside the card,
 * keyed by the zombie's address, so it survives when a card changes its zombie. The tab takes its
 * level and count at creation. Decorative parts that cannot be created are skipped, while a
 * missing base node makes creation fail.
 */
#include "game/scenes/popups/ZombieListCards.h"

#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/text/Label.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameDataRecords.h"
#include "game/ui/popups/PopupTexts.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/ui/widgets/ScalableBgSprite.h"
#include "game/catalogues/zombies/ZombieInfoForProducts.h"

#include <algorithm>
#include <new>

namespace {

const char* const kCardsEmptyFrame = "empty_popup.png";
const gx::Color3B kCardColor(95, 96, 90);
const gx::Color3B kSelectedCardColor(91, 105, 140);

// The names, the places below and the values array in setZombie are matched by index, so all three
// must keep the same order. The places form an upper row of three and a lower row of two.
const char* const kPropertyKeys[5] = {"TEXT_ZOMBIE_PROPERTY_STR", "TEXT_ZOMBIE_PROPERTY_PWR",
                                      "TEXT_ZOMBIE_PROPERTY_INT", "TEXT_ZOMBIE_PROPERTY_AGI",
                                      "TEXT_ZOMBIE_PROPERTY_MST"};
const gx::Vec2 kPropertyPlaces[5] = {{-77, 13}, {-23, 13}, {30, 13}, {-77, -13}, {-23, -13}};

// Creates a node that is held by a shared pointer and also takes part in the engine's reference
// counting. It returns null when memory runs out; the node is not initialised yet, so callers run
// their own init step next.
template <class T, class... Args>
std::shared_ptr<T> makeNode(Args&&... args) {
    auto* object = new (std::nothrow) qm_node_allocator<T>(std::forward<Args>(args)...);
    if (!object) return nullptr;
    std::shared_ptr<T> held = qm_node_allocator<T>::wrap(object);
    // The autorelease gives back the reference taken here when the pool is drained, so the pair
    // has no lasting effect on the count.
    object->retain();
    object->autorelease();
    return held;
}

// Makes a tinted background piece, or null when it cannot be created. It is not attached to a
// parent; the caller does that.
std::shared_ptr<ScalableBgSprite> box(const char* name, float w, float h, const gx::Color3B& colour, float opacity,
                                      const gx::Vec2& at) {
    auto made = ScalableBgSprite::create(name, w, h, 16, 0);
    if (!made) return nullptr;
    made->setPosition(at);
    made->setColor(colour);
    made->setOpacityRatio(opacity);
    return made;
}

} // namespace

// ---- card --------------------------------------------------------------------

const char* ZombieListScrollButton::skillIconFor(int skillId) {
    switch (skillId) {
    case 1:
    case 13:
        return "zombie_skill_electric.png";
    case 2:
    case 14:
        return "zombie_skill_super_metal.png";
    case 3:
    case 15:
        return "zombie_skill_water.png";
    case 4:
    case 16:
        return "zombie_skill_plutonium.png";
    case 5:
    case 17:
    case 18:
    case 19:
    case 20:
        return "zombie_skill_time_reduce.png";
    case 6:
        return "zombie_skill_net_num.png";
    case 7:
        return "zombie_skill_tranquilizer_num.png";
    case 8:
        return "zombie_skill_tranquilizer_bait_num.png";
    case 9:
        return "zombie_skill_trap_num.png";
    case 10:
        return "zombie_skill_super_bait_num.png";
    case 11:
        return "zombie_skill_tesla_num.png";
    case 12:
        return "zombie_skill_flying_trap_num.png";
    default:
        return nullptr;
    }
}

std::shared_ptr<ZombieListScrollButton>
ZombieListScrollButton::create(const std::shared_ptr<ZombieListMarkTable>& marks) {
    auto held = makeNode<ZombieListScrollButton>(marks);
    if (!held || !held->init()) return nullptr;
    return held;
}

bool ZombieListScrollButton::init() {
    if (!initWithSpriteFrameName(kCardsEmptyFrame)) return false;
    // Without a table from the caller the card makes its own. Selection still works, but no other
    // card sees it.
    if (!_marks) _marks = std::make_shared<ZombieListMarkTable>();
    _selected = false;
    _cardNode = QMUtils::createSpriteWithAnchor(kCardsEmptyFrame, gx::Vec2(0, 0), gx::Vec2(0, 0), 1.0f);
    _boxNode = QMUtils::createSpriteWithAnchor(kCardsEmptyFrame, gx::Vec2(0, 0), gx::Vec2(0, 0), 1.0f);
    // These two nodes carry everything else, so the card fails without them. The parts that follow
    // are optional, which is why later code tests them before use.
    if (!_cardNode || !_boxNode) return false;
    addChild(_cardNode);
    // The box node is the card node's first child, so the labels, stars and marks added later are
    // drawn over the background.
    _cardNode->addChild(_boxNode.get());

    _fillBox = box("popup_box_color", kWidth, kHeight, kCardColor, 1, gx::Vec2(0, 0));
    if (_fillBox) _boxNode->addChild(_fillBox.get());
    if (auto border = ScalableBgSprite::create("popup_box_border", kWidth, kHeight, 16, 0)) {
        border->setOpacityRatio(1);
        _boxNode->addChild(border.get());
    }
    if (auto header = box("popup_box_color", 191, 43, gx::Color3B(0, 0, 0), 0.4f, gx::Vec2(0, 62)))
        _boxNode->addChild(header.get());
    _picture = QMUtils::createSpriteWithScale("zombie_head_1.png", gx::Vec2(0, 15), 0.9f);
    // The higher order puts the head over the fill, border and header, which share its parent.
    if (_picture) _boxNode->addChild(_picture.get(), 10);

    _levelLabel = TextContainer::create("Lv.0", 3, false, 0, 1, 0.4f, 100);
    if (_levelLabel) {
        _levelLabel->setPosition(gx::Vec2(-80, 62));
        _levelLabel->setTextColor(gx::Color3B(0, 0, 0));
        _cardNode->addChild(_levelLabel.get());
    }
    _skillHolder = QMUtils::createSpriteAtPosition(kCardsEmptyFrame, gx::Vec2(70, 30));
    for (int i = 0; i < 5; ++i) {
        // Stars run from right to left: index 0 is at x 75, then 55, 35, 15 and -5. A quality of 3
        // therefore fills the three places at the right.
        _stars[i] = QMUtils::createSpriteWithScale("zombie_card_star.png", gx::Vec2(75.0f - 20.0f * i, 62), 0.8f);
        if (!_stars[i]) continue;
        _stars[i]->setVisible(false);
        _cardNode->addChild(_stars[i].get());
    }
    if (_skillHolder) _cardNode->addChild(_skillHolder.get());

    auto panel = QMUtils::createSpriteWithAnchor(kCardsEmptyFrame, gx::Vec2(0, -56), gx::Vec2(0, 0), 1.0f);
    if (panel) {
        _cardNode->addChild(panel.get());
        if (auto shade = box("popup_box_color", 191, 62, gx::Color3B(0, 0, 0), 0.15f, gx::Vec2(0, 0)))
            panel->addChild(shade.get());
        for (int i = 0; i < 5; ++i) {
            _propertyLabels[i] = TextContainer::create("", 3, true, 0, 1, 0.35f, 48);
            if (!_propertyLabels[i]) continue;
            _propertyLabels[i]->setPosition(kPropertyPlaces[i]);
            panel->addChild(_propertyLabels[i].get());
        }
    }
    _checkMark = QMUtils::createSpriteAtPosition("check_mark.png", gx::Vec2(70, -80));
    if (_checkMark) {
        _checkMark->setVisible(false);
        _cardNode->addChild(_checkMark.get());
    }
    _inWorkBand = box("popup_box_color", 185, 62, gx::Color3B(0, 0, 0), 0.4f, gx::Vec2(0, 0));
    if (_inWorkBand) {
        _inWorkBand->setRotation(-30);
        _inWorkBand->setVisible(false);
        _cardNode->addChild(_inWorkBand.get());
    }
    // The text for job 0 is only a starting value; setZombie puts in the real job's text before it
    // shows the label.
    _inWorkLabel = TextContainer::create(TextManager::getInstance()->getText("TEXT_ARSENAL_ZOMBIE_IN_WORK_0"), 0, true,
                                         1, 1, 0.5f, 200);
    if (_inWorkLabel) {
        _inWorkLabel->setTextColor(gx::Color3B(251, 255, 129));
        _inWorkLabel->setRotation(-30);
        _inWorkLabel->setVisible(false);
        _cardNode->addChild(_inWorkLabel.get());
    }
    return true;
}

// Gives the zombie's entry in the shared table, or null without a zombie. Indexing adds a default
// entry the first time a zombie is seen. The key is the address, so two zombies with equal values
// still have separate marks.
ZombieListMarks* ZombieListScrollButton::marksOf(const StoredZombiesDataObject* zombie) const {
    if (!zombie || !_marks) return nullptr;
    return &(*_marks)[zombie];
}

void ZombieListScrollButton::setZombie(const std::shared_ptr<StoredZombiesDataObject>& zombie) {
    // The new zombie is stored before the selection is adjusted, because toggleSelected writes to
    // the marks of whichever zombie is stored at that moment.
    _zombie = zombie;
    // Clearing the card resets its own selected look but not the previous zombie's mark, so that
    // zombie appears selected again when it is next shown. The labels and the picture keep their
    // last contents.
    if (!zombie) {
        if (_selected) {
            _selected = false;
            if (_checkMark) _checkMark->setVisible(false);
            if (_fillBox) _fillBox->setColor(kCardColor);
        }
        return;
    }
    const StoredZombiesDataObject& z = *zombie;
    const int values[5] = {z.strength, z.power, z.intelligence, z.agile, z.master};
    for (int i = 0; i < 5; ++i)
        if (_propertyLabels[i])
            _propertyLabels[i]->setText(
                formatString("%s%d", TextManager::getInstance()->getText(kPropertyKeys[i]).c_str(), values[i]));
    if (_levelLabel) _levelLabel->setText(formatString("Lv.%d", z.level));

    // Brings the card in line with the new zombie's mark. If the card was selected and the new
    // mark is not, one toggle clears the look and writes back false, the value the mark already
    // had.
    const ZombieListMarks marks = *marksOf(&z);
    if (marks.selected != _selected) toggleSelected();

    // The band needs both the busy mark and a job from 0 to 4, as the job number completes the
    // text key: job 2 reads the key ending in _2. With any other job the band and its text are
    // hidden.
    if (marks.busy && z.job >= 0 && z.job <= 4) {
        if (_inWorkLabel)
            _inWorkLabel->setText(
                TextManager::getInstance()->getText(formatString("TEXT_ARSENAL_ZOMBIE_IN_WORK_%d", z.job)));
        if (_inWorkLabel) _inWorkLabel->setVisible(true);
        if (_inWorkBand) _inWorkBand->setVisible(true);
    } else {
        if (_inWorkLabel) _inWorkLabel->setVisible(false);
        if (_inWorkBand) _inWorkBand->setVisible(false);
    }

    // The old icons are taken off the holder before the list is cleared; otherwise they would
    // remain on the card under the new ones.
    for (auto& icon : _skillIcons) icon->removeFromParent();
    _skillIcons.clear();
    for (int id : z.skills) {
        const char* frame = skillIconFor(id);
        if (!frame || !_skillHolder) continue;
        // The offset counts the icons already placed, not the skills, so a skill without an icon
        // leaves no gap. Skills 1, 99 and 5 give two icons, at x 0 and -25.
        auto icon =
            QMUtils::createSpriteAtPosition(frame, gx::Vec2(-25.0f * static_cast<float>(_skillIcons.size()), 0));
        if (!icon) continue;
        _skillHolder->addChild(icon.get());
        _skillIcons.push_back(icon);
    }
    // The comparison also handles values outside the range: a quality of 0 or less shows no star,
    // and one above 5 shows all five.
    for (int i = 0; i < 5; ++i)
        if (_stars[i]) _stars[i]->setVisible(i < z.quality);

    // When the type has no info or its frame is not in the cache, the picture stays as it was.
    if (auto info = ZombieInfoForProducts::create(z.type)) {
        gx::SpriteFrame* frame = gx::SpriteFrameCache::getInstance()->getSpriteFrameByName(info->headImage);
        if (frame && _picture) _picture->setSpriteFrame(frame);
    }
}

// Flips the card's state, its look and the zombie's shared mark together, so they cannot drift
// apart. On a card without a zombie only the look changes.
void ZombieListScrollButton::toggleSelected() {
    _selected = !_selected;
    if (_checkMark) _checkMark->setVisible(_selected);
    if (_fillBox) _fillBox->setColor(_selected ? kSelectedCardColor : kCardColor);
    if (ZombieListMarks* marks = marksOf(_zombie.get())) marks->selected = _selected;
}

// ---- level tab ---------------------------------------------------------------

std::shared_ptr<SideScrollButton> SideScrollButton::create(int level, int count) {
    auto held = makeNode<SideScrollButton>(count);
    if (!held || !held->initWithLevel(level)) return nullptr;
    return held;
}

namespace {
const char* const kTabBadgeFrame = "zombie_list_zombie_count_bg.png";
constexpr float kTabBadgeInset = 10;
} // namespace

// Tells how far the badge stands out above the tab's box. Its centre lies 10 below the top edge,
// so a frame 44 high reaches 22 - 10 = 12 above it, while one 16 high would give -2 and counts as
// 0. The result is also 0 while the frame is not in the cache.
float SideScrollButton::badgeReachAboveBox() {
    gx::SpriteFrame* frame = gx::SpriteFrameCache::getInstance()->getSpriteFrameByName(kTabBadgeFrame);
    if (!frame) return 0;
    return std::max(0.0f, frame->getOriginalSize().height * 0.5f - kTabBadgeInset);
}

// Builds the tab around its level. The count was already stored by the constructor, so it can be
// printed on the badge here.
bool SideScrollButton::initWithLevel(int level) {
    if (!initWithSpriteFrameName(kCardsEmptyFrame)) return false;
    _level = level;
    _container = QMUtils::createSpriteWithAnchor(kCardsEmptyFrame, gx::Vec2(0, 0), gx::Vec2(0, 0), 1.0f);
    if (!_container) return false;
    addChild(_container);
    _graphics = ButtonGraphics::create(151);
    if (_graphics) _container->addChild(_graphics.get());
    if (auto label = TextContainer::create(formatString("Lv.%d", level), 3, false, 1, 1, 0.4f, 100))
        _container->addChild(label.get());
    // The badge is placed by the real button size when the graphics exist, and by the class's own
    // width and height otherwise.
    const gx::Size size = _graphics ? gx::Size(_graphics->touchRect.size.width, _graphics->touchRect.size.height)
                                    : gx::Size(kWidth, kHeight);
    // The badge is centred 10 units inside the top right corner: on a button of 120 by 60 that is
    // (50, 20). badgeReachAboveBox relies on the same inset, so the two must change together.
    auto badge = QMUtils::createSpriteWithAnchor(
        kTabBadgeFrame, gx::Vec2(size.width * 0.5f - kTabBadgeInset, size.height * 0.5f - kTabBadgeInset),
        gx::Vec2(0.5f, 0.5f), 1.0f);
    if (badge) {
        _container->addChild(badge.get(), 1000);
        // A missing font leaves the badge in place without a number; the tab is still usable.
        if (gx::Label* count = gx::Label::createWithBMFont("double_font.fnt", formatString("%d", _count))) {
            _countLabel = qm_node_allocator<gx::Node>::hold(count);
            // The anchor lies below the label's middle, so the digits sit a tenth of their height
            // above the badge's centre.
            count->setAnchorPoint(gx::Vec2(0.5f, 0.4f));
            count->setScale(0.4f);
            count->setPosition(gx::Vec2(badge->getContentSize().width / 2, badge->getContentSize().height / 2));
            badge->addChild(count);
        }
    }
    _selected = false;
    return true;
}
