/*
 * Sets out the contract between the widget base and the controls built on it. The base calls the
 * hooks: initRenderer from init, the press-state hooks when the look changes, adaptRenderers
 * before a visit and onSizeChanged after a new content size. Cloning runs through
 * createCloneInstance, copyProperties and copySpecialProperties, so a subclass with fields of its
 * own overrides the first and the last. Size is held as content size, requested size and percent
 * of the parent, which the size setters and updateSizeAndPosition work to keep in step.
 */
#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/ProtectedNode.h"
#include "engine/ui/LayoutParameter.h"

namespace gx {

class Camera;
// Only declared here; the source file includes the full type and also defines the constructor and
// destructor, where the RefPtr member is set up and released.
class EventListenerTouchOneByOne;
class GLProgramState;
class Touch;
class Event;

namespace ui {

class Layout;

/**
 * The base of every touchable control: enabled, bright and highlighted state with normal, pressed
 * and disabled looks that subclasses draw; one single-touch listener with hit testing under the
 * camera that offers the touch and under every clipping layout above; size and position in points
 * and in percent of the parent; mirroring through the sign of the scale; layout parameters; cloning;
 * and the process-wide focus.
 */
class Widget : public ProtectedNode, public LayoutParameterProtocol {
public:
    enum class FocusDirection { LEFT = 0, RIGHT = 1, UP = 2, DOWN = 3 };
    enum class PositionType { ABSOLUTE = 0, PERCENT = 1 };
    enum class SizeType { ABSOLUTE = 0, PERCENT = 1 };
    // These numbers are passed as plain ints to selector targets, so changing them changes what
    // such targets receive.
    enum class TouchEventType { BEGAN = 0, MOVED = 1, ENDED = 2, CANCELED = 3 };
    enum class TextureResType { IMAGE_FILE = 0, SPRITE_FRAME = 1 };
    // NONE stands for no look applied yet. setBright also uses it to force the next setBrightStyle
    // call through.
    enum class BrightStyle { NONE = -1, NORMAL = 0, HIGHLIGHT = 1 };

    using WidgetTouchCallback = std::function<void(Ref*, TouchEventType)>;
    using WidgetClickCallback = std::function<void(Ref*)>;
    using WidgetEventCallback = std::function<void(Ref*, int)>;
    using SEL_TouchEvent = void (Ref::*)(Ref*, int);

    [[nodiscard]] static Widget* create();
    ~Widget() override;

    // ---- added virtual operations, in their order -----------------------
    virtual void setEnabled(bool enabled);
    virtual void setTouchEnabled(bool enabled);
    virtual void addGenericEventListener(const WidgetEventCallback& callback);
    virtual void setFlippedX(bool flippedX);
    virtual bool isFlippedX() const { return _flippedX; }
    virtual void setFlippedY(bool flippedY);
    virtual bool isFlippedY() const { return _flippedY; }
    virtual void setSize(const Size& size);
    virtual void setSizePercent(const Vec2& percent);
    virtual const Size& getSize() const;
    // Serves both the widget's own touches and the clipping test of widgets below it, so an
    // override changes both. hitPoint may be null, and the base class passes null throughout.
    virtual bool hitTest(const Vec2& point, const Camera* camera, Vec3* hitPoint) const;
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    LayoutParameter* getLayoutParameter() const override;
    virtual void ignoreContentAdaptWithSize(bool ignore);
    virtual Node* getVirtualRenderer();
    virtual Size getVirtualRendererSize() const;
    virtual Widget* findNextFocusedWidget(FocusDirection direction, Widget* current);
    virtual void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch);
    virtual void onSizeChanged();
    virtual void initRenderer();
    virtual void onPressStateChangedToNormal();
    virtual void onPressStateChangedToPressed();
    virtual void onPressStateChangedToDisabled();
    // A touch accepted by onTouchBegan and then ended calls this if the highlight is still on, and
    // cancelUpEvent if not.
    virtual void releaseUpEvent();
    virtual void cancelUpEvent();
    virtual void adaptRenderers();
    // A subclass must return a new object of its own type here, or clone would produce a plain
    // Widget.
    [[nodiscard]] virtual Widget* createCloneInstance();
    virtual void copySpecialProperties(Widget* model);
    virtual void copyClonedWidgetChildren(Widget* model);

