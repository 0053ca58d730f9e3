/*
 * Checks that five widget classes can be made from a name alone: each name is looked up, an object
 * is created from it, and the object must be a widget describing itself by that same name.
 */
#include <gtest/gtest.h>

#include <string>

#include "UiTestSupport.h"
#include "engine/base/ObjectFactory.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Layout.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Slider.h"

namespace gx::test {
namespace {

class WidgetFactoryTest : public UiTest {};

TEST_F(WidgetFactoryTest, WidgetClassesAreMadeByName) {
    // The creators, named once here so that their registrations are linked in.
    const ObjectFactory::Instance creators[] = {&ui::Button::createInstance, &ui::CheckBox::createInstance,
                                                &ui::Layout::createInstance, &ui::PageView::createInstance,
                                                &ui::Slider::createInstance};
    EXPECT_EQ(std::size(creators), 5u);
    for (const char* name : {"Button", "CheckBox", "Layout", "PageView", "Slider"}) {
        ASSERT_TRUE(ObjectFactory::getInstance()->isRegistered(name)) << name;
        Ref* object = ObjectFactory::getInstance()->createObject(name);
        // The cast gives null both for a null object and for one that is no widget, so the next
        // check covers either failure.
        auto* widget = dynamic_cast<ui::Widget*>(object);
        ASSERT_NE(widget, nullptr) << name;
        EXPECT_EQ(widget->getDescription(), name);
    }
}

} // namespace
} // namespace gx::test
