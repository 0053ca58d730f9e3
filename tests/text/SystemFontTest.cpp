// System-font text: fonts found by family or file name, measured and wrapped
// text drawn into a premultiplied RGBA bitmap with alignment and stroke, and
// the texture made from it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TextTestSupport.h"
#include "engine/math/Geometry.h"
#include "engine/renderer/Texture2D.h"
#include "engine/system/Device.h"
#include "engine/system/FontDefinition.h"

namespace gx::test {
namespace {

struct Bitmap {
    std::vector<unsigned char> pixels;
    int width = -1;
    int height = -1;
    bool premultiplied = false;
    RGBAImage image() const {
        RGBAImage img(width, height);
        img.pixels = pixels;
        return img;
    }
};

Bitmap render(const std::string& text, const FontDefinition& def, int align) {
    Bitmap b;
    b.pixels = Device::getTextureDataForText(text.c_str(), def, align, b.width, b.height, b.premultiplied);
    return b;
}

FontDefinition definition(const std::string& font, int size, Size dims = Size::ZERO) {
    FontDefinition def;
    def._fontName = font;
    def._fontSize = size;
    def._dimensions = dims;
    return def;
}

TEST(SystemFontTest, NamesResolveToInstalledFonts) {
    const std::string dejavu = Device::resolveSystemFontFile("Helvetica");
    EXPECT_NE(dejavu.find("DejaVuSans.ttf"), std::string::npos) << dejavu;
    EXPECT_EQ(Device::resolveSystemFontFile("Arial"), dejavu);
    EXPECT_NE(Device::resolveSystemFontFile("Helvetica-Bold").find("DejaVuSans-Bold"), std::string::npos);
    // Folders and extension are stripped: a file name finds its font.
    EXPECT_EQ(Device::resolveSystemFontFile("fonts/DejaVuSans.ttf"), dejavu);
    EXPECT_EQ(Device::resolveSystemFontFile("DejaVu Sans"), dejavu);
    const std::string wqy = Device::resolveSystemFontFile("No Such Font Anywhere");
    EXPECT_NE(wqy.find("wqy-microhei"), std::string::npos) << wqy;
    EXPECT_EQ(Device::resolveSystemFontFile("fonts/FZY4JW.TTF"), wqy);
}

TEST(SystemFontTest, TheBitmapIsTheMeasuredTextPaddedByTheStroke) {
    FontDefinition def = definition("Helvetica", 24);
    const Size measured = Device::calculateStringSize("Hello", "Helvetica", 24, Size::ZERO);
    ASSERT_GT(measured.width, 0);
    const Bitmap plain = render("Hello", def, 0x11);
    EXPECT_EQ(plain.width, static_cast<int>(measured.width));
    EXPECT_EQ(plain.height, static_cast<int>(measured.height));
    EXPECT_TRUE(plain.premultiplied);
    ASSERT_EQ(plain.pixels.size(), static_cast<size_t>(plain.width * plain.height * 4));

    def._stroke._strokeEnabled = true;
    def._stroke._strokeSize = 2.5f;
    def._stroke._strokeColor = Color3B(255, 0, 0);
    const Bitmap stroked = render("Hello", def, 0x11);
    EXPECT_EQ(stroked.width, plain.width + 6);
    EXPECT_EQ(stroked.height, plain.height + 6);
    // The stroke shows in its own colour around the white fill.
    EXPECT_GT(countColour(stroked.image(), 0, 120, 60), 20);

    // Premultiplied: no colour channel above alpha.
    for (size_t i = 0; i < stroked.pixels.size(); i += 4)
        for (int c = 0; c < 3; ++c) ASSERT_LE(stroked.pixels[i + c], stroked.pixels[i + 3]);

    // Null text fails and leaves the outputs alone.
    int w = -5, h = -6;
    bool pre = false;
    EXPECT_TRUE(Device::getTextureDataForText(nullptr, def, 0x11, w, h, pre).empty());
    EXPECT_EQ(w, -5);
    EXPECT_EQ(h, -6);
}

TEST(SystemFontTest, AlignmentPlacesTheTextInsideTheBox) {
    const FontDefinition def = definition("Helvetica", 20, Size(200, 100));
    const Size measured = Device::calculateStringSize("Hi", "Helvetica", 20, Size::ZERO);
    struct Case {
        int align;
        const char* what;
    };
    InkBox boxes[3][3];
    const int horizontal[3] = {1, 3, 2}, vertical[3] = {1, 3, 2};
    for (int v = 0; v < 3; ++v)
        for (int h = 0; h < 3; ++h) {
            const Bitmap b = render("Hi", def, (vertical[v] << 4) | horizontal[h]);
            ASSERT_EQ(b.width, 200);
            ASSERT_EQ(b.height, 100);
            boxes[v][h] = findInk(b.image(), 60);
            ASSERT_FALSE(boxes[v][h].empty());
        }
    // Left starts at the left edge, right ends at the right edge, centre between.
    EXPECT_LE(boxes[0][0].minX, 3);
    EXPECT_GE(boxes[0][2].maxX, 195);
    const int centreMid = (boxes[0][1].minX + boxes[0][1].maxX) / 2;
    EXPECT_NEAR(centreMid, 100, 4);
    // Vertically the text moves down by half, then all of the free height.
    const int free = 100 - static_cast<int>(measured.height);
    EXPECT_EQ(boxes[1][0].minY - boxes[0][0].minY, free / 2);
    EXPECT_EQ(boxes[2][0].minY - boxes[0][0].minY, free);

    // Width only: the box is 200 wide and as high as the text.
    const Bitmap wide = render("Hi", definition("Helvetica", 20, Size(200, 0)), 0x33);
    EXPECT_EQ(wide.width, 200);
    EXPECT_EQ(wide.height, static_cast<int>(measured.height));
}

TEST(SystemFontTest, TextWrapsAtWordsAndBetweenChineseCharacters) {
    const Size line = Device::calculateStringSize("A", "Helvetica", 20, Size::ZERO);
    const Size words = Device::calculateStringSize("alpha beta gamma delta", "Helvetica", 20, Size(90, 0));
    EXPECT_LE(words.width, 90);
    EXPECT_GE(words.height, line.height * 3);

    const Size one = Device::calculateStringSize("中", "Helvetica", 20, Size::ZERO);
    ASSERT_GT(one.width, 0);
    const Size cjk = Device::calculateStringSize("中文中文中文", "Helvetica", 20, Size(one.width * 2.5f, 0));
    EXPECT_EQ(cjk.height, one.height * 3);
    EXPECT_LE(cjk.width, one.width * 2);

    // Chinese renders (through the CJK fallback) even in a Latin font.
    const Bitmap chinese = render("中文", definition("Helvetica", 24), 0x11);
    ASSERT_GT(chinese.width, 0);
    EXPECT_GT(findInk(chinese.image(), 60).count, 40);
}

class TextureFromStringTest : public TextTest {};

TEST_F(TextureFromStringTest, ATextureOfTheRenderedText) {
    auto* texture = new Texture2D();
    FontDefinition def = definition("Helvetica", 18);
    ASSERT_TRUE(texture->initWithString("Score 100", def));
    const Size measured = Device::calculateStringSize("Score 100", "Helvetica", 18, Size::ZERO);
    EXPECT_EQ(texture->getPixelsWide(), static_cast<int>(measured.width));
    EXPECT_EQ(texture->getPixelsHigh(), static_cast<int>(measured.height));
    EXPECT_TRUE(texture->hasPremultipliedAlpha());
    EXPECT_EQ(texture->getPixelFormat(), Texture2D::PixelFormat::RGBA8888);
    texture->release();

    // The alignment form and the default format.
    Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA4444);
    auto* aligned = new Texture2D();
    ASSERT_TRUE(aligned->initWithString("x", "Arial", 12, Size(64, 32), TextHAlignment::RIGHT, TextVAlignment::BOTTOM));
    EXPECT_EQ(aligned->getPixelsWide(), 64);
    EXPECT_EQ(aligned->getPixelsHigh(), 32);
    EXPECT_EQ(aligned->getPixelFormat(), Texture2D::PixelFormat::RGBA4444);
    aligned->release();
    Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::AUTO);

    // No text, or an empty one, makes no texture.
    auto* none = new Texture2D();
    EXPECT_FALSE(none->initWithString(nullptr, def));
    EXPECT_FALSE(none->initWithString("", def));
    EXPECT_FALSE(none->initWithString("", "Arial", 12, Size(64, 32), TextHAlignment::LEFT, TextVAlignment::TOP));
    EXPECT_EQ(none->getName(), 0u);
    none->release();
}

} // namespace
} // namespace gx::test
