#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/StringUtils.h"

namespace gx {
namespace {

TEST(StringUtilsTest, Format) {
    EXPECT_EQ(StringUtils::format("%d-%s-%.2f", 7, "x", 1.5), "7-x-1.50");
    EXPECT_EQ(StringUtils::format("%s", ""), "");
    const std::string big(150000, 'q');
    const std::string cut = StringUtils::format("ab%s", big.c_str());
    ASSERT_EQ(cut.size(), 102399u);
    EXPECT_EQ(cut.substr(0, 3), "abq");
    EXPECT_EQ(cut.back(), 'q');
}

TEST(StringUtilsTest, Atof) {
    struct Case {
        const char* text;
        double expected;
    };
    const Case cases[] = {
        {"3.14159265358", 3.1415926}, {"12", 12}, {"1e5", 100000}, {".5", 0.5}, {nullptr, 0},
        {"abc", 0},                   {"  -2.5xyz", -2.5}, {"", 0},  {"0.12345678901", 0.1234567},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(utils::atof(c.text), c.expected) << (c.text ? c.text : "(null)");

    // Longer than the work buffer: cut, not overrun.
    const std::string longDigits(400, '1');
    EXPECT_GT(utils::atof(longDigits.c_str()), 1e250);
    // A point at position 251 is past the decimal cut; only the 255-byte
    // buffer limit applies, which keeps "1.987".
    const std::string farPoint = std::string(250, '0') + "1.987654321";
    EXPECT_DOUBLE_EQ(utils::atof(farPoint.c_str()), 1.987);
}

TEST(StringUtilsTest, WallClock) {
    const double a = utils::gettime();
    const double b = currentTimeInSeconds();
    EXPECT_GT(a, 1.6e9);  // after 2020
    EXPECT_GE(b, a);
    EXPECT_LT(b - a, 5.0);
}

// A minimal node with the four members the bounding-box walk reads.
struct FakeNode {
    Size contentSize;
    Vec2 position;  // in world space; no rotation or scale
    bool visible = true;
    std::vector<FakeNode*> children;

    const std::vector<FakeNode*>& getChildren() const { return children; }
    bool isVisible() const { return visible; }
    Size getContentSize() const { return contentSize; }
    AffineTransform getNodeToWorldAffineTransform() const {
        return AffineTransformMake(1, 0, 0, 1, position.x, position.y);
    }
};

TEST(StringUtilsTest, CascadeBoundingBox) {
    FakeNode root;
    FakeNode child;
    child.contentSize = Size(10, 10);
    child.position = Vec2(5, 5);
    root.children.push_back(&child);
    EXPECT_EQ(utils::getCascadeBoundingBox(&root), Rect(5, 5, 10, 10));

    FakeNode hidden;
    hidden.contentSize = Size(100, 100);
    hidden.visible = false;
    root.children.push_back(&hidden);
    EXPECT_EQ(utils::getCascadeBoundingBox(&root), Rect(5, 5, 10, 10));

    FakeNode grandchild;
    grandchild.contentSize = Size(2, 2);
    grandchild.position = Vec2(30, -4);
    child.children.push_back(&grandchild);
    root.contentSize = Size(1, 1);
    EXPECT_EQ(utils::getCascadeBoundingBox(&root), Rect(0, -4, 32, 19));

    FakeNode empty;
    EXPECT_EQ(utils::getCascadeBoundingBox(&empty), Rect::ZERO);
}

}  // namespace
}  // namespace gx
