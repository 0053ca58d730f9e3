/*
 * Checks property lists in both directions: XML text and hand-assembled binary bytes are read into
 * Value trees or plist::Object trees, and trees are written to XML and read back. The tests share
 * the FilesTest fixture, so lists go through FileUtils into temporary folders, or straight to the
 * plist functions when only bytes matter. The Value form drops what it cannot hold, such as dates
 * and data, and keeps 32 bits of an integer; the Object form keeps these. Malformed input has to
 * come out as an empty container or a false result.
 */
#include "BinaryPlistBuilder.h"
#include "FilesTestSupport.h"

#include "engine/base/Log.h"
#include "engine/files/PlistReader.h"
#include "engine/files/PlistWriter.h"
#include "engine/files/UserDefault.h"

#include <cmath>
#include <limits>

namespace gx {
namespace {

using gx::test::BinaryPlistBuilder;
using gx::test::FilesTest;
using gx::test::readFile;

using PlistTest = FilesTest;

// Wraps body in the XML declaration, the document type and the plist element, so a test spells out
// only the root value. The body is inserted as it stands: special characters must already be
// escaped, and an empty body gives a plist element without content.
std::string xmlPlist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">" +
           body + "</plist>\n";
}

// Reads from memory through FileUtils, without a file or a name lookup. The length is passed along
// because the data is not treated as a terminated string; the interface takes it as an int.
ValueMap mapFromText(FileUtils* files, const std::string& text) {
    return files->getValueMapFromData(text.data(), static_cast<int>(text.size()));
}

TEST_F(PlistTest, XmlKindsReadAsTheirValueTypes) {
    _resources.write("kinds.plist", xmlPlist(R"(<dict>
        <key>name</key><string> Zed &amp; co </string>
        <key>count</key><integer>42</integer>
        <key>negative</key><integer>-7</integer>
        <key>big</key><integer>4294967298</integer>
        <key>ratio</key><real>0.25</real>
        <key>on</key><true/>
        <key>off</key><false/>
        <key>when</key><date>2020-01-01T00:00:00Z</date>
        <key>blob</key><data>AAEC</data>
        <key>empty</key><string></string>
        <key>list</key><array><integer>1</integer><date>2020-01-01T00:00:00Z</date><data>AA==</data><string>two</string></array>
        <key>nested</key><dict><key>inner</key><dict><key>deep</key><string>yes</string></dict></dict>
    </dict>)"));
    // Twelve keys are written above; when and blob are dropped, which leaves the ten asserted
    // next.
    const ValueMap m = _files->getValueMapFromFile("kinds.plist");
    ASSERT_EQ(m.size(), 10u); // the date and the data entries have no Value form

    EXPECT_EQ(m.at("name").getType(), Value::Type::STRING);
    EXPECT_EQ(m.at("name").asString(), " Zed & co ");
    EXPECT_EQ(m.at("count").getType(), Value::Type::INTEGER);
    EXPECT_EQ(m.at("count").asInt(), 42);
    EXPECT_EQ(m.at("negative").asInt(), -7);
    // 4294967298 is 2^32 + 2, so cutting it to 32 bits leaves 2.
    EXPECT_EQ(m.at("big").asInt(), 2); // the low 32 bits
    EXPECT_EQ(m.at("ratio").getType(), Value::Type::DOUBLE);
    EXPECT_DOUBLE_EQ(m.at("ratio").asDouble(), 0.25);
    EXPECT_EQ(m.at("on").getType(), Value::Type::BOOLEAN);
    EXPECT_TRUE(m.at("on").asBool());
    EXPECT_FALSE(m.at("off").asBool());
    // count is used for the dropped keys because at would throw on a missing one.
    EXPECT_EQ(m.count("when"), 0u);
    EXPECT_EQ(m.count("blob"), 0u);
    EXPECT_EQ(m.at("empty").asString(), "");

    ASSERT_EQ(m.at("list").getType(), Value::Type::VECTOR);
    const ValueVector& list = m.at("list").asValueVector();
    // Four elements were written. The date and the data between 1 and "two" vanish without leaving
    // a gap, so "two" moves from index 3 to index 1.
    ASSERT_EQ(list.size(), 2u); // later elements move up
    EXPECT_EQ(list[0].asInt(), 1);
    EXPECT_EQ(list[1].asString(), "two");

    ASSERT_EQ(m.at("nested").getType(), Value::Type::MAP);
    const ValueMap& inner = m.at("nested").asValueMap().at("inner").asValueMap();
    EXPECT_EQ(inner.at("deep").asString(), "yes");
}

TEST_F(PlistTest, RootKindsAndVectors) {
    _resources.write("list.plist", xmlPlist("<array><string>a</string><integer>2</integer></array>"));
    const ValueVector v = _files->getValueVectorFromFile("list.plist");
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[1].asInt(), 2);
    EXPECT_TRUE(_files->getValueMapFromFile("list.plist").empty()); // not a dictionary
    EXPECT_TRUE(_files->getValueVectorFromFile("missing.plist").empty());
    EXPECT_TRUE(_files->getValueMapFromFile("missing.plist").empty());
}

TEST_F(PlistTest, MalformedXmlReadsAsEmpty) {
    const char* bodies[] = {
        "<dict><key>a</key></dict>",                      // key without value
        "<dict><key>a</key><integer>x1</integer></dict>", // not a number
        "<dict><key>a</key><real>1.5abc</real></dict>",   // not a number
        "<dict><string>a</string></dict>",                // value without key
        "<dict><key>a</key><unknown/></dict>",            // no such element
        "<dict><key>a</key><string>open</dict>",          // broken XML
        "",                                               // plist without content
    };
    for (const char* body : bodies) EXPECT_TRUE(mapFromText(_files, xmlPlist(body)).empty()) << body;
    EXPECT_TRUE(mapFromText(_files, "not xml at all").empty());
    // A null pointer must give an empty map even though the length claims ten bytes.
    EXPECT_TRUE(_files->getValueMapFromData(nullptr, 10).empty());
}

TEST_F(PlistTest, BinaryKindsReadAsTheirValueTypes) {
    // The builder's calls return object numbers, and containers refer to their members by those
    // numbers. So a member is added before its container, and build is told which object is the
    // root.
    BinaryPlistBuilder b;
    std::vector<int> keys, values;
    // Keeps keys and values in step: the n-th key number belongs to the n-th value number. The
    // value is added first, as the caller's argument, and the key second; the dictionary does not
    // mind, since it refers to both by number.
    auto entry = [&](const std::string& key, int value) {
        keys.push_back(b.string(key));
        values.push_back(value);
    };
    entry("int", b.integer(-5));
    entry("small", b.smallInteger(200));
    // This is 2^32 + 3, so reading it as a 32-bit integer leaves 3.
    entry("big", b.integer(0x100000003ll));
    entry("double", b.real(2.5));
    entry("float", b.realFloat(0.75f));
    entry("yes", b.boolean(true));
    entry("no", b.boolean(false));
    entry("ascii", b.string("hello"));
    // A binary list stores a length of up to 14 in the low half of the marker byte; 15 there means
    // that the length follows as a separate integer. This key has 19 characters and its value 39,
    // so both take the longer form.
    entry("long ascii text key", b.string("a string longer than fifteen characters"));
    // U+1F600 lies above U+FFFF and takes two UTF-16 units, a surrogate pair. The reader has to
    // join them into one four-byte UTF-8 sequence, F0 9F 98 80, instead of converting each unit
    // alone.
    entry("utf16", b.utf16(u"\u4E2D\u6587 \U0001F600"));
    entry("date", b.date(1000.0));
    entry("data", b.data("xyz"));
    entry("null", b.null());
    entry("list", b.array({b.integer(1), b.date(5), b.string("two")}));
    entry("nested", b.dict({b.string("k")}, {b.string("v")}));
    const int top = b.dict(keys, values);
    const auto bytes = b.build(top);

    ASSERT_TRUE(plist::isBinary(bytes.data(), bytes.size()));
    const ValueMap m = plist::readValueMap(bytes.data(), bytes.size());
    // Of fifteen entries, the date, the data and the null have no Value form and are left out.
    ASSERT_EQ(m.size(), 12u);
    EXPECT_EQ(m.at("int").asInt(), -5);
    EXPECT_EQ(m.at("small").asInt(), 200);
    EXPECT_EQ(m.at("big").asInt(), 3);
    EXPECT_EQ(m.at("double").getType(), Value::Type::DOUBLE);
    EXPECT_DOUBLE_EQ(m.at("double").asDouble(), 2.5);
    // A four-byte real keeps its own type here, unlike a real in an XML list, which reads as a
    // double.
    EXPECT_EQ(m.at("float").getType(), Value::Type::FLOAT);
    EXPECT_FLOAT_EQ(m.at("float").asFloat(), 0.75f);
    EXPECT_EQ(m.at("yes").getType(), Value::Type::BOOLEAN);
    EXPECT_TRUE(m.at("yes").asBool());
    EXPECT_FALSE(m.at("no").asBool());
    EXPECT_EQ(m.at("ascii").asString(), "hello");
    EXPECT_EQ(m.at("long ascii text key").asString(), "a string longer than fifteen characters");
    EXPECT_EQ(m.at("utf16").asString(), "\xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80");
    // Counts cannot be negative, so a sum of 0 proves that each of the three keys is absent.
    EXPECT_EQ(m.count("date") + m.count("data") + m.count("null"), 0u);
    const ValueVector& list = m.at("list").asValueVector();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].asString(), "two");
    EXPECT_EQ(m.at("nested").asValueMap().at("k").asString(), "v");

    // The same bytes through a file.
    std::string text(bytes.begin(), bytes.end());
    _resources.write("binary.plist", text);
    EXPECT_EQ(_files->getValueMapFromFile("binary.plist").size(), 12u);
}

