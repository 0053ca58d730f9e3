#pragma once

#include "engine/base/Value.h"

#include <cstddef>
#include <string>

namespace gx {
namespace plist {

// Property-list parsing into Values: XML plists (tinyxml2) and binary
// "bplist00" files. Strings become STRING, integers INTEGER (cut to their low
// 32 bits), XML reals and binary doubles DOUBLE, binary 32-bit reals FLOAT,
// true and false BOOLEAN, dictionaries MAP and arrays VECTOR. Dates and data
// have no Value form: a dictionary drops such an entry, an array such an
// element. Malformed input of any kind yields false, never a crash.

bool isBinary(const unsigned char* bytes, size_t size);

// The root object. False when the bytes are not a property list or the root
// has no Value form.
bool readValue(const unsigned char* bytes, size_t size, Value& out);

// The root dictionary or array; empty when the root is something else.
ValueMap readValueMap(const unsigned char* bytes, size_t size);
ValueVector readValueVector(const unsigned char* bytes, size_t size);

// XML readers drop text made only of blanks, so "<string>   </string>" (as
// other tools write a text of three spaces) would read as "". When the XML
// text holds such a "string" or "key" element, out receives a copy in which
// each of those blanks is a character reference, and true is returned; false
// (out untouched) when there is none. Comments, CDATA sections and
// processing instructions are copied as they are.
bool protectBlankTexts(const char* text, size_t size, std::string& out);

} // namespace plist
} // namespace gx
