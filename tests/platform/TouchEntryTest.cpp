// The GL view's touch entry: platform identities to fifteen touch slots,
// view-to-design conversion, one event per batch, and whole batches ended.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/scene/events/EventListenerTouch.h"
#include "engine/scene/events/EventTouch.h"
#include "engine/scene/events/Touch.h"
#include "engine/scene/GLView.h"
#include "engine/scene/GLViewTouches.h"
#include "support/BareGLView.h"

using namespace gx;
using gx::test::BareGLView;

namespace {

// Feeds made-up finger identities into the view's touch handlers and checks the events that come
// out. A helper such as begin() passes one batch through call() to the view, and the listener set
// up by the fixture turns each event it receives into one Delivery, so the size of deliveries
// counts the events dispatched. The touch slots are reached through free functions rather than
// through the fixture, so TearDown empties them before it lets the view go.
struct Delivery {
    EventTouch::EventCode code;
    // Slot ids counted from 0, not the platform identities passed to begin(); points runs parallel
    // to it.
    std::vector<int> ids;
    std::vector<Vec2> points; // in view coordinates (design points, y down)
};

class TouchEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        view = new BareGLView();
        view->setFrameSize(1000, 500);
        // The smaller of 1000 / 480 and 500 / 320 wins, so the scale is 1.5625; the design is then
        // 750 pixels wide, leaving a bar of 125 on either side.
        view->setDesignResolutionSize(480, 320, ResolutionPolicy::SHOW_ALL);
        dispatcher = Director::getInstance()->getEventDispatcher();
        // The dispatcher comes from the shared Director, so its flag is remembered here and put
        // back in TearDown.
        wasEnabled = dispatcher->isEnabled();
        dispatcher->setEnabled(true);
        listener = EventListenerTouchAllAtOnce::create();
        auto record = [this](EventTouch::EventCode code) {
            // Captures code by value because record's parameter is gone when the event arrives.
            // Ids and points are copied out at once, since a Touch changes as its finger moves.
            return [this, code](const std::vector<Touch*>& touches, Event*) {
                Delivery d{code, {}, {}};
                for (Touch* t : touches) {
                    d.ids.push_back(t->getID());
                    d.points.push_back(t->getLocationInView());
                }
                deliveries.push_back(d);
            };
        };
        listener->onTouchesBegan = record(EventTouch::EventCode::BEGAN);
        listener->onTouchesMoved = record(EventTouch::EventCode::MOVED);
        listener->onTouchesEnded = record(EventTouch::EventCode::ENDED);
        listener->onTouchesCancelled = record(EventTouch::EventCode::CANCELLED);
        dispatcher->addEventListenerWithFixedPriority(listener, 1);
    }
    void TearDown() override {
        // Cancels while view and listener still exist; a finger left down by a test would
        // otherwise hold its slot into the next one.
        touches::cancelAll(view);
        EXPECT_EQ(touches::activeCount(), 0);
        dispatcher->removeEventListener(listener);
        dispatcher->setEnabled(wasEnabled);
        view->release();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }

    void begin(std::vector<intptr_t> ids, float x = 500, float y = 250) {
        call(&GLView::handleTouchesBegin, ids, x, y);
    }
    void move(std::vector<intptr_t> ids, float x = 500, float y = 250) { call(&GLView::handleTouchesMove, ids, x, y); }
    void end(std::vector<intptr_t> ids, float x = 500, float y = 250) { call(&GLView::handleTouchesEnd, ids, x, y); }
    void cancel(std::vector<intptr_t> ids) { call(&GLView::handleTouchesCancel, ids, 500, 250); }

    // Every finger of a batch gets the same position. Taking ids by value gives the entry a
    // writable array and leaves the caller's vector unchanged for later calls.
    void call(void (GLView::*entry)(int, intptr_t[], float[], float[]), std::vector<intptr_t> ids, float x, float y) {
        std::vector<float> xs(ids.size(), x);
        std::vector<float> ys(ids.size(), y);
        (view->*entry)(static_cast<int>(ids.size()), ids.data(), xs.data(), ys.data());
    }

    BareGLView* view = nullptr;
    EventDispatcher* dispatcher = nullptr;
    EventListenerTouchAllAtOnce* listener = nullptr;
    bool wasEnabled = false;
    std::vector<Delivery> deliveries;
};

TEST_F(TouchEntryTest, PixelsBecomeDesignPoints) {
    // Show all: scale 1.5625, viewport (125, 0, 750, 500).
    begin({100}, 125, 0);
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].code, EventTouch::EventCode::BEGAN);
    EXPECT_EQ(deliveries[0].points[0], Vec2(0, 0));
    // The opposite corner: (875 - 125) / 1.5625 = 480 and 500 / 1.5625 = 320.
    move({100}, 875, 500);
    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_NEAR(deliveries[1].points[0].x, 480, 1e-3);
    EXPECT_NEAR(deliveries[1].points[0].y, 320, 1e-3);
    end({100});
}

