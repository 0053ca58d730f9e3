// Uploads on the headless GL context, checked by reading the texels back:
// either by drawing the texture over the whole frame buffer (every format) or
// by attaching it to a frame buffer object (colour-renderable formats).
#include "ImageTestSupport.h"

#include "engine/scene/Director.h"
#include "engine/renderer/Configuration.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramStateCache.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/Image.h"
#include "support/GLTestContext.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>
#include <png.h>

using gx::Texture2D;
using PF = Texture2D::PixelFormat;
using gx::test::Bytes;
using gx::test::GLTestContext;
using gx::test::RGBA;

namespace {

// A program that copies texels one to one: texture row 0 lands on the top
// row of the frame buffer as GLTestContext reports it.
GLuint samplingProgram() {
    static const char* vs = "attribute vec2 a_pos;\n"
                            "varying vec2 v_uv;\n"
                            "void main() {\n"
                            "  v_uv = vec2(a_pos.x * 0.5 + 0.5, 0.5 - a_pos.y * 0.5);\n"
                            "  gl_Position = vec4(a_pos, 0.0, 1.0);\n"
                            "}\n";
    static const char* fs = "precision mediump float;\n"
                            "uniform sampler2D u_tex;\n"
                            "varying vec2 v_uv;\n"
                            "void main() { gl_FragColor = texture2D(u_tex, v_uv); }\n";
    auto compile = [](GLenum type, const char* src) {
        GLuint s = glCreateShader(type);
        glShaderSource(s, 1, &src, nullptr);
        glCompileShader(s);
        return s;
    };
    GLuint program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER, vs));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER, fs));
    glBindAttribLocation(program, 0, "a_pos");
    glLinkProgram(program);
    return program;
}

// Draws the texture over the whole frame buffer with nearest sampling.
std::vector<RGBA> sampleTexture(GLTestContext& gl, Texture2D& texture) {
    texture.setAliasTexParameters();
    GLuint program = samplingProgram();
    gx::GL::useProgram(program);
    gx::GL::bindTexture2D(texture.getName());
    gx::GL::blendFunc(GL_ONE, GL_ZERO);
    glUniform1i(glGetUniformLocation(program, "u_tex"), 0);
    static const float quad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    gx::GL::enableVertexAttribs(gx::GL::VERTEX_ATTRIB_FLAG_POSITION);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, quad);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    gx::GL::useProgram(0);
    glDeleteProgram(program);
    std::vector<RGBA> out;
    const Bytes pixels = gl.readPixels();
    for (size_t i = 0; i + 3 < pixels.size(); i += 4)
        out.push_back({pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]});
    return out;
}

// Reads an RGBA8888 texture straight through a frame buffer object it is attached to.
Bytes readThroughFramebuffer(Texture2D& texture) {
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.getName(), 0);
    Bytes out;
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        out.resize(size_t(texture.getPixelsWide()) * texture.getPixelsHigh() * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, texture.getPixelsWide(), texture.getPixelsHigh(), GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    }
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    glDeleteFramebuffers(1, &fbo);
    return out;
}

GLint currentInt(GLenum what) {
    GLint v = -1;
    glGetIntegerv(what, &v);
    return v;
}

GLint texParameter(Texture2D& texture, GLenum what) {
    gx::GL::bindTexture2D(texture.getName());
    GLint v = -1;
    glGetTexParameteriv(GL_TEXTURE_2D, what, &v);
    return v;
}

class TextureUpload : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.ok());
        gx::GL::invalidateStateCache();
        gx::Configuration::getInstance()->gatherGPUInfo();
        savedFormat = Texture2D::getDefaultAlphaPixelFormat();
    }
    void TearDown() override {
        Texture2D::setDefaultAlphaPixelFormat(savedFormat);
        // Programs belong to this test's GL context, which ends with the test.
        gx::GLProgramStateCache::destroyInstance();
        gx::GLProgramCache::destroyInstance();
    }

    GLTestContext gl{2, 2};
    PF savedFormat = PF::AUTO;
};

Bytes le16s(std::initializer_list<uint16_t> values) {
    Bytes out;
    for (uint16_t v : values) {
        out.push_back(uint8_t(v & 0xFF));
        out.push_back(uint8_t(v >> 8));
    }
    return out;
}

