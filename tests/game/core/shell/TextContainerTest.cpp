// Text labels: the font kinds' looks, the alignments' anchors, the size from
// the scale, and the one-at-a-time tip message.

#include <gtest/gtest.h>

#include "engine/renderer/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/text/Label.h"
#include "game/core/shell/GameSettings.h"
#include "game/core/shell/ShellServices.h"
#include "game/core/shell/TextContainer.h"
#include "support/DirectorTest.h"

#include <string>
#include <vector>

namespace gx::test {
namespace {

// Gives each test a running, empty scene and settings with no language carried over from an
// earlier test. The base fixture owns the engine, so its SetUp runs first and its TearDown last.
class TextContainerTest : public DirectorTest {
protected:
    void SetUp() override {
        DirectorTest::SetUp();
        // A language left by an earlier test would change the colour and slant of kinds 13 and 14.
        GameSettings::destroyInstance();
        scene = Scene::create();
        showScene(scene, 1.0f / 60);
    }
    void TearDown() override {
        // The scene goes first, while the director that the base fixture takes down still works.
        replaceWithEmptyScene();
        GameSettings::destroyInstance();
        DirectorTest::TearDown();
    }
    // Runs frames of 1/60 s for about `seconds`.
    void advance(float seconds) {
        // Adding 0.5 before the cast rounds to the nearest frame: 0.6 s gives 36 frames. Without
        // it a product just under a whole number would lose a frame.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) frame(1.0f / 60);
    }
    // Call this before making the text whose look depends on it, as the table test does for each
    // row.
    void setLanguage(const std::string& language) { GameSettings::getInstance()->language = language; }

    // A plain pointer that the fixture never releases. A test that replaces the scene must look at
    // the new one from then on.
    Scene* scene = nullptr;
};

// One row of the look table: the first three fields are what the text is made with, the others
// what its label must then show.
struct LookCase {
    int kind;
    bool singleLine;
    const char* language;
    Color3B color;
    float slant;
    LabelEffect effect; // the last effect the kind applies
    bool shadow;
    float shadowOffset; // times the scale
};

// Makes one text per row and reads the look back from its label. Kinds 0, 5 and 6 come twice
// because single-line and wrapped texts differ: kind 5 leans by 8 on a single line and by 0 when
// wrapped. Kinds 13 and 14 follow the language: gold for "zh" and "ja", white for "" and "en". The
// unknown kind 99 gives plain white without effects.
TEST_F(TextContainerTest, FontKindsGiveTheirColourSlantAndEffects) {
    // A scale other than 1 shows whether the shadow offset is multiplied by it: kind 4 must give
    // 2.5 * 0.5 = 1.25.
    const float s = 0.5f;
    const std::vector<LookCase> cases = {
        {0, true, "", Color3B(255, 255, 255), 0, LabelEffect::OUTLINE, true, 1},
        {0, false, "", Color3B(255, 255, 255), 0, LabelEffect::NORMAL, false, 0},
        {2, false, "", Color3B(90, 235, 90), 0, LabelEffect::NORMAL, false, 0},
        {3, false, "", Color3B(210, 210, 210), 0, LabelEffect::NORMAL, false, 0},
        {4, false, "", Color3B(255, 255, 255), 0, LabelEffect::NORMAL, true, 2.5f},
        {5, true, "", Color3B(255, 214, 20), 8, LabelEffect::GLOW, true, 2},
        {5, false, "", Color3B(255, 214, 20), 0, LabelEffect::GLOW, true, 2},
        {6, true, "", Color3B(210, 190, 86), 8, LabelEffect::GLOW, true, 2},
        {6, false, "", Color3B(210, 190, 86), 0, LabelEffect::GLOW, true, 2},
        {7, false, "", Color3B(255, 200, 0), 8, LabelEffect::NORMAL, true, 3},
        {8, false, "", Color3B(255, 255, 255), 0, LabelEffect::GLOW, false, 0},
        {9, false, "", Color3B(255, 255, 255), 0, LabelEffect::GLOW, false, 0},
        {10, false, "", Color3B(30, 30, 30), 0, LabelEffect::NORMAL, false, 0},
        {13, false, "zh", Color3B(255, 200, 0), 8, LabelEffect::GLOW, true, 3},
        {14, false, "zh", Color3B(255, 200, 0), 8, LabelEffect::GLOW, true, 3},
        {13, false, "", Color3B(255, 255, 255), 5, LabelEffect::GLOW, true, 3},
        {14, false, "en", Color3B(255, 255, 255), 5, LabelEffect::GLOW, true, 3},
        {14, false, "ja", Color3B(255, 200, 0), 8, LabelEffect::GLOW, true, 3},
        {99, false, "", Color3B(255, 255, 255), 0, LabelEffect::NORMAL, false, 0},
    };
    for (const LookCase& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + (c.singleLine ? " single" : " wrapped") + " language '" +
                     c.language + "'");
        // Set before the text is made, and set for rows with "" too, so that the language of the
        // row above does not stay.
        setLanguage(c.language);
        auto text = TextContainer::createWithMode(c.singleLine, "Abc", c.kind, false, 1, 1, "", s, 300);
        ASSERT_TRUE(text);
        Label* label = text->getLabel();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getColor(), c.color);
        EXPECT_FLOAT_EQ(label->getSkewX(), c.slant);
        EXPECT_EQ(label->getLabelEffectType(), c.effect);
        EXPECT_EQ(label->isShadowEnabled(), c.shadow);
        // Rows without a shadow hold 0 as a filler, which is not compared.
        if (c.shadow) {
            EXPECT_FLOAT_EQ(label->getShadowOffset().width, c.shadowOffset * s);
            // The height is negative because y grows upwards: the shadow falls to the right and
            // below.
            EXPECT_FLOAT_EQ(label->getShadowOffset().height, -c.shadowOffset * s);
        }
        EXPECT_EQ(label->getParent(), text.get());
        EXPECT_EQ(label->getOpacity(), 255);
    }
}

