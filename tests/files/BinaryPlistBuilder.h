/*
 * Encodes binary property lists in memory for tests. Each call that makes an object stores its
 * finished bytes and returns its index, and those indexes are the references that array(), dict()
 * and build() take. Children are therefore normally added before their container, while replace()
 * can later point an object at one added after it. build() writes the header, the objects in index
 * order, the offset table and a 32-byte trailer, and leaves the builder unchanged.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace gx::test {

// Builds "bplist00" files object by object (object references are one byte).
class BinaryPlistBuilder {
public:
    using Bytes = std::vector<unsigned char>;

    int add(Bytes object) {
        _objects.push_back(std::move(object));
        return static_cast<int>(_objects.size() - 1);
    }
    int boolean(bool v) { return add({static_cast<unsigned char>(v ? 0x09 : 0x08)}); }
    int null() { return add({0x00}); }
    // The low digit of the marker is the power of two of the byte count, here 2^3 = 8. Negative
    // values go out as their two's complement bits.
    int integer(int64_t v) {
        Bytes b = {0x13};
        appendBE(b, static_cast<uint64_t>(v), 8);
        return add(b);
    }
    int smallInteger(uint8_t v) { return add({0x10, v}); }
    int real(double v) {
        uint64_t bits;
        // Copying the bits into an integer lets appendBE() write them high byte first whatever the
        // byte order of the host.
        memcpy(&bits, &v, 8);
        Bytes b = {0x23};
        appendBE(b, bits, 8);
        return add(b);
    }
    int realFloat(float v) {
        uint32_t bits;
        memcpy(&bits, &v, 4);
        Bytes b = {0x22};
        appendBE(b, bits, 4);
        return add(b);
    }
    int date(double seconds) {
        uint64_t bits;
        memcpy(&bits, &seconds, 8);
        Bytes b = {0x33};
        appendBE(b, bits, 8);
        return add(b);
    }
    int data(const std::string& bytes) {
        Bytes b;
        marker(b, 0x40, bytes.size());
        b.insert(b.end(), bytes.begin(), bytes.end());
        return add(b);
    }
    int string(const std::string& ascii) {
        Bytes b;
        marker(b, 0x50, ascii.size());
        b.insert(b.end(), ascii.begin(), ascii.end());
        return add(b);
    }
    int utf16(const std::u16string& text) {
        Bytes b;
        // The count is in 16-bit units, not bytes or characters, so a surrogate pair counts as
        // two.
        marker(b, 0x60, text.size());
        for (char16_t c : text) {
            b.push_back(static_cast<unsigned char>(c >> 8));
            b.push_back(static_cast<unsigned char>(c));
        }
        return add(b);
    }
    int array(const std::vector<int>& refs) {
        Bytes b;
        marker(b, 0xA0, refs.size());
        // The cast keeps the low byte, so indexes must stay below 256; 256 would come out as a
        // reference to object 0.
        for (int r : refs) b.push_back(static_cast<unsigned char>(r));
        return add(b);
    }
    // All key references come first, then all value references. The count is taken from the keys
    // alone, so both lists must have the same length.
    int dict(const std::vector<int>& keys, const std::vector<int>& values) {
        Bytes b;
        marker(b, 0xD0, keys.size());
        for (int r : keys) b.push_back(static_cast<unsigned char>(r));
        for (int r : values) b.push_back(static_cast<unsigned char>(r));
        return add(b);
    }
    // Replaces an object after the fact (to build cycles).
    void replace(int index, Bytes object) { _objects[static_cast<size_t>(index)] = std::move(object); }

    // With one boolean and two-byte offsets, the object sits at 8, the table at 9 holds 00 08, and
    // the trailer starts at 11, giving 43 bytes. Offsets too large for offsetSize lose their high
    // bytes.
    Bytes build(int top, unsigned offsetSize = 2) const {
        Bytes out = {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
        std::vector<uint64_t> offsets;
        for (const Bytes& o : _objects) {
            offsets.push_back(out.size());
            out.insert(out.end(), o.begin(), o.end());
        }
        const uint64_t tableOffset = out.size();
        for (uint64_t off : offsets) appendBE(out, off, offsetSize);
        for (int i = 0; i < 6; ++i) out.push_back(0);
        out.push_back(static_cast<unsigned char>(offsetSize));
        out.push_back(1); // reference size
        appendBE(out, _objects.size(), 8);
        appendBE(out, static_cast<uint64_t>(top), 8);
        appendBE(out, tableOffset, 8);
        return out;
    }

private:
    static void appendBE(Bytes& b, uint64_t v, unsigned bytes) {
        // Counts down so that the highest byte goes first: 0x0102 in two bytes gives 01 02. At
        // most eight bytes may be asked for, as the shift must stay below 64.
        for (int i = static_cast<int>(bytes) - 1; i >= 0; --i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
    }
    // Counts up to 14 fit in the low half of the type byte; 15 there means that the count follows.
    // Twenty ASCII characters give 5F 11 00 14. The count must fit in 16 bits.
    static void marker(Bytes& b, unsigned char type, size_t count) {
        if (count < 15) {
            b.push_back(static_cast<unsigned char>(type | count));
        } else {
            b.push_back(static_cast<unsigned char>(type | 0x0F));
            b.push_back(0x11); // two-byte integer count
            appendBE(b, count, 2);
        }
    }

    // The position in this list is the reference number, so entries may be replaced but not moved
    // or removed.
    std::vector<Bytes> _objects;
};

} // namespace gx::test
