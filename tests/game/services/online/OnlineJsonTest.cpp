// The online JSON helpers with input from outside: the nesting depth a text
// may have, the writer and the log form of values nested far deeper than any
// stack allows, and the length limits of what a reply may hand the game.

#include "game/services/online/NetDataMgr.h"
#include "game/services/online/OnlineJson.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace gx::test {
namespace {

using json = nlohmann::json;

// [[[...1...]]] built in place, `depth` arrays deep (no recursion, no copy).
json deepArray(size_t depth) {
    json value = 1;
    for (size_t i = 0; i < depth; ++i) {
        json outer = json::array();
        // Moving the inner value keeps each turn to constant work. A copy would walk the nested
        // arrays made so far, recursing once per level.
        outer.push_back(std::move(value));
        value = std::move(outer);
    }
    return value;
}

// The limit is inclusive and counts objects and arrays together: an object around `limit` arrays
// is one level too deep. The million open brackets must be refused without using up the stack.
TEST(OnlineJsonTest, TextsNestedDeeperThanTheLimitAreNotJson) {
    const int limit = online::kMaxJsonDepth;
    struct Case {
        std::string text;
        bool json;
    };
    const Case cases[] = {
        {std::string(limit, '[') + std::string(limit, ']'), true},
        {std::string(limit + 1, '[') + std::string(limit + 1, ']'), false},
        {"{\"a\":" + std::string(limit, '[') + std::string(limit, ']') + "}", false},
        {std::string(1000000, '['), false},
        // Brackets inside strings, escaped quotes included, are text.
        {"{\"a\":\"" + std::string(5000, '[') + "\\\"" + std::string(5000, '{') + "\"}", true},
        {"[\"\\\\\",[[1]]]", true},
    };
    for (const Case& c : cases) {
        // The trace keeps 80 characters, since one case is a million bytes long.
        SCOPED_TRACE(c.text.substr(0, 80));
        EXPECT_EQ(!online::parseJson(c.text).is_discarded(), c.json);
    }
}

TEST(OnlineJsonTest, WriterAndLogFormHandleValuesNestedBeyondTheStack) {
    json deep = deepArray(300000);
    const std::string text = online::writeCompactJson(deep);
    EXPECT_EQ(text, std::string(300000, '[') + "1" + std::string(300000, ']'));
    // Keys come out sorted because the library's default object is an ordered map, so "a" precedes
    // "b" although it was given second.
    EXPECT_EQ(online::writeFileJson(json{{"b", {1, 2}}, {"a", {{"x", "y"}}}}), R"({"a": {"x": "y"}, "b": [1, 2]})");
    json reply = json::object();
    reply["reply"] = std::move(deep); // a copy would recurse
    const std::string logged = NetDataMgr::maskedForLog(reply);
    EXPECT_NE(logged.find("<nested too deep>"), std::string::npos);
    // The extra 40 bytes leave room for the length note added behind a cut body.
    EXPECT_LE(logged.size(), NetDataMgr::kMaxLoggedBody + 40);
}

TEST(OnlineJsonTest, LoggedBodiesAreCutWithTheirLength) {
    const json big = {{"text", std::string(10000, 'x')}, {"sessionToken", "secret"}};
    const std::string logged = NetDataMgr::maskedForLog(big);
    // The length in the note is that of the masked text, not of the reply as received: 22 bytes up
    // to the comma, 7 for the text key and colon, 10002 for the quoted string and 1 for the brace
    // give 10032.
    const std::string full = online::writeCompactJson(json{{"sessionToken", "***"}, {"text", std::string(10000, 'x')}});
    EXPECT_EQ(logged, full.substr(0, NetDataMgr::kMaxLoggedBody) + "... (" + std::to_string(full.size()) + " bytes)");
    EXPECT_EQ(logged.find("secret"), std::string::npos);
    // Never cut inside a character: 400 three-byte characters after {"t":" .
    std::string cjk;
    for (int i = 0; i < 400; ++i) cjk += "僵";
    const std::string loggedCjk = NetDataMgr::maskedForLog(json{{"t", cjk}});
    const std::string head = loggedCjk.substr(0, loggedCjk.find("... ("));
    EXPECT_LE(head.size(), NetDataMgr::kMaxLoggedBody);
    // The opening takes 6 bytes, so a head of 306 bytes holds 100 whole characters, while 307
    // would end in a broken one. An uncut body would fail too: 1208 - 6 leaves a remainder of 2.
    EXPECT_EQ((head.size() - 6) % 3, 0u) << head.size();
    EXPECT_EQ(NetDataMgr::maskedForLog(json{{"short", 1}}), R"({"short":1})");
}

// Lengths equal to the limit pass and one more character fails. The path names the offending
// member, with list positions counted from zero. The long profile and the bare strings in
// event_ids show that the check goes by key and does not cover every string.
TEST(OnlineJsonTest, OversizedStringsAreFoundAtAnyDepth) {
    const std::string id(online::kMaxIdLength, 'i');
    const std::string text(online::kMaxReplyTextLength, 't');
    struct Case {
        json reply;
        std::string path;
    };
    const Case cases[] = {
        {{{"sessionToken", id}, {"text", text}, {"profile", std::string(1 << 20, 'p')}}, ""},
        {{{"sessionToken", id + "x"}}, "sessionToken"},
        {{{"newAccess", id + "x"}}, "newAccess"},
        {{{"order_id", id + "x"}}, "order_id"},
        {{{"text", text + "x"}}, "text"},
        {{{"list", {{{"id", "a"}}, {{"id", id + "x"}}}}}, "list[1].id"},
        {{{"event_ids", {id + "x"}}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(online::oversizedString(c.reply), c.path);
    }
    // An id that is too long or not a string yields the caller's fallback; it is neither shortened
    // nor converted.
    EXPECT_EQ(online::readId(json{{"user", id + "x"}}, "user", "kept"), "kept");
    EXPECT_EQ(online::readId(json{{"user", id}}, "user", "kept"), id);
    EXPECT_EQ(online::readId(json{{"user", 5}}, "user", "kept"), "kept");
}

} // namespace
} // namespace gx::test
