/*
 * Declares a container that is both a widget in the scene tree and the source a layout manager
 * reads from. As a LayoutProtocol it exposes its own content size and live child list, and creates
 * the manager to arrange them. Drawing enters through visit, with separate stencil and scissor
 * paths that are split into before and after steps, so the state between the steps is held in
 * members. Focus moves through a group of helpers that search the children by direction and
 * distance and share the onPassFocusToChild callback.
 */
#pragma once

#include <functional>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/renderer/CustomCommand.h"
#include "engine/renderer/GroupCommand.h"
#include "engine/ui/LayoutManager.h"
#include "engine/ui/Widget.h"

namespace gx {

// Forward declarations are enough here because this header only holds and returns pointers. Code
// that dereferences what getColorRender or getGradientRender returns must include the full types
// itself.
class LayerColor;
class LayerGradient;

namespace ui {

class Scale9Sprite;

/**
 * The container widget: paints a colour, gradient or image background, clips what it draws to its
 * rectangle (stencil: any transform, nested layouts intersect; scissor: axis-aligned), arranges its
 * child widgets (absolute, vertical, horizontal, relative) and passes the focus between children.
 */
class Layout : public Widget, public LayoutProtocol {
public:
    enum class Type { ABSOLUTE = 0, VERTICAL = 1, HORIZONTAL = 2, RELATIVE = 3 };
    enum class ClippingType { STENCIL = 0, SCISSOR = 1 };
    // A new layout starts at NONE, so no colour or gradient is asked for until a type is set.
    enum class BackGroundColorType { NONE = 0, SOLID = 1, GRADIENT = 2 };

    [[nodiscard]] static Layout* create();
    /** The object factory's creator for "Layout". */
    [[nodiscard]] static Ref* createInstance();
    ~Layout() override;

    // ---- added virtual operations ----------------------------------------
    virtual void setClippingEnabled(bool enabled);
    virtual bool isClippingEnabled() const { return _clippingEnabled; }
    virtual void setLayoutType(Type type);
    virtual Type getLayoutType() const { return _layoutType; }
    // LayoutComponent::refreshLayout calls this on a PageView once the view has its new size and
    // before it refreshes the pages, since they depend on that size.
    virtual void forceDoLayout();
    void doLayout() override;
    [[nodiscard]] LayoutManager* createLayoutManager() override;
    Size getLayoutContentSize() const override { return getContentSize(); }
    // Hands out the child list itself, not a snapshot, so adding or removing children while
    // iterating over it is not allowed. The elements are plain nodes, and a manager that needs
    // widgets has to check each one.
    const Vector<Node*>& getLayoutElements() const override { return getChildren(); }

    // ---- overrides --------------------------------------------------------
    std::string getDescription() const override;
    // All four overloads are overridden together. Declaring just one would hide the others by name
    // when called through a Layout, and would leave some ways of adding a child outside this
    // class's handling.
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    // The default for cleanup is taken from the static type of the caller's pointer, so an
    // override in a subclass should repeat the same default.
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void onEnter() override;
    void onExit() override;
    using Widget::visit;
    // The using declaration above keeps the other visit overloads of Widget callable on a Layout;
    // without it this override would hide them.
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void setCameraMask(unsigned short mask, bool applyChildren = true) override;
    [[nodiscard]] bool init() override;
    Widget* findNextFocusedWidget(FocusDirection direction, Widget* current) override;

    // ---- background ------------------------------------------------------
    void setBackGroundColorType(BackGroundColorType type);
    BackGroundColorType getBackGroundColorType() const { return _colorType; }
    void setBackGroundColor(const Color3B& color);
    void setBackGroundColor(const Color3B& startColor, const Color3B& endColor);
    void setBackGroundColorOpacity(uint8_t opacity);
    void setBackGroundColorVector(const Vec2& vector);
    // The default type matches the initial value of _bgImageTexType.
    void setBackGroundImage(const std::string& fileName, TextureResType type = TextureResType::IMAGE_FILE);
    void setBackGroundImageScale9Enabled(bool enabled);
    bool isBackGroundImageScale9Enabled() const { return _backGroundScale9Enabled; }
    void setBackGroundImageCapInsets(const Rect& capInsets);
    const Size& getBackGroundImageTextureSize() const { return _backGroundImageTextureSize; }
    // Null until a background image node exists, so test it before use. The two render getters
    // below follow the same rule.
    Scale9Sprite* getBackGroundImage() const { return _backGroundImage; }
    LayerColor* getColorRender() const { return _colorRender; }
    LayerGradient* getGradientRender() const { return _gradientRender; }

    // ---- clipping --------------------------------------------------------
    void setClippingType(ClippingType type);
    ClippingType getClippingType() const { return _clippingType; }
    /** This layout's clip in world points, intersected with every clipping layout above. */
    const Rect& getClippingRect();
    /** The nearest clipping layout above, as last found by getClippingRect. */
    Layout* getClippingParent() const { return _clippingParent; }

    // ---- focus -----------------------------------------------------------
    void setLoopFocus(bool loop) { _loopFocus = loop; }
    bool isLoopFocus() const { return _loopFocus; }
    void setPassFocusToChild(bool pass) { _passFocusToChild = pass; }
    bool isPassFocusToChild() const { return _passFocusToChild; }

    // Empty until assigned, and calling an empty std::function throws std::bad_function_call, so
    // it must be set or tested before each call.
    std::function<int(FocusDirection, Widget*)> onPassFocusToChild;

protected:
    // Protected, so outside code goes through create while subclasses can still construct their
    // base part.
    Layout();

    void onSizeChanged() override;
    [[nodiscard]] Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void copyClonedWidgetChildren(Widget* model) override;

