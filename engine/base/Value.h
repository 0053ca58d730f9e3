#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace gx {

class Value;

using ValueVector = std::vector<Value>;
using ValueMap = std::unordered_map<std::string, Value>;
using ValueMapIntKey = std::unordered_map<int, Value>;

// The engine's variant: nothing, a number, a boolean, a string or a
// container of further Values. Property lists, save records and settings
// are held in it. A Value owns its string or container exclusively: copies
// are deep, moves hand the object over.
class Value {
public:
    // The numbers are stable: stored data and callers switch on them.
    enum class Type : std::int32_t {
        NONE = 0,
        BYTE,
        INTEGER,
        FLOAT,
        DOUBLE,
        BOOLEAN,
        STRING,
        VECTOR,
        MAP,
        INT_KEY_MAP,
    };

    // A shared NONE value, returned (as a copy or a const reference) for
    // missing entries.
    static const Value EMPTY;

    constexpr Value() noexcept : _field(), _type(Type::NONE) {}
    explicit Value(unsigned char v);
    Value(int v);
    Value(unsigned int v);
    Value(float v);
    Value(double v);
    Value(bool v);
    // A null pointer gives an empty STRING, not NONE.
    Value(const char* v);
    Value(const std::string& v);
    Value(std::string&& v);
    Value(const ValueVector& v);
    Value(ValueVector&& v);
    Value(const ValueMap& v);
    Value(ValueMap&& v);
    Value(const ValueMapIntKey& v);
    Value(ValueMapIntKey&& v);
    Value(const Value& other);
    Value(Value&& other) noexcept;
    ~Value();

    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    Value& operator=(unsigned char v);
    Value& operator=(int v);
    Value& operator=(unsigned int v);
    Value& operator=(float v);
    Value& operator=(double v);
    Value& operator=(bool v);
    Value& operator=(const char* v);
    Value& operator=(const std::string& v);
    Value& operator=(std::string&& v);
    Value& operator=(const ValueVector& v);
    Value& operator=(ValueVector&& v);
    Value& operator=(const ValueMap& v);
    Value& operator=(ValueMap&& v);
    Value& operator=(const ValueMapIntKey& v);
    Value& operator=(ValueMapIntKey&& v);

    // Deep equality: same type and same content (numbers compared exactly).
    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

    Type getType() const { return _type; }
    bool isNull() const { return _type == Type::NONE; }
    // Back to NONE, freeing any string or container.
    void clear();

    // Conversions; none of them changes the Value. Containers read as 0,
    // false or the empty text; a text holding no number reads as 0.
    unsigned char asByte() const;
    int asInt() const;
    unsigned int asUnsignedInt() const;
    float asFloat() const;
    double asDouble() const;
    // A STRING is false only when it is exactly "0" or "false".
    bool asBool() const;
    // FLOAT with 7 and DOUBLE with 16 fixed decimals; BYTE as one character.
    std::string asString() const;

    // The held container. The read-only forms give a shared empty container
    // for a Value of another type. The changeable forms turn a NONE Value
    // into an empty container of the kind asked for; on a Value of another
    // kind they leave it alone and give a scratch container whose changes
    // are discarded.
    ValueVector& asValueVector();
    const ValueVector& asValueVector() const;
    ValueMap& asValueMap();
    const ValueMap& asValueMap() const;
    ValueMapIntKey& asIntKeyMap();
    const ValueMapIntKey& asIntKeyMap() const;

    // A multi-line dump: a newline, then the value at depth 0 (containers
    // one entry per line, nested ones indented by tabs).
    std::string getDescription() const;

private:
    void reset(Type type);

    union Field {
        std::uint64_t raw;
        unsigned char byteVal;
        int intVal;
        float floatVal;
        double doubleVal;
        bool boolVal;
        std::string* strVal;
        ValueVector* vectorVal;
        ValueMap* mapVal;
        ValueMapIntKey* intKeyMapVal;
        constexpr Field() : raw(0) {}
    } _field;
    Type _type;
};

} // namespace gx
