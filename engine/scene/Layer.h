/*
 * Declares a node that takes touch, keyboard and acceleration input, and two filled layers built
 * on top of it. The base keeps an enabled flag and a listener pointer for each of the three kinds
 * of input. The filled layers hold four corners with a colour for each and draw through a render
 * command stored in the object. Colour changes arrive through updateColor, which the gradient
 * overrides once more, while it declares no drawing or sizing of its own. Constructors are
 * protected, so objects come from create or from a subclass.
 */
#pragma once

#include <vector>

#include "engine/scene/events/EventKeyboard.h"
#include "engine/renderer/CustomCommand.h"
#include "engine/scene/Node.h"

namespace gx {

class Touch;
class Event;
class Acceleration;
class EventListener;
class EventListenerKeyboard;
class EventListenerAcceleration;

// A window-sized node that can receive touches, keys and acceleration
// through listeners it registers for itself (bound to this node's drawing
// order).
class Layer : public Node {
public:
    enum class TouchMode {
        ALL_AT_ONCE = 0,
        ONE_BY_ONE = 1,
    };

    [[nodiscard]] static Layer* create();

    ~Layer() override;

    // Touch handlers: the defaults claim every touch and do nothing else.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    virtual void onTouchesBegan(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesMoved(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesEnded(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesCancelled(const std::vector<Touch*>& touches, Event* event);

    virtual void onAcceleration(Acceleration* acceleration, Event* event);

    virtual void setTouchMode(TouchMode mode);
    virtual TouchMode getTouchMode() const;
    virtual void setSwallowsTouches(bool swallowsTouches);
    virtual bool isSwallowsTouches() const;

    virtual bool isAccelerometerEnabled() const;
    virtual void setAccelerometerEnabled(bool enabled);
    virtual void setAccelerometerInterval(double interval);

    virtual bool isKeyboardEnabled() const;
    virtual void setKeyboardEnabled(bool enabled);
    virtual void onKeyPressed(EventKeyboard::KeyCode keyCode, Event* event);
    virtual void onKeyReleased(EventKeyboard::KeyCode keyCode, Event* event);

    virtual bool isKeypadEnabled() const;
    virtual void setKeypadEnabled(bool enabled);
    // Empty bodies, so a subclass overrides just the key it cares about and has no base behaviour
    // to call.
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}

    [[nodiscard]] bool init() override;
    std::string getDescription() const override;

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }

    // The listeners currently registered (null while the input is off).
    EventListener* getTouchListener() const { return _touchListener; }
    EventListenerKeyboard* getKeyboardListener() const { return _keyboardListener; }
    EventListenerAcceleration* getAccelerationListener() const { return _accelerationListener; }

protected:
    Layer();

    bool _touchEnabled = false;
    bool _accelerometerEnabled = false;
    bool _keyboardEnabled = false;
    // Raw pointers hold no reference of their own, so the pointer alone does not keep a listener
    // alive. The touch listener has the base type, so anything more specific than EventListener
    // needs a cast.
    EventListener* _touchListener = nullptr;
    EventListenerKeyboard* _keyboardListener = nullptr;
    EventListenerAcceleration* _accelerationListener = nullptr;
    TouchMode _touchMode = TouchMode::ALL_AT_ONCE;
    bool _swallowsTouches = true;
};

// Something that blends with a (source, destination) pair of GL factors.
class BlendProtocol {
public:
    // Virtual, so an object known only as a BlendProtocol can be deleted through that pointer with
    // its full destructor chain.
    virtual ~BlendProtocol() {}
    virtual void setBlendFunc(const BlendFunc& blendFunc) = 0;
    // Returns a reference, so an implementation has to keep the pair stored; a pair built inside
    // the getter would be gone on return.
    virtual const BlendFunc& getBlendFunc() const = 0;
};

// A layer filled with one colour, drawn by a custom render command of its own.
class LayerColor : public Layer, public BlendProtocol {
public:
    // Transparent black, window-sized.
    [[nodiscard]] static LayerColor* create();
    [[nodiscard]] static LayerColor* create(const Color4B& color);
    [[nodiscard]] static LayerColor* create(const Color4B& color, float width, float height);

    ~LayerColor() override;

    // Overrides the node's setter, so a resize made through a plain Node pointer reaches this
    // class as well.
    void setContentSize(const Size& size) override;
    // Declaring this overload hides the other draw overloads of Node, among them the one without
    // arguments; the using-declaration below brings them back.
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    using Node::draw;
    [[nodiscard]] bool init() override;
    // Node calls this after each recomputation of the displayed colour or opacity, which makes it
    // the place where corner colours can follow both.
    void updateColor() override;
    std::string getDescription() const override;

    const BlendFunc& getBlendFunc() const override { return _blendFunc; }
    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }

    [[nodiscard]] bool initWithColor(const Color4B& color, float width, float height);
    [[nodiscard]] bool initWithColor(const Color4B& color);

    void changeWidth(float width);
    void changeHeight(float height);
    void changeWidthAndHeight(float width, float height);

    // Vertex data as drawn: corners in node space (strip order), their
    // colours, and the corners after the last draw's model-view transform.
    const Vec2* getSquareVertices() const { return _squareVertices; }
    // The array getters return pointers into the object: four elements each, valid while the layer
    // lives, and changing under the caller when the layer does.
    const Color4F* getSquareColors() const { return _squareColors; }
    const Vec3* getTransformedVertices() const { return _noMVPVertices; }
    const CustomCommand& getCustomCommand() const { return _customCommand; }

protected:
    LayerColor();

    void onDraw(const Mat4& transform, uint32_t flags);

    BlendFunc _blendFunc;
    // Four corners in strip order give two triangles, 0-1-2 and 1-2-3, so no corner is stored
    // twice.
    Vec2 _squareVertices[4];
    Color4F _squareColors[4];
    CustomCommand _customCommand;
    Vec3 _noMVPVertices[4];
};

// A colour layer whose corners blend from a start colour (the node's colour)
// to an end colour along a direction.
class LayerGradient : public LayerColor {
public:
    [[nodiscard]] static LayerGradient* create();
    [[nodiscard]] static LayerGradient* create(const Color4B& start, const Color4B& end);
    [[nodiscard]] static LayerGradient* create(const Color4B& start, const Color4B& end, const Vec2& vector);

    [[nodiscard]] bool init() override;
    // Overrides the same virtual method as LayerColor, so the colour and opacity updates in Node
    // land here for a gradient, even through a base pointer.
    void updateColor() override;
    std::string getDescription() const override;

    [[nodiscard]] bool initWithColor(const Color4B& start, const Color4B& end);
    [[nodiscard]] bool initWithColor(const Color4B& start, const Color4B& end, const Vec2& vector);

    void setStartColor(const Color3B& color);
    const Color3B& getStartColor() const;
    void setEndColor(const Color3B& color);
    const Color3B& getEndColor() const { return _endColor; }
    void setStartOpacity(uint8_t opacity);
    uint8_t getStartOpacity() const { return _startOpacity; }
    void setEndOpacity(uint8_t opacity);
    uint8_t getEndOpacity() const { return _endOpacity; }
    void setVector(const Vec2& vector);
    const Vec2& getVector() const { return _alongVector; }
    void setCompressedInterpolation(bool compressed);
    bool isCompressedInterpolation() const { return _compressedInterpolation; }

protected:
    LayerGradient();

    Color3B _startColor;
    Color3B _endColor;
    uint8_t _startOpacity = 255;
    uint8_t _endOpacity = 255;
    Vec2 _alongVector;
    bool _compressedInterpolation = true;
};

} // namespace gx
