/*
 * Implements a tagged union holding nothing, a scalar, or an owned heap object: a string, a vector
 * or one of two maps. _type says which member of _field is live, and clear and reset are where
 * owned objects are freed or replaced by another type, so the two must change together. Containers
 * hold further Values, which makes copying, comparison, destruction and description recursive. The
 * scalar getters convert between types and give a default when no conversion exists, while the
 * container getters hand out references to the stored object or to an empty substitute.
 */
#include "engine/base/Value.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <limits>
#include <sstream>

#include "engine/base/StringUtils.h"

namespace gx {

const Value Value::EMPTY;

namespace {

// Returned by reference from the const container getters when the type does not match, so they
// need static lifetime.
const ValueVector s_emptyVector;
const ValueMap s_emptyMap;
const ValueMapIntKey s_emptyIntKeyMap;

// Truncation toward zero without the undefined behaviour of converting an
// out-of-range or NaN float: NaN reads as 0, the rest saturates.
int truncateToInt(double v) {
    if (std::isnan(v)) return 0;
    // The limits are tested before the cast, since converting an out-of-range double is undefined:
    // 1e10 gives 2147483647.
    if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

unsigned int truncateToUnsigned(double v) {
    // Negative numbers become 0 instead of wrapping, so -3.5 gives 0.
    if (std::isnan(v) || v <= 0.0) return 0;
    if (v >= static_cast<double>(std::numeric_limits<unsigned int>::max()))
        return std::numeric_limits<unsigned int>::max();
    return static_cast<unsigned int>(v);
}

// A double narrowed to float; beyond float range it saturates to infinity
// (the value really is that large), never undefined behaviour.
float narrow(double v) {
    if (v > static_cast<double>(std::numeric_limits<float>::max())) return std::numeric_limits<float>::infinity();
    if (v < -static_cast<double>(std::numeric_limits<float>::max())) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(v);
}

void appendTabs(std::string& out, int depth) {
    // `depth` must not be negative, as the cast would turn it into a huge count.
    out.append(static_cast<std::size_t>(depth), '\t');
}

} // namespace

// --- construction ----------------------------------------------------------

Value::Value(unsigned char v) : Value() {
    _type = Type::BYTE;
    _field.byteVal = v;
}
Value::Value(int v) : Value() {
    _type = Type::INTEGER;
    _field.intVal = v;
}
// Stored as INTEGER, with no unsigned type of its own: 4294967295 is held as -1. asUnsignedInt
// turns it back into 4294967295, but asInt and asDouble report -1.
Value::Value(unsigned int v) : Value(static_cast<int>(v)) {}
Value::Value(float v) : Value() {
    _type = Type::FLOAT;
    _field.floatVal = v;
}
Value::Value(double v) : Value() {
    _type = Type::DOUBLE;
    _field.doubleVal = v;
}
Value::Value(bool v) : Value() {
    _type = Type::BOOLEAN;
    _field.boolVal = v;
}
Value::Value(const char* v) : Value() {
    // Null becomes the empty string. The type is set after the allocation because the destructor
    // runs if this body throws once the delegated constructor is done, and it must not find STRING
    // without an object.
    _field.strVal = new std::string(v ? v : "");
    _type = Type::STRING;
}
Value::Value(const std::string& v) : Value() {
    _field.strVal = new std::string(v);
    _type = Type::STRING;
}
Value::Value(std::string&& v) : Value() {
    _field.strVal = new std::string(std::move(v));
    _type = Type::STRING;
}
Value::Value(const ValueVector& v) : Value() {
    _field.vectorVal = new ValueVector(v);
    _type = Type::VECTOR;
}
Value::Value(ValueVector&& v) : Value() {
    _field.vectorVal = new ValueVector(std::move(v));
    // Leaves the caller's vector empty and ready for reuse.
    v.clear();
    _type = Type::VECTOR;
}
Value::Value(const ValueMap& v) : Value() {
    _field.mapVal = new ValueMap();
    // Set while the new map is still empty, so the elements are stored under the source's load
    // limit.
    _field.mapVal->max_load_factor(v.max_load_factor());
    *_field.mapVal = v;
    _type = Type::MAP;
}
Value::Value(ValueMap&& v) : Value() {
    _field.mapVal = new ValueMap(std::move(v));
    _type = Type::MAP;
}
Value::Value(const ValueMapIntKey& v) : Value() {
    _field.intKeyMapVal = new ValueMapIntKey();
    _field.intKeyMapVal->max_load_factor(v.max_load_factor());
    *_field.intKeyMapVal = v;
    _type = Type::INT_KEY_MAP;
}
Value::Value(ValueMapIntKey&& v) : Value() {
    _field.intKeyMapVal = new ValueMapIntKey(std::move(v));
    _type = Type::INT_KEY_MAP;
}
Value::Value(const Value& other) : Value() {
    *this = other;
}
Value::Value(Value&& other) noexcept : Value() {
    *this = std::move(other);
}

Value::~Value() {
    clear();
}

void Value::clear() {
    // _type selects the pointer to delete, so this must run before either member is overwritten.
    // Deleting a container destroys its Values, which come back here for their own contents.
    switch (_type) {
    case Type::STRING:
        delete _field.strVal;
        break;
    case Type::VECTOR:
        delete _field.vectorVal;
        break;
    case Type::MAP:
        delete _field.mapVal;
        break;
    case Type::INT_KEY_MAP:
        delete _field.intKeyMapVal;
        break;
    default:
        break;
    }
    // Back to the empty state, so a second call finds nothing to free.
    _field.raw = 0;
    _type = Type::NONE;
}

// Makes this Value of `type`, keeping its object when it already is one and
// otherwise freeing the old object and giving it a new empty one.
void Value::reset(Type type) {
    // The old contents survive when the type is unchanged, so callers have to overwrite them; a
    // true return to empty needs clear.
    if (_type == type) return;
    clear();
    switch (type) {
    case Type::STRING:
        _field.strVal = new std::string();
        break;
    case Type::VECTOR:
        _field.vectorVal = new ValueVector();
        break;
    case Type::MAP:
        _field.mapVal = new ValueMap();
        break;
    case Type::INT_KEY_MAP:
        _field.intKeyMapVal = new ValueMapIntKey();
        break;
    default:
        break;
    }
    // Set last, so an allocation that throws leaves the Value as NONE, the state clear gave it.
    _type = type;
}

// --- assignment ------------------------------------------------------------

Value& Value::operator=(const Value& other) {
    if (this == &other) return *this;
    // Copy first when `other` may be nested inside our container: replacing
    // the container could otherwise free `other` before it is read.
    if (_type >= Type::VECTOR && other._type >= Type::STRING) {
        // The copy is complete before the old container is released, and the move then takes over
        // its object without copying again. Assigning v.asValueVector()[0] to v, with a string as
        // that element, goes this way. The test above depends on the order of the Type
        // enumerators.
        Value copy(other);
        return *this = std::move(copy);
    }
    // With equal types the present object is kept, so a string assigned to a string reuses the
    // existing std::string.
    reset(other._type);
    switch (other._type) {
    case Type::BYTE:
        _field.byteVal = other._field.byteVal;
        break;
    case Type::INTEGER:
        _field.intVal = other._field.intVal;
        break;
    case Type::FLOAT:
        _field.floatVal = other._field.floatVal;
        break;
    case Type::DOUBLE:
        _field.doubleVal = other._field.doubleVal;
        break;
    case Type::BOOLEAN:
        _field.boolVal = other._field.boolVal;
        break;
    case Type::STRING:
        *_field.strVal = *other._field.strVal;
        break;
    case Type::VECTOR:
        *_field.vectorVal = *other._field.vectorVal;
        break;
    case Type::MAP:
        // The map was newly created by reset, because a Value that already held a container took
        // the copying branch above. The load limit is again set before the elements arrive.
        _field.mapVal->max_load_factor(other._field.mapVal->max_load_factor());
        *_field.mapVal = *other._field.mapVal;
        break;
    case Type::INT_KEY_MAP:
        _field.intKeyMapVal->max_load_factor(other._field.intKeyMapVal->max_load_factor());
        *_field.intKeyMapVal = *other._field.intKeyMapVal;
        break;
    case Type::NONE:
        break;
    }
    return *this;
}

Value& Value::operator=(Value&& other) noexcept {
    if (this == &other) return *this;
    // Detach `other` first: it may live inside the container we free.
    const Field field = other._field;
    const Type type = other._type;
    other._field.raw = 0;
    other._type = Type::NONE;
    // `other` is already NONE here, so if it sits inside the container being freed, its destructor
    // deletes nothing and the object held in `field` survives. Nothing is allocated, which suits
    // noexcept.
    clear();
    _field = field;
    _type = type;
    return *this;
}

Value& Value::operator=(unsigned char v) {
    // `v` was passed by value, so it stays valid even if it was read from a container that reset
    // now frees. The same goes for the other scalar overloads.
    reset(Type::BYTE);
    _field.byteVal = v;
    return *this;
}
Value& Value::operator=(int v) {
    reset(Type::INTEGER);
    _field.intVal = v;
    return *this;
}
Value& Value::operator=(unsigned int v) {
    // Same mapping as the unsigned constructor: values above 2147483647 are kept as negative ints.
    return *this = static_cast<int>(v);
}
Value& Value::operator=(float v) {
    reset(Type::FLOAT);
    _field.floatVal = v;
    return *this;
}
Value& Value::operator=(double v) {
    reset(Type::DOUBLE);
    _field.doubleVal = v;
    return *this;
}
Value& Value::operator=(bool v) {
    reset(Type::BOOLEAN);
    _field.boolVal = v;
    return *this;
}
Value& Value::operator=(const char* v) {
    // Builds the temporary string before the old contents go, so `v` may point into them; null
    // becomes the empty string.
    return *this = std::string(v ? v : "");
}
Value& Value::operator=(const std::string& v) {
    // The type is tested first because strVal is meaningful only while the Value is a string.
    if (_type == Type::STRING && &v == _field.strVal) return *this;
    std::string copy(v); // `v` may live inside our own container
    reset(Type::STRING);
    *_field.strVal = std::move(copy);
    return *this;
}
Value& Value::operator=(std::string&& v) {
    // Takes the text out before reset can free whatever holds `v`.
    std::string taken(std::move(v));
    reset(Type::STRING);
    *_field.strVal = std::move(taken);
    return *this;
}
Value& Value::operator=(const ValueVector& v) {
    // Copies into a temporary Value first and then moves it in, so `v` may be our own vector or
    // one nested in it. The two const map overloads work the same way.
    return *this = Value(v);
}
Value& Value::operator=(ValueVector&& v) {
    // Emptying `v` into a local first also handles our own vector: reset keeps the object, and the
    // elements are moved back into it.
    ValueVector taken(std::move(v));
    v.clear();
    reset(Type::VECTOR);
    *_field.vectorVal = std::move(taken);
    return *this;
}
Value& Value::operator=(const ValueMap& v) {
    return *this = Value(v);
}
Value& Value::operator=(ValueMap&& v) {
    // Held locally for the same reason as in the vector overload, since reset may free the
    // container in which `v` lives.
    ValueMap taken(std::move(v));
    reset(Type::MAP);
    *_field.mapVal = std::move(taken);
    return *this;
}
Value& Value::operator=(const ValueMapIntKey& v) {
    return *this = Value(v);
}
Value& Value::operator=(ValueMapIntKey&& v) {
    ValueMapIntKey taken(std::move(v));
    reset(Type::INT_KEY_MAP);
    *_field.intKeyMapVal = std::move(taken);
    return *this;
}

bool Value::operator==(const Value& other) const {
    // Saves a deep comparison, and also makes a Value holding NaN equal to itself although it
    // differs from a copy of itself.
    if (this == &other) return true;
    // No conversion takes place: the integer 1 and the double 1.0 are different Values.
    if (_type != other._type) return false;
    switch (_type) {
    case Type::NONE:
        return true;
    case Type::BYTE:
        return _field.byteVal == other._field.byteVal;
    case Type::INTEGER:
        return _field.intVal == other._field.intVal;
    case Type::FLOAT:
        return _field.floatVal == other._field.floatVal;
    case Type::DOUBLE:
        return _field.doubleVal == other._field.doubleVal;
    case Type::BOOLEAN:
        return _field.boolVal == other._field.boolVal;
    case Type::STRING:
        return *_field.strVal == *other._field.strVal;
    case Type::VECTOR:
        // Compares element by element through this same operator, so nested containers are
        // compared in depth. The unordered maps below compare by key and value, whatever their
        // iteration order.
        return *_field.vectorVal == *other._field.vectorVal;
    case Type::MAP:
        return *_field.mapVal == *other._field.mapVal;
    case Type::INT_KEY_MAP:
        return *_field.intKeyMapVal == *other._field.intKeyMapVal;
    }
    return false;
}

// --- conversions -----------------------------------------------------------

unsigned char Value::asByte() const {
    switch (_type) {
    case Type::BYTE:
        return _field.byteVal;
    case Type::INTEGER:
        // Keeps the low eight bits, so 300 gives 44.
        return static_cast<unsigned char>(_field.intVal);
    case Type::FLOAT:
    case Type::DOUBLE:
    case Type::STRING:
        // Goes through asInt, which saturates, and then keeps the low eight bits: 300.7 and "300"
        // both give 44.
        return static_cast<unsigned char>(asInt());
    case Type::BOOLEAN:
        return _field.boolVal ? 1 : 0;
    default:
        return 0;
    }
}

int Value::asInt() const {
    switch (_type) {
    case Type::BYTE:
        return _field.byteVal;
    case Type::INTEGER:
        return _field.intVal;
    case Type::FLOAT:
        return truncateToInt(_field.floatVal);
    case Type::DOUBLE:
        return truncateToInt(_field.doubleVal);
    case Type::BOOLEAN:
        return _field.boolVal ? 1 : 0;
    case Type::STRING:
        // Text is read as an integer, not as a real number that is then truncated: "1e3" gives 1,
        // because reading stops at the letter.
        return utils::atoi(_field.strVal->c_str());
    default:
        return 0;
    }
}

unsigned int Value::asUnsignedInt() const {
    switch (_type) {
    case Type::FLOAT:
        // Floating types do not pass through asInt, which would stop at 2147483647; 3e9 stored as
        // a double gives 3000000000.
        return truncateToUnsigned(_field.floatVal);
    case Type::DOUBLE:
        return truncateToUnsigned(_field.doubleVal);
    case Type::STRING:
        // Saturated at both ends of the unsigned range ("-1" is 0, not the largest).
        return static_cast<unsigned int>(std::clamp<long long>(std::strtoll(_field.strVal->c_str(), nullptr, 10), 0,
                                                               std::numeric_limits<unsigned int>::max()));
    default:
        // Restores numbers stored from an unsigned int. A negative INTEGER therefore wraps, -1
        // giving 4294967295, whereas a double of -1.0 gives 0.
        return static_cast<unsigned int>(asInt());
    }
}

float Value::asFloat() const {
    switch (_type) {
    case Type::BYTE:
        return _field.byteVal;
    case Type::INTEGER:
        // A float holds integers exactly only up to 2^24, so 16777217 comes back as 16777216;
        // asDouble keeps each int exact.
        return static_cast<float>(_field.intVal);
    case Type::FLOAT:
        return _field.floatVal;
    case Type::DOUBLE:
        return narrow(_field.doubleVal);
    case Type::BOOLEAN:
        return _field.boolVal ? 1.0f : 0.0f;
    case Type::STRING:
        // utils::atof counts at most seven decimals, and the result is then brought into float
        // range by narrow.
        return narrow(utils::atof(_field.strVal->c_str()));
    default:
        return 0.0f;
    }
}

double Value::asDouble() const {
    switch (_type) {
    case Type::BYTE:
        return _field.byteVal;
    case Type::INTEGER:
        return _field.intVal;
    case Type::FLOAT:
        // Widening is exact, so it also shows the float's rounding: 0.1f reads as about
        // 0.1000000015.
        return _field.floatVal;
    case Type::DOUBLE:
        return _field.doubleVal;
    case Type::BOOLEAN:
        return _field.boolVal ? 1.0 : 0.0;
    case Type::STRING:
        return utils::atof(_field.strVal->c_str());
    default:
        return 0.0;
    }
}

bool Value::asBool() const {
    switch (_type) {
    case Type::BYTE:
        return _field.byteVal != 0;
    case Type::INTEGER:
        return _field.intVal != 0;
    case Type::FLOAT:
        return _field.floatVal != 0.0f;
    case Type::DOUBLE:
        return _field.doubleVal != 0.0;
    case Type::BOOLEAN:
        return _field.boolVal;
    case Type::STRING:
        // Just these two exact spellings are false. "False", "0.0" and the empty string are all
        // true, and no number is parsed.
        return !(*_field.strVal == "0" || *_field.strVal == "false");
    default:
        return false;
    }
}

std::string Value::asString() const {
    switch (_type) {
    case Type::STRING:
        return *_field.strVal;
    case Type::BYTE:
        // A byte is given as one character, not as digits: 65 becomes "A", and 0 becomes a string
        // of length one holding a NUL.
        return std::string(1, static_cast<char>(_field.byteVal));
    case Type::BOOLEAN:
        return _field.boolVal ? "true" : "false";
    case Type::INTEGER:
    case Type::FLOAT:
    case Type::DOUBLE: {
        std::ostringstream out;
        if (_type == Type::INTEGER) {
            out << _field.intVal;
        } else if (_type == Type::FLOAT) {
            // Fixed notation always prints seven decimals: 0.5 becomes "0.5000000", and 1e-9
            // becomes "0.0000000".
            out << std::fixed << std::setprecision(7) << _field.floatVal;
        } else {
            // Sixteen decimals for a double, so 0.5 becomes "0.5000000000000000".
            out << std::fixed << std::setprecision(16) << _field.doubleVal;
        }
        return out.str();
    }
    default:
        // NONE and the containers have no text here; getDescription is what prints a container's
        // contents.
        return std::string();
    }
}

// --- containers ------------------------------------------------------------

ValueVector& Value::asValueVector() {
    // An empty Value turns into a vector on first access, so callers can fill it in place; even a
    // read through this overload changes the type.
    if (_type == Type::NONE) reset(Type::VECTOR);
    if (_type == Type::VECTOR) return *_field.vectorVal;
    // For any other type the Value is left alone and a per-thread substitute is returned. It is
    // shared by all Values on the thread and emptied at each such call, so what is written to it
    // is not stored in the Value and references to it should not be kept.
    static thread_local ValueVector scratch;
    scratch.clear();
    return scratch;
}

const ValueVector& Value::asValueVector() const {
    // Unlike the non-const overload, this never changes the Value: NONE stays NONE and reads as an
    // empty vector.
    return _type == Type::VECTOR ? *_field.vectorVal : s_emptyVector;
}

ValueMap& Value::asValueMap() {
    // Same scheme as asValueVector: NONE becomes a map, and a mismatch yields a thread-local map
    // that is cleared on each such call.
    if (_type == Type::NONE) reset(Type::MAP);
    if (_type == Type::MAP) return *_field.mapVal;
    static thread_local ValueMap scratch;
    scratch.clear();
    return scratch;
}

const ValueMap& Value::asValueMap() const {
    return _type == Type::MAP ? *_field.mapVal : s_emptyMap;
}

ValueMapIntKey& Value::asIntKeyMap() {
    // Follows the same scheme, with a scratch map of its own. A string-keyed MAP counts as a
    // mismatch here and is not converted.
    if (_type == Type::NONE) reset(Type::INT_KEY_MAP);
    if (_type == Type::INT_KEY_MAP) return *_field.intKeyMapVal;
    static thread_local ValueMapIntKey scratch;
    scratch.clear();
    return scratch;
}

const ValueMapIntKey& Value::asIntKeyMap() const {
    return _type == Type::INT_KEY_MAP ? *_field.intKeyMapVal : s_emptyIntKeyMap;
}

// --- description -----------------------------------------------------------

namespace {

void describe(const Value& v, int depth, std::string& out) {
    switch (v.getType()) {
    case Value::Type::VECTOR: {
        // A nested container follows "index: " or "key: " on the same line, so its bracket is
        // moved to a new one; the outermost has no such prefix.
        if (depth > 0) out += '\n';
        appendTabs(out, depth);
        out += "[\n";
        int i = 0;
        // `v` is const, so the const getter is chosen and the walk uses the stored elements
        // directly, without scratch objects.
        for (const Value& element : v.asValueVector()) {
            appendTabs(out, depth + 1);
            out += std::to_string(i++);
            out += ": ";
            // The element ends its own line, whether scalar or container, so no newline is added
            // here.
            describe(element, depth + 1, out);
        }
        appendTabs(out, depth);
        out += "]\n";
        break;
    }
    case Value::Type::MAP: {
        if (depth > 0) out += '\n';
        appendTabs(out, depth);
        out += "{\n";
        // Entries come in the map's iteration order, which is unspecified, so the text is unsuited
        // to comparing two maps.
        for (const auto& entry : v.asValueMap()) {
            appendTabs(out, depth + 1);
            out += entry.first;
            out += ": ";
            describe(entry.second, depth + 1, out);
        }
        appendTabs(out, depth);
        out += "}\n";
        break;
    }
    case Value::Type::INT_KEY_MAP: {
        if (depth > 0) out += '\n';
        appendTabs(out, depth);
        out += "{\n";
        for (const auto& entry : v.asIntKeyMap()) {
            appendTabs(out, depth + 1);
            out += std::to_string(entry.first);
            out += ": ";
            describe(entry.second, depth + 1, out);
        }
        appendTabs(out, depth);
        out += "}\n";
        break;
    }
    default:
        // Scalars and strings print as asString gives them, unquoted; NONE leaves just the line
        // end.
        out += v.asString();
        out += '\n';
        break;
    }
}

} // namespace

std::string Value::getDescription() const {
    // Starts with a newline so that the dump begins on a fresh line. A vector of the integer 1 and
    // the string "a" gives an empty line, "[", a tab and "0: 1", a tab and "1: a", and then "]".
    std::string out("\n");
    describe(*this, 0, out);
    return out;
}

} // namespace gx
