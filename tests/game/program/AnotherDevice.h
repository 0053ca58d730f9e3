#pragma once
// Requests to the local game server as another device of the same account
// sends them: the session the game holds, over a connection of its own, so a
// test can see or change what the server keeps behind the game's back.

#include "game/services/online/OnlineSettings.h"
#include "game/services/online/QMStorageCloud.h"

#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include <string>

namespace gx::test {

struct DeviceReply {
    long status = 0; // 0 when no reply came
    std::string body;
};

// `body` gets the account's session and the game's id added.
inline DeviceReply postAsAnotherDevice(const std::string& path, nlohmann::json body) {
    body["sessionToken"] = QMStorageCloud::getInstance()->sessionToken;
    body["gameId"] = "0001";
    const std::string url = OnlineSettings::get().gameServer + path;
    const std::string text = body.dump();
    DeviceReply reply;
    CURL* curl = curl_easy_init();
    if (curl == nullptr) return reply;
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json; charset=utf-8");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, text.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(text.size()));
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
    curl_easy_setopt(
        curl, CURLOPT_WRITEFUNCTION, +[](char* bytes, size_t size, size_t n, void* out) {
            static_cast<std::string*>(out)->append(bytes, size * n);
            return size * n;
        });
    if (curl_easy_perform(curl) == CURLE_OK)
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    else
        reply.body.clear();
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return reply;
}

} // namespace gx::test