// Codes 0, 1 and 2 run from left to right and from top to bottom, so vertical 0 gives anchor y = 1
// and vertical 2 gives 0. Kinds 11 and 12 move the vertical centre from 0.5 to 0.52 and leave the
// top and bottom anchors alone.
TEST_F(TextContainerTest, AlignmentsSetTheLabelsAnchor) {
    struct Case {
        int horizontal, vertical, kind;
        Vec2 anchor;
        TextHAlignment alignment;
    };
    // The last rows use codes outside 0 to 2. An unknown horizontal code (7 or -1) counts as
    // centred, while the unknown vertical code 9 gives y = 0, the same as code 2.
    const std::vector<Case> cases = {
        {0, 0, 0, Vec2(0, 1), TextHAlignment::LEFT},           {1, 1, 0, Vec2(0.5f, 0.5f), TextHAlignment::CENTER},
        {2, 2, 0, Vec2(1, 0), TextHAlignment::RIGHT},          {1, 1, 11, Vec2(0.5f, 0.52f), TextHAlignment::CENTER},
        {1, 1, 12, Vec2(0.5f, 0.52f), TextHAlignment::CENTER}, {7, 9, 11, Vec2(0.5f, 0), TextHAlignment::CENTER},
        {-1, 0, 12, Vec2(0.5f, 1), TextHAlignment::CENTER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.horizontal) + "/" + std::to_string(c.vertical) + " kind " +
                     std::to_string(c.kind));
        auto text = TextContainer::create("Abc", c.kind, false, c.horizontal, c.vertical, 1, 0);
        ASSERT_TRUE(text && text->getLabel());
        EXPECT_FLOAT_EQ(text->getLabel()->getAnchorPoint().x, c.anchor.x);
        EXPECT_FLOAT_EQ(text->getLabel()->getAnchorPoint().y, c.anchor.y);
        EXPECT_EQ(text->getLabel()->getHorizontalAlignment(), c.alignment);
        // The vertical code shows in the anchor alone; the label's own vertical alignment stays
        // TOP.
        EXPECT_EQ(text->getLabel()->getVerticalAlignment(), TextVAlignment::TOP);
        // The container has no size of its own. Layout code that needs the text's size has to ask
        // getTextWidth() and getTextHeight().
        EXPECT_EQ(text->getContentSize(), Size(0, 0));
    }
}

