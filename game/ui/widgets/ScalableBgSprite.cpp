/*
 * Builds a resizable box out of separately loaded images, places them around the node's origin and
 * can redraw it as a partly filled bar. The factories store the measurements first and then build
 * the parts, which ends in a first layout through setSize. setFillRatio works on top of that
 * layout: it starts from the corner position setSize recorded but measures the fill with the
 * creation width. Pieces whose frame is missing stay null, so the methods test a piece before
 * touching it. Opacity comes from direct calls or, while tweenActive is set, from update.
 */
#include "game/ui/widgets/ScalableBgSprite.h"

#include "engine/scene/SpriteFrameCache.h"

#include <algorithm>
#include <cmath>

namespace {

// Anchor of each part, in reading order: the corners hang outwards from the
// inner rectangle, the edges and the centre are centred on it.
const gx::Vec2 kPartAnchors[9] = {{1, 0},    {0.5f, 0}, {0, 0},    {1, 0.5f}, {0.5f, 0.5f},
                                  {0, 0.5f}, {1, 1},    {0.5f, 1}, {0, 1}};

// Nearest whole number, halves away from zero, made even by adding 1.
float evenRound(float v) {
    float r = std::round(v);
    if (static_cast<long>(r) % 2 != 0) r += 1;
    return r;
}

} // namespace

std::shared_ptr<ScalableBgSprite> ScalableBgSprite::createWithOverlay(const std::string& name,
                                                                      const std::string& overlayName, float width,
                                                                      float height, float cornerSize,
                                                                      float overlayInset) {
    // The measurements go in before build, because build reads hasOverlay to choose the rows and
    // ends in setSize, which needs cornerSize and overlayInset.
    auto box = qm_node_allocator<ScalableBgSprite>::create();
    if (!box) return nullptr;
    box->cornerSize = cornerSize;
    box->overlayInset = overlayInset;
    box->hasOverlay = !overlayName.empty();
    box->width = width;
    box->height = height;
    box->build(name, overlayName);
    return box;
}

std::shared_ptr<ScalableBgSprite> ScalableBgSprite::create(const std::string& name, float width, float height,
                                                           float cornerSize, float overlayInset) {
    return createWithOverlay(name, "", width, height, cornerSize, overlayInset);
}

std::shared_ptr<ScalableBgSprite> ScalableBgSprite::createDarkPlate(float width, float height, float cornerSize) {
    auto plate = create("shop_number_bg", width, height, cornerSize, 0);
    // The tint is handed to the parts that exist at this moment, so it can only follow the build.
    if (plate) plate->setColor(gx::Color3B(24, 26, 34));
    return plate;
}

void ScalableBgSprite::build(const std::string& name, const std::string& overlayName) {
    setAnchorPoint(gx::Vec2(0, 0));
    scheduleUpdate();
    // A width of 1 keeps the division in setFillRatio defined when no overlay gets built.
    overlayWidth = 1;
    auto* cache = gx::SpriteFrameCache::getInstance();
    for (int n = 1; n <= 9; ++n) {
        // An overlay box has only its top row; the overlay covers the rest.
        if (hasOverlay && n >= 4) break;
        gx::SpriteFrame* frame = cache->getSpriteFrameByName(name + "_" + std::to_string(n) + ".png");
        // A missing frame leaves its slot null without shifting the others, so index n - 1 still
        // tells a part's row and column.
        if (!frame) continue;
        auto part = qm_node_allocator<gx::Sprite>::hold(gx::Sprite::createWithSpriteFrame(frame));
        if (!part) continue;
        part->setAnchorPoint(kPartAnchors[n - 1]);
        parts[n - 1] = part;
        addChild(part);
    }
    if (hasOverlay) {
        if (gx::SpriteFrame* frame = cache->getSpriteFrameByName(overlayName)) {
            overlay = qm_node_allocator<gx::Sprite>::hold(gx::Sprite::createWithSpriteFrame(frame));
            if (overlay) {
                addChild(overlay);
                // Anchored at its upper left corner, the overlay grows to the right and downwards
                // when setSize scales it.
                overlay->setAnchorPoint(gx::Vec2(0, 1));
                overlayWidth = overlay->getContentSize().width;
                overlayHeight = overlay->getContentSize().height;
            }
        }
    }
    fillMarker = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    if (fillMarker) {
        addChild(fillMarker);
        fillMarker->setVisible(false);
    }
    setSize(width, height);
}

