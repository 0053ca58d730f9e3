/*
 * Sorts effect, indicator, smell and foreground nodes into layers and keeps one shared current
 * instance. create stores the world before init, and init registers the object as current, so a
 * later create replaces the holder that getInstance returns. The add methods here ignore a null
 * node, and those that use a layer also do nothing while that layer is absent. Each frame, update
 * redraws the smell overlay from the visible children of the smell layer. clearAll takes the nodes
 * down and forgets the instance.
 */
#include "game/world/stage/FrontGraphicsHolder.h"

#include "engine/base/Log.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Sprite.h"
#include "game/core/shell/Device.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/world/stage/Box2dParticle.h"
#include "game/catalogues/levels/LevelInfo.h"
#include "game/world/objects/LevelObjects.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

std::shared_ptr<FrontGraphicsHolder> FrontGraphicsHolder::_currentHolder;

namespace {

constexpr int kThrowDotCount = 13;

// The node's bounding box merged with those of its visible children, in the
// space of `space`.
gx::Rect cascadeBoundingBox(gx::Node* node, gx::Node* space) {
    // Already in the space of the node's parent, so it is used unconverted; the caller passes the
    // smell layer, which is that parent. The children's boxes are in the node's own space and go
    // through world coordinates. Only direct children are looked at.
    gx::Rect box = node->getBoundingBox();
    for (gx::Node* child : node->getChildren()) {
        if (!child->isVisible()) continue;
        const gx::Rect b = child->getBoundingBox();
        const gx::Vec2 p0 = space->convertToNodeSpace(node->convertToWorldSpace(b.origin));
        const gx::Vec2 p1 =
            space->convertToNodeSpace(node->convertToWorldSpace(b.origin + gx::Vec2(b.size.width, b.size.height)));
        // A mirrored node can swap the corners: p0.x = 10 and p1.x = 4 still give an origin of 4
        // and a width of 6.
        const gx::Rect r(std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::abs(p1.x - p0.x), std::abs(p1.y - p0.y));
        box = box.unionWithRect(r);
    }
    return box;
}
} // namespace

// Makes a holder without a physics world if there is none, so asking has a side effect;
// currentIfAny only looks and may return null.
std::shared_ptr<FrontGraphicsHolder> FrontGraphicsHolder::getInstance() {
    if (!_currentHolder) create();
    return _currentHolder;
}
std::shared_ptr<FrontGraphicsHolder> FrontGraphicsHolder::currentIfAny() {
    return _currentHolder;
}
void FrontGraphicsHolder::setInstance(std::shared_ptr<FrontGraphicsHolder> holder) {
    _currentHolder = std::move(holder);
}
std::shared_ptr<FrontGraphicsHolder> FrontGraphicsHolder::create(b2World* world) {
    auto* object = new (std::nothrow) qm_node_allocator<FrontGraphicsHolder>();
    if (!object) return nullptr;
    std::shared_ptr<FrontGraphicsHolder> holder = qm_node_allocator<FrontGraphicsHolder>::wrap(object);
    object->retain();
    object->autorelease();
    // The world is known before init, which registers the holder.
    holder->_world = world;
    if (!holder->init()) return nullptr;
    return holder;
}
std::shared_ptr<FrontGraphicsHolder> FrontGraphicsHolder::create() {
    return create(nullptr);
}

FrontGraphicsHolder::~FrontGraphicsHolder() {
    if (_itemThrowIndicator) {
        _itemThrowIndicator->removeAllChildrenWithCleanup(true);
        _itemThrowIndicator->removeFromParent();
    }
    // Effects of a holder that never ran keep their actions waiting, and
    // the action manager holds their nodes: stop them with the holder.
    for (const auto& layer : {_effectsLayer, _indicatorLayer, _smellLayer, _levelForegroundLayer})
        if (layer) layer->removeAllChildrenWithCleanup(true);
    removeAllChildrenWithCleanup(true);
}

