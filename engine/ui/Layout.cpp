/*
 * Arranges child widgets in a column, in a row or relative to each other, paints an optional
 * background, clips the children to its rectangle and moves the focus among them. Changes mostly
 * just set _doLayoutDirty or _clippingRectDirty, and visit does the arranging once before drawing.
 * Clipping is queued as render commands that run after the visit, either with one stencil bit per
 * nesting level, counted in s_layer, or with a scissor rectangle cut by the clipping ancestors. A
 * focus move starts in findNextFocusedWidget and goes down through passFocusToChild, sideways
 * through stepFocusedWidget or up to the parent, with _isFocusPassing marking the layout that the
 * request was handed to.
 */
#include "engine/ui/Layout.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <new>

#include "engine/base/ObjectFactory.h"

#include "engine/base/Log.h"
#include "engine/math/AffineTransform.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Scale9Sprite.h"

namespace gx {
namespace ui {

Ref* Layout::createInstance() {
    return Layout::create();
}

namespace {
// Makes the class known to the object factory by its name.
const ObjectFactory::TInfo kLayoutType("Layout", &Layout::createInstance);
} // namespace

// Nesting level of the stencil clip being rendered, shared by all layouts; -1 means none.
// onBeforeVisitStencil raises it and onAfterVisitStencil lowers it, for refused layers too. If the
// two got out of step, later layouts would use the wrong stencil bit.
int Layout::s_layer = -1;

namespace {
// Draws the corners at once as a fan of two triangles, so it belongs in a render callback and not
// in a visit. With a null modelView the program uses the matrices loaded at that moment, which is
// why drawFullScreenQuadClearStencil loads identities first. Without the shader program nothing is
// drawn.
void drawPositionQuad(const Vec2 (&corners)[4], const Mat4* modelView, float r, float g, float b, float a) {
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram("ShaderPosition_uColor");
    if (!program) return;
    const int colorLocation = program->getUniformLocation("u_color");
    program->use();
    if (modelView)
        program->setUniformsForBuiltins(*modelView);
    else
        program->setUniformsForBuiltins();
    const float color[4] = {r, g, b, a};
    program->setUniformLocationWith4fv(colorLocation, color, 1);
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POSITION);
    // With a buffer bound, GL would take the corners pointer as an offset into that buffer. The
    // array only has to live until glDrawArrays returns.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, corners);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    // These quads go straight to GL, so they are added to the renderer's counts by hand.
    Renderer* renderer = Director::getInstance()->getRenderer();
    renderer->addDrawnBatches(1);
    renderer->addDrawnVertices(4);
}

// The stencil code calls glDepthMask directly; telling the default state block as well keeps its
// record in step with GL.
void recordDepthWrite(bool enabled) {
    if (RenderState::StateBlock* state = RenderState::StateBlock::getDefaultState()) state->setDepthWrite(enabled);
}

// The answer belongs to the framebuffer bound at the time of the call, so it has to be asked while
// rendering. Zero bits make onBeforeVisitStencil refuse every layer.
int stencilBits() {
    GLint bits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &bits);
    return bits;
}
} // namespace

Layout::Layout() = default;

Layout::~Layout() = default;

Layout* Layout::create() {
    // If memory runs out the pointer is null, and the check before init() keeps it from being
    // used.
    Layout* layout = new (std::nothrow) Layout();
    return autoreleasedOrNull(layout, layout && layout->init());
}

bool Layout::init() {
    if (!Widget::init()) return false;
    ignoreContentAdaptWithSize(false);
    setContentSize(Size::ZERO);
    setAnchorPoint(Vec2::ZERO);
    // A starting choice only: findProperSearchingFunctor replaces it according to the direction of
    // a move. The lambda holds this, so it must not be handed to another layout.
    onPassFocusToChild = [this](FocusDirection d, Widget* w) { return findNearestChildWidgetIndex(d, w); };
    return true;
}

std::string Layout::getDescription() const {
    return "Layout";
}

// ---- children ---------------------------------------------------------------

void Layout::addChild(Node* child) {
    // The short overloads fill in the child's own z order and tag, so the work is done in the
    // three-argument version.
    addChild(child, child->getLocalZOrder(), child->getTag());
}

void Layout::addChild(Node* child, int localZOrder) {
    addChild(child, localZOrder, child->getTag());
}

void Layout::addChild(Node* child, int localZOrder, int tag) {
    // Supplied before the child joins, so that it already has a parameter of the right class when
    // the layout is next arranged. Nodes that are not widgets get none.
    if (auto* widget = dynamic_cast<Widget*>(child)) supplyTheLayoutParameterLackToChild(widget);
    Widget::addChild(child, localZOrder, tag);
    _doLayoutDirty = true;
}

void Layout::addChild(Node* child, int localZOrder, const std::string& name) {
    if (auto* widget = dynamic_cast<Widget*>(child)) supplyTheLayoutParameterLackToChild(widget);
    Widget::addChild(child, localZOrder, name);
    _doLayoutDirty = true;
}

void Layout::removeChild(Node* child, bool cleanup) {
    Widget::removeChild(child, cleanup);
    // The remaining children may have to close the gap, so they are arranged again at the next
    // visit.
    _doLayoutDirty = true;
}

void Layout::removeAllChildren() {
    Widget::removeAllChildren();
    _doLayoutDirty = true;
}

void Layout::removeAllChildrenWithCleanup(bool cleanup) {
    Widget::removeAllChildrenWithCleanup(cleanup);
    _doLayoutDirty = true;
}

// Gives a child the class of parameter that the layout type works with. One of the right class is
// kept with its settings, so a change from VERTICAL to HORIZONTAL loses nothing. dynamic_cast
// yields null both for a missing parameter and for one of another class, and either is replaced by
// a fresh one.
void Layout::supplyTheLayoutParameterLackToChild(Widget* child) {
    if (!child) return;
    LayoutParameter* current = child->getLayoutParameter();
    switch (_layoutType) {
    case Type::VERTICAL:
    case Type::HORIZONTAL:
        if (!dynamic_cast<LinearLayoutParameter*>(current)) child->setLayoutParameter(LinearLayoutParameter::create());
        break;
    case Type::RELATIVE:
        if (!dynamic_cast<RelativeLayoutParameter*>(current))
            child->setLayoutParameter(RelativeLayoutParameter::create());
        break;
    default:
        break;
    }
}

