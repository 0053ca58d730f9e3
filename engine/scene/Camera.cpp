/*
 * Turns a node's transform and a projection into the matrices, viewport and frame buffer of one
 * rendering pass. The view is the inverse of the node's world transform, and the cached matrices
 * are checked against that transform whenever they are asked for, so a moved node needs no
 * notification. A running camera is kept in its scene's camera list, and changes to its depth or
 * frame buffer mark the order of that list stale. apply() has to come before clearBackground(),
 * which draws into whatever target and viewport are current.
 */
#include "engine/scene/Camera.h"

#include "engine/renderer/RenderContext.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/scene/Director.h"
#include "engine/scene/CameraBackgroundBrush.h"
#include "engine/scene/Scene.h"

#include "engine/renderer/FrameBuffer.h"

namespace gx {

const Camera* Camera::s_visitingCamera = nullptr;

void Camera::setVisitingCamera(const Camera* camera) {
    s_visitingCamera = camera;
    if (!camera) {
        RenderContext::clearVisitingView();
        return;
    }
    RenderContext::View view;
    view.active = true;
    view.viewMatrix = camera->getNodeToWorldTransform().getInversed();
    view.viewProjection = camera->getViewProjectionMatrix();
    Director* director = Director::getInstance();
    view.viewport = director->getWinSize();
    Scene* scene = director->getRunningScene();
    view.culls = scene && camera == scene->getDefaultCamera();
    view.visibleRect = Rect(director->getVisibleOrigin(), director->getVisibleSize());
    RenderContext::setVisitingView(view);
}
// Unlike a camera's own viewport, this one goes to glViewport unscaled, so the 1 by 1 it starts
// with means a single pixel until setDefaultViewport() is called.
Viewport Camera::s_defaultViewport;

namespace {

// m × (x, y, z, w), column-major.
void multiplyVec4(const Mat4& m, const float in[4], float out[4]) {
    for (int row = 0; row < 4; ++row) {
        out[row] = m.m[row] * in[0] + m.m[4 + row] * in[1] + m.m[8 + row] * in[2] + m.m[12 + row] * in[3];
    }
}

// The rotation held by an orthonormal matrix (columns are the axes).
Quaternion quaternionFromAxes(const Vec3& x, const Vec3& y, const Vec3& z) {
    const float m00 = x.x, m10 = x.y, m20 = x.z;
    const float m01 = y.x, m11 = y.y, m21 = y.z;
    const float m02 = z.x, m12 = z.y, m22 = z.z;
    Quaternion q;
    const float trace = m00 + m11 + m22;
    // The trace equals 4w² − 1, so a positive one means w is large enough to divide by. Otherwise
    // the largest diagonal element picks the component to start from, which keeps the divisor away
    // from zero. A half turn about z has the diagonal −1, −1, 1: the last branch gets s = 4, z = 1
    // and w = 0.
    if (trace > 0.f) {
        const float s = 0.5f / std::sqrt(trace + 1.f);
        q.w = 0.25f / s;
        q.x = (m21 - m12) * s;
        q.y = (m02 - m20) * s;
        q.z = (m10 - m01) * s;
    } else if (m00 > m11 && m00 > m22) {
        const float s = 2.f * std::sqrt(1.f + m00 - m11 - m22);
        q.w = (m21 - m12) / s;
        q.x = 0.25f * s;
        q.y = (m01 + m10) / s;
        q.z = (m02 + m20) / s;
    } else if (m11 > m22) {
        const float s = 2.f * std::sqrt(1.f + m11 - m00 - m22);
        q.w = (m02 - m20) / s;
        q.x = (m01 + m10) / s;
        q.y = 0.25f * s;
        q.z = (m12 + m21) / s;
    } else {
        const float s = 2.f * std::sqrt(1.f + m22 - m00 - m11);
        q.w = (m10 - m01) / s;
        q.x = (m02 + m20) / s;
        q.y = (m12 + m21) / s;
        q.z = 0.25f * s;
    }
    const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (n > 0.f) {
        q.x /= n;
        q.y /= n;
        q.z /= n;
        q.w /= n;
    }
    return q;
}

} // namespace

Camera::Camera() {
    _projection = Mat4::IDENTITY;
    _view = Mat4::IDENTITY;
    _viewInv = Mat4::IDENTITY;
    _viewProjection = Mat4::IDENTITY;
    _clearBrush = CameraBackgroundBrush::createDepthBrush(1.f);
}

Camera::~Camera() {
    // A camera destroyed without exiting (its parent went while running)
    // must not stay in its scene's list.
    setScene(nullptr);
}

Camera* Camera::create() {
    Camera* camera = new (std::nothrow) Camera();
    if (!autoreleasedOrNull(camera, camera && camera->initDefault())) return nullptr;
    camera->setDepth(0);
    return camera;
}

Camera* Camera::getDefaultCamera() {
    Scene* scene = Director::getInstance()->getRunningScene();
    return scene ? scene->getDefaultCamera() : nullptr;
}

bool Camera::initDefault() {
    const Size size = _director->getWinSize();
    switch (_director->getProjection()) {
    case Director::Projection::_3D: {
        const float zeye = _director->getZEye();
        (void)initPerspective(60.f, size.width / size.height, 10.f, zeye + size.height / 2.f); // cannot fail
        // The position has to be set first, because lookAt() takes its direction from it. On a 960
        // by 640 window the camera sits over (480, 320) and looks straight at that point of the z
        // = 0 plane.
        setPosition3D(Vec3(size.width / 2.f, size.height / 2.f, zeye));
        lookAt(Vec3(size.width / 2.f, size.height / 2.f, 0.f), Vec3(0.f, 1.f, 0.f));
        break;
    }
    case Director::Projection::_2D:
        (void)initOrthographic(size.width, size.height, -1024.f, 1024.f); // cannot fail
        setPosition3D(Vec3(0.f, 0.f, 0.f));
        setRotation3D(Vec3(0.f, 0.f, 0.f));
        break;
    default:
        break;
    }
    return true;
}

bool Camera::initPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane) {
    _fieldOfView = fieldOfView;
    _aspectRatio = aspectRatio;
    _nearPlane = nearPlane;
    _farPlane = farPlane;
    Mat4::createPerspective(_fieldOfView, _aspectRatio, _nearPlane, _farPlane, &_projection);
    // A new projection leaves the node's transform alone, so the comparison in getViewMatrix()
    // would not notice it and the flag must be raised here.
    _viewProjectionDirty = true;
    _frustumDirty = true;
    _type = Type::PERSPECTIVE;
    return true;
}

