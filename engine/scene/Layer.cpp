/*
 * Implements window-sized layers that turn input into overridable handlers, and the plain and
 * gradient rectangles built on them. Each input switch registers a listener with the event
 * dispatcher; its callbacks call the layer's handlers, whose defaults mostly forward to a Lua
 * script. The coloured layers keep four corner positions, written by setContentSize, and four
 * corner colours, written by updateColor. Their draw transforms the corners and queues a command,
 * whose callback reaches onDraw for the GL calls. A gradient draws the same way and differs in how
 * it fills the corner colours.
 */
#include "engine/scene/Layer.h"

#include <GLES2/gl2.h>

#include <cmath>
#include <cstdio>
#include <new>

#include "engine/scene/Director.h"
#include "engine/scene/events/EventAcceleration.h"
#include "engine/system/Device.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/scene/events/EventListenerAcceleration.h"
#include "engine/scene/events/EventListenerKeyboard.h"
#include "engine/scene/events/EventListenerTouch.h"
#include "engine/scene/ScriptSupport.h"
#include "engine/scene/events/Touch.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Renderer.h"

namespace gx {

namespace {

// Hands an input event to a script binding of type 1; answers the script's
// answer (false without an engine).
bool sendToScript(int kind, void* data) {
    // The event and the data it points to live on the stack of this call and its caller, so a
    // script must not keep them after sendEvent returns.
    ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine();
    if (!engine) return false;
    ScriptEvent event(kind, data);
    return engine->sendEvent(&event);
}

} // namespace

// ---------------------------------------------------------------------------
// Layer

Layer::Layer() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _ignoreAnchorPointForPosition = true;
}

Layer::~Layer() = default;

Layer* Layer::create() {
    Layer* layer = new (std::nothrow) Layer();
    // The non-throwing new gives null when memory runs out, so the pointer is tested before init
    // is called on it.
    return autoreleasedOrNull(layer, layer && layer->init());
}

bool Layer::init() {
    // The window size is copied once, at initialisation; nothing here follows a later change of
    // it.
    setContentSize(_director->getWinSize());
    return true;
}

std::string Layer::getDescription() const {
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "<Layer | Tag = %d>", _tag);
    return buffer;
}

// Builds the listener on enabling and drops it on disabling. Touch mode and swallowing are read
// only during the build, so their setters must rebuild it to take effect. The callbacks capture
// the layer as a plain pointer and must not run after it is destroyed.
void Layer::setTouchEnabled(bool enabled) {
    if (_touchEnabled == enabled) return;
    _touchEnabled = enabled;
    if (enabled) {
        if (_touchListener != nullptr) return;
        if (_touchMode == TouchMode::ONE_BY_ONE) {
            EventListenerTouchOneByOne* listener = EventListenerTouchOneByOne::create();
            // Only this mode uses the swallow setting; the all-at-once branch below does not read
            // it.
            listener->setSwallowTouches(_swallowsTouches);
            listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
            listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
            listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
            listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
            _touchListener = listener;
        } else {
            EventListenerTouchAllAtOnce* listener = EventListenerTouchAllAtOnce::create();
            listener->onTouchesBegan = [this](const std::vector<Touch*>& t, Event* e) { onTouchesBegan(t, e); };
            listener->onTouchesMoved = [this](const std::vector<Touch*>& t, Event* e) { onTouchesMoved(t, e); };
            listener->onTouchesEnded = [this](const std::vector<Touch*>& t, Event* e) { onTouchesEnded(t, e); };
            listener->onTouchesCancelled = [this](const std::vector<Touch*>& t, Event* e) { onTouchesCancelled(t, e); };
            _touchListener = listener;
        }
        _eventDispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);
    } else {
        _eventDispatcher->removeEventListener(_touchListener);
        _touchListener = nullptr;
    }
}