    void supplyTheLayoutParameterLackToChild(Widget* child);
    void addBackGroundImage();
    void removeBackGroundImage();
    void setStencilClippingSize(const Size& size);

    void stencilClippingVisit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    void scissorClippingVisit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    void visitChildrenInOrder(Renderer* renderer, uint32_t flags);
    // The before and after steps are separate calls with the children's drawing between them, so
    // values saved in one must sit in members to reach the other. Keep the pairs balanced when
    // changing either side.
    void onBeforeVisitStencil();
    void drawStencilShape(const Mat4& transform);
    void onAfterDrawStencil();
    void onAfterVisitStencil();
    void onBeforeVisitScissor();
    void onAfterVisitScissor();
    void drawFullScreenQuadClearStencil();

    // ---- focus helpers ---------------------------------------------------
    Widget* getChildWidgetByIndex(ssize_t index) const;
    bool checkFocusEnabledChild() const;
    int findFirstFocusEnabledWidgetIndex();
    Widget* findFirstNonLayoutWidget();
    Vec2 getWorldCenterPoint(Widget* widget) const;
    Size getLayoutAccumulatedSize() const;
    float calculateNearestDistance(Widget* baseWidget);
    float calculateFarthestDistance(Widget* baseWidget);
    int findNearestChildWidgetIndex(FocusDirection direction, Widget* baseWidget);
    int findFarthestChildWidgetIndex(FocusDirection direction, Widget* baseWidget);
    // Returns nothing, so its choice can reach the caller only through state; onPassFocusToChild
    // is the callable member this class has for that.
    void findProperSearchingFunctor(FocusDirection direction, Widget* baseWidget);
    Widget* passFocusToChild(FocusDirection direction, Widget* current);
    bool isLastWidgetInContainer(Widget* widget, FocusDirection direction) const;
    bool isWidgetAncestorSupportLoopFocus(Widget* widget, FocusDirection direction) const;
    Widget* getNextFocusedWidget(FocusDirection direction, Widget* current);
    Widget* getPreviousFocusedWidget(FocusDirection direction, Widget* current);
    // The step is signed, so one routine can walk the children in either direction.
    Widget* stepFocusedWidget(FocusDirection direction, Widget* current, int step);

    bool _backGroundScale9Enabled = false;
    // A raw pointer, so this member holds no reference of its own. Null means there is no image
    // node, and whatever removes the node must also reset it.
    Scale9Sprite* _backGroundImage = nullptr;
    std::string _backGroundImageFileName;
    Rect _backGroundImageCapInsets;
    BackGroundColorType _colorType = BackGroundColorType::NONE;
    TextureResType _bgImageTexType = TextureResType::IMAGE_FILE;
    Size _backGroundImageTextureSize;
    // White at opacity 255 is the neutral tint. Keeping tint and opacity here lets them outlast
    // the image node.
    Color3B _backGroundImageColor = Color3B::WHITE;
    uint8_t _backGroundImageOpacity = 255;
    LayerColor* _colorRender = nullptr;
    LayerGradient* _gradientRender = nullptr;
    Color3B _cColor = Color3B::WHITE;
    // Both ends start white, so a gradient drawn from the defaults looks like a flat colour until
    // two different colours are set.
    Color3B _gStartColor = Color3B::WHITE;
    Color3B _gEndColor = Color3B::WHITE;
    // Points straight down, as y grows upwards in node space, so by default the gradient runs from
    // top to bottom.
    Vec2 _alongVector{0.f, -1.f};
    uint8_t _cOpacity = 255;
    bool _clippingEnabled = false;
    Type _layoutType = Type::ABSOLUTE;
    ClippingType _clippingType = ClippingType::STENCIL;
    bool _stencilShape = false;
    // This flag and _clippingOldRect are members, not locals, because the scissor setup and its
    // undoing happen in separate calls.
    bool _scissorOldState = false;
    Rect _clippingOldRect;
    Rect _clippingRect;
    Layout* _clippingParent = nullptr;
    // Starts true because _clippingRect holds nothing computed yet. The rectangle is in world
    // points and also depends on the layouts above, so a change in an ancestor can make it stale
    // too.
    bool _clippingRectDirty = true;
    bool _currentStencilEnabled = false;
    unsigned _currentStencilWriteMask = ~0u;
    unsigned _currentStencilFunc = 0x0207;
    int _currentStencilRef = 0;
    unsigned _currentStencilValueMask = ~0u;
    unsigned _currentStencilFail = 0x1E00;
    unsigned _currentStencilPassDepthFail = 0x1E00;
    unsigned _currentStencilPassDepthPass = 0x1E00;
    bool _currentDepthWriteMask = true;
    unsigned _mask_layer_le = 0;
    bool _stencilRefused = false;
    bool _stencilRefusalLogged = false;
    // The commands are held by value, so they are reused from visit to visit and live exactly as
    // long as the layout.
    GroupCommand _groupCommand;
    CustomCommand _beforeVisitCmdStencil;
    CustomCommand _stencilDrawCommand;
    CustomCommand _afterDrawStencilCmd;
    CustomCommand _afterVisitCmdStencil;
    CustomCommand _beforeVisitCmdScissor;
    CustomCommand _afterVisitCmdScissor;
    // Starts true so that a new layout counts as not yet arranged.
    bool _doLayoutDirty = true;
    bool _isInterceptTouch = false;
    bool _loopFocus = false;
    bool _passFocusToChild = true;
    bool _isFocusPassing = false;

    /** Depth of the stencil-clipping layouts being drawn, minus one. */
    static int s_layer;
};

} // namespace ui
} // namespace gx