bool Camera::initOrthographic(float zoomX, float zoomY, float nearPlane, float farPlane) {
    _zoomX = zoomX;
    _zoomY = zoomY;
    _nearPlane = nearPlane;
    _farPlane = farPlane;
    // The bounds start at 0, which puts the camera's own origin at the bottom left of the view
    // instead of its middle.
    Mat4::createOrthographicOffCenter(0.f, _zoomX, 0.f, _zoomY, _nearPlane, _farPlane, &_projection);
    _viewProjectionDirty = true;
    _frustumDirty = true;
    _type = Type::ORTHOGRAPHIC;
    return true;
}

// Builds three perpendicular axes and stores them as the node's rotation. The z axis points from
// the target back to the camera, since the view looks down −z. The target is in the same space as
// getPosition3D(), and up must not be parallel to the line of sight, or the cross product has no
// direction.
void Camera::lookAt(const Vec3& target, const Vec3& up) {
    Vec3 upv = up;
    upv.normalize();
    Vec3 zaxis = getPosition3D() - target;
    zaxis.normalize();
    Vec3 xaxis;
    Vec3::cross(upv, zaxis, &xaxis);
    xaxis.normalize();
    Vec3 yaxis;
    Vec3::cross(zaxis, xaxis, &yaxis);
    yaxis.normalize();
    setRotationQuat(quaternionFromAxes(xaxis, yaxis, zaxis));
}

const Mat4& Camera::getViewMatrix() const {
    const Mat4 viewInv = getNodeToWorldTransform();
    // Comparing with the transform used last time saves the inversion while the node stands still.
    // The constructor sets both cached matrices to the identity, so they agree from the start.
    if (std::memcmp(viewInv.m, _viewInv.m, sizeof(viewInv.m)) != 0) {
        _viewProjectionDirty = true;
        _frustumDirty = true;
        _viewInv = viewInv;
        _view = viewInv.getInversed();
    }
    return _view;
}

const Mat4& Camera::getViewProjectionMatrix() const {
    // Called for its side effect: it raises the dirty flag when the node has moved.
    getViewMatrix();
    if (_viewProjectionDirty) {
        _viewProjectionDirty = false;
        _viewProjection = _projection * _view;
    }
    return _viewProjection;
}

void Camera::setAdditionalProjection(const Mat4& mat) {
    // Multiplying from the left applies mat after the existing projection. Repeated calls
    // accumulate until an init method sets a new projection.
    _projection = mat * _projection;
    getViewProjectionMatrix();
    _viewProjectionDirty = true;
}

Vec2 Camera::projectGL(const Vec3& src) const {
    const Size viewport = _director->getWinSize();
    const float in[4] = {src.x, src.y, src.z, 1.f};
    float clip[4];
    multiplyVec4(getViewProjectionMatrix(), in, clip);
    // Dividing by w gives −1 to 1 across the window. On a width of 960, 0 becomes 480 and 0.5
    // becomes 720.
    const float ndcX = clip[0] / clip[3];
    const float ndcY = clip[1] / clip[3];
    return Vec2((ndcX + 1.f) * 0.5f * viewport.width, (ndcY + 1.f) * 0.5f * viewport.height);
}

