#pragma once

#include "engine/base/Event.h"

namespace gx {

namespace ui {
class Widget;
}

// Focus moving from one widget to another.
class EventFocus : public Event {
public:
    EventFocus(ui::Widget* widgetLoseFocus, ui::Widget* widgetGetFocus);

    ui::Widget* getWidgetGetFocus() const { return _widgetGetFocus; }
    ui::Widget* getWidgetLoseFocus() const { return _widgetLoseFocus; }

private:
    ui::Widget* _widgetGetFocus;
    ui::Widget* _widgetLoseFocus;
};

} // namespace gx
