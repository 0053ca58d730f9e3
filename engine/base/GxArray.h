#pragma once

#include <cstdint>

namespace gx {

class Ref;

// A small growable array of retained object pointers (the scheduler's timer
// lists and the action manager's per-target actions). A plain record with
// free functions; objects appended hold one reference each.
struct gxArray {
    std::int64_t num; // objects held
    std::int64_t max; // capacity in slots
    Ref** arr;
};

// Capacity 0 means 7. Returns nullptr when memory cannot be had.
gxArray* gxArrayNew(std::int64_t capacity);
// Releases every object, frees the array and clears the caller's pointer.
void gxArrayFree(gxArray*& array);
// Doubles the capacity; false (array unchanged) when memory cannot be had.
bool gxArrayDoubleCapacity(gxArray* array);
// Doubles until at least `extra` more objects fit.
bool gxArrayEnsureExtraCapacity(gxArray* array, std::int64_t extra);
// Retains and appends. A full array grows first (doubling), so an append
// never writes past the slots; returns false only when growing failed.
bool gxArrayAppendObject(gxArray* array, Ref* object);
// First index holding the pointer, or -1.
std::int64_t gxArrayGetIndexOfObject(gxArray* array, Ref* object);
bool gxArrayContainsObject(gxArray* array, Ref* object);
// Removes the slot, keeping the order of the rest; releases the object when
// asked. Indices outside 0..num-1 are ignored.
void gxArrayRemoveObjectAtIndex(gxArray* array, std::int64_t index, bool releaseObj = true);
// Removes (and releases) the first occurrence of the object, if any.
void gxArrayRemoveObject(gxArray* array, Ref* object, bool releaseObj = true);
// Releases every object, last to first; the capacity is kept.
void gxArrayRemoveAllObjects(gxArray* array);

} // namespace gx