TEST_F(PlistTest, BrokenBinaryListsReadAsEmpty) {
    BinaryPlistBuilder b;
    const int k = b.string("k");
    const int v = b.integer(1);
    const int top = b.dict({k}, {v});
    const auto good = b.build(top);
    // The intact list has to read correctly first; otherwise the empty results below would prove
    // nothing about the damage.
    ASSERT_EQ(plist::readValueMap(good.data(), good.size()).size(), 1u);

    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
    };
    std::vector<Case> cases;
    // Each change works on a fresh copy of the intact bytes, so a case carries exactly one kind of
    // damage. The name is printed if that case fails.
    auto with = [&](const char* name, auto change) {
        auto bytes = good;
        change(bytes);
        cases.push_back({name, bytes});
    };
    // A binary list ends in a 32-byte trailer. Byte 6 holds the size of an offset, byte 7 the size
    // of a reference, bytes 8 to 15 the object count, 16 to 23 the root object and 24 to 31 the
    // start of the offset table, all big-endian.
    const size_t trailer = good.size() - 32;
    with("truncated", [](auto& x) { x.resize(x.size() - 1); });
    with("header only", [](auto& x) { x.resize(8); });
    with("offset table beyond the end", [&](auto& x) { x[trailer + 31] = 0xF0; });
    // This is the lowest byte of the root number: it now names object 9, while only 0, 1 and 2
    // exist.
    with("top object out of range", [&](auto& x) { x[trailer + 23] = 9; });
    // This is the highest byte of the count, so three objects become 0x7F00000000000003, far more
    // than the bytes could hold.
    with("object count huge", [&](auto& x) { x[trailer + 8] = 0x7F; });
    with("offset size 0", [&](auto& x) { x[trailer + 6] = 0; });
    // Nine bytes would not fit the 64-bit integer that a reference can at most be read into.
    with("reference size 9", [&](auto& x) { x[trailer + 7] = 9; });
    with("object offset inside the trailer", [&](auto& x) {
        // The offset table sits directly before the trailer: three objects with two-byte offsets
        // take 6 bytes, so it starts 38 bytes before the end.
        const size_t table = good.size() - 32 - 3 * 2;
        x[table] = 0xFF;
        x[table + 1] = 0xFF;
    });
    with("dictionary count beyond the data", [&](auto& x) {
        // The dictionary is the third object; its marker says 14 entries.
        const size_t table = good.size() - 32 - 3 * 2;
        // Offsets 4 and 5 in the table are the third entry, the dictionary's. Its two bytes are
        // joined with the high one first to find the dictionary's marker.
        const size_t at = (size_t(x[table + 4]) << 8) | x[table + 5];
        x[at] = 0xDE;
    });
    with("reference to a missing object", [&](auto& x) {
        const size_t table = good.size() - 32 - 3 * 2;
        const size_t at = (size_t(x[table + 4]) << 8) | x[table + 5];
        // The byte after next behind the marker belongs to a reference; 0x40 turns that into
        // object 64 in a list of three.
        x[at + 2] = 0x40;
    });
    for (const Case& c : cases) EXPECT_TRUE(plist::readValueMap(c.bytes.data(), c.bytes.size()).empty()) << c.name;
}