    // ---- node overrides -------------------------------------------------
    std::string getDescription() const override;
    void setScaleX(float scaleX) override;
    float getScaleX() const override;
    void setScaleY(float scaleY) override;
    float getScaleY() const override;
    void setScale(float scale) override;
    float getScale() const override;
    void setScale(float scaleX, float scaleY) override;
    using Node::setPosition;
    // The using line above keeps the other setPosition overloads visible, which this override
    // would otherwise hide.
    void setPosition(const Vec2& position) override;
    void setContentSize(const Size& contentSize) override;
    void onEnter() override;
    void onExit() override;
    using ProtectedNode::visit;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    [[nodiscard]] bool init() override;

    // ---- state ----------------------------------------------------------
    bool isEnabled() const { return _enabled; }
    void setBright(bool bright);
    bool isBright() const { return _bright; }
    void setBrightStyle(BrightStyle style);
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return _highlight; }
    bool isTouchEnabled() const { return _touchEnabled; }
    bool isSwallowTouches() const;
    // Works on the current listener, so the call has no effect while touch is disabled.
    void setSwallowTouches(bool swallow);
    void setPropagateTouchEvents(bool propagate) { _propagateTouchEvents = propagate; }
    bool isPropagateTouchEvents() const { return _propagateTouchEvents; }
    bool isIgnoreContentAdaptWithSize() const { return _ignoreSize; }
    bool isUnifySizeEnabled() const { return _unifySize; }
    void setUnifySizeEnabled(bool enabled) { _unifySize = enabled; }
    bool isLayoutComponentEnabled() const { return _usingLayoutComponent; }
    // While this is on, the widget no longer derives percents itself or lays out its child
    // widgets; setSizePercent goes to the layout component instead.
    void setLayoutComponentEnabled(bool enabled) { _usingLayoutComponent = enabled; }
    // Only records the type. Size and position change at the next updateSizeAndPosition, for
    // example when the parent is resized or the widget enters the scene.
    void setSizeType(SizeType type) { _sizeType = type; }
    SizeType getSizeType() const { return _sizeType; }
    void setPositionType(PositionType type) { _positionType = type; }
    PositionType getPositionType() const { return _positionType; }
    // The percent is a fraction: 0.5 means the middle of the parent. Before the widget runs, the
    // value is only stored.
    void setPositionPercent(const Vec2& percent);
    const Vec2& getPositionPercent() const { return _positionPercent; }
    const Vec2& getSizePercent() const { return _sizePercent; }
    const Size& getCustomSize() const { return _customSize; }
    int getActionTag() const { return _actionTag; }
    void setActionTag(int tag) { _actionTag = tag; }
    bool isAffectedByClipping() const { return _affectByClipping; }

    void addTouchEventListener(const WidgetTouchCallback& callback);
    void addClickEventListener(const WidgetClickCallback& callback);

    // ---- touch ----------------------------------------------------------
    bool isClippingParentContainsPoint(const Vec2& point);
    void propagateTouchEvent(TouchEventType event, Widget* sender, Touch* touch);
    void pushDownEvent();
    void moveEvent();
    const Vec2& getTouchBeganPosition() const { return _touchBeganPosition; }
    const Vec2& getTouchMovePosition() const { return _touchMovePosition; }
    const Vec2& getTouchEndPosition() const { return _touchEndPosition; }

    // ---- tree -----------------------------------------------------------
    Widget* getWidgetParent();
    static Widget* getAncestorWidget(Node* node);

