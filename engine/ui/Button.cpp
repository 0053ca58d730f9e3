/*
 * Shows a push button by switching between three stacked image sprites, with an optional text
 * label on top. Loading an image records its natural size and marks its sprite dirty;
 * adaptRenderers later fits dirty sprites to the current content size. The press-state handlers
 * take the scales stored by that fitting as the baseline from which the zoom is applied and
 * undone. The label is made when a title setter first needs it, so code that uses it elsewhere
 * checks for null. Changes to the title text or font name end in updateContentSize, where
 * _unifySize decides whether title and image are measured together.
 */
#include "engine/ui/Button.h"

#include <algorithm>
#include <cctype>
#include <new>

#include "engine/base/ObjectFactory.h"

#include "engine/actions/ActionInterval.h"
#include "engine/base/StringUtils.h"
#include "engine/files/FileUtils.h"
#include "engine/text/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/ui/LayoutComponent.h"
#include "engine/ui/Scale9Sprite.h"

namespace gx {
namespace ui {

Ref* Button::createInstance() {
    return Button::create();
}

namespace {
// Makes the class known to the object factory by its name.
const ObjectFactory::TInfo kButtonType("Button", &Button::createInstance);
} // namespace

namespace {
// Duration handed to each ScaleTo in the press handlers; the plain setScale calls beside them take
// effect at once.
constexpr float kZoomActionTime = 0.05f;

// Re-initialises the existing sprite in place instead of making a new one, so the button's pointer
// to it and its place among the children stay valid when an image changes.
void loadInto(Scale9Sprite* renderer, const std::string& name, Widget::TextureResType type) {
    switch (type) {
    case Widget::TextureResType::IMAGE_FILE:
        (void)renderer->initWithFile(name);
        break;
    case Widget::TextureResType::SPRITE_FRAME:
        (void)renderer->initWithSpriteFrameName(name);
        break;
    }
}
} // namespace

// Touch is switched on in the constructor, so it holds whichever create() or init() overload is
// used.
Button::Button() {
    setTouchEnabled(true);
}
Button::~Button() = default;

Button* Button::create() {
    // The nothrow form yields null when memory runs out, and the && on the next line then keeps
    // init from being called on it.
    Button* button = new (std::nothrow) Button();
    return autoreleasedOrNull(button, button && button->init());
}

Button* Button::create(const std::string& normalImage, const std::string& selectedImage,
                       const std::string& disableImage, TextureResType texType) {
    Button* button = new (std::nothrow) Button();
    return autoreleasedOrNull(button, button && button->init(normalImage, selectedImage, disableImage, texType));
}

bool Button::init() {
    return Widget::init();
}

// The loaders use the three state sprites without a null check, and only initRenderer makes them,
// so the base must have been set up before any image is loaded.
bool Button::init(const std::string& normalImage, const std::string& selectedImage, const std::string& disableImage,
                  TextureResType texType) {
    if (!Widget::init()) return false;
    loadTextures(normalImage, selectedImage, disableImage, texType);
    return true;
}

std::string Button::getDescription() const {
    return "Button";
}

// Makes the three state sprites once. The rest of the class dereferences these pointers unchecked,
// so nothing that loads, fits or shows an image may run earlier.
void Button::initRenderer() {
    _buttonNormalRenderer = Scale9Sprite::create();
    _buttonClickedRenderer = Scale9Sprite::create();
    _buttonDisabledRenderer = Scale9Sprite::create();
    // Matches the sprites to _scale9Enabled, which starts as false. setScale9Enabled returns early
    // on an unchanged value, so it would not bring them into line later.
    _buttonNormalRenderer->setScale9Enabled(false);
    _buttonClickedRenderer->setScale9Enabled(false);
    _buttonDisabledRenderer->setScale9Enabled(false);
    // The sprites share z-order -2, below the title's -1, so the text is drawn over whichever
    // image is showing.
    addProtectedChild(_buttonNormalRenderer, -2, -1);
    addProtectedChild(_buttonClickedRenderer, -2, -1);
    addProtectedChild(_buttonDisabledRenderer, -2, -1);
}

// Each image is optional. An empty name leaves that state's present image and loaded flag alone,
// so this cannot be used to clear one.
void Button::loadTextures(const std::string& normal, const std::string& selected, const std::string& disabled,
                          TextureResType texType) {
    loadTextureNormal(normal, texType);
    loadTexturePressed(selected, texType);
    loadTextureDisabled(disabled, texType);
}

void Button::loadTextureNormal(const std::string& normal, TextureResType texType) {
    if (normal.empty()) return;
    // The image has to be in the sprite before the setup call, which reads the new size back from
    // it.
    loadInto(_buttonNormalRenderer, normal, texType);
    setupNormalTexture(true);
}

void Button::loadTextureNormal(SpriteFrame* frame) {
    if (!frame) return;
    (void)_buttonNormalRenderer->initWithSpriteFrame(frame);
    setupNormalTexture(true);
}

// The normal image is the one that drives the button's own size; the pressed and disabled setups
// only record theirs.
void Button::setupNormalTexture(bool textureLoaded) {
    _normalTextureSize = _buttonNormalRenderer->getContentSize();
    _customSize = _normalTextureSize;
    updateChildrenDisplayedRGBA();
    // With _unifySize the title counts too: an 80x30 image under a 100x20 title offers 100x30. If
    // nine-slice drawing is also on, no size is offered here, because the image is then stretched
    // to the button and not the other way round.
    if (_unifySize) {
        if (!_scale9Enabled) updateContentSizeWithTextureSize(getNormalSize());
    } else {
        updateContentSizeWithTextureSize(_normalTextureSize);
    }
    _normalTextureLoaded = textureLoaded;
    // Fitting is left to adaptRenderers, so several loads in a row cost one fit.
    _normalTextureAdaptDirty = true;
}

void Button::loadTexturePressed(const std::string& selected, TextureResType texType) {
    if (selected.empty()) return;
    loadInto(_buttonClickedRenderer, selected, texType);
    setupPressedTexture(true);
}

void Button::loadTexturePressed(SpriteFrame* frame) {
    if (!frame) return;
    (void)_buttonClickedRenderer->initWithSpriteFrame(frame);
    setupPressedTexture(true);
}

void Button::setupPressedTexture(bool textureLoaded) {
    _pressedTextureSize = _buttonClickedRenderer->getContentSize();
    updateChildrenDisplayedRGBA();
    // From here on a press swaps to this sprite; while the flag is false a press enlarges the
    // normal image instead.
    _pressedTextureLoaded = textureLoaded;
    _pressedTextureAdaptDirty = true;
}

void Button::loadTextureDisabled(const std::string& disabled, TextureResType texType) {
    if (disabled.empty()) return;
    loadInto(_buttonDisabledRenderer, disabled, texType);
    setupDisabledTexture(true);
}

void Button::loadTextureDisabled(SpriteFrame* frame) {
    if (!frame) return;
    (void)_buttonDisabledRenderer->initWithSpriteFrame(frame);
    setupDisabledTexture(true);
}

void Button::setupDisabledTexture(bool textureLoaded) {
    _disabledTextureSize = _buttonDisabledRenderer->getContentSize();
    updateChildrenDisplayedRGBA();
    // Once set, the disabled state shows this sprite in place of the greyed normal image.
    _disabledTextureLoaded = textureLoaded;
    _disabledTextureAdaptDirty = true;
}

// The one rectangle is restricted separately against each image's size, so the three stored
// results can differ.
void Button::setCapInsets(const Rect& capInsets) {
    setCapInsetsNormalRenderer(capInsets);
    setCapInsetsPressedRenderer(capInsets);
    setCapInsetsDisabledRenderer(capInsets);
}

// Restricts against the size of the image loaded at this moment, so load the image first and set
// insets afterwards. The result is stored even while nine-slice drawing is off; setScale9Enabled
// passes it on when the mode is switched on.
void Button::setCapInsetsNormalRenderer(const Rect& capInsets) {
    _capInsetsNormal = WidgetUtils::restrictCapInsetRect(capInsets, _normalTextureSize);
    if (_scale9Enabled) _buttonNormalRenderer->setCapInsets(_capInsetsNormal);
}

void Button::setCapInsetsPressedRenderer(const Rect& capInsets) {
    _capInsetsPressed = WidgetUtils::restrictCapInsetRect(capInsets, _pressedTextureSize);
    if (_scale9Enabled) _buttonClickedRenderer->setCapInsets(_capInsetsPressed);
}

void Button::setCapInsetsDisabledRenderer(const Rect& capInsets) {
    _capInsetsDisabled = WidgetUtils::restrictCapInsetRect(capInsets, _disabledTextureSize);
    if (_scale9Enabled) _buttonDisabledRenderer->setCapInsets(_capInsetsDisabled);
}

void Button::setScale9Enabled(bool enabled) {
    if (_scale9Enabled == enabled) return;
    _brightStyle = BrightStyle::NONE;
    _scale9Enabled = enabled;
    _buttonNormalRenderer->setScale9Enabled(enabled);
    _buttonClickedRenderer->setScale9Enabled(enabled);
    _buttonDisabledRenderer->setScale9Enabled(enabled);
    if (_scale9Enabled) {
        // ignoreContentAdaptWithSize overwrites _prevIgnoreSize with the false it is given, so the
        // old setting is saved first and written back after the call. If _ignoreSize was true,
        // _prevIgnoreSize ends as true, and switching nine-slice off later asks for true again.
        const bool ignoreBefore = _ignoreSize;
        ignoreContentAdaptWithSize(false);
        _prevIgnoreSize = ignoreBefore;
    } else {
        ignoreContentAdaptWithSize(_prevIgnoreSize);
    }
    // Insets set while the mode was off never reached the sprites, so they are applied again here,
    // restricted anew to the current image sizes.
    setCapInsetsNormalRenderer(_capInsetsNormal);
    setCapInsetsPressedRenderer(_capInsetsPressed);
    setCapInsetsDisabledRenderer(_capInsetsDisabled);
    _brightStyle = BrightStyle::NONE;
    setBright(_bright);
    // Nine-slice sprites are fitted by preferred size and plain ones by scale, so a change of mode
    // makes every earlier fit stale.
    _normalTextureAdaptDirty = true;
    _pressedTextureAdaptDirty = true;
    _disabledTextureAdaptDirty = true;
}

// A nine-slice button takes its size from outside, so a request for true is dropped while that
// mode is on and _prevIgnoreSize stays untouched. With _unifySize the flag is not changed at all;
// the size is just worked out again.
void Button::ignoreContentAdaptWithSize(bool ignore) {
    if (_unifySize) {
        updateContentSize();
        return;
    }
    if (!_scale9Enabled || !ignore) {
        Widget::ignoreContentAdaptWithSize(ignore);
        _prevIgnoreSize = ignore;
    }
}

void Button::updateContentSize() {
    // The qualified setContentSize calls skip any override in a derived class, so onSizeChanged is
    // called by hand to recentre the title and mark the sprites for fitting.
    if (_unifySize) {
        if (_scale9Enabled)
            ProtectedNode::setContentSize(_customSize);
        else
            ProtectedNode::setContentSize(getNormalSize());
        onSizeChanged();
        return;
    }
    // A button with a fixed size keeps it, however long its title grows.
    if (_ignoreSize) setContentSize(getVirtualRendererSize());
}

// Takes the larger value on each axis separately, so the result may match neither part: a 120x20
// title over an 80x40 image gives 120x40.
Size Button::getNormalSize() const {
    Size title;
    if (_titleRenderer) title = _titleRenderer->getContentSize();
    const Size image = _buttonNormalRenderer->getContentSize();
    return Size(std::max(title.width, image.width), std::max(title.height, image.height));
}

Size Button::getVirtualRendererSize() const {
    if (_unifySize) return getNormalSize();
    // A button made of text alone is measured by its label. Once a normal image is loaded, the
    // image decides and the label no longer counts here.
    if (_titleRenderer && !_normalTextureLoaded && !_titleRenderer->getString().empty())
        return _titleRenderer->getContentSize();
    return _normalTextureSize;
}

// The disabled sprite wins over any bright style. The result is null while the style is NONE, so
// callers must check it.
Node* Button::getVirtualRenderer() {
    if (!_bright) return _buttonDisabledRenderer;
    switch (_brightStyle) {
    case BrightStyle::NORMAL:
        return _buttonNormalRenderer;
    case BrightStyle::HIGHLIGHT:
        return _buttonClickedRenderer;
    default:
        return nullptr;
    }
}

// Keeps the title centred, at (100, 25) for a 200x50 button, and leaves the sprites to the next
// adaptRenderers call.
void Button::onSizeChanged() {
    Widget::onSizeChanged();
    if (_titleRenderer) _titleRenderer->setPosition(Vec2(_contentSize.width * 0.5f, _contentSize.height * 0.5f));
    _normalTextureAdaptDirty = true;
    _pressedTextureAdaptDirty = true;
    _disabledTextureAdaptDirty = true;
}

// Fits one sprite to the button and reports the scale used. A plain sprite whose image sets the
// button's size stays at scale 1. A nine-slice sprite in a fixed size gets that size as its
// preferred size, also at scale 1. A plain sprite in a fixed size is stretched on each axis: a
// 100x50 image in a 200x75 button gets 2.0 and 1.5. Only scaleX is tested for null, so pass both
// pointers or neither.
void Button::fitRenderer(Scale9Sprite* renderer, const Size& textureSize, float* scaleX, float* scaleY) {
    if (_ignoreSize && !_unifySize) {
        if (!_scale9Enabled) {
            renderer->setScale(1.0f);
            if (scaleX) *scaleX = *scaleY = 1.0f;
        }
    } else if (_scale9Enabled) {
        renderer->setPreferredSize(_contentSize);
        if (scaleX) *scaleX = *scaleY = 1.0f;
        renderer->setScale(1.0f);
    } else {
        // A sprite without an image has no size to divide by. The early return also leaves its
        // position and the stored scales as they were.
        if (textureSize.width <= 0 || textureSize.height <= 0) {
            renderer->setScale(1.0f);
            return;
        }
        const float sx = _contentSize.width / textureSize.width;
        const float sy = _contentSize.height / textureSize.height;
        renderer->setScaleX(sx);
        renderer->setScaleY(sy);
        if (scaleX) {
            *scaleX = sx;
            *scaleY = sy;
        }
    }
    renderer->setPosition(Vec2(_contentSize.width / 2, _contentSize.height / 2));
}

// Refits only what has changed, so repeated calls cost little. The scales stored for the normal
// and pressed sprites are the unzoomed baselines that the press handlers add to and return to.
void Button::adaptRenderers() {
    if (_normalTextureAdaptDirty) {
        fitRenderer(_buttonNormalRenderer, _normalTextureSize, &_normalTextureScaleXInSize,
                    &_normalTextureScaleYInSize);
        _normalTextureAdaptDirty = false;
    }
    if (_pressedTextureAdaptDirty) {
        fitRenderer(_buttonClickedRenderer, _pressedTextureSize, &_pressedTextureScaleXInSize,
                    &_pressedTextureScaleYInSize);
        _pressedTextureAdaptDirty = false;
    }
    if (_disabledTextureAdaptDirty) {
        // No scale is kept for the disabled sprite because no handler zooms it.
        fitRenderer(_buttonDisabledRenderer, _disabledTextureSize, nullptr, nullptr);
        _disabledTextureAdaptDirty = false;
    }
}

void Button::onPressStateChangedToNormal() {
    _buttonNormalRenderer->setVisible(true);
    _buttonClickedRenderer->setVisible(false);
    _buttonDisabledRenderer->setVisible(false);
    // Takes back the grey look that the disabled state may have left on this sprite.
    _buttonNormalRenderer->setState(Scale9Sprite::State::NORMAL);
    if (_pressedTextureLoaded) {
        // With a pressed image and no pressed action, a press swaps sprites without scaling them,
        // so there is nothing to undo.
        if (_pressedActionEnabled) {
            // A ScaleTo still running would go on writing the scale in later frames and override
            // the reset below, so it is stopped first.
            _buttonNormalRenderer->stopAllActions();
            _buttonClickedRenderer->stopAllActions();
            _buttonNormalRenderer->setScale(_normalTextureScaleXInSize, _normalTextureScaleYInSize);
            _buttonClickedRenderer->setScale(_pressedTextureScaleXInSize, _pressedTextureScaleYInSize);
            if (_titleRenderer) {
                _titleRenderer->stopAllActions();
                if (_unifySize)
                    _titleRenderer->runAction(ScaleTo::create(kZoomActionTime, 1.0f, 1.0f));
                else
                    _titleRenderer->setScale(1.0f, 1.0f);
            }
        }
    } else {
        // Without a pressed image a press zooms the normal one whatever _pressedActionEnabled
        // says, so the reset does not depend on that flag either.
        _buttonNormalRenderer->stopAllActions();
        _buttonNormalRenderer->setScale(_normalTextureScaleXInSize, _normalTextureScaleYInSize);
        if (_titleRenderer) {
            _titleRenderer->stopAllActions();
            _titleRenderer->setScale(1.0f, 1.0f);
        }
    }
}

void Button::onPressStateChangedToPressed() {
    _buttonNormalRenderer->setState(Scale9Sprite::State::NORMAL);
    if (_pressedTextureLoaded) {
        _buttonNormalRenderer->setVisible(false);
        _buttonClickedRenderer->setVisible(true);
        _buttonDisabledRenderer->setVisible(false);
        if (_pressedActionEnabled) {
            _buttonNormalRenderer->stopAllActions();
            _buttonClickedRenderer->stopAllActions();
            // The zoom is added to the fitted scale, not multiplied. With 0.1, a sprite at 2.0
            // goes to 2.1, which is 5 percent larger, and one at 0.5 goes to 0.6, which is 20
            // percent larger.
            _buttonClickedRenderer->runAction(ScaleTo::create(kZoomActionTime, _pressedTextureScaleXInSize + _zoomScale,
                                                              _pressedTextureScaleYInSize + _zoomScale));
            _buttonNormalRenderer->setScale(_pressedTextureScaleXInSize + _zoomScale,
                                            _pressedTextureScaleYInSize + _zoomScale);
            if (_titleRenderer) {
                _titleRenderer->stopAllActions();
                _titleRenderer->runAction(ScaleTo::create(kZoomActionTime, 1.0f + _zoomScale, 1.0f + _zoomScale));
            }
        }
    } else {
        _buttonNormalRenderer->setVisible(true);
        _buttonClickedRenderer->setVisible(true);
        _buttonDisabledRenderer->setVisible(false);
        _buttonNormalRenderer->stopAllActions();
        // This branch jumps to the enlarged size at once; only the pressed-image branch animates.
        _buttonNormalRenderer->setScale(_normalTextureScaleXInSize + _zoomScale,
                                        _normalTextureScaleYInSize + _zoomScale);
        if (_titleRenderer) {
            _titleRenderer->stopAllActions();
            _titleRenderer->setScale(1.0f + _zoomScale, 1.0f + _zoomScale);
        }
    }
}

void Button::onPressStateChangedToDisabled() {
    if (_disabledTextureLoaded) {
        _buttonNormalRenderer->setVisible(false);
        _buttonDisabledRenderer->setVisible(true);
    } else if (_normalTextureLoaded) {
        // The grey state stays on the sprite until the normal or pressed handler sets NORMAL
        // again.
        _buttonNormalRenderer->setState(Scale9Sprite::State::GRAY);
    }
    _buttonClickedRenderer->setVisible(false);
    // The button may be disabled in mid-press, so the enlarged scales go back to their baselines
    // here.
    _buttonNormalRenderer->setScale(_normalTextureScaleXInSize, _normalTextureScaleYInSize);
    _buttonClickedRenderer->setScale(_pressedTextureScaleXInSize, _pressedTextureScaleYInSize);
}

Widget* Button::createCloneInstance() {
    return Button::create();
}

// The argument is the source and this object the copy; a source that is not a Button leaves it
// unchanged. Images go through the normal loaders, which also set sizes, loaded flags and dirty
// marks. Insets come after the images because they are restricted by image size.
void Button::copySpecialProperties(Widget* widget) {
    auto* button = dynamic_cast<Button*>(widget);
    if (!button) return;
    _prevIgnoreSize = button->_prevIgnoreSize;
    setScale9Enabled(button->_scale9Enabled);
    if (Sprite* s = button->_buttonNormalRenderer->getSprite()) loadTextureNormal(s->getSpriteFrame());
    if (Sprite* s = button->_buttonClickedRenderer->getSprite()) loadTexturePressed(s->getSpriteFrame());
    if (Sprite* s = button->_buttonDisabledRenderer->getSprite()) loadTextureDisabled(s->getSpriteFrame());
    setCapInsetsNormalRenderer(button->_capInsetsNormal);
    setCapInsetsPressedRenderer(button->_capInsetsPressed);
    setCapInsetsDisabledRenderer(button->_capInsetsDisabled);
    // The title setters would create a label, so a source without one is skipped. The font name
    // goes before the size because it settles _type, which setTitleFontSize switches on.
    if (button->_titleRenderer) {
        setTitleText(button->getTitleText());
        setTitleFontName(button->getTitleFontName());
        setTitleFontSize(button->getTitleFontSize());
        setTitleColor(button->getTitleColor());
    }
    _pressedActionEnabled = button->_pressedActionEnabled;
    _zoomScale = button->_zoomScale;
}

// ---- title ------------------------------------------------------------------

void Button::createTitleRendererIfNull() {
    if (_titleRenderer) return;
    _titleRenderer = Label::create();
    _titleRenderer->setAnchorPoint(Vec2(0.5f, 0.5f));
    _titleRenderer->setPosition(Vec2(_contentSize.width * 0.5f, _contentSize.height * 0.5f));
    addProtectedChild(_titleRenderer, -1, -1);
}

void Button::setTitleText(const std::string& text) {
    // A missing label reads as empty text, so setting an empty title on a fresh button creates no
    // label.
    if (text == getTitleText()) return;
    createTitleRendererIfNull();
    _titleRenderer->setString(text);
    // Gives a newly made label the remembered size. It skips updateContentSize for bitmap fonts,
    // hence the separate call after it.
    setTitleFontSize(static_cast<float>(_fontSize));
    updateContentSize();
}

std::string Button::getTitleText() const {
    return _titleRenderer ? _titleRenderer->getString() : std::string();
}

void Button::setTitleColor(const Color3B& color) {
    createTitleRendererIfNull();
    _titleRenderer->setTextColor(Color4B(color));
}

Color3B Button::getTitleColor() const {
    // Reading the colour does not create a label; white stands in for one.
    if (!_titleRenderer) return Color3B::WHITE;
    const Color4B& c = _titleRenderer->getTextColor();
    return Color3B(c.r, c.g, c.b);
}

void Button::setTitleFontSize(float size) {
    createTitleRendererIfNull();
    // The fraction is cut off: 18.7 is stored, applied and later returned as 18.
    _fontSize = static_cast<int>(size);
    switch (_type) {
    case FontType::SYSTEM:
        _titleRenderer->setSystemFontSize(static_cast<float>(_fontSize));
        break;
    case FontType::TTF: {
        // The configuration is read, changed and written back whole, so the font file and other
        // settings survive a change of size.
        TTFConfig config = _titleRenderer->getTTFConfig();
        config.fontSize = _fontSize;
        (void)_titleRenderer->setTTFConfig(config);
        break;
    }
    case FontType::BMFONT:
        break; // a bitmap font has the size it was drawn at
    }
    if (_type != FontType::BMFONT) updateContentSize();
}

float Button::getTitleFontSize() const {
    return static_cast<float>(_fontSize);
}

// Whether the name is an existing file decides the kind of font: a file is loaded as a bitmap or
// TTF font, and anything else is taken as a system font name.
void Button::setTitleFontName(const std::string& fontName) {
    createTitleRendererIfNull();
    if (FileUtils::getInstance()->isFileExist(fontName)) {
        std::string lower = fontName;
        // Lower-casing lets ".FNT" match as well. The unsigned char parameter matters because
        // tolower is undefined for negative values other than EOF.
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        if (lower.find(".fnt") != std::string::npos) {
            (void)_titleRenderer->setBMFontFilePath(fontName, Vec2::ZERO);
            _type = FontType::BMFONT;
        } else {
            TTFConfig config = _titleRenderer->getTTFConfig();
            config.fontFilePath = fontName;
            config.fontSize = _fontSize;
            (void)_titleRenderer->setTTFConfig(config);
            _type = FontType::TTF;
        }
    } else {
        _titleRenderer->setSystemFontName(fontName);
        // _type still holds the previous kind of font here, so it must be assigned after this
        // test.
        if (_type == FontType::TTF) _titleRenderer->requestSystemFontRefresh();
        _titleRenderer->setSystemFontSize(static_cast<float>(_fontSize));
        _type = FontType::SYSTEM;
    }
    updateContentSize();
}

// Reads the name from the label setting that matches _type, the same one setTitleFontName wrote.
std::string Button::getTitleFontName() const {
    if (!_titleRenderer) return std::string();
    switch (_type) {
    case FontType::SYSTEM:
        return _titleRenderer->getSystemFontName();
    case FontType::TTF:
        return _titleRenderer->getTTFConfig().fontFilePath;
    case FontType::BMFONT:
        return _titleRenderer->getBMFontFilePath();
    }
    return std::string();
}

} // namespace ui
} // namespace gx
