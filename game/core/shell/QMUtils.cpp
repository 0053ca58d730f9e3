/*
 * Shared helpers for sprites, node trees, events, stored integers and text, plus the small loader
 * icon. The sprite helpers all end in createSprite, and the event helpers return handles whose
 * lifetime is the registration itself. Integers too wide for an int are kept as strings with a
 * "LONG" prefix, which longText writes and the integer readers decode. The loader icon is one
 * sprite, kept between calls and moved to whichever scene is running.
 */
#include "game/core/shell/QMUtils.h"

#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "engine/base/EventCustom.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/scene/events/EventListenerCustom.h"
#include "game/core/shell/Allocators.h"
#include "game/core/shell/SpritePlaceholder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <sstream>

namespace {

gx::EventDispatcher* dispatcher() {
    return gx::Director::getInstance()->getEventDispatcher();
}

// The handle holds a reference of its own, so unregistering never touches a
// listener that the dispatcher has already let go.
template <class L>
std::shared_ptr<L> listenerHandle(L* listener) {
    if (!listener) return nullptr;
    // Balanced by the release in the deleter. The deleter removes the listener first and releases
    // it afterwards, so the pointer is still valid while the dispatcher looks for it.
    listener->retain();
    try {
        return std::shared_ptr<L>(listener, [](L* l) {
            dispatcher()->removeEventListener(l);
            l->release();
        });
    } catch (...) {
        dispatcher()->removeEventListener(listener);
        listener->release();
        throw;
    }
}

// Parents come before their children, and the child list is read only after apply has run on the
// parent, so children added by apply are visited as well.
template <class F>
void walkDepthFirst(gx::Node* node, const F& apply) {
    if (!node) return;
    apply(node);
    // A copy: the callee may change the child list.
    const gx::Vector<gx::Node*> children = node->getChildren();
    for (gx::Node* child : children) walkDepthFirst(child, apply);
}

} // namespace