    // ---- size and position ----------------------------------------------
    void updateContentSizeWithTextureSize(const Size& size);
    void updateSizeAndPosition();
    // onSizeChanged passes the new parent size in directly; the version without arguments looks it
    // up.
    void updateSizeAndPosition(const Size& parentSize);
    float getLeftBoundary() const;
    float getBottomBoundary() const;
    float getRightBoundary() const;
    float getTopBoundary() const;

    // ---- layout parameters ----------------------------------------------
    void setLayoutParameter(LayoutParameter* parameter);
    LayoutParameter* getLayoutParameter(LayoutParameter::Type type) const;

    // ---- cloning --------------------------------------------------------
    Widget* clone();
    void copyProperties(Widget* model);

    // ---- focus ----------------------------------------------------------
    bool isFocused() const { return _focused; }
    void setFocused(bool focused);
    bool isFocusEnabled() const { return _focusEnabled; }
    void setFocusEnabled(bool enabled) { _focusEnabled = enabled; }
    static Widget* getCurrentFocusedWidget();
    void dispatchFocusEvent(Widget* widgetLoseFocus, Widget* widgetGetFocus);
    void onFocusChange(Widget* widgetLostFocus, Widget* widgetGetFocus);

    std::function<void(Widget*, Widget*)> onFocusChanged;
    // Called with the direction before any layout is asked. Returning null leaves the choice to
    // the normal search.
    std::function<Widget*(FocusDirection)> onNextFocusedWidget;

    // ---- drawing helpers for subclasses ---------------------------------
    void updateChildrenDisplayedRGBA();
    GLProgramState* getNormalGLProgramState() const;
    GLProgramState* getGrayGLProgramState() const;

protected:
    Widget();

    void setTouchEventListenerTarget(Ref* target, SEL_TouchEvent selector) {
        // Stored as a plain pointer without a reference, so the target has to outlive the widget's
        // deliveries or be replaced by null first.
        _touchEventListener = target;
        _touchEventSelector = selector;
    }
    static void cleanupFocusedWidget(Widget* widget);

    bool _usingLayoutComponent = false;
    bool _unifySize = false;
    bool _enabled = true;
    bool _bright = true;
    bool _touchEnabled = false;
    bool _highlight = false;
    bool _affectByClipping = false;
    // When set, the content size comes from getVirtualRendererSize instead of the requested size.
    // It starts false so that the call in init counts as a change and takes effect.
    bool _ignoreSize = false;
    bool _propagateTouchEvents = true;
    BrightStyle _brightStyle = BrightStyle::NONE;
    SizeType _sizeType = SizeType::ABSOLUTE;
    PositionType _positionType = PositionType::ABSOLUTE;
    int _actionTag = 0;
    // The size last asked for, which can differ from the content size while _ignoreSize is set.
    Size _customSize;
    Vec2 _sizePercent;
    Vec2 _positionPercent;
    bool _hitted = false;
    // Not owned. It is set on a hit and, for parents, only during an interception.
    const Camera* _hittedByCamera = nullptr;
    // Null while touch is disabled.
    RefPtr<EventListenerTouchOneByOne> _touchListener;
    Vec2 _touchBeganPosition;
    Vec2 _touchMovePosition;
    Vec2 _touchEndPosition;
    bool _flippedX = false;
    bool _flippedY = false;
    // Keyed by the layout type as an int, with at most one parameter for each type.
    std::map<int, RefPtr<LayoutParameter>> _layoutParameterDictionary;
    LayoutParameter::Type _layoutParameterType = LayoutParameter::Type::NONE;
    bool _focused = false;
    bool _focusEnabled = true;
    Ref* _touchEventListener = nullptr;
    SEL_TouchEvent _touchEventSelector = nullptr;
    WidgetTouchCallback _touchEventCallback;
    WidgetClickCallback _clickEventListener;
    WidgetEventCallback _genericEventCallback;
    std::string _callbackType;
    std::string _callbackName;

    static Widget* _focusedWidget;
};

} // namespace ui
} // namespace gx