void Layer::setTouchMode(TouchMode mode) {
    if (_touchMode == mode) return;
    _touchMode = mode;
    if (_touchEnabled) {
        // Off and then on, because setTouchEnabled returns at once when the flag already matches.
        // The off call also clears _touchListener; otherwise the on call would stop at its null
        // check and keep the listener of the old mode.
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

Layer::TouchMode Layer::getTouchMode() const {
    return _touchMode;
}

// Rebuilds an active listener as setTouchMode does. In all-at-once mode the value is merely
// stored, and it applies once the mode becomes one-by-one.
void Layer::setSwallowsTouches(bool swallowsTouches) {
    if (_swallowsTouches == swallowsTouches) return;
    _swallowsTouches = swallowsTouches;
    if (_touchEnabled) {
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

bool Layer::isSwallowsTouches() const {
    return _swallowsTouches;
}

bool Layer::isAccelerometerEnabled() const {
    return _accelerometerEnabled;
}

void Layer::setAccelerometerEnabled(bool enabled) {
    if (enabled == _accelerometerEnabled) return;
    _accelerometerEnabled = enabled;
    Device::setAccelerometerEnabled(enabled);

    // Both directions start by dropping the previous listener, so the layer never holds more than
    // one for acceleration.
    _eventDispatcher->removeEventListener(_accelerationListener);
    _accelerationListener = nullptr;
    if (enabled) {
        _accelerationListener =
            EventListenerAcceleration::create([this](Acceleration* a, Event* e) { onAcceleration(a, e); });
        _eventDispatcher->addEventListenerWithSceneGraphPriority(_accelerationListener, this);
    }
}

void Layer::setAccelerometerInterval(double interval) {
    // The interval is not stored: a call made while the accelerometer is off or the layer is not
    // running has no effect, then or later.
    if (_accelerometerEnabled && _running) Device::setAccelerometerInterval(static_cast<float>(interval));
}

bool Layer::isKeyboardEnabled() const {
    return _keyboardEnabled;
}

// Follows the same pattern as the accelerometer switch: an unchanged flag returns early, then the
// old listener goes before a new one is made.
void Layer::setKeyboardEnabled(bool enabled) {
    if (enabled == _keyboardEnabled) return;
    _keyboardEnabled = enabled;

    _eventDispatcher->removeEventListener(_keyboardListener);
    _keyboardListener = nullptr;
    if (enabled) {
        EventListenerKeyboard* listener = EventListenerKeyboard::create();
        listener->onKeyPressed = [this](EventKeyboard::KeyCode k, Event* e) { onKeyPressed(k, e); };
        listener->onKeyReleased = [this](EventKeyboard::KeyCode k, Event* e) { onKeyReleased(k, e); };
        _eventDispatcher->addEventListenerWithSceneGraphPriority(listener, this);
        _keyboardListener = listener;
    }
}

bool Layer::isKeypadEnabled() const {
    return _keyboardEnabled;
}
// Keypad and keyboard share one flag and one listener, so switching either off switches off both.
void Layer::setKeypadEnabled(bool enabled) {
    setKeyboardEnabled(enabled);
}

// The result goes back to the one-by-one listener. A Lua layer answers with the script's result,
// which is false when no script engine is set; any other layer answers true unless a subclass
// overrides this.
bool Layer::onTouchBegan(Touch* touch, Event* event) {
    if (_scriptType == kScriptTypeLua) {
        TouchScriptData data(kScriptTouchBegan, this, touch, event);
        return sendToScript(kTouchEvent, &data);
    }
    return true;
}

void Layer::onTouchMoved(Touch* touch, Event* event) {
    if (_scriptType == kScriptTypeLua) {
        TouchScriptData data(kScriptTouchMoved, this, touch, event);
        sendToScript(kTouchEvent, &data);
    }
}

void Layer::onTouchEnded(Touch* touch, Event* event) {
    if (_scriptType == kScriptTypeLua) {
        TouchScriptData data(kScriptTouchEnded, this, touch, event);
        sendToScript(kTouchEvent, &data);
    }
}

void Layer::onTouchCancelled(Touch* touch, Event* event) {
    if (_scriptType == kScriptTypeLua) {
        TouchScriptData data(kScriptTouchCancelled, this, touch, event);
        sendToScript(kTouchEvent, &data);
    }
}

// The batch handlers reuse the phase codes of the single-touch ones, and kTouchesEvent tells a
// script which form it gets. The data holds the address of the caller's vector, not a copy, and
// the script's answer is dropped.
void Layer::onTouchesBegan(const std::vector<Touch*>& touches, Event* event) {
    if (_scriptType == kScriptTypeLua) {
        TouchesScriptData data(kScriptTouchBegan, this, &touches, event);
        sendToScript(kTouchesEvent, &data);
    }
}

void Layer::onTouchesMoved(const std::vector<Touch*>& touches, Event* event) {
    if (_scriptType == kScriptTypeLua) {
        TouchesScriptData data(kScriptTouchMoved, this, &touches, event);
        sendToScript(kTouchesEvent, &data);
    }
}

void Layer::onTouchesEnded(const std::vector<Touch*>& touches, Event* event) {
    if (_scriptType == kScriptTypeLua) {
        TouchesScriptData data(kScriptTouchEnded, this, &touches, event);
        sendToScript(kTouchesEvent, &data);
    }
}

void Layer::onTouchesCancelled(const std::vector<Touch*>& touches, Event* event) {
    if (_scriptType == kScriptTypeLua) {
        TouchesScriptData data(kScriptTouchCancelled, this, &touches, event);
        sendToScript(kTouchesEvent, &data);
    }
}

void Layer::onAcceleration(Acceleration* acceleration, Event* event) {
    if (_scriptType == kScriptTypeLua) {
        // The script gets the layer and the reading; the event object itself is not passed on.
        BasicScriptData data(this, acceleration);
        (void)event;
        sendToScript(kAccelerometerEvent, &data);
    }
}

// Does nothing by default, even for a Lua layer: a script hears of a key only when it is released.
void Layer::onKeyPressed(EventKeyboard::KeyCode keyCode, Event* event) {
    (void)keyCode;
    (void)event;
}

void Layer::onKeyReleased(EventKeyboard::KeyCode keyCode, Event* event) {
    if (_scriptType == kScriptTypeLua) {
        KeypadScriptData data(static_cast<int>(keyCode), this);
        (void)event;
        sendToScript(kKeypadEvent, &data);
    }
}

// ---------------------------------------------------------------------------
// LayerColor

LayerColor::LayerColor() {
    // The premultiplied default of textured nodes; every initialiser then
    // switches to straight alpha, which is what a plain colour carries.
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
}

LayerColor::~LayerColor() = default;

LayerColor* LayerColor::create() {
    LayerColor* layer = new (std::nothrow) LayerColor();
    return autoreleasedOrNull(layer, layer && layer->init());
}

LayerColor* LayerColor::create(const Color4B& color) {
    LayerColor* layer = new (std::nothrow) LayerColor();
    return autoreleasedOrNull(layer, layer && layer->initWithColor(color));
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    LayerColor* layer = new (std::nothrow) LayerColor();
    return autoreleasedOrNull(layer, layer && layer->initWithColor(color, width, height));
}

bool LayerColor::init() {
    const Size size = _director->getWinSize();
    return initWithColor(Color4B(0, 0, 0, 0), size.width, size.height);
}

// Sets the colour fields before updateColor, which reads them, and zeroes the vertices before
// setContentSize, which writes only the coordinates that depend on the size. Real and displayed
// values start out equal.
bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;

    _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;

    _displayedColor.r = _realColor.r = color.r;
    _displayedColor.g = _realColor.g = color.g;
    _displayedColor.b = _realColor.b = color.b;
    _displayedOpacity = _realOpacity = color.a;

    for (Vec2& vertex : _squareVertices) vertex.setZero();

    updateColor();
    setContentSize(Size(width, height));

    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName("ShaderPositionColor_noMVP"));
    return true;
}

bool LayerColor::initWithColor(const Color4B& color) {
    const Size size = _director->getWinSize();
    return initWithColor(color, size.width, size.height);
}

// Keeps the quad in step with the content size. The corners are 0 = (0,0), 1 = (w,0), 2 = (0,h)
// and 3 = (w,h), the order the triangle strip in onDraw needs; coordinates not written here must
// stay zero.
void LayerColor::setContentSize(const Size& size) {
    _squareVertices[1].x = size.width;
    _squareVertices[3].x = size.width;
    _squareVertices[2].y = size.height;
    _squareVertices[3].y = size.height;
    Layer::setContentSize(size);
}

void LayerColor::changeWidthAndHeight(float width, float height) {
    setContentSize(Size(width, height));
}
// Going through setContentSize moves the vertices too; changing _contentSize alone would leave the
// drawn quad at its old width.
void LayerColor::changeWidth(float width) {
    setContentSize(Size(width, _contentSize.height));
}
void LayerColor::changeHeight(float height) {
    setContentSize(Size(_contentSize.width, height));
}

// Turns the displayed bytes into floats from 0 to 1, the same for all four corners. The colour is
// not multiplied by the alpha, which matches the non-premultiplied blend function set at
// initialisation.
void LayerColor::updateColor() {
    for (Color4F& color : _squareColors) {
        color.r = _displayedColor.r / 255.0f;
        color.g = _displayedColor.g / 255.0f;
        color.b = _displayedColor.b / 255.0f;
        color.a = _displayedOpacity / 255.0f;
    }
}

std::string LayerColor::getDescription() const {
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "<LayerColor | Tag = %d>", _tag);
    return buffer;
}

void LayerColor::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    // The command is a member handed over by address and its callback captures this, so the layer
    // must stay alive until the renderer has run it.
    _customCommand.init(_globalZOrder, transform, flags);
    _customCommand.callback = [this, transform, flags]() { onDraw(transform, flags); };
    renderer->addCommand(&_customCommand);

    // Corners are transformed here on the CPU, since the chosen shader applies no matrix. The
    // matrix is stored by columns, with the translation in elements 12 to 14: a pure shift by
    // (10,20) takes corner (100,50) to (110,70). Dividing by the fourth component leaves
    // three-component positions.
    for (int i = 0; i < 4; ++i) {
        const float in[4] = {_squareVertices[i].x, _squareVertices[i].y, _positionZ, 1.f};
        const float* m = _modelViewTransform.m;
        float out[4];
        for (int row = 0; row < 4; ++row)
            out[row] = m[row] * in[0] + m[4 + row] * in[1] + m[8 + row] * in[2] + m[12 + row] * in[3];
        _noMVPVertices[i] = Vec3(out[0] / out[3], out[1] / out[3], out[2] / out[3]);
    }
}

