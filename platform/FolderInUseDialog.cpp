/*
 * Builds a small message window entirely in memory and shows it with SDL alone. The texts come
 * from the game's table with the folder's name put in, then FreeType glyphs are blended into an
 * ARGB pixel buffer over the box, border and button. The showing step wraps that finished buffer
 * in a surface, copies it to the window before each wait for an event, and returns once an event
 * counts as an answer. Drawing needs no window, so it can run on its own, and a font that cannot
 * be opened stops the showing before SDL is started.
 */
#include "platform/FolderInUseDialog.h"

#include "engine/files/FileUtils.h"
#include "game/core/shell/TextManager.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <SDL2/SDL.h>

#include <algorithm>

namespace {

// The popups' colours: a dark box with a lighter border, white texts.
constexpr uint32_t kBackground = 0xff363636; // 54, 54, 54
constexpr uint32_t kBorder = 0xff8c8c8c;
constexpr uint32_t kButton = 0xff5a8c2e;
constexpr uint32_t kText = 0xffffffff;
constexpr int kMargin = 28;

// The next character of UTF-8 text (U+FFFD for a broken sequence).
char32_t nextCharacter(const std::string& text, size_t& at) {
    // Needs at < text.size(), and moves at by one or more bytes on each call, so a caller's loop
    // ends even on broken text.
    const unsigned char first = static_cast<unsigned char>(text[at++]);
    if (first < 0x80) return first;
    const int extra = first >= 0xf0 ? 3 : first >= 0xe0 ? 2 : first >= 0xc0 ? 1 : -1;
    if (extra < 0) return 0xfffd;
    // The lead byte keeps 5, 4 or 3 payload bits for 1, 2 or 3 following bytes, and each of those
    // adds 6. For E4 B8 AD: 4, then 0x138, then 0x4e2d.
    char32_t c = first & (0x3f >> extra);
    for (int i = 0; i < extra; ++i) {
        // The byte that breaks the sequence is not consumed; the next call reads it as a possible
        // lead byte.
        if (at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xc0) != 0x80) return 0xfffd;
        c = (c << 6) | (static_cast<unsigned char>(text[at++]) & 0x3f);
    }
    return c;
}

// Draws into the caller's vector, which must outlive it. The constructor sets the full dialog
// size, and both drawing methods clip to that size before they index.
class Canvas {
public:
    Canvas(std::vector<uint32_t>& pixels) : _pixels(pixels) {
        _pixels.assign(static_cast<size_t>(kFolderDialogWidth) * kFolderDialogHeight, kBackground);
    }

    void fill(int x, int y, int w, int h, uint32_t colour) {
        for (int row = std::max(0, y); row < std::min(kFolderDialogHeight, y + h); ++row)
            for (int col = std::max(0, x); col < std::min(kFolderDialogWidth, x + w); ++col)
                _pixels[static_cast<size_t>(row) * kFolderDialogWidth + col] = colour;
    }

    // A glyph's coverage, blended in the text's colour.
    void blend(const FT_Bitmap& bitmap, int left, int top) {
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            for (unsigned col = 0; col < bitmap.width; ++col) {
                const int x = left + static_cast<int>(col);
                const int y = top + static_cast<int>(row);
                if (x < 0 || y < 0 || x >= kFolderDialogWidth || y >= kFolderDialogHeight) continue;
                // Coverage runs from 0 to 255, one byte per pixel, with rows pitch bytes apart,
                // which may be more than the width.
                const unsigned a = bitmap.buffer[row * static_cast<unsigned>(bitmap.pitch) + col];
                uint32_t& p = _pixels[static_cast<size_t>(y) * kFolderDialogWidth + x];
                uint32_t out = 0xff000000;
                for (int shift = 0; shift < 24; shift += 8) {
                    const unsigned under = (p >> shift) & 0xff;
                    const unsigned over = (kText >> shift) & 0xff;
                    // Each channel is mixed by coverage: 0 keeps what lies under, 255 gives the
                    // text's colour. White at 128 over the background's 54 gives (255 * 128 + 54 *
                    // 127) / 255 = 154. Alpha stays opaque.
                    out |= ((over * a + under * (255 - a)) / 255) << shift;
                }
                p = out;
            }
        }
    }

