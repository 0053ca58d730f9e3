/*
 * Implements the basic element of the scene tree: its place, its children, its life cycle and its
 * drawing walk. Setters store a value and mark the cached matrix dirty; getNodeToParentTransform
 * rebuilds it when it is next asked for. The visit method carries matrices and dirty flags from
 * parent to child, sorts the children if needed, and draws the node between those of negative and
 * those of non-negative order. Adding or removing a child of a running node also fires its enter
 * or exit callbacks, with the parent link in place while they run. Colour and opacity are not
 * lazy: a change is pushed down the tree at once. Actions, timers and listeners live in shared
 * services under the node's pointer, so they have to be withdrawn before the node goes away.
 */
#include "engine/scene/Node.h"

#include "engine/base/Assert.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <new>
#include <regex>

#include "engine/scene/ActionManager.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentContainer.h"
#include "engine/scene/Director.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/math/MathUtil.h"
#include "engine/base/Scheduler.h"
#include "engine/scene/ScriptSupport.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"

namespace gx {

namespace {

// Single-precision degree/radian factors; the transform math is defined with them.

bool nearlyEqual(const Vec2& a, const Vec2& b) {
    // The tolerance is absolute, about 1.19e-7. From 1.0 upwards neighbouring floats lie at least
    // that far apart, so there only identical values pass; below 1.0 tiny rounding differences are
    // ignored.
    return std::fabs(a.x - b.x) < FLT_EPSILON && std::fabs(a.y - b.y) < FLT_EPSILON;
}

bool nearlyEqual(const Size& a, const Size& b) {
    return std::fabs(a.width - b.width) < FLT_EPSILON && std::fabs(a.height - b.height) < FLT_EPSILON;
}

// The matrix applied to (x, y, z, 1), without the perspective divide.
Vec3 applyToPoint(const Mat4& m, float x, float y, float z) {
    // The elements are column-major: m[0..2], m[4..6] and m[8..10] are the images of the three
    // axes and m[12..14] is the translation.
    return Vec3(m.m[0] * x + m.m[4] * y + m.m[8] * z + m.m[12], m.m[1] * x + m.m[5] * y + m.m[9] * z + m.m[13],
                m.m[2] * x + m.m[6] * y + m.m[10] * z + m.m[14]);
}

// A filter and not an identity: two names may share a hash, so getChildByName still compares the
// strings. The value of std::hash is only dependable within one run, so it must not be saved.
uint64_t hashName(const std::string& name) {
    return static_cast<uint64_t>(std::hash<std::string>()(name));
}

bool isJavascriptLike(int scriptType) {
    return scriptType == kScriptTypeJavascript;
}
bool isLuaLike(int scriptType) {
    return scriptType == kScriptTypeLua;
}

} // namespace

// One counter for all parents. Each child added or reordered takes the next number, which settles
// the order among siblings of equal local Z.
unsigned int Node::s_globalOrderOfArrival = 1;

// ---------------------------------------------------------------------------
// Creation and destruction

Node::Node()
    : _rotationQuat(0.f, 0.f, 0.f, 1.f), _transform(Mat4::IDENTITY), _inverse(Mat4::IDENTITY),
      _additionalTransform(Mat4::IDENTITY), _director(Director::getInstance()), _displayedColor(Color3B::WHITE),
      _realColor(Color3B::WHITE) {
    _modelViewTransform = Mat4::IDENTITY;
    _scheduler = _director->getScheduler();
    _actionManager = _director->getActionManager();
    _eventDispatcher = _director->getEventDispatcher();
    // Taken once at construction. The life cycle callbacks branch on this stored value and do not
    // ask the script manager again.
    _scriptType = ScriptEngineManager::currentScriptType();
}

Node::~Node() {
    if (_updateScriptHandler) {
        if (ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine())
            engine->removeScriptHandler(_updateScriptHandler);
    }

    _userObject.reset();
    _glProgramState.reset();

    // Children outlive their parent only as orphans: no exit or cleanup here.
    for (Node* child : _children) child->_parent = nullptr;

    // Has to come before the delete, because it reaches the components through the container.
    removeAllComponents();
    delete _componentContainer;
    _componentContainer = nullptr;

    // The services find their entries by this pointer. Whatever stayed registered would refer to a
    // destroyed node, so each one is told to drop it.
    if (_actionManager) _actionManager->removeAllActionsFromTarget(this);
    if (_scheduler) _scheduler->unscheduleAllForTarget(this);
    if (_eventDispatcher) _eventDispatcher->removeEventListenersForTarget(this, false);
    // The services themselves are let go with the members.
}

Node* Node::create() {
    // The non-throwing new gives null when memory runs out, and the && keeps init from being
    // called on that null.
    Node* node = new (std::nothrow) Node();
    return autoreleasedOrNull(node, node && node->init());
}

bool Node::init() {
    return true;
}

std::string Node::getDescription() const {
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "<Node | Tag = %d", _tag);
    return buffer;
}

// ---------------------------------------------------------------------------
// Z-order

void Node::setLocalZOrder(int localZOrder) {
    // An unchanged value must stop here: reorderChild would hand out a new arrival number and so
    // move this node after siblings of the same order.
    if (_localZOrder == localZOrder) return;
    _localZOrder = localZOrder;
    if (_parent) _parent->reorderChild(this, localZOrder);
    if (_eventDispatcher) _eventDispatcher->markNodeDirty(this);
}

void Node::setZOrder(int localZOrder) {
    setLocalZOrder(localZOrder);
}
// Writes the bare field: the parent is not told to sort and the event dispatcher is not told of a
// change. A caller has to see to both.
void Node::setLocalZOrderValue(int localZOrder) {
    _localZOrder = localZOrder;
}
int Node::getLocalZOrder() const {
    return _localZOrder;
}
int Node::getZOrder() const {
    return getLocalZOrder();
}

// The dispatcher alone is notified, because sibling sorting looks at local order and arrival and
// does not read the global value.
void Node::setGlobalZOrder(float globalZOrder) {
    if (_globalZOrder == globalZOrder) return;
    _globalZOrder = globalZOrder;
    if (_eventDispatcher) _eventDispatcher->markNodeDirty(this);
}

float Node::getGlobalZOrder() const {
    return _globalZOrder;
}

void Node::setOrderOfArrival(int orderOfArrival) {
    _orderOfArrival = orderOfArrival;
}

// ---------------------------------------------------------------------------
// Scale

void Node::setScaleX(float scaleX) {
    if (_scaleX == scaleX) return;
    _scaleX = scaleX;
    markTransformDirty();
}

float Node::getScaleX() const {
    return _scaleX;
}

void Node::setScaleY(float scaleY) {
    if (_scaleY == scaleY) return;
    _scaleY = scaleY;
    markTransformDirty();
}

float Node::getScaleY() const {
    return _scaleY;
}

void Node::setScaleZ(float scaleZ) {
    if (_scaleZ == scaleZ) return;
    _scaleZ = scaleZ;
    markTransformDirty();
}

float Node::getScaleZ() const {
    return _scaleZ;
}