// 0.75 * 58 = 43.5 must become 44, which cutting off the fraction would miss; 0.3 * 58 = 17.4 goes
// down to 17 and 0.7 * 58 = 40.6 up to 41. The helper and a label really made with the scale must
// agree.
TEST_F(TextContainerTest, FontSizeIsTheScaleTimes58RoundedHalfAway) {
    const std::vector<std::pair<float, float>> cases = {{0.5f, 29}, {0.75f, 44}, {1.f, 58}, {0.3f, 17}, {0.7f, 41}};
    for (const auto& [scale, size] : cases) {
        SCOPED_TRACE(scale);
        EXPECT_FLOAT_EQ(TextContainer::fontSizeForScale(scale), size);
        auto text = TextContainer::createWithScale("Abc", 0, false, scale);
        ASSERT_TRUE(text && text->getLabel());
        EXPECT_FLOAT_EQ(text->getLabel()->getTTFConfig().fontSize, size);
        EXPECT_EQ(text->getLabel()->getTTFConfig().fontFilePath, "FZY4JW.TTF");
    }
}

TEST_F(TextContainerTest, TextsAreShownWholeAndUnchanged) {
    // Upper-case asked for: still lower case. A maximum width far below the
    // text's: the whole line at full size.
    auto narrow = TextContainer::createWithMaxWidth("loading tips", 0, true, 1, 20);
    ASSERT_TRUE(narrow && narrow->getLabel());
    EXPECT_EQ(narrow->getLabel()->getString(), "loading tips");
    // A width above 100 against a maximum of 20 shows that nothing was cut, and the scale of 1
    // below that nothing was shrunk.
    EXPECT_GT(narrow->getTextWidth(), 100);
    EXPECT_FLOAT_EQ(narrow->getLabel()->getScale(), 1);
    EXPECT_EQ(narrow->getLabel()->getStringNumLines(), 1);

    // Wrapped text breaks at its line width.
    auto wrapped = TextContainer::createMultiline("one two three four five six", 0, false, 0, 0, 0.5f, 120);
    ASSERT_TRUE(wrapped && wrapped->getLabel());
    EXPECT_GT(wrapped->getLabel()->getStringNumLines(), 1);
    EXPECT_LE(wrapped->getTextWidth(), 120);

    // An empty text still has its label; its size reads 1 by 1.
    auto empty = TextContainer::createWithScale("", 0, false, 1);
    ASSERT_TRUE(empty && empty->getLabel());
    EXPECT_FLOAT_EQ(empty->getTextWidth(), 1);
    EXPECT_FLOAT_EQ(empty->getTextHeight(), 1);

    // The label made for the empty text takes the new one, and the measured width leaves the value
    // of 1.
    empty->setText("now");
    EXPECT_EQ(empty->getLabel()->getString(), "now");
    EXPECT_GT(empty->getTextWidth(), 1);
}