namespace QMUtils {

namespace {
// The transform from `node`'s space to `ancestor`'s (the identity when they
// are the same node).
gx::Mat4 toAncestor(const gx::Node* node, const gx::Node* ancestor) {
    gx::Mat4 t = gx::Mat4::IDENTITY;
    // Each parent's transform is multiplied on the left, so the node's own transform acts first.
    // With a node at (10,0) in a parent at (5,0), unscaled, the point (1,0) becomes (11,0) and
    // then (16,0).
    for (const gx::Node* n = node; n && n != ancestor; n = n->getParent()) t = n->getNodeToParentTransform() * t;
    return t;
}

// A node counts as its own ancestor, which lets convertBetween use `to` itself as the common node.
bool isAncestorOf(const gx::Node* ancestor, const gx::Node* node) {
    for (const gx::Node* n = node; n; n = n->getParent())
        if (n == ancestor) return true;
    return false;
}
} // namespace

// Climbs from `to` to the first node that also contains `from`, converts up to it and then down
// again, so transforms above that node play no part. For unscaled siblings at (30,0) and (10,0),
// the point (5,0) goes to (35,0) in the parent and comes out as (25,0). With either node null the
// point comes back unchanged.
gx::Vec2 convertBetween(const gx::Node* from, const gx::Vec2& point, const gx::Node* to) {
    if (!from || !to) return point;
    const gx::Node* common = to;
    while (common && !isAncestorOf(common, from)) common = common->getParent();
    // Not in one tree: only the screen joins them.
    if (!common) return to->convertToNodeSpace(from->convertToWorldSpace(point));
    gx::Vec3 p(point.x, point.y, 0);
    toAncestor(from, common).transformPoint(&p);
    if (to != common) toAncestor(to, common).getInversed().transformPoint(&p);
    return gx::Vec2(p.x, p.y);
}

// Returns null only if not even the placeholder could be made, so callers still need a check.
std::shared_ptr<gx::Sprite> createSprite(const std::string& name, const gx::Vec2& position, const gx::Vec2& anchor,
                                         bool fromFile, float scale) {
    // A missing frame or file shows as the placeholder (and is reported by
    // the resource report) rather than leaving a hole the caller must check.
    gx::Sprite* sprite = createSpriteOrPlaceholder(name, fromFile);
    if (!sprite) {
        gx::logAt(gx::LogLevel::Warning, "sprite \"%s\" could not be made", name.c_str());
        return nullptr;
    }
    sprite->setPosition(position);
    sprite->setAnchorPoint(anchor);
    sprite->setScale(scale);
    return qm_node_allocator<gx::Sprite>::hold(sprite);
}

std::shared_ptr<gx::Sprite> createSpriteWithAnchor(const std::string& name, const gx::Vec2& position,
                                                   const gx::Vec2& anchor, float scale) {
    return createSprite(name, position, anchor, false, scale);
}

std::shared_ptr<gx::Sprite> createSpriteWithScale(const std::string& name, const gx::Vec2& position, float scale) {
    return createSprite(name, position, gx::Vec2(0.5f, 0.5f), false, scale);
}

std::shared_ptr<gx::Sprite> createSpriteAtPosition(const std::string& name, const gx::Vec2& position) {
    return createSprite(name, position, gx::Vec2(0.5f, 0.5f), false, 1.0f);
}

std::shared_ptr<gx::Sprite> createSpriteFromFrame(const std::string& name) {
    return createSprite(name, gx::Vec2(0, 0), gx::Vec2(0.5f, 0.5f), false, 1.0f);
}

std::shared_ptr<gx::Label> createSystemFontLabel(const std::string& text, const std::string& fontName, float fontSize) {
    return qm_node_allocator<gx::Label>::hold(gx::Label::createWithSystemFont(
        text, fontName, fontSize, gx::Size(0, 0), gx::TextHAlignment::LEFT, gx::TextVAlignment::TOP));
}

// Sets the flag on the nodes present at the time of the call; a child added later keeps its own
// setting.
void setCascadeOpacityRecursive(gx::Node* node, bool enabled) {
    walkDepthFirst(node, [enabled](gx::Node* n) { n->setCascadeOpacityEnabled(enabled); });
}

void setCascadeOpacityRecursiveShared(const std::shared_ptr<gx::Node>& node, bool enabled) {
    setCascadeOpacityRecursive(node.get(), enabled);
}

void setCascadeColorRecursive(gx::Node* node, bool enabled) {
    walkDepthFirst(node, [enabled](gx::Node* n) { n->setCascadeColorEnabled(enabled); });
}

void setCascadeColorRecursiveShared(const std::shared_ptr<gx::Node>& node, bool enabled) {
    setCascadeColorRecursive(node.get(), enabled);
}

void setEventListenersEnabled(gx::Node* node, bool enabled) {
    if (!node) return;
    if (enabled)
        dispatcher()->resumeEventListenersForTarget(node, false);
    else
        dispatcher()->pauseEventListenersForTarget(node, false);
}

void setEventListenersEnabledShared(const std::shared_ptr<gx::Node>& node, bool enabled) {
    setEventListenersEnabled(node.get(), enabled);
}

// The registration lasts as long as the returned handle: when the last copy goes, the listener is
// removed. A caller that ignores the result ends up with no listener at all.
std::shared_ptr<gx::EventListenerCustom>
addCustomEventListenerCallWithEventCustom(const std::string& eventName,
                                          const std::function<void(gx::EventCustom*)>& callback) {
    return listenerHandle(dispatcher()->addCustomEventListener(eventName, callback));
}

std::shared_ptr<gx::EventListenerCustom> addCustomEventListenerCallWithVoid(const std::string& eventName,
                                                                            const std::function<void()>& callback) {
    // The callback is captured by copy, so it may outlive the caller's own object. An empty one is
    // tolerated and the event then does nothing.
    return addCustomEventListenerCallWithEventCustom(eventName, [callback](gx::EventCustom*) {
        if (callback) callback();
    });
}

std::shared_ptr<gx::EventListener> addEventListenerWithSceneGraphPriority(gx::EventListener* listener, gx::Node* node) {
    if (!listener || !node) return nullptr;
    dispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    return listenerHandle(listener);
}

std::shared_ptr<gx::EventListener> addEventListenerWithSceneGraphPriorityShared(gx::EventListener* listener,
                                                                                const std::shared_ptr<gx::Node>& node) {
    return addEventListenerWithSceneGraphPriority(listener, node.get());
}

void dispatchCustomEvent(const std::string& eventName, void* userData) {
    dispatcher()->dispatchCustomEvent(eventName, userData);
}

// Empty pieces in the middle are kept, but a delimiter at the end adds none: with ',' the text
// "a,,b" gives "a", "", "b", while "a,b," gives just "a" and "b". Empty text gives an empty list.
std::vector<std::string> splitString(const std::string& text, char delimiter) {
    std::vector<std::string> pieces;
    std::istringstream stream(text);
    std::string piece;
    while (std::getline(stream, piece, delimiter)) {
        std::cout << piece << '\n';
        pieces.push_back(piece);
    }
    return pieces;
}

gx::Value getValueForKey(const gx::ValueMap& map, const std::string& key) {
    const auto it = map.find(key);
    return it == map.end() ? gx::Value() : it->second;
}

bool isIntegerValue(const gx::Value& value) {
    if (value.getType() == gx::Value::Type::INTEGER) return true;
    if (value.getType() != gx::Value::Type::STRING) return false;
    // A string shorter than the prefix, such as "LON", compares unequal. Only the prefix is
    // tested, so "LONGx" passes and later reads as 0.
    return value.asString().compare(0, 4, "LONG") == 0;
}

// Reads both stored forms: an INTEGER directly, and "LONG5000000000" as 5000000000. Everything
// else gives 0.
int64_t getInteger64Value(const gx::Value& value) {
    if (value.getType() == gx::Value::Type::INTEGER) return value.asInt();
    if (!isIntegerValue(value)) return 0;
    errno = 0;
    // strtoll saturates where atoll's overflow is undefined.
    return std::strtoll(value.asString().c_str() + 4, nullptr, 10);
}

std::string longText(int64_t value) {
    return "LONG" + std::to_string(value);
}

// The sum is formed in 64 bits and then clamped, so 2147483000 + 1000 gives 2147483647 rather than
// wrapping to a negative number.
int saturatingAdd(int a, int64_t b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

int getIntegerValue(const gx::Value& value) {
    int64_t v = 0;
    if (value.getType() == gx::Value::Type::INTEGER) {
        v = value.asInt();
    } else if (value.getType() == gx::Value::Type::STRING) {
        // Whatever the first four characters are: callers ask isIntegerValue
        // first when the prefix matters.
        const std::string& text = value.asString();
        // The length check keeps the pointer inside the text; "12" gives 0. As the first four
        // characters are skipped unseen, "12345" reads as 5.
        if (text.size() > 4) v = std::strtoll(text.c_str() + 4, nullptr, 10);
    }
    // Wide values are clamped rather than cut: "LONG5000000000" comes back as 2147483647.
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

} // namespace QMUtils

// Results longer than 2047 characters are cut to fit the buffer with its terminating zero; a
// formatting error gives an empty string.
std::string formatString(const char* format, ...) {
    char buffer[2048];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    if (n < 0) return std::string();
    return std::string(buffer);
}

namespace {

constexpr int kLoaderIconZOrder = 1000;

void startSpinning(gx::Node* icon) {
    // Without this a second call would add another rotation on top of the first and the icon would
    // turn twice as fast.
    icon->stopAllActions();
    icon->runAction(gx::RepeatForever::create(gx::RotateBy::create(1.0f, 360.0f)));
}

} // namespace

// With no running scene only the visibility changes, and the icon is attached by a later call made
// while a scene runs.
void showSmallLoaderIcon(bool show) {
    // Never destroyed: at exit the engine may already be gone.
    static auto* iconHolder = new std::shared_ptr<gx::Sprite>();
    std::shared_ptr<gx::Sprite>& icon = *iconHolder;
    gx::Director* director = gx::Director::getInstance();
    gx::Scene* running = director->getRunningScene();
    if (!icon) {
        icon = QMUtils::createSprite("small_loader_icon.png", gx::Vec2(0, 0), gx::Vec2(0.5f, 0.5f), false, 1.0f);
        // The holder stays empty after a failure, so the next call tries to create the icon again.
        if (!icon) return;
        icon->setVisible(false);
    }
    // The icon follows the running scene: scenes come and go, and an icon left
    // on the first one would never be seen again.
    if (running && icon->getParent() != running) {
        icon->removeFromParentAndCleanup(true);
        running->addChild(icon.get(), kLoaderIconZOrder);
        const gx::Size size = director->getWinSize();
        icon->setPosition(gx::Vec2(size.width / 2, size.height / 2));
        startSpinning(icon.get());
    }
    icon->setVisible(show);
}
