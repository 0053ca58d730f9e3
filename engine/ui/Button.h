/*
 * Declares the push button's interface and the state behind its look. Objects come from the create
 * functions, since the constructor is protected, and are then set up through the image, inset and
 * title setters. Those record values and mark sprites for fitting, while the protected overrides
 * let the widget base announce press states and size changes and ask for the fit. Each image has
 * its own sprite, insets, size, loaded flag and dirty flag.
 */
#pragma once

#include <string>

#include "engine/ui/Widget.h"

namespace gx {

// Only pointers to these types appear below, so declarations are enough and their headers stay out
// of this one.
class Label;
class SpriteFrame;

namespace ui {

class Scale9Sprite;

/**
 * A push button: normal, pressed and disabled images, each drawn by a nine-slice sprite that
 * stretches plainly or by nine slices, and the press zoom. The widget's touch handling decides
 * when it is pressed, released or clicked; the button only changes what is shown.
 */
class Button : public Widget {
public:
    // Tells which of the label's font settings is in use, and so which one the size setter changes
    // and the name getter reads.
    enum class FontType { SYSTEM = 0, TTF = 1, BMFONT = 2 };

    [[nodiscard]] static Button* create();
    /** The object factory's creator for "Button". */
    [[nodiscard]] static Ref* createInstance();
    [[nodiscard]] static Button* create(const std::string& normalImage, const std::string& selectedImage = "",
                                        const std::string& disableImage = "",
                                        TextureResType texType = TextureResType::IMAGE_FILE);
    ~Button() override;

    virtual void setScale9Enabled(bool enabled);
    // Stands in for the plain init() and does not follow it: it runs the base initialisation
    // itself.
    [[nodiscard]] virtual bool init(const std::string& normalImage, const std::string& selectedImage,
                                    const std::string& disableImage,
                                    TextureResType texType = TextureResType::IMAGE_FILE);
    // The image's size as loaded, before fitting; getNormalSize also takes the title into account.
    virtual Size getNormalTextureSize() const { return _normalTextureSize; }
    virtual Size getNormalSize() const;

    std::string getDescription() const override;
    [[nodiscard]] bool init() override;
    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override;
    void ignoreContentAdaptWithSize(bool ignore) override;

    void loadTextures(const std::string& normal, const std::string& selected, const std::string& disabled,
                      TextureResType texType = TextureResType::IMAGE_FILE);
    void loadTextureNormal(const std::string& normal, TextureResType texType = TextureResType::IMAGE_FILE);
    void loadTextureNormal(SpriteFrame* frame);
    void loadTexturePressed(const std::string& selected, TextureResType texType = TextureResType::IMAGE_FILE);
    void loadTexturePressed(SpriteFrame* frame);
    void loadTextureDisabled(const std::string& disabled, TextureResType texType = TextureResType::IMAGE_FILE);
    void loadTextureDisabled(SpriteFrame* frame);

    void setCapInsets(const Rect& capInsets);
    void setCapInsetsNormalRenderer(const Rect& capInsets);
    void setCapInsetsPressedRenderer(const Rect& capInsets);
    void setCapInsetsDisabledRenderer(const Rect& capInsets);
    const Rect& getCapInsetsNormalRenderer() const { return _capInsetsNormal; }
    bool isScale9Enabled() const { return _scale9Enabled; }
    // Matters only when a pressed image is loaded, as a press without one always zooms. It is read
    // at the next change of state.
    void setPressedActionEnabled(bool enabled) { _pressedActionEnabled = enabled; }
    // Added to the scale on press, so 0.1 takes 1.0 to 1.1, zero gives no zoom and a negative
    // value shrinks.
    void setZoomScale(float scale) { _zoomScale = scale; }
    float getZoomScale() const { return _zoomScale; }

    // ---- title ------------------------------------------------------------
    void setTitleText(const std::string& text);
    std::string getTitleText() const;
    void setTitleColor(const Color3B& color);
    Color3B getTitleColor() const;
    void setTitleFontSize(float size);
    float getTitleFontSize() const;
    void setTitleFontName(const std::string& fontName);
    std::string getTitleFontName() const;
    // Null until a title setter has created the label.
    Label* getTitleRenderer() const { return _titleRenderer; }
    FontType getTitleFontType() const { return _type; }

    // Loading an image straight into the returned sprite bypasses the stored size and loaded flag;
    // use the loadTexture functions to keep them in step.
    Scale9Sprite* getRendererNormal() const { return _buttonNormalRenderer; }
    Scale9Sprite* getRendererClicked() const { return _buttonClickedRenderer; }
    Scale9Sprite* getRendererDisabled() const { return _buttonDisabledRenderer; }

protected:
    Button();

    void initRenderer() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void onSizeChanged() override;
    void adaptRenderers() override;
    [[nodiscard]] Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

    // Call these after the sprite has received its image, because they read its size.
    void setupNormalTexture(bool textureLoaded);
    void setupPressedTexture(bool textureLoaded);
    void setupDisabledTexture(bool textureLoaded);
    void updateContentSize();
    void createTitleRendererIfNull();
    void fitRenderer(Scale9Sprite* renderer, const Size& textureSize, float* scaleX, float* scaleY);

    Scale9Sprite* _buttonNormalRenderer = nullptr;
    Scale9Sprite* _buttonClickedRenderer = nullptr;
    Scale9Sprite* _buttonDisabledRenderer = nullptr;
    Label* _titleRenderer = nullptr;
    float _zoomScale = 0.1f;
    // The _ignoreSize setting to go back to when nine-slice drawing is switched off.
    bool _prevIgnoreSize = true;
    bool _scale9Enabled = false;
    bool _pressedActionEnabled = false;
    // Insets as restricted to each image, which may differ from the values passed in.
    Rect _capInsetsNormal;
    Rect _capInsetsPressed;
    Rect _capInsetsDisabled;
    // Natural image sizes, used as divisors when a plain sprite is stretched.
    Size _normalTextureSize;
    Size _pressedTextureSize;
    Size _disabledTextureSize;
    // Fitted scales without the zoom.
    float _normalTextureScaleXInSize = 1;
    float _normalTextureScaleYInSize = 1;
    float _pressedTextureScaleXInSize = 1;
    float _pressedTextureScaleYInSize = 1;
    // Set by the loaders; nothing in this class clears them again.
    bool _normalTextureLoaded = false;
    bool _pressedTextureLoaded = false;
    bool _disabledTextureLoaded = false;
    // These start as true so that the first adaptRenderers call places every sprite.
    bool _normalTextureAdaptDirty = true;
    bool _pressedTextureAdaptDirty = true;
    bool _disabledTextureAdaptDirty = true;
    int _fontSize = 10;
    FontType _type = FontType::SYSTEM;
};

} // namespace ui
} // namespace gx