// setTextScale() treats the two forms differently. A single-line text stores the new scale but
// keeps its label at size 29 (0.5 * 58), while a wrapped text gets the new font size, 44 for 0.75.
TEST_F(TextContainerTest, ScaleColourAndOpacityChanges) {
    auto single = TextContainer::createWithScale("Abc", 0, false, 0.5f);
    ASSERT_TRUE(single && single->getLabel());
    const Size before = single->getLabel()->getContentSize();
    const float systemSizeBefore = single->getLabel()->getSystemFontSize();
    single->setTextScale(1);
    EXPECT_FLOAT_EQ(single->getTextScale(), 1);
    EXPECT_FLOAT_EQ(single->getLabel()->getTTFConfig().fontSize, 29);
    EXPECT_FLOAT_EQ(single->getLabel()->getSystemFontSize(), systemSizeBefore);
    EXPECT_EQ(single->getLabel()->getContentSize(), before);

    auto wrapped = TextContainer::createMultiline("Abc", 0, false, 1, 1, 0.5f, 300);
    ASSERT_TRUE(wrapped && wrapped->getLabel());
    wrapped->setTextScale(0.75f);
    EXPECT_FLOAT_EQ(wrapped->getLabel()->getSystemFontSize(), 44);
    EXPECT_FLOAT_EQ(wrapped->getFontSize(), 44);

    single->setOpacityRatio(0.5f);
    // 0.5 * 255 = 127.5 is cut to 127, not rounded up.
    EXPECT_EQ(single->getLabel()->getOpacity(), 127);
    single->setOpacityRatio(1);
    EXPECT_EQ(single->getLabel()->getOpacity(), 255);
    single->setTextColor(Color3B(1, 2, 3));
    EXPECT_EQ(single->getLabel()->getColor(), Color3B(1, 2, 3));
    EXPECT_EQ(single->getLabel()->getString(), "Abc");
}

// The tips that are children of the running scene now.
std::vector<TextContainer*> tipsOn(Scene* scene) {
    // The pointers are borrowed from the scene. A tip removes itself when its time is over, so
    // fetch the list again after running frames.
    std::vector<TextContainer*> tips;
    for (Node* child : scene->getChildren())
        if (auto* tip = dynamic_cast<TextContainer*>(child)) tips.push_back(tip);
    return tips;
}

// Follows two tips along one clock: the first appears at 0 s, a message at 0.5 s is refused, the
// second appears at 1.1 s, and the checks at 2.1 s and 4.1 s find one tip and then none.
TEST_F(TextContainerTest, TipsShowOneAtATime) {
    displayTipsMsg("first");
    auto tips = tipsOn(scene);
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0]->getText(), "first");
    EXPECT_EQ(tips[0]->getLocalZOrder(), 1000);
    EXPECT_EQ(tips[0]->getPosition(), Vec2(kWinWidth / 2, kWinHeight / 2));
    EXPECT_FLOAT_EQ(tips[0]->getTextScale(), 0.5f);
    EXPECT_TRUE(isTipShowing());

    // Within the first second: dropped.
    advance(0.5f);
    displayTipsMsg("dropped");
    EXPECT_EQ(tipsOn(scene).size(), 1u);

    // After a second the next one shows while the first fades and rises.
    advance(0.6f);
    // Now 1.1 s have passed. The first tip is still a child of the scene, but it no longer holds
    // back the next one.
    EXPECT_FALSE(isTipShowing());
    const float risen = tipsOn(scene)[0]->getPosition().y;
    EXPECT_GT(risen, kWinHeight / 2);
    displayTipsMsg("second");
    tips = tipsOn(scene);
    ASSERT_EQ(tips.size(), 2u);
    EXPECT_EQ(tips[1]->getText(), "second");
    EXPECT_LT(tips[0]->getDisplayedOpacity(), 255);

    // Two seconds after it appeared the first is gone.
    advance(1.0f);
    tips = tipsOn(scene);
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0]->getText(), "second");
    advance(2.0f);
    EXPECT_TRUE(tipsOn(scene).empty());
}

// The block on new tips must end with the tip itself. If it waited for the tip's own timing, a
// scene change would leave it standing and later messages would be lost.
TEST_F(TextContainerTest, ATipRemovedEarlyDoesNotBlockTheNext) {
    displayTipsMsg("first");
    ASSERT_TRUE(isTipShowing());
    // The scene goes before the tip's first second is over.
    Scene* next = Scene::create();
    director->replaceScene(next);
    // This frame lets the scene change happen. At 0.1 s it is far too short for the tip's first
    // second to run out, so the removal must be what lifts the block.
    frame(0.1f);
    EXPECT_FALSE(isTipShowing());
    displayTipsMsg("on the next scene");
    const auto tips = tipsOn(next);
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0]->getText(), "on the next scene");
}

} // namespace
} // namespace gx::test