void LayerColor::onDraw(const Mat4& transform, uint32_t flags) {
    (void)flags;
    GLProgram* program = getGLProgram();
    if (!program) return;
    program->use();
    program->setUniformsForBuiltins(transform);

    GL::enableVertexAttribs(1u << 0 | 1u << 1); // position and colour
    // With no buffer bound, the attribute pointers below are read as addresses in client memory.
    // Both arrays are members, so they are still valid when the draw call reads them.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, _noMVPVertices);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 0, _squareColors);

    GL::blendFunc(_blendFunc.src, _blendFunc.dst);

    // Four vertices as a strip form two triangles, which cover the rectangle.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

    Renderer* renderer = _director->getRenderer();
    renderer->addDrawnBatches(1);
    renderer->addDrawnVertices(4);
}

// ---------------------------------------------------------------------------
// LayerGradient

LayerGradient::LayerGradient() : _startColor(0, 0, 0), _endColor(0, 0, 0), _alongVector(0.f, -1.f) {}

LayerGradient* LayerGradient::create() {
    LayerGradient* layer = new (std::nothrow) LayerGradient();
    return autoreleasedOrNull(layer, layer && layer->init());
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end) {
    LayerGradient* layer = new (std::nothrow) LayerGradient();
    return autoreleasedOrNull(layer, layer && layer->initWithColor(start, end));
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end, const Vec2& vector) {
    LayerGradient* layer = new (std::nothrow) LayerGradient();
    return autoreleasedOrNull(layer, layer && layer->initWithColor(start, end, vector));
}

