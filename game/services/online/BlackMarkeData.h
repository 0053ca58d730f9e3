#pragma once

// One black-market offer: an award record (what the player gets) with its
// weight in the draw, its product id, price, position and state. The
// catalogue comes from "blackMarke.csv"; the offers on sale are kept in
// "saveBlackMaketData.json" (names as stored).

#include "game/services/online/Activities.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <string>

class CSV;

struct BlackMarkeData : public ActivityAwardData {
    float rand = 0.0f;
    std::string ProductId;
    int32_t cost = 0;
    int32_t pos = 0;
    bool isDiamond = false;
    bool isGet = false;

    static std::shared_ptr<BlackMarkeData> create();

    // Fills the offer from one catalogue row (columns by name), then its icon.
    void readCsvRow(const CSV& csv, size_t row);
    // The file's twelve members.
    nlohmann::json toJson() const;
    // Every member of the file's form (a missing one reads 0, empty or
    // false), then the icon; the weight stays 0.
    void fromJson(const nlohmann::json& object);
    // Takes another offer's content (not its position or validity).
    void copyFrom(const std::shared_ptr<BlackMarkeData>& other);
};

// The offers file's one line of JSON text: ", " between items and members,
// ": " after keys, members in ascending key order.
std::string blackMarketOffersText(const nlohmann::json& offers);
