// Animations, animation frames, the animation cache and the Animate action
// that plays them on a sprite.

#include <gtest/gtest.h>

#include <cfloat>

#include "SceneTestSupport.h"
#include "SpriteTestSupport.h"
#include "engine/actions/ActionAnimate.h"
#include "engine/scene/Director.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/scene/events/EventListenerCustom.h"
#include "engine/scene/ActionManager.h"
#include "engine/base/EventCustom.h"
#include "engine/scene/Scene.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Animation.h"
#include "engine/scene/AnimationCache.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

using namespace gx;
using namespace gx::test;

namespace {

// Loads a small colour sheet into the sprite frame cache and gives each test a sprite that starts
// on the white frame, with red, green and blue as the frames to animate. Only the sprite is
// retained here; the frame pointers are borrowed from the cache and stay usable as long as it
// holds them.
class AnimationTest : public gx::test::DirectorTest {
protected:
    void SetUp() override {
        gx::test::DirectorTest::SetUp();
        cache = textureCache();
        writeColorSheet(dir.path());
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(dir.path() + "/colors.plist");
        f1 = frameNamed("red.png");
        f2 = frameNamed("green.png");
        f3 = frameNamed("blue.png");
        start = frameNamed("white.png");
        ASSERT_TRUE(f1 && f2 && f3 && start);
        sprite = Sprite::createWithSpriteFrame(start);
        // The sprite must outlive pool drains during a test, so the fixture takes its own
        // reference, which TearDown gives back.
        sprite->retain();
    }
    void TearDown() override {
        // The order matters: sprite and caches let go of their frames first, then the pool drops
        // the autoreleased animations and actions, and the textures are cleared last, when these
        // users are gone.
        sprite->release();
        SpriteFrameCache::destroyInstance();
        AnimationCache::destroyInstance();
        drainPool();
        cache->removeAllTextures();
        gx::test::DirectorTest::TearDown();
    }
    SpriteFrame* frameNamed(const char* name) { return SpriteFrameCache::getInstance()->getSpriteFrameByName(name); }

    // F1, F2, F3 with delay units 1, 2, 1.
    Animation* unevenAnimation(float delay, unsigned loops) {
        // The units add up to 4, so a delay of 0.1 gives 0.4 seconds per loop, with frames due
        // after 0, 1 and 3 units.
        std::vector<AnimationFrame*> list{AnimationFrame::create(f1, 1, ValueMap()),
                                          AnimationFrame::create(f2, 2, ValueMap()),
                                          AnimationFrame::create(f3, 1, ValueMap())};
        return Animation::createWithAnimationFrames(list, delay, loops);
    }