// ---- arranging --------------------------------------------------------------

void Layout::setLayoutType(Type type) {
    _layoutType = type;
    // Children added under the former type may carry a parameter of another class, so each widget
    // is checked again.
    for (Node* child : _children) {
        if (auto* widget = dynamic_cast<Widget*>(child)) supplyTheLayoutParameterLackToChild(widget);
    }
    _doLayoutDirty = true;
}

// Null for the other types means that nothing moves the children: they stay where they were
// placed.
LayoutManager* Layout::createLayoutManager() {
    switch (_layoutType) {
    case Type::VERTICAL:
        return LinearVerticalLayoutManager::create();
    case Type::HORIZONTAL:
        return LinearHorizontalLayoutManager::create();
    case Type::RELATIVE:
        return RelativeLayoutManager::create();
    default:
        return nullptr;
    }
}

void Layout::doLayout() {
    if (!_doLayoutDirty) return;
    // Sorted first, so that the manager meets the children in their z order.
    sortAllChildren();
    if (LayoutManager* manager = createLayoutManager()) manager->doLayout(this);
    // Cleared last, so marks set while the manager moves and resizes things do not ask for another
    // pass at the next visit.
    _doLayoutDirty = false;
}

void Layout::forceDoLayout() {
    _doLayoutDirty = true;
    doLayout();
}

void Layout::onEnter() {
    Widget::onEnter();
    // The parents and the position may have changed while the layout was off the stage, so neither
    // cached result is kept.
    _doLayoutDirty = true;
    _clippingRectDirty = true;
}

void Layout::onExit() {
    Widget::onExit();
}

// The size feeds the arrangement, the clip rectangle and the background, so all three are
// refreshed. A background image is always centred again but takes the layout's size only in
// scale-9 mode; the colour and gradient layers follow the size in full.
void Layout::onSizeChanged() {
    Widget::onSizeChanged();
    setStencilClippingSize(_contentSize);
    _doLayoutDirty = true;
    _clippingRectDirty = true;
    if (_backGroundImage) {
        _backGroundImage->setPosition(Vec2(_contentSize.width / 2, _contentSize.height / 2));
        if (_backGroundScale9Enabled) _backGroundImage->setPreferredSize(_contentSize);
    }
    if (_colorRender) _colorRender->setContentSize(_contentSize);
    if (_gradientRender) _gradientRender->setContentSize(_contentSize);
}

void Layout::setCameraMask(unsigned short mask, bool applyChildren) {
    Widget::setCameraMask(mask, applyChildren);
}

// ---- background -------------------------------------------------------------

void Layout::setBackGroundColorType(BackGroundColorType type) {
    // Setting the same type again keeps the existing renderer.
    if (_colorType == type) return;
    // The old type's renderer is removed and its pointer cleared before a new one is made; the
    // colour setters and onSizeChanged test these pointers and must not reach a removed node.
    switch (_colorType) {
    case BackGroundColorType::NONE:
        if (_colorRender) {
            removeProtectedChild(_colorRender, true);
            _colorRender = nullptr;
        }
        if (_gradientRender) {
            removeProtectedChild(_gradientRender, true);
            _gradientRender = nullptr;
        }
        break;
    case BackGroundColorType::SOLID:
        if (_colorRender) {
            removeProtectedChild(_colorRender, true);
            _colorRender = nullptr;
        }
        break;
    case BackGroundColorType::GRADIENT:
        if (_gradientRender) {
            removeProtectedChild(_gradientRender, true);
            _gradientRender = nullptr;
        }
        break;
    }
    _colorType = type;
    switch (_colorType) {
    case BackGroundColorType::SOLID:
        _colorRender = LayerColor::create();
        if (!_colorRender) break;
        // The colour setters store their values even while no renderer exists, so a new one starts
        // from the fields and a colour set before the type is not lost.
        _colorRender->setContentSize(_contentSize);
        _colorRender->setOpacity(_cOpacity);
        _colorRender->setColor(_cColor);
        addProtectedChild(_colorRender, -2, -1);
        break;
    case BackGroundColorType::GRADIENT:
        _gradientRender = LayerGradient::create();
        if (!_gradientRender) break;
        _gradientRender->setContentSize(_contentSize);
        _gradientRender->setOpacity(_cOpacity);
        _gradientRender->setStartColor(_gStartColor);
        _gradientRender->setEndColor(_gEndColor);
        _gradientRender->setVector(_alongVector);
        addProtectedChild(_gradientRender, -2, -1);
        break;
    default:
        break;
    }
}

void Layout::setBackGroundColor(const Color3B& color) {
    _cColor = color;
    if (_colorRender) _colorRender->setColor(color);
}

void Layout::setBackGroundColor(const Color3B& startColor, const Color3B& endColor) {
    _gStartColor = startColor;
    if (_gradientRender) _gradientRender->setStartColor(startColor);
    _gEndColor = endColor;
    if (_gradientRender) _gradientRender->setEndColor(endColor);
}

void Layout::setBackGroundColorOpacity(uint8_t opacity) {
    _cOpacity = opacity;
    switch (_colorType) {
    case BackGroundColorType::SOLID:
        if (_colorRender) _colorRender->setOpacity(opacity);
        break;
    case BackGroundColorType::GRADIENT:
        if (_gradientRender) _gradientRender->setOpacity(opacity);
        break;
    default:
        break;
    }
}

void Layout::setBackGroundColorVector(const Vec2& vector) {
    _alongVector = vector;
    if (_gradientRender) _gradientRender->setVector(vector);
}

// Makes the sprite with scale-9 off; the callers then apply the wanted mode. Its z order of -1
// paints it over the colour layer at -2 and under children from 0 up.
void Layout::addBackGroundImage() {
    _backGroundImage = Scale9Sprite::create();
    if (!_backGroundImage) return;
    _backGroundImage->setScale9Enabled(false);
    addProtectedChild(_backGroundImage, -1, -1);
    _backGroundImage->setPosition(Vec2(_contentSize.width / 2, _contentSize.height / 2));
}

