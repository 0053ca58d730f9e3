#pragma once

#include <memory>
#include <string>

namespace gx {

class Data;

// The engine's key/value store for small settings. Values live in one
// property list in the writable folder ("UserDefaults.plist"), kept in memory
// and written by flush. An older store, the XML file "UserDefault.xml" in the
// cache folder, is migrated key by key: a getter that finds its key there
// moves the value into the store, and a setter removes the key there.
class UserDefault {
public:
    static UserDefault* getInstance();
    // Writes pending changes and deletes the store object.
    static void destroyInstance();
    // The legacy file's path (empty before the first getInstance).
    static const std::string& getXMLFilePath();

    virtual ~UserDefault();

    bool getBoolForKey(const char* key);
    virtual bool getBoolForKey(const char* key, bool defaultValue);
    int getIntegerForKey(const char* key);
    virtual int getIntegerForKey(const char* key, int defaultValue);
    virtual float getFloatForKey(const char* key, float defaultValue);
    virtual double getDoubleForKey(const char* key, double defaultValue);
    virtual std::string getStringForKey(const char* key, const std::string& defaultValue);
    virtual Data getDataForKey(const char* key, const Data& defaultValue);

    virtual void setBoolForKey(const char* key, bool value);
    virtual void setIntegerForKey(const char* key, int value);
    virtual void setFloatForKey(const char* key, float value);
    virtual void setDoubleForKey(const char* key, double value);
    // False (and the old value kept) for text holding a NUL character, which
    // the store's XML cannot keep.
    virtual bool setStringForKey(const char* key, const std::string& value);
    virtual void setDataForKey(const char* key, const Data& value);

    // Writes the store to its file when it changed; false when that fails.
    virtual bool flush();
    // Removes the key from the store (not from the legacy file) and flushes.
    virtual void deleteValueForKey(const char* key);

    // Where the store is written.
    const std::string& getStorePath() const;

protected:
    UserDefault();

private:
    struct Store;
    std::unique_ptr<Store> _store;
};

} // namespace gx
