#pragma once

#include "engine/scene/Layer.h"

namespace gx {

class Texture2D;

// A node that draws one texture with a blend function (sprites, batch nodes).
class TextureProtocol : public BlendProtocol {
public:
    ~TextureProtocol() override {}
    virtual Texture2D* getTexture() const = 0;
    virtual void setTexture(Texture2D* texture) = 0;
};

} // namespace gx
