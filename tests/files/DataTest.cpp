/*
 * Checks who owns the bytes held by a Data object as it is copied, moved, filled, emptied and
 * handed over. Pointer comparisons tell the cases apart: a copy must have another address, while a
 * move or a handover must keep the same one.
 */
#include "engine/files/Data.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <utility>

namespace gx {
namespace {

Data makeData(const char* text) {
    Data d;
    // strlen leaves out the terminating zero, so "hello" becomes five bytes.
    d.copy(reinterpret_cast<const unsigned char*>(text), static_cast<ssize_t>(strlen(text)));
    return d;
}

TEST(DataTest, CopyIsIndependentAndMoveEmptiesTheSource) {
    Data a = makeData("hello");
    Data b(a);
    ASSERT_EQ(b.getSize(), 5);
    EXPECT_NE(a.getBytes(), b.getBytes());
    b.getBytes()[0] = 'J';
    EXPECT_EQ(0, memcmp(a.getBytes(), "hello", 5));

    unsigned char* bytes = a.getBytes();
    Data c(std::move(a));
    EXPECT_EQ(c.getBytes(), bytes);
    EXPECT_EQ(a.getBytes(), nullptr);
    EXPECT_EQ(a.getSize(), 0);
    EXPECT_TRUE(a.isNull());

    Data d = makeData("xy");
    // d already owns "xy" here, so this covers a move into an object that is not empty.
    d = std::move(c);
    EXPECT_EQ(d.getSize(), 5);
    EXPECT_TRUE(c.isNull());

    Data e = makeData("zz");
    e = d; // copy assignment
    EXPECT_EQ(e.getSize(), 5);
    EXPECT_NE(e.getBytes(), d.getBytes());
}

TEST(DataTest, EmptyCopiesStayNull) {
    Data empty;
    Data copy(empty);
    EXPECT_EQ(copy.getBytes(), nullptr);
    EXPECT_TRUE(copy.isNull());

    Data d = makeData("abc");
    // A size of zero drops the old "abc" and leaves a null pointer, although the source pointer is
    // valid.
    d.copy(reinterpret_cast<const unsigned char*>("x"), 0);
    EXPECT_EQ(d.getBytes(), nullptr);
    EXPECT_EQ(d.getSize(), 0);
    EXPECT_TRUE(Data::Null.isNull());
}

TEST(DataTest, FastSetTakesTheBufferAndClearFreesIt) {
    // The buffer comes from malloc because ownership passes to the Data object with fastSet().
    unsigned char* buffer = static_cast<unsigned char*>(malloc(3));
    memcpy(buffer, "abc", 3);
    Data d;
    d.fastSet(buffer, 3);
    EXPECT_EQ(d.getBytes(), buffer);
    ssize_t size = 0;
    unsigned char* taken = d.takeBuffer(&size);
    EXPECT_EQ(taken, buffer);
    EXPECT_EQ(size, 3);
    EXPECT_TRUE(d.isNull());
    // takeBuffer() gave ownership back to the test, so the same buffer can be handed in again and
    // clear() is what ends its life.
    d.fastSet(taken, 3);
    d.clear();
    EXPECT_TRUE(d.isNull());
}

} // namespace
} // namespace gx
