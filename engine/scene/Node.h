#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vector.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/math/Geometry.h"
#include "engine/math/Mat4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/AffineTransform.h"
#include "engine/base/Types.h"

namespace gx {

class Director;
class Scheduler;
class ActionManager;
class EventDispatcher;
class Action;
class Renderer;
class Scene;
class Camera;
class Component;
class ComponentContainer;
class GLProgram;
class GLProgramState;

// The element of the scene graph. The order in which the virtual operations
// are declared is part of the contract: derived classes override by slot.
class Node : public Ref {
public:
    // Bits handed from parent to child during a traversal.
    enum {
        FLAGS_TRANSFORM_DIRTY = 1u << 0,
        FLAGS_CONTENT_SIZE_DIRTY = 1u << 1,
        FLAGS_DIRTY_MASK = FLAGS_TRANSFORM_DIRTY | FLAGS_CONTENT_SIZE_DIRTY,
    };

    // Tag value meaning "no tag".
    static constexpr int INVALID_TAG = -1;

    [[nodiscard]] static Node* create();

    // ---- 1. destruction -------------------------------------------------
    virtual ~Node();

    // ---- 2. description -------------------------------------------------
    virtual std::string getDescription() const;

    // ---- 3. z-order -----------------------------------------------------
    virtual void setLocalZOrder(int localZOrder);
    virtual void setZOrder(int localZOrder);
    virtual void setLocalZOrderValue(int localZOrder);
    virtual int getLocalZOrder() const;
    virtual int getZOrder() const;
    virtual void setGlobalZOrder(float globalZOrder);
    virtual float getGlobalZOrder() const;

    // ---- 4. scale -------------------------------------------------------
    virtual void setScaleX(float scaleX);
    virtual float getScaleX() const;
    virtual void setScaleY(float scaleY);
    virtual float getScaleY() const;
    virtual void setScaleZ(float scaleZ);
    virtual float getScaleZ() const;
    virtual void setScale(float scale);
    virtual float getScale() const;
    virtual void setScale(float scaleX, float scaleY);

    // ---- 5. position ----------------------------------------------------
    virtual void setPosition(const Vec2& position);
    virtual void setNormalizedPosition(const Vec2& position);
    virtual const Vec2& getPosition() const;
    virtual const Vec2& getNormalizedPosition() const;
    virtual void setPosition(float x, float y);
    virtual void getPosition(float* x, float* y) const;
    virtual void setPositionX(float x);
    virtual float getPositionX() const;
    virtual void setPositionY(float y);
    virtual float getPositionY() const;
    virtual void setPosition3D(const Vec3& position);
    virtual Vec3 getPosition3D() const;
    virtual void setPositionZ(float positionZ);
    virtual void setVertexZ(float vertexZ);
    virtual float getPositionZ() const;
    virtual float getVertexZ() const;

    // ---- 6. skew, anchor, size, visibility ------------------------------
    virtual void setSkewX(float skewX);
    virtual float getSkewX() const;
    virtual void setSkewY(float skewY);
    virtual float getSkewY() const;
    virtual void setAnchorPoint(const Vec2& anchorPoint);
    virtual const Vec2& getAnchorPoint() const;
    virtual const Vec2& getAnchorPointInPoints() const;
    virtual void setContentSize(const Size& contentSize);
    virtual const Size& getContentSize() const;
    virtual void setVisible(bool visible);
    virtual bool isVisible() const;

    // ---- 7. rotation ----------------------------------------------------
    virtual void setRotation(float rotation);
    virtual float getRotation() const;
    virtual void setRotation3D(const Vec3& rotation);
    virtual Vec3 getRotation3D() const;
    virtual void setRotationQuat(const Quaternion& quat);
    virtual Quaternion getRotationQuat() const;
    virtual void setRotationSkewX(float rotationX);
    virtual void setRotationX(float rotationX);
    virtual float getRotationSkewX() const;
    virtual float getRotationX() const;
    virtual void setRotationSkewY(float rotationY);
    virtual void setRotationY(float rotationY);
    virtual float getRotationSkewY() const;
    virtual float getRotationY() const;

    // ---- 8. anchor for position -----------------------------------------
    virtual void setIgnoreAnchorPointForPosition(bool ignore);
    virtual bool isIgnoreAnchorPointForPosition() const;

