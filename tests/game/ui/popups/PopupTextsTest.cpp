// Texts of the text table used as printf formats: a text whose conversions
// fit the values is formatted, any other is shown as written and logged once.

#include "game/ui/popups/PopupTexts.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace gx::test {
namespace {

TEST(PopupTexts, FormatsOnlyTextsWhoseConversionsFitTheValues) {
    struct Case {
        std::string format;
        std::vector<TextArg> args;
        std::string shown;
        bool logged;
    };
    // A text fits only if the number, order and kind of its conversions match the values. One
    // value for two conversions, two values for one, or swapped kinds leave the text untouched, as
    // do %f, %n and a lone percent sign at the end.
    const std::vector<Case> cases = {
        {"%d/%d", {3, 40}, "3/40", false},
        {"+%d%%", {15}, "+15%", false},
        {"%s%d", {"STR", 7}, "STR7", false},
        {"%05d|%-3s|", {42, "a"}, "00042|a  |", false},
        {"%ld coins", {-250}, "-250 coins", false},
        {"no values", {}, "no values", false},
        {"100%% sure", {}, "100% sure", false},
        {"%d/%d", {3}, "%d/%d", true},
        {"%s needs %d", {4, "x"}, "%s needs %d", true},
        {"%f left", {2}, "%f left", true},
        {"%n written", {1}, "%n written", true},
        {"%d", {1, 2}, "%d", true},
        {"broken %", {}, "broken %", true},
        {"%d%s%d", {1, "b", 2}, "1b2", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // A fresh capture per case keeps the counts apart. Mismatches are logged once per text, so
        // a mismatching format may appear only once in the table.
        LogCapture log;
        std::string shown;
        // The values are passed as a braced list, whose length is fixed when compiling, so each
        // size is spelled out. The default branch passes exactly three; a longer case needs its
        // own branch.
        switch (c.args.size()) {
        case 0:
            shown = formatText(c.format, {});
            break;
        case 1:
            shown = formatText(c.format, {c.args[0]});
            break;
        case 2:
            shown = formatText(c.format, {c.args[0], c.args[1]});
            break;
        default:
            shown = formatText(c.format, {c.args[0], c.args[1], c.args[2]});
            break;
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(log.count("shown as written"), c.logged ? 1u : 0u);
    }
}

TEST(PopupTexts, AMismatchIsLoggedOncePerText) {
    LogCapture log;
    EXPECT_EQ(formatText("only %s here", {5}), "only %s here");
    // A different value with the same text adds no second log entry.
    EXPECT_EQ(formatText("only %s here", {6}), "only %s here");
    EXPECT_EQ(log.count("only %s here"), 1u);
    EXPECT_TRUE(textTakes("Lv.%d", {2}));
    // The string "2" is text, not a number, so %d refuses it.
    EXPECT_FALSE(textTakes("Lv.%d", {"2"}));
}

} // namespace
} // namespace gx::test