Vec3 Camera::unprojectGL(const Vec3& src) const {
    Vec3 dst;
    unproject(_director->getWinSize(), &src, &dst);
    return dst;
}

void Camera::unproject(const Size& viewport, const Vec3* src, Vec3* dst) const {
    float screen[4] = {src->x / viewport.width, src->y / viewport.height, src->z, 1.f};
    // Reverses the mapping of projectGL(): on a width of 960, 720 has become 0.75 and now turns
    // into 0.5. Depth goes from 0..1 to −1..1 in the same way.
    screen[0] = screen[0] * 2.f - 1.f;
    screen[1] = screen[1] * 2.f - 1.f;
    screen[2] = screen[2] * 2.f - 1.f;
    float world[4];
    multiplyVec4(getViewProjectionMatrix().getInversed(), screen, world);
    if (world[3] != 0.f) {
        world[0] /= world[3];
        world[1] /= world[3];
        world[2] /= world[3];
    }
    dst->set(world[0], world[1], world[2]);
}

float Camera::getDepthInView(const Mat4& transform) const {
    const Mat4 view = getNodeToWorldTransform().getInversed();
    // Only the third row of the view matrix is needed, applied to the translation in elements 12
    // to 14. The sign is flipped because the view looks down −z: an unrotated camera at z = 500
    // gives 400 for an origin at z = 100.
    return -(view.m[2] * transform.m[12] + view.m[6] * transform.m[13] + view.m[10] * transform.m[14] + view.m[14]);
}

void Camera::setDepth(int8_t depth) {
    if (_depth == depth) return;
    _depth = depth;
    if (_scene) _scene->setCameraOrderDirty();
}

int Camera::getRenderOrder() const {
    int order = 0;
    if (_fbo)
        order = static_cast<int>(_fbo->getFID()) << 8;
    else
        order = 127 << 8;
    // The depth lies between −128 and 127, so the ranges of neighbouring ids cannot overlap: id 2
    // ends at 639 and id 3 begins at 640.
    return order + _depth;
}

void Camera::onEnter() {
    if (_scene == nullptr) {
        if (Scene* scene = getScene()) setScene(scene);
    }
    Node::onEnter();
}

void Camera::onExit() {
    // Only cameras of the running tree render.
    setScene(nullptr);
    Node::onExit();
}

// Leaves the old scene's list before joining the new one; null only leaves. The list holds plain
// pointers, so a camera must be out of it before it is destroyed. Erasing keeps the others in
// order, so only joining marks the order stale.
void Camera::setScene(Scene* scene) {
    if (_scene == scene) return;
    if (_scene) {
        std::vector<Camera*>& cameras = _scene->_cameras;
        auto it = std::find(cameras.begin(), cameras.end(), this);
        if (it != cameras.end()) cameras.erase(it);
        _scene = nullptr;
    }
    if (scene) {
        _scene = scene;
        std::vector<Camera*>& cameras = _scene->_cameras;
        if (std::find(cameras.begin(), cameras.end(), this) == cameras.end()) {
            cameras.push_back(this);
            _scene->setCameraOrderDirty();
        }
    }
}

void Camera::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    _viewProjectionUpdated = _transformUpdated;
    Node::visit(renderer, parentTransform, parentFlags);
}

void Camera::clearBackground() {
    if (_clearBrush) _clearBrush->drawBackground(this);
}

void Camera::apply() {
    applyFrameBufferObject();
    applyViewport();
}

void Camera::applyFrameBufferObject() {
    if (_fbo)
        _fbo->applyFBO();
    else
        experimental::FrameBuffer::applyDefaultFBO();
}

void Camera::applyViewport() {
    if (_fbo) {
        const unsigned int w = _fbo->getWidth();
        const unsigned int h = _fbo->getHeight();
        // Fractions become whole pixels here, with the remainder cut off: a left of 0.5 in a
        // buffer 512 wide starts at 256.
        glViewport(static_cast<GLint>(_viewport._left * w), static_cast<GLint>(_viewport._bottom * h),
                   static_cast<GLsizei>(w * _viewport._width), static_cast<GLsizei>(h * _viewport._height));
        return;
    }
    // Drawing to the screen ignores the camera's own _viewport.
    glViewport(static_cast<GLint>(s_defaultViewport._left), static_cast<GLint>(s_defaultViewport._bottom),
               static_cast<GLsizei>(s_defaultViewport._width), static_cast<GLsizei>(s_defaultViewport._height));
}

void Camera::setFrameBufferObject(experimental::FrameBuffer* frameBuffer) {
    _fbo = frameBuffer;
    // The frame buffer's id is part of getRenderOrder().
    if (_scene) _scene->setCameraOrderDirty();
}

void Camera::setBackgroundBrush(CameraBackgroundBrush* brush) {
    _clearBrush = brush;
}

} // namespace gx