private:
    std::vector<uint32_t>& _pixels;
};

// Lays out and draws a text in lines no wider than `width`, centred in it
// from `x`, the first baseline at `y`; each line `lineHeight` below the
// last. Returns the characters without a glyph.
size_t drawText(Canvas& canvas, FT_Face face, int size, const std::string& text, int x, int y, int width,
                int lineHeight) {
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
    struct Placed {
        char32_t c;
        int advance;
    };
    // The first pass only measures and breaks lines, because centring needs a line's whole width
    // before its first glyph is placed.
    std::vector<std::vector<Placed>> lines(1);
    std::vector<int> widths(1, 0);
    size_t missing = 0;
    for (size_t at = 0; at < text.size();) {
        const char32_t c = nextCharacter(text, at);
        if (c == '\n') {
            lines.emplace_back();
            widths.push_back(0);
            continue;
        }
        // A character without a glyph is counted but still laid out, with the font's substitute
        // glyph at index 0.
        if (FT_Get_Char_Index(face, c) == 0) ++missing;
        if (FT_Load_Char(face, c, FT_LOAD_DEFAULT) != 0) continue;
        // FreeType gives advances in 1/64 pixel.
        const int advance = static_cast<int>(face->glyph->advance.x >> 6);
        // Lines break between any two characters, not at spaces, which suits Chinese text. The
        // check for an empty line lets a glyph wider than the box stand alone instead of opening
        // blank lines before it.
        if (widths.back() + advance > width && !lines.back().empty()) {
            lines.emplace_back();
            widths.push_back(0);
        }
        lines.back().push_back({c, advance});
        widths.back() += advance;
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        int pen = x + (width - widths[i]) / 2;
        const int baseline = y + static_cast<int>(i) * lineHeight;
        for (const Placed& p : lines[i]) {
            // Loading a character overwrites the face's one glyph slot, so the glyph is rendered
            // again here and blended at once.
            if (FT_Load_Char(face, p.c, FT_LOAD_RENDER) == 0)
                canvas.blend(face->glyph->bitmap, pen + face->glyph->bitmap_left, baseline - face->glyph->bitmap_top);
            pen += p.advance;
        }
    }
    return missing;
}

// What SDL hands a window event: the button pressed, or a key that answers.
bool answers(const SDL_Event& e, Uint32 window) {
    if (e.type == SDL_QUIT) return true;
    if (e.type == SDL_WINDOWEVENT && e.window.windowID == window && e.window.event == SDL_WINDOWEVENT_CLOSE)
        return true;
    if (e.type == SDL_KEYDOWN) {
        const SDL_Keycode k = e.key.keysym.sym;
        return k == SDLK_RETURN || k == SDLK_KP_ENTER || k == SDLK_ESCAPE;
    }
    // The release counts, not the press, and only inside the button: x from 200 to 359, y from 176
    // to 219.
    if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT) {
        return e.button.x >= kFolderButtonX && e.button.x < kFolderButtonX + kFolderButtonWidth &&
               e.button.y >= kFolderButtonY && e.button.y < kFolderButtonY + kFolderButtonHeight;
    }
    return false;
}

} // namespace

