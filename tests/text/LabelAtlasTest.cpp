// The fixed-cell label: one quad per byte cut from equal cells of a texture,
// colours written into its quads, and the atlas growing with the text.

#include <gtest/gtest.h>

#include <vector>

#include "TextTestSupport.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/renderer/TextureAtlas.h"
#include "engine/text/LabelAtlas.h"

namespace gx::test {
namespace {

using LabelAtlasTest = TextTest;

Texture2D* plainTexture(int w, int h) {
    std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4, 255);
    auto* texture = new Texture2D();
    EXPECT_TRUE(texture->initWithData(px.data(), static_cast<ssize_t>(px.size()), Texture2D::PixelFormat::RGBA8888, w,
                                      h, Size(static_cast<float>(w), static_cast<float>(h))));
    texture->autorelease();
    return texture;
}

TEST_F(LabelAtlasTest, EachByteTakesItsCell) {
    LabelAtlas* label = LabelAtlas::create();
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(label->initWithString("0", plainTexture(120, 32), 12, 32, '.'));
    // '0' is two cells after '.': left 24 / 120, right 36 / 120.
    const TexturedQuad& q = label->getTextureAtlas()->getQuads()[0];
    EXPECT_FLOAT_EQ(q.tl.texCoords.u, 0.2f);
    EXPECT_FLOAT_EQ(q.tr.texCoords.u, 0.3f);
    EXPECT_FLOAT_EQ(q.tl.texCoords.v, 0.0f);
    EXPECT_FLOAT_EQ(q.bl.texCoords.v, 1.0f);
    EXPECT_EQ(q.bl.position, Vec3(0, 0, 0));
    EXPECT_EQ(q.tr.position, Vec3(12, 32, 0));
    EXPECT_EQ(label->getContentSize(), Size(12, 32));

    // A byte below the first character wraps around to a high cell (10 cells per row).
    label->setString("-");
    const TexturedQuad& wrapped = label->getTextureAtlas()->getQuads()[0];
    EXPECT_FLOAT_EQ(wrapped.tl.texCoords.u, 0.5f); // ('-' - '.') mod 256 = 255: column 5, row 25
    EXPECT_FLOAT_EQ(wrapped.tl.texCoords.v, 25.0f);

    // A longer text grows the atlas; a shorter one keeps it and draws only its quads.
    label->setString("0123456789");
    EXPECT_GE(label->getTextureAtlas()->getCapacity(), 10);
    EXPECT_EQ(label->getQuadsToDraw(), 10);
    EXPECT_EQ(label->getContentSize(), Size(120, 32));
    label->setString("12");
    EXPECT_GE(label->getTextureAtlas()->getCapacity(), 10);
    EXPECT_EQ(label->getQuadsToDraw(), 2);
    EXPECT_EQ(label->getString(), "12");
    label->setTag(4);
    EXPECT_EQ(label->getDescription(), "<LabelAtlas | Tag = 4, Label = '12'>");

    // Colour and opacity go into the quads.
    label->setOpacity(255);
    label->setColor(Color3B(10, 20, 30));
    EXPECT_EQ(label->getTextureAtlas()->getQuads()[1].br.color, Color4B(10, 20, 30, 255));
}

TEST_F(LabelAtlasTest, ContentScaleAndItsOverride) {
    director->setContentScaleFactor(2.0f);
    LabelAtlas* scaled = LabelAtlas::create();
    ASSERT_TRUE(scaled->initWithString("1", plainTexture(240, 64), 12, 32, '0'));
    // Cells are 24 x 64 pixels: cell 1 spans 24..48 of 240.
    EXPECT_FLOAT_EQ(scaled->getTextureAtlas()->getQuads()[0].tl.texCoords.u, 0.1f);
    LabelAtlas* pixels = LabelAtlas::create();
    pixels->setIgnoreContentScaleFactor(true);
    ASSERT_TRUE(pixels->initWithString("1", plainTexture(240, 64), 12, 32, '0'));
    EXPECT_FLOAT_EQ(pixels->getTextureAtlas()->getQuads()[0].tl.texCoords.u, 0.05f);
    director->setContentScaleFactor(1.0f);
    EXPECT_EQ(LabelAtlas::create("x", "/no/such.png", 12, 32, '0'), nullptr);
}

} // namespace
} // namespace gx::test
