/*
 * Pins down how the colour types convert and compare, the blend constants, and the byte layout of
 * the vertex structs. Conversion from float to byte truncates and clamps, and mixed comparisons
 * depend on which type stands on the left. The layout checks fail if a field is added, reordered
 * or padded.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>

#include "engine/base/Types.h"

namespace gx {
namespace {

TEST(ColorTest, Constructors) {
    EXPECT_EQ(Color3B(), Color3B(0, 0, 0));
    // A default Color4B has alpha 0, whereas one made from a Color3B, which has no alpha, gets
    // 255.
    EXPECT_EQ(Color4B(), Color4B(0, 0, 0, 0));
    EXPECT_EQ(Color4F(), Color4F(0, 0, 0, 0));
    EXPECT_EQ(Color3B(Color4B(1, 2, 3, 4)), Color3B(1, 2, 3));
    EXPECT_EQ(Color4B(Color3B(1, 2, 3)), Color4B(1, 2, 3, 255));
    EXPECT_EQ(Color4F(Color4B(255, 0, 51, 255)), Color4F(1, 0, 0.2f, 1));
    EXPECT_EQ(Color3B::GRAY, Color3B(166, 166, 166));
    EXPECT_EQ(Color4B::BLACK, Color4B(0, 0, 0, 255));
    EXPECT_EQ(Color3B::WHITE, Color3B(255, 255, 255));
}

TEST(ColorTest, FloatToByteTruncatesAndClamps) {
    struct Case {
        float in;
        std::uint8_t out;
    };
    // NaN fails every ordered comparison, so a clamp built only from less-than tests can let it
    // through. The expected byte is 0.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {0.0f, 0},
        {1.0f, 255},
        {0.5f, 127},
        {0.999f, 254},
        {0.2f, 51},
        // Out of range: clamped, never wrapped.
        {1.5f, 255},
        {-0.5f, 0},
        {nan, 0},
        {1e9f, 255},
    };
    for (const Case& c : cases) {
        // The same input goes into all four channels, so one that is handled differently shows up.
        // The Color3B conversion is checked separately below.
        const Color4B b(Color4F(c.in, c.in, c.in, c.in));
        EXPECT_EQ(b, Color4B(c.out, c.out, c.out, c.out)) << c.in;
        EXPECT_EQ(Color3B(Color4F(c.in, 0, 0, 0)).r, c.out) << c.in;
    }
}

TEST(ColorTest, MixedComparisons) {
    // Byte against float: the float times 255, truncated.
    EXPECT_TRUE(Color4B(127, 255, 0, 255) == Color4F(0.5f, 1, 0, 1));
    // 0.5 * 255 is 127.5, which truncates to 127, so 128 does not match.
    EXPECT_FALSE(Color4B(128, 255, 0, 255) == Color4F(0.5f, 1, 0, 1));
    EXPECT_TRUE(Color4B(128, 255, 0, 255) != Color4F(0.5f, 1, 0, 1));
    EXPECT_TRUE(Color4B(1, 2, 3, 4) != Color4B(1, 2, 3, 5));
    // Float against byte: exact division by 255, so the same pair compares
    // differently from the other side.
    EXPECT_FALSE(Color4F(0.5f, 1, 0, 1) == Color4B(127, 255, 0, 255));
    // 127 / 255 is about 0.498, not 0.5.
    EXPECT_TRUE(Color4F(0.5f, 1, 0, 1) != Color4B(127, 255, 0, 255));
    EXPECT_TRUE(Color4F(51 / 255.0f, 1, 0, 1) == Color4B(51, 255, 0, 255));
}

TEST(BlendFuncTest, Constants) {
    // The extra parentheses keep the preprocessor from splitting the macro argument at the comma
    // inside the braces.
    EXPECT_EQ(BlendFunc::ALPHA_PREMULTIPLIED, (BlendFunc{1, 0x303}));
    EXPECT_EQ(BlendFunc::ALPHA_NON_PREMULTIPLIED, (BlendFunc{0x302, 0x303}));
    EXPECT_EQ(BlendFunc::ADDITIVE, (BlendFunc{0x302, 1}));
    EXPECT_EQ(BlendFunc::DISABLE, (BlendFunc{1, 0}));
    EXPECT_NE(BlendFunc::ADDITIVE, BlendFunc::DISABLE);
}

TEST(VertexTest, LayoutMatchesTheGlBuffers) {
    // 12 bytes of position, 4 of colour and 8 of texture coordinates, with no padding. Four such
    // vertices make the 96-byte quad, each starting 24 bytes after the one before.
    EXPECT_EQ(sizeof(TexturedVertex), 24u);
    EXPECT_EQ(offsetof(TexturedVertex, color), 12u);
    EXPECT_EQ(offsetof(TexturedVertex, texCoords), 16u);
    EXPECT_EQ(sizeof(TexturedQuad), 96u);
    EXPECT_EQ(offsetof(TexturedQuad, tl), 0u);
    EXPECT_EQ(offsetof(TexturedQuad, bl), 24u);
    EXPECT_EQ(offsetof(TexturedQuad, tr), 48u);
    EXPECT_EQ(offsetof(TexturedQuad, br), 72u);
    EXPECT_EQ(sizeof(V2F_C4B_T2F), 20u);
    EXPECT_EQ(offsetof(V2F_C4B_T2F, color), 8u);
    EXPECT_EQ(offsetof(V2F_C4B_T2F, texCoords), 12u);
    EXPECT_EQ(sizeof(V3F_C4F), 28u);
    TexturedQuad q{};
    EXPECT_EQ(q.br.color, Color4B());
    EXPECT_EQ(q.tl.position, Vec3());
}

} // namespace
} // namespace gx
