#pragma once

// A GL view with no surface of its own: the view logic (frame and design
// sizes, touch handling, the default frame buffer) for tests that draw into
// whatever GL context is current, or need no GL at all.

#include "engine/scene/GLView.h"

namespace gx::test {

class BareGLView : public GLView {
public:
    void end() override {}
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override {}
    void setIMEKeyboardState(bool) override {}
};

} // namespace gx::test
