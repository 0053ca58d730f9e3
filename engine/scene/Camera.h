#pragma once

#include "engine/base/RefPtr.h"

#include "engine/scene/Node.h"

namespace gx {

class CameraBackgroundBrush;
namespace experimental {
class FrameBuffer;
}

// The part of a frame buffer a camera draws into, as fractions of its size
// (or, for the class-wide default, in pixels).
struct Viewport {
    float _left = 0.f;
    float _bottom = 0.f;
    float _width = 1.f;
    float _height = 1.f;
    Viewport() = default;
    Viewport(float left, float bottom, float width, float height)
        : _left(left), _bottom(bottom), _width(width), _height(height) {}
};

// Flags a camera tests against node camera masks.
struct CameraFlag {
    enum : unsigned short {
        DEFAULT = 1,
        USER1 = 1 << 1,
        USER2 = 1 << 2,
        USER3 = 1 << 3,
        USER4 = 1 << 4,
        USER5 = 1 << 5,
        USER6 = 1 << 6,
        USER7 = 1 << 7,
        USER8 = 1 << 8,
    };
};

// Supplies projection, view, viewport and frame buffer for one pass of a
// scene's tree, and clears its background with a brush first.
class Camera : public Node {
public:
    enum class Type {
        PERSPECTIVE = 1,
        ORTHOGRAPHIC = 2,
    };

    // Plain view frustum cache: six planes and a "needs rebuilding" state.
    struct Plane {
        Vec3 normal{0.f, 0.f, 1.f};
        float distance = 0.f;
    };
    struct Frustum {
        Plane planes[6];
        bool clipZ = true;
    };

    [[nodiscard]] static Camera* create();
    // The default camera of the director's running scene, or null.
    static Camera* getDefaultCamera();
    // The camera whose pass is being drawn, or null outside a scene's render.
    static const Camera* getVisitingCamera() { return s_visitingCamera; }
    // Also tells the renderer the view its commands are seen through.
    static void setVisitingCamera(const Camera* camera);
    static const Viewport& getDefaultViewport() { return s_defaultViewport; }
    static void setDefaultViewport(const Viewport& viewport) { s_defaultViewport = viewport; }

    ~Camera() override;

    void onEnter() override;
    void onExit() override;
    using Node::visit;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

    virtual void lookAt(const Vec3& target, const Vec3& up = Vec3(0.f, 1.f, 0.f));

    // Fits the camera to the director's window size and projection mode.
    [[nodiscard]] bool initDefault();
    [[nodiscard]] bool initPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane);
    [[nodiscard]] bool initOrthographic(float zoomX, float zoomY, float nearPlane, float farPlane);

    const Mat4& getProjectionMatrix() const { return _projection; }
    const Mat4& getViewMatrix() const;
    const Mat4& getViewProjectionMatrix() const;
    void setAdditionalProjection(const Mat4& mat);

    // World point to window point (points, origin bottom left).
    Vec2 projectGL(const Vec3& src) const;
    // Window point with depth (0 near, 1 far) to world point.
    Vec3 unprojectGL(const Vec3& src) const;
    void unproject(const Size& viewport, const Vec3* src, Vec3* dst) const;
    // Distance in front of the camera of the transform's origin.
    float getDepthInView(const Mat4& transform) const;

    unsigned short getCameraFlag() const { return _cameraFlag; }
    void setCameraFlag(unsigned short flag) { _cameraFlag = flag; }
    Type getType() const { return _type; }

    int8_t getDepth() const { return _depth; }
    // Also marks the scene's camera order stale.
    void setDepth(int8_t depth);
    // Frame buffer id × 256 (127 × 256 for the screen) plus the depth.
    int getRenderOrder() const;

    float getFOV() const { return _fieldOfView; }
    float getNearPlane() const { return _nearPlane; }
    float getFarPlane() const { return _farPlane; }
    float getZoomX() const { return _zoomX; }
    float getZoomY() const { return _zoomY; }
    float getAspectRatio() const { return _aspectRatio; }

    void clearBackground();
    void apply();
    void applyFrameBufferObject();
    void applyViewport();
    void setViewport(const Viewport& viewport) { _viewport = viewport; }
    const Viewport& getViewport() const { return _viewport; }
    void setFrameBufferObject(experimental::FrameBuffer* frameBuffer);
    experimental::FrameBuffer* getFrameBufferObject() const { return _fbo; }

    void setBackgroundBrush(CameraBackgroundBrush* brush);
    CameraBackgroundBrush* getBackgroundBrush() const { return _clearBrush; }

    Scene* getOwnerScene() const { return _scene; }
    void setScene(Scene* scene);

    bool isViewProjectionUpdated() const { return _viewProjectionUpdated; }
    bool isFrustumDirty() const { return _frustumDirty; }

    Camera();

protected:
    Scene* _scene = nullptr;
    Mat4 _projection;
    mutable Mat4 _view;
    mutable Mat4 _viewInv;
    mutable Mat4 _viewProjection;
    Vec3 _up;
    Type _type = Type::ORTHOGRAPHIC;
    float _fieldOfView = 0.f;
    float _zoomX = 0.f;
    float _zoomY = 0.f;
    float _aspectRatio = 0.f;
    float _nearPlane = 0.f;
    float _farPlane = 0.f;
    mutable bool _viewProjectionDirty = true;
    bool _viewProjectionUpdated = false;
    unsigned short _cameraFlag = CameraFlag::DEFAULT;
    mutable Frustum _frustum;
    mutable bool _frustumDirty = true;
    int8_t _depth = -1;
    RefPtr<CameraBackgroundBrush> _clearBrush;
    Viewport _viewport;
    RefPtr<experimental::FrameBuffer> _fbo;

    static const Camera* s_visitingCamera;
    static Viewport s_defaultViewport;
};

} // namespace gx