void Node::setScale(float scale) {
    // All three axes are compared, since one may differ: with scales (2, 1, 1), setScale(2) still
    // has work to do although X already matches.
    if (_scaleX == scale && _scaleY == scale && _scaleZ == scale) return;
    _scaleX = _scaleY = _scaleZ = scale;
    markTransformDirty();
}

// Reports the X axis only, which stands for the whole scale just while the axes are equal.
float Node::getScale() const {
    return _scaleX;
}

void Node::setScale(float scaleX, float scaleY) {
    if (_scaleX == scaleX && _scaleY == scaleY) return;
    _scaleX = scaleX;
    _scaleY = scaleY;
    markTransformDirty();
}

// ---------------------------------------------------------------------------
// Position

void Node::setPosition(const Vec2& position) {
    setPosition(position.x, position.y);
}

void Node::setNormalizedPosition(const Vec2& position) {
    if (nearlyEqual(_normalizedPosition, position)) return;
    _normalizedPosition = position;
    // The real position is not computed here. The next processParentFlags derives it from the
    // parent's size, so until then getPosition still returns the previous one.
    _usingNormalizedPosition = true;
    _normalizedPositionDirty = true;
    markTransformDirty();
}

const Vec2& Node::getPosition() const {
    return _position;
}
const Vec2& Node::getNormalizedPosition() const {
    return _normalizedPosition;
}

void Node::setPosition(float x, float y) {
    if (_position.x == x && _position.y == y) return;
    _position.x = x;
    _position.y = y;
    markTransformDirty();
    // An explicit position ends normalized mode; otherwise a later resize of the parent would
    // overwrite it in processParentFlags.
    _usingNormalizedPosition = false;
}

void Node::getPosition(float* x, float* y) const {
    if (x) *x = _position.x;
    if (y) *y = _position.y;
}

void Node::setPositionX(float x) {
    setPosition(x, _position.y);
}
float Node::getPositionX() const {
    return _position.x;
}
void Node::setPositionY(float y) {
    setPosition(_position.x, y);
}
float Node::getPositionY() const {
    return _position.y;
}

void Node::setPosition3D(const Vec3& position) {
    setPositionZ(position.z);
    setPosition(position.x, position.y);
}

Vec3 Node::getPosition3D() const {
    return Vec3(_position.x, _position.y, _positionZ);
}

// Depth is independent of normalized mode, which covers X and Y only, so this does not switch that
// mode off.
void Node::setPositionZ(float positionZ) {
    if (_positionZ == positionZ) return;
    _positionZ = positionZ;
    markTransformDirty();
}

void Node::setVertexZ(float vertexZ) {
    setPositionZ(vertexZ);
}
float Node::getPositionZ() const {
    return _positionZ;
}
float Node::getVertexZ() const {
    return getPositionZ();
}

// ---------------------------------------------------------------------------
// Skew, anchor, size, visibility

void Node::setSkewX(float skewX) {
    if (_skewX == skewX) return;
    _skewX = skewX;
    markTransformDirty();
}

float Node::getSkewX() const {
    return _skewX;
}

void Node::setSkewY(float skewY) {
    if (_skewY == skewY) return;
    _skewY = skewY;
    markTransformDirty();
}

float Node::getSkewY() const {
    return _skewY;
}

void Node::setAnchorPoint(const Vec2& point) {
    if (nearlyEqual(point, _anchorPoint)) return;
    _anchorPoint = point;
    // The anchor in points is a cached product of size and anchor: 200 x 100 with (0.5, 0.5) gives
    // (100, 50). Both factors have setters, so setContentSize repeats this line.
    _anchorPointInPoints.set(_contentSize.width * _anchorPoint.x, _contentSize.height * _anchorPoint.y);
    markTransformDirty();
}

const Vec2& Node::getAnchorPoint() const {
    return _anchorPoint;
}
const Vec2& Node::getAnchorPointInPoints() const {
    return _anchorPointInPoints;
}

void Node::setContentSize(const Size& size) {
    if (nearlyEqual(size, _contentSize)) return;
    _contentSize = size;
    _anchorPointInPoints.set(_contentSize.width * _anchorPoint.x, _contentSize.height * _anchorPoint.y);
    markTransformDirty();
    // Travels to the children as FLAGS_CONTENT_SIZE_DIRTY at the next visit, which makes those
    // with a normalized position recompute it. When the width grows from 200 to 400, a child at
    // 0.5 moves from x = 100 to x = 200.
    _contentSizeDirty = true;
}

const Size& Node::getContentSize() const {
    return _contentSize;
}

void Node::setVisible(bool visible) {
    if (visible == _visible) return;
    _visible = visible;
    // Becoming visible must refresh matrices skipped while hidden.
    if (_visible) markTransformDirty();
}

bool Node::isVisible() const {
    return _visible;
}

// ---------------------------------------------------------------------------
// Rotation

void Node::setRotation(float rotation) {
    if (_rotationZ_X == rotation) return;
    // Setting both Z angles to the same value also removes any rotation skew.
    _rotationZ_X = _rotationZ_Y = rotation;
    markTransformDirty();
    // The matrix is built from the quaternion and not from these angles, so an angle stored
    // without this call would not turn the node.
    updateRotationQuat();
}

float Node::getRotation() const {
    return _rotationZ_X;
}

void Node::setRotation3D(const Vec3& rotation) {
    if (_rotationX == rotation.x && _rotationY == rotation.y && _rotationZ_X == rotation.z) return;
    markTransformDirty();
    _rotationX = rotation.x;
    _rotationY = rotation.y;
    _rotationZ_Y = _rotationZ_X = rotation.z;
    updateRotationQuat();
}

Vec3 Node::getRotation3D() const {
    return Vec3(_rotationX, _rotationY, _rotationZ_X);
}

// The reverse direction of the angle setters: the quaternion is taken as given and the angles are
// derived from it. That derivation assumes unit length, and it makes both Z angles equal, so a
// rotation skew is lost.
void Node::setRotationQuat(const Quaternion& quat) {
    _rotationQuat = quat;
    updateRotation3D();
    markTransformDirty();
}

Quaternion Node::getRotationQuat() const {
    return _rotationQuat;
}

// As soon as the two Z angles differ, the quaternion drops its Z part and getNodeToParentTransform
// applies both angles itself. With X at 30 and Y at 0, the quaternion holds only the rotation
// about the X and Y axes.
void Node::setRotationSkewX(float rotationX) {
    if (_rotationZ_X == rotationX) return;
    _rotationZ_X = rotationX;
    markTransformDirty();
    updateRotationQuat();
}

void Node::setRotationX(float rotationX) {
    setRotationSkewX(rotationX);
}
float Node::getRotationSkewX() const {
    return _rotationZ_X;
}
float Node::getRotationX() const {
    return getRotationSkewX();
}

void Node::setRotationSkewY(float rotationY) {
    if (_rotationZ_Y == rotationY) return;
    _rotationZ_Y = rotationY;
    markTransformDirty();
    updateRotationQuat();
}

