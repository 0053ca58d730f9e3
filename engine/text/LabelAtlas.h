#pragma once

#include <string>

#include "engine/scene/AtlasNode.h"
#include "engine/text/LabelProtocol.h"

namespace gx {

// A fixed-cell text: one quad per byte of its string, cut from a texture of
// equal cells that start at a first character. Uses no font or font atlas.
class LabelAtlas : public AtlasNode, public LabelProtocol {
public:
    // An empty, uninitialised label.
    [[nodiscard]] static LabelAtlas* create();
    [[nodiscard]] static LabelAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth,
                                            int itemHeight, int startCharMap);

    [[nodiscard]] bool initWithString(const std::string& text, Texture2D* texture, int itemWidth, int itemHeight,
                                      int startCharMap);
    [[nodiscard]] bool initWithString(const std::string& text, const std::string& charMapFile, int itemWidth,
                                      int itemHeight, int startCharMap);

    void updateAtlasValues() override;
    void setString(const std::string& label) override;
    const std::string& getString() const override { return _string; }
    std::string getDescription() const override;
    void updateColor() override;

protected:
    LabelAtlas() = default;

    std::string _string;
    int _mapStartChar = 0;
};

} // namespace gx