TEST_F(TextureUpload, EveryUncompressedFormatSamplesAsGLDefinesIt) {
    const struct {
        const char* label;
        PF format;
        Bytes data; // 2 x 2 texels
        RGBA expected[4];
    } cases[] = {
        {"RGBA8888",
         PF::RGBA8888,
         {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 64, 10, 20, 30, 0},
         {{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 64}, {10, 20, 30, 0}}},
        {"BGRA8888",
         PF::BGRA8888,
         {0, 0, 255, 255, 0, 255, 0, 128, 255, 0, 0, 64, 30, 20, 10, 7},
         {{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 64}, {10, 20, 30, 7}}},
        {"RGB888",
         PF::RGB888,
         {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30},
         {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {10, 20, 30, 255}}},
        {"RGB565",
         PF::RGB565,
         le16s({0xF800, 0x07E0, 0x001F, 0xFFFF}),
         {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}}},
        {"RGBA4444",
         PF::RGBA4444,
         le16s({0xF00F, 0x0F0F, 0x00FF, 0xFFF0}),
         {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 0}}},
        {"RGB5A1",
         PF::RGB5A1,
         le16s({0xF801, 0x07C1, 0x003F, 0xFFFE}),
         {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 0}}},
        {"A8", PF::A8, {0, 100, 200, 255}, {{0, 0, 0, 0}, {0, 0, 0, 100}, {0, 0, 0, 200}, {0, 0, 0, 255}}},
        {"I8",
         PF::I8,
         {0, 100, 200, 255},
         {{0, 0, 0, 255}, {100, 100, 100, 255}, {200, 200, 200, 255}, {255, 255, 255, 255}}},
        {"AI88",
         PF::AI88,
         {0, 10, 100, 110, 200, 210, 255, 0},
         {{0, 0, 0, 10}, {100, 100, 100, 110}, {200, 200, 200, 210}, {255, 255, 255, 0}}},
    };
    for (const auto& c : cases) {
        Texture2D texture;
        ASSERT_TRUE(texture.initWithData(c.data.data(), ssize_t(c.data.size()), c.format, 2, 2, gx::Size(2, 2)))
            << c.label;
        EXPECT_EQ(texture.getPixelFormat(), c.format) << c.label;
        EXPECT_NE(texture.getName(), 0u) << c.label;
        const auto texels = sampleTexture(gl, texture);
        ASSERT_EQ(texels.size(), 4u) << c.label;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(texels[i], c.expected[i]) << c.label << " texel " << i;
    }
}

TEST_F(TextureUpload, UpdateReplacesARectangleReadThroughAFramebuffer) {
    Bytes base(4 * 4 * 4, 0);
    for (size_t i = 3; i < base.size(); i += 4) base[i] = 255;
    Texture2D texture;
    ASSERT_TRUE(texture.initWithData(base.data(), ssize_t(base.size()), PF::RGBA8888, 4, 4, gx::Size(4, 4)));
    const Bytes patch = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    ASSERT_TRUE(texture.updateWithData(patch.data(), 1, 2, 2, 2));
    const Bytes read = readThroughFramebuffer(texture);
    ASSERT_EQ(read.size(), base.size());
    Bytes expected = base;
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col)
            for (int c = 0; c < 4; ++c) expected[((2 + row) * 4 + 1 + col) * 4 + c] = patch[(row * 2 + col) * 4 + c];
    EXPECT_EQ(read, expected);
}