    TempDir dir;
    TextureCache* cache = nullptr;
    SpriteFrame* f1 = nullptr;
    SpriteFrame* f2 = nullptr;
    SpriteFrame* f3 = nullptr;
    SpriteFrame* start = nullptr;
    Sprite* sprite = nullptr;
};

TEST_F(AnimationTest, DurationIsUnitsTimesDelay) {
    // Plain sprite frames count one delay unit each: 3 units at 0.1 seconds make 0.3.
    Animation* three = Animation::createWithSpriteFrames({f1, f2, f3}, 0.1f);
    EXPECT_FLOAT_EQ(three->getTotalDelayUnits(), 3.f);
    EXPECT_NEAR(three->getDuration(), 0.3f, 1e-6);
    EXPECT_EQ(three->getLoops(), 1u);

    // Frames added one by one raise the unit count, but the delay per unit is still zero, so the
    // duration stays 0.
    Animation* built = Animation::create();
    built->addSpriteFrame(f1);
    built->addSpriteFrame(f2);
    EXPECT_FLOAT_EQ(built->getTotalDelayUnits(), 2.f);
    EXPECT_FLOAT_EQ(built->getDuration(), 0.f);
    EXPECT_FALSE(built->getRestoreOriginalFrame());
    EXPECT_FLOAT_EQ(unevenAnimation(0.1f, 1)->getTotalDelayUnits(), 4.f);
}

TEST_F(AnimationTest, ClonesShareOrCopyAsTheyShould) {
    Animation* original = unevenAnimation(0.1f, 3);
    original->setRestoreOriginalFrame(true);
    // Cloning an animation copies its settings and its list, but the entries in the list are
    // shared with the original.
    Animation* copy = original->clone();
    ASSERT_NE(copy, original);
    EXPECT_TRUE(copy->getRestoreOriginalFrame());
    EXPECT_EQ(copy->getLoops(), 3u);
    EXPECT_FLOAT_EQ(copy->getTotalDelayUnits(), 4.f);
    ASSERT_EQ(copy->getFrames().size(), 3u);
    EXPECT_EQ(copy->getFrames()[1], original->getFrames()[1]); // the same frame objects

    ValueMap info{{"hit", Value(true)}};
    AnimationFrame* entry = AnimationFrame::create(f2, 2.5f, info);
    // Cloning a single animation frame goes deeper than cloning an animation: the sprite frame is
    // duplicated too, while the texture behind it remains shared.
    AnimationFrame* entryCopy = entry->clone();
    EXPECT_NE(entryCopy->getSpriteFrame(), f2);                       // a distinct sprite frame ...
    EXPECT_EQ(entryCopy->getSpriteFrame()->getRect(), f2->getRect()); // ... with equal values
    EXPECT_EQ(entryCopy->getSpriteFrame()->getTexture(), f2->getTexture());
    EXPECT_FLOAT_EQ(entryCopy->getDelayUnits(), 2.5f);
    EXPECT_TRUE(entryCopy->getUserInfo().at("hit").asBool());
}

TEST_F(AnimationTest, CacheStartsEmptyAndForgetsOnDestroy) {
    EXPECT_EQ(AnimationCache::getInstance()->getAnimation("anything"), nullptr);
    Animation* animation = Animation::create();
    AnimationCache::getInstance()->addAnimation(animation, "a");
    EXPECT_EQ(AnimationCache::getInstance()->getAnimation("a"), animation);
    // The next getInstance call builds a fresh cache, so the lookup for "a" finds nothing instead
    // of reaching the destroyed one.
    AnimationCache::destroyInstance();
    EXPECT_EQ(AnimationCache::getInstance()->getAnimation("a"), nullptr);
}

TEST_F(AnimationTest, SplitTimesFollowTheDelayUnits) {
    Animate* animate = Animate::create(unevenAnimation(0.1f, 1));
    ASSERT_NE(animate, nullptr);
    EXPECT_NEAR(animate->getDuration(), 0.4f, 1e-6);
    // Each split time is the units before a frame divided by the total: 0/4, 1/4 and 3/4.
    const auto& split = animate->getSplitTimes();
    ASSERT_EQ(split.size(), 3u);
    EXPECT_FLOAT_EQ(split[0], 0.f);
    EXPECT_FLOAT_EQ(split[1], 0.25f);
    EXPECT_FLOAT_EQ(split[2], 0.75f);
    EXPECT_EQ(Animate::create(nullptr), nullptr);
}

TEST_F(AnimationTest, FramesAppearWhenTheirTimeHasComeAndTheStartFrameReturns) {
    Animation* animation = unevenAnimation(0.1f, 1);
    animation->setRestoreOriginalFrame(true);
    Animate* animate = Animate::create(animation);
    animate->startWithTarget(sprite);

    // The steps add up to 0, 0.05, 0.1, 0.25, 0.3 and 0.4 seconds. Over a duration of 0.4 that is
    // 0, 0.125, 0.25, 0.625, 0.75 and 1, so the picture changes exactly on the split times 0.25
    // and 0.75.
    struct Step {
        float dt;
        SpriteFrame* shown;
    } steps[] = {{0.f, f1}, {0.05f, f1}, {0.05f, f2}, {0.15f, f2}, {0.05f, f3}, {0.1f, f3}};
    for (size_t i = 0; i < std::size(steps); ++i) {
        animate->step(steps[i].dt);
        EXPECT_EQ(sprite->getSpriteFrame(), steps[i].shown) << "step " << i;
    }
    EXPECT_TRUE(animate->isDone());
    // The original frame comes back on stop, not on reaching the end: f3 is still showing when
    // isDone is already true.
    animate->stop();
    EXPECT_EQ(sprite->getSpriteFrame(), start);
}

TEST_F(AnimationTest, SecondLoopShowsTheFirstFrameAgain) {
    Animate* animate = Animate::create(Animation::createWithSpriteFrames({f1, f2, f3}, 0.1f, 2));
    animate->startWithTarget(sprite);
    // Within a loop the split times are 0, 1/3 and 2/3; t runs over both loops.
    const float times[] = {0.f, 0.2f, 0.4f, 0.51f, 0.7f, 0.9f, 1.f};
    // Times two loops, the values become 0, 0.4, 0.8, 1.02, 1.4, 1.8 and 2. The fractional part
    // picks the frame, so 0.51 lands at 0.02 of the second loop and shows f1. The end is the
    // exception: 2 does not wrap to a third start but stays on f3.
    SpriteFrame* shown[] = {f1, f2, f3, f1, f2, f3, f3};
    for (size_t i = 0; i < std::size(times); ++i) {
        animate->update(times[i]);
        EXPECT_EQ(sprite->getSpriteFrame(), shown[i]) << "t = " << times[i];
    }
    animate->stop();
    EXPECT_EQ(sprite->getSpriteFrame(), f3); // no restore flag: the last frame stays
}

TEST_F(AnimationTest, ZeroLoopsLastsEpsilonAndShowsEverythingByTheSecondUpdate) {
    Animate* animate = Animate::create(Animation::createWithSpriteFrames({f1, f2, f3}, 0.1f, 0));
    // Three units at 0.1 seconds times zero loops would be 0; the action reports FLT_EPSILON
    // instead, which keeps progress as elapsed time over duration defined.
    EXPECT_FLOAT_EQ(animate->getDuration(), FLT_EPSILON);
    animate->startWithTarget(sprite);
    animate->step(0.f);
    EXPECT_EQ(sprite->getSpriteFrame(), f1);
    // Any ordinary frame time is far longer than epsilon, so progress is complete at once and the
    // update runs past f2 to f3.
    animate->step(0.016f);
    EXPECT_EQ(sprite->getSpriteFrame(), f3);
    EXPECT_TRUE(animate->isDone());
}

TEST_F(AnimationTest, FramesWithUserInfoAnnounceThemselves) {
    // The tag is copied out as a string, so the checks after playback need nothing that belonged
    // to the event.
    struct Seen {
        Node* target;
        std::string tag;
    };
    std::vector<Seen> seen;
    // The callback writes to seen by reference, so the listener has to be removed before this test
    // returns.
    auto* listener = EventListenerCustom::create(Animate::ANIMATION_FRAME_DISPLAYED_NOTIFICATION, [&](EventCustom* e) {
        auto* info = static_cast<Animate::AnimationFrameDisplayedNotificationInfo*>(e->getUserData());
        seen.push_back({info->target, info->userInfo->at("tag").asString()});
    });
    director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);

