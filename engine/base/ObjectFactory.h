#pragma once

#include <functional>
#include <string>
#include <unordered_map>

namespace gx {

class Ref;

/**
 * A registry from class name to a function that makes an object of that class (autoreleased,
 * or null when its initialisation fails). Classes register through a static type record, during
 * static initialisation.
 */
class ObjectFactory {
public:
    using Instance = Ref* (*)();
    using InstanceFunc = std::function<Ref*()>;

    /** The type record a registering class defines once, statically. */
    struct TInfo {
        TInfo();
        /** Stores the name and function and registers the record with the factory. */
        TInfo(const std::string& type, Instance ins);
        TInfo(const TInfo& other);
        TInfo& operator=(const TInfo& other);
        /** Clears the name and both creators. */
        ~TInfo();

        std::string _class;
        Instance _fun = nullptr;
        InstanceFunc _func;
    };

    /** The one factory, made on first use and kept for the life of the process. */
    static ObjectFactory* getInstance();
    virtual ~ObjectFactory();

    /** Keeps a copy of the record under its name; a name already present keeps its first record. */
    void registerType(const TInfo& t);
    /** A new object of the named class (through the record's function or callable); null when unknown. */
    [[nodiscard]] Ref* createObject(const std::string& name) const;
    bool isRegistered(const std::string& name) const { return _typeMap.count(name) != 0; }
    size_t getTypeCount() const { return _typeMap.size(); }

private:
    ObjectFactory() = default;
    std::unordered_map<std::string, TInfo> _typeMap;
};

} // namespace gx
