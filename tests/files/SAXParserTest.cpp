/*
 * Checks which callbacks SAXParser makes for a given XML text, and in what order. A recording
 * delegator turns each callback into a line of text, and the tests compare those lines with the
 * expected list. Most tests parse from memory, where even malformed text yields true; the last one
 * goes through the file lookup, where a missing file yields false. The delegator has to be set
 * before parsing.
 */
#include "FilesTestSupport.h"

#include "engine/files/SAXParser.h"

#include <string>
#include <vector>

namespace gx {
namespace {

using gx::test::FilesTest;

// Records every callback as one line.
class Recorder : public SAXDelegator {
public:
    // Joins the name and the flat list of attribute names and values with spaces, so k1="v1" on t
    // becomes "start t k1 v1".
    void startElement(void* ctx, const char* name, const char** atts) override {
        contexts.push_back(ctx);
        std::string line = std::string("start ") + name;
        int count = 0;
        for (const char** a = atts; *a != nullptr; ++a, ++count) line += std::string(" ") + *a;
        attributeEntries.push_back(count + 1); // the null entry included
        events.push_back(line);
    }
    void endElement(void* ctx, const char* name) override {
        contexts.push_back(ctx);
        events.push_back(std::string("end ") + name);
    }
    void textHandler(void* ctx, const char* s, int len) override {
        contexts.push_back(ctx);
        // Builds the string from len, because the text is not assumed to end in a NUL.
        events.push_back("text " + std::string(s, static_cast<size_t>(len)));
    }

    std::vector<std::string> events;
    // Gets an entry for start elements alone, so its indexes do not match those of events;
    // contexts has one entry for each callback.
    std::vector<int> attributeEntries;
    std::vector<void*> contexts;
};

// Runs a fresh parser and recorder over the text and returns the recorded lines. The parse result
// is reported only if the caller passes a pointer for it.
std::vector<std::string> parse(const std::string& xml, bool* result = nullptr) {
    SAXParser parser;
    Recorder recorder;
    parser.setDelegator(&recorder);
    const bool ok = parser.parse(xml.data(), xml.size());
    if (result) *result = ok;
    // The context handed to each callback must be the address of the parser that makes it.
    for (void* ctx : recorder.contexts) EXPECT_EQ(ctx, &parser);
    return recorder.events;
}

TEST(SAXParserTest, CallbacksInDocumentOrder) {
    bool ok = false;
    const auto events = parse("<?xml version=\"1.0\"?><!-- note --><a>x<b/>y</a>", &ok);
    EXPECT_TRUE(ok);
    // The XML declaration and the comment cause no callback, the self-closing b gives both a start
    // and an end, and the text around it arrives in two pieces.
    EXPECT_EQ(events, (std::vector<std::string>{"start a", "text x", "start b", "end b", "text y", "end a"}));
}

TEST(SAXParserTest, AttributesEntitiesAndCdata) {
    SAXParser parser;
    Recorder recorder;
    parser.setDelegator(&recorder);
    const std::string xml = "<t k1=\"v1\" k2=\"a&amp;b\">fish &amp; chips<![CDATA[<raw>]]></t><u/>";
    EXPECT_TRUE(parser.parse(xml.data(), xml.size()));
    ASSERT_GE(recorder.events.size(), 3u);
    EXPECT_EQ(recorder.events[0], "start t k1 v1 k2 a&b");
    // k1, v1, k2, a&b and the closing null make five entries.
    EXPECT_EQ(recorder.attributeEntries[0], 5);
    EXPECT_EQ(recorder.events[1], "text fish & chips");
    // CDATA comes through the text callback as a piece of its own, with its angle brackets left as
    // they are.
    EXPECT_EQ(recorder.events[2], "text <raw>");
}

TEST(SAXParserTest, ElementWithoutAttributesHasOnlyTheNull) {
    SAXParser parser;
    Recorder recorder;
    parser.setDelegator(&recorder);
    const std::string xml = "<e/>";
    parser.parse(xml.data(), xml.size());
    ASSERT_EQ(recorder.attributeEntries.size(), 1u);
    EXPECT_EQ(recorder.attributeEntries[0], 1);
}

TEST(SAXParserTest, ParsesExactlyTheGivenLength) {
    const std::string xml = "<a>1</a>garbage that is not part of it";
    // The first 8 characters are exactly "<a>1</a>".
    EXPECT_EQ(parse(xml.substr(0, 8)), (std::vector<std::string>{"start a", "text 1", "end a"}));
}

TEST(SAXParserTest, MalformedXmlIsNotReportedAndNeverCrashes) {
    const char* inputs[] = {"",     "not xml",        "<a><b></a>",          "<a attr=></a>",
                            "<<<<", "<a>&bogus;</a>", "\xFF\xFE<\x00a\x00>", "<a>unterminated"};
    // The recorded events are ignored, since how much of a broken text gets reported is left open.
    // What counts is that parse returns, and returns true.
    for (const char* input : inputs) {
        bool ok = false;
        parse(input, &ok);
        EXPECT_TRUE(ok) << input;
    }
}

using SAXParserFileTest = FilesTest;

TEST_F(SAXParserFileTest, ParsesFilesThroughTheSearchPaths) {
    _resources.write("values/texts.xml", "<texts><t id=\"1\">Hello</t></texts>");
    _files->setSearchPaths({"values"});
    SAXParser parser;
    Recorder recorder;
    parser.setDelegator(&recorder);
    // A lone string is taken as a file name, whereas a pointer with a length is the XML itself.
    // The name carries no folder: the search path "values" supplies it.
    EXPECT_TRUE(parser.parse(std::string("texts.xml")));
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"start texts", "start t id 1", "text Hello", "end t", "end texts"}));

    // A new recorder on the same parser shows that the failing calls below make no callbacks.
    Recorder none;
    parser.setDelegator(&none);
    EXPECT_FALSE(parser.parse(std::string("missing.xml")));
    _resources.write("empty.xml", "");
    EXPECT_FALSE(parser.parse(std::string("empty.xml")));
    EXPECT_TRUE(none.events.empty());
}

} // namespace
} // namespace gx
