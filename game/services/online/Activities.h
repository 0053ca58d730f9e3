#pragma once
// Activities: campaigns of events, each with a condition to reach and awards
// to receive. The list comes from the game server's event list and from the
// resource file "fixedActivity.json". An award is also the base of a
// black-market offer.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct ActivityAwardData {
    virtual ~ActivityAwardData() = default;

    // StoreType: 0 home resource, 1 zombie, 2 equipment, 3 accessory, 4 coins,
    // 5 jewels, 6 zombie pieces.
    uint32_t type = 0;
    int32_t subType = -3;
    std::string stringId;
    int32_t num = 0;
    uint32_t quality = 0;
    uint32_t level = 0;
    int32_t zombieId = 0; // index into the kind's candidates, -1 at random
    bool valid = true;
    std::string iconName;
    std::string nameKey;
    float iconScale = 1.0f;

    void fromJson(const nlohmann::json& object);
    // The icon frame of a StoreType and subType; sets nameKey and iconScale
    // for the kinds that have them.
    std::string resolveIcon(uint32_t storeType, int32_t sub);
};

struct ActivityEventData {
    std::string id;
    std::string description;
    std::vector<std::shared_ptr<ActivityAwardData>> awards;
    int32_t type = 0; // condition type
    int32_t standard = 0;
    int32_t progress = 0;
    std::string tex1;
    std::string tex2;

    void fromJson(const nlohmann::json& object);
};

struct ActivityData {
    int32_t id = 0;
    std::string name;
    std::string icon;
    std::string cycle_config;
    int32_t cycle_type = 0;
    std::string description;
    std::vector<std::shared_ptr<ActivityEventData>> events;

    void fromJson(const nlohmann::json& object);
    static std::string iconForId(int32_t id);
};
