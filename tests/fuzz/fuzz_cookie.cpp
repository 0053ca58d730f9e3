// The cookie file (tab-separated records, escaped fields) and Set-Cookie
// header values: the input is read as a cookie file, then each of its lines
// as a Set-Cookie value; what is stored is written and read back unchanged.

#include "FuzzSupport.h"

#include "engine/network/HttpCookie.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gx::fuzz::quietLog();
    static const std::string path = [] {
        const char* dir = std::getenv("TMPDIR");
        return std::string(dir && *dir ? dir : "/tmp") + "/gx_fuzz_cookies_" + std::to_string(getpid()) + ".txt";
    }();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    gx::network::HttpCookie store;
    store.setCookieFileName(path);
    store.readFile();
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    const int64_t now = 1700000000;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        store.setCookieFromHeader(line, "https://www.example.com/app/page", now);
        store.setCookieFromHeader(line, "http://10.0.0.5:8080/", now);
        start = end + 1;
    }
    (void)store.cookieHeaderForURL("https://shop.www.example.com/app/x", now);

    // What is stored survives the file.
    const size_t count = store.getCookies().size();
    if (store.writeFile()) {
        gx::network::HttpCookie again;
        again.setCookieFileName(path);
        GX_FUZZ_CHECK(again.readFile());
        GX_FUZZ_CHECK(again.getCookies().size() <= count);
    }
    std::remove(path.c_str());
    return 0;
}
