#include "support/game/data/DataTestSupport.h"

#include "engine/files/FileUtils.h"
#include "engine/files/PlistWriter.h"
#include "engine/files/UserDefault.h"
#include "files/BinaryPlistBuilder.h"
#include "game/core/shell/QMUtils.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/data/save/OldData.h"

namespace gx::test {
namespace {

using Object = gx::plist::Object;
using OldDataTest = DataTest;

// The previous version's records live in the platform's user defaults: on
// this platform the engine's store file.
class OldStore {
public:
    static std::string path() {
        gx::UserDefault::destroyInstance();
        return gx::UserDefault::getInstance()->getStorePath();
    }
    static void write(const std::string& bytes) {
        const std::string where = path();
        gx::UserDefault::destroyInstance();
        ASSERT_TRUE(gx::FileUtils::getInstance()->writeStringToFile(bytes, where));
    }
};

const char kOldXml[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
    <key>gkdmmbb36ddk</key><dict><key>jjdibdsf0</key><true/><key>jjdibdsf13</key><false/></dict>
    <key>kfkjbnn44gfkj</key><dict>
        <key>wide</key><integer>9000000000</integer>
        <key>half</key><real>2.5</real>
        <key>on</key><true/>
        <key>count</key><integer>12</integer>
        <key>minute</key><date>1970-01-01T00:01:00Z</date>
        <key>text</key><string>plain</string>
        <key>wide text</key><string>中文</string>
        <key>blob</key><data>AAE=</data>
        <key>list</key><array><date>1970-01-01T00:01:00Z</date><integer>3</integer><string>x</string></array>
    </dict>
    <key>grgbdsserefs</key><array><dict><key>mffnbf1</key><string>gndjguue3</string><key>mffnbf2</key><integer>4294967303</integer></dict></array>
    <key>PlatformKey</key><string>not the game's</string>
    <key>volume</key><integer>3</integer>
</dict>
</plist>
)";

// Numbers by their stored form: a 64-bit integer becomes "LONG" and its
// digits, a double a double, a boolean a boolean; dates are seconds since
// 1970 in a dictionary and nothing in an array; a text without an ASCII form
// is empty.
TEST_F(OldDataTest, OldRecordsConvertAsThePreviousVersionReadThem) {
    OldStore::write(kOldXml);
    const gx::ValueMap misc = getOldSavedValue("kfkjbnn44gfkj");
    EXPECT_EQ(misc.at("wide"), gx::Value("LONG9000000000"));
    EXPECT_EQ(misc.at("half"), gx::Value(2.5));
    EXPECT_EQ(misc.at("on"), gx::Value(true));
    EXPECT_EQ(misc.at("count"), gx::Value(12));
    EXPECT_EQ(misc.at("minute"), gx::Value(60.0));
    EXPECT_EQ(misc.at("text"), gx::Value("plain"));
    EXPECT_EQ(misc.at("wide text"), gx::Value(""));
    ASSERT_EQ(misc.count("blob"), 1u) << "kept under its key, as an empty value";
    EXPECT_TRUE(misc.at("blob").isNull());
    const gx::ValueVector& list = misc.at("list").asValueVector();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_TRUE(list[0].isNull()) << "a date in an array is not recognised";
    EXPECT_EQ(list[1], gx::Value(3));

    // A binary list: an integer stored in 8 bytes is a 64-bit number ("q").
    BinaryPlistBuilder b;
    const int record = b.dict({b.string("five"), b.string("small")}, {b.integer(5), b.smallInteger(7)});
    const auto bytes = b.build(b.dict({b.string("kfkjbnn44gfkj")}, {record}));
    OldStore::write(std::string(bytes.begin(), bytes.end()));
    const gx::ValueMap binary = getOldSavedValue("kfkjbnn44gfkj");
    EXPECT_EQ(binary.at("five"), gx::Value("LONG5"));
    EXPECT_EQ(binary.at("small"), gx::Value(7));
}

TEST_F(OldDataTest, ReadersAndRemoval) {
    OldStore::write(kOldXml);
    const gx::ValueMap all = getOldSavedValue("");
    EXPECT_EQ(all.count("PlatformKey"), 1u) << "the whole store, keys the game never wrote included";
    EXPECT_EQ(all.count("volume"), 1u);
    EXPECT_TRUE(getOldSavedValue("grgbdsserefs").empty()) << "an array where a dictionary is expected";
    EXPECT_TRUE(getOldSavedArray("kfkjbnn44gfkj").empty());
    ASSERT_EQ(getOldSavedArray("grgbdsserefs").size(), 1u);
    EXPECT_TRUE(getOldSecretInteger("jgeuufjbn1").isNull());
    EXPECT_TRUE(getOldSavedValue("missing").empty());

    // Removing one record leaves the others whole, however the store
    // writes itself.
    removeOldSavedKeys({"gkdmmbb36ddk", "volume", "absent"});
    EXPECT_TRUE(getOldSavedValue("gkdmmbb36ddk").empty());
    EXPECT_EQ(getOldSavedValue("").count("volume"), 0u);
    EXPECT_EQ(getOldSavedValue("kfkjbnn44gfkj").at("wide"), gx::Value("LONG9000000000"));
    EXPECT_EQ(getOldSavedValue("kfkjbnn44gfkj").at("minute"), gx::Value(60.0));
    gx::UserDefault::getInstance()->setIntegerForKey("sound", 1);
    ASSERT_TRUE(gx::UserDefault::getInstance()->flush());
    EXPECT_EQ(getOldSavedArray("grgbdsserefs").size(), 1u) << "a settings write keeps the old records";
}

// A fresh install over the previous version's data: the records fall back to
// it. The flags, and the equipment whose 64-bit stock reads through "LONG".
TEST_F(OldDataTest, RecordsFallBackToTheOldData) {
    OldStore::write(kOldXml);
    auto data = GameData::getInstance();
    EXPECT_TRUE(data->hasDoneFlag("jjdibdsf0"));
    EXPECT_TRUE(data->hasDoneFlag("jjdibdsf13")) << "only the keys count";
    EXPECT_FALSE(data->hasDoneFlag("jjdibdsf1"));
    EXPECT_EQ(data->getEquipmentData(4)->stock, QMUtils::getIntegerValue(gx::Value("LONG4294967303")));
}

// Back to the old form: "LONG" texts become 64-bit numbers, other texts stay
// texts (without an ASCII form they are left out), and values of no form
// leave no gap.
TEST_F(OldDataTest, ConvertingBack) {
    const gx::ValueMap map{{"wide", gx::Value("LONG9000000000")},
                           {"x", gx::Value("x")},
                           {"f", gx::Value(1.5f)},
                           {"d", gx::Value(0.25)},
                           {"i", gx::Value(7)},
                           {"b", gx::Value(true)},
                           {"none", gx::Value()},
                           {"han", gx::Value("中")},
                           {"list", gx::Value(gx::ValueVector{gx::Value(), gx::Value("LONG-3"), gx::Value(2)})}};
    const Object o = OldData::convertValuesForSave(map);
    ASSERT_EQ(o.kind, Object::Kind::Dictionary);
    EXPECT_EQ(o.values.size(), 7u);
    EXPECT_EQ(o.find("wide")->kind, Object::Kind::Integer);
    EXPECT_EQ(o.find("wide")->integer, 9000000000ll);
    EXPECT_EQ(OldData::numberTypeCode(*o.find("wide")), 'q');
    EXPECT_EQ(o.find("x")->text, "x");
    EXPECT_EQ(OldData::numberTypeCode(*o.find("f")), 'f');
    EXPECT_EQ(o.find("f")->real, 1.5);
    EXPECT_EQ(OldData::numberTypeCode(*o.find("d")), 'd');
    EXPECT_EQ(OldData::numberTypeCode(*o.find("i")), 'i');
    EXPECT_EQ(OldData::numberTypeCode(*o.find("b")), 'c');
    EXPECT_EQ(o.find("none"), nullptr);
    EXPECT_EQ(o.find("han"), nullptr);
    const Object& list = *o.find("list");
    ASSERT_EQ(list.values.size(), 2u) << "no gap for the empty value";
    EXPECT_EQ(list.values[0].integer, -3);
    Object number;
    EXPECT_FALSE(OldData::convertNumberForSave(gx::Value("x"), number));
    EXPECT_FALSE(OldData::convertNumberForSave(gx::Value("LONG"), number));
    EXPECT_TRUE(OldData::convertNumberForSave(gx::Value("LONG12"), number));
    EXPECT_EQ(number.integer, 12);

    // And through a file and back: the same values.
    OldStore::write(gx::plist::writeXml([&] {
        Object root;
        root.kind = Object::Kind::Dictionary;
        root.keys.push_back("rec");
        root.values.push_back(o);
        return root;
    }()));
    gx::ValueMap back = getOldSavedValue("rec");
    EXPECT_EQ(back.at("wide"), gx::Value("LONG9000000000"));
    EXPECT_DOUBLE_EQ(back.at("f").asDouble(), 1.5) << "XML has one kind of real";
    EXPECT_EQ(back.at("i"), gx::Value(7));
    EXPECT_EQ(OldData::sharedData(), OldData::sharedData());
}

} // namespace
} // namespace gx::test
