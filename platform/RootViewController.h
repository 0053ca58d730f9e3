#pragma once

// Owns the game's GL view and keeps the game in landscape. A rotation (on
// this platform: the window resized) tells the application the view's new
// size.

namespace gx {
class GLViewImpl;
}

class RootViewController {
public:
    // Orientation numbers: 1 portrait, 3 landscape right, 4 landscape left;
    // masks: portrait 2, landscape left 8, landscape right 16.
    static constexpr int kLandscapeMask = 24;
    static constexpr int kSupportedMask = 26;

    // Holds a reference to the view.
    explicit RootViewController(gx::GLViewImpl* view);
    ~RootViewController();
    RootViewController(const RootViewController&) = delete;
    RootViewController& operator=(const RootViewController&) = delete;

    gx::GLViewImpl* getView() const { return _view; }

    static bool shouldAutorotateToInterfaceOrientation(int orientation) { return orientation == 3 || orientation == 4; }
    // not called in play: an iOS-only callback; no Linux counterpart
    static int supportedInterfaceOrientations() { return kSupportedMask; }
    static bool shouldAutorotate() { return true; }
    // not called in play: an iOS-only callback; no Linux counterpart
    static bool prefersStatusBarHidden() { return true; }
    // The view follows its new size in pixels (width, height), letterboxed to
    // the design size, and the application hears of it.
    void didRotateFromInterfaceOrientation(int width, int height);

private:
    gx::GLViewImpl* _view = nullptr;
};
