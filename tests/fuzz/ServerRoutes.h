#pragma once
// The routes the server-routes target reaches, in the order its first input
// byte indexes them. The seed maker writes its seeds by the same list, so a
// seed for a route keeps pointing at that route when the list changes.

#include <cstddef>
#include <string>

namespace gx::fuzz {

inline const char* const kServerRoutes[] = {
    "newSession",         "bind",
    "profile/upload",     "profile/download",
    "profile/lastTS",     "sysTime",
    "account/new",        "account/info",
    "account/perfect",    "account/tenAward",
    "titan/hades",        "monthly/info",
    "monthly/accept",     "designation/finish",
    "boss/XChallenge",    "event/list",
    "event/finish",       "piece/info",
    "piece/get",          "piece/exchange",
    "product/buy",        "account/jewelConsume",
    "product/orderQuery", "gift/list",
    "notice/fetch",       "leaderboard",
};
inline constexpr size_t kServerRouteCount = sizeof(kServerRoutes) / sizeof(kServerRoutes[0]);

// The route's place in the list, 0 for a path that is not in it.
inline char serverRouteIndex(const std::string& path) {
    for (size_t i = 0; i < kServerRouteCount; ++i)
        if (path == kServerRoutes[i]) return static_cast<char>(i);
    return char(0);
}

} // namespace gx::fuzz