bool LayerGradient::init() {
    return initWithColor(Color4B(0, 0, 0, 255), Color4B(0, 0, 0, 255));
}

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end) {
    return initWithColor(start, end, Vec2(0.f, -1.f));
}

// LayerColor::initWithColor runs updateColor, so the end colour, opacities and direction must be
// in place before it is called.
bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end, const Vec2& vector) {
    _endColor.r = end.r;
    _endColor.g = end.g;
    _endColor.b = end.b;
    _endOpacity = end.a;
    _startOpacity = start.a;
    _alongVector = vector;
    _compressedInterpolation = true;
    // The base opacity is 255 because _startOpacity already carries the start alpha and
    // updateColor multiplies the two. With start.a = 128 the corner alpha is about 0.50; passing
    // 128 here as well would make it about 0.25.
    return LayerColor::initWithColor(Color4B(start.r, start.g, start.b, 255));
}

void LayerGradient::updateColor() {
    LayerColor::updateColor();

    const float h = _alongVector.length();
    // A zero vector has no direction and would divide by zero below. The corners then keep the
    // flat start colour and displayed opacity that the base call has just written.
    if (h == 0.f) return;

    const float c = std::sqrt(2.0f);
    Vec2 u(_alongVector.x / h, _alongVector.y / h);

    // Compressed interpolation scales the direction so that a diagonal
    // reaches the pure colours in the corners.
    if (_compressedInterpolation) {
        // Afterwards |u.x| + |u.y| equals c, so the extreme factors are exactly 0 and 1. The
        // direction (0,-1) becomes (0,-1.414), giving 0 at the bottom corners and 1 at the top;
        // unscaled, they would be about 0.146 and 0.854. A 45-degree direction keeps its length.
        // The divisor cannot be zero, as u has unit length.
        const float h2 = 1.f / (std::fabs(u.x) + std::fabs(u.y));
        u = u * (h2 * c);
    }

    // The layer's displayed opacity scales both ends, so fading the layer fades the whole gradient
    // while the ratio between the two opacities stays.
    const float opacityFactor = _displayedOpacity / 255.0f;
    const Color4F S(_displayedColor.r / 255.0f, _displayedColor.g / 255.0f, _displayedColor.b / 255.0f,
                    _startOpacity * opacityFactor / 255.0f);
    const Color4F E(_endColor.r / 255.0f, _endColor.g / 255.0f, _endColor.b / 255.0f,
                    _endOpacity * opacityFactor / 255.0f);

    // One factor per corner, in the vertex order of setContentSize: 1 means the pure start colour,
    // 0 the pure end colour. For direction (1,1) they are 1, 0.5, 0.5 and 0, so the start colour
    // sits at the bottom left.
    const float factors[4] = {
        (c + u.x + u.y) / (2.0f * c),
        (c - u.x + u.y) / (2.0f * c),
        (c + u.x - u.y) / (2.0f * c),
        (c - u.x - u.y) / (2.0f * c),
    };
    for (int i = 0; i < 4; ++i) {
        const float f = factors[i];
        _squareColors[i].r = E.r + (S.r - E.r) * f;
        _squareColors[i].g = E.g + (S.g - E.g) * f;
        _squareColors[i].b = E.b + (S.b - E.b) * f;
        _squareColors[i].a = E.a + (S.a - E.a) * f;
    }
}

std::string LayerGradient::getDescription() const {
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "<LayerGradient | Tag = %d>", _tag);
    return buffer;
}

// The start colour is the node's own colour, so setColor and setStartColor change the same value;
// only the end colour has a field of its own.
void LayerGradient::setStartColor(const Color3B& color) {
    setColor(color);
}
const Color3B& LayerGradient::getStartColor() const {
    return _realColor;
}

void LayerGradient::setEndColor(const Color3B& color) {
    _endColor = color;
    // Drawing reads only the computed corner colours, so this setter and those below must
    // recompute them for a change to show.
    updateColor();
}

void LayerGradient::setStartOpacity(uint8_t opacity) {
    _startOpacity = opacity;
    updateColor();
}

void LayerGradient::setEndOpacity(uint8_t opacity) {
    _endOpacity = opacity;
    updateColor();
}

void LayerGradient::setVector(const Vec2& vector) {
    _alongVector = vector;
    updateColor();
}

void LayerGradient::setCompressedInterpolation(bool compressed) {
    _compressedInterpolation = compressed;
    updateColor();
}

} // namespace gx
