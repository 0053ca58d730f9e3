// The UTF-8/16/32 converters: the input read as UTF-8, as UTF-16 units and as
// UTF-32 units. The converters agree with the validator, and well-formed text
// comes back unchanged through every other form.

#include "FuzzSupport.h"

#include "engine/base/StringUtils.h"
#include "engine/base/Unicode.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gx::fuzz::quietLog();
    const std::string utf8(reinterpret_cast<const char*>(data), size);
    const unsigned char* check = data;
    const bool legal = gx::isLegalUTF8String(&check, data + size);
    std::u16string utf16;
    std::u32string utf32;
    GX_FUZZ_CHECK(gx::StringUtils::UTF8ToUTF16(utf8, utf16) == legal);
    GX_FUZZ_CHECK(gx::StringUtils::UTF8ToUTF32(utf8, utf32) == legal);
    if (legal) {
        // The conversions from UTF-8 end the text at an embedded NUL.
        const std::string text = utf8.substr(0, utf8.find('\0'));
        std::string back;
        GX_FUZZ_CHECK(gx::StringUtils::UTF16ToUTF8(utf16, back) && back == text);
        back.clear();
        GX_FUZZ_CHECK(gx::StringUtils::UTF32ToUTF8(utf32, back) && back == text);
        std::u32string wide;
        GX_FUZZ_CHECK(gx::StringUtils::UTF16ToUTF32(utf16, wide) && wide == utf32);
        std::u16string narrow;
        GX_FUZZ_CHECK(gx::StringUtils::UTF32ToUTF16(utf32, narrow) && narrow == utf16);
    }

    // The same bytes as UTF-16 and UTF-32 units (strict and lenient).
    std::u16string units16(size / 2, u'\0');
    std::memcpy(&units16[0], data, units16.size() * 2);
    std::u32string units32(size / 4, U'\0');
    std::memcpy(&units32[0], data, units32.size() * 4);
    std::string out;
    std::u32string out32;
    std::u16string out16;
    (void)gx::StringUtils::UTF16ToUTF8(units16, out);
    (void)gx::StringUtils::UTF16ToUTF32(units16, out32);
    (void)gx::StringUtils::UTF32ToUTF8(units32, out);
    (void)gx::StringUtils::UTF32ToUTF16(units32, out16);
    for (auto flags : {gx::ConversionFlags::Strict, gx::ConversionFlags::Lenient}) {
        std::string buffer(units16.size() * 3 + 4, '\0');
        const char16_t* from = units16.data();
        unsigned char* to = reinterpret_cast<unsigned char*>(&buffer[0]);
        gx::ConvertUTF16toUTF8(&from, units16.data() + units16.size(), &to,
                               reinterpret_cast<unsigned char*>(&buffer[0]) + buffer.size(), flags);
        GX_FUZZ_CHECK(from >= units16.data() && from <= units16.data() + units16.size());
        std::u16string buffer16(units32.size() * 2 + 2, u'\0');
        const char32_t* from32 = units32.data();
        char16_t* to16 = &buffer16[0];
        gx::ConvertUTF32toUTF16(&from32, units32.data() + units32.size(), &to16, &buffer16[0] + buffer16.size(), flags);
        GX_FUZZ_CHECK(to16 <= &buffer16[0] + buffer16.size());
    }
    return 0;
}