void Node::setRotationY(float rotationY) {
    setRotationSkewY(rotationY);
}
float Node::getRotationSkewY() const {
    return _rotationZ_Y;
}
float Node::getRotationY() const {
    return getRotationSkewY();
}

// Builds a unit quaternion from half angles. The Z angle is negated, so positive degrees turn
// clockwise with Y pointing up. For Z = 90 and no other rotation, halfRadZ is -45 degrees, giving
// z = -0.707 and w = 0.707.
void Node::updateRotationQuat() {
    // A rotation skew is applied to the matrix directly, so the quaternion
    // then carries no rotation about Z.
    const float halfRadX = degreesToRadians(_rotationX) / 2.f;
    const float halfRadY = degreesToRadians(_rotationY) / 2.f;
    const float halfRadZ = _rotationZ_X == _rotationZ_Y ? degreesToRadians(-_rotationZ_X) / 2.f : 0.f;
    const float sinX = std::sin(halfRadX), cosX = std::cos(halfRadX);
    const float sinY = std::sin(halfRadY), cosY = std::cos(halfRadY);
    const float sinZ = std::sin(halfRadZ), cosZ = std::cos(halfRadZ);
    _rotationQuat.x = sinX * cosY * cosZ - cosX * sinY * sinZ;
    _rotationQuat.y = cosX * sinY * cosZ + sinX * cosY * sinZ;
    _rotationQuat.z = cosX * cosY * sinZ - sinX * sinY * cosZ;
    _rotationQuat.w = cosX * cosY * cosZ + sinX * sinY * sinZ;
}

void Node::updateRotation3D() {
    const float x = _rotationQuat.x, y = _rotationQuat.y, z = _rotationQuat.z, w = _rotationQuat.w;
    _rotationX = radiansToDegrees(std::atan2(2.f * (w * x + y * z), 1.f - 2.f * (x * x + y * y)));
    float sy = 2.f * (w * y - z * x);
    // Rounding can push the value slightly past 1 or -1, where asin returns NaN. The resulting Y
    // angle lies between -90 and 90, so a larger one set earlier comes back as an equivalent set
    // of three angles.
    sy = std::max(-1.f, std::min(1.f, sy));
    _rotationY = radiansToDegrees(std::asin(sy));
    // Negated to mirror updateRotationQuat: z = -0.707 and w = 0.707 give atan2(-1, 0) = -90
    // degrees, stored as 90.
    _rotationZ_X = _rotationZ_Y = radiansToDegrees(-std::atan2(2.f * (w * z + x * y), 1.f - 2.f * (y * y + z * z)));
}

// ---------------------------------------------------------------------------
// Anchor for position

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    if (ignore == _ignoreAnchorPointForPosition) return;
    _ignoreAnchorPointForPosition = ignore;
    markTransformDirty();
}

bool Node::isIgnoreAnchorPointForPosition() const {
    return _ignoreAnchorPointForPosition;
}

// ---------------------------------------------------------------------------
// Children

void Node::childrenAlloc() {
    _children.reserve(4);
}

bool Node::canAdopt(const Node* child) const {
    GX_ASSERT(child != nullptr, "a null node cannot be added as a child");
    GX_ASSERT(child != this, "a node cannot be its own child");
    GX_ASSERT(!child || !child->_parent, "the child already has a parent: remove it from there first");
    // With a handler that returns, the misuse is refused instead of
    // corrupting the tree.
    return child && child != this && !child->_parent;
}

void Node::addChild(Node* child) {
    // Must precede the next line, which reads fields of the child to fill in the arguments. The
    // overload called there checks again for its direct callers.
    if (!canAdopt(child)) return;
    addChild(child, child->_localZOrder, child->_name);
}

void Node::addChild(Node* child, int localZOrder) {
    if (!canAdopt(child)) return;
    addChild(child, localZOrder, child->_name);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!canAdopt(child)) return;
    // Only the tag is stored; the empty string is a filler and the child keeps the name it had.
    addChildHelper(child, localZOrder, tag, std::string(), true);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!canAdopt(child)) return;
    // Only the name is stored; INVALID_TAG is a filler and the child keeps its tag.
    addChildHelper(child, localZOrder, INVALID_TAG, name, false);
}

// Appends at the end and leaves the sorting to sortAllChildren. The order is written straight into
// the field, since setLocalZOrder would work through a parent that is not set yet.
void Node::insertChild(Node* child, int z) {
    _transformUpdated = true;
    _reorderChildDirty = true;
    _children.pushBack(child);
    child->_localZOrder = z;
}

void Node::addChildHelper(Node* child, int localZOrder, int tag, const std::string& name, bool setTag) {
    if (!child) return;
    if (_children.empty()) childrenAlloc();

    // The name may be the child's own: copy before the child stores it again.
    const std::string nameCopy = name;
    insertChild(child, localZOrder);
    // Tag or name is set before adoptChild, which may run onEnter, so the child's callbacks
    // already see the new identity.
    if (setTag)
        child->setTag(tag);
    else
        child->setName(nameCopy);
    adoptChild(child);
}

void Node::adoptChild(Node* child) {
    child->setParent(this);
    child->setOrderOfArrival(static_cast<int>(s_globalOrderOfArrival++));

    // Under a parent that is not running the child simply waits: the parent's own onEnter passes
    // over all its children later.
    if (_running) {
        child->onEnter();
        // A child joining a node whose transition already finished has
        // nothing to wait for.
        if (_isTransitionFinished) child->onEnterTransitionDidFinish();
    }

    // Recomputes this node and from there every child, not just the new one, so adding many
    // children to a cascading node repeats the work for the earlier ones.
    if (_cascadeColorEnabled) updateCascadeColor();
    if (_cascadeOpacityEnabled) updateCascadeOpacity();
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : _children) {
        // Searches direct children only and returns the first match in the current list order, so
        // with duplicate tags the result may change after a sort.
        if (child && child->_tag == tag) return child;
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    const uint64_t hash = hashName(name);
    for (Node* child : _children) {
        if (child->_hashOfName == hash && child->_name == name) return child;
    }
    return nullptr;
}

// A leading "//" searches at every depth, "/" separates levels, and each part is a regular
// expression. A callback that returns true ends the whole search. For "//a/.." the prefix and the
// suffix are cut off, leaving "a", which becomes "[[:alnum:]]+/a": children called a below
// children with alphanumeric names.
void Node::enumerateChildren(const std::string& name, std::function<bool(Node*)> callback) const {
    // Nobody to report matches to: searching would only burn time.
    if (!callback) return;

    const size_t length = name.length();
    size_t subStart = 0;
    size_t subLength = length;

    bool searchRecursively = false;
    if (length > 2 && name[0] == '/' && name[1] == '/') {
        searchRecursively = true;
        subStart = 2;
        subLength -= 2;
    }

    bool searchFromParent = false;
    if (length > 3 && name[length - 3] == '/' && name[length - 2] == '.' && name[length - 1] == '.') {
        searchFromParent = true;
        // Prefix and suffix can share a slash: "//.." has length 4, leaving 2 after the prefix.
        // Subtracting 3 from an unsigned 2 would wrap around, hence the zero.
        subLength = subLength >= 3 ? subLength - 3 : 0;
    }

    std::string newName = name.substr(subStart, subLength);
    if (searchFromParent) newName.insert(0, "[[:alnum:]]+/");

    if (searchRecursively)
        doEnumerateRecursive(this, newName, callback);
    else
        doEnumerate(newName, callback);
}

