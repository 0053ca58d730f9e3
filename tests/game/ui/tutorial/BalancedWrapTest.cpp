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
        // Chinese sets no spaces between words: a line breaks where a clause
        // ends, never between two characters of a word ("我/是塔姆").
        {"Chinese, at the clauses",
         "欢迎来到路边小店！我是塔姆，这里的掌勺。",
         160,
         {"欢迎来到路边小店！", "我是塔姆，这里的掌勺。"}},
        {"Chinese, a word kept whole", "抓僵尸这行，我干了三十年。", 80, {"抓僵尸这行，", "我干了三十年。"}},
        // A clause too long for a line breaks at the words its text marks
        // with zero-width spaces, which are not drawn.
        {"Chinese, marked words",
         "首领探测器\u200B搜索得比\u200B普通探测器慢",
         100,
         {"首领探测器搜索得比", "普通探测器慢"}},
        // A clause wider than the line, with no word marked, stands whole.
        {"an unmarked clause wider than the line", "一二三四五六七八九十。好", 50, {"一二三四五六七八九十。", "好"}},
        // A full stop never begins a line, an opening bracket never ends one.
        {"closing punctuation", "好的，走吧。", 40, {"好的，", "走吧。"}},
        {"an opening bracket", "他说「快跑」", 40, {"他说", "「快跑」"}},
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
