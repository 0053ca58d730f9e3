#include "game/ui/tutorial/BalancedWrap.h"

#include <algorithm>
#include <cstdint>

namespace {

// A run of characters no line may break inside, with whether a space stood
// before it (drawn only when the piece does not start a line) and whether a
// line break in the text comes before it.
struct Piece {
    std::string text;
    bool spaceBefore = false;
    bool breakBefore = false;
};

// Decodes one UTF-8 character at `at`, advancing it; a broken byte is taken
// as itself.
char32_t nextCodePoint(const std::string& text, size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    char32_t code = extra == 3 ? lead & 0x07 : extra == 2 ? lead & 0x0F : extra == 1 ? lead & 0x1F : lead;
    ++at;
    while (extra-- > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
        code = (code << 6) | (static_cast<unsigned char>(text[at++]) & 0x3F);
    return code;
}

// Chinese and Japanese script, and their full-width forms: a line may break
// between any two of these characters.
bool breaksAnywhere(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFFEF);
}

bool isClosing(char32_t c) {
    static const std::u32string closing = U"。，、！？；：）」』》〉】〕”’…・ー～.,!?;:)]}%";
    return closing.find(c) != std::u32string::npos;
}

bool isOpening(char32_t c) {
    static const std::u32string opening = U"（「『《〈【〔“‘([{";
    return opening.find(c) != std::u32string::npos;
}

std::vector<Piece> piecesOf(const std::string& text) {
    std::vector<Piece> pieces;
    bool space = false;
    bool lineBreak = false;
    char32_t previous = 0;
    for (size_t at = 0; at < text.size();) {
        const size_t start = at;
        const char32_t c = nextCodePoint(text, at);
        if (c == U'\n') {
            lineBreak = true;
            space = false;
            previous = 0;
            continue;
        }
        if (c == U' ' || c == U'\t' || c == U'\r' || c == 0x3000) {
            space = !lineBreak;
            previous = 0;
            continue;
        }
        const bool mayBreak = pieces.empty() || space || lineBreak ||
                              (!isClosing(c) && !isOpening(previous) &&
                               (breaksAnywhere(c) || (previous != 0 && breaksAnywhere(previous))));
        if (mayBreak) {
            pieces.push_back(Piece{std::string(), space, lineBreak});
            space = false;
            lineBreak = false;
        }
        pieces.back().text.append(text, start, at - start);
        previous = c;
    }
    return pieces;
}

// The greedy lines at `width`: each line takes pieces while it fits.
std::vector<std::string> greedyLines(const std::vector<Piece>& pieces, float width,
                                     const std::function<float(const std::string&)>& widthOf) {
    std::vector<std::string> lines;
    std::string line;
    bool open = false;
    for (const Piece& piece : pieces) {
        if (open && !piece.breakBefore) {
            std::string longer = line + (piece.spaceBefore ? " " : "") + piece.text;
            if (widthOf(longer) <= width) {
                line = std::move(longer);
                continue;
            }
        }
        if (open) lines.push_back(line);
        line = piece.text;
        open = true;
    }
    if (open) lines.push_back(line);
    return lines;
}

float widest(const std::vector<std::string>& lines, const std::function<float(const std::string&)>& widthOf) {
    float width = 0;
    for (const std::string& line : lines) width = std::max(width, widthOf(line));
    return width;
}

} // namespace

std::vector<std::string> wrapBalanced(const std::string& text, float maxWidth,
                                      const std::function<float(const std::string&)>& widthOf) {
    const std::vector<Piece> pieces = piecesOf(text);
    std::vector<std::string> best = greedyLines(pieces, maxWidth, widthOf);
    if (best.size() < 2) return best;
    // The narrowest width, to a point, at which the greedy wrap still needs
    // no more lines: every line then comes as close to the others as the
    // breaks allow.
    float low = 0;
    float high = widest(best, widthOf);
    while (high - low > 1) {
        const float middle = (low + high) / 2;
        std::vector<std::string> lines = greedyLines(pieces, middle, widthOf);
        if (lines.size() <= best.size() && widest(lines, widthOf) <= middle) {
            high = middle;
            best = std::move(lines);
        } else {
            low = middle;
        }
    }
    return best;
}