// Tries the pattern below this node first, then goes into each child in turn. True means that a
// callback asked to stop, and it is passed straight up through all levels.
bool Node::doEnumerateRecursive(const Node* node, const std::string& name, std::function<bool(Node*)> callback) const {
    if (node->doEnumerate(name, callback)) return true;
    const Vector<Node*>& children = node->getChildren();
    for (size_t i = 0; i < children.size(); ++i) {
        if (doEnumerateRecursive(children.at(i), name, callback)) return true;
    }
    return false;
}

bool Node::doEnumerate(std::string name, std::function<bool(Node*)> callback) const {
    // Splits off the first level: "a/b" looks for "a" here and hands "b" to each match. The name
    // is passed by value, so cutting it down leaves the caller's string alone.
    size_t pos = name.find('/');
    std::string searchName = name;
    bool needRecursive = false;
    if (pos != std::string::npos) {
        searchName = name.substr(0, pos);
        name.erase(0, pos + 1);
        needRecursive = true;
    }

    // A malformed pattern matches nothing rather than aborting the program.
    std::regex pattern;
    try {
        // Compiled on each call, which in a recursive search means once for every node reached.
        pattern = std::regex(searchName);
    } catch (const std::regex_error&) {
        return false;
    }

    for (size_t i = 0; i < _children.size(); ++i) {
        Node* child = _children.at(i);
        // The whole name has to match, so the pattern "a" does not find "ab". Characters such as
        // "." in the pattern keep their special meaning.
        if (!std::regex_match(child->_name, pattern)) continue;
        if (needRecursive) {
            if (child->doEnumerate(name, callback)) return true;
        } else if (callback(child)) {
            return true;
        }
    }
    return false;
}

Vector<Node*>& Node::getChildren() {
    return _children;
}
const Vector<Node*>& Node::getChildren() const {
    return _children;
}
ssize_t Node::getChildrenCount() const {
    return static_cast<ssize_t>(_children.size());
}

void Node::setParent(Node* parent) {
    _parent = parent;
    // The model-view matrix depends on the parent, so a new one needs a recomputation although no
    // property of this node changed.
    _transformUpdated = _transformDirty = _inverseDirty = true;
}

Node* Node::getParent() {
    return _parent;
}
const Node* Node::getParent() const {
    return _parent;
}

Scene* Node::getScene() const {
    // The search starts at the parent, so a node without one gets null from here, whatever its own
    // type.
    if (!_parent) return nullptr;
    Node* root = _parent;
    while (root->_parent) root = root->_parent;
    // The topmost node may be an ordinary node in a tree that is not attached to a scene; the cast
    // then gives null.
    return dynamic_cast<Scene*>(root);
}

void Node::removeFromParent() {
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent) _parent->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (_children.empty()) return;
    const std::ptrdiff_t index = _children.getIndex(child);
    if (index != -1) detachChild(child, index, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    releaseAllChildren(_children, cleanup);
}

// The order counts: exit callbacks and cleanup run while the child can still reach its parent, and
// the link is cut last. Without cleanup the child keeps its actions and timers, paused by onExit,
// and goes on with them when it is added to a running node again.
void Node::releaseChild(Node* child, bool cleanup) {
    if (_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    child->setParent(nullptr);
}

void Node::releaseAllChildren(Vector<Node*>& list, bool cleanup) {
    for (size_t i = 0; i < list.size(); ++i) releaseChild(list.at(i), cleanup);
    list.clear();
}

void Node::detachChild(Node* child, ssize_t index, bool doCleanup) {
    releaseChild(child, doCleanup);
    // The exit callbacks may have reshuffled the list: erase the child where
    // it is now, not where it was found.
    if (static_cast<size_t>(index) < _children.size() && _children.at(index) == child) {
        _children.erase(static_cast<size_t>(index));
    } else {
        const std::ptrdiff_t now = _children.getIndex(child);
        if (now != -1) _children.erase(static_cast<size_t>(now));
    }
}

// A new arrival number puts the child after siblings of equal order, even when the order itself
// stays the same. The list is not moved here but sorted at the next sortAllChildren.
void Node::reorderChild(Node* child, int localZOrder) {
    _reorderChildDirty = true;
    child->setOrderOfArrival(static_cast<int>(s_globalOrderOfArrival++));
    child->_localZOrder = localZOrder;
}

// Local order decides first, arrival breaks ties. Nodes given as (order, arrival) of (0, 5), (0,
// 3) and (-1, 9) end up as (-1, 9), (0, 3), (0, 5).
bool Node::nodeComparisonLess(Node* a, Node* b) {
    return a->getLocalZOrder() < b->getLocalZOrder() ||
           (a->getLocalZOrder() == b->getLocalZOrder() && a->_orderOfArrival < b->_orderOfArrival);
}

void Node::sortNodes(Vector<Node*>& nodes) {
    std::stable_sort(nodes.begin(), nodes.end(), nodeComparisonLess);
}

void Node::sortAllChildren() {
    if (!_reorderChildDirty) return;
    sortNodes(_children);
    _reorderChildDirty = false;
}

// ---------------------------------------------------------------------------
// Identity and user slots

int Node::getTag() const {
    return _tag;
}
void Node::setTag(int tag) {
    _tag = tag;
}
const std::string& Node::getName() const {
    return _name;
}

void Node::setName(const std::string& name) {
    _name = name;
    // Name and hash must change together: getChildByName skips a child whose hash does not match
    // without looking at the name.
    _hashOfName = hashName(_name);
}

void* Node::getUserData() {
    return _userData;
}
const void* Node::getUserData() const {
    return _userData;
}
// A bare pointer that the node neither copies nor frees; its lifetime stays with the caller.
void Node::setUserData(void* userData) {
    _userData = userData;
}
Ref* Node::getUserObject() {
    return _userObject;
}
const Ref* Node::getUserObject() const {
    return _userObject;
}

void Node::setUserObject(Ref* userObject) {
    _userObject = userObject;
}

GLProgram* Node::getGLProgram() const {
    return _glProgramState ? _glProgramState->getGLProgram() : nullptr;
}

void Node::setGLProgramState(GLProgramState* glProgramState) {
    if (glProgramState == _glProgramState) return;
    _glProgramState = glProgramState;
    if (_glProgramState) _glProgramState->setNodeBinding(this);
}

void Node::setGLProgram(GLProgram* glProgram) {
    // Keeps the present state object, with whatever has been set on it, when it already uses this
    // program.
    if (_glProgramState && _glProgramState->getGLProgram() == glProgram) return;
    _glProgramState = GLProgramState::getOrCreateWithGLProgram(glProgram);
    if (_glProgramState) _glProgramState->setNodeBinding(this);
}

// ---------------------------------------------------------------------------
// Life cycle

bool Node::isRunning() const {
    return _running;
}

void Node::onEnter() {
    // When the script reports the event as handled, nothing below runs: no callback, no children
    // and no change of _running.
    if (isJavascriptLike(_scriptType) && ScriptEngineManager::sendNodeEventToScript(this, kNodeOnEnter)) return;

    if (_onEnterCallback) _onEnterCallback();
    if (_componentContainer && !_componentContainer->isEmpty()) _componentContainer->onEnter();

    _isTransitionFinished = false;
    // The size is read afresh on each round, so a child appended by a callback in this loop is
    // still entered. While _running is false, adoptChild does not do it.
    for (size_t i = 0; i < _children.size(); ++i) _children.at(i)->onEnter();

    // Comes after the callbacks on purpose: what they started while _running was false was handed
    // over as paused, and this sets it going.
    resume();
    _running = true;

    if (isLuaLike(_scriptType)) ScriptEngineManager::sendNodeEventToScriptAlways(this, kNodeOnEnter);
}

void Node::onEnterTransitionDidFinish() {
    if (isJavascriptLike(_scriptType) &&
        ScriptEngineManager::sendNodeEventToScript(this, kNodeOnEnterTransitionDidFinish))
        return;

    if (_onEnterTransitionDidFinishCallback) _onEnterTransitionDidFinishCallback();

    _isTransitionFinished = true;
    for (size_t i = 0; i < _children.size(); ++i) _children.at(i)->onEnterTransitionDidFinish();

    if (isLuaLike(_scriptType)) ScriptEngineManager::sendNodeEventToScriptAlways(this, kNodeOnEnterTransitionDidFinish);
}

void Node::onExitTransitionDidStart() {
    if (isJavascriptLike(_scriptType) &&
        ScriptEngineManager::sendNodeEventToScript(this, kNodeOnExitTransitionDidStart))
        return;

    if (_onExitTransitionDidStartCallback) _onExitTransitionDidStartCallback();

    for (size_t i = 0; i < _children.size(); ++i) _children.at(i)->onExitTransitionDidStart();

    if (isLuaLike(_scriptType)) ScriptEngineManager::sendNodeEventToScriptAlways(this, kNodeOnExitTransitionDidStart);
}

void Node::onExit() {
    if (isJavascriptLike(_scriptType) && ScriptEngineManager::sendNodeEventToScript(this, kNodeOnExit)) return;

    if (_onExitCallback) _onExitCallback();
    if (_componentContainer && !_componentContainer->isEmpty()) _componentContainer->onExit();

    // The node is paused and no longer running before its children exit, the reverse of onEnter,
    // where the children come first.
    pause();
    _running = false;

    for (size_t i = 0; i < _children.size(); ++i) _children.at(i)->onExit();

    if (isLuaLike(_scriptType)) ScriptEngineManager::sendNodeEventToScriptAlways(this, kNodeOnExit);
}

// Ends the actions and timers of the whole subtree. Event listeners are not touched here; they are
// removed by the destructor or when the dispatcher is replaced.
void Node::cleanup() {
    if (isLuaLike(_scriptType)) ScriptEngineManager::sendNodeEventToScriptAlways(this, kNodeOnCleanup);
    if (isJavascriptLike(_scriptType) && ScriptEngineManager::sendNodeEventToScript(this, kNodeOnCleanup)) return;

    stopAllActions();
    unscheduleAllCallbacks();

    for (size_t i = 0; i < _children.size(); ++i) _children.at(i)->cleanup();
}

// ---------------------------------------------------------------------------
// Drawing and visiting

void Node::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    (void)renderer;
    (void)transform;
    (void)flags;
}

