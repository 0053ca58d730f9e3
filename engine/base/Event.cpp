/*
 * Constructs events; a custom event passes the CUSTOM type and keeps its own name.
 */
#include "engine/base/Event.h"

#include "engine/base/EventCustom.h"

namespace gx {

Event::Event(Type type) : _type(type) {}

Event::~Event() = default;

EventCustom::EventCustom(const std::string& eventName) : Event(Type::CUSTOM), _eventName(eventName) {}

} // namespace gx
