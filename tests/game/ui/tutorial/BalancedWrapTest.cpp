// A speech bubble's lines: broken where a reader expects a break, in as few
// lines as the width allows and as even as those lines allow, so that no
// last line holds a lone word or a few characters of their own.

#include "game/ui/tutorial/BalancedWrap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every character, a space too, ten units wide.
float tenPerCharacter(const std::string& line) {
    float width = 0;
    for (unsigned char byte : line)
        if ((byte & 0xC0) != 0x80) width += 10;
    return width;
}

struct WrapCase {
    const char* what;
    std::string text;
    float width;
    std::vector<std::string> lines;
};

TEST(BalancedWrap, LinesAreAsEvenAsTheirNumberAllowsAndBreakWhereAReaderExpects) {
    const std::vector<WrapCase> cases = {
        // Greedy at 16 characters leaves "的掌勺。" alone on the last line.
        {"Chinese, two lines",
         "欢迎来到路边小店！我是塔姆，这里的掌勺。",
         160,
         {"欢迎来到路边小店！我", "是塔姆，这里的掌勺。"}},
        {"Chinese, three lines",
         "一二三四五六七八九十一二三四五六七八九十一二三四五",
         100,
         {"一二三四五六七八九", "十一二三四五六七八", "九十一二三四五"}},
        // A full stop never begins a line: it goes down with its character.
        {"closing punctuation", "一二三。", 30, {"一二", "三。"}},
        {"English words", "Welcome to the kiosk by the road", 250, {"Welcome to the", "kiosk by the road"}},
        {"a line break in the text", "ab\ncd", 100, {"ab", "cd"}},
        {"a word wider than the line", "Supercalifragilistic is long", 100, {"Supercalifragilistic", "is long"}},
        {"one line that fits", "短句。", 100, {"短句。"}},
    };
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(wrapBalanced(c.text, c.width, tenPerCharacter), c.lines);
    }
}

} // namespace