// Uses the model-view matrix left by the latest visit, so it does not pick up property changes
// made since.
void Node::draw() {
    draw(_director->getRenderer(), _modelViewTransform, 1);
}

void Node::visit() {
    visit(_director->getRenderer(), _director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW), 1);
}

// Settles the position, merges the dirty flags and refreshes the model-view matrix, in that order,
// because a new position marks the transform dirty and the flags are read afterwards. It has to
// run before drawing or visiting children, which receive its results.
uint32_t Node::processParentFlags(const Mat4& parentTransform, uint32_t parentFlags) {
    if (_usingNormalizedPosition && ((parentFlags & FLAGS_CONTENT_SIZE_DIRTY) || _normalizedPositionDirty)) {
        // Without a parent there is no size to be a fraction of: the
        // position stays as it is until the node gets one.
        if (_parent) {
            const Size& size = _parent->getContentSize();
            // Written into the field directly, since setPosition would end normalized mode. (0.5,
            // 0.25) in a parent of 200 x 100 gives (100, 25).
            _position.x = _normalizedPosition.x * size.width;
            _position.y = _normalizedPosition.y * size.height;
            markTransformDirty();
            _normalizedPositionDirty = false;
        }
    }

    // Flags only accumulate on the way down: a moved ancestor changes the model-view matrix of
    // every descendant, including those with no change of their own.
    uint32_t flags = parentFlags;
    if (_transformUpdated) flags |= FLAGS_TRANSFORM_DIRTY;
    if (_contentSizeDirty) flags |= FLAGS_CONTENT_SIZE_DIRTY;

    // (The product written straight into the member: no temporary per node.)
    if (flags & FLAGS_DIRTY_MASK) Mat4::multiply(parentTransform, getNodeToParentTransform(), &_modelViewTransform);

    // Consumed here, so a second call without a change in between reports only what the parent
    // passes in.
    _transformUpdated = false;
    _contentSizeDirty = false;
    return flags;
}

Mat4 Node::transformModelView(const Mat4& parentTransform) {
    return parentTransform * getNodeToParentTransform();
}

bool Node::isVisitableByVisitingCamera() const {
    const Camera* camera = Camera::getVisitingCamera();
    // Without a visiting camera the node counts as visible. Otherwise one common bit is enough:
    // mask 3 fits a camera flag of 2, mask 1 does not.
    return camera == nullptr || (camera->getCameraFlag() & _cameraMask) != 0;
}

void Node::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // Hides the whole subtree. The flags are not consumed either, so they stay pending until the
    // node is visited again.
    if (!_visible) return;

    const uint32_t flags = processParentFlags(parentTransform, parentFlags);

    // Every push needs the pop at the end, so a return added in between would leave the stack one
    // level too deep for the siblings.
    _director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    _director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, _modelViewTransform);

    // Decides only about this node's own drawing. The children are visited in either case, since
    // each has its own mask.
    const bool visibleByCamera = isVisitableByVisitingCamera();

    if (!_children.empty()) {
        // The split below relies on sorted children, because the first loop stops at the first
        // order that is not negative. Orders -2, -1, 0, 3 are visited as -2, -1, this node, 0, 3;
        // the index carries over, so no child is visited twice.
        sortAllChildren();
        size_t i = 0;
        // The list is re-read at every step: a child may remove itself.
        for (; i < _children.size(); ++i) {
            Node* child = _children.at(i);
            if (child && child->_localZOrder < 0)
                child->visit(renderer, _modelViewTransform, flags);
            else
                break;
        }
        if (visibleByCamera) draw(renderer, _modelViewTransform, flags);
        for (; i < _children.size(); ++i) _children.at(i)->visit(renderer, _modelViewTransform, flags);
    } else if (visibleByCamera) {
        draw(renderer, _modelViewTransform, flags);
    }

    _director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

