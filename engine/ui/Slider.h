/*
 * Declares the slider widget, its load and value setters, and the state its layout and touch
 * handling share. Callers load images and set a percent; the protected hooks inherited from Widget
 * build the parts, fit them after a size change and switch the ball image with the press state.
 * Two dirty flags link the setters to the later layout, and the stored bar length links the layout
 * to the conversion between touch position and percent.
 */
#pragma once

#include <functional>
#include <string>

#include "engine/ui/Widget.h"

namespace gx {

class Sprite;

namespace ui {

class Scale9Sprite;

/**
 * A horizontal slider: a bar, an optional progress image growing from the left up to the ball, and
 * a ball with normal, pressed and disabled images. The value is an integer percent from 0 to the
 * maximum (100). Only the ball starts a drag; the value then follows the finger along the line.
 */
class Slider : public Widget {
public:
    enum class EventType { PERCENT_CHANGED = 0, BALL_PRESSED = 1, BALL_RELEASED = 2, BALL_CANCELED = 3 };
    using SliderCallback = std::function<void(Ref*, EventType)>;

    [[nodiscard]] static Slider* create();
    /** The object factory's creator for "Slider". */
    [[nodiscard]] static Ref* createInstance();
    // One resource type applies to both names, so the bar and the ball must both be files or both
    // be sprite frames.
    [[nodiscard]] static Slider* create(const std::string& barTextureName, const std::string& normalBallTextureName,
                                        TextureResType resType = TextureResType::IMAGE_FILE);
    ~Slider() override;

    // In these load methods an empty name is ignored and leaves the present image in place.
    void loadBarTexture(const std::string& fileName, TextureResType resType = TextureResType::IMAGE_FILE);
    void loadProgressBarTexture(const std::string& fileName, TextureResType resType = TextureResType::IMAGE_FILE);
    void loadBallTextureNormal(const std::string& normal, TextureResType resType = TextureResType::IMAGE_FILE);
    void loadBallTexturePressed(const std::string& pressed, TextureResType resType = TextureResType::IMAGE_FILE);
    void loadBallTextureDisabled(const std::string& disabled, TextureResType resType = TextureResType::IMAGE_FILE);
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9Enabled; }
    void setCapInsetsBarRenderer(const Rect& capInsets);
    void setCapInsetsProgressBarRenderer(const Rect& capInsets);
    // Out-of-range values are clamped, so with a maximum of 100 both 130 and 100 store 100.
    void setPercent(int percent);
    int getPercent() const { return _percent; }
    // Zero and negative values become 1, because the maximum is used as a divisor. The current
    // percent is left as it is until the next setPercent.
    void setMaxPercent(int percent) { _maxPercent = percent > 0 ? percent : 1; }
    int getMaxPercent() const { return _maxPercent; }
    // Added to the ball's scale during a press, not multiplied with it; it has an effect only when
    // no pressed image is loaded.
    void setZoomScale(float scale) { _zoomScale = scale; }
    float getZoomScale() const { return _zoomScale; }
    // Holds a single callback, so a second call replaces the first.
    void addEventListener(const SliderCallback& callback) { _eventCallback = callback; }
    // Not clamped and not rounded; may lie outside 0 to the maximum.
    float getPercentAtPoint(const Vec2& worldPoint) const;
    Node* getBallRenderer() const { return _ballRenderer; }
    Sprite* getBallNormalRenderer() const { return _ballNormalRenderer; }
    Scale9Sprite* getBarRenderer() const { return _barRenderer; }
    Scale9Sprite* getProgressBarRenderer() const { return _progressBarRenderer; }

    std::string getDescription() const override;
    [[nodiscard]] bool init() override;
    void ignoreContentAdaptWithSize(bool ignore) override;
    bool hitTest(const Vec2& point, const Camera* camera, Vec3* hitPoint) const override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    Size getVirtualRendererSize() const override;
    Node* getVirtualRenderer() override;

protected:
    Slider();

    void initRenderer() override;
    void onSizeChanged() override;
    void adaptRenderers() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    [[nodiscard]] Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

    void percentChangedEvent(EventType event);
    void barRendererScaleChangedWithSize();
    void progressBarRendererScaleChangedWithSize();

    // The part pointers are null until initRenderer has run, and most methods use them without a
    // test.
    Scale9Sprite* _barRenderer = nullptr;
    Scale9Sprite* _progressBarRenderer = nullptr;
    // Natural image sizes, recorded at load time and used as divisors for scaling; they do not
    // follow the widget's size.
    Size _barTextureSize;
    Size _progressBarTextureSize;
    Sprite* _ballNormalRenderer = nullptr;
    Sprite* _ballPressedRenderer = nullptr;
    Sprite* _ballDisabledRenderer = nullptr;
    Node* _ballRenderer = nullptr;
    // Width of the widget at the last bar layout. It is 0 before that, which puts the ball at x =
    // 0.
    float _barLength = 0;
    int _percent = 0;
    int _maxPercent = 100;
    bool _scale9Enabled = false;
    // The ignore-size setting to return to when slicing is turned off.
    bool _prevIgnoreSize = true;
    float _zoomScale = 0.1f;
    float _sliderBallNormalTextureScaleX = 1;
    float _sliderBallNormalTextureScaleY = 1;
    bool _isSliderBallPressedTextureLoaded = false;
    bool _isSliderBallDisabledTexturedLoaded = false;
    // Kept in restricted form, so they can differ from what the caller passed.
    Rect _capInsetsBarRenderer;
    Rect _capInsetsProgressBarRenderer;
    // The target and its member function are called only when both are set.
    Ref* _sliderEventListener = nullptr;
    SEL_TouchEvent _sliderEventSelector = nullptr;
    SliderCallback _eventCallback;
    TextureResType _barTexType = TextureResType::IMAGE_FILE;
    TextureResType _progressBarTexType = TextureResType::IMAGE_FILE;
    TextureResType _ballNTexType = TextureResType::IMAGE_FILE;
    TextureResType _ballPTexType = TextureResType::IMAGE_FILE;
    TextureResType _ballDTexType = TextureResType::IMAGE_FILE;
    // Both start true so that the first adaptRenderers call lays out the bars even if no setter
    // has run.
    bool _barRendererAdaptDirty = true;
    bool _progressBarRendererDirty = true;
};

} // namespace ui
} // namespace gx
