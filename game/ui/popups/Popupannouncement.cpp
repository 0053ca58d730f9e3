/*
 * Lays out the announcement popup as nested nodes: a clipping mask in the frame's content, a
 * holder inside the mask and the text inside the holder. The scroller moves the holder while the
 * mask stays put. The text is read once during setup, so a later change of the stored announcement
 * does not reach an open popup.
 */
#include "game/ui/popups/Popupannouncement.h"

#include "engine/scene/Sprite.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/TextContainer.h"
#include "game/services/online/GameDataNew.h"
#include "game/ui/widgets/MaskedContainer.h"
#include "game/ui/widgets/RichTextKX.h"
#include "game/ui/widgets/ScrollController.h"

std::shared_ptr<Popupannouncement> Popupannouncement::create() {
    return qm_node_allocator<Popupannouncement>::create();
}

bool Popupannouncement::init() {
    // Comes first because the mask is added to _content.
    if (!initStandaloneFrame(22, 800, 620, "TEXT_GAME_NOTICE_NOTICE", true)) return false;

    const gx::Vec2 maskPosition(-350, 216.5f);
    _textMask = createMaskedContainer(gx::Rect(1, -505, 759, 505));
    if (!_textMask) return false;
    _textMask->setPosition(maskPosition);
    _content->addChild(_textMask.get(), 1);
    // The clip box is taken from where the box stands: again now that it is
    // placed, and every frame once the popup opens (the base follows masks).
    _textMask->refreshMask();

    _textHolder = QMUtils::createSpriteAtPosition("empty_general_hud.png", gx::Vec2(0, 0));
    if (!_textHolder) return false;
    _textMask->addChild(_textHolder.get(), 1);
    _textHolderStart = _textHolder->getPosition();

    auto info = ScrollInfo::create();
    info->horizontal = false;
    info->vertical = true;
    info->centerSmallContent = false;
    info->reverseVertical = false;
    info->container = _textMask;
    info->content = _textHolder;
    info->origin = _textHolderStart;
    info->viewSize = gx::Size(0, 505);
    // Covers the mask's height in the content's coordinates: from 216.5 down 505 to -288.5.
    info->touchRect = gx::Rect(maskPosition.x, maskPosition.y - 505, 700, 505);
    // The size is still zero, as the text's height is not known yet.
    _scroller = createScrollController(info, gx::Size(0, 0));

    _noticeText = gx::ui::RichTextKX::create(GameDataNew::getInstance()->announcementText, TextContainer::kFontFile,
                                             gx::Size(650, 500), 30);
    if (_noticeText) {
        _noticeText->setPosition(gx::Vec2(340, -270));
        _textHolder->addChild(_noticeText);
        _noticeText->layoutElements();
    }
    // Needs the layout above to have run. A text 800 high scrolls over 860; without a text 60
    // remain.
    if (_scroller) _scroller->setContentSize(gx::Size(700, (_noticeText ? _noticeText->textHeight : 0) + 60));
    return true;
}