// The box is in the parent's coordinates. Size 100 x 50, anchor (0.5, 0.5) and position (200, 100)
// without scale or rotation give origin (150, 75). Children that stick out are not included.
Rect Node::getBoundingBox() const {
    Rect rect(0, 0, _contentSize.width, _contentSize.height);
    return RectApplyAffineTransform(rect, getNodeToParentAffineTransform());
}

Rect Node::boundingBox() const {
    return getBoundingBox();
}

// ---------------------------------------------------------------------------
// Services

void Node::setEventDispatcher(EventDispatcher* dispatcher) {
    if (dispatcher == _eventDispatcher) return;
    // Listeners are dropped and not moved to the new dispatcher, so they have to be registered
    // again. The setters for the action manager and the scheduler treat running actions and timers
    // the same way.
    if (_eventDispatcher) _eventDispatcher->removeEventListenersForTarget(this, false);
    _eventDispatcher = dispatcher;
}

EventDispatcher* Node::getEventDispatcher() const {
    return _eventDispatcher;
}

void Node::setActionManager(ActionManager* actionManager) {
    if (actionManager == _actionManager) return;
    if (_actionManager) _actionManager->removeAllActionsFromTarget(this);
    _actionManager = actionManager;
}

ActionManager* Node::getActionManager() {
    return _actionManager;
}
const ActionManager* Node::getActionManager() const {
    return _actionManager;
}

Action* Node::runAction(Action* action) {
    // On a node that is not running, the action is added paused and starts with the resume in
    // onEnter.
    _actionManager->addAction(action, this, !_running);
    return action;
}

void Node::stopAllActions() {
    _actionManager->removeAllActionsFromTarget(this);
}

void Node::stopActionByTag(int tag) {
    _actionManager->removeActionByTag(tag, this);
}

void Node::setScheduler(Scheduler* scheduler) {
    if (scheduler == _scheduler) return;
    if (_scheduler) _scheduler->unscheduleAllForTarget(this);
    _scheduler = scheduler;
}

Scheduler* Node::getScheduler() {
    return _scheduler;
}
const Scheduler* Node::getScheduler() const {
    return _scheduler;
}

void Node::scheduleUpdate() {
    scheduleUpdateWithPriority(0);
}

void Node::scheduleUpdateWithPriority(int priority) {
    _scheduler->scheduleUpdate(this, priority, !_running);
}

void Node::unscheduleUpdate() {
    _scheduler->unscheduleUpdate(this);
    if (_updateScriptHandler) {
        if (ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine())
            engine->removeScriptHandler(_updateScriptHandler);
        // Zero means no handler; clearing it keeps the destructor from removing the same handler a
        // second time.
        _updateScriptHandler = 0;
    }
}

void Node::schedule(gxScheduleSelector selector, float interval) {
    _scheduler->schedule(selector, this, interval, GX_REPEAT_FOREVER, 0.f, !_running);
}

// Two std::function objects cannot be compared, so the key is the only handle by which this
// callback can be unscheduled on its own.
void Node::schedule(const std::function<void(float)>& callback, float interval, const std::string& key) {
    _scheduler->schedule(callback, this, interval, GX_REPEAT_FOREVER, 0.f, !_running, key);
}

void Node::scheduleOnce(gxScheduleSelector selector, float delay) {
    // Interval and repeat count are both zero, which leaves the delay as the only timing that
    // matters.
    _scheduler->schedule(selector, this, 0.f, 0, delay, !_running);
}

void Node::scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key) {
    _scheduler->schedule(callback, this, 0.f, 0, delay, !_running, key);
}

void Node::unschedule(gxScheduleSelector selector) {
    if (selector == nullptr) return;
    _scheduler->unschedule(selector, this);
}

void Node::unschedule(const std::string& key) {
    _scheduler->unschedule(key, this);
}

void Node::unscheduleAllCallbacks() {
    _scheduler->unscheduleAllForTarget(this);
}

// Covers this node alone. The children are resumed by their own onEnter, so calling this on a
// parent does not wake a paused subtree.
void Node::resume() {
    _scheduler->resumeTarget(this);
    _actionManager->resumeTarget(this);
    _eventDispatcher->resumeEventListenersForTarget(this, false);
}

void Node::pause() {
    _scheduler->pauseTarget(this);
    _actionManager->pauseTarget(this);
    _eventDispatcher->pauseEventListenersForTarget(this, false);
}

void Node::update(float delta) {
    if (_updateScriptHandler) {
        if (ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine()) {
            SchedulerScriptData data(_updateScriptHandler, delta, this);
            ScriptEvent event(kScheduleEvent, &data);
            engine->sendEvent(&event);
        }
    }
    if (_componentContainer && !_componentContainer->isEmpty()) _componentContainer->visit(delta);
}

// ---------------------------------------------------------------------------
// Matrices

void Node::updateTransform() {
    for (size_t i = 0; i < _children.size(); ++i) _children.at(i)->updateTransform();
}