bool FrontGraphicsHolder::init() {
    if (!gx::Node::init()) return false;
    // Needs an object that a shared pointer already owns, which create sees to by wrapping it
    // before init.
    _currentHolder = shared_from_this();
    _effectsLayer = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    addChild(_effectsLayer.get(), 0);
    _indicatorLayer = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    addChild(_indicatorLayer.get(), 1);
    _smellLayer = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    addChild(_smellLayer.get(), 0);
    _smellOverlay = qm_node_allocator<gx::DrawNode>::hold(gx::DrawNode::create());
    if (_smellOverlay) {
        addChild(_smellOverlay.get(), 0);
        _smellOverlay->clear();
        // Green is added only where the target's alpha is below 1: at 0.4 the overlay adds 0.15 x
        // 0.6 = 0.09. Drawing also brings the alpha to 1, so a second rectangle on the same spot
        // would add nothing.
        _smellOverlay->setBlendFunc(gx::BlendFunc{GL_ONE_MINUS_DST_ALPHA, GL_ONE});
    }
    _challengeIndicators.clear();
    _itemThrowIndicator = QMUtils::createSpriteWithAnchor("empty.png", gx::Vec2(0, 0), gx::Vec2(0, 0), 1);
    if (_itemThrowIndicator) {
        _effectsLayer->addChild(_itemThrowIndicator.get(), 1000);
        buildTrajectoryDots(kThrowDotCount);
        _itemThrowIndicator->setVisible(false);
    }
    // Read once, for the level that is current now; without level info the water members keep
    // their defaults.
    if (auto info = LevelInfo::levelInfoForLevel(GameState::getInstance()->currentLevel)) {
        if (info->hasWater) {
            _hasWater = true;
            _waterSurfaceY = info->waterLevel;
        }
    }
    scheduleUpdate();
    return true;
}

void FrontGraphicsHolder::clearAll() {
    // Done even when there is no holder, and before the nodes are removed.
    if (auto* renderer = gx::Director::getInstance()->getRenderer()) renderer->clean();
    // This local pointer keeps the holder alive to the end, although it leaves its parent and the
    // static pointer is reset.
    std::shared_ptr<FrontGraphicsHolder> holder = _currentHolder;
    if (!holder) return;
    if (holder->_effectsLayer) {
        holder->_effectsLayer->removeAllChildrenWithCleanup(true);
        holder->_effectsLayer->removeFromParent();
        holder->_effectsLayer.reset();
    }
    holder->removeAllChildrenWithCleanup(true);
    holder->removeFromParent();
    _currentHolder.reset();
}

void FrontGraphicsHolder::update(float) {
    drawSmellOverlay();
}

void FrontGraphicsHolder::drawSmellOverlay() {
    if (!_smellOverlay || !_smellLayer) return;
    _smellLayer->setPosition(gx::Vec2(0, 0));
    const gx::Size screen = getScreenSizeTimesUIScale();
    gx::Node* parent = getParent();
    // The parent's world origin is taken off each box, so the screen test below works relative to
    // the parent.
    const gx::Vec2 o = parent ? parent->convertToWorldSpace(gx::Vec2(0, 0)) : gx::Vec2(0, 0);
    std::vector<gx::Rect> boxes;
    for (gx::Node* child : _smellLayer->getChildren()) {
        if (!child->isVisible()) continue;
        const gx::Rect b = cascadeBoundingBox(child, _smellLayer.get());
        if (!(b.size.width > 0 && b.size.height > 0)) continue;
        const gx::Vec2 p0 = _smellLayer->convertToWorldSpace(b.origin) - o;
        const gx::Vec2 p1 = _smellLayer->convertToWorldSpace(b.origin + gx::Vec2(b.size.width, b.size.height)) - o;
        if (p1.x > 0 && p1.y > 0 && p0.x < screen.width && p0.y < screen.height)
            boxes.emplace_back(p0, gx::Size(p1.x - p0.x, p1.y - p0.y));
    }
    // Cleared before the early return, so that the last rectangles vanish once no smell is
    // visible.
    _smellOverlay->clear();
    if (boxes.empty()) return;
    // Sorted by left edge, the boxes can be merged in one pass by testing the right edge alone.
    // Spans of x from 0 to 50, 40 to 90 and 120 to 150 become two rectangles, 0 to 90 and 120 to
    // 150.
    std::sort(boxes.begin(), boxes.end(), [](const gx::Rect& a, const gx::Rect& b) {
        return a.origin.x != b.origin.x ? a.origin.x < b.origin.x : a.origin.y < b.origin.y;
    });
    const float sx = parent ? parent->getScaleX() : 1;
    const float sy = parent ? parent->getScaleY() : 1;
    auto draw = [&](const gx::Rect& r) {
        const gx::Vec2 from = _smellOverlay->convertToNodeSpace(r.origin / sx);
        const gx::Vec2 to = _smellOverlay->convertToNodeSpace((r.origin + gx::Vec2(r.size.width, r.size.height)) / sy);
        _smellOverlay->drawSolidRect(from, to, gx::Color4F(0, 0.15f, 0, 1));
    };
    gx::Rect c = boxes.front();
    for (size_t i = 1; i < boxes.size(); ++i) {
        const gx::Rect& r = boxes[i];
        // Only x is compared: boxes one above the other are joined as well, with the gap between
        // them.
        if (c.origin.x + c.size.width >= r.origin.x) {
            c = c.unionWithRect(r);
        } else {
            draw(c);
            c = r;
        }
    }
    // The last merged box is still pending when the loop ends.
    draw(c);
}