TEST_F(PlistTest, BinaryCyclesAndSharedObjectsTerminate) {
    BinaryPlistBuilder cyc;
    // The array is the first object added and so has number 0, the very number it contains.
    // Following it without a check would never end.
    const int self = cyc.array({0}); // refers to itself
    const auto loop = cyc.build(self);
    Value out;
    EXPECT_FALSE(plist::readValue(loop.data(), loop.size(), out));

    // Each level refers to the one below 14 times: 14^8 paths if copied blindly.
    BinaryPlistBuilder dag;
    // The whole list has nine objects: the leaf and eight arrays. Expanding every path would still
    // copy the leaf 1,475,789,056 times, so the reader is expected to refuse the list, not merely
    // to finish.
    int below = dag.string("leaf");
    for (int level = 0; level < 8; ++level) below = dag.array(std::vector<int>(14, below));
    const auto bomb = dag.build(below);
    EXPECT_FALSE(plist::readValue(bomb.data(), bomb.size(), out));
}

// Every Value kind with a property-list form survives a written file.
TEST_F(PlistTest, RoundTripThroughAWrittenFile) {
    ValueMap inner;
    inner["deep"] = Value("text");
    ValueVector list;
    list.push_back(Value(1));
    list.push_back(Value("two"));
    list.push_back(Value(ValueMap(inner)));
    list.push_back(Value());                              // no form: left out
    list.push_back(Value(static_cast<unsigned char>(9))); // nor has a byte
    ValueMap m;
    // Mixes markup characters, multi-byte UTF-8, a control character and a trailing blank. The
    // carriage return matters too: an XML reader turns a raw one into a line feed, so it survives
    // only as a character reference.
    m["string"] = Value("a <b> & \"c\" \xE4\xB8\xAD \t\r\n\x01 ");
    m["int"] = Value(-123456);
    m["float"] = Value(0.1f);
    m["double"] = Value(1.0 / 3.0);
    m["huge"] = Value(1e300);
    m["true"] = Value(true);
    m["false"] = Value(false);
    m["list"] = Value(list);
    m["map"] = Value(inner);
    m["empty map"] = Value(ValueMap());
    m["none"] = Value();
    m["intkey"] = Value(ValueMapIntKey{{1, Value(2)}});
    m["byte"] = Value(static_cast<unsigned char>(200));
    m["key & <escaped>"] = Value(7);

    const std::string path = _writable.file("round.plist");
    ASSERT_TRUE(_files->writeValueMapToFile(m, path));
    const ValueMap back = _files->getValueMapFromFile(path);
    // Fourteen entries go in and eleven come back.
    ASSERT_EQ(back.size(), m.size() - 3); // the empty value, the int-keyed map and the byte are left out
    EXPECT_EQ(back.count("byte"), 0u);
    EXPECT_EQ(back.at("string").asString(), m.at("string").asString());
    EXPECT_EQ(back.at("int").getType(), Value::Type::INTEGER);
    EXPECT_EQ(back.at("int").asInt(), -123456);
    EXPECT_EQ(back.at("float").getType(), Value::Type::DOUBLE); // reals read back as doubles
    // Compared exactly, not within a tolerance: the text must carry enough digits for the widened
    // float, which is not the same number as the double 0.1, to return bit for bit.
    EXPECT_EQ(back.at("float").asDouble(), static_cast<double>(0.1f));
    EXPECT_EQ(back.at("double").asDouble(), 1.0 / 3.0);
    EXPECT_EQ(back.at("huge").asDouble(), 1e300);
    EXPECT_TRUE(back.at("true").asBool());
    EXPECT_EQ(back.at("false").getType(), Value::Type::BOOLEAN);
    EXPECT_FALSE(back.at("false").asBool());
    const ValueVector& l = back.at("list").asValueVector();
    // Five elements were added; the empty value and the byte are dropped, and the rest keep their
    // order.
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0].asInt(), 1);
    EXPECT_EQ(l[1].asString(), "two");
    EXPECT_EQ(l[2].asValueMap().at("deep").asString(), "text");
    EXPECT_EQ(back.at("map").asValueMap().at("deep").asString(), "text");
    // An empty map is a value in its own right and must not be dropped like the empty Value.
    EXPECT_EQ(back.at("empty map").getType(), Value::Type::MAP);
    EXPECT_EQ(back.at("key & <escaped>").asInt(), 7);

    EXPECT_TRUE(_files->writeToFile(m, path));
    ASSERT_TRUE(_files->writeValueVectorToFile(list, _writable.file("list.plist")));
    EXPECT_EQ(_files->getValueVectorFromFile(_writable.file("list.plist")).size(), 3u);
}

