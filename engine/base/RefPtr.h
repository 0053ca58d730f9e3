#pragma once

#include <cstddef>
#include <utility>

namespace gx {

// The owning pointer for a reference-counted engine object held as a member:
// it retains what it is given, releases on reset and destruction, and moves
// without touching the count. T is a Ref subclass (only retain() and release()
// are needed, so a forward declaration is enough where the pointer is only
// declared).
//
//     RefPtr<Texture2D> _texture;          // member
//     _texture = cache->addImage(path);    // retains the new, releases the old
//     _texture.reset();                    // releases
//     _dispatcher = RefPtr<EventDispatcher>::adopt(new EventDispatcher());
template <class T>
class RefPtr {
public:
    // Takes over the reference the caller holds (an object fresh from `new`
    // starts with a count of 1) without retaining again.
    static RefPtr adopt(T* object) {
        RefPtr owner;
        owner._ptr = object;
        return owner;
    }

    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* object) : _ptr(object) { retainIt(); }
    RefPtr(const RefPtr& other) : _ptr(other._ptr) { retainIt(); }
    RefPtr(RefPtr&& other) noexcept : _ptr(other._ptr) { other._ptr = nullptr; }
    ~RefPtr() { releaseIt(); }

    RefPtr& operator=(T* object) {
        reset(object);
        return *this;
    }
    RefPtr& operator=(const RefPtr& other) {
        reset(other._ptr);
        return *this;
    }
    RefPtr& operator=(RefPtr&& other) noexcept {
        if (this != &other) {
            T* old = _ptr;
            _ptr = other._ptr;
            other._ptr = nullptr;
            if (old) old->release();
        }
        return *this;
    }
    RefPtr& operator=(std::nullptr_t) {
        reset();
        return *this;
    }

    // Holds `object` (retained) instead; the old one is released after, so
    // resetting to the object already held is safe.
    void reset(T* object = nullptr) {
        if (object == _ptr) return;
        if (object) object->retain();
        T* old = _ptr;
        _ptr = object;
        if (old) old->release();
    }

    T* get() const { return _ptr; }
    T* operator->() const { return _ptr; }
    T& operator*() const { return *_ptr; }
    operator T*() const { return _ptr; }
    explicit operator bool() const { return _ptr != nullptr; }

private:
    void retainIt() {
        if (_ptr) _ptr->retain();
    }
    void releaseIt() {
        if (_ptr) _ptr->release();
    }

    T* _ptr = nullptr;
};

} // namespace gx