void FrontGraphicsHolder::addEffectChild(const std::shared_ptr<gx::Node>& node) {
    addEffectChildWithZOrder(node, 0);
}
void FrontGraphicsHolder::addEffectChildWithZOrder(const std::shared_ptr<gx::Node>& node, int z) {
    if (node && _effectsLayer) _effectsLayer->addChild(node.get(), z);
}
void FrontGraphicsHolder::removeEffectChild(const std::shared_ptr<gx::Node>& node) {
    if (node && _effectsLayer) _effectsLayer->removeChild(node.get(), true);
}
void FrontGraphicsHolder::addLevelForegroundLayer() {
    _levelForegroundLayer = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    if (_levelForegroundLayer) addChild(_levelForegroundLayer.get(), 0);
}
void FrontGraphicsHolder::addLevelForegroundChild(const std::shared_ptr<gx::Node>& node) {
    addLevelForegroundChild(node.get(), 0);
}
void FrontGraphicsHolder::addLevelForegroundChild(const std::shared_ptr<gx::Node>& node, int z) {
    addLevelForegroundChild(node.get(), z);
}
void FrontGraphicsHolder::addLevelForegroundChild(gx::Node* node, int z) {
    // Before the level has made its foreground layer there is nowhere to put
    // scenery: nothing is added.
    if (!node || !_levelForegroundLayer) return;
    _levelForegroundLayer->addChild(node, z);
}
// Goes on the holder itself at 20, above its layers at 0 and 1 and the coin that
// CoinCollectIndicator adds at 8.
void FrontGraphicsHolder::addOverlayChild(const std::shared_ptr<gx::Node>& node) {
    if (node) addChild(node.get(), 20);
}

std::shared_ptr<Box2dParticle> FrontGraphicsHolder::addParticle(int type, const gx::Vec2& position,
                                                                const gx::Vec2& velocity, const gx::Vec2& gravity,
                                                                float lifetime, float damping, float bounce) {
    auto particle = Box2dParticle::create(_world, type, position, velocity, gravity, _hasWater, lifetime, damping,
                                          bounce, _waterSurfaceY);
    // Logged before the null check, so the log also counts requests that gave no particle.
    record("particle", position, 0, type);
    if (particle) addEffectChild(particle);
    return particle;
}

// Sees only what the log still holds; the number can drop after record has cut the oldest entries.
size_t FrontGraphicsHolder::countOf(const std::string& kind) const {
    return size_t(std::count_if(effects.begin(), effects.end(), [&](const Effect& e) { return e.kind == kind; }));
}

// At the limit a quarter goes before the new entry is added. A limit of 400, say, would fall to
// 300 and take 100 entries before the next cut.
void FrontGraphicsHolder::record(const std::string& kind, const gx::Vec2& point, float angle, int value) {
    // The oldest quarter goes at once, so that a full log is not shifted on
    // every request.
    if (effects.size() >= kEffectLogLimit)
        effects.erase(effects.begin(), effects.begin() + static_cast<std::ptrdiff_t>(kEffectLogLimit / 4));
    effects.push_back(Effect{kind, point, angle, value});
}
