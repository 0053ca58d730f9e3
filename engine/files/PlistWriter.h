#pragma once

#include "engine/base/Value.h"
#include "engine/files/PlistReader.h"

#include <string>

namespace gx {
namespace plist {

// The XML property-list text of a dictionary or an array. Dictionary keys are
// written in sorted order. Empty values, bytes and integer-keyed maps have no
// property-list form and are left out; a float is written as a real.
std::string writeXml(const ValueMap& dict);
std::string writeXml(const ValueVector& array);

// The XML text of one object (every kind, dates and data included) as the
// element it is, without the document around it; and a whole document with
// that object as its root. Dictionaries keep their order.
std::string writeXmlElement(const Object& object);
std::string writeXml(const Object& root);

// Whether every text of the value (dictionary keys and strings, nested ones
// included) can be held by XML: a NUL character cannot.
bool isXmlWritable(const ValueMap& dict);
bool isXmlWritable(const ValueVector& array);

// Escapes text for XML character data (also control characters and CR, and
// every character of whitespace-only text, so that they survive a round
// trip).
std::string escapeXmlText(const std::string& text);

} // namespace plist
} // namespace gx
