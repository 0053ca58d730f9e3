#pragma once

#include <string>
#include <vector>

namespace gx {

class Ref;

// A list of pending releases. Objects are released in the order they were
// added; an object added twice is released twice.
class AutoreleasePool {
public:
    // Pushes the new pool on the manager's stack, making it current.
    AutoreleasePool();
    explicit AutoreleasePool(const std::string& name);
    // Clears the pool and takes it off the manager's stack.
    ~AutoreleasePool();

    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;

    void addObject(Ref* object);
    // Releases every object held when the call starts. Objects autoreleased
    // while it runs (by destructors, say) stay for the next clear.
    void clear();

    bool contains(Ref* object) const;
    std::size_t getObjectCount() const { return _managedObjects.size(); }
    const std::string& getName() const { return _name; }
    bool isClearing() const { return _isClearing; }

private:
    std::vector<Ref*> _managedObjects;
    std::string _name;
    bool _isClearing = false;
};

// The stack of autorelease pools; the top one receives `Ref::autorelease`.
class PoolManager {
public:
    // Made on first use together with the first pool, "gx autorelease pool".
    static PoolManager* getInstance();
    // Destroys every pool from the top down, then the manager.
    static void destroyInstance();

    // The top pool; if every pool was destroyed, a fresh default one.
    AutoreleasePool* getCurrentPool();
    bool isObjectInPools(Ref* object) const;
    std::size_t getPoolCount() const { return _releasePoolStack.size(); }

private:
    friend class AutoreleasePool;

    PoolManager();
    ~PoolManager();

    void push(AutoreleasePool* pool);
    void pop(AutoreleasePool* pool);

    std::vector<AutoreleasePool*> _releasePoolStack;
};

} // namespace gx