void Layout::setBackGroundImage(const std::string& fileName, TextureResType type) {
    // An empty name leaves the present image as it is, so it is no way to remove one. Copying from
    // a model without an image also ends here.
    if (fileName.empty()) return;
    if (!_backGroundImage) {
        addBackGroundImage();
        if (!_backGroundImage) return;
        _backGroundImage->setScale9Enabled(_backGroundScale9Enabled);
    }
    _backGroundImageFileName = fileName;
    _bgImageTexType = type;
    switch (type) {
    case TextureResType::IMAGE_FILE:
        (void)_backGroundImage->initWithFile(fileName);
        break;
    case TextureResType::SPRITE_FRAME:
        (void)_backGroundImage->initWithSpriteFrameName(fileName);
        break;
    }
    if (_backGroundScale9Enabled) _backGroundImage->setPreferredSize(_contentSize);
    _backGroundImageTextureSize = _backGroundImage->getContentSize();
    _backGroundImage->setPosition(Vec2(_contentSize.width / 2, _contentSize.height / 2));
    // Applied from the fields after loading, so a replaced image gets the same tint and opacity.
    _backGroundImage->setColor(_backGroundImageColor);
    _backGroundImage->setOpacity(_backGroundImageOpacity);
}

void Layout::setBackGroundImageScale9Enabled(bool enabled) {
    if (_backGroundScale9Enabled == enabled) return;
    _backGroundScale9Enabled = enabled;
    // Without a sprite one is made and the remembered file is loaded into it. If no file was set,
    // setBackGroundImage returns at once and the sprite stays without a picture.
    if (!_backGroundImage) {
        addBackGroundImage();
        setBackGroundImage(_backGroundImageFileName, _bgImageTexType);
    }
    if (_backGroundImage) _backGroundImage->setScale9Enabled(enabled);
    // Insets given while scale-9 was off were only stored, so they are passed on now. When the
    // mode is being switched off, this call just stores the same value again.
    setBackGroundImageCapInsets(_backGroundImageCapInsets);
}

void Layout::setBackGroundImageCapInsets(const Rect& capInsets) {
    _backGroundImageCapInsets = capInsets;
    if (_backGroundScale9Enabled && _backGroundImage) _backGroundImage->setCapInsets(capInsets);
}

// ---- clipping ---------------------------------------------------------------

void Layout::setClippingEnabled(bool enabled) {
    // The early return matters to setClippingType, whose two calls then do nothing for a layout
    // that does not clip.
    if (enabled == _clippingEnabled) return;
    _clippingEnabled = enabled;
    if (_clippingType == ClippingType::STENCIL) {
        _stencilShape = enabled;
        if (enabled) setStencilClippingSize(_contentSize);
    }
    // Layouts below measured their clip against this one (or past it): they look again.
    std::function<void(Node*)> markDescendants = [&](Node* node) {
        // The walk also goes through nodes that are not layouts, although getClippingRect stops at
        // them; marking one layout too many only costs a new computation.
        for (Node* child : node->getChildren()) {
            if (auto* layout = dynamic_cast<Layout*>(child)) layout->_clippingRectDirty = true;
            markDescendants(child);
        }
    };
    markDescendants(this);
    _clippingRectDirty = true;
}

void Layout::setClippingType(ClippingType type) {
    if (type == _clippingType) return;
    const bool enabled = _clippingEnabled;
    // Switching off under the old type and on under the new one lets setClippingEnabled clear or
    // set _stencilShape for the type it concerns.
    setClippingEnabled(false);
    _clippingType = type;
    setClippingEnabled(enabled);
}

void Layout::setStencilClippingSize(const Size& /*size*/) {
    // The stencil shape is this layout's rectangle, drawn from the content size at each visit.
}

// Gives the layout's rectangle in world space, cut by that of the nearest clipping ancestor, and
// caches it until it is marked dirty. The call climbs from ancestor to ancestor, so theirs are up
// to date before this one is compared with them. The reference leads to the cached field, so a
// caller that needs the value later should copy it.
const Rect& Layout::getClippingRect() {
    // The clipping parent is looked up on every call: the layout may have moved, or an ancestor
    // may have switched its clipping off, since the last computation.
    Layout* clippingParent = nullptr;
    for (Node* parent = getParent(); parent; parent = parent->getParent()) {
        auto* layout = dynamic_cast<Layout*>(parent);
        // The climb ends at the first parent that is not a Layout, so a clipping layout above such
        // a node does not count.
        if (!layout) break;
        if (layout->isClippingEnabled()) {
            clippingParent = layout;
            break;
        }
    }
    if (clippingParent != _clippingParent) {
        _clippingParent = clippingParent;
        _clippingRectDirty = true;
    }
    if (_clippingParent) {
        // The parent's rectangle may have changed since ours was cached.
        const Rect before = _clippingParent->_clippingRect;
        // The copy above is needed because this call returns a reference to that same field;
        // without it the new value would be compared with itself.
        const Rect& now = _clippingParent->getClippingRect();
        if (!before.equals(now)) _clippingRectDirty = true;
    }
    if (!_clippingRectDirty) return _clippingRect;

    const Vec2 worldPos = convertToWorldSpace(Vec2::ZERO);
    const AffineTransform t = getNodeToWorldAffineTransform();
    // For an unrotated layout, t.a and t.d are the horizontal and vertical scale: a content width
    // of 200 at scale 0.5 covers 100 in the world.
    const float scissorWidth = _contentSize.width * t.a;
    const float scissorHeight = _contentSize.height * t.d;
    if (_clippingParent) {
        const Rect p = _clippingParent->getClippingRect();
        float x = worldPos.x - scissorWidth * _anchorPoint.x;
        float y = worldPos.y - scissorHeight * _anchorPoint.y;
        float width = scissorWidth;
        float height = scissorHeight;
        // Each side is compared with the parent's and the overhang taken off. Take anchor (0, 0)
        // and a 50 by 50 layout at (80, -10), in a parent rectangle of 100 by 100 at (0, 0). The
        // right edge at 130 sticks out by 30 and leaves a width of 20; the bottom is 10 too low,
        // so y becomes 0 and the height 40. The result is (80, 0, 20, 40).
        const float leftOffset = worldPos.x - p.origin.x;
        if (leftOffset < 0) {
            x = p.origin.x;
            width += leftOffset;
        }
        const float rightOffset = (worldPos.x + scissorWidth) - (p.origin.x + p.size.width);
        if (rightOffset > 0) width -= rightOffset;
        const float topOffset = (worldPos.y + scissorHeight) - (p.origin.y + p.size.height);
        if (topOffset > 0) height -= topOffset;
        const float bottomOffset = worldPos.y - p.origin.y;
        if (bottomOffset < 0) {
            y = p.origin.y;
            height += bottomOffset;
        }
        // A layout wholly outside its parent's rectangle comes out with a negative size, which
        // glScissor rejects; zero makes the rectangle empty instead.
        _clippingRect = Rect(x, y, std::max(0.f, width), std::max(0.f, height));
    } else {
        _clippingRect = Rect(worldPos.x - scissorWidth * _anchorPoint.x, worldPos.y - scissorHeight * _anchorPoint.y,
                             scissorWidth, scissorHeight);
    }
    _clippingRectDirty = false;
    return _clippingRect;
}