// Returns a reference to a cache that is rebuilt in place, so a caller who needs the old value has
// to copy it. Without skew, a point is scaled, moved back by the scaled anchor, rotated and then
// moved to the position. With anchor (50, 25) in points, scale 2 and position (200, 100), the
// origin lands at (100, 50) and the anchor at (200, 100).
const Mat4& Node::getNodeToParentTransform() const {
    if (!_transformDirty) return _transform;

    float x = _position.x;
    float y = _position.y;
    const float z = _positionZ;
    // Adding the anchor offset cancels its later subtraction at scale 1, so the position then
    // marks the node's origin: x = 200 with an anchor of 50 becomes 250 and ends at 200 again.
    if (_ignoreAnchorPointForPosition) {
        x += _anchorPointInPoints.x;
        y += _anchorPointInPoints.y;
    }

    const bool needsSkew = _skewX != 0.f || _skewY != 0.f;
    // The anchor is scaled in advance because the scale further down multiplies only the axis
    // columns and leaves the translation alone.
    const float ax = _anchorPointInPoints.x * _scaleX;
    const float ay = _anchorPointInPoints.y * _scaleY;
    if (!needsSkew && !_anchorPointInPoints.isZero()) {
        x -= ax;
        y -= ay;
    }

    Mat4::createRotation(_rotationQuat, &_transform);

    if (_rotationZ_X != _rotationZ_Y) {
        // Rotation skew: the X and Y axes turn by different angles.
        const float radiansX = degreesToRadians(-_rotationZ_X);
        const float radiansY = degreesToRadians(-_rotationZ_Y);
        const float cx = std::cos(radiansX);
        const float sx = std::sin(radiansX);
        const float cy = std::cos(radiansY);
        const float sy = std::sin(radiansY);
        float* m = _transform.m;
        // Copied first because each result mixes two old elements; m[1] still needs the old m[0]
        // after that has been overwritten.
        const float m0 = m[0], m1 = m[1], m4 = m[4], m5 = m[5], m8 = m[8], m9 = m[9];
        m[0] = cy * m0 - sx * m1;
        m[4] = cy * m4 - sx * m5;
        m[8] = cy * m8 - sx * m9;
        m[1] = sy * m0 + cx * m1;
        m[5] = sy * m4 + cx * m5;
        m[9] = sy * m8 + cx * m9;
    }

    // The translation to the position, then back by the anchor: the products
    // with the translation matrices written out (the rotation's last column
    // is (0, 0, 0, 1)), summed in the order a full matrix product sums them.
    {
        float* m = _transform.m;
        m[12] = x + ax;
        m[13] = y + ay;
        m[14] = z;
        for (int r = 0; r < 3; ++r) m[12 + r] = (m[r] * -ax + m[4 + r] * -ay) + m[12 + r];
    }

    // Scaling a column equals multiplying by a scale matrix on the right, so the scale acts before
    // the rotation. A factor of 1 changes nothing and is skipped.
    if (_scaleX != 1.f) {
        _transform.m[0] *= _scaleX;
        _transform.m[1] *= _scaleX;
        _transform.m[2] *= _scaleX;
    }
    if (_scaleY != 1.f) {
        _transform.m[4] *= _scaleY;
        _transform.m[5] *= _scaleY;
        _transform.m[6] *= _scaleY;
    }
    if (_scaleZ != 1.f) {
        _transform.m[8] *= _scaleZ;
        _transform.m[9] *= _scaleZ;
        _transform.m[10] *= _scaleZ;
    }

    if (needsSkew) {
        Mat4 skew = Mat4::IDENTITY;
        // The Y skew adds a share of x to y, the X skew a share of y to x: tan(45 degrees) = 1, so
        // the skew matrix alone takes (0, 10) to (10, 10).
        skew.m[1] = std::tan(degreesToRadians(_skewY));
        skew.m[4] = std::tan(degreesToRadians(_skewX));
        _transform = _transform * skew;
        if (!_anchorPointInPoints.isZero()) {
            const float px = _anchorPointInPoints.x;
            const float py = _anchorPointInPoints.y;
            _transform.m[12] += _transform.m[4] * -py + _transform.m[0] * -px;
            _transform.m[13] += _transform.m[5] * -py + _transform.m[1] * -px;
        }
    }

    // Multiplied on the right, so it acts on the node's own coordinates before scale, rotation and
    // position.
    if (_useAdditionalTransform) _transform = _transform * _additionalTransform;

    _transformDirty = false;
    return _transform;
}

// Keeps the X and Y parts of the matrix and drops depth, so a rotation about X or Y survives only
// as its flat projection.
AffineTransform Node::getNodeToParentAffineTransform() const {
    const Mat4& m = getNodeToParentTransform();
    AffineTransform t;
    t.a = m.m[0];
    t.b = m.m[1];
    t.c = m.m[4];
    t.d = m.m[5];
    t.tx = m.m[12];
    t.ty = m.m[13];
    return t;
}

// Each parent is multiplied on the left, so the node's own transform acts first: x = 10 inside a
// parent at x = 100 gives 110. The ancestor's own transform is left out. If it is not above this
// node, the walk runs to the root and the result is the world transform.
Mat4 Node::getNodeToParentTransform(Node* ancestor) const {
    Mat4 t = getNodeToParentTransform();
    for (Node* p = _parent; p != nullptr && p != ancestor; p = p->getParent()) t = p->getNodeToParentTransform() * t;
    return t;
}

AffineTransform Node::getNodeToParentAffineTransform(Node* ancestor) const {
    AffineTransform t = getNodeToParentAffineTransform();
    for (Node* p = _parent; p != nullptr && p != ancestor; p = p->getParent())
        t = AffineTransformConcat(t, p->getNodeToParentAffineTransform());
    return t;
}

// Replaces the cached matrix only; position, scale and rotation keep their values. The next change
// that marks the transform dirty rebuilds the matrix from them, and this one is gone.
void Node::setNodeToParentTransform(const Mat4& transform) {
    _transform = transform;
    _transformDirty = false;
    _transformUpdated = true;
}

AffineTransform Node::nodeToParentTransform() const {
    return getNodeToParentAffineTransform();
}

const Mat4& Node::getParentToNodeTransform() const {
    if (_inverseDirty) {
        _inverse = getNodeToParentTransform().getInversed();
        _inverseDirty = false;
    }
    return _inverse;
}

AffineTransform Node::getParentToNodeAffineTransform() const {
    const Mat4& m = getParentToNodeTransform();
    AffineTransform t;
    t.a = m.m[0];
    t.b = m.m[1];
    t.c = m.m[4];
    t.d = m.m[5];
    t.tx = m.m[12];
    t.ty = m.m[13];
    return t;
}

AffineTransform Node::parentToNodeTransform() const {
    return getParentToNodeAffineTransform();
}

Mat4 Node::getNodeToWorldTransform() const {
    return getNodeToParentTransform(nullptr);
}

AffineTransform Node::getNodeToWorldAffineTransform() const {
    return getNodeToParentAffineTransform(nullptr);
}

AffineTransform Node::nodeToWorldTransform() const {
    return getNodeToWorldAffineTransform();
}

// Nothing is cached: each call walks up to the root and inverts the product, so converting many
// points is cheaper with one stored result.
Mat4 Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().getInversed();
}

AffineTransform Node::getWorldToNodeAffineTransform() const {
    return AffineTransformInvert(getNodeToWorldAffineTransform());
}

AffineTransform Node::worldToNodeTransform() const {
    return getWorldToNodeAffineTransform();
}

void Node::setAdditionalTransform(const Mat4* additionalTransform) {
    if (additionalTransform) {
        // The matrix is copied, so the caller's object need not outlive the call. Passing null
        // switches the extra transform off.
        _additionalTransform = *additionalTransform;
        _useAdditionalTransform = true;
    } else {
        _useAdditionalTransform = false;
    }
    markTransformDirty();
}

// ---------------------------------------------------------------------------
// Conversion

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    const Vec3 p = applyToPoint(getWorldToNodeTransform(), worldPoint.x, worldPoint.y, 0.f);
    return Vec2(p.x, p.y);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    const Vec3 p = applyToPoint(getNodeToWorldTransform(), nodePoint.x, nodePoint.y, 0.f);
    return Vec2(p.x, p.y);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    // Moves the origin from the corner to the anchor: with an anchor of (50, 25) in points, the
    // node-space point (60, 30) becomes (10, 5).
    return convertToNodeSpace(worldPoint) - _anchorPointInPoints;
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + _anchorPointInPoints);
}