TEST_F(TouchEntryTest, LowestFreeIdIsReused) {
    begin({11, 22});
    end({11});
    begin({33});
    ASSERT_EQ(deliveries.size(), 3u);
    EXPECT_EQ(deliveries[0].ids, (std::vector<int>{0, 1}));
    EXPECT_EQ(deliveries[1].ids, (std::vector<int>{0}));
    EXPECT_EQ(deliveries[2].ids, (std::vector<int>{0})) << "the third finger takes the freed id";
    end({22, 33});
    // Ids follow the order of the batch, not of the slots: 22 still holds 1 and 33 took over 0.
    EXPECT_EQ(deliveries.back().ids, (std::vector<int>{1, 0}));
}

TEST_F(TouchEntryTest, SixteenthFingerIsDropped) {
    std::vector<intptr_t> fifteen;
    for (intptr_t i = 1; i <= 15; ++i) {
        fifteen.push_back(i);
    }
    begin(fifteen);
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].ids.size(), 15u);
    begin({99});
    move({99});
    end({99});
    EXPECT_EQ(deliveries.size(), 1u) << "no id, so none of its phases is dispatched";
    EXPECT_EQ(touches::activeCount(), 15);
    end(fifteen);
    EXPECT_EQ(deliveries.back().ids.size(), 15u);
}

TEST_F(TouchEntryTest, RepeatedBeginAndUnknownIdentitiesAreIgnored) {
    begin({5});
    // Identity 5 already has a slot; a second one would outlive the single cancel below.
    begin({5});
    move({6});
    end({6});
    cancel({6});
    EXPECT_EQ(deliveries.size(), 1u);
    cancel({5});
    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_EQ(deliveries[1].code, EventTouch::EventCode::CANCELLED);
}

TEST_F(TouchEntryTest, BatchEndReachesEveryTouchEvenPastABrokenSlot) {
    begin({1, 2, 3});
    // Identity 2 sits in slot 1, and its begin has already been delivered. The end must skip it
    // yet still free the slot, as the count of 0 shows.
    touches::breakSlotForTesting(1);
    end({1, 2, 3});
    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_EQ(deliveries[1].code, EventTouch::EventCode::ENDED);
    EXPECT_EQ(deliveries[1].ids, (std::vector<int>{0, 2})) << "earlier and later touches both end";
    EXPECT_EQ(touches::activeCount(), 0);
    begin({4});
    EXPECT_EQ(deliveries.back().ids, (std::vector<int>{0}));
    cancel({4});
}

TEST_F(TouchEntryTest, BatchCancelReachesEveryTouchEvenPastABrokenSlot) {
    begin({1, 2, 3});
    // Breaks the first touch of the batch, so stopping there would lose both of the others.
    touches::breakSlotForTesting(0);
    cancel({1, 2, 3});
    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_EQ(deliveries[1].code, EventTouch::EventCode::CANCELLED);
    EXPECT_EQ(deliveries[1].ids, (std::vector<int>{1, 2}));
    EXPECT_EQ(touches::activeCount(), 0);
}

TEST_F(TouchEntryTest, MoveBatchWithABrokenSlotDispatchesNothing) {
    begin({1, 2});
    touches::breakSlotForTesting(1);
    // Unlike an end or a cancel, the move is dropped whole: the intact touch of identity 1 is not
    // reported either.
    move({1, 2});
    EXPECT_EQ(deliveries.size(), 1u);
    end({1, 2});
}

TEST_F(TouchEntryTest, TouchesOutliveTheirEndOnlyWhenRetained) {
    Touch* kept = nullptr;
    auto* keeper = EventListenerTouchOneByOne::create();
    // Writes to a local by reference, so the keeper has to be removed before the test returns.
    keeper->onTouchBegan = [&](Touch* t, Event*) {
        kept = t;
        t->retain();
        return true;
    };
    dispatcher->addEventListenerWithFixedPriority(keeper, -1);
    begin({7}, 125, 0);
    end({7}, 200, 100);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->getReferenceCount(), 1u) << "the slot's reference was dropped after the end";
    // The end position became the current one, (200 - 125) / 1.5625 = 48 and 100 / 1.5625 = 64,
    // while the start stays where the finger went down.
    EXPECT_EQ(kept->getLocationInView(), Vec2(48, 64));
    EXPECT_EQ(kept->getStartLocationInView(), Vec2(0, 0));
    kept->release();
    dispatcher->removeEventListener(keeper);
}

TEST_F(TouchEntryTest, CancelAllCancelsEveryActiveTouchWhereItIs) {
    begin({1}, 125, 0);
    begin({2}, 875, 500);
    // No positions are passed in, so the event has to carry the last known ones.
    touches::cancelAll(view);
    ASSERT_EQ(deliveries.size(), 3u);
    EXPECT_EQ(deliveries[2].code, EventTouch::EventCode::CANCELLED);
    ASSERT_EQ(deliveries[2].ids.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        // Looks the point up by id, so the check does not depend on the order in which the touches
        // are reported.
        const Vec2 expected = deliveries[2].ids[i] == 0 ? Vec2(0, 0) : Vec2(480, 320);
        EXPECT_NEAR(deliveries[2].points[i].x, expected.x, 1e-3);
        EXPECT_NEAR(deliveries[2].points[i].y, expected.y, 1e-3);
    }
    EXPECT_EQ(touches::activeCount(), 0);
    touches::cancelAll(view); // nothing left: no event
    EXPECT_EQ(deliveries.size(), 3u);
}

} // namespace
