#pragma once

#include "engine/base/Value.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace gx {
namespace plist {

// Property-list parsing into Values: XML plists (tinyxml2) and binary
// "bplist00" files. Strings become STRING, integers INTEGER (cut to their low
// 32 bits), XML reals and binary doubles DOUBLE, binary 32-bit reals FLOAT,
// true and false BOOLEAN, dictionaries MAP and arrays VECTOR. Dates and data
// have no Value form: a dictionary drops such an entry, an array such an
// element (readObject keeps them, and whole 64-bit integers). Malformed input
// of any kind yields false, never a crash.

bool isBinary(const unsigned char* bytes, size_t size);

// A property-list object with every kind the format has, for readers that
// need more than a Value keeps: whole 64-bit integers, dates and data.
struct Object {
    enum class Kind { String, Integer, Real, Boolean, Date, Data, Array, Dictionary };
    Kind kind = Kind::String;
    // Integer: the value (a binary 8-byte integer keeps all its bits).
    int64_t integer = 0;
    // Integer: stored as a 64-bit integer (binary, 8 or 16 bytes) or outside
    // the 32-bit range.
    bool wide = false;
    // Real: the value. Date: seconds since 1970-01-01 00:00:00 UTC.
    double real = 0.0;
    // Real: a binary 4-byte real.
    bool single = false;
    bool boolean = false;
    // String: UTF-8 text. Data: the bytes.
    std::string text;
    // Array: the elements. Dictionary: the values, keys[i] naming values[i],
    // in document order (a repeated key appears twice; the later one wins).
    std::vector<Object> values;
    std::vector<std::string> keys;

    // The value under key in a dictionary (the last one), or null.
    const Object* find(const std::string& key) const;
};

// The root object with every kind kept. Objects without a property-list
// value (null, UIDs, sets) and dates or data that cannot be read are left
// out of their container. False when the bytes are not a property list.
bool readObject(const unsigned char* bytes, size_t size, Object& out);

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