void ScalableBgSprite::update(float dt) {
    gx::Sprite::update(dt);
    // This overwrites whatever setOpacityRatio was given since the last frame. tweenOpacity starts
    // at 0, so the box is invisible if tweenActive is set before a first value arrives.
    if (tweenActive) setOpacityRatio(tweenOpacity / 255.0f);
}

void ScalableBgSprite::updateTweenAction(float value, const std::string& key) {
    if (key == "_opacityTweenValue") tweenOpacity = static_cast<uint8_t>(std::clamp(value, 0.0f, 255.0f));
}

void ScalableBgSprite::setSize(float w, float h) {
    const float W = evenRound(w), H = evenRound(h);
    // W and H are even, so these halves are whole numbers: 102 x 58 gives left -51 and top 29.
    const float left = -W / 2, right = W / 2, top = H / 2, bottom = -H / 2;
    const float c = cornerSize, d = overlayInset;
    if (overlay) {
        // With a 102 x 58 box, a corner of 20 and an inset of 2, the overlay starts at (-49, 9)
        // and is scaled to 98 x 18, which leaves a corner's height free above and below it.
        overlayPosition = gx::Vec2(left + d, top - c);
        overlay->setPosition(overlayPosition);
        overlay->setScaleX((W - 2 * d) / overlayWidth);
        overlay->setScaleY(overlayHeight != 0 ? (H - 2 * c) / overlayHeight : 0);
    }
    // The scales take an edge image to be cornerSize long: at width 102 and corner 20 the middle
    // column must span 62, so sx is 3.1.
    const float sx = (W - 2 * c) / c, sy = (H - 2 * c) / c;
    // Neighbouring parts share these inner lines, and rounding them once keeps the parts meeting
    // at the same whole coordinate even for a fractional corner size.
    const float innerLeft = std::round(left + c), innerRight = std::round(right - c);
    const float innerTop = std::round(top - c), innerBottom = std::round(bottom + c);
    const gx::Vec2 positions[9] = {{innerLeft, innerTop},    {0, innerTop},    {innerRight, innerTop},
                                   {innerLeft, 0},           {0, 0},           {innerRight, 0},
                                   {innerLeft, innerBottom}, {0, innerBottom}, {innerRight, innerBottom}};
    for (int i = 0; i < 9; ++i) {
        partPositions[i] = gx::Vec2::ZERO;
        if (!parts[i]) continue;
        parts[i]->setPosition(positions[i]);
        // Index i % 3 is the column and i / 3 the row, so only the middle column widens and only
        // the middle row grows taller.
        parts[i]->setScaleX(i % 3 == 1 ? sx : 1.0f);
        parts[i]->setScaleY(i / 3 == 1 ? sy : 1.0f);
        partPositions[i] = positions[i];
    }
}

void ScalableBgSprite::setOpacityRatio(float ratio) {
    // The clamp comes before the cast, since a value outside 0..255 does not fit the byte. A ratio
    // of 0.5 gives 127.
    const auto opacity = static_cast<uint8_t>(std::clamp(ratio, 0.0f, 1.0f) * 255.0f);
    for (auto& part : parts)
        if (part) part->setOpacity(opacity);
    if (overlay) overlay->setOpacity(opacity);
}

void ScalableBgSprite::setColor(const gx::Color3B& colour) {
    for (auto& part : parts)
        if (part) part->setColor(colour);
    if (overlay) overlay->setColor(colour);
}