    std::vector<AnimationFrame*> list{AnimationFrame::create(f1, 1, ValueMap{{"tag", Value("one")}}),
                                      AnimationFrame::create(f2, 1, ValueMap()),
                                      AnimationFrame::create(f3, 1, ValueMap{{"tag", Value("three")}})};
    Animate* animate = Animate::create(Animation::createWithAnimationFrames(list, 0.1f, 2));
    animate->startWithTarget(sprite);
    animate->update(0.f);
    // Going straight from 0 to 1 does not replay f1 for the second loop. Only f2 and f3 are left
    // to show, and f2 has an empty map and stays silent, so two loops still give just two entries:
    // "one" and "three".
    animate->update(1.f); // the last update shows every remaining frame
    director->getEventDispatcher()->removeEventListener(listener);

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].target, sprite);
    EXPECT_EQ(seen[0].tag, "one");
    EXPECT_EQ(seen[1].tag, "three");
}

TEST_F(AnimationTest, ReversePlaysTheLongFrameFirst) {
    std::vector<AnimationFrame*> list{AnimationFrame::create(f1, 1, ValueMap()),
                                      AnimationFrame::create(f2, 3, ValueMap())};
    Animation* animation = Animation::createWithAnimationFrames(list, 0.1f, 1);
    animation->setRestoreOriginalFrame(true);
    // Units 1 and 3 become 3 and 1, which moves the second split time from 1/4 to 3/4.
    Animate* reversed = Animate::create(animation)->reverse();
    ASSERT_NE(reversed, nullptr);
    Animation* back = reversed->getAnimation();
    ASSERT_EQ(back->getFrames().size(), 2u);
    EXPECT_FLOAT_EQ(back->getFrames()[0]->getDelayUnits(), 3.f);
    EXPECT_TRUE(back->getRestoreOriginalFrame());
    EXPECT_FLOAT_EQ(reversed->getSplitTimes()[1], 0.75f);

    reversed->startWithTarget(sprite);
    // 0.5 lies before the split at 0.75 and 0.8 after it. Comparing rectangles rather than
    // pointers lets the check hold even if the reversed animation carries copies of the sprite
    // frames.
    reversed->update(0.5f);
    EXPECT_EQ(sprite->getSpriteFrame()->getRect(), f2->getRect());
    reversed->update(0.8f);
    EXPECT_EQ(sprite->getSpriteFrame()->getRect(), f1->getRect());

    Animate* copy = reversed->clone();
    ASSERT_NE(copy, nullptr);
    // A cloned action gets an animation of its own, yet both animations list the same frame
    // objects.
    EXPECT_NE(copy->getAnimation(), back);
    EXPECT_EQ(copy->getAnimation()->getFrames()[0], back->getFrames()[0]);
}

TEST_F(AnimationTest, RunsInsideTheActionManagerUntilDone) {
    Animate* animate = Animate::create(Animation::createWithSpriteFrames({f1, f2}, 0.1f));
    sprite->runAction(animate);
    // The node is not running: its actions are paused until it enters a scene.
    Scene* scene = Scene::create();
    scene->addChild(sprite);
    director->replaceScene(scene);
    // The scene change takes effect with this frame; only then does the sprite enter a running
    // scene and its action resume.
    frame(0);
    tick(0.f);
    EXPECT_EQ(sprite->getSpriteFrame(), f1);
    // 0.15 of 0.2 seconds is 0.75, past the second frame's split time of 0.5.
    tick(0.15f);
    EXPECT_EQ(sprite->getSpriteFrame(), f2);
    // The total of 0.25 seconds exceeds the duration, so the manager drops the finished action.
    tick(0.1f);
    EXPECT_EQ(director->getActionManager()->getNumberOfRunningActionsInTarget(sprite), 0u);
    replaceWithEmptyScene();
}

} // namespace