// ---- drawing ----------------------------------------------------------------

void Layout::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible) return;
    adaptRenderers();
    // Arranged before any child is visited, so that new positions already show in this frame.
    doLayout();
    if (!_clippingEnabled) {
        ProtectedNode::visit(renderer, parentTransform, parentFlags);
        return;
    }
    switch (_clippingType) {
    case ClippingType::STENCIL:
        stencilClippingVisit(renderer, parentTransform, parentFlags);
        break;
    case ClippingType::SCISSOR:
        scissorClippingVisit(renderer, parentTransform, parentFlags);
        break;
    }
}

// Visits in painting order: children below 0, protected children below 0, the layout itself, then
// the remaining protected children and the remaining children. A child at z order -1 is therefore
// painted before the background colour, even though that sits at -2. The breaks rely on both lists
// being sorted, and i and j carry on where the first loops stopped, so nothing is visited twice.
void Layout::visitChildrenInOrder(Renderer* renderer, uint32_t flags) {
    sortAllChildren();
    sortAllProtectedChildren();
    size_t i = 0, j = 0;
    const size_t childCount = static_cast<size_t>(_children.size());
    const size_t protectedCount = static_cast<size_t>(_protectedChildren.size());
    for (; i < childCount; ++i) {
        Node* child = _children.at(i);
        if (child->getLocalZOrder() >= 0) break;
        child->visit(renderer, _modelViewTransform, flags);
    }
    for (; j < protectedCount; ++j) {
        Node* child = _protectedChildren.at(j);
        if (child->getLocalZOrder() >= 0) break;
        child->visit(renderer, _modelViewTransform, flags);
    }
    if (isVisitableByVisitingCamera()) draw(renderer, _modelViewTransform, flags);
    for (; j < protectedCount; ++j) _protectedChildren.at(j)->visit(renderer, _modelViewTransform, flags);
    for (; i < childCount; ++i) _children.at(i)->visit(renderer, _modelViewTransform, flags);
}

// Only queues commands; the GL work happens when the renderer runs them. Their order is the clip
// itself: prepare the stencil bit, draw the shape into it, switch to testing, draw the children,
// restore the old state.
void Layout::stencilClippingVisit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible) return;
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    Director* director = Director::getInstance();
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, _modelViewTransform);

    _groupCommand.init(_globalZOrder);
    renderer->addCommand(&_groupCommand);
    // A queue of its own keeps the steps and the children together; a foreign command between them
    // would be clipped as well. popGroup below has to match this call.
    renderer->pushGroup(_groupCommand.getRenderQueueID());

    _beforeVisitCmdStencil.init(_globalZOrder);
    _beforeVisitCmdStencil.callback = [this]() { onBeforeVisitStencil(); };
    renderer->addCommand(&_beforeVisitCmdStencil);

    // Captured by value, because _modelViewTransform may have changed again by the time the
    // command runs.
    const Mat4 shapeTransform = _modelViewTransform;
    _stencilDrawCommand.init(_globalZOrder, shapeTransform, flags);
    _stencilDrawCommand.callback = [this, shapeTransform]() { drawStencilShape(shapeTransform); };
    renderer->addCommand(&_stencilDrawCommand);

    _afterDrawStencilCmd.init(_globalZOrder);
    _afterDrawStencilCmd.callback = [this]() { onAfterDrawStencil(); };
    renderer->addCommand(&_afterDrawStencilCmd);

    visitChildrenInOrder(renderer, flags);

    _afterVisitCmdStencil.init(_globalZOrder);
    _afterVisitCmdStencil.callback = [this]() { onAfterVisitStencil(); };
    renderer->addCommand(&_afterVisitCmdStencil);

    renderer->popGroup();
    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