TEST_F(TextureUpload, StateAfterCreationAndTheStateCacheBinding) {
    const Bytes px(8 * 4 * 4, 200);
    Texture2D texture;
    ASSERT_TRUE(texture.initWithData(px.data(), ssize_t(px.size()), PF::RGBA8888, 8, 4, gx::Size(99, 99)));
    EXPECT_EQ(texture.getPixelsWide(), 8);
    EXPECT_EQ(texture.getPixelsHigh(), 4);
    EXPECT_TRUE(texture.getContentSizeInPixels().equals(gx::Size(8, 4)));
    EXPECT_FLOAT_EQ(texture.getMaxS(), 1.0f);
    EXPECT_FLOAT_EQ(texture.getMaxT(), 1.0f);
    EXPECT_FALSE(texture.hasMipmaps());
    EXPECT_FALSE(texture.hasPremultipliedAlpha());
    EXPECT_EQ(texture.bitsPerPixelForFormat(), 32u);
    // Bound through the cache: what the cache believes is what GL has.
    EXPECT_EQ(gx::GL::cachedState().boundTextures[0], texture.getName());
    EXPECT_EQ(currentInt(GL_TEXTURE_BINDING_2D), GLint(texture.getName()));
    EXPECT_EQ(texParameter(texture, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(texParameter(texture, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(texParameter(texture, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(texParameter(texture, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
    char expected[128];
    snprintf(expected, sizeof expected, "<Texture2D | Name = %u | Dimensions = 8 x 4 | Coordinates = (1.00, 1.00)>",
             texture.getName());
    EXPECT_EQ(texture.getDescription(), expected);

    // The default program is the cached "ShaderPositionTexture", retained.
    gx::GLProgram* program = gx::GLProgramCache::getInstance()->getGLProgram("ShaderPositionTexture");
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(texture.getGLProgram(), program);
    EXPECT_GE(program->getReferenceCount(), 2u);

    // A second initialisation replaces the GL texture.
    const unsigned first = texture.getName();
    ASSERT_TRUE(texture.initWithData(px.data(), ssize_t(px.size()), PF::RGBA8888, 4, 4, gx::Size(4, 4)));
    EXPECT_FALSE(glIsTexture(first) && first != texture.getName());
}

TEST_F(TextureUpload, UnpackAlignmentFollowsTheRowLength) {
    const struct {
        PF format;
        int width;
        GLint alignment;
    } cases[] = {{PF::RGB888, 3, 1}, {PF::RGBA8888, 2, 8}, {PF::RGBA8888, 1, 4},
                 {PF::RGB565, 1, 2}, {PF::I8, 6, 2},       {PF::I8, 12, 4}};
    for (const auto& c : cases) {
        const Bytes px(size_t(c.width) * 4 * 2, 7);
        Texture2D texture;
        ASSERT_TRUE(texture.initWithData(px.data(), ssize_t(px.size()), c.format, c.width, 2, gx::Size()));
        EXPECT_EQ(currentInt(GL_UNPACK_ALIGNMENT), c.alignment) << int(c.format) << " width " << c.width;
    }
}

TEST_F(TextureUpload, FilteringSwitchesChangeGLOnlyOnAChange) {
    const Bytes px(16, 9);
    Texture2D texture;
    ASSERT_TRUE(texture.initWithData(px.data(), 16, PF::RGBA8888, 2, 2, gx::Size()));
    texture.setAliasTexParameters();
    EXPECT_FALSE(texture.isAntialiasEnabled());
    EXPECT_EQ(texParameter(texture, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(texParameter(texture, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    // Changed behind the texture's back: a second alias call must not touch GL.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    texture.setAliasTexParameters();
    EXPECT_EQ(texParameter(texture, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    texture.setAntiAliasTexParameters();
    EXPECT_EQ(texParameter(texture, GL_TEXTURE_MAG_FILTER), GL_LINEAR);

    texture.setTexParameters({GL_NEAREST, GL_NEAREST, GL_REPEAT, GL_MIRRORED_REPEAT});
    EXPECT_EQ(texParameter(texture, GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(texParameter(texture, GL_TEXTURE_WRAP_T), GL_MIRRORED_REPEAT);

    // A texture created while antialiasing is off uses nearest filtering.
    Texture2D aliased;
    aliased.setAliasTexParameters();
    ASSERT_TRUE(aliased.initWithData(px.data(), 16, PF::RGBA8888, 2, 2, gx::Size()));
    EXPECT_EQ(texParameter(aliased, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
}

TEST_F(TextureUpload, MipmapLevelsAndTheirFilters) {
    const Bytes level0(4 * 4 * 4, 10), level1(2 * 2 * 4, 20), level2(4, 30);
    const gx::MipmapInfo levels[] = {{const_cast<unsigned char*>(level0.data()), int(level0.size())},
                                     {const_cast<unsigned char*>(level1.data()), int(level1.size())},
                                     {const_cast<unsigned char*>(level2.data()), int(level2.size())}};
    Texture2D texture;
    ASSERT_TRUE(texture.initWithMipmaps(levels, 3, PF::RGBA8888, 4, 4));
    EXPECT_TRUE(texture.hasMipmaps());
    EXPECT_EQ(currentInt(GL_UNPACK_ALIGNMENT), 1);
    EXPECT_EQ(texParameter(texture, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_NEAREST);
    texture.setAliasTexParameters();
    EXPECT_EQ(texParameter(texture, GL_TEXTURE_MIN_FILTER), GL_NEAREST_MIPMAP_NEAREST);
}

TEST_F(TextureUpload, RefusedInputs) {
    const Bytes px(64, 1);
    const struct {
        const char* label;
        const void* data;
        ssize_t length;
        PF format;
        int width, height;
    } cases[] = {
        {"ETC has no row", px.data(), 64, PF::ETC, 4, 4},
        {"S3TC has no row", px.data(), 64, PF::S3TC_DXT1, 4, 4},
        {"AUTO", px.data(), 64, PF::AUTO, 4, 4},
        {"PVRTC without driver support", px.data(), 64, PF::PVRTC4, 4, 4},
        {"data shorter than the texture", px.data(), 63, PF::RGBA8888, 4, 4},
        {"zero width", px.data(), 64, PF::RGBA8888, 0, 4},
        {"no data", nullptr, 64, PF::RGBA8888, 4, 4},
    };
    for (const auto& c : cases) {
        Texture2D texture;
        EXPECT_FALSE(texture.initWithData(c.data, c.length, c.format, c.width, c.height, gx::Size())) << c.label;
        EXPECT_EQ(texture.getName(), 0u) << c.label;
    }
    Texture2D texture;
    EXPECT_FALSE(texture.initWithMipmaps(nullptr, 1, PF::RGBA8888, 1, 1));
    gx::MipmapInfo level{const_cast<unsigned char*>(px.data()), 64};
    EXPECT_FALSE(texture.initWithMipmaps(&level, 0, PF::RGBA8888, 1, 1));
}

TEST_F(TextureUpload, ImagesConvertToTheRequestedFormat) {
    gx::test::PngOptions rgbOptions;
    rgbOptions.colorType = PNG_COLOR_TYPE_RGB;
    const Bytes png = gx::test::encodePng(2, 2, {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30}, rgbOptions);
    gx::Image image;
    ASSERT_TRUE(image.initWithImageData(png.data(), ssize_t(png.size())));

    Texture2D::setDefaultAlphaPixelFormat(PF::RGBA8888);
    Texture2D widened;
    ASSERT_TRUE(widened.initWithImage(&image));
    EXPECT_EQ(widened.getPixelFormat(), PF::RGBA8888);
    EXPECT_FALSE(widened.hasPremultipliedAlpha());
    const Bytes read = readThroughFramebuffer(widened);
    EXPECT_EQ(read, (Bytes{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 10, 20, 30, 255}));

    Texture2D::setDefaultAlphaPixelFormat(PF::AUTO);
    Texture2D kept;
    ASSERT_TRUE(kept.initWithImage(&image));
    EXPECT_EQ(kept.getPixelFormat(), PF::RGB888);

    Texture2D requested;
    ASSERT_TRUE(requested.initWithImage(&image, PF::RGB565));
    EXPECT_EQ(requested.getPixelFormat(), PF::RGB565);
    const auto texels = sampleTexture(gl, requested);
    EXPECT_EQ(texels[0], (RGBA{255, 0, 0, 255}));
    EXPECT_EQ(texels[1], (RGBA{0, 255, 0, 255}));

    // Premultiplied PNG pixels keep their flag on the texture.
    const Bytes rgba = gx::test::encodePng(1, 1, {200, 100, 50, 128});
    gx::Image premultiplied;
    ASSERT_TRUE(premultiplied.initWithImageData(rgba.data(), ssize_t(rgba.size())));
    Texture2D fromRgba;
    ASSERT_TRUE(fromRgba.initWithImage(&premultiplied, PF::AUTO));
    EXPECT_TRUE(fromRgba.hasPremultipliedAlpha());
    EXPECT_EQ(readThroughFramebuffer(fromRgba), (Bytes{100, 50, 25, 128}));
}

TEST_F(TextureUpload, GreyImageAsRgba4444PutsTheGreyInEveryColourNibble) {
    const Bytes grey = {0xA7, 0x3C};
    gx::Image image;
    gx::test::PngOptions greyOptions;
    greyOptions.colorType = PNG_COLOR_TYPE_GRAY;
    const Bytes png = gx::test::encodePng(2, 1, grey, greyOptions);
    ASSERT_TRUE(image.initWithImageData(png.data(), ssize_t(png.size())));
    Texture2D texture;
    ASSERT_TRUE(texture.initWithImage(&image, PF::RGBA4444));
    EXPECT_EQ(texture.getPixelFormat(), PF::RGBA4444);
    const auto texels = sampleTexture(gl, texture);
    // Nibble n widens to n × 17: 0xA -> 170, 0x3 -> 51.
    EXPECT_EQ(texels[0], (RGBA{170, 170, 170, 255}));
    EXPECT_EQ(texels[1], (RGBA{51, 51, 51, 255}));
}

TEST_F(TextureUpload, ImagesBeyondTheMaximumSizeAreRefused) {
    const int max = gx::Configuration::getInstance()->getMaxTextureSize();
    ASSERT_GT(max, 0);
    const Bytes px(size_t(max + 1) * 4, 255);
    gx::Image image;
    ASSERT_TRUE(image.initWithRawData(px.data(), ssize_t(px.size()), max + 1, 1, 8));
    Texture2D texture;
    EXPECT_FALSE(texture.initWithImage(&image));
    EXPECT_EQ(texture.getName(), 0u); // refused before any GL call
    EXPECT_FALSE(texture.initWithImage(nullptr));
}

TEST_F(TextureUpload, AFailedUploadIsReportedAsAFailure) {
    // Without gathered capabilities there is no size limit to test against:
    // GL itself refuses the oversized upload, and that must not count as success.
    gx::Configuration::destroyInstance();
    GLint glMax = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &glMax);
    const Bytes px(size_t(glMax + 1) * 4, 255);
    gx::Image image;
    ASSERT_TRUE(image.initWithRawData(px.data(), ssize_t(px.size()), glMax + 1, 1, 8));
    Texture2D texture;
    EXPECT_FALSE(texture.initWithImage(&image));
    gx::Configuration::getInstance()->gatherGPUInfo();
}

TEST_F(TextureUpload, ContentSizeIsInPoints) {
    const Bytes px(128 * 64 * 4, 0);
    Texture2D texture;
    ASSERT_TRUE(texture.initWithData(px.data(), ssize_t(px.size()), PF::RGBA8888, 128, 64, gx::Size()));
    auto* director = gx::Director::getInstance();
    const float saved = director->getContentScaleFactor();
    director->setContentScaleFactor(2.0f);
    EXPECT_TRUE(texture.getContentSize().equals(gx::Size(64, 32)));
    EXPECT_TRUE(texture.getContentSizeInPixels().equals(gx::Size(128, 64)));
    director->setContentScaleFactor(saved);
}

// What an upload from an image records of its texels, read through the
// questions the renderer asks: where sampling reads only opaque texels, where
// it may read texels that are not clear, and where each line has one colour.
// The textures are wider than 128 texels so the maps' words end inside them.
TEST_F(TextureUpload, AnImagesUploadRecordsItsOpaqueVisibleAndUniformTexels) {
    Texture2D::setDefaultAlphaPixelFormat(PF::AUTO);

    // RGBA, 136 x 8: clear, but for one translucent texel at (2, 0) and an
    // opaque red box over x 128..135, y 4..7.
    const int w = 136, h = 8;
    Bytes rgba(size_t(w) * h * 4, 0);
    auto put = [&](int x, int y, RGBA c) {
        const size_t at = (size_t(y) * w + x) * 4;
        for (int i = 0; i < 4; ++i) rgba[at + i] = c[i];
    };
    put(2, 0, {10, 10, 10, 128});
    for (int y = 4; y < 8; ++y)
        for (int x = 128; x < 136; ++x) put(x, y, {255, 0, 0, 255});
    gx::Image image;
    ASSERT_TRUE(image.initWithRawData(rgba.data(), ssize_t(rgba.size()), w, h, 8, false));
    Texture2D texture;
    ASSERT_TRUE(texture.initWithImage(&image));
    ASSERT_EQ(texture.getPixelFormat(), PF::RGBA8888);

    float out[4] = {};
    // The red box's 4-texel blocks, one texel in from the blocks' inner
    // edges; at the clamped texture edges up to the edge itself.
    ASSERT_TRUE(texture.opaqueSamplingRect(0, 0, 136, 8, out));
    EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{129, 5, 136, 8}));
    EXPECT_FALSE(texture.opaqueSamplingRect(0, 0, 128, 8, out));

    // From the translucent texel's 2-texel block (one texel wider) to the
    // box's; a rectangle whose samples read only clear texels comes back
    // empty; a texel reaches the samples one texel round its block.
    ASSERT_TRUE(texture.visibleSamplingRect(0, 0, 136, 8, out));
    EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{1, 0, 136, 8}));
    ASSERT_TRUE(texture.visibleSamplingRect(10, 1, 120, 7, out));
    EXPECT_GT(out[0], out[2]);
    EXPECT_GT(out[1], out[3]);
    ASSERT_TRUE(texture.visibleSamplingRect(0, 2, 20, 8, out));
    EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{1, 2, 5, 3}));

    const struct {
        int axis, x0, y0, x1, y1;
        bool uniform;
    } rgbaCases[] = {
        {0, 0, 1, 135, 3, true},                                // clear rows
        {0, 0, 0, 135, 0, false},                               // the translucent texel
        {0, 2, 0, 135, 0, false},                               // the texel after it differs
        {0, 3, 0, 135, 0, true},                                // the first texel is compared with nothing
        {0, 100, 4, 135, 7, false},                             // clear to red at x 128
        {0, 128, 4, 135, 7, true},  {1, 128, 3, 135, 7, false}, // clear to red at y 4
        {1, 128, 4, 135, 7, true},  {1, 0, 0, 127, 7, false},   // below the translucent texel
        {1, 3, 0, 127, 7, true},
    };
    for (const auto& c : rgbaCases)
        EXPECT_EQ(texture.isUniformAlong(c.axis, c.x0, c.y0, c.x1, c.y1), c.uniform)
            << "RGBA axis " << c.axis << " box " << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1;

    // RGB, 70 x 2: one colour, but (11, 0) differs in its first byte only
    // and (65, 1) in its last byte only. Without alpha every texel is opaque.
    gx::test::PngOptions rgbOptions;
    rgbOptions.colorType = PNG_COLOR_TYPE_RGB;
    Bytes rgb;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 70; ++x) {
            const bool first = x == 11 && y == 0, last = x == 65 && y == 1;
            rgb.insert(rgb.end(), {uint8_t(first ? 9 : 1), 2, uint8_t(last ? 4 : 3)});
        }
    const Bytes png = gx::test::encodePng(70, 2, rgb, rgbOptions);
    gx::Image rgbImage;
    ASSERT_TRUE(rgbImage.initWithImageData(png.data(), ssize_t(png.size())));
    Texture2D rgbTexture;
    ASSERT_TRUE(rgbTexture.initWithImage(&rgbImage));
    ASSERT_EQ(rgbTexture.getPixelFormat(), PF::RGB888);
    ASSERT_TRUE(rgbTexture.opaqueSamplingRect(0, 0, 70, 2, out));
    EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{0, 0, 70, 2}));
    // As RGB565 the last byte's change is lost, the first byte's is kept
    // (its red is in the high bits).
    Texture2D packed;
    ASSERT_TRUE(packed.initWithImage(&rgbImage, PF::RGB565));
    ASSERT_EQ(packed.getPixelFormat(), PF::RGB565);

    const struct {
        Texture2D* texture;
        int axis, x0, y0, x1, y1;
        bool uniform;
    } rgbCases[] = {
        {&rgbTexture, 0, 0, 0, 10, 0, true}, // the next texel's bytes are not this one's
        {&rgbTexture, 0, 0, 0, 11, 0, false}, {&rgbTexture, 0, 0, 1, 64, 1, true},
        {&rgbTexture, 0, 0, 1, 65, 1, false}, // the last byte counts
        {&rgbTexture, 1, 64, 0, 64, 1, true}, {&rgbTexture, 1, 65, 0, 65, 1, false},
        {&packed, 0, 0, 0, 11, 0, false},     {&packed, 0, 0, 1, 69, 1, true},
    };
    for (const auto& c : rgbCases)
        EXPECT_EQ(c.texture->isUniformAlong(c.axis, c.x0, c.y0, c.x1, c.y1), c.uniform)
            << (c.texture == &packed ? "RGB565" : "RGB") << " axis " << c.axis << " box " << c.x0 << "," << c.y0
            << " to " << c.x1 << "," << c.y1;
}

// The same maps of a texture whose rows end between two groups of four
// texels and inside a word: every run of one colour along a row or a column
// is found where it is, and an opaque box reaching the right edge is opaque
// up to that edge. The colours come from a palette of five (two clear, one
// translucent), so runs and changes both occur often.
TEST_F(TextureUpload, TheMapsHoldForRowsEndingBetweenGroupsOfTexels) {
    Texture2D::setDefaultAlphaPixelFormat(PF::AUTO);
    const int w = 133, h = 8;
    const RGBA palette[] = {{0, 0, 0, 0}, {40, 0, 0, 0}, {10, 20, 30, 128}, {200, 10, 10, 255}, {200, 10, 11, 255}};
    Bytes rgba(size_t(w) * h * 4);
    std::srand(11);
    std::vector<int> colour(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // a run of the texel before it half the time
            const int c = x > 0 && std::rand() % 2 ? colour[size_t(y) * w + x - 1] : std::rand() % 5;
            const bool box = x >= 124 && y >= 4;
            colour[size_t(y) * w + x] = box ? 3 : c;
        }
    for (size_t i = 0; i < colour.size(); ++i)
        for (int k = 0; k < 4; ++k) rgba[i * 4 + k] = palette[colour[i]][k];
    gx::Image image;
    ASSERT_TRUE(image.initWithRawData(rgba.data(), ssize_t(rgba.size()), w, h, 8, false));
    Texture2D texture;
    ASSERT_TRUE(texture.initWithImage(&image));
    ASSERT_EQ(texture.getPixelFormat(), PF::RGBA8888);

    auto uniform = [&](int axis, int x0, int y0, int x1, int y1) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const int px = axis == 0 ? x - 1 : x, py = axis == 1 ? y - 1 : y;
                if ((axis == 0 && x == x0) || (axis == 1 && y == y0)) continue;
                if (colour[size_t(y) * w + x] != colour[size_t(py) * w + px]) return false;
            }
        return true;
    };
    int checked = 0, uniformSeen = 0;
    for (int axis = 0; axis < 2; ++axis)
        for (int y0 = 0; y0 < h; ++y0)
            for (int x0 = 0; x0 < w; x0 += 3)
                for (const int length : {1, 2, 3, 5, 8, 70}) {
                    const int x1 = axis == 0 ? std::min(w - 1, x0 + length) : x0;
                    const int y1 = axis == 1 ? std::min(h - 1, y0 + length) : y0;
                    const bool expected = uniform(axis, x0, y0, x1, y1);
                    uniformSeen += expected;
                    ++checked;
                    EXPECT_EQ(texture.isUniformAlong(axis, x0, y0, x1, y1), expected)
                        << "axis " << axis << " from " << x0 << "," << y0 << " to " << x1 << "," << y1;
                }
    EXPECT_GT(uniformSeen, checked / 10) << "too few runs to show anything";
    EXPECT_LT(uniformSeen, checked - checked / 10) << "too few changes to show anything";

    // The box's blocks (x 124..132, y 4..7), one texel in from the blocks'
    // inner edge, up to the clamped right and top edges.
    float out[4] = {};
    ASSERT_TRUE(texture.opaqueSamplingRect(120, 0, 133, 8, out));
    EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{125, 5, 133, 8}));
}

} // namespace
