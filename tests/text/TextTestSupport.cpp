/*
 * Runs engine tests against an offscreen GL context and builds bitmap font fixtures for them.
 * SetUp attaches a view to the shared director and installs a hand-driven clock; after that,
 * frame() moves the clock, draws and empties the autorelease pool, and showScene() and showNode()
 * end in such a frame. screen() reads the drawn pixels back, and findInk() and countColour()
 * measure them. writeBMFont() rasterises glyphs with FreeType, packs them into page images and
 * describes the result in a text and a binary control file. The GL context and the director's view
 * live on between tests, while the clock belongs to a single test.
 */
#include "TextTestSupport.h"

#include <GLES2/gl2.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/StringUtils.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"
#include "engine/scene/Scene.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/system/Device.h"
#include "engine/system/FrameClock.h"
#include "support/GLTestContext.h"

namespace gx::test {

namespace {

// A view without a window: presenting a frame does nothing, so drawn pixels stay in the context's
// framebuffer for screen() to read. end() drops one reference to the view itself, so it must not
// be touched afterwards unless someone else holds it.
class TestView : public GLView {
public:
    void end() override { release(); }
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override {}
    void setIMEKeyboardState(bool) override {}
};

// Created on first use and never deleted, so the tests of a process share one context and its GL
// objects stay valid from one test to the next.
GLTestContext* glContext() {
    static GLTestContext* context = new GLTestContext(kScreenWidth, kScreenHeight);
    return context;
}

} // namespace

void TextTest::SetUp() {
    ASSERT_TRUE(glContext()->ok());
    glContext()->makeCurrent();
    director = Director::getInstance();
    // The director outlives a test, so the view is made by the first SetUp and found again by the
    // later ones.
    if (director->getOpenGLView() == nullptr) {
        auto* view = new TestView();
        view->setFrameSize(kScreenWidth, kScreenHeight);
        view->setDesignResolutionSize(kScreenWidth, kScreenHeight, ResolutionPolicy::SHOW_ALL);
        director->setOpenGLView(view);
        // Gives up the reference from new; from here on the view stays alive through the
        // director's hold on it.
        view->release();
    }
    // Time stands still unless frame() advances it, which makes actions and schedules repeatable.
    clock = new ManualFrameClock();
    FrameClock::setInstance(clock);
    director->getEventDispatcher()->setEnabled(true);
    director->getRenderer()->setClearColor(Color4F(0, 0, 0, 1));
}

// The order matters: the running scene is swapped out while the clock is still installed, because
// frame() uses it, and the clock goes last.
void TextTest::TearDown() {
    if (director->getRunningScene()) {
        director->replaceScene(Scene::create());
        // The replacement takes effect while a frame is drawn, so without this frame the test's
        // scene would still be running.
        frame(0);
    }
    Camera::setVisitingCamera(nullptr);
    PoolManager::getInstance()->getCurrentPool()->clear();
    // Uninstalled before it is deleted, so that the global instance never points at freed memory.
    FrameClock::setInstance(nullptr);
    delete clock;
    clock = nullptr;
}

// The clock moves before the draw, so the frame sees dt as its elapsed time. Emptying the pool
// afterwards destroys autoreleased objects that nobody else holds, so a test must retain or parent
// whatever it wants to use after this call.
void TextTest::frame(float dt) {
    clock->advanceSeconds(dt);
    director->drawScene();
    PoolManager::getInstance()->getCurrentPool()->clear();
}

void TextTest::showScene(Scene* scene) {
    // runWithScene() starts the director on its first scene; once one is running, the new scene
    // has to go in as a replacement.
    if (director->getRunningScene())
        director->replaceScene(scene);
    else
        director->runWithScene(scene);
    frame(0);
}

void TextTest::showNode(Node* node) {
    Scene* scene = Scene::create();
    scene->addChild(node);
    showScene(scene);
}

void TextTest::drainPool() {
    PoolManager::getInstance()->getCurrentPool()->clear();
}

// Needs a frame drawn beforehand. A row is 480 * 4 = 1920 bytes, a multiple of GL's default pack
// alignment of 4, so the rows arrive without padding. GL delivers the bottom row first, hence the
// conversion.
RGBAImage TextTest::screen() {
    std::vector<unsigned char> rows(static_cast<size_t>(kScreenWidth) * kScreenHeight * 4);
    glReadPixels(0, 0, kScreenWidth, kScreenHeight, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    return fromBottomUpRows(kScreenWidth, kScreenHeight, rows.data());
}

// Asks the device for Helvetica, not for the font in the function's name, so the result depends on
// how the device resolves that name.
std::string dejaVuSansFile() {
    return Device::resolveSystemFontFile("Helvetica");
}

std::string wqyMicroHeiFile() {
    return Device::resolveSystemFontFile("WenQuanYi Micro Hei");
}

InkBox findInk(const RGBAImage& image, int threshold) {
    return findInk(image, 0, 0, image.width - 1, image.height - 1, threshold);
}

// Both corners are inclusive and are clamped to the image, so x0 = -5 is searched from column 0. A
// region wholly outside leaves the loops without a pass and returns an empty box.
InkBox findInk(const RGBAImage& image, int x0, int y0, int x1, int y1, int threshold) {
    InkBox box;
    x0 = std::max(0, x0), y0 = std::max(0, y0);
    x1 = std::min(image.width - 1, x1), y1 = std::min(image.height - 1, y1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const unsigned char* p = image.at(x, y);
            // One channel above the threshold is enough, and alpha is ignored. At threshold 40,
            // (40, 40, 40) is background and (41, 0, 0) is ink.
            if (p[0] <= threshold && p[1] <= threshold && p[2] <= threshold) continue;
            // The first hit seeds all four bounds; otherwise the initial minimum of 0 would
            // survive every comparison.
            if (box.count == 0) {
                box.minX = box.maxX = x;
                box.minY = box.maxY = y;
            }
            ++box.count;
            box.minX = std::min(box.minX, x);
            box.maxX = std::max(box.maxX, x);
            box.minY = std::min(box.minY, y);
            box.maxY = std::max(box.maxY, y);
        }
    return box;
}

// Both limits are strict and channel must be 0, 1 or 2. With channel 0, threshold 200 and others
// 50, the pixel (255, 49, 0) counts and (255, 50, 0) does not.
int countColour(const RGBAImage& image, int channel, int threshold, int others) {
    int count = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const unsigned char* p = image.at(x, y);
            bool ok = p[channel] > threshold;
            for (int c = 0; c < 3 && ok; ++c)
                if (c != channel && p[c] >= others) ok = false;
            count += ok ? 1 : 0;
        }
    return count;
}

// A failed write is recorded as a fatal failure, but the assertion returns from this helper alone;
// the caller carries on.
void writeText(const std::string& path, const std::string& text) {
    ASSERT_TRUE(writeFile(path, std::vector<unsigned char>(text.begin(), text.end()))) << path;
}

namespace {

// Low byte first, whatever the host's byte order: 0x1234 becomes 34 12. Higher bits are dropped.
void put16(std::vector<unsigned char>& out, unsigned v) {
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}
void put32(std::vector<unsigned char>& out, unsigned v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
// The size field counts the content alone, not the five bytes of type and size before it, which
// lets a reader skip a block it doesn't know.
void block(std::vector<unsigned char>& out, unsigned char type, const std::vector<unsigned char>& content) {
    out.push_back(type);
    put32(out, static_cast<unsigned>(content.size()));
    out.insert(out.end(), content.begin(), content.end());
}

} // namespace

std::vector<unsigned char> binaryFnt(int lineHeight, const std::vector<std::string>& pageNames,
                                     const std::vector<BMFontGlyph>& glyphs,
                                     const std::vector<std::pair<std::pair<char32_t, char32_t>, int>>& kernings) {
    std::vector<unsigned char> out = {'B', 'M', 'F', 3};
    std::vector<unsigned char> info = {24, 0, 0, 0, 100, 0, 1, 1, 2, 3, 4, 1, 1};
    for (char c : std::string("Test")) info.push_back(static_cast<unsigned char>(c));
    info.push_back(0);
    block(out, 1, info);
    std::vector<unsigned char> common;
    put16(common, static_cast<unsigned>(lineHeight));
    // The line height is written a second time here, where the text form from writeBMFont()
    // carries the ascender.
    put16(common, static_cast<unsigned>(lineHeight));
    put16(common, 256);
    put16(common, 256);
    put16(common, static_cast<unsigned>(pageNames.size()));
    for (int i = 0; i < 5; ++i) common.push_back(0);
    block(out, 2, common);
    std::vector<unsigned char> pages;
    for (const std::string& name : pageNames) {
        pages.insert(pages.end(), name.begin(), name.end());
        // The zero byte separates the names, so the block is as long as all names together plus
        // one byte for each.
        pages.push_back(0);
    }
    block(out, 3, pages);
    std::vector<unsigned char> chars;
    // A glyph record takes 4 + 7 * 2 + 2 = 20 bytes, so the glyph count follows from the block
    // size and isn't stored.
    for (const BMFontGlyph& g : glyphs) {
        put32(chars, static_cast<unsigned>(g.id));
        put16(chars, static_cast<unsigned>(g.x));
        put16(chars, static_cast<unsigned>(g.y));
        put16(chars, static_cast<unsigned>(g.width));
        put16(chars, static_cast<unsigned>(g.height));
        // Offsets and advances may be negative. Masking keeps the two's complement form: -2 is
        // stored as FE FF, which a signed 16-bit read turns back into -2.
        put16(chars, static_cast<unsigned>(g.xoffset & 0xFFFF));
        put16(chars, static_cast<unsigned>(g.yoffset & 0xFFFF));
        put16(chars, static_cast<unsigned>(g.xadvance & 0xFFFF));
        chars.push_back(static_cast<unsigned char>(g.page));
        chars.push_back(15);
    }
    block(out, 4, chars);
    // Without pairs the block is left out altogether instead of being written empty. A pair takes
    // 4 + 4 + 2 = 10 bytes.
    if (!kernings.empty()) {
        std::vector<unsigned char> pairs;
        for (const auto& k : kernings) {
            put32(pairs, static_cast<unsigned>(k.first.first));
            put32(pairs, static_cast<unsigned>(k.first.second));
            put16(pairs, static_cast<unsigned>(k.second & 0xFFFF));
        }
        block(out, 5, pairs);
    }
    return out;
}

// Paths are built by plain joining, so folder must end with a separator. If FreeType or the font
// can't be opened, the result comes back with empty paths and line height 0, and nothing is
// written. recipe.pages must be at least 1, because glyphs are dealt out by a remainder.
BMFontFiles writeBMFont(const std::string& folder, const std::string& name, const BMFontRecipe& recipe) {
    BMFontFiles files;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0) return files;
    if (FT_New_Face(library, recipe.fontFile.c_str(), 0, &face) != 0 ||
        FT_Set_Pixel_Sizes(face, 0, recipe.pixelSize) != 0) {
        // Closing the library also discards a face that was opened before the size request failed.
        FT_Done_FreeType(library);
        return files;
    }
    // FreeType gives these metrics in 64ths of a pixel; the shift leaves whole pixels, so 1408
    // becomes 22.
    const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
    files.lineHeight = static_cast<int>(face->size->metrics.height >> 6);
    const int pageSize = 256;
    std::vector<RGBAImage> images(static_cast<size_t>(recipe.pages), RGBAImage(pageSize, pageSize));
    // Each page has its own pen, starting at 1 to keep an empty pixel along the top and left
    // edges.
    std::vector<int> penX(static_cast<size_t>(recipe.pages), 1), penY(static_cast<size_t>(recipe.pages), 1),
        rowHeight(static_cast<size_t>(recipe.pages), 0);
    std::vector<BMFontGlyph> ordered;
    int index = 0;
    for (char32_t ch : recipe.chars) {
        if (FT_Load_Char(face, ch, FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot slot = face->glyph;
        BMFontGlyph g;
        g.id = ch;
        // With two pages A goes to page 0, B to 1 and C to 0 again. A character that failed to
        // load uses up no turn.
        g.page = index++ % recipe.pages;
        g.width = static_cast<int>(slot->bitmap.width);
        g.height = static_cast<int>(slot->bitmap.rows);
        g.xoffset = slot->bitmap_left;
        // Turns a distance above the baseline into one below the top of the line: ascender 22 and
        // bitmap top 17 give 5.
        g.yoffset = ascender - slot->bitmap_top;
        g.xadvance = static_cast<int>(slot->advance.x >> 6);
        const size_t p = static_cast<size_t>(g.page);
        // Starts a new row when the glyph and its gap don't fit. A glyph 10 wide fits at 245 (256)
        // but not at 246 (257). The recipe has to keep the rows within the page height.
        if (penX[p] + g.width + 1 > pageSize) {
            penX[p] = 1;
            penY[p] += rowHeight[p] + 1;
            rowHeight[p] = 0;
        }
        g.x = penX[p];
        g.y = penY[p];
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x) {
                // Rows are pitch bytes apart, which need not equal the glyph's width.
                const unsigned char c = slot->bitmap.buffer[y * slot->bitmap.pitch + x];
                unsigned char* px = images[p].at(g.x + x, g.y + y);
                // The colour is plain white and the coverage sits in alpha, so soft edges come
                // from blending and a tint can colour the glyph.
                px[0] = px[1] = px[2] = 255;
                px[3] = c;
            }
        penX[p] += g.width + 1;
        rowHeight[p] = std::max(rowHeight[p], g.height);
        files.glyphs[ch] = g;
        // Keeps the drawing order for both control files. A character repeated in the recipe is
        // listed twice here but has one entry, the last, in the map.
        ordered.push_back(g);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    std::vector<std::string> pageNames;
    for (int i = 0; i < recipe.pages; ++i) {
        const std::string pageName = name + "_" + std::to_string(i) + ".png";
        pageNames.push_back(pageName);
        // The caller gets full paths, while the control files name the page images without a
        // folder.
        files.pages.push_back(folder + pageName);
        writePng(folder + pageName, images[static_cast<size_t>(i)]);
    }
    std::string text = StringUtils::format("info face=\"Test\" size=%d bold=0 italic=0 charset=\"\" unicode=1 "
                                           "stretchH=100 smooth=1 aa=1 padding=1,2,3,4 spacing=1,1\n",
                                           recipe.pixelSize);
    text += StringUtils::format("common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=%d packed=0\n",
                                files.lineHeight, ascender, pageSize, pageSize, recipe.pages);
    for (int i = 0; i < recipe.pages; ++i)
        text += StringUtils::format("page id=%d file=\"%s\"\n", i, pageNames[static_cast<size_t>(i)].c_str());
    text += StringUtils::format("chars count=%d\n", static_cast<int>(ordered.size()));
    for (const BMFontGlyph& g : ordered)
        text += StringUtils::format("char id=%u   x=%d   y=%d   width=%d   height=%d   xoffset=%d   yoffset=%d   "
                                    "xadvance=%d   page=%d  chnl=15\n",
                                    static_cast<unsigned>(g.id), g.x, g.y, g.width, g.height, g.xoffset, g.yoffset,
                                    g.xadvance, g.page);
    if (!recipe.kernings.empty())
        text += StringUtils::format("kernings count=%d\n", static_cast<int>(recipe.kernings.size()));
    for (const auto& k : recipe.kernings)
        text += StringUtils::format("kerning first=%u  second=%u  amount=%d\n", static_cast<unsigned>(k.first.first),
                                    static_cast<unsigned>(k.first.second), k.second);
    files.textContent = text;
    files.textFnt = folder + name + ".fnt";
    writeText(files.textFnt, text);
    // Built from the same glyph list and page names as the text, so both control files share one
    // set of images.
    files.binaryContent = binaryFnt(files.lineHeight, pageNames, ordered, recipe.kernings);
    files.binaryFnt = folder + name + "_bin.fnt";
    writeFile(files.binaryFnt, files.binaryContent);
    return files;
}

} // namespace gx::test