// Runs at render time, so it reads the GL state that the earlier commands really left behind. The
// outermost layer has s_layer 0 and bit 1. The third has s_layer 2, bit 4 and the mask 4 | 3 = 7,
// so a pixel must lie inside all three shapes to be drawn.
void Layout::onBeforeVisitStencil() {
    ++s_layer;
    // Each nesting level owns one stencil bit. Past the buffer's bits there is no bit left: this
    // layer is refused (drawn clipped by the outer layers only) instead of running the bit past
    // the buffer and spoiling the outer clip.
    _stencilRefused = s_layer >= stencilBits() || s_layer >= 31;
    // With 8 stencil bits, levels 0 to 7 are accepted and the ninth nested layout is refused. The
    // limit of 31 keeps the mask within a signed GLint, the type in which glStencilFunc takes its
    // reference value.
    if (_stencilRefused) {
        // Reported once per layout, as this would otherwise be logged again at each drawing.
        if (!_stencilRefusalLogged) {
            logAt(LogLevel::Warning,
                  "Layout: stencil clipping nested %d deep exceeds the %d stencil bits; this layout is not "
                  "clipped by itself (use scissor clipping)",
                  s_layer + 1, stencilBits());
            _stencilRefusalLogged = true;
        }
        return;
    }
    const unsigned layerBit = 1u << s_layer;
    _mask_layer_le = layerBit | (layerBit - 1);

    // For a nested layout this is the outer layout's clip, so it is saved in full;
    // onAfterVisitStencil brings it back for the outer children still to be drawn.
    GLboolean enabled = glIsEnabled(GL_STENCIL_TEST);
    _currentStencilEnabled = enabled == GL_TRUE;
    GLint value = 0;
    glGetIntegerv(GL_STENCIL_WRITEMASK, &value);
    _currentStencilWriteMask = static_cast<unsigned>(value);
    glGetIntegerv(GL_STENCIL_FUNC, &value);
    _currentStencilFunc = static_cast<unsigned>(value);
    glGetIntegerv(GL_STENCIL_REF, &value);
    _currentStencilRef = value;
    glGetIntegerv(GL_STENCIL_VALUE_MASK, &value);
    _currentStencilValueMask = static_cast<unsigned>(value);
    glGetIntegerv(GL_STENCIL_FAIL, &value);
    _currentStencilFail = static_cast<unsigned>(value);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &value);
    _currentStencilPassDepthFail = static_cast<unsigned>(value);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &value);
    _currentStencilPassDepthPass = static_cast<unsigned>(value);

    glEnable(GL_STENCIL_TEST);
    // From here until the old mask is restored only this layer's bit can be written, so the bits
    // of the outer layers survive both the clearing and the shape.
    glStencilMask(layerBit);
    GLboolean depthMask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    // Depth writing is off only while the bit is prepared; onAfterDrawStencil brings back this
    // value before the children draw.
    _currentDepthWriteMask = depthMask == GL_TRUE;
    glDepthMask(GL_FALSE);
    recordDepthWrite(false);

    // GL_NEVER fails every fragment, so the quad leaves colour and depth alone and only the fail
    // action runs. GL_ZERO wipes this layer's bit across the viewport, where a sibling on the same
    // level may have left its own shape.
    glStencilFunc(GL_NEVER, layerBit, layerBit);
    glStencilOp(GL_ZERO, GL_KEEP, GL_KEEP);
    drawFullScreenQuadClearStencil();
    glStencilFunc(GL_NEVER, layerBit, layerBit);
    // Sets up the next command: the fragments of the shape fail too, but now write the reference,
    // which turns the bit on inside the rectangle.
    glStencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
}

void Layout::drawStencilShape(const Mat4& transform) {
    if (_stencilRefused) return;
    // The corners are in the layout's own space and placed by the transform, so this clip follows
    // a rotated layout, which a scissor rectangle cannot do.
    const Vec2 corners[4] = {Vec2(0, 0), Vec2(_contentSize.width, 0), Vec2(_contentSize.width, _contentSize.height),
                             Vec2(0, _contentSize.height)};
    drawPositionQuad(corners, &transform, 0, 1, 0, 1);
}

void Layout::onAfterDrawStencil() {
    // A refused layer leaves the test as it was, so its children are clipped by the outer layers
    // alone.
    if (_stencilRefused) return;
    glDepthMask(_currentDepthWriteMask ? GL_TRUE : GL_FALSE);
    recordDepthWrite(_currentDepthWriteMask);
    // A child's pixel passes only where this layer's bit and all lower ones are set, which for the
    // third layer means a masked value of 7. GL_KEEP stops the children from changing the bits
    // they are tested against.
    glStencilFunc(GL_EQUAL, _mask_layer_le, _mask_layer_le);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void Layout::onAfterVisitStencil() {
    // A refused layer saved nothing, so restoring would bring back values from some earlier
    // drawing. The level is lowered either way, because it was raised either way.
    if (!_stencilRefused) {
        glStencilFunc(_currentStencilFunc, _currentStencilRef, _currentStencilValueMask);
        glStencilOp(_currentStencilFail, _currentStencilPassDepthFail, _currentStencilPassDepthPass);
        glStencilMask(_currentStencilWriteMask);
        if (!_currentStencilEnabled) glDisable(GL_STENCIL_TEST);
    }
    _stencilRefused = false;
    --s_layer;
}

// With both matrices at identity, corners from -1 to 1 are clip-space coordinates, and the quad
// covers the viewport whatever the camera shows. Both stacks are popped again so that the matrices
// in use come back.
void Layout::drawFullScreenQuadClearStencil() {
    Director* director = Director::getInstance();
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    director->loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    director->loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    const Vec2 corners[4] = {Vec2(-1, -1), Vec2(1, -1), Vec2(1, 1), Vec2(-1, 1)};
    drawPositionQuad(corners, nullptr, 1, 1, 1, 1);
    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

void Layout::scissorClippingVisit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // A parent that moved shows up in these flags, and the cached rectangle, being in world space,
    // no longer holds.
    if (parentFlags & FLAGS_DIRTY_MASK) _clippingRectDirty = true;
    // The two commands enclose those of the children. The rectangle itself is worked out in the
    // first of them, when it runs.
    _beforeVisitCmdScissor.init(_globalZOrder);
    _beforeVisitCmdScissor.callback = [this]() { onBeforeVisitScissor(); };
    renderer->addCommand(&_beforeVisitCmdScissor);
    ProtectedNode::visit(renderer, parentTransform, parentFlags);
    _afterVisitCmdScissor.init(_globalZOrder);
    _afterVisitCmdScissor.callback = [this]() { onAfterVisitScissor(); };
    renderer->addCommand(&_afterVisitCmdScissor);
}

void Layout::onBeforeVisitScissor() {
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!view) return;
    // Scissoring may already be on for an outer layout, so both the switch and its rectangle are
    // remembered for onAfterVisitScissor.
    _scissorOldState = view->isScissorEnabled();
    if (!_scissorOldState) glEnable(GL_SCISSOR_TEST);
    const Rect clip = getClippingRect();
    _clippingOldRect = view->getScissorRect();
    if (!_clippingOldRect.equals(clip) || !_scissorOldState)
        view->setScissorInPoints(clip.origin.x, clip.origin.y, clip.size.width, clip.size.height);
}