void ScalableBgSprite::setFillRatio(float ratio) {
    const float W = width, c = cornerSize, d = overlayInset, I = W - 2 * d;
    // F is the filled width of the box and G that of the overlay inside its insets. Making them
    // even may step past the full width, so the clamp follows the rounding.
    const float F = std::clamp(evenRound(W * ratio), 0.0f, W);
    const float G = std::clamp(evenRound(I * ratio), 0.0f, std::max(I, 0.0f));

    // The middle column takes what lies between the two corners. With W 100 and c 20, a fill of 50
    // gives 1.5, and from 80 on it stays at 3 while the right corner grows.
    float middle = 0;
    if (F >= W - c)
        middle = (W - 2 * c) / c;
    else if (F >= c)
        middle = (F - c) / c;
    // The right corner appears only in the last c units: with W 100 and c 20, a fill of 90 gives
    // 0.5.
    const float rightScale = F < W - c ? 0.0f : 1.0f - (W - F) / c;
    float leftScale = 1, heightFactor = 1;
    if (F == 0) {
        leftScale = 0;
        heightFactor = 0.7f;
    } else if (F <= c) {
        // A fill narrower than the corner squeezes it and lowers its height towards 70 percent: a
        // fill of 10 with c 20 gives a width scale of 0.5 and a height factor of 0.85.
        leftScale = F / c;
        heightFactor = 0.7f + 0.3f * F / c;
    }
    const float overlayScale = F == 0 ? 0.0f : G / overlayWidth;

    for (int i : {0, 6}) {
        if (!parts[i]) continue;
        parts[i]->setScaleX(leftScale);
        parts[i]->setScaleY(heightFactor);
    }
    if (parts[3]) parts[3]->setScaleX(leftScale);
    for (int i : {1, 4, 7})
        if (parts[i]) parts[i]->setScaleX(middle);
    for (int i : {2, 5, 8})
        if (parts[i]) parts[i]->setScaleX(rightScale);

    const float topY = parts[1] ? parts[1]->getPositionY() : 0.0f;
    // The left column hangs from its right edge, so narrowing it would pull its outer edge
    // inwards. Shifting it left makes up for that: with c 20, no inset and a scale of 0.5 it moves
    // by 10 and the outer edge stays put.
    const float leftX = partPositions[0].x - (1 - leftScale) * (c - d);
    if (parts[0]) parts[0]->setPosition(leftX, topY);
    for (int i : {3, 6})
        if (parts[i]) parts[i]->setPositionX(leftX);
    const float middleX = c - W / 2;
    for (int i : {1, 4, 7}) {
        if (!parts[i]) continue;
        // The middle column now grows from the left corner instead of from the centre, which is
        // why fill mode persists after this call.
        parts[i]->setAnchorPoint(gx::Vec2(0, parts[i]->getAnchorPoint().y));
        parts[i]->setPositionX(middleX);
    }
    if (overlay) {
        overlay->setAnchorPoint(gx::Vec2(0, overlay->getAnchorPoint().y));
        overlay->setPositionX(d - W / 2);
        overlay->setScaleX(overlayScale);
    }

    if (!fillMarker) return;
    gx::Vec2 end;
    bool found = true;
    // The point is taken in the part's own space and carried through world space, so the part's
    // current scale and anchor count.
    if (parts[0] && parts[0]->getScaleX() < 1)
        end = convertToNodeSpace(parts[0]->convertToWorldSpace(gx::Vec2::ZERO));
    else if (parts[2] && parts[2]->getScaleX() > 0)
        end = convertToNodeSpace(parts[2]->convertToWorldSpace(gx::Vec2(c - d, 0)));
    else if (parts[1])
        end = convertToNodeSpace(parts[1]->convertToWorldSpace(gx::Vec2(c, 0)));
    else
        found = false;
    // When no part could supply a point, the marker and fillEndX keep their earlier values.
    if (found) {
        fillMarker->setPosition(end);
        fillEndX = end.x;
    }
}
