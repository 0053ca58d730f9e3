/*
 * Implements a byte buffer with a single owner: copying duplicates the bytes, while moving or
 * taking them empties the source, so no two objects free the same block.
 */
#include "engine/files/Data.h"

#include <cstdlib>
#include <cstring>

namespace gx {

const Data Data::Null;

Data::Data() = default;

Data::Data(const Data& other) {
    copy(other._bytes, other._size);
}

Data::Data(Data&& other) noexcept : _bytes(other._bytes), _size(other._size) {
    other._bytes = nullptr;
    other._size = 0;
}

Data::~Data() {
    clear();
}

Data& Data::operator=(const Data& other) {
    // copy frees the old bytes first, so self-assignment would read freed memory without this
    // test.
    if (this != &other) copy(other._bytes, other._size);
    return *this;
}

Data& Data::operator=(Data&& other) noexcept {
    if (this != &other) {
        clear();
        _bytes = other._bytes;
        _size = other._size;
        other._bytes = nullptr;
        other._size = 0;
    }
    return *this;
}

void Data::copy(const unsigned char* bytes, ssize_t size) {
    clear();
    // By now the old content is gone, so empty input or a failed allocation leaves an empty Data.
    if (size <= 0 || bytes == nullptr) return;
    _bytes = static_cast<unsigned char*>(malloc(static_cast<size_t>(size)));
    if (_bytes == nullptr) return;
    memcpy(_bytes, bytes, static_cast<size_t>(size));
    _size = size;
}

void Data::fastSet(unsigned char* bytes, ssize_t size) {
    _bytes = bytes;
    _size = size;
}

unsigned char* Data::takeBuffer(ssize_t* size) {
    unsigned char* bytes = _bytes;
    if (size) *size = _size;
    _bytes = nullptr;
    _size = 0;
    return bytes;
}

void Data::clear() {
    free(_bytes);
    _bytes = nullptr;
    _size = 0;
}

} // namespace gx
