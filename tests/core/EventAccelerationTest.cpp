// Accelerometer samples become acceleration events, axes turned by the
// interface orientation.
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/events/Accelerometer.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "engine/scene/events/EventAcceleration.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/scene/events/EventListenerAcceleration.h"

using namespace gx;
using Orientation = Accelerometer::Orientation;

namespace {

// Feeds raw samples to the accelerometer and checks what a listener on the director's dispatcher
// receives. A sample passes from onSample through the dispatcher to the lambda made in SetUp,
// which copies it into a vector the tests read right after the call. Accelerometer and dispatcher
// are shared beyond this fixture, so their state is set before each test and put back after it.
class EventAccelerationTest : public ::testing::Test {
protected:
    void SetUp() override {
        dispatcher = Director::getInstance()->getEventDispatcher();
        // Read before the dispatcher is switched on, so that TearDown can restore the state found
        // here.
        wasEnabled = dispatcher->isEnabled();
        dispatcher->setEnabled(true);
        // The lambda writes into this fixture, so the listener must be off the shared dispatcher
        // before the fixture is destroyed.
        listener = EventListenerAcceleration::create([this](Acceleration* acc, Event*) {
            samples.push_back({acc->x, acc->y, acc->z, acc->timestamp});
        });
        dispatcher->addEventListenerWithFixedPriority(listener, 1);
        accelerometer->setEnabled(true);
    }
    void TearDown() override {
        accelerometer->setEnabled(false);
        accelerometer->setOrientation(Orientation::PORTRAIT);
        // Removed before the pool is cleared, while the raw pointer is still certain to be valid.
        dispatcher->removeEventListener(listener);
        dispatcher->setEnabled(wasEnabled);
        PoolManager::getInstance()->getCurrentPool()->clear();
    }

    // Holds copies of the values, so nothing refers to the Acceleration after the callback.
    struct Sample {
        double x, y, z, t;
    };

    Accelerometer* accelerometer = Accelerometer::getInstance();
    EventDispatcher* dispatcher = nullptr;
    EventListenerAcceleration* listener = nullptr;
    bool wasEnabled = false;
    std::vector<Sample> samples;
};

TEST_F(EventAccelerationTest, AxesFollowTheInterfaceOrientation) {
    struct Case {
        Orientation orientation;
        double x, y;
    };
    // x and y differ in size, so a swap shows as well as a wrong sign. For LANDSCAPE_RIGHT the
    // pair (0.1, 0.2) becomes (-y, x) = (-0.2, 0.1).
    const Case cases[] = {
        {Orientation::PORTRAIT, 0.1, 0.2},         {Orientation::PORTRAIT_UPSIDE_DOWN, -0.2, -0.1},
        {Orientation::LANDSCAPE_RIGHT, -0.2, 0.1}, {Orientation::LANDSCAPE_LEFT, 0.2, -0.1},
        {Orientation::UNKNOWN, 0.1, 0.2}, // reported, then dispatched unmapped
    };
    for (const Case& c : cases) {
        samples.clear();
        accelerometer->setOrientation(c.orientation);
        accelerometer->onSample(0.1, 0.2, -1.0, 12.5);
        // Delivery happens inside onSample, so the sample is already there, and samples[0] may be
        // read below.
        ASSERT_EQ(samples.size(), 1u);
        EXPECT_DOUBLE_EQ(samples[0].x, c.x) << static_cast<int>(c.orientation);
        EXPECT_DOUBLE_EQ(samples[0].y, c.y) << static_cast<int>(c.orientation);
        EXPECT_DOUBLE_EQ(samples[0].z, -1.0) << "z is never turned";
        EXPECT_DOUBLE_EQ(samples[0].t, 12.5);
    }
}

TEST_F(EventAccelerationTest, SamplesAreDroppedWhileDisabled) {
    accelerometer->setEnabled(false);
    accelerometer->onSample(1, 1, 1, 1);
    EXPECT_TRUE(samples.empty());
    accelerometer->setEnabled(true);
    dispatcher->setEnabled(false); // a scene transition is running
    accelerometer->onSample(1, 1, 1, 1);
    EXPECT_TRUE(samples.empty());
    dispatcher->setEnabled(true);
    accelerometer->onSample(1, 1, 1, 2);
    // Exactly one: the two samples refused earlier were dropped, not queued for later delivery.
    EXPECT_EQ(samples.size(), 1u);
}

TEST_F(EventAccelerationTest, IntervalDefaultsToFiftyPerSecond) {
    EXPECT_FLOAT_EQ(accelerometer->getInterval(), 0.02f);
    accelerometer->setInterval(0.1f);
    accelerometer->setEnabled(false);
    accelerometer->setEnabled(true);
    EXPECT_FLOAT_EQ(accelerometer->getInterval(), 0.1f) << "a restart keeps the interval set";
    // TearDown does not restore the interval, and the accelerometer is shared, so the default the
    // first check relies on is put back here.
    accelerometer->setInterval(0.02f);
}

} // namespace