    // ---- 9. adding children ---------------------------------------------
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);

    // ---- 10. finding children -------------------------------------------
    virtual Node* getChildByTag(int tag) const;
    virtual Node* getChildByName(const std::string& name) const;
    // Walks the tree with a name pattern (see the .cpp); the callback
    // returns true to stop the search.
    virtual void enumerateChildren(const std::string& name, std::function<bool(Node*)> callback) const;
    virtual Vector<Node*>& getChildren();
    virtual const Vector<Node*>& getChildren() const;
    virtual ssize_t getChildrenCount() const;
    virtual void setParent(Node* parent);
    virtual Node* getParent();
    virtual const Node* getParent() const;

    // ---- 11. removing and ordering children -----------------------------
    virtual void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    virtual void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    virtual void reorderChild(Node* child, int localZOrder);
    virtual void sortAllChildren();

    // ---- 12. identity and user slots ------------------------------------
    virtual int getTag() const;
    virtual void setTag(int tag);
    virtual const std::string& getName() const;
    virtual void setName(const std::string& name);
    virtual void* getUserData();
    virtual const void* getUserData() const;
    virtual void setUserData(void* userData);
    virtual Ref* getUserObject();
    virtual const Ref* getUserObject() const;
    virtual void setUserObject(Ref* userObject);
    virtual void setGLProgram(GLProgram* glProgram);
    virtual void setGLProgramState(GLProgramState* glProgramState);

    // ---- 13. life cycle -------------------------------------------------
    virtual bool isRunning() const;
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    virtual void onExitTransitionDidStart();
    virtual void cleanup();

    // ---- 14. drawing ----------------------------------------------------
    virtual void draw(Renderer* renderer, const Mat4& transform, uint32_t flags);
    virtual void draw();
    virtual void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    virtual void visit();

    // ---- 15. scene and bounds -------------------------------------------
    virtual Scene* getScene() const;
    virtual Rect getBoundingBox() const;
    virtual Rect boundingBox() const;

    // ---- 16. services ---------------------------------------------------
    virtual void setEventDispatcher(EventDispatcher* dispatcher);
    virtual EventDispatcher* getEventDispatcher() const;
    virtual void setActionManager(ActionManager* actionManager);
    virtual ActionManager* getActionManager();
    virtual const ActionManager* getActionManager() const;
    virtual Action* runAction(Action* action);
    virtual void setScheduler(Scheduler* scheduler);
    virtual Scheduler* getScheduler();
    virtual const Scheduler* getScheduler() const;
    virtual void resume();
    virtual void pause();
    virtual void update(float delta);

    // ---- 17. matrices ---------------------------------------------------
    virtual void updateTransform();
    virtual const Mat4& getNodeToParentTransform() const;
    virtual AffineTransform getNodeToParentAffineTransform() const;
    virtual Mat4 getNodeToParentTransform(Node* ancestor) const;
    virtual AffineTransform getNodeToParentAffineTransform(Node* ancestor) const;
    virtual void setNodeToParentTransform(const Mat4& transform);
    virtual AffineTransform nodeToParentTransform() const;
    virtual const Mat4& getParentToNodeTransform() const;
    virtual AffineTransform getParentToNodeAffineTransform() const;
    virtual AffineTransform parentToNodeTransform() const;
    virtual Mat4 getNodeToWorldTransform() const;
    virtual AffineTransform getNodeToWorldAffineTransform() const;
    virtual AffineTransform nodeToWorldTransform() const;
    virtual Mat4 getWorldToNodeTransform() const;
    virtual AffineTransform getWorldToNodeAffineTransform() const;
    virtual AffineTransform worldToNodeTransform() const;

    // ---- 18. components -------------------------------------------------
    virtual bool addComponent(Component* component);
    virtual bool removeComponent(const std::string& name);
    virtual bool removeComponent(Component* component);
    virtual void removeAllComponents();
    virtual void updatePhysicsBodyTransform(const Mat4& parentTransform, uint32_t parentFlags, float parentScaleX,
                                            float parentScaleY);