void Layout::onAfterVisitScissor() {
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!view) return;
    // An outer rectangle is put back unless it equals this layout's and so was left unchanged. If
    // scissoring was off before, switching it off is enough.
    if (_scissorOldState) {
        if (!_clippingOldRect.equals(_clippingRect))
            view->setScissorInPoints(_clippingOldRect.origin.x, _clippingOldRect.origin.y, _clippingOldRect.size.width,
                                     _clippingOldRect.size.height);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

// ---- cloning ----------------------------------------------------------------

Widget* Layout::createCloneInstance() {
    return Layout::create();
}

void Layout::copyClonedWidgetChildren(Widget* model) {
    Widget::copyClonedWidgetChildren(model);
}

// Goes through the setters so that the clone builds its own sprites and colour layers and marks
// itself dirty. onPassFocusToChild is left out, as its lambda holds the model's this; init already
// gave the clone its own.
void Layout::copySpecialProperties(Widget* widget) {
    auto* layout = dynamic_cast<Layout*>(widget);
    if (!layout) return;
    // The mode has to come before the image, because setBackGroundImage fits the sprite to the
    // layout only in scale-9 mode.
    setBackGroundImageScale9Enabled(layout->_backGroundScale9Enabled);
    setBackGroundImage(layout->_backGroundImageFileName, layout->_bgImageTexType);
    setBackGroundImageCapInsets(layout->_backGroundImageCapInsets);
    setBackGroundColorType(layout->_colorType);
    setBackGroundColor(layout->_cColor);
    setBackGroundColor(layout->_gStartColor, layout->_gEndColor);
    setBackGroundColorOpacity(layout->_cOpacity);
    setBackGroundColorVector(layout->_alongVector);
    setLayoutType(layout->_layoutType);
    setClippingEnabled(layout->_clippingEnabled);
    setClippingType(layout->_clippingType);
    _loopFocus = layout->_loopFocus;
    _passFocusToChild = layout->_passFocusToChild;
    _isInterceptTouch = layout->_isInterceptTouch;
}

// ---- focus ------------------------------------------------------------------

Widget* Layout::getChildWidgetByIndex(ssize_t index) const {
    // Searches from index to the end and then back to the start, so a position held by a node that
    // is not a widget still yields one. With five children of which only number 1 is a widget,
    // index 3 tries 3, 4 and 2 and then finds 1. Null means that no child is a widget.
    const ssize_t count = _children.size();
    for (ssize_t i = std::max<ssize_t>(index, 0); i < count; ++i) {
        if (auto* widget = dynamic_cast<Widget*>(_children.at(i))) return widget;
    }
    for (ssize_t i = std::min(index, count) - 1; i >= 0; --i) {
        if (auto* widget = dynamic_cast<Widget*>(_children.at(i))) return widget;
    }
    return nullptr;
}

bool Layout::checkFocusEnabledChild() const {
    for (Node* child : _children) {
        auto* widget = dynamic_cast<Widget*>(child);
        if (widget && widget->isFocusEnabled()) return true;
    }
    return false;
}

// Counts all children, widgets or not, so that the result is a position in _children. A 0 can also
// mean that none was found; passFocusToChild rules that out first with checkFocusEnabledChild.
int Layout::findFirstFocusEnabledWidgetIndex() {
    int index = 0;
    for (Node* child : _children) {
        auto* widget = dynamic_cast<Widget*>(child);
        if (widget && widget->isFocusEnabled()) return index;
        ++index;
    }
    return 0;
}

// Goes into nested layouts in child order and passes over those without a plain widget. It does
// not ask whether the widget accepts focus: findProperSearchingFunctor needs it only as a point to
// compare with.
Widget* Layout::findFirstNonLayoutWidget() {
    for (Node* child : _children) {
        if (auto* layout = dynamic_cast<Layout*>(child)) {
            if (Widget* found = layout->findFirstNonLayoutWidget()) return found;
        } else if (auto* widget = dynamic_cast<Widget*>(child)) {
            return widget;
        }
    }
    return nullptr;
}

// Estimates how much room the contents take. Sizes and half of the margins are added up in both
// dimensions, then the one across the layout is reduced to an average. Two 100 by 50 widgets
// without margins in a VERTICAL layout add up to 200 by 100; 200 / 2 * 1 comes off the width,
// which gives 100 by 100.
Size Layout::getLayoutAccumulatedSize() const {
    Size size;
    int widgetCount = 0;
    for (Node* child : _children) {
        if (auto* layout = dynamic_cast<Layout*>(child)) {
            size = size + layout->getLayoutAccumulatedSize();
        } else if (auto* widget = dynamic_cast<Widget*>(child)) {
            ++widgetCount;
            Margin m;
            if (LayoutParameter* parameter = widget->getLayoutParameter()) m = parameter->getMargin();
            size = size + widget->getContentSize() + Size(m.right + m.left, m.top + m.bottom) * 0.5f;
        }
    }
    // Without a plain widget there is nothing to average over.
    if (widgetCount == 0) return size;
    if (_layoutType == Type::VERTICAL) size = size - Size(size.width / widgetCount * (widgetCount - 1), 0);
    if (_layoutType == Type::HORIZONTAL) size = size - Size(0, size.height / widgetCount * (widgetCount - 1));
    return size;
}

// A layout is measured by its contents and not by its own size, so the point is half the contents'
// size from its origin. The widget must not be null.
Vec2 Layout::getWorldCenterPoint(Widget* widget) const {
    auto* layout = dynamic_cast<Layout*>(widget);
    const Size size = layout ? layout->getLayoutAccumulatedSize() : widget->getContentSize();
    return widget->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
}

// Distance between centres from baseWidget to the closest focus-enabled widget in here, nested
// layouts included. If there is none, FLT_MAX comes back and loses to any real distance.
float Layout::calculateNearestDistance(Widget* baseWidget) {
    float distance = FLT_MAX;
    const Vec2 base = getWorldCenterPoint(baseWidget);
    for (Node* child : _children) {
        float candidate;
        if (auto* layout = dynamic_cast<Layout*>(child)) {
            candidate = layout->calculateNearestDistance(baseWidget);
        } else {
            auto* widget = dynamic_cast<Widget*>(child);
            if (!widget || !widget->isFocusEnabled()) continue;
            candidate = (getWorldCenterPoint(widget) - base).length();
        }
        // Drops the fraction, so 12.9 counts as 12. The cap has to come first: a nested layout
        // with nothing to offer reports FLT_MAX, and converting that to long long would be
        // undefined.
        candidate = static_cast<float>(static_cast<long long>(std::min(candidate, 1e18f)));
        distance = std::min(distance, candidate);
    }
    return distance;
}

// Works like calculateNearestDistance with the comparison turned round, so "nothing found" is
// -FLT_MAX and the cap below guards the negative side.
float Layout::calculateFarthestDistance(Widget* baseWidget) {
    float distance = -FLT_MAX;
    const Vec2 base = getWorldCenterPoint(baseWidget);
    for (Node* child : _children) {
        float candidate;
        if (auto* layout = dynamic_cast<Layout*>(child)) {
            candidate = layout->calculateFarthestDistance(baseWidget);
        } else {
            auto* widget = dynamic_cast<Widget*>(child);
            if (!widget || !widget->isFocusEnabled()) continue;
            candidate = (getWorldCenterPoint(widget) - base).length();
        }
        candidate = static_cast<float>(static_cast<long long>(std::max(candidate, -1e18f)));
        distance = std::max(distance, candidate);
    }
    return distance;
}

// Picks the focus-enabled child closest to baseWidget; a nested layout counts with its closest
// inner widget. The direction is only checked for its range and does not affect the choice, since
// findProperSearchingFunctor has already allowed for it. On equal distances the earlier child
// wins, because the comparison is strict.
int Layout::findNearestChildWidgetIndex(FocusDirection direction, Widget* baseWidget) {
    // Without another widget to measure from, the first child that accepts focus is taken.
    if (!baseWidget || baseWidget == this) return findFirstFocusEnabledWidgetIndex();
    const int d = static_cast<int>(direction);
    if (d < 0 || d > 3) return 0;
    int index = 0, found = 0;
    float best = FLT_MAX;
    const Vec2 base = getWorldCenterPoint(baseWidget);
    for (Node* child : _children) {
        auto* widget = dynamic_cast<Widget*>(child);
        if (widget && widget->isFocusEnabled()) {
            float distance;
            if (auto* layout = dynamic_cast<Layout*>(widget))
                distance = layout->calculateNearestDistance(baseWidget);
            else
                distance = (getWorldCenterPoint(widget) - base).length();
            if (distance < best) {
                best = distance;
                found = index;
            }
        }
        // Counts the skipped children too, because getChildWidgetByIndex expects a position in
        // _children.
        ++index;
    }
    return found;
}

int Layout::findFarthestChildWidgetIndex(FocusDirection direction, Widget* baseWidget) {
    if (!baseWidget || baseWidget == this) return findFirstFocusEnabledWidgetIndex();
    const int d = static_cast<int>(direction);
    if (d < 0 || d > 3) return 0;
    int index = 0, found = 0;
    // Starts below any distance, so the first child with a real one is taken.
    float best = -FLT_MAX;
    const Vec2 base = getWorldCenterPoint(baseWidget);
    for (Node* child : _children) {
        auto* widget = dynamic_cast<Widget*>(child);
        if (widget && widget->isFocusEnabled()) {
            float distance;
            if (auto* layout = dynamic_cast<Layout*>(widget))
                distance = layout->calculateFarthestDistance(baseWidget);
            else
                distance = (getWorldCenterPoint(widget) - base).length();
            if (distance > best) {
                best = distance;
                found = index;
            }
        }
        ++index;
    }
    return found;
}

// Decides at which end the focus enters, by comparing the starting widget with the first plain
// widget inside. Moving LEFT from x 300 into contents at x 100 arrives from the right, so the
// nearest child fits. Moving LEFT from x 50 means the move has wrapped round, and the farthest
// child, at the right end, is the one to enter.
void Layout::findProperSearchingFunctor(FocusDirection direction, Widget* baseWidget) {
    if (!baseWidget) return;
    Widget* first = findFirstNonLayoutWidget();
    // Without a plain widget inside there is no point to compare with: keep the nearest search.
    if (!first) {
        onPassFocusToChild = [this](FocusDirection d, Widget* w) { return findNearestChildWidgetIndex(d, w); };
        return;
    }
    const Vec2 p = getWorldCenterPoint(baseWidget);
    const Vec2 q = getWorldCenterPoint(first);
    bool nearest = true;
    switch (direction) {
    case FocusDirection::LEFT:
        nearest = p.x > q.x;
        break;
    case FocusDirection::RIGHT:
        nearest = !(p.x > q.x);
        break;
    case FocusDirection::UP:
        // World y grows upwards, so a move UP that has not wrapped starts from the smaller y.
        nearest = p.y < q.y;
        break;
    case FocusDirection::DOWN:
        nearest = p.y > q.y;
        break;
    }
    if (nearest)
        onPassFocusToChild = [this](FocusDirection d, Widget* w) { return findNearestChildWidgetIndex(d, w); };
    else
        onPassFocusToChild = [this](FocusDirection d, Widget* w) { return findFarthestChildWidgetIndex(d, w); };
}

Widget* Layout::passFocusToChild(FocusDirection direction, Widget* current) {
    // Returning the layout itself tells findNextFocusedWidget that nothing in here can take the
    // focus.
    if (!checkFocusEnabledChild()) return this;
    Widget* focused = getCurrentFocusedWidget();
    // Must run before the functor is called, since it chooses the functor for this move. With no
    // focused widget it changes nothing.
    findProperSearchingFunctor(direction, focused);
    const int index = onPassFocusToChild ? onPassFocusToChild(direction, focused) : 0;
    Widget* widget = getChildWidgetByIndex(index);
    if (auto* layout = dynamic_cast<Layout*>(widget)) {
        // Without the flag the nested layout would treat the call as a step between its children;
        // with it, the layout passes the focus on inside.
        layout->_isFocusPassing = true;
        return layout->findNextFocusedWidget(direction, layout);
    }
    dispatchFocusEvent(current, widget);
    return widget;
}

// Tells whether a move would leave the outermost layout, not just the widget's own. Along the
// parent's axis the widget must be at that end; then, or for a move across the axis, the question
// goes to the parent. For the last widget of a HORIZONTAL row inside a top-level VERTICAL column,
// RIGHT gives true: the row ends, the column does not run that way, and no layout lies above it.
bool Layout::isLastWidgetInContainer(Widget* widget, FocusDirection direction) const {
    auto* parent = dynamic_cast<Layout*>(widget->getParent());
    if (!parent) return true;
    const Vector<Node*>& children = parent->getChildren();
    const ssize_t index = children.getIndex(widget);
    switch (parent->getLayoutType()) {
    case Type::HORIZONTAL:
        if (direction == FocusDirection::LEFT) return index == 0 ? isLastWidgetInContainer(parent, direction) : false;
        if (direction == FocusDirection::RIGHT)
            return index == static_cast<ssize_t>(children.size()) - 1 ? isLastWidgetInContainer(parent, direction)
                                                                      : false;
        return isLastWidgetInContainer(parent, direction);
    case Type::VERTICAL:
        if (direction == FocusDirection::UP) return index == 0 ? isLastWidgetInContainer(parent, direction) : false;
        if (direction == FocusDirection::DOWN)
            return index == static_cast<ssize_t>(children.size()) - 1 ? isLastWidgetInContainer(parent, direction)
                                                                      : false;
        return isLastWidgetInContainer(parent, direction);
    default:
        // The other types have no order of children along a direction, so no end is ever reached.
        return false;
    }
}

// Climbs to the nearest looping layout whose axis matches the move; layouts that do not loop, or
// loop the other way, are passed over. A looping layout that is neither row nor column ends the
// climb with false.
bool Layout::isWidgetAncestorSupportLoopFocus(Widget* widget, FocusDirection direction) const {
    auto* parent = dynamic_cast<Layout*>(widget->getParent());
    if (!parent) return false;
    if (!parent->isLoopFocus()) return isWidgetAncestorSupportLoopFocus(parent, direction);
    const bool horizontalMove = direction == FocusDirection::LEFT || direction == FocusDirection::RIGHT;
    switch (parent->getLayoutType()) {
    case Type::HORIZONTAL:
        return horizontalMove ? true : isWidgetAncestorSupportLoopFocus(parent, direction);
    case Type::VERTICAL:
        return horizontalMove ? isWidgetAncestorSupportLoopFocus(parent, direction) : true;
    default:
        return false;
    }
}

Widget* Layout::getNextFocusedWidget(FocusDirection direction, Widget* current) {
    return stepFocusedWidget(direction, current, 1);
}

Widget* Layout::getPreviousFocusedWidget(FocusDirection direction, Widget* current) {
    return stepFocusedWidget(direction, current, -1);
}

// One search toward the next (step 1) or the previous (step -1) child. A
// focus-disabled widget is stepped over by searching again from it; the guard
// stops a search that comes back to where it began.
Widget* Layout::stepFocusedWidget(FocusDirection direction, Widget* current, int step) {
    // Kept apart from current, which moves on over disabled widgets, so that the focus event names
    // the widget the search began from. With three children and the second disabled, a step from
    // the first tries the second, goes on from there and reports first to third.
    Widget* start = current;
    for (int guard = 0; guard <= static_cast<int>(_children.size()) + 1; ++guard) {
        const ssize_t index = _children.getIndex(current) + step;
        Widget* next = nullptr;
        if (index >= 0 && index < static_cast<ssize_t>(_children.size())) {
            next = getChildWidgetByIndex(index);
            if (!next) return current;
        } else if (_loopFocus) {
            // Looping without a child that accepts focus could only go round, so the search gives
            // up here.
            if (!checkFocusEnabledChild()) return dynamic_cast<Layout*>(current) ? current : getCurrentFocusedWidget();
            next = getChildWidgetByIndex(step > 0 ? 0 : _children.size() - 1);
        } else {
            // Past the end without a loop of its own, the search goes on outside if there is more
            // in that direction or an ancestor loops. Otherwise the focus stays where it is.
            if (!isLastWidgetInContainer(current, direction) || isWidgetAncestorSupportLoopFocus(this, direction))
                return Widget::findNextFocusedWidget(direction, this);
            return dynamic_cast<Layout*>(current) ? current : getCurrentFocusedWidget();
        }
        if (next->isFocusEnabled()) {
            if (auto* layout = dynamic_cast<Layout*>(next)) {
                layout->_isFocusPassing = true;
                return layout->findNextFocusedWidget(direction, layout);
            }
            dispatchFocusEvent(start, next);
            return next;
        }
        // Back at a widget already tried: no other child can take the focus.
        if (next == current || next == start) return start;
        current = next;
    }
    return start;
}

// A layout that is focused, or was handed the request, passes it down to a child or up to its
// parent. Otherwise current is one of its children, and the move either leaves the layout, when it
// goes across the axis, or steps to a neighbour.
Widget* Layout::findNextFocusedWidget(FocusDirection direction, Widget* current) {
    if (_isFocusPassing || isFocused()) {
        auto* parent = dynamic_cast<Layout*>(getParent());
        // Used up before going on, so the mark serves a single request and the next call is an
        // ordinary step again.
        _isFocusPassing = false;
        if (_passFocusToChild) {
            Widget* widget = passFocusToChild(direction, current);
            // A Layout as the answer means that no plain widget took the focus, so the parent
            // searches on from this layout.
            if (dynamic_cast<Layout*>(widget) && parent) {
                parent->_isFocusPassing = true;
                return parent->findNextFocusedWidget(direction, this);
            }
            return widget;
        }
        if (!parent) return this;
        parent->_isFocusPassing = true;
        return parent->findNextFocusedWidget(direction, this);
    }
    // Only a focused widget or a layout can be the start of a step.
    if (current && !current->isFocused() && !dynamic_cast<Layout*>(current)) return current;
    if (!current) return current;

    const bool crossMove =
        (_layoutType == Type::HORIZONTAL && (direction == FocusDirection::UP || direction == FocusDirection::DOWN)) ||
        (_layoutType == Type::VERTICAL && (direction == FocusDirection::LEFT || direction == FocusDirection::RIGHT));
    // A row has no neighbours above or below and a column none at its sides, so the base class
    // searches on from this layout as a whole, if there is anywhere left to go.
    if (crossMove) {
        if (!isLastWidgetInContainer(this, direction) || isWidgetAncestorSupportLoopFocus(current, direction))
            return Widget::findNextFocusedWidget(direction, this);
        return current;
    }
    switch (_layoutType) {
    case Type::HORIZONTAL:
        // LEFT in a row and UP in a column lead towards the first child, the other direction
        // towards the last.
        return direction == FocusDirection::LEFT ? getPreviousFocusedWidget(direction, current)
                                                 : getNextFocusedWidget(direction, current);
    case Type::VERTICAL:
        return direction == FocusDirection::UP ? getPreviousFocusedWidget(direction, current)
                                               : getNextFocusedWidget(direction, current);
    default:
        return current;
    }
}

} // namespace ui
} // namespace gx
