/*
 * Maps class names to creator functions. Constructing a TInfo from a name and function registers a
 * copy with the single factory, which is made on demand, so the order of static initialisers does
 * not matter. createObject later finds the copy by name and calls its creator.
 */
#include "engine/base/ObjectFactory.h"

namespace gx {

ObjectFactory::TInfo::TInfo() = default;

ObjectFactory::TInfo::TInfo(const std::string& type, Instance ins) : _class(type), _fun(ins) {
    ObjectFactory::getInstance()->registerType(*this);
}

ObjectFactory::TInfo::TInfo(const TInfo& other) = default;

ObjectFactory::TInfo& ObjectFactory::TInfo::operator=(const TInfo& other) = default;

ObjectFactory::TInfo::~TInfo() {
    _class.clear();
    _fun = nullptr;
    _func = nullptr;
}

ObjectFactory* ObjectFactory::getInstance() {
    // Never destroyed: records of other translation units may still be torn down at exit.
    static ObjectFactory* factory = new ObjectFactory();
    return factory;
}

ObjectFactory::~ObjectFactory() = default;

void ObjectFactory::registerType(const TInfo& t) {
    _typeMap.emplace(t._class, t);
}

Ref* ObjectFactory::createObject(const std::string& name) const {
    auto it = _typeMap.find(name);
    if (it == _typeMap.end()) return nullptr;
    // The plain function wins when a record has both creators.
    if (it->second._fun) return it->second._fun();
    if (it->second._func) return it->second._func();
    return nullptr;
}

} // namespace gx