    // ---- 19. opacity and colour -----------------------------------------
    virtual uint8_t getOpacity() const;
    virtual uint8_t getDisplayedOpacity() const;
    virtual void setOpacity(uint8_t opacity);
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual bool isCascadeOpacityEnabled() const;
    virtual void setCascadeOpacityEnabled(bool cascadeOpacityEnabled);
    virtual const Color3B& getColor() const;
    virtual const Color3B& getDisplayedColor() const;
    virtual void setColor(const Color3B& color);
    virtual void updateDisplayedColor(const Color3B& parentColor);
    virtual bool isCascadeColorEnabled() const;
    virtual void setCascadeColorEnabled(bool cascadeColorEnabled);
    virtual void setOpacityModifyRGB(bool value);
    virtual bool isOpacityModifyRGB() const;

    // ---- 20. camera mask, init, cascading -------------------------------
    virtual void setCameraMask(unsigned short mask, bool applyChildren = true);
    [[nodiscard]] virtual bool init();
    virtual void updateCascadeOpacity();
    virtual void disableCascadeOpacity();
    virtual void updateCascadeColor();
    virtual void disableCascadeColor();
    virtual void updateColor();

    // ---- non-virtual operations -----------------------------------------
    void setOrderOfArrival(int orderOfArrival);
    int getOrderOfArrival() const { return _orderOfArrival; }

    template <typename T>
    T getChildByTag(int tag) const {
        return static_cast<T>(getChildByTag(tag));
    }
    template <typename T>
    T getChildByName(const std::string& name) const {
        return static_cast<T>(getChildByName(name));
    }

    // Owner callbacks run by the life-cycle operations.
    void setOnEnterCallback(const std::function<void()>& callback) { _onEnterCallback = callback; }
    const std::function<void()>& getOnEnterCallback() const { return _onEnterCallback; }
    void setOnExitCallback(const std::function<void()>& callback) { _onExitCallback = callback; }
    const std::function<void()>& getOnExitCallback() const { return _onExitCallback; }
    void setOnEnterTransitionDidFinishCallback(const std::function<void()>& callback) {
        _onEnterTransitionDidFinishCallback = callback;
    }
    const std::function<void()>& getOnEnterTransitionDidFinishCallback() const {
        return _onEnterTransitionDidFinishCallback;
    }
    void setOnExitTransitionDidStartCallback(const std::function<void()>& callback) {
        _onExitTransitionDidStartCallback = callback;
    }
    const std::function<void()>& getOnExitTransitionDidStartCallback() const {
        return _onExitTransitionDidStartCallback;
    }

    // Actions.
    void stopAllActions();
    void stopActionByTag(int tag);

    // Timers and the per-frame update. Anything registered while the node
    // is not running starts paused.
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    void schedule(gxScheduleSelector selector, float interval);
    void schedule(const std::function<void(float)>& callback, float interval, const std::string& key);
    void scheduleOnce(gxScheduleSelector selector, float delay);
    void scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key);
    void unschedule(gxScheduleSelector selector);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();

    // Components.
    Component* getComponent(const std::string& name);

    // Shader program state.
    GLProgramState* getGLProgramState() const { return _glProgramState; }
    GLProgram* getGLProgram() const;

    // Transform helpers.
    void setAdditionalTransform(const Mat4* additionalTransform);
    Mat4 transformModelView(const Mat4& parentTransform);
    uint32_t processParentFlags(const Mat4& parentTransform, uint32_t parentFlags);
    bool isVisitableByVisitingCamera() const;
    unsigned short getCameraMask() const { return _cameraMask; }
    const Mat4& getModelViewTransform() const { return _modelViewTransform; }

    // Point conversion between this node's space and world space.
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;

    // Script hooks.
    int getScriptType() const { return _scriptType; }
    int getScriptHandler() const { return _scriptHandler; }
    int getUpdateScriptHandler() const { return _updateScriptHandler; }

    Director* getDirector() const { return _director; }

    // The counter shared by every node (and the protected children of
    // ProtectedNode) that hands out arrival numbers; starts at 1.
    static unsigned int getGlobalOrderOfArrival() { return s_globalOrderOfArrival; }

