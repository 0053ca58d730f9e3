#include "game/ui/tutorial/BalancedWrap.h"

#include <algorithm>
#include <cstdint>

#include "engine/base/StringUtils.h"

namespace {

// A run of characters no line may break inside, with whether a space stood
// before it (drawn only when the piece does not start a line) and whether a
// line break in the text comes before it.
struct Piece {
    std::string text;
    bool spaceBefore = false;
    bool breakBefore = false;
};

// The bytes one code point takes in well-formed UTF-8.
size_t utf8Length(char32_t c) {
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

// Chinese and Japanese script, and the full-width forms set among them.
bool isCJKScript(char32_t c) {
    return c <= 0xFFFF && (gx::StringUtils::isCJKUnicode(static_cast<char16_t>(c)) || (c >= 0xFF00 && c <= 0xFFEF));
}

bool isClosing(char32_t c) {
    static const std::u32string closing = U"。，、！？；：）」』》〉】〕”’…・ー～.,!?;:)]}%";
    return closing.find(c) != std::u32string::npos;
}

bool isOpening(char32_t c) {
    static const std::u32string opening = U"（「『《〈【〔“‘([{";
    return opening.find(c) != std::u32string::npos;
}

// The marks that end a clause: Chinese sets no spaces between its words, and
// a break between two characters would split a word ("我/是塔姆", "抓僵/尸")
// as often as not; after these a reader expects one.
bool endsClause(char32_t c) {
    static const std::u32string ends = U"。，、！？；：）」』》〉】〕”’….,!?;:)]}";
    return ends.find(c) != std::u32string::npos;
}

// The zero-width space a text puts between two words of a clause too long
// for a line: a break may come there, and it is never drawn.
constexpr char32_t kWordMark = 0x200B;

std::vector<Piece> piecesOf(const std::string& text) {
    std::vector<Piece> pieces;
    std::u32string codes;
    // Ill-formed text is not broken at all: one piece, as it stands.
    if (!gx::StringUtils::UTF8ToUTF32(text, codes)) return {Piece{text, false, false}};
    bool space = false;
    bool lineBreak = false;
    bool marked = false;
    char32_t previous = 0;
    size_t at = 0;
    for (const char32_t c : codes) {
        const size_t start = at;
        at += utf8Length(c);
        if (c == U'\n') {
            lineBreak = true;
            space = false;
            previous = 0;
            continue;
        }
        // (a no-break space stays inside its piece)
        if (c == U' ' || c == U'\t' || c == U'\r' || c == 0x3000) {
            space = !lineBreak;
            previous = 0;
            continue;
        }
        if (c == kWordMark) {
            marked = true;
            continue;
        }
        // Between two characters without a space (Chinese or Japanese on
        // either side) a line breaks only where a clause ends or a bracket
        // opens, or where the text marks the end of a word: never inside a
        // run of words that is not marked.
        const bool script = previous != 0 && (isCJKScript(c) || isCJKScript(previous));
        const bool clauseBreak =
            script && !isClosing(c) && !isOpening(previous) && (endsClause(previous) || isOpening(c));
        const bool wordBreak = marked && previous != 0 && !isClosing(c);
        const bool mayBreak = pieces.empty() || space || lineBreak || clauseBreak || wordBreak;
        if (mayBreak) {
            pieces.push_back(Piece{std::string(), space, lineBreak});
            space = false;
            lineBreak = false;
        }
        marked = false;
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