// Turns the screen point into a line between the near and far depth, brings both ends into the
// rectangle's space and intersects the line with the plane z = 0. A null camera or an empty
// rectangle is never hit.
bool isScreenPointInRect(const Vec2& point, const Camera* camera, const Mat4& worldToLocal, const Rect& rect,
                         Vec3* hitPoint) {
    if (camera == nullptr || rect.size.width <= 0.f || rect.size.height <= 0.f) return false;

    Vec3 nearPoint = camera->unprojectGL(Vec3(point.x, point.y, -1.f));
    Vec3 farPoint = camera->unprojectGL(Vec3(point.x, point.y, 1.f));
    nearPoint = applyToPoint(worldToLocal, nearPoint.x, nearPoint.y, nearPoint.z);
    farPoint = applyToPoint(worldToLocal, farPoint.x, farPoint.y, farPoint.z);

    const Vec3 dir = farPoint - nearPoint;
    const Vec3 p1(rect.origin.x, rect.origin.y, 0.f);
    const Vec3 p2(rect.origin.x + rect.size.width, rect.origin.y, 0.f);
    const Vec3 p3(rect.origin.x, rect.origin.y + rect.size.height, 0.f);
    Vec3 normal;
    Vec3::cross(p2 - p1, p3 - p1, &normal);

    const float nDotDir = normal.dot(dir);
    // The line runs parallel to the rectangle's plane, so there is no single crossing point, and
    // the division below would be by zero.
    if (nDotDir == 0.f) return false;

    // Solves for the crossing as a fraction of the way from near to far. From z = 10 to z = -10
    // the result is t = 0.5, which puts the hit at z = 0.
    const float t = (normal.dot(p1) - normal.dot(nearPoint)) / nDotDir;
    const Vec3 hit = nearPoint + dir * t;
    // Filled in even when the point then lies outside the rectangle, but left untouched by the
    // early returns above.
    if (hitPoint) *hitPoint = hit;
    return rect.containsPoint(Vec2(hit.x, hit.y));
}

// ---------------------------------------------------------------------------
// Components

bool Node::addComponent(Component* component) {
    // Created on first use, so a node without components carries only a null pointer, which the
    // other component methods treat as empty.
    if (!_componentContainer) _componentContainer = new ComponentContainer(this);
    return _componentContainer->add(component);
}

bool Node::removeComponent(const std::string& name) {
    return _componentContainer ? _componentContainer->remove(name) : false;
}

bool Node::removeComponent(Component* component) {
    return _componentContainer ? _componentContainer->remove(component) : false;
}

void Node::removeAllComponents() {
    if (_componentContainer) _componentContainer->removeAll();
}

Component* Node::getComponent(const std::string& name) {
    return _componentContainer ? _componentContainer->get(name) : nullptr;
}

void Node::updatePhysicsBodyTransform(const Mat4& parentTransform, uint32_t parentFlags, float parentScaleX,
                                      float parentScaleY) {
    (void)parentTransform;
    (void)parentFlags;
    (void)parentScaleX;
    (void)parentScaleY;
}

// ---------------------------------------------------------------------------
// Opacity and colour

uint8_t Node::getOpacity() const {
    return _realOpacity;
}
uint8_t Node::getDisplayedOpacity() const {
    return _displayedOpacity;
}

void Node::setOpacity(uint8_t opacity) {
    _displayedOpacity = _realOpacity = opacity;
    updateCascadeOpacity();
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The product is cut to a whole number: 128 under a parent of 128 gives 64.25, stored as 64.
    // Children receive this displayed value, so each cascading level multiplies in once more,
    // while _realOpacity keeps what the caller set.
    _displayedOpacity = static_cast<uint8_t>(_realOpacity * parentOpacity / 255.0);
    updateColor();
    if (_cascadeOpacityEnabled) {
        for (size_t i = 0; i < _children.size(); ++i) _children.at(i)->updateDisplayedOpacity(_displayedOpacity);
    }
}

bool Node::isCascadeOpacityEnabled() const {
    return _cascadeOpacityEnabled;
}

void Node::setCascadeOpacityEnabled(bool cascadeOpacityEnabled) {
    if (_cascadeOpacityEnabled == cascadeOpacityEnabled) return;
    _cascadeOpacityEnabled = cascadeOpacityEnabled;
    if (cascadeOpacityEnabled)
        updateCascadeOpacity();
    else
        disableCascadeOpacity();
}

const Color3B& Node::getColor() const {
    return _realColor;
}
const Color3B& Node::getDisplayedColor() const {
    return _displayedColor;
}

void Node::setColor(const Color3B& color) {
    _displayedColor = _realColor = color;
    updateCascadeColor();
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    // Works per channel like the opacity: 200 under 100 gives 78.4, stored as 78. A white parent
    // has 255 in each channel and leaves the colour unchanged.
    _displayedColor.r = static_cast<uint8_t>(_realColor.r * parentColor.r / 255.0);
    _displayedColor.g = static_cast<uint8_t>(_realColor.g * parentColor.g / 255.0);
    _displayedColor.b = static_cast<uint8_t>(_realColor.b * parentColor.b / 255.0);
    updateColor();
    if (_cascadeColorEnabled) {
        for (size_t i = 0; i < _children.size(); ++i) _children.at(i)->updateDisplayedColor(_displayedColor);
    }
}

bool Node::isCascadeColorEnabled() const {
    return _cascadeColorEnabled;
}

void Node::setCascadeColorEnabled(bool cascadeColorEnabled) {
    if (_cascadeColorEnabled == cascadeColorEnabled) return;
    _cascadeColorEnabled = cascadeColorEnabled;
    if (_cascadeColorEnabled)
        updateCascadeColor();
    else
        disableCascadeColor();
}

void Node::setOpacityModifyRGB(bool value) {
    (void)value;
}
bool Node::isOpacityModifyRGB() const {
    return false;
}

void Node::updateCascadeOpacity() {
    // 255 is the neutral factor, used without a parent and under a parent that does not cascade.
    uint8_t parentOpacity = 255;
    if (_parent != nullptr && _parent->isCascadeOpacityEnabled()) parentOpacity = _parent->getDisplayedOpacity();
    updateDisplayedOpacity(parentOpacity);
}

void Node::disableCascadeOpacity() {
    _displayedOpacity = _realOpacity;
    // Passing 255 takes this node's share out of the children, which return to their own opacity
    // and hand it on if they cascade themselves.
    for (size_t i = 0; i < _children.size(); ++i) _children.at(i)->updateDisplayedOpacity(255);
}

void Node::updateCascadeColor() {
    Color3B parentColor = Color3B::WHITE;
    if (_parent && _parent->isCascadeColorEnabled()) parentColor = _parent->getDisplayedColor();
    updateDisplayedColor(parentColor);
}

void Node::disableCascadeColor() {
    for (size_t i = 0; i < _children.size(); ++i) _children.at(i)->updateDisplayedColor(Color3B::WHITE);
}

// Nothing to refresh in a plain node. Subclasses with colour data of their own override this, and
// it runs before the children are updated.
void Node::updateColor() {}

// ---------------------------------------------------------------------------
// Camera mask

void Node::setCameraMask(unsigned short mask, bool applyChildren) {
    _cameraMask = mask;
    // Reaches only the children present now; one added later keeps the mask it brings along.
    if (applyChildren) {
        for (size_t i = 0; i < _children.size(); ++i) _children.at(i)->setCameraMask(mask, applyChildren);
    }
}

} // namespace gx
