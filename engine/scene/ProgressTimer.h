#pragma once

#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/renderer/CustomCommand.h"
#include "engine/scene/Node.h"

namespace gx {

class Sprite;

// Shows the part of a sprite's image that grows with a percentage: a pie
// sector swept clockwise from 12 o'clock around the midpoint (radial), or a
// rectangle growing from the midpoint (bar). It does not draw the sprite: it
// builds textured triangles of its own from the sprite's quad, colour,
// texture and blend function, and draws them in one call.
class ProgressTimer : public Node {
public:
    enum class Type {
        RADIAL = 0,
        BAR = 1,
    };

    // The sprite must not be null.
    [[nodiscard]] static ProgressTimer* create(Sprite* sprite);

    ~ProgressTimer() override;

    [[nodiscard]] bool initWithSprite(Sprite* sprite);

    Type getType() const { return _type; }
    // A different type drops the vertex data; nothing is drawn until the next rebuild.
    void setType(Type type);

    float getPercentage() const { return _percentage; }
    // Clamped to 0..100; a value equal to the stored one changes nothing.
    void setPercentage(float percentage);

    Sprite* getSprite() const { return _sprite.get(); }
    void setSprite(Sprite* sprite);

    // Each axis clamped to 0..1 of the sprite; shows at the next rebuild.
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return _midpoint; }

    // Per axis, 1 lets the bar grow along it with the percentage, 0 keeps it
    // at full extent. Shows at the next rebuild.
    void setBarChangeRate(const Vec2& barChangeRate) { _barChangeRate = barChangeRate; }
    const Vec2& getBarChangeRate() const { return _barChangeRate; }

    // Radial timers sweep counterclockwise when set. Rebuilds at once.
    void setReverseDirection(bool reverse);
    bool isReverseDirection() const { return _reverseDirection; }

    int getVertexCount() const { return _vertexDataCount; }
    const V2F_C4B_T2F* getVertexData() const { return _vertexData; }

    // Colour and opacity are the sprite's.
    const Color3B& getColor() const override;
    void setColor(const Color3B& color) override;
    uint8_t getOpacity() const override;
    void setOpacity(uint8_t opacity) override;
    void updateColor() override;

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    using Node::draw;

    void onDraw(const Mat4& transform, uint32_t flags);

protected:
    ProgressTimer();

    void updateProgress();
    void updateRadial();
    void updateBar();
    void freeVertexData();
    bool allocateVertexData(int count);

    // Position and texture coordinate of a point given in 0..1 across the sprite.
    Tex2F textureCoordFromAlphaPoint(Vec2 alpha) const;
    Vec2 vertexFromAlphaPoint(const Vec2& alpha) const;
    // Corner k of the unit square in sweep order, starting at the top.
    Vec2 boundaryTexCoord(int index) const;

    Type _type = Type::RADIAL;
    Vec2 _midpoint;
    Vec2 _barChangeRate;
    float _percentage = 0.0f;
    RefPtr<Sprite> _sprite;
    int _vertexDataCount = 0;
    V2F_C4B_T2F* _vertexData = nullptr;
    bool _reverseDirection = false;
    // The midpoint changed since the fan's fixed vertices were written.
    bool _fanStale = false;
    CustomCommand _customCommand;
};

} // namespace gx
