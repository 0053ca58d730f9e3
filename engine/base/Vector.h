#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"

namespace gx {

// An ordered container of reference-counted object pointers that holds one
// reference on each element: inserting retains, erasing, clearing and
// destruction release. Null pointers are never stored. Elements are released
// only after they have left the container, so a destructor that looks at the
// container again sees a consistent state.
template <class T>
class Vector {
    static_assert(std::is_pointer<T>::value, "gx::Vector holds pointers to Ref subclasses");
    static_assert(std::is_convertible<T, const Ref*>::value, "gx::Vector holds pointers to Ref subclasses");

public:
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;
    using reverse_iterator = typename std::vector<T>::reverse_iterator;
    using const_reverse_iterator = typename std::vector<T>::const_reverse_iterator;

    Vector() = default;
    explicit Vector(std::size_t capacity) { _data.reserve(capacity); }
    Vector(std::initializer_list<T> list) {
        _data.reserve(list.size());
        for (T object : list) pushBack(object);
    }
    Vector(const Vector& other) : _data(other._data) { retainAll(); }
    Vector(Vector&& other) noexcept : _data(std::move(other._data)) { other._data.clear(); }
    ~Vector() { clear(); }

    Vector& operator=(const Vector& other) {
        if (this != &other) {
            // Retain the incoming elements before releasing the old ones: the
            // two sets may overlap.
            for (T object : other._data) object->retain();
            std::vector<T> old;
            old.swap(_data);
            _data = other._data;
            for (T object : old) object->release();
        }
        return *this;
    }
    Vector& operator=(Vector&& other) noexcept {
        if (this != &other) {
            std::vector<T> old;
            old.swap(_data);
            _data = std::move(other._data);
            other._data.clear();
            for (T object : old) object->release();
        }
        return *this;
    }

    // Capacity.
    std::size_t size() const { return _data.size(); }
    bool empty() const { return _data.empty(); }
    std::size_t capacity() const { return _data.capacity(); }
    void reserve(std::size_t n) { _data.reserve(n); }
    void shrinkToFit() { _data.shrink_to_fit(); }

    // Access; out-of-range indices and empty containers give nullptr.
    T at(std::size_t index) const { return index < _data.size() ? _data[index] : nullptr; }
    T front() const { return _data.empty() ? nullptr : _data.front(); }
    T back() const { return _data.empty() ? nullptr : _data.back(); }

    // Index of the first occurrence, or -1.
    std::ptrdiff_t getIndex(T object) const {
        auto it = std::find(_data.begin(), _data.end(), object);
        return it == _data.end() ? -1 : it - _data.begin();
    }
    const_iterator find(T object) const { return std::find(_data.begin(), _data.end(), object); }
    iterator find(T object) { return std::find(_data.begin(), _data.end(), object); }
    bool contains(T object) const { return find(object) != _data.end(); }

    // Same elements in the same order.
    bool equals(const Vector& other) const { return _data == other._data; }

    // Adding. Null objects are ignored.
    void pushBack(T object) {
        if (!object) return;
        object->retain();
        _data.push_back(object);
    }
    void pushBack(const Vector& other) {
        if (&other == this) {
            Vector copy(other);
            pushBack(copy);
            return;
        }
        _data.reserve(_data.size() + other.size());
        for (T object : other._data) pushBack(object);
    }
    // Inserts before `index`; an index past the end appends.
    void insert(std::size_t index, T object) {
        if (!object) return;
        object->retain();
        _data.insert(_data.begin() + std::min(index, _data.size()), object);
    }

    // Removing.
    void popBack() {
        if (_data.empty()) return;
        T last = _data.back();
        _data.pop_back();
        last->release();
    }
    // Removes the first occurrence, or every occurrence when `removeAll`.
    void eraseObject(T object, bool removeAll = false) {
        if (!object) return;
        std::size_t removed = 0;
        if (removeAll) {
            auto newEnd = std::remove(_data.begin(), _data.end(), object);
            removed = static_cast<std::size_t>(_data.end() - newEnd);
            _data.erase(newEnd, _data.end());
        } else {
            auto it = std::find(_data.begin(), _data.end(), object);
            if (it != _data.end()) {
                _data.erase(it);
                removed = 1;
            }
        }
        for (std::size_t i = 0; i < removed; ++i) object->release();
    }
    // Returns the iterator after the removed element.
    iterator erase(iterator position) {
        if (position == _data.end()) return position;
        T object = *position;
        const std::ptrdiff_t offset = position - _data.begin();
        _data.erase(position);
        object->release();
        return _data.begin() + std::min<std::ptrdiff_t>(offset, static_cast<std::ptrdiff_t>(_data.size()));
    }
    iterator erase(iterator first, iterator last) {
        std::vector<T> removed(first, last);
        const std::ptrdiff_t offset = first - _data.begin();
        _data.erase(first, last);
        for (T object : removed) object->release();
        return _data.begin() + std::min<std::ptrdiff_t>(offset, static_cast<std::ptrdiff_t>(_data.size()));
    }
    // Removes the element at `index`, moving the later ones up; an index out
    // of range is ignored.
    iterator erase(std::size_t index) {
        if (index >= _data.size()) return _data.end();
        return erase(_data.begin() + static_cast<std::ptrdiff_t>(index));
    }
    void clear() {
        std::vector<T> old;
        old.swap(_data);
        for (T object : old) object->release();
    }

    // Rearranging.
    void swap(T object1, T object2) {
        const std::ptrdiff_t i1 = getIndex(object1);
        const std::ptrdiff_t i2 = getIndex(object2);
        if (i1 < 0 || i2 < 0) return;
        std::swap(_data[static_cast<std::size_t>(i1)], _data[static_cast<std::size_t>(i2)]);
    }
    void swap(std::size_t index1, std::size_t index2) {
        if (index1 >= _data.size() || index2 >= _data.size()) return;
        std::swap(_data[index1], _data[index2]);
    }
    // Puts `object` at `index`, releasing the element it replaces.
    void replace(std::size_t index, T object) {
        if (index >= _data.size() || !object) return;
        object->retain();
        T old = _data[index];
        _data[index] = object;
        old->release();
    }
    void reverse() { std::reverse(_data.begin(), _data.end()); }

    // Iteration.
    iterator begin() { return _data.begin(); }
    const_iterator begin() const { return _data.begin(); }
    const_iterator cbegin() const { return _data.cbegin(); }
    iterator end() { return _data.end(); }
    const_iterator end() const { return _data.end(); }
    const_iterator cend() const { return _data.cend(); }
    reverse_iterator rbegin() { return _data.rbegin(); }
    const_reverse_iterator rbegin() const { return _data.rbegin(); }
    reverse_iterator rend() { return _data.rend(); }
    const_reverse_iterator rend() const { return _data.rend(); }

    // The underlying pointers (read-only: changes go through the methods).
    const std::vector<T>& data() const { return _data; }

private:
    void retainAll() {
        for (T object : _data) object->retain();
    }

    std::vector<T> _data;
};

} // namespace gx