protected:
    Node();

    // Marks the node-to-parent matrix, its inverse and the traversal flag stale.
    void markTransformDirty() { _transformUpdated = _transformDirty = _inverseDirty = true; }
    void updateRotationQuat();
    void updateRotation3D();
    void childrenAlloc();
    void insertChild(Node* child, int z);
    void addChildHelper(Node* child, int localZOrder, int tag, const std::string& name, bool setTag);
    void detachChild(Node* child, ssize_t index, bool doCleanup);
    // Takes in a child already put into one of this node's lists (shared with
    // ProtectedNode): parent link, arrival order, entry callbacks while this
    // node runs, then this node's colour and opacity cascades.
    void adoptChild(Node* child);
    // Whether child may be added here (not null, not this node, no parent yet);
    // asserts on misuse.
    bool canAdopt(const Node* child) const;
    // Lets a child go (shared with ProtectedNode): its exit callbacks while this
    // node runs, its cleanup when asked, then the parent link is cut. The child
    // stays in whatever list held it.
    void releaseChild(Node* child, bool cleanup);
    // releaseChild for every entry of `list`, then empties it. Indexed walk: an
    // exit callback may touch the list (and grow it).
    void releaseAllChildren(Vector<Node*>& list, bool cleanup);
    bool doEnumerate(std::string name, std::function<bool(Node*)> callback) const;
    bool doEnumerateRecursive(const Node* node, const std::string& name, std::function<bool(Node*)> callback) const;

    // Sorting helper shared with ProtectedNode: z-order, then arrival.
    static bool nodeComparisonLess(Node* a, Node* b);
    static void sortNodes(Vector<Node*>& nodes);

    static unsigned int s_globalOrderOfArrival;

    float _rotationX = 0.f;
    float _rotationY = 0.f;
    float _rotationZ_X = 0.f;
    float _rotationZ_Y = 0.f;
    Quaternion _rotationQuat;

    float _scaleX = 1.f;
    float _scaleY = 1.f;
    float _scaleZ = 1.f;

    Vec2 _position;
    float _positionZ = 0.f;
    Vec2 _normalizedPosition;
    bool _usingNormalizedPosition = false;
    bool _normalizedPositionDirty = false;

    float _skewX = 0.f;
    float _skewY = 0.f;

    Vec2 _anchorPointInPoints;
    Vec2 _anchorPoint;
    Size _contentSize;
    bool _contentSizeDirty = true;

    Mat4 _modelViewTransform;
    mutable Mat4 _transform;
    mutable bool _transformDirty = true;
    mutable Mat4 _inverse;
    mutable bool _inverseDirty = true;
    Mat4 _additionalTransform;
    bool _useAdditionalTransform = false;
    bool _transformUpdated = true;

    int _localZOrder = 0;
    float _globalZOrder = 0.f;

    Vector<Node*> _children;
    Node* _parent = nullptr;
    Director* _director = nullptr;

    int _tag = INVALID_TAG;
    std::string _name;
    uint64_t _hashOfName = 0;

    void* _userData = nullptr;
    RefPtr<Ref> _userObject;
    RefPtr<GLProgramState> _glProgramState;

    int _orderOfArrival = 0;

    RefPtr<Scheduler> _scheduler;
    RefPtr<ActionManager> _actionManager;
    RefPtr<EventDispatcher> _eventDispatcher;

    bool _running = false;
    bool _visible = true;
    bool _ignoreAnchorPointForPosition = false;
    bool _reorderChildDirty = false;
    bool _isTransitionFinished = false;

    int _scriptHandler = 0;
    int _updateScriptHandler = 0;
    int _scriptType = 0;

    ComponentContainer* _componentContainer = nullptr;

    uint8_t _displayedOpacity = 255;
    uint8_t _realOpacity = 255;
    Color3B _displayedColor;
    Color3B _realColor;
    bool _cascadeColorEnabled = false;
    bool _cascadeOpacityEnabled = false;

    unsigned short _cameraMask = 1;

    std::function<void()> _onEnterCallback;
    std::function<void()> _onExitCallback;
    std::function<void()> _onEnterTransitionDidFinishCallback;
    std::function<void()> _onExitTransitionDidStartCallback;

private:
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
};

// Casts a ray through the screen point via the camera and answers whether it
// hits the rectangle, given in the space that worldToLocal maps into.
bool isScreenPointInRect(const Vec2& point, const Camera* camera, const Mat4& worldToLocal, const Rect& rect,
                         Vec3* hitPoint);

} // namespace gx
