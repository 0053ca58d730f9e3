#pragma once

// The vertical scroll bar of the tall scenes (the kiosk's floors, the
// homeland's plants): a column of page dots, first page on top, and a handle
// that marks the position and can be dragged. The scene forwards the touches
// on the bar's button, reads the ratio while the player drags and sets it
// while the world scrolls by other means. The dots and the handle lie on an
// opaque framed rail as long as the column and as wide as the handle,
// so that over the world (the kiosk's customers, the homeland's walls) they
// read as one control and not as loose circles cut through what passes; the
// dots are solid, and the one under the handle glows on its lamp.

#include "engine/math/Vec2.h"
#include "engine/scene/Node.h"
#include "game/core/shell/Allocators.h"

#include <memory>
#include <vector>

namespace gx {
class Sprite;
}
class ButtonData;
class ButtonGraphics;
class ScalableBgSprite;

class KioskScrollBar : public QMBase<gx::Node> {
public:
    static std::shared_ptr<KioskScrollBar> create();
    void initScrollBar();

    // The bar's touch button (rectangle in the dots holder's space); made
    // before the first setPageCount.
    std::shared_ptr<ButtonData> createTouchButton(int buttonId);
    void setPageCount(int pageCount, float availableLength);

    void beginDrag();
    void endDrag();
    // `location`: a touch point in world space.
    void dragToPosition(const gx::Vec2& location);
    float scrollRange() const;
    void setScrollRatio(float ratio);
    float scrollRatio() const;
    bool isDragging() const { return _dragging; }

    float getSpacing() const { return _spacing; }
    int getPageCount() const { return _pageCount; }
    const std::vector<std::shared_ptr<gx::Sprite>>& getDots() const { return _dots; }
    ButtonGraphics* getHandle() const { return _handle.get(); }
    gx::Sprite* getHandleLight() const { return _handleLight.get(); }
    gx::Sprite* getHandleHolder() const { return _handleHolder.get(); }
    ButtonData* getTouchButton() const { return _touchButton.get(); }
    ScalableBgSprite* getTrack() const { return _track.get(); }
    // How wide the rail is drawn, centred on the bar's x.
    static float railWidth();

protected:
    KioskScrollBar() = default;

private:
    static unsigned char opacityFor(float ratio);

    std::shared_ptr<ScalableBgSprite> _track;
    std::shared_ptr<ButtonGraphics> _handle;
    std::shared_ptr<gx::Sprite> _handleLight;
    std::shared_ptr<gx::Sprite> _handleHolder;
    std::shared_ptr<gx::Sprite> _dotsHolder;
    std::vector<std::shared_ptr<gx::Sprite>> _dots;
    float _dotOpacityDragging = 0.5f;
    float _dotOpacityResting = 0.3f;
    float _handleOpacityDragging = 0.9f;
    float _handleOpacityResting = 0.7f;
    float _spacing = 40;
    int _pageCount = 0;
    std::shared_ptr<ButtonData> _touchButton;
    bool _dragging = false;
};
