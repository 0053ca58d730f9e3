#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/types.h>

namespace gx {

// An owned byte buffer. The bytes come from malloc and are released with free,
// so a buffer handed over with fastSet must come from malloc as well.
class Data {
public:
    static const Data Null;

    Data();
    Data(const Data& other);
    Data(Data&& other) noexcept;
    ~Data();

    Data& operator=(const Data& other);
    Data& operator=(Data&& other) noexcept;

    unsigned char* getBytes() const { return _bytes; }
    ssize_t getSize() const { return _size; }

    // Replaces the content with a copy of the given bytes; a size that is not
    // positive leaves the Data empty.
    void copy(const unsigned char* bytes, ssize_t size);

    // Takes the pointer as it is, without copying and without freeing what the
    // Data held before (meant for empty Data).
    void fastSet(unsigned char* bytes, ssize_t size);

    // Hands the buffer to the caller (who frees it) and leaves the Data empty.
    unsigned char* takeBuffer(ssize_t* size = nullptr);

    void clear();
    bool isNull() const { return _bytes == nullptr || _size == 0; }

private:
    unsigned char* _bytes = nullptr;
    ssize_t _size = 0;
};

} // namespace gx