FolderInUseTexts folderInUseTexts(bool inUse, const std::string& folder) {
    // The table lies in the resources' "values" folder, a search path the
    // game's start-up sets, which has not run.
    auto* files = gx::FileUtils::getInstance();
    std::vector<std::string> paths = files->getSearchPaths();
    // Added only when absent, so a second call does not lengthen the list.
    if (std::find(paths.begin(), paths.end(), "values") == paths.end()) {
        paths.push_back("values");
        files->setSearchPaths(paths);
    }
    const auto table = TextManager::getInstance();
    FolderInUseTexts texts;
    texts.title = table->getText("TEXT_DATA_FOLDER_IN_USE_TITLE");
    texts.button = table->getText("TEXT_DATA_FOLDER_IN_USE_BUTTON");
    texts.message = table->getText(inUse ? "TEXT_DATA_FOLDER_IN_USE" : "TEXT_DATA_FOLDER_MISSING");
    // Plain replacement of the first %s, not formatting: a percent sign in the folder's name is
    // harmless, and a text without the mark stays as it is.
    const size_t at = texts.message.find("%s");
    if (at != std::string::npos) texts.message.replace(at, 2, folder);
    return texts;
}

bool drawFolderInUseDialog(const FolderInUseTexts& texts, const std::string& fontPath, std::vector<uint32_t>& pixels,
                           size_t* missing) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return false;
    FT_Face face = nullptr;
    // Both early returns come before the canvas exists, so on failure pixels and missing keep
    // their old contents.
    if (FT_New_Face(library, fontPath.c_str(), 0, &face) != 0) {
        FT_Done_FreeType(library);
        return false;
    }
    Canvas canvas(pixels);
    const int w = kFolderDialogWidth, h = kFolderDialogHeight;
    canvas.fill(0, 0, w, 3, kBorder);
    canvas.fill(0, h - 3, w, 3, kBorder);
    canvas.fill(0, 0, 3, h, kBorder);
    canvas.fill(w - 3, 0, 3, h, kBorder);
    // The button must be filled before its label is drawn, since glyphs blend with the pixels
    // already there.
    canvas.fill(kFolderButtonX, kFolderButtonY, kFolderButtonWidth, kFolderButtonHeight, kButton);
    size_t lacking = 0;
    lacking += drawText(canvas, face, 26, texts.title, kMargin, 44, w - 2 * kMargin, 32);
    // Baselines fall at 90, 116, 142 and 168, so four lines fit above the button's top at 176.
    lacking += drawText(canvas, face, 18, texts.message, kMargin, 90, w - 2 * kMargin, 26);
    lacking += drawText(canvas, face, 22, texts.button, kFolderButtonX, kFolderButtonY + 30, kFolderButtonWidth, 26);
    if (missing) *missing = lacking;
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return true;
}

bool showFolderInUseDialog(const FolderInUseTexts& texts, const std::string& fontPath) {
    std::vector<uint32_t> pixels;
    if (!drawFolderInUseDialog(texts, fontPath, pixels)) return false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
    SDL_Window* window = SDL_CreateWindow(texts.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          kFolderDialogWidth, kFolderDialogHeight, 0);
    if (!window) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    // The surface borrows the pixels without copying them, so the vector has to stay unchanged and
    // alive until the surface is freed. A row is 560 * 4 = 2240 bytes.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kFolderDialogWidth, kFolderDialogHeight,
                                                              32, kFolderDialogWidth * 4, SDL_PIXELFORMAT_ARGB8888);
    const Uint32 id = SDL_GetWindowID(window);
    bool answered = false;
    while (!answered) {
        // Fetched and painted anew on each pass, so any event, such as the window being uncovered,
        // also repaints it.
        if (SDL_Surface* screen = SDL_GetWindowSurface(window)) {
            SDL_BlitSurface(surface, nullptr, screen, nullptr);
            SDL_UpdateWindowSurface(window);
        }
        SDL_Event e;
        // A failed wait ends the loop as an answer would, and the result is still true because the
        // window was made.
        if (!SDL_WaitEvent(&e)) break;
        answered = answers(e, id);
    }
    SDL_FreeSurface(surface);
    SDL_DestroyWindow(window);
    // SDL counts subsystem starts, so this undoes only the one made above.
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return true;
}
