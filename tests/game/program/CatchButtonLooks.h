#pragma once

// The catch button while the droids search, as the kiosk and the homeland
// show it: its icon, the search's bar with the time under it, and its caption
// at the foot, each apart from the others and inside the button's box, not
// the bar drawn across the icon.

#include "engine/math/Geometry.h"
#include "engine/scene/Node.h"
#include "game/core/shell/TextContainer.h"
#include "game/ui/widgets/ButtonGraphics.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace gx::test {

inline std::string describeBox(const Rect& r) {
    return std::to_string(static_cast<int>(r.getMinX())) + "," + std::to_string(static_cast<int>(r.getMinY())) + " " +
           std::to_string(static_cast<int>(r.size.width)) + "x" + std::to_string(static_cast<int>(r.size.height));
}

// `inkBox` gives a node's drawn box on the screen (rows growing downwards);
// `holder` holds the bar and `time`.
inline void expectSearchBarBetweenIconAndCaption(const std::function<Rect(Node*)>& inkBox, ButtonGraphics* graphics,
                                                 Node* holder, Node* time) {
    ASSERT_NE(graphics, nullptr);
    ASSERT_NE(graphics->icon, nullptr);
    ASSERT_NE(graphics->caption, nullptr);
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(time, nullptr);
    const auto inside = [](const Rect& inner, const Rect& outer) {
        return outer.containsPoint(inner.origin) && outer.containsPoint(Vec2(inner.getMaxX(), inner.getMaxY()));
    };
    const auto apart = [](const Rect& a, const Rect& b) {
        return a.getMaxX() <= b.getMinX() || b.getMaxX() <= a.getMinX() || a.getMaxY() <= b.getMinY() ||
               b.getMaxY() <= a.getMinY();
    };
    // The bar: the holder's background and fill, without the time.
    Rect bar;
    for (Node* child : holder->getChildren())
        if (child != time) {
            const Rect box = inkBox(child);
            if (box.size.width > 0) bar = bar.size.width > 0 ? bar.unionWithRect(box) : box;
        }
    const Rect barBox = bar;
    const Rect icon = inkBox(graphics->icon.get());
    const Rect timeBox = inkBox(time);
    const Rect caption = inkBox(graphics->caption.get());
    const Rect button = inkBox(graphics);
    for (const Rect* box : {&barBox, &icon, &timeBox, &caption}) ASSERT_GT(box->size.width, 0);
    EXPECT_TRUE(apart(barBox, icon)) << "bar " << describeBox(barBox) << " across the icon " << describeBox(icon);
    EXPECT_TRUE(apart(timeBox, icon)) << "time " << describeBox(timeBox) << " on the icon " << describeBox(icon);
    EXPECT_TRUE(apart(barBox, caption)) << "bar " << describeBox(barBox) << " on the caption " << describeBox(caption);
    EXPECT_TRUE(apart(timeBox, caption)) << "time " << describeBox(timeBox) << " on the caption "
                                         << describeBox(caption);
    EXPECT_TRUE(apart(barBox, timeBox)) << "time " << describeBox(timeBox) << " on the bar " << describeBox(barBox);
    // Top to bottom: icon, bar, time, caption.
    EXPECT_LT(icon.getMidY(), barBox.getMidY());
    EXPECT_LT(barBox.getMidY(), timeBox.getMidY());
    EXPECT_LT(timeBox.getMidY(), caption.getMidY());
    for (const Rect* box : {&barBox, &icon, &timeBox, &caption})
        EXPECT_TRUE(inside(*box, button)) << describeBox(*box) << " out of the button " << describeBox(button);
}

} // namespace gx::test
