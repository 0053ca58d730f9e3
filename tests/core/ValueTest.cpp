/*
 * Covers the variant type Value: its conversions, copies, moves, assignments, container access and
 * printed form. A parameterised test runs every row of one table through the same set of reads,
 * and single tests handle what a table can't show, such as aliasing between the two sides of an
 * assignment. Helper functions build small filled containers for the table. Two rules recur
 * throughout: numbers out of range stop at the limit instead of wrapping, and asking for a
 * container the Value doesn't hold gives an empty one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <string>

#include "engine/base/StringUtils.h"
#include "engine/base/Value.h"

namespace gx {
namespace {

using Type = Value::Type;

// One row per source Value: what every conversion gives.
struct ConversionCase {
    // Also the source of the test's name, in which characters other than letters and digits become
    // underscores. Labels must still differ after that, because GoogleTest requires unique names
    // within a suite.
    const char* label;
    Value value;
    Type type;
    int asInt;
    float asFloat;
    double asDouble;
    bool asBool;
    // A std::string, so that the row for byte 0 can expect a text of length one that holds a NUL.
    std::string asString;
};

// Test names and failure messages show the row's label, not its bytes.
void PrintTo(const ConversionCase& c, std::ostream* os) {
    *os << c.label;
}

// The samples are filled on purpose: a container converts to 0, false and empty text even when it
// has elements.
ValueVector sampleVector() {
    return ValueVector{Value(1), Value("x")};
}
ValueMap sampleMap() {
    return ValueMap{{"k", Value(2)}};
}
ValueMapIntKey sampleIntKeyMap() {
    return ValueMapIntKey{{3, Value(true)}};
}

class ValueConversionTest : public ::testing::TestWithParam<ConversionCase> {};

// The reads go through a const reference, and the type is checked before and after them. Float and
// double results are compared with GoogleTest's tolerance of four units in the last place.
TEST_P(ValueConversionTest, EveryConversion) {
    const ConversionCase& c = GetParam();
    EXPECT_EQ(c.value.getType(), c.type);
    EXPECT_EQ(c.value.asInt(), c.asInt);
    EXPECT_FLOAT_EQ(c.value.asFloat(), c.asFloat);
    EXPECT_DOUBLE_EQ(c.value.asDouble(), c.asDouble);
    EXPECT_EQ(c.value.asBool(), c.asBool);
    EXPECT_EQ(c.value.asString(), c.asString);
    // Reading never changes the Value.
    EXPECT_EQ(c.value.getType(), c.type);
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Fractions are cut toward zero, so 2.99 gives 2 and -2.99 gives -2. Floats print with seven
// decimals and doubles with sixteen, while a byte prints as a single character. Among texts only
// "0" and "false" read as false; "FALSE", "0.0" and the empty text are true, although their number
// is 0. Text with many decimals loses those past the seventh, as in utils::atof.
INSTANTIATE_TEST_SUITE_P(
    Table, ValueConversionTest,
    ::testing::Values(
        ConversionCase{"none", Value(), Type::NONE, 0, 0, 0, false, ""},
        ConversionCase{"byte A", Value(static_cast<unsigned char>(65)), Type::BYTE, 65, 65, 65, true, "A"},
        ConversionCase{"byte 0", Value(static_cast<unsigned char>(0)), Type::BYTE, 0, 0, 0, false,
                       std::string(1, '\0')},
        ConversionCase{"byte 255", Value(static_cast<unsigned char>(255)), Type::BYTE, 255, 255, 255, true, "\xff"},
        ConversionCase{"int 7", Value(7), Type::INTEGER, 7, 7, 7, true, "7"},
        ConversionCase{"int -12", Value(-12), Type::INTEGER, -12, -12, -12, true, "-12"},
        ConversionCase{"int 0", Value(0), Type::INTEGER, 0, 0, 0, false, "0"},
        ConversionCase{"float 1.5", Value(1.5f), Type::FLOAT, 1, 1.5f, 1.5, true, "1.5000000"},
        ConversionCase{"float 2.99", Value(2.99f), Type::FLOAT, 2, 2.99f, static_cast<double>(2.99f), true,
                       "2.9900000"},
        ConversionCase{"float -0.5", Value(-0.5f), Type::FLOAT, 0, -0.5f, -0.5, true, "-0.5000000"},
        ConversionCase{"float 0", Value(0.0f), Type::FLOAT, 0, 0, 0, false, "0.0000000"},
        ConversionCase{"double 0.1", Value(0.1), Type::DOUBLE, 0, 0.1f, 0.1, true, "0.1000000000000000"},
        ConversionCase{"double -2.99", Value(-2.99), Type::DOUBLE, -2, -2.99f, -2.99, true, "-2.9900000000000002"},
        ConversionCase{"double 0", Value(0.0), Type::DOUBLE, 0, 0, 0, false, "0.0000000000000000"},
        ConversionCase{"bool true", Value(true), Type::BOOLEAN, 1, 1, 1, true, "true"},
        ConversionCase{"bool false", Value(false), Type::BOOLEAN, 0, 0, 0, false, "false"},
        ConversionCase{"string 0", Value("0"), Type::STRING, 0, 0, 0, false, "0"},
        ConversionCase{"string false", Value("false"), Type::STRING, 0, 0, 0, false, "false"},
        ConversionCase{"string FALSE", Value("FALSE"), Type::STRING, 0, 0, 0, true, "FALSE"},
        ConversionCase{"string 0.0", Value("0.0"), Type::STRING, 0, 0, 0, true, "0.0"},
        ConversionCase{"string empty", Value(""), Type::STRING, 0, 0, 0, true, ""},
        ConversionCase{"string 3.9", Value("3.9"), Type::STRING, 3, 3.9f, 3.9, true, "3.9"},
        ConversionCase{"string blank 42", Value(" 42"), Type::STRING, 42, 42, 42, true, " 42"},
        ConversionCase{"string -8abc", Value("-8abc"), Type::STRING, -8, -8, -8, true, "-8abc"},
        ConversionCase{"string letters", Value("abc"), Type::STRING, 0, 0, 0, true, "abc"},
        ConversionCase{"string many decimals", Value("3.14159265358"), Type::STRING, 3, 3.1415926f, 3.1415926, true,
                       "3.14159265358"},
        ConversionCase{"null text", Value(static_cast<const char*>(nullptr)), Type::STRING, 0, 0, 0, true, ""},
        ConversionCase{"std::string", Value(std::string("12")), Type::STRING, 12, 12, 12, true, "12"},
        // Numbers beyond the int range end at the range's end, never wrap.
        ConversionCase{"string 99999999999", Value("99999999999"), Type::STRING, 2147483647, 99999999999.0f,
                       99999999999.0, true, "99999999999"},
        ConversionCase{"string -99999999999", Value("-99999999999"), Type::STRING, -2147483647 - 1, -99999999999.0f,
                       -99999999999.0, true, "-99999999999"},
        ConversionCase{"string 2147483648", Value("2147483648"), Type::STRING, 2147483647, 2147483648.0f, 2147483648.0,
                       true, "2147483648"},
        ConversionCase{"vector", Value(sampleVector()), Type::VECTOR, 0, 0, 0, false, ""},
        ConversionCase{"map", Value(sampleMap()), Type::MAP, 0, 0, 0, false, ""},
        ConversionCase{"int key map", Value(sampleIntKeyMap()), Type::INT_KEY_MAP, 0, 0, 0, false, ""}),
    [](const ::testing::TestParamInfo<ConversionCase>& info) {
        std::string name;
        // The cast to unsigned char is needed because isalnum is undefined for negative values
        // other than EOF, and plain char may be signed.
        for (const char* p = info.param.label; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

// Each number is written out, so inserting or reordering an enumerator fails here even though code
// that uses only the names would still compile.
TEST(ValueTest, TypeNumbersAreStable) {
    EXPECT_EQ(static_cast<int>(Type::NONE), 0);
    EXPECT_EQ(static_cast<int>(Type::BYTE), 1);
    EXPECT_EQ(static_cast<int>(Type::INTEGER), 2);
    EXPECT_EQ(static_cast<int>(Type::FLOAT), 3);
    EXPECT_EQ(static_cast<int>(Type::DOUBLE), 4);
    EXPECT_EQ(static_cast<int>(Type::BOOLEAN), 5);
    EXPECT_EQ(static_cast<int>(Type::STRING), 6);
    EXPECT_EQ(static_cast<int>(Type::VECTOR), 7);
    EXPECT_EQ(static_cast<int>(Type::MAP), 8);
    EXPECT_EQ(static_cast<int>(Type::INT_KEY_MAP), 9);
    EXPECT_EQ(Value::EMPTY.getType(), Type::NONE);
}

TEST(ValueTest, OutOfRangeNumbersConvertWithoutWrapping) {
    EXPECT_TRUE(Value(kNaN).asBool()); // NaN is not 0.0
    EXPECT_EQ(Value(kNaN).asInt(), 0);
    // Converting a float that doesn't fit to int is undefined behaviour in C++, so the range has
    // to be checked before the cast. The expected results are the ends of the int range, and 0 for
    // NaN.
    EXPECT_EQ(Value(1e20f).asInt(), std::numeric_limits<int>::max());
    EXPECT_EQ(Value(-1e300).asInt(), std::numeric_limits<int>::min());
    // Float tops out near 3.4e38, so this double becomes infinity and is not held at the largest
    // float.
    EXPECT_TRUE(std::isinf(Value(1e300).asFloat()));
}

TEST(ValueTest, CopiesAreDeep) {
    // The vector sits inside a map, so a copy that duplicated only the outer container would still
    // share it.
    Value original(ValueMap{{"list", Value(ValueVector{Value(1), Value("two")})}});
    Value copy(original);
    // The non-const accessors return references into the Value, so this push changes the copy in
    // place. The original must keep its two elements.
    copy.asValueMap()["list"].asValueVector().push_back(Value(3));
    EXPECT_EQ(original.asValueMap().at("list").asValueVector().size(), 2u);
    EXPECT_EQ(copy.asValueMap().at("list").asValueVector().size(), 3u);
    EXPECT_NE(copy, original);
    // Assignment replaces the whole content, so the element added above is gone and the two
    // compare equal again.
    copy = original;
    EXPECT_EQ(copy, original);
}

TEST(ValueTest, MoveLeavesTheSourceNone) {
    Value source("text");
    // Starts as an integer, so the move assignment has to change the type as well as take over the
    // text.
    Value target(5);
    target = std::move(source);
    EXPECT_EQ(target.asString(), "text");
    EXPECT_EQ(source.getType(), Type::NONE); // NOLINT: checking the moved-from state
    Value constructed(std::move(target));
    EXPECT_EQ(constructed.asString(), "text");
    EXPECT_EQ(target.getType(), Type::NONE); // NOLINT

    // Moving a plain container in takes its elements instead of copying them, which leaves the
    // source vector empty.
    ValueVector elements{Value(1), Value(2)};
    Value fromVector(std::move(elements));
    EXPECT_TRUE(elements.empty()); // NOLINT
    EXPECT_EQ(fromVector.asValueVector().size(), 2u);
}

TEST(ValueTest, SelfAssignmentKeepsTheValue) {
    Value v(ValueVector{Value(1), Value("a")});
    const Value before = v;
    // The reference puts the same object on both sides without spelling out v = v, which compilers
    // warn about.
    Value& alias = v;
    v = alias;
    EXPECT_EQ(v, before);
    // A normal move leaves its source as NONE. Here source and target are one object, so the
    // assignment must not reset it.
    v = std::move(alias);
    EXPECT_EQ(v, before);
}

TEST(ValueTest, AssigningANestedValueToItsContainer) {
    // The right-hand side lives inside the container being replaced.
    Value v(ValueVector{Value(ValueVector{Value(7)}), Value(1)});
    // Releasing the old vector before reading the right-hand side would destroy the element being
    // copied. The outer vector held two elements and the inner one holds one, so the size check
    // tells them apart.
    v = v.asValueVector()[0];
    ASSERT_EQ(v.getType(), Type::VECTOR);
    ASSERT_EQ(v.asValueVector().size(), 1u);
    EXPECT_EQ(v.asValueVector()[0].asInt(), 7);

    Value m(ValueMap{{"s", Value("inner")}});
    // The same hazard with a map, where the type changes from MAP to STRING as well.
    m = m.asValueMap()["s"];
    EXPECT_EQ(m.asString(), "inner");

    Value n(ValueMap{{"x", Value(ValueMap{{"y", Value(2)}})}});
    // The move version: the inner map has to be taken out before the outer map that owns it is
    // destroyed.
    n = std::move(n.asValueMap()["x"]);
    EXPECT_EQ(n.asValueMap().at("y").asInt(), 2);
}

TEST(ValueTest, TypedAssignmentsSetTheTag) {
    // One Value goes through all the steps, so each assignment also has to clear away the type
    // left by the step before, from text to byte to vector to maps and finally to NONE.
    Value v;
    struct Step {
        std::function<void(Value&)> assign;
        Type type;
        std::string text;
    };
    // The "def" step matters because a char pointer converts to bool more readily than to
    // std::string; without an overload of its own, a literal would end up as BOOLEAN. Likewise an
    // unsigned char has to stay BYTE and not widen to INTEGER. The texts show the decimals too:
    // sixteen for the double, seven for the float.
    const Step steps[] = {
        {[](Value& x) { x = 4; }, Type::INTEGER, "4"},
        {[](Value& x) { x = 2.5; }, Type::DOUBLE, "2.5000000000000000"},
        {[](Value& x) { x = 0.25f; }, Type::FLOAT, "0.2500000"},
        {[](Value& x) { x = true; }, Type::BOOLEAN, "true"},
        {[](Value& x) { x = std::string("abc"); }, Type::STRING, "abc"},
        {[](Value& x) { x = "def"; }, Type::STRING, "def"},
        {[](Value& x) { x = static_cast<unsigned char>('Z'); }, Type::BYTE, "Z"},
        {[](Value& x) { x = ValueVector{Value(1)}; }, Type::VECTOR, ""},
        {[](Value& x) {
             x = ValueMap{{"a", Value(1)}};
         },
         Type::MAP, ""},
        {[](Value& x) {
             x = ValueMapIntKey{{1, Value(1)}};
         },
         Type::INT_KEY_MAP, ""},
        {[](Value& x) { x = Value(); }, Type::NONE, ""},
    };
    for (const Step& s : steps) {
        s.assign(v);
        EXPECT_EQ(v.getType(), s.type);
        EXPECT_EQ(v.asString(), s.text);
    }
}

// Copying only the elements into a new map would lose this setting and fall back to 1.0. It is
// checked for construction from a map, assignment from a map, and assignment from another Value.
TEST(ValueTest, MapCopyKeepsMaxLoadFactor) {
    ValueMap map{{"a", Value(1)}, {"b", Value(2)}};
    map.max_load_factor(3.5f);
    const Value byConstructor(map);
    EXPECT_FLOAT_EQ(byConstructor.asValueMap().max_load_factor(), 3.5f);
    // Already holds a map, so this assignment replaces one map with another, while viaValue below
    // starts as NONE.
    Value byAssignment(ValueMap{});
    byAssignment = map;
    EXPECT_FLOAT_EQ(byAssignment.asValueMap().max_load_factor(), 3.5f);
    Value viaValue;
    viaValue = byConstructor;
    EXPECT_FLOAT_EQ(viaValue.asValueMap().max_load_factor(), 3.5f);
    EXPECT_EQ(viaValue.asValueMap().size(), 2u);

    ValueMapIntKey intMap{{1, Value(1)}};
    intMap.max_load_factor(2.0f);
    const Value intCopy(intMap);
    Value intAssigned;
    intAssigned = intCopy;
    EXPECT_FLOAT_EQ(intAssigned.asIntKeyMap().max_load_factor(), 2.0f);
    // Shows that a new map starts at 1.0, so the 3.5 and 2.0 above can only have come from the
    // copied maps.
    EXPECT_EQ(ValueMap().max_load_factor(), 1.0f);
}

TEST(ValueTest, ContainerAccessOnOtherTypes) {
    // Const, so access can't change its type; each accessor gives an empty container instead.
    const Value number(5);
    EXPECT_TRUE(number.asValueVector().empty());
    EXPECT_TRUE(number.asValueMap().empty());
    EXPECT_TRUE(number.asIntKeyMap().empty());

    // A NONE Value becomes the container asked for.
    Value none;
    none.asValueMap()["key"] = Value(1);
    EXPECT_EQ(none.getType(), Type::MAP);
    EXPECT_EQ(none.asValueMap().at("key").asInt(), 1);

    // Another kind is left alone; writes go nowhere.
    Value text("keep");
    text.asValueVector().push_back(Value(1));
    EXPECT_EQ(text.getType(), Type::STRING);
    EXPECT_EQ(text.asString(), "keep");
    // The element pushed above must not turn up here: every request on a Value of another type has
    // to start out empty.
    EXPECT_TRUE(text.asValueVector().empty());
}

// The text is wrapped in newlines, even for NONE. A nested container opens on the line after its
// key or index, one tab deeper for each level, and vector elements are listed by index. Each map
// here has a single key, because the order of a hash map's entries is unspecified and would make
// the expected text unreliable.
TEST(ValueTest, Description) {
    EXPECT_EQ(Value().getDescription(), "\n\n");
    EXPECT_EQ(Value(5).getDescription(), "\n5\n");
    const Value nested(ValueMap{{"list", Value(ValueVector{Value(true), Value(2.5f)})}});
    EXPECT_EQ(nested.getDescription(), "\n{\n\tlist: \n\t[\n\t\t0: true\n\t\t1: 2.5000000\n\t]\n}\n");
    const Value top(ValueVector{Value("a"), Value(ValueMapIntKey{{4, Value(1)}})});
    EXPECT_EQ(top.getDescription(), "\n[\n\t0: a\n\t1: \n\t{\n\t\t4: 1\n\t}\n]\n");
}

} // namespace
} // namespace gx

namespace gx {
namespace {

TEST(ValueTextNumbersTest, UnsignedAndPlainReadsSaturate) {
    // A negative number stops at 0; a plain cast of -1 to unsigned would give 4294967295.
    EXPECT_EQ(Value("-1").asUnsignedInt(), 0u);
    EXPECT_EQ(Value("99999999999").asUnsignedInt(), 4294967295u);
    // The largest value that fits is kept exactly, while the larger number above ends at the same
    // limit.
    EXPECT_EQ(Value("4294967295").asUnsignedInt(), 4294967295u);
    EXPECT_EQ(Value("17x").asUnsignedInt(), 17u);
    // This has 23 digits and is too long even for a 64-bit integer, so reading into a wider type
    // and clamping afterwards would not be enough on its own.
    EXPECT_EQ(utils::atoi("99999999999999999999999"), 2147483647);
    // One below the smallest int, after a leading blank. The limit is written as -2147483647 - 1
    // because 2147483648 by itself doesn't fit in an int.
    EXPECT_EQ(utils::atoi(" -2147483649"), -2147483647 - 1);
    EXPECT_EQ(utils::atoi("-2147483648"), -2147483647 - 1);
    EXPECT_EQ(utils::atoi("+12abc"), 12);
    EXPECT_EQ(utils::atoi(nullptr), 0);
}

} // namespace
} // namespace gx
