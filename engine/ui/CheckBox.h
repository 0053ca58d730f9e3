/*
 * Declares a check box in two layers: an abstract button that keeps five sprites, the selected
 * flag and per-texture bookkeeping, and a concrete box that adds touch handling, a callback and
 * cloning. Images arrive as names with a TextureResType, or for the background also as a ready
 * sprite frame, either together or one at a time. The press-state, size and adapt hooks of Widget
 * are overridden in the abstract layer, so another kind of button has to supply mainly its
 * reaction to a touch and its dispatchSelectChangedEvent.
 */
#pragma once

#include <functional>
#include <string>

#include "engine/ui/Widget.h"

namespace gx {

// Used here only through pointers, so a declaration is enough and this header need not include the
// sprite headers.
class Sprite;
class SpriteFrame;

namespace ui {

/**
 * A two-state widget drawn from five sprites: a box with optional pressed and disabled variants and
 * a cross (the check mark) with an optional disabled variant. What a touch does to the state is the
 * subclass's choice.
 */
class AbstractCheckButton : public Widget {
public:
    ~AbstractCheckButton() override;

    // One texType covers all five names, so images of mixed origin need the single-texture loaders
    // below, which take a type each.
    [[nodiscard]] virtual bool init(const std::string& background, const std::string& backgroundSelected,
                                    const std::string& cross, const std::string& backgroundDisabled,
                                    const std::string& frontCrossDisabled,
                                    TextureResType texType = TextureResType::IMAGE_FILE);
    virtual void dispatchSelectChangedEvent(bool selected) = 0;

    // Declared beside the five-name overload because that overload alone would hide Widget's
    // init() from callers of this class.
    [[nodiscard]] bool init() override;
    Size getVirtualRendererSize() const override;
    Node* getVirtualRenderer() override;

    void loadTextures(const std::string& background, const std::string& backgroundSelected, const std::string& cross,
                      const std::string& backgroundDisabled, const std::string& frontCrossDisabled,
                      TextureResType texType = TextureResType::IMAGE_FILE);
    void loadTextureBackground(const std::string& background, TextureResType type = TextureResType::IMAGE_FILE);
    void loadTextureBackground(SpriteFrame* frame);
    void loadTextureBackgroundSelected(const std::string& name, TextureResType type = TextureResType::IMAGE_FILE);
    void loadTextureFrontCross(const std::string& name, TextureResType type = TextureResType::IMAGE_FILE);
    void loadTextureBackgroundDisabled(const std::string& name, TextureResType type = TextureResType::IMAGE_FILE);
    void loadTextureFrontCrossDisabled(const std::string& name, TextureResType type = TextureResType::IMAGE_FILE);

    void setSelected(bool selected);
    bool isSelected() const { return _isSelected; }
    // Stores the value as given: no range check, and no redraw is started from here.
    void setZoomScale(float scale) { _zoomScale = scale; }
    float getZoomScale() const { return _zoomScale; }

    // This getter and the four after it hand out the widget's own pointers, which are null until
    // the sprites have been created.
    Sprite* getRendererBackground() const { return _backgroundBoxRenderer; }
    Sprite* getRendererBackgroundSelected() const { return _backgroundSelectedBoxRenderer; }
    Sprite* getRendererFrontCross() const { return _frontCrossRenderer; }
    Sprite* getRendererBackgroundDisabled() const { return _backgroundBoxDisabledRenderer; }
    Sprite* getRendererFrontCrossDisabled() const { return _frontCrossDisabledRenderer; }

protected:
    AbstractCheckButton();

    void initRenderer() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void onSizeChanged() override;
    void adaptRenderers() override;
    void copySpecialProperties(Widget* model) override;

    void fitSprite(Sprite* sprite, bool store);

    Sprite* _backgroundBoxRenderer = nullptr;
    Sprite* _backgroundSelectedBoxRenderer = nullptr;
    Sprite* _frontCrossRenderer = nullptr;
    Sprite* _backgroundBoxDisabledRenderer = nullptr;
    Sprite* _frontCrossDisabledRenderer = nullptr;
    // Starts as true, so isSelected() answers true on an object whose state has not been set yet.
    bool _isSelected = true;
    // Loaded flags exist for the three optional textures only: pressed background, disabled
    // background and disabled cross. The plain background and the cross have none.
    bool _isBackgroundSelectedTextureLoaded = false;
    bool _isBackgroundDisabledTextureLoaded = false;
    bool _isFrontCrossDisabledTextureLoaded = false;
    // The type is kept per texture because the single loaders can give each image a different one.
    TextureResType _backgroundTexType = TextureResType::IMAGE_FILE;
    TextureResType _backgroundSelectedTexType = TextureResType::IMAGE_FILE;
    TextureResType _frontCrossTexType = TextureResType::IMAGE_FILE;
    TextureResType _backgroundDisabledTexType = TextureResType::IMAGE_FILE;
    TextureResType _frontCrossDisabledTexType = TextureResType::IMAGE_FILE;
    float _zoomScale = 0.1f;
    float _backgroundTextureScaleX = 1;
    float _backgroundTextureScaleY = 1;
    // Each sprite has its own flag, so one can be marked for fitting without the others. They
    // start set: no sprite counts as fitted at construction.
    bool _backgroundBoxRendererAdaptDirty = true;
    bool _backgroundSelectedBoxRendererAdaptDirty = true;
    bool _frontCrossRendererAdaptDirty = true;
    bool _backgroundBoxDisabledRendererAdaptDirty = true;
    bool _frontCrossDisabledRendererAdaptDirty = true;
};

/** A check box: every touch that ends flips the state and reports it. */
class CheckBox : public AbstractCheckButton {
public:
    // The values run opposite to a bool: casting selected == true gives 1, which is UNSELECTED.
    // Choose the enumerator by a condition, not by a cast.
    enum class EventType { SELECTED = 0, UNSELECTED = 1 };
    using CheckBoxCallback = std::function<void(Ref*, EventType)>;

    [[nodiscard]] static CheckBox* create();
    /** The object factory's creator for "CheckBox". */
    [[nodiscard]] static Ref* createInstance();
    // The second name is the cross here, but the pressed background in the five-name overload.
    // Adding arguments to a two-name call therefore means moving the cross to third place.
    [[nodiscard]] static CheckBox* create(const std::string& background, const std::string& cross,
                                          TextureResType texType = TextureResType::IMAGE_FILE);
    [[nodiscard]] static CheckBox* create(const std::string& background, const std::string& backgroundSelected,
                                          const std::string& cross, const std::string& backgroundDisabled,
                                          const std::string& frontCrossDisabled,
                                          TextureResType texType = TextureResType::IMAGE_FILE);
    ~CheckBox() override;

    // Holds a single callback: a second call replaces the first, and an empty function removes it.
    void addEventListener(const CheckBoxCallback& callback) { _checkBoxEventCallback = callback; }

    std::string getDescription() const override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void dispatchSelectChangedEvent(bool selected) override;

protected:
    // Protected, so outside code has to go through the create functions instead of placing a check
    // box on the stack.
    CheckBox();

    [[nodiscard]] Widget* createCloneInstance() override;
    // The model comes in as a plain Widget, so reaching the check box's own fields takes a cast to
    // CheckBox first.
    void copySpecialProperties(Widget* model) override;

    Ref* _checkBoxEventListener = nullptr;
    SEL_TouchEvent _checkBoxEventSelector = nullptr;
    CheckBoxCallback _checkBoxEventCallback;
};

} // namespace ui
} // namespace gx
