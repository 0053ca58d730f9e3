#pragma once
// Bodies of the game's requests to its server, as the game on a Linux
// machine sends them. Header only: the server's tests and the fuzz targets
// (which link none of the tests' support) send the same ones.

#include <nlohmann/json.hpp>

#include <string>

namespace gx::test {

// The body of a "newSession" request; an empty access token asks for a new
// account.
inline nlohmann::json newSessionBody(const std::string& accessToken = std::string()) {
    return {{"accessToken", accessToken},
            {"facebookToken", nullptr},
            {"userData",
             {{"deviceId", "device-1"},
              {"deviceName", "linux"},
              {"deviceOS", "linux"},
              {"deviceModel", "pc"},
              {"versionString", "4.4.0"},
              {"parseInstallationId", nullptr},
              {"clientPlatform", 2},
              {"gameId", "0001"}}},
            {"sessionToken", ""}};
}

// What a new player's game sends to "account/new": these jewels, nothing
// spent or charged, no designations or events; with `monthlyCard`, also the
// record of a monthly card never bought.
inline nlohmann::json newAccountBody(long long jewels, bool monthlyCard = false) {
    nlohmann::json body = {{"jewel_nums", jewels},
                           {"perfect_nums", 0},
                           {"cum_consume", 0},
                           {"cum_charge", 0},
                           {"designation_ids", nlohmann::json::array()},
                           {"event_ids", nlohmann::json::array()}};
    if (monthlyCard)
        body["monthly_card"] = {{"status", "00"}, {"buy_dt", ""}, {"buy_ts", "000000000"}, {"last_accept_dt", ""}};
    return body;
}

} // namespace gx::test
