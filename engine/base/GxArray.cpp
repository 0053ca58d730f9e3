/*
 * Implements a growable array of Ref pointers that holds a reference to the objects appended to
 * it. Null entries are allowed and skip the reference counting. Capacity grows by doubling, and
 * slots past num are kept null.
 */
#include "engine/base/GxArray.h"

#include <cstdlib>
#include <cstring>

#include "engine/base/Ref.h"

namespace gx {

gxArray* gxArrayNew(std::int64_t capacity) {
    // A positive capacity is required because growth multiplies it by two, and zero would never
    // grow.
    if (capacity <= 0) capacity = 7;
    auto* array = static_cast<gxArray*>(std::malloc(sizeof(gxArray)));
    if (!array) return nullptr;
    array->num = 0;
    array->max = capacity;
    array->arr = static_cast<Ref**>(std::calloc(static_cast<std::size_t>(capacity), sizeof(Ref*)));
    if (!array->arr) {
        std::free(array);
        return nullptr;
    }
    return array;
}

void gxArrayFree(gxArray*& array) {
    if (!array) return;
    gxArrayRemoveAllObjects(array);
    std::free(array->arr);
    std::free(array);
    array = nullptr;
}

bool gxArrayDoubleCapacity(gxArray* array) {
    const std::int64_t newMax = array->max * 2;
    void* grown = std::realloc(array->arr, static_cast<std::size_t>(newMax) * sizeof(Ref*));
    // On failure realloc leaves the old block valid, so the array is unchanged.
    if (!grown) return false;
    array->arr = static_cast<Ref**>(grown);
    std::memset(array->arr + array->max, 0, static_cast<std::size_t>(newMax - array->max) * sizeof(Ref*));
    array->max = newMax;
    return true;
}

bool gxArrayEnsureExtraCapacity(gxArray* array, std::int64_t extra) {
    // With num 5, max 7 and extra 20, capacity goes 7, 14, 28 and stops, as 28 covers 25.
    while (array->max < array->num + extra) {
        if (!gxArrayDoubleCapacity(array)) return false;
    }
    return true;
}

bool gxArrayAppendObject(gxArray* array, Ref* object) {
    // Room is made before retaining, so a failed append leaves the reference count untouched.
    if (array->num >= array->max && !gxArrayDoubleCapacity(array)) return false;
    if (object) object->retain();
    array->arr[array->num] = object;
    ++array->num;
    return true;
}

std::int64_t gxArrayGetIndexOfObject(gxArray* array, Ref* object) {
    for (std::int64_t i = 0; i < array->num; ++i) {
        if (array->arr[i] == object) return i;
    }
    return -1;
}

bool gxArrayContainsObject(gxArray* array, Ref* object) {
    return gxArrayGetIndexOfObject(array, object) != -1;
}

void gxArrayRemoveObjectAtIndex(gxArray* array, std::int64_t index, bool releaseObj) {
    if (index < 0 || index >= array->num) return;
    Ref* object = array->arr[index];
    // Close the gap before releasing: the release may run a destructor that
    // looks at this array again.
    --array->num;
    // Removing index 1 of 5 leaves num at 4, moves 3 pointers down and clears slot 4.
    std::memmove(array->arr + index, array->arr + index + 1,
                 static_cast<std::size_t>(array->num - index) * sizeof(Ref*));
    array->arr[array->num] = nullptr;
    // With releaseObj false, the array's reference passes to the caller.
    if (releaseObj && object) object->release();
}

void gxArrayRemoveObject(gxArray* array, Ref* object, bool releaseObj) {
    // An absent object gives index -1, which the range check ignores.
    gxArrayRemoveObjectAtIndex(array, gxArrayGetIndexOfObject(array, object), releaseObj);
}

void gxArrayRemoveAllObjects(gxArray* array) {
    // Runs from the end and detaches the object before releasing it; num is read again each turn,
    // so objects appended by a destructor are removed too.
    while (array->num > 0) {
        --array->num;
        Ref* object = array->arr[array->num];
        array->arr[array->num] = nullptr;
        if (object) object->release();
    }
}

} // namespace gx
