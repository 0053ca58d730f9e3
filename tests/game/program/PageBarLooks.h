#pragma once

// The page bar (dots and a handle down the right edge) is shared by the
// kiosk and the home land: its dots must read as the bar's, each lying on
// its dark track and drawn over it, not as loose circles over the scene.

#include "game/scenes/kiosk/KioskScrollBar.h"
#include "game/ui/widgets/ScalableBgSprite.h"

#include <gtest/gtest.h>

namespace gx::test {

template <class Player>
class PageBarLooks : public Player {
protected:
    // The track is seen, and every dot lies inside it and is drawn over it;
    // returns the track's box on the screen (empty when a check failed).
    Rect expectDotsOnTheTrack(KioskScrollBar* bar) {
        if (!bar || bar->getDots().size() < 2u || !bar->getTrack()) {
            ADD_FAILURE() << "no page bar with a track and two dots";
            return Rect();
        }
        ScalableBgSprite* track = bar->getTrack();
        EXPECT_EQ(this->whyNotSeen(track), "");
        const Rect trackBox = this->inkBox(track);
        EXPECT_GT(trackBox.size.height, 0);
        for (const auto& dot : bar->getDots()) {
            const Rect dotBox = this->inkBox(dot.get());
            EXPECT_GT(dotBox.size.width, 0);
            EXPECT_TRUE(trackBox.containsPoint(dotBox.origin) &&
                        trackBox.containsPoint(Vec2(dotBox.getMaxX(), dotBox.getMaxY())))
                << "a dot at " << dotBox.origin.x << "," << dotBox.origin.y << " off the track";
            EXPECT_TRUE(this->isDrawnOver(dot.get(), track));
        }
        return trackBox;
    }
};

} // namespace gx::test
