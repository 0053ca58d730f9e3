// The listeners a scene keeps for one popup: names suffixed with the popup's
// type, "ANIMATED_OUT" taken only from the popup itself, the shortfall record
// handed on, game-wide names left as they are, and nothing heard once the
// popup is gone.

#include "game/ui/widgets/PopupListeners.h"

#include "game/ui/widgets/PopupTestSupport.h"

#include <string>
#include <vector>

namespace gx::test {
namespace {

class PopupListenersTest : public PopupTest {};

TEST_F(PopupListenersTest, EventsReachTheOpenerUnderThePopupsTypeUntilThePopupGoes) {
    TestPopup::Config config;
    config.type = 7;
    config.size = Size(300, 200);
    auto popup = TestPopup::create(config);
    ASSERT_TRUE(popup);
    auto other = TestPopup::create(config);
    ASSERT_TRUE(other);
    std::vector<std::string> heard;
    std::vector<PopupController*> closed;
    std::vector<int> shortfallKinds;
    PopupListeners listeners(popup);
    EXPECT_EQ(listeners.suffixed("CASH_AMOUNT_UPDATED"), "CASH_AMOUNT_UPDATED_7");
    listeners.onAnimatedOut([&](PopupController* p) { closed.push_back(p); })
        .on("CASH_AMOUNT_UPDATED", [&] { heard.push_back("cash"); })
        .onEvent("CHANGED_VIEW", [&](EventCustom* event) { heard.push_back(event->getEventName()); })
        .onShortfall("NOT_ENOUGH_RESOURCES",
                     [&](const ResourcesShortfall* s) { shortfallKinds.push_back(s ? s->kind : -100); })
        .onGameEvent("DROID_BOUGHT", [&] { heard.push_back("droid"); });
    EXPECT_EQ(popup->openerListeners().size(), 5u);

    struct Case {
        std::string name;
        std::vector<std::string> heard;
    } cases[] = {
        {"CASH_AMOUNT_UPDATED_7", {"cash"}},    {"CASH_AMOUNT_UPDATED", {}}, {"CASH_AMOUNT_UPDATED_8", {}},
        {"CHANGED_VIEW_7", {"CHANGED_VIEW_7"}}, {"DROID_BOUGHT", {"droid"}}, {"DROID_BOUGHT_7", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        heard.clear();
        QMUtils::dispatchCustomEvent(c.name);
        EXPECT_EQ(heard, c.heard);
    }

    // The shortfall record is handed on; a dispatch without one gives null.
    ResourcesShortfall shortfall;
    shortfall.kind = 4;
    QMUtils::dispatchCustomEvent("NOT_ENOUGH_RESOURCES_7", &shortfall);
    QMUtils::dispatchCustomEvent("NOT_ENOUGH_RESOURCES_7");
    EXPECT_EQ(shortfallKinds, (std::vector<int>{4, -100}));

    // Another popup of the same type closing is not this one closing.
    QMUtils::dispatchCustomEvent("ANIMATED_OUT_7", other.get());
    QMUtils::dispatchCustomEvent("ANIMATED_OUT_7");
    EXPECT_TRUE(closed.empty());
    QMUtils::dispatchCustomEvent("ANIMATED_OUT_7", popup.get());
    EXPECT_EQ(closed, (std::vector<PopupController*>{popup.get()}));

    // The handles live in the popup: once it is gone, nobody hears.
    popup.reset();
    drainPool();
    heard.clear();
    for (const auto& c : cases) QMUtils::dispatchCustomEvent(c.name);
    EXPECT_TRUE(heard.empty());

    // A listener set for a popup that is already gone registers nothing.
    PopupListeners late{std::shared_ptr<PopupController>()};
    late.on("CASH_AMOUNT_UPDATED", [&] { heard.push_back("late"); });
    QMUtils::dispatchCustomEvent("CASH_AMOUNT_UPDATED_0");
    EXPECT_TRUE(heard.empty());
}

} // namespace
} // namespace gx::test
