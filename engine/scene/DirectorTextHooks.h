#pragma once

#include <functional>
#include <string>

namespace gx {

class Image;
class Node;
class Texture2D;

// What the director needs from the text layer, which sits above it: the text
// layer fills these in (TextServices::install); left empty, the director
// purges no font caches and draws no statistics.
struct DirectorTextHooks {
    // The memory purge: bitmap-font configurations and font atlases.
    std::function<void()> purgeFontCaches;
    // The director's reset: bitmap-font configurations and the font engine.
    std::function<void()> resetFontCaches;
    // The statistics font image: the characters "." to "~" light on
    // transparent, in cells of 12 x 32 pixels along its top row. Null on failure.
    std::function<Image*()> makeStatsImage;
    // A character-map label over the texture (cells 12 x 32 from "."), with
    // the content scale factor ignored; null on failure.
    std::function<Node*(const std::string& text, Texture2D* texture)> createStatsLabel;
    std::function<void(Node* label, const std::string& text)> setStatsLabelText;
    std::function<std::string(Node* label)> getStatsLabelText;

    static DirectorTextHooks& get() {
        static DirectorTextHooks hooks;
        return hooks;
    }
};

} // namespace gx
