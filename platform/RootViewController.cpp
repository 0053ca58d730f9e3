/*
 * Keeps one reference to the GL view from construction to destruction and passes a window resize
 * on in order, first to the view, then to the application.
 */
#include "platform/RootViewController.h"

#include "engine/platform/Application.h"
#include "engine/platform/linux/GLViewImpl.h"
#include "engine/scene/Director.h"

RootViewController::RootViewController(gx::GLViewImpl* view) : _view(view) {
    if (_view) _view->retain();
}

RootViewController::~RootViewController() {
    if (_view) _view->release();
}

void RootViewController::didRotateFromInterfaceOrientation(int width, int height) {
    // Without a director or its GL view the resize is dropped; hasInstance comes first, so
    // getInstance is not asked for a missing director.
    if (!gx::Director::hasInstance() || !gx::Director::getInstance()->getOpenGLView()) return;
    // The picture follows the window, letterboxed to the design size.
    if (_view) _view->resizeFrame(static_cast<float>(width), static_cast<float>(height));
    if (gx::Application* app = gx::Application::getInstance()) app->applicationScreenSizeChanged(width, height);
}