TEST_F(PlistTest, SpecialRealsAndStableOutput) {
    ValueMap m;
    m["inf"] = Value(std::numeric_limits<double>::infinity());
    m["ninf"] = Value(-std::numeric_limits<double>::infinity());
    m["nan"] = Value(std::numeric_limits<double>::quiet_NaN());
    m["b"] = Value(1);
    m["a"] = Value(2);
    const std::string text = plist::writeXml(m);
    // b was put in before a, yet a has to come first in the text.
    EXPECT_LT(text.find("<key>a</key>"), text.find("<key>b</key>")); // keys sorted
    const ValueMap back = plist::readValueMap(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    EXPECT_TRUE(std::isinf(back.at("inf").asDouble()) && back.at("inf").asDouble() > 0);
    EXPECT_TRUE(std::isinf(back.at("ninf").asDouble()) && back.at("ninf").asDouble() < 0);
    // NaN is unequal even to itself, so it needs isnan instead of a comparison.
    EXPECT_TRUE(std::isnan(back.at("nan").asDouble()));
}

TEST_F(PlistTest, FailedPlistWriteReportsFalse) {
    ValueMap m;
    m["a"] = Value(1);
    // The folders missing/dir do not exist, and the writer is expected to fail rather than create
    // them. An empty vector below gets the same answer, so having nothing to store is no excuse.
    EXPECT_FALSE(_files->writeValueMapToFile(m, _writable.file("missing/dir/x.plist")));
    EXPECT_FALSE(_files->writeValueVectorToFile(ValueVector(), _writable.file("missing/dir/y.plist")));
}

// A 16-byte integer (marker 0x14) is big-endian like the others; the value
// is its low 8 bytes, so the high half (sign extension or not) is skipped.
TEST_F(PlistTest, BinarySixteenByteIntegersReadTheirLowHalf) {
    struct Case {
        uint64_t high, low;
        int expected;
    };
    // The low half alone decides the result, and asInt then keeps its low 32 bits:
    // 0x0000000100000005 gives 5, and a low half of all ones less one is -2. A high half filled
    // with other digits changes nothing, as the 42 shows.
    const Case cases[] = {
        {0, 7, 7},
        {0, 0x0000000100000005ull, 5},
        {~0ull, ~0ull - 1, -2},
        {0x0102030405060708ull, 42, 42},
        {0, 0x7FFFFFFFull, 0x7FFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        BinaryPlistBuilder b;
        BinaryPlistBuilder::Bytes wide = {0x14};
        // The top byte goes first: the shift runs from 56 down to 0, and the cast keeps the lowest
        // 8 bits of each result. Marker, high half and low half make 17 bytes.
        for (int i = 7; i >= 0; --i) wide.push_back(static_cast<unsigned char>(c.high >> (8 * i)));
        for (int i = 7; i >= 0; --i) wide.push_back(static_cast<unsigned char>(c.low >> (8 * i)));
        // add takes the finished bytes of an object as they are, which allows an integer width put
        // together by hand.
        const int value = b.add(wide);
        const int top = b.dict({b.string("wide")}, {value});
        const auto bytes = b.build(top);
        const ValueMap m = plist::readValueMap(bytes.data(), bytes.size());
        ASSERT_EQ(m.count("wide"), 1u);
        EXPECT_EQ(m.at("wide").getType(), Value::Type::INTEGER);
        EXPECT_EQ(m.at("wide").asInt(), c.expected);
    }
}

// Whitespace-only and surrounding-blank text, in values and keys, must read
// back exactly; XML readers drop whitespace-only text unless it is written as
// character references.
TEST_F(PlistTest, AwkwardTextSurvivesAWrittenFile) {
    // Beside blanks, the list holds carriage returns, which XML line-end handling would change,
    // and "]]>", which may not appear raw in XML text.
    const std::vector<std::string> texts = {" ",      "\t",    "\n",       "   ",    "\r",   "\r\n",
                                            " \t\n ", " lead", "trail\t ", "a\r\nb", "\x7F", "]]>"};
    ValueMap m;
    ValueVector list;
    for (size_t i = 0; i < texts.size(); ++i) {
        // Keys are numbered so that each text can be found again by its index; the list holds the
        // same texts to check array elements as well.
        m["v" + std::to_string(i)] = Value(texts[i]);
        list.push_back(Value(texts[i]));
    }
    m[" "] = Value("blank key");
    m["\n\t"] = Value("line key");
    m["list"] = Value(list);
    const std::string path = _writable.file("awkward.plist");
    ASSERT_TRUE(_files->writeValueMapToFile(m, path));
    const ValueMap back = _files->getValueMapFromFile(path);
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::string key = "v" + std::to_string(i);
        // The assertion stops the test before at could throw on a lost key.
        ASSERT_EQ(back.count(key), 1u) << key;
        EXPECT_EQ(back.at(key).asString(), texts[i]) << key;
    }
    ASSERT_EQ(back.count(" "), 1u);
    EXPECT_EQ(back.at(" ").asString(), "blank key");
    ASSERT_EQ(back.count("\n\t"), 1u);
    EXPECT_EQ(back.at("\n\t").asString(), "line key");
    const ValueVector& l = back.at("list").asValueVector();
    ASSERT_EQ(l.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(l[i].asString(), texts[i]) << i;
}

// Another tool (Python's plistlib, say) writes blank texts raw:
// "<string>   </string>". They keep their blanks on reading; comments and
// CDATA sections that merely look like such elements are left alone.
TEST_F(PlistTest, BlankTextsWrittenByOtherToolsKeepTheirBlanks) {
    const std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n"
        "\t<key>three</key>\n\t<string>   </string>\n"
        "\t<key>tab</key>\n\t<string>\t</string>\n"
        "\t<key>lines</key>\n\t<string> \r\n </string>\n"
        "\t<key>  </key>\n\t<string>blank key</string>\n"
        "\t<key>empty</key>\n\t<string></string>\n"
        "\t<!-- <string> </string> -->\n"
        "\t<key>cdata</key>\n\t<string><![CDATA[<string> </string>]]></string>\n"
        "\t<key>list</key>\n\t<array>\n\t\t<string> </string>\n\t\t<string>x</string>\n\t</array>\n"
        "</dict>\n</plist>\n";
    const ValueMap m = mapFromText(_files, text);
    // Seven real entries: the element inside the comment must not count, and the one inside the
    // CDATA section is plain text.
    ASSERT_EQ(m.size(), 7u);
    EXPECT_EQ(m.at("three").asString(), "   ");
    EXPECT_EQ(m.at("tab").asString(), "\t");
    // The carriage return is kept although the file has it raw; ordinary XML reading would have
    // turned "\r\n" into "\n".
    EXPECT_EQ(m.at("lines").asString(), " \r\n ");
    EXPECT_EQ(m.at("  ").asString(), "blank key");
    EXPECT_EQ(m.at("empty").asString(), "");
    EXPECT_EQ(m.at("cdata").asString(), "<string> </string>");
    ASSERT_EQ(m.at("list").asValueVector().size(), 2u);
    EXPECT_EQ(m.at("list").asValueVector()[0].asString(), " ");

    std::string out;
    // The first 40 bytes reach just past the XML declaration, into the start of the document type,
    // so there is no blank text to rewrite and the result is false.
    EXPECT_FALSE(plist::protectBlankTexts(text.data(), 40, out)) << "nothing to protect in the head";
    EXPECT_TRUE(plist::protectBlankTexts(text.data(), text.size(), out));
    // Each blank becomes one character reference, which an XML reader does not drop as it may drop
    // whitespace-only text.
    EXPECT_NE(out.find("<string>&#x20;&#x20;&#x20;</string>"), std::string::npos);
    EXPECT_NE(out.find("<!-- <string> </string> -->"), std::string::npos);
    // Cut anywhere, the scan stays within the text.
    for (size_t cut = 0; cut < text.size(); cut += 7) (void)plist::protectBlankTexts(text.data(), cut, out);
}

// The object form keeps what a Value cannot: whole 64-bit integers (and
// whether they were stored as such), dates as seconds since 1970, data, and
// the order of a dictionary. Written back, it reads the same.
TEST_F(PlistTest, ObjectsKeepWideIntegersDatesAndData) {
    const std::string xml = xmlPlist(R"(<dict>
        <key>big</key><integer>9000000000</integer>
        <key>low</key><integer>-9000000000</integer>
        <key>small</key><integer>5</integer>
        <key>edge</key><integer>2147483648</integer>
        <key>minute</key><date>1970-01-01T00:01:00Z</date>
        <key>y2k</key><date>2000-02-29T12:30:15Z</date>
        <key>bad</key><date>yesterday</date>
        <key>blob</key><data>
            AAEC
        </data>
        <key>list</key><array><date>2020-01-01T00:00:00Z</date><real>0.5</real></array>
    </dict>)");
    plist::Object o;
    ASSERT_TRUE(plist::readObject(reinterpret_cast<const unsigned char*>(xml.data()), xml.size(), o));
    ASSERT_EQ(o.kind, plist::Object::Kind::Dictionary);
    // Nine keys are written and eight remain, in the order of the text and not sorted: "yesterday"
    // is no date, so bad disappears without spoiling the rest.
    EXPECT_EQ(o.keys, (std::vector<std::string>{"big", "low", "small", "edge", "minute", "y2k", "blob", "list"}))
        << "an unreadable date is left out; the order is kept";
    EXPECT_EQ(o.find("big")->integer, 9000000000ll);
    EXPECT_TRUE(o.find("big")->wide);
    EXPECT_EQ(o.find("low")->integer, -9000000000ll);
    EXPECT_TRUE(o.find("low")->wide);
    EXPECT_EQ(o.find("small")->integer, 5);
    EXPECT_FALSE(o.find("small")->wide);
    // 2147483648 is 2^31, one more than the largest 32-bit integer, so it is the first positive
    // value that has to count as wide.
    EXPECT_TRUE(o.find("edge")->wide);
    EXPECT_EQ(o.find("minute")->kind, plist::Object::Kind::Date);
    EXPECT_EQ(o.find("minute")->real, 60.0);
    // Midnight of 29 February 2000 is 951782400; 12:30:15 adds 45015 seconds. The leap day checks
    // the calendar arithmetic.
    EXPECT_EQ(o.find("y2k")->real, 951827415.0);
    // The base64 text AAEC stands for the bytes 0, 1 and 2, and the line breaks around it are
    // ignored. The length 3 is given because the data begins with a NUL, where a plain C string
    // would end.
    EXPECT_EQ(o.find("blob")->text, std::string("\x00\x01\x02", 3));
    EXPECT_EQ(o.find("list")->values[0].real, 1577836800.0);

    // Written back and read again: the same objects.
    const std::string again = plist::writeXml(o);
    plist::Object back;
    ASSERT_TRUE(plist::readObject(reinterpret_cast<const unsigned char*>(again.data()), again.size(), back));
    EXPECT_EQ(back.keys, o.keys);
    // values runs parallel to keys, so index i names the same entry in both lists; the equal key
    // lists checked above make the comparison meaningful.
    for (size_t i = 0; i < o.values.size(); ++i) {
        EXPECT_EQ(back.values[i].kind, o.values[i].kind) << o.keys[i];
        EXPECT_EQ(back.values[i].integer, o.values[i].integer) << o.keys[i];
        EXPECT_EQ(back.values[i].real, o.values[i].real) << o.keys[i];
        EXPECT_EQ(back.values[i].text, o.values[i].text) << o.keys[i];
    }
    EXPECT_NE(again.find("<date>1970-01-01T00:01:00Z</date>"), std::string::npos);

    // Binary lists: an 8-byte integer is wide whatever its value; dates count
    // from 2001; a 4-byte real is single.
    BinaryPlistBuilder b;
    const int top = b.dict({b.string("q"), b.string("i"), b.string("when"), b.string("f"), b.string("bytes")},
                           {b.integer(5), b.smallInteger(7), b.date(1000.0), b.realFloat(1.5f), b.data("xyz")});
    const auto bytes = b.build(top);
    ASSERT_TRUE(plist::readObject(bytes.data(), bytes.size(), o));
    EXPECT_TRUE(o.find("q")->wide);
    EXPECT_EQ(o.find("q")->integer, 5);
    EXPECT_FALSE(o.find("i")->wide);
    // 2001-01-01 is 978307200 seconds after 1970, and the stored 1000 seconds are added to that.
    EXPECT_EQ(o.find("when")->real, 978308200.0);
    EXPECT_TRUE(o.find("f")->single);
    EXPECT_EQ(o.find("bytes")->text, "xyz");
}

// The user-defaults store keeps what its getters do not read (records of an
// older version: dictionaries, arrays, dates) through its own writes.
TEST_F(PlistTest, UserDefaultsKeepEntriesOfOtherKinds) {
    // The first instance serves only to learn the store's path. It is destroyed before the file is
    // written, so that the next getInstance makes a new one that reads this content.
    UserDefault::destroyInstance();
    UserDefault* defaults = UserDefault::getInstance();
    const std::string path = defaults->getStorePath();
    UserDefault::destroyInstance();
    const std::string xml = xmlPlist(R"(<dict>
        <key>record</key><dict><key>n</key><integer>9000000000</integer><key>name</key><string>  </string></dict>
        <key>list</key><array><integer>1</integer><date>2020-01-01T00:00:00Z</date></array>
        <key>volume</key><integer>3</integer>
    </dict>)");
    ASSERT_TRUE(_files->writeStringToFile(xml, path));
    defaults = UserDefault::getInstance();
    EXPECT_EQ(defaults->getIntegerForKey("volume", 0), 3);
    // The key exists but holds a dictionary, so the integer getter returns the caller's default.
    EXPECT_EQ(defaults->getIntegerForKey("record", -1), -1);
    defaults->setIntegerForKey("volume", 4);
    // Changes must be in the file before it is read back below.
    ASSERT_TRUE(defaults->flush());
    const std::string written = _files->getStringFromFile(path);
    plist::Object o;
    ASSERT_TRUE(plist::readObject(reinterpret_cast<const unsigned char*>(written.data()), written.size(), o));
    ASSERT_NE(o.find("record"), nullptr) << written;
    // This number does not fit 32 bits, so it shows that the untouched record was not cut down on
    // its way through the store.
    EXPECT_EQ(o.find("record")->find("n")->integer, 9000000000ll);
    EXPECT_EQ(o.find("record")->find("name")->text, "  ");
    ASSERT_NE(o.find("list"), nullptr);
    EXPECT_EQ(o.find("list")->values.at(1).kind, plist::Object::Kind::Date);
    EXPECT_EQ(o.find("volume")->integer, 4);
    defaults->deleteValueForKey("record");
    // Read without another flush: the deletion is expected to be in the file already, with the
    // neighbouring list intact.
    const std::string after = _files->getStringFromFile(path);
    EXPECT_EQ(after.find("<key>record</key>"), std::string::npos);
    EXPECT_NE(after.find("<key>list</key>"), std::string::npos);
    UserDefault::destroyInstance();
    // Removed after the instance is gone, so that these entries do not reach a later test.
    _files->removeFile(path);
}

// A NUL cannot be written in XML: the whole write is refused (the old file
// stays) rather than the text being cut at the NUL.
TEST_F(PlistTest, TextWithNulIsRefusedByTheWriter) {
    const std::string path = _writable.file("nul.plist");
    ValueMap good;
    good["k"] = Value("old");
    ASSERT_TRUE(_files->writeValueMapToFile(good, path));

    std::vector<std::string> lines;
    // The sink collects log lines in a local vector, so the old sink must be back before the
    // vector goes out of scope.
    LogSink old = setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    ValueMap value;
    // The explicit length keeps the NUL in the string; without it the text would be just "a" and
    // the write would rightly succeed.
    value["k"] = Value(std::string("a\0b", 3));
    ValueMap key;
    key[std::string("k\0", 2)] = Value("v");
    ValueMap nested;
    nested["deep"] = Value(ValueVector{Value(std::string("\0", 1))});
    // The four writes try a NUL in a value, a key, a nested list and a root vector. Their results
    // are stored first and checked once the normal log sink is back, so failures are not reported
    // while it is replaced.
    const bool wroteValue = _files->writeValueMapToFile(value, path);
    const bool wroteKey = _files->writeValueMapToFile(key, path);
    const bool wroteNested = _files->writeToFile(nested, path);
    const bool wroteVector = _files->writeValueVectorToFile(ValueVector{Value(std::string("x\0", 2))}, path);
    setLogSink(old);
    EXPECT_FALSE(wroteValue);
    EXPECT_FALSE(wroteKey);
    EXPECT_FALSE(wroteNested);
    EXPECT_FALSE(wroteVector);
    // Each refused write logs exactly one line.
    EXPECT_EQ(lines.size(), 4u);
    EXPECT_EQ(_files->getValueMapFromFile(path).at("k").asString(), "old");
}

} // namespace
} // namespace gx
