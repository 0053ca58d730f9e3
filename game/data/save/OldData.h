#pragma once

// The previous version's saved data. That version kept its records in the
// platform's standard user defaults, under the keys this version uses as
// save-file names. On this platform the standard user defaults are the
// engine's user-defaults store (a property list in the writable folder,
// gx::UserDefault), read afresh on every call so that removed keys stay
// removed. Its property-list objects are converted into Values the way the
// previous version's records expect them: 64-bit integers become "LONG"
// followed by their digits, dates become seconds since 1970 (doubles).
//
// Numbers carry no type code in a property list; a number's code follows
// what the file holds: an integer stored as 64 bits (or beyond the 32-bit
// range) is "q", any other integer "i", a 4-byte real "f", any other real
// "d", a boolean "c".
//
// The previous version read its currency amounts through an encrypting
// extension of the user defaults, which does not exist on this platform:
// no encrypted values exist here and getOldSecretInteger is always empty.

#include "engine/base/Value.h"
#include "engine/files/PlistReader.h"

#include <string>
#include <vector>

namespace gx {
class UserDefault;
}

class OldData {
public:
    // The instance; the first call creates it.
    static OldData* sharedData();

    // Base initialisation: clears the defaults, then loads them; the
    // instance, or null.
    OldData* init();
    // Takes the standard user defaults.
    void loadData();
    // The old data: the whole store as one dictionary, read now. Empty (a
    // dictionary without entries) when there is no store file.
    gx::plist::Object savedData() const;
    gx::UserDefault* defaults() const { return _defaults; }

    // Dictionary to ValueMap (nothing, or no dictionary, gives an empty map).
    static gx::ValueMap convertValues(const gx::plist::Object* dictionary);
    // Array to ValueVector (nothing, or no array, gives an empty vector).
    static gx::ValueVector convertArrayValues(const gx::plist::Object* array);
    // A number by its type code: "q" the text "LONG" and the digits, "f" a
    // float, "d" a double, "i" an integer, any other code a boolean.
    static gx::Value NSNumberToValue(const gx::plist::Object& number);
    // The type code of a number object (0 when it is no number).
    static char numberTypeCode(const gx::plist::Object& number);

    // Back to property-list objects: a map to a dictionary, a vector to an
    // array; values without a form are left out (no gap).
    static gx::plist::Object convertValuesForSave(const gx::ValueMap& map);
    static gx::plist::Object convertArrayForSave(const gx::ValueVector& vector);
    // A number (or a "LONG" text) to a number object; false for any other
    // value.
    static bool convertNumberForSave(const gx::Value& value, gx::plist::Object& number);

private:
    OldData() = default;
    gx::UserDefault* _defaults = nullptr;
};

// The old dictionary under key (all of it for an empty key); empty when the
// key is missing or holds another kind.
gx::ValueMap getOldSavedValue(const std::string& key);
// The old array under key; empty when missing or of another kind.
gx::ValueVector getOldSavedArray(const std::string& key);
// The old version's encrypted integer under key: none exist on this platform.
gx::Value getOldSecretInteger(const std::string& key);
// Deletes the keys from the old data.
void removeOldSavedKeys(const std::vector<std::string>& keys);
