/*
 * Runs the save layer on files in a test folder: dictionaries printed as property lists and
 * scrambled, and texts stored as compressed streams. Most tests put bytes under a current or
 * legacy name, load them through SaveLoadWrapper, then check the result together with what is left
 * in the folder, the dialogs shown and the events reported. A load can itself change the folder,
 * by moving a legacy file to the current name or setting a damaged one aside, so the order of
 * loads and saves within a test matters. The last tests kill a process in the middle of saving and
 * feed random bytes to the readers.
 */
#include "support/game/data/DataTestSupport.h"

#include "engine/files/FileUtils.h"
#include "game/core/shell/CMD5.h"
#include "game/core/shell/KXDictMaker.h"
#include "game/core/shell/SaveLoadWrapper.h"

#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

namespace gx::test {
namespace {

using qm::SaveLoadWrapper;

// Builds the map whose printed form is kGolden, so a change here needs the matching change there.
// It covers integers, float and double, both booleans, text that needs escaping, empty text,
// nesting and null.
gx::ValueMap everyKind() {
    gx::ValueMap nested;
    nested["k"] = gx::Value(3);
    gx::ValueVector list;
    list.push_back(gx::Value(2));
    // The null element prints nothing at all: the golden array goes straight from 2 to "s", and a
    // load gives a list of two, so the positions after a null shift down by one.
    list.push_back(gx::Value());
    list.push_back(gx::Value("s"));
    gx::ValueMap map;
    map["a"] = gx::Value(1);
    map["b"] = gx::Value(1.5f);
    map["c"] = gx::Value(0.25);
    map["d"] = gx::Value(true);
    map["e"] = gx::Value(false);
    map["f"] = gx::Value("x<&y");
    map["g"] = gx::Value(list);
    map["h"] = gx::Value(nested);
    map["i"] = gx::Value("");
    // Under a key, null behaves differently from null in a list: the key is still printed, with no
    // value after it, and the reader then drops that key.
    map["n"] = gx::Value();
    return map;
}

// The comparison is byte for byte, so the four-space indent, the seven decimals and the exact
// DOCTYPE line all count. It is an array and not a pointer because the first test takes its length
// with sizeof.
const char kGolden[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                       "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"/>\n"
                       "\n"
                       "<plist version=\"1.0\">\n"
                       "    <dict>\n"
                       "        <key>a</key>\n"
                       "        <integer>1</integer>\n"
                       "        <key>b</key>\n"
                       "        <real>1.5000000</real>\n"
                       "        <key>c</key>\n"
                       "        <real>0.2500000</real>\n"
                       "        <key>d</key>\n"
                       "        <true/>\n"
                       "        <key>e</key>\n"
                       "        <false/>\n"
                       "        <key>f</key>\n"
                       "        <string>x&lt;&amp;y</string>\n"
                       "        <key>g</key>\n"
                       "        <array>\n"
                       "            <integer>2</integer>\n"
                       "            <string>s</string>\n"
                       "        </array>\n"
                       "        <key>h</key>\n"
                       "        <dict>\n"
                       "            <key>k</key>\n"
                       "            <integer>3</integer>\n"
                       "        </dict>\n"
                       "        <key>i</key>\n"
                       "        <string/>\n"
                       "        <key>n</key>\n"
                       "    </dict>\n"
                       "</plist>\n";

using SaveFilesTest = DataTest;

TEST_F(SaveFilesTest, SavedBytesMatchTheGoldenDocumentAndItsScrambling) {
    ASSERT_TRUE(SaveLoadWrapper::saveDictionary(everyKind(), "golden"));
    // sizeof counts the terminator, so the string is one byte longer than the visible text.
    // Building it from the pointer alone would stop before the NUL, and both the content and the
    // size checks would fail.
    const std::string expected(kGolden, sizeof(kGolden)); // with the trailing NUL
    EXPECT_EQ(unscrambled("golden"), expected);
    // The file on disk is not the plain text, and scrambling twice restores it.
    const std::string raw = readFile("golden");
    // Must stop the test on a mismatch, because the loop below indexes both strings up to byte 35.
    ASSERT_EQ(raw.size(), expected.size());
    EXPECT_NE(raw.substr(0, 5), "<?xml");
    // Plain byte XOR stored byte gives the key byte at that position. Comparing positions i and i
    // + 12 for i from 0 to 23 covers bytes 0 to 35, which is three full periods of the key.
    for (size_t i = 0; i < 24; ++i)
        EXPECT_EQ(static_cast<unsigned char>(raw[i] ^ expected[i]),
                  static_cast<unsigned char>(raw[i + 12] ^ expected[i + 12]))
            << "the key repeats every 12 bytes";
}

// Saves and reloads a map to pin down what the text format preserves and what it changes: numbers
// lose digits past the seventh decimal, floats change type, and nulls vanish.
TEST_F(SaveFilesTest, ARoundTripKeepsKeysAndRoundsNumbers) {
    gx::ValueMap map = everyKind();
    map["float"] = gx::Value(0.123456789f);
    map["double"] = gx::Value(2.123456789123);
    ASSERT_TRUE(SaveLoadWrapper::saveDictionary(map, "round"));
    const gx::ValueMap back = SaveLoadWrapper::loadDictionary("round");
    EXPECT_EQ(back.at("a"), gx::Value(1));
    // A float and a double both print as a real element, which does not record the width, so a
    // float comes back as DOUBLE. Code that checks the type after a load has to expect that.
    EXPECT_EQ(back.at("b").getType(), gx::Value::Type::DOUBLE);
    EXPECT_DOUBLE_EQ(back.at("b").asDouble(), 1.5);
    // 0.123456789 has the decimals 1234567|89, so the seventh is rounded up from 7 to 8. The same
    // happens to 2.123456789123 on the next line.
    EXPECT_DOUBLE_EQ(back.at("float").asDouble(), 0.1234568);
    EXPECT_DOUBLE_EQ(back.at("double").asDouble(), 2.1234568) << "a double prints rounded to seven decimals too";
    EXPECT_EQ(back.at("d"), gx::Value(true));
    EXPECT_EQ(back.at("e"), gx::Value(false));
    EXPECT_EQ(back.at("f"), gx::Value("x<&y"));
    EXPECT_EQ(back.at("i"), gx::Value(""));
    ASSERT_EQ(back.at("g").getType(), gx::Value::Type::VECTOR);
    EXPECT_EQ(back.at("g").asValueVector().size(), 2u);
    EXPECT_EQ(back.at("h").asValueMap().at("k"), gx::Value(3));
    EXPECT_EQ(back.count("n"), 0u);
    EXPECT_EQ(dialogsShown(), 0);
}

// Texts of blanks only come back as they were saved, in the game's own
// files and in plain lists another tool wrote.
TEST_F(SaveFilesTest, BlankTextsSurviveASave) {
    // Puts blanks in each place where a parser might trim them: a value of spaces, a value of one
    // tab, a key, and an element inside a list.
    const gx::ValueMap record{{"name", gx::Value("   ")},
                              {"tab", gx::Value("\t")},
                              {" ", gx::Value("blank key")},
                              {"list", gx::Value(gx::ValueVector{gx::Value(" "), gx::Value("x")})}};
    ASSERT_TRUE(SaveLoadWrapper::saveDictionary(record, "blanks"));
    EXPECT_EQ(SaveLoadWrapper::loadDictionary("blanks"), record);
    // An unscrambled list indented with tabs. The reader has to ignore the blanks between tags yet
    // keep the three spaces inside the string element.
    writeFile("plain", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                       "\t<key>name</key>\n\t<string>   </string>\n</dict>\n</plist>\n");
    EXPECT_EQ(SaveLoadWrapper::loadDictionary("plain").at("name").asString(), "   ");
    // The first load rewrote the file scrambled under the same name, so this second call reads
    // different bytes and has to give the same text.
    EXPECT_EQ(SaveLoadWrapper::loadDictionary("plain").at("name").asString(), "   ") << "and in its scrambled form";
}

// Legacy file names are digests in upper-case hex made with generateDigest's own variant, which
// differs from standard MD5. The constants must hold, since another digest would no longer find
// files stored under the old names.
TEST_F(SaveFilesTest, LegacyNamesFollowTheWideDigest) {
    EXPECT_EQ(SaveLoadWrapper::legacyFileName("abc"), "7999DC75E8DA648C6727E137C5B77803");
    EXPECT_EQ(SaveLoadWrapper::legacyFileName(""), "E4C23762ED2823A27E62A64B95C024E7");
    CMD5 standard;
    // Before the first digest is generated there is no text to return, and the getter gives null
    // instead of an empty string.
    EXPECT_EQ(standard.getDigestHex(), nullptr);
    ASSERT_TRUE(standard.generateStandardDigest("abc"));
    EXPECT_STREQ(standard.getDigestHex(), "900150983cd24fb0d6963f7d28e17f72");
    // Texts of two or more blocks carry the 64-bit state into the next block.
    const std::string longText(130, 'z');
    // With MD5 padding, 130 characters take three 64-byte blocks: 130 + 1 + 8 = 139 bytes, rounded
    // up to 192. The object is reused after "abc", so this also shows that a new digest does not
    // continue from the previous one.
    ASSERT_TRUE(standard.generateStandardDigest(longText));
    EXPECT_STREQ(standard.getDigestHex(), "f48252d002fc0c3ceeccf773fa136522");
    CMD5 legacy;
    ASSERT_TRUE(legacy.generateDigest(longText));
    EXPECT_STRNE(legacy.getDigestHex(), standard.getDigestHex());
    EXPECT_EQ(SaveLoadWrapper::legacyFileName(longText).size(), 32u);
    // The "_NEW" suffix is added to the record name before hashing, not to the finished digest.
    EXPECT_EQ(SaveLoadWrapper::legacyNewFileName("abc"), SaveLoadWrapper::legacyFileName("abc_NEW"));
}

// The migration cases: which file wins, what is written and what is removed.
TEST_F(SaveFilesTest, LegacyFilesMoveToTheCurrentName) {
    // The value of "from" tells which source a load used.
    gx::ValueMap fromNew{{"from", gx::Value("new")}};
    gx::ValueMap fromLegacy{{"from", gx::Value("legacy")}};
    const std::string legacyNew = SaveLoadWrapper::legacyNewFileName("rec");
    const std::string legacy = SaveLoadWrapper::legacyFileName("rec");

    // "_NEW" and legacy both present: "_NEW" wins, both go.
    writeRecord(legacyNew, fromNew);
    {
        // The two legacy forms use different keys: the older one is scrambled with the device ID,
        // the "_NEW" one with the fixed key. The scrambling works in place on the buffer, hence
        // the mutable copy.
        std::string bytes = SaveLoadWrapper::printDictionary(fromLegacy);
        SaveLoadWrapper::scrambleWithDeviceId(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
        writeFile(legacy, bytes);
    }
    EXPECT_EQ(SaveLoadWrapper::loadDictionary("rec").at("from"), gx::Value("new"));
    EXPECT_FALSE(fileExists(legacyNew));
    EXPECT_FALSE(fileExists(legacy));
    // Both legacy files are gone by now, so this answer can come only from the file the first load
    // wrote under the current name.
    EXPECT_EQ(SaveLoadWrapper::loadDictionary("rec").at("from"), gx::Value("new"));

    // Only the device-scrambled legacy file.
    std::string bytes = SaveLoadWrapper::printDictionary(fromLegacy);
    SaveLoadWrapper::scrambleWithDeviceId(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
    writeFile(SaveLoadWrapper::legacyFileName("rec2"), bytes);
    EXPECT_EQ(SaveLoadWrapper::loadDictionary("rec2").at("from"), gx::Value("legacy"));
    EXPECT_FALSE(fileExists(SaveLoadWrapper::legacyFileName("rec2")));
    // Moving is more than a rename: the content is taken out of its device scrambling and stored
    // in the form a normal save would produce.
    EXPECT_EQ(unscrambled("rec2"), SaveLoadWrapper::printDictionary(fromLegacy));

    // A plain property list under the current name is taken and scrambled.
    ASSERT_TRUE(gx::FileUtils::getInstance()->writeValueMapToFile(fromLegacy, path("plain")));
    // writeValueMapToFile leaves a readable list on disk. The load accepts it, and the check below
    // shows that the same load stored it again in scrambled form.
    EXPECT_EQ(SaveLoadWrapper::loadDictionary("plain").at("from"), gx::Value("legacy"));
    EXPECT_EQ(unscrambled("plain"), SaveLoadWrapper::printDictionary(fromLegacy));

    // Missing everywhere: reported, no dialog.
    EXPECT_TRUE(SaveLoadWrapper::loadDictionary("none").empty());
    EXPECT_EQ(dialogsShown(), 0);
    EXPECT_EQ(customEvents().back(), "File is Not Exist : none");
}

// A legacy file whose content cannot be moved (the write fails) stays.
TEST_F(SaveFilesTest, LegacyFilesStayWhenTheirContentWasNotWritten) {
    const std::string legacyNew = SaveLoadWrapper::legacyNewFileName("stuck");
    writeRecord(legacyNew, {{"v", gx::Value(7)}});
    // A folder in the place of the current file makes the write fail.
    ASSERT_EQ(mkdir(path("stuck").c_str(), 0700), 0);
    // Confirms that the folder really blocks writing, since otherwise the checks below would prove
    // nothing.
    EXPECT_FALSE(SaveLoadWrapper::saveDictionary({{"v", gx::Value(1)}}, "stuck"));
    // The load still returns the legacy content although it could not store it under the current
    // name. Removing the legacy file here would destroy the last copy.
    EXPECT_EQ(SaveLoadWrapper::loadDictionary("stuck").at("v"), gx::Value(7));
    EXPECT_TRUE(fileExists(legacyNew));
}

// Follows damaged files through a load: the bytes are kept under another name, the search goes on
// to the next source, and the player sees one dialog however many files are bad.
TEST_F(SaveFilesTest, DamagedFilesAreSetAsideAndTheNextSourceIsUsed) {
    // A damaged "_NEW" file does not hide the good legacy file behind it.
    writeFile(SaveLoadWrapper::legacyNewFileName("rec"), "garbage that is no plist");
    std::string bytes = SaveLoadWrapper::printDictionary({{"good", gx::Value(true)}});
    SaveLoadWrapper::scrambleWithDeviceId(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
    writeFile(SaveLoadWrapper::legacyFileName("rec"), bytes);
    EXPECT_EQ(SaveLoadWrapper::loadDictionary("rec").at("good"), gx::Value(true));
    EXPECT_EQ(dialogsShown(), 1);
    // The event carries the record's name, although the damaged file was stored under a digest
    // name.
    EXPECT_EQ(customEvents().back(), "File is Error : rec");

    // A damaged current file is kept aside, not overwritten by the next save.
    writeFile("cur", "\x01\x02\x03 not a record");
    // A file of zero bytes is handled apart from an unreadable one: it also loads as an empty map,
    // but is reported as "File is Empty".
    writeFile("empty", "");
    EXPECT_TRUE(SaveLoadWrapper::loadDictionary("cur").empty());
    EXPECT_TRUE(SaveLoadWrapper::loadDictionary("empty").empty());
    EXPECT_EQ(customEvents().back(), "File is Empty : empty");
    EXPECT_EQ(dialogsShown(), 1) << "the dialog shows once per run";
    EXPECT_FALSE(fileExists("cur"));
    int aside = 0;
    for (const std::string& name : listFolder()) {
        // rfind with position 0 tests for a prefix. What follows "damaged-" is left open, so the
        // check does not depend on how the copies are numbered.
        if (name.rfind("cur.damaged-", 0) == 0) {
            ++aside;
            EXPECT_EQ(readFile(name), std::string("\x01\x02\x03 not a record"));
        }
    }
    EXPECT_EQ(aside, 1);
    // With the damaged file out of the way, the name is free again and a save followed by a load
    // works as usual.
    ASSERT_TRUE(SaveLoadWrapper::saveDictionary({{"x", gx::Value(1)}}, "cur"));
    EXPECT_EQ(SaveLoadWrapper::loadDictionary("cur").at("x"), gx::Value(1));
    ASSERT_FALSE(dialogs().empty());
    EXPECT_NE(dialogs()[0].find("友情提示|您好，如果您出现存档丢失的情况"), std::string::npos);
}

// A record without entries (a fresh one-time flag set) parses: it is read
// back as the empty record it is, in every form it may have, with no dialog,
// nothing set aside and no damaged-file report.
TEST_F(SaveFilesTest, AnEmptyRecordIsNoDamagedFile) {
    // The same empty document is prepared under both keys, because the current and "_NEW" files
    // expect the fixed key and the older legacy file the device key.
    std::string fixed = SaveLoadWrapper::printDictionary({});
    SaveLoadWrapper::scrambleWithFixedKey(reinterpret_cast<unsigned char*>(fixed.data()), fixed.size());
    std::string device = SaveLoadWrapper::printDictionary({});
    SaveLoadWrapper::scrambleWithDeviceId(reinterpret_cast<unsigned char*>(device.data()), device.size());
    const struct {
        const char* what;
        std::string name;
        std::string bytes;
    } cases[] = {
        {"current", "gkdmmbb36ddk", fixed},
        {"legacy _NEW", SaveLoadWrapper::legacyNewFileName("gkdmmbb36ddk"), fixed},
        {"legacy", SaveLoadWrapper::legacyFileName("gkdmmbb36ddk"), device},
        {"plain, from another tool", "gkdmmbb36ddk", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict/></plist>"},
    };
    for (const auto& c : cases) {
        // Clears what the previous case left, as the check below compares the whole folder
        // listing.
        for (const std::string& name : listFolder()) std::remove(path(name).c_str());
        writeFile(c.name, c.bytes);
        // The first load may move or rescramble the file, so the later ones read the form it left
        // behind. An empty result must not be taken for a failure in either form.
        for (int load = 0; load < 3; ++load) EXPECT_TRUE(SaveLoadWrapper::loadDictionary("gkdmmbb36ddk").empty());
        // An exact listing proves several things at once: the legacy name is gone, the current
        // name exists, and there is no damaged copy or temporary.
        EXPECT_EQ(listFolder(), std::vector<std::string>{"gkdmmbb36ddk"}) << c.what;
    }
    EXPECT_EQ(dialogsShown(), 0);
    // The prefix matches both "File is Error" and "File is Empty", while "File is Not Exist" stays
    // allowed.
    for (const std::string& e : customEvents()) EXPECT_EQ(e.find("File is E"), std::string::npos) << e;

    // The same for the key/value store.
    for (const std::string& name : listFolder()) std::remove(path(name).c_str());
    writeFile("UserDefault.xml", fixed);
    // Starts with an entry so that the check can tell a map that was emptied by the load from one
    // that was left untouched.
    gx::ValueMap store{{"stale", gx::Value(1)}};
    SaveLoadWrapper::createUserDefaultDictionary(store, "UserDefault.xml");
    EXPECT_TRUE(store.empty());
    EXPECT_EQ(listFolder(), std::vector<std::string>{"UserDefault.xml"});
    EXPECT_EQ(dialogsShown(), 0);
}

// Points the writable path at a folder that was not created, so both kinds of save fail and must
// say so through their return value.
TEST_F(SaveFilesTest, SaveReportsAFailedWrite) {
    gx::FileUtils::getInstance()->setWritablePath(folder() + "missing/");
    EXPECT_FALSE(SaveLoadWrapper::saveDictionary({{"a", gx::Value(1)}}, "rec"));
    EXPECT_FALSE(SaveLoadWrapper::saveCompressedFile("{\"a\":1}", "json"));
    // The path belongs to the shared FileUtils instance, so it is put back before the test ends.
    gx::FileUtils::getInstance()->setWritablePath(folder());
}

// Checks that compressed texts come back at full length whatever their ratio, that the size cap is
// respected, and that a legacy text is moved on load.
TEST_F(SaveFilesTest, CompressedTextsRoundTripWithoutCutting) {
    // A text that does not shrink is stored whole.
    std::mt19937 random(7);
    std::string noise;
    // Draws from '!' to 'z' (33 + 0 to 33 + 89). The fixed seed gives the same text on each run.
    for (int i = 0; i < 5000; ++i) noise += static_cast<char>('!' + random() % 90);
    ASSERT_TRUE(SaveLoadWrapper::saveCompressedFile(noise, "noise"));
    std::string back;
    ASSERT_TRUE(SaveLoadWrapper::loadCompressedFile(back, "noise"));
    EXPECT_EQ(back, noise);

    // A very compressible text beyond 60 times its file size comes back whole.
    const std::string zeros = std::string(200000, 'a');
    ASSERT_TRUE(SaveLoadWrapper::saveCompressedFile(zeros, "big"));
    // Guards the premise: 200000 / 60 is about 3333, so the file must be at most 3333 bytes. A
    // reader that sized its buffer at 60 times the file would then cut this text.
    ASSERT_LT(readFile("big").size() * 60, zeros.size());
    ASSERT_TRUE(SaveLoadWrapper::loadCompressedFile(back, "big"));
    EXPECT_EQ(back, zeros);

    // Over the cap, truncated, empty stream: not found.
    const std::string stream = readFile("big");
    // The cap applies to the inflated length: the text has 200000 bytes, so a limit of 100000
    // refuses it although the file itself is tiny. The setting is static and must be raised again
    // before the remaining loads.
    SaveLoadWrapper::setMaxInflatedSize(100000);
    EXPECT_FALSE(SaveLoadWrapper::loadCompressedFile(back, "big"));
    SaveLoadWrapper::setMaxInflatedSize(64u * 1024u * 1024u);
    writeFile("cut", stream.substr(0, stream.size() / 2));
    EXPECT_FALSE(SaveLoadWrapper::loadCompressedFile(back, "cut"));
    std::string empty;
    // Null with length 0 is accepted and yields a valid stream of an empty text, unlike
    // compressData, which returns -1 for it.
    ASSERT_TRUE(SaveLoadWrapper::deflateBytes(nullptr, 0, empty));
    writeFile("emptystream", empty);
    EXPECT_FALSE(SaveLoadWrapper::loadCompressedFile(back, "emptystream"));
    EXPECT_FALSE(SaveLoadWrapper::loadCompressedFile(back, "absent"));

    // The legacy "_NEW" text moves to the current name.
    std::string legacy;
    const std::string json = "{\"k\":[1,2,3]}";
    ASSERT_TRUE(
        SaveLoadWrapper::deflateBytes(reinterpret_cast<const unsigned char*>(json.data()), json.size(), legacy));
    // Compressed files are written as the bare stream, with no scrambling step under either name.
    writeFile(SaveLoadWrapper::legacyNewFileName("s_userDataFile"), legacy);
    ASSERT_TRUE(SaveLoadWrapper::loadCompressedFile(back, "s_userDataFile"));
    EXPECT_EQ(back, json);
    EXPECT_FALSE(fileExists(SaveLoadWrapper::legacyNewFileName("s_userDataFile")));
    EXPECT_TRUE(fileExists("s_userDataFile"));
}

// A current compressed file that does not inflate is kept aside: the next
// save must not overwrite it.
TEST_F(SaveFilesTest, ADamagedCompressedFileIsSetAside) {
    std::string good;
    const std::string json = "{\"jewels\":120}";
    ASSERT_TRUE(SaveLoadWrapper::deflateBytes(reinterpret_cast<const unsigned char*>(json.data()), json.size(), good));
    // A zlib stream ends in a four-byte checksum. Cutting three bytes or flipping a bit in the
    // last one leaves the compressed text itself whole, so these two cases fail only if the reader
    // insists on a complete, matching checksum.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"no stream", "\x01\x02 not zlib"},
        {"cut", good.substr(0, good.size() - 3)},
        {"bit flip", std::string(good).replace(good.size() - 1, 1, 1, static_cast<char>(good.back() ^ 0x40))},
        {"no bytes", ""},
    };
    for (const auto& c : cases) {
        for (const std::string& name : listFolder()) std::remove(path(name).c_str());
        writeFile("savePlayerData.json", c.bytes);
        // Filled beforehand to show that a failed load clears the output, so a caller that ignores
        // the return value does not go on with old text.
        std::string text = "stale";
        EXPECT_FALSE(SaveLoadWrapper::loadCompressedFile(text, "savePlayerData.json")) << c.what;
        EXPECT_TRUE(text.empty()) << c.what;
        // Saving right after the failed load is the risky moment: the damaged bytes must already
        // be under another name, or this write would replace them.
        ASSERT_TRUE(SaveLoadWrapper::saveCompressedFile("{\"jewels\":0}", "savePlayerData.json")) << c.what;
        int aside = 0;
        for (const std::string& name : listFolder()) {
            if (name.rfind("savePlayerData.json.damaged-", 0) != 0) continue;
            ++aside;
            EXPECT_EQ(readFile(name), c.bytes) << c.what;
        }
        // Exactly one copy is expected, also for the file without bytes, which counts as damaged
        // here. A valid stream of an empty text does not.
        EXPECT_EQ(aside, 1) << c.what;
        ASSERT_TRUE(SaveLoadWrapper::loadCompressedFile(text, "savePlayerData.json")) << c.what;
        EXPECT_EQ(text, "{\"jewels\":0}") << c.what;
    }
    EXPECT_EQ(dialogsShown(), 0);
}

// An empty text is a valid save: it replaces the old text, which must not
// come back; a valid empty stream is no damaged file.
TEST_F(SaveFilesTest, AnEmptyCompressedTextIsAValidSave) {
    ASSERT_TRUE(SaveLoadWrapper::saveCompressedFile("{\"old\":1}", "s_userDataFile"));
    EXPECT_TRUE(SaveLoadWrapper::saveCompressedFile("", "s_userDataFile"));
    std::string text = "stale";
    // False covers both "nothing to read" and "damaged". What tells them apart is the folder: here
    // the file stays in place and no damaged copy appears.
    EXPECT_FALSE(SaveLoadWrapper::loadCompressedFile(text, "s_userDataFile")) << "nothing to read";
    EXPECT_EQ(text, "");
    EXPECT_TRUE(fileExists("s_userDataFile"));
    for (const std::string& name : listFolder()) EXPECT_EQ(name.find(".damaged-"), std::string::npos) << name;
    // And again after another start of the reader.
    EXPECT_FALSE(SaveLoadWrapper::loadCompressedFile(text, "s_userDataFile"));
    EXPECT_EQ(text, "");
    EXPECT_TRUE(fileExists("s_userDataFile"));
}

// Pins the return codes callers branch on: 0 for success, a positive value when the output buffer
// is too small, and -1 for null input or bytes that are no stream.
TEST_F(SaveFilesTest, LowLevelCompressionReportsShortBuffers) {
    const std::string text(1000, 'q');
    unsigned char out[8];
    // The last argument goes both ways: it holds the buffer's capacity on entry and the number of
    // bytes written on success. It has to be set again before each call, or the next one would
    // work with a leftover size.
    size_t produced = sizeof(out);
    EXPECT_GT(
        SaveLoadWrapper::compressData(reinterpret_cast<const unsigned char*>(text.data()), text.size(), out, produced),
        0);
    produced = sizeof(out);
    EXPECT_EQ(SaveLoadWrapper::compressData(nullptr, 0, out, produced), -1);
    unsigned char big[2000];
    produced = sizeof(big);
    ASSERT_EQ(
        SaveLoadWrapper::compressData(reinterpret_cast<const unsigned char*>(text.data()), text.size(), big, produced),
        0);
    unsigned char plain[2000];
    size_t got = sizeof(plain);
    ASSERT_EQ(SaveLoadWrapper::decompressData(big, produced, plain, got), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(plain), got), text);
    const unsigned char junk[] = {1, 2, 3, 4, 5};
    got = sizeof(plain);
    EXPECT_EQ(SaveLoadWrapper::decompressData(junk, sizeof(junk), plain, got), -1);
}

// A process killed at any moment of a save leaves the old or the new record,
// never a damaged one; its temporaries are removed at the next start.
TEST_F(SaveFilesTest, AKilledSaveLeavesOneOfTheTwoRecords) {
    // The pad length is tied to the round text, 3000 for "first" and 5000 for "second", so a file
    // mixing parts of both saves would be noticed even if it parsed.
    const gx::ValueMap first{{"round", gx::Value("first")}, {"pad", gx::Value(std::string(3000, 'a'))}};
    const gx::ValueMap second{{"round", gx::Value("second")}, {"pad", gx::Value(std::string(5000, 'b'))}};
    // Saved before the first fork, so a child killed before it finishes any write still leaves a
    // record to load.
    ASSERT_TRUE(SaveLoadWrapper::saveDictionary(first, "crash"));
    std::mt19937 random(12345);
    // A fixed number of rounds, not a time budget: on a busy machine a budget
    // leaves too few kills to mean anything.
    for (int rounds = 0; rounds < 60; ++rounds) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child never leaves this loop, so it cannot run on into the parent's checks. It
            // alternates first, second, first and so on, which makes consecutive saves differ.
            for (unsigned i = 0;; ++i) (void)SaveLoadWrapper::saveDictionary(i % 2 ? second : first, "crash");
        }
        // Waits 0 to 2999 microseconds, so the kill can land before, during or between saves.
        usleep(static_cast<useconds_t>(random() % 3000));
        kill(child, SIGKILL);
        int status = 0;
        // Waiting until the child is gone ensures that nothing is still writing when the parent
        // loads, and leaves no ended process unreaped.
        waitpid(child, &status, 0);
        const gx::ValueMap loaded = SaveLoadWrapper::loadDictionary("crash");
        ASSERT_FALSE(loaded.empty()) << "round " << rounds;
        const std::string which = loaded.at("round").asString();
        ASSERT_TRUE(which == "first" || which == "second") << which;
        EXPECT_EQ(loaded.at("pad").asString().size(), which == "first" ? 3000u : 5000u);
    }
    EXPECT_EQ(dialogsShown(), 0);
    // Run after the last child has been reaped, since the sweep spares the temporaries of live
    // processes.
    SaveLoadWrapper::removeLeftoverTemporaries();
    for (const std::string& name : listFolder()) EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
    EXPECT_EQ(listFolder(), std::vector<std::string>{"crash"});
}

// The sweep at start-up removes only what ended processes left: a live
// process (a second instance, or this one) may be in the middle of a write.
TEST_F(SaveFilesTest, TheTemporarySweepSparesLiveProcesses) {
    const pid_t ended = fork();
    ASSERT_GE(ended, 0);
    // _exit ends the child without running the exit handlers it inherited from the test program.
    if (ended == 0) _exit(0);
    int status = 0;
    // Until it is reaped, an ended child keeps its process ID and could still pass for live. After
    // this call the ID belongs to no process, barring reuse.
    ASSERT_EQ(waitpid(ended, &status, 0), ended);
    // The owner's process ID is part of a temporary's name, and the sweep judges by it. The three
    // files differ in owner, not in content.
    const std::string mine = "rec.tmp-" + std::to_string(getpid()) + "-4";
    const std::string parents = "rec.tmp-" + std::to_string(getppid()) + "-1";
    const std::string gone = "rec.tmp-" + std::to_string(ended) + "-2";
    for (const std::string& name : {mine, parents, gone}) writeFile(name, "half a record");
    // The return value is the number of files removed: of the three, only the one of the ended
    // child.
    EXPECT_EQ(SaveLoadWrapper::removeLeftoverTemporaries(), 1);
    EXPECT_TRUE(fileExists(mine));
    EXPECT_TRUE(fileExists(parents));
    EXPECT_FALSE(fileExists(gone));
}

// Random bytes and mutated documents never crash the reader.
TEST_F(SaveFilesTest, ReaderSurvivesRandomInput) {
    std::mt19937 random(99);
    const std::string golden(kGolden);
    // One maker reads all the inputs, so each parse also starts from whatever state a broken
    // document left in it.
    KXDictMaker maker;
    for (int round = 0; round < 2000; ++round) {
        std::string input = golden;
        const int edits = 1 + static_cast<int>(random() % 8);
        for (int e = 0; e < edits; ++e) {
            // The modulo needs a non-empty string, which the refill at the end of each edit
            // guarantees.
            const size_t at = random() % input.size();
            switch (random() % 3) {
            case 0:
                input[at] = static_cast<char>(random() % 256);
                break;
            case 1:
                input.erase(at, 1 + random() % 20);
                break;
            default:
                // Inserts up to 39 bytes copied from the document itself, which yields valid tags
                // in wrong places and so reaches deeper into the parser than random bytes do.
                input.insert(at, golden.substr(random() % golden.size(), random() % 40));
                break;
            }
            if (input.empty()) input = "<";
        }
        const gx::ValueMap map = maker.dictionaryWithData(input.data(), input.size());
        (void)map;
    }
    // Opens 10000 arrays and closes none. A parser that recursed once per level without a limit
    // could exhaust the stack, so the expected answer is an empty map.
    std::string deep = "<plist><dict><key>a</key>";
    for (int i = 0; i < 10000; ++i) deep += "<array>";
    EXPECT_TRUE(maker.dictionaryWithData(deep.data(), deep.size()).empty());
    for (int round = 0; round < 500; ++round) {
        std::string bytes(random() % 300, '\0');
        for (char& c : bytes) c = static_cast<char>(random() % 256);
        (void)maker.dictionaryWithData(bytes.data(), bytes.size());
        // The third argument limits the output to 1 << 20 = 1048576 bytes. Results are ignored
        // here: the test passes if each call returns.
        std::string out;
        (void)SaveLoadWrapper::inflateBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 1 << 20,
                                            out);
    }
}

} // namespace
} // namespace gx::test
