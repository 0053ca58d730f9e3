#pragma once

// The game server's announcement: the text that the notice request stored,
// as scrolling rich text in a clipped area, closed by its close button. The
// markup is the rich-text widget's; a "fontname" may only name a plain font
// file, never a path.

#include "game/ui/popups/StandalonePopup.h"

#include <memory>

class MaskedContainer;
class ScrollController;
namespace gx::ui {
class RichTextKX;
}

class Popupannouncement : public StandalonePopup {
public:
    static std::shared_ptr<Popupannouncement> create();
    bool init() override;

    gx::ui::RichTextKX* getNoticeText() const { return _noticeText; }
    const std::shared_ptr<ScrollController>& getScroller() const { return _scroller; }
    const std::shared_ptr<gx::Sprite>& getTextHolder() const { return _textHolder; }
    const gx::Vec2& getTextHolderStart() const { return _textHolderStart; }

private:
    gx::ui::RichTextKX* _noticeText = nullptr;
    std::shared_ptr<MaskedContainer> _textMask;
    std::shared_ptr<gx::Sprite> _textHolder;
    std::shared_ptr<ScrollController> _scroller;
    gx::Vec2 _textHolderStart;
};
