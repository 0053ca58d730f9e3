#pragma once

namespace gx {

class Image;

// Lends the director (a layer below) what it needs of fonts and labels: the
// font-cache purges of its memory purge and reset, and the statistics labels
// with their font image. Idempotent; the application and every label call it.
class TextServices {
public:
    static void install();
    // The statistics font: "." to "~" drawn white (premultiplied) in cells of
    // 12 x 32 pixels along the top row of a 999 x 54 image. Autoreleased-free:
    // the caller releases it. Null when no monospaced font can be opened.
    static Image* makeStatsImage();
};

} // namespace gx
