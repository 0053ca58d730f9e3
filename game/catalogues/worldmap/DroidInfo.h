#pragma once

// The fixed rules of droids: counts, prices, product ids, sprite frames and
// search durations of the two droid kinds (100 normal, 1000 boss).

#include <memory>
#include <string>

// The player levels that open the beach, the snow, the city and the lagoon.
constexpr int kAreaUnlockLevels[] = {18, 32, 46, 68};

struct DroidInfo {
    std::string iconBase;
    std::string radarIcon;
    std::string base;
    std::string landedBase;
    std::string motor;
    std::string flame;
    std::string poleHole;
    std::string pole1;
    std::string pole2;
    std::string radar;

    static std::shared_ptr<DroidInfo> create(int kind);
    // The most droids of the kind at a player level (GameData::maxDroidCount
    // for the player's own).
    static int droidCountForKind(int kind, int playerLevel);
    static std::string productIdForDroid(int kind, int index);
    static int priceForDroid(int kind, int index);
    static bool isDroidPurchasable(int kind, int index);
    static std::string iconForDroid(int kind);
    static int minimumInstantSearchPrice(int kind);
    // The premium-currency price of finishing a search at once, given the
    // seconds still missing (rounded up to whole seconds; negative counts as
    // none): one per started minute for a normal droid, one per started six
    // minutes for a boss droid, never below the kind's minimum. The first
    // boss finish of a day costs half (integer division) when dailyDiscount
    // is set (GameData::isDailyBossDiscountAvailable).
    static int instantSearchPrice(int kind, double secondsMissing, bool dailyDiscount);
    // Seconds of a search in an area (0..4) at a player level; a boss search
    // is cut by the accessories' share `bossSearchCut`, a normal one outside
    // the first minutes by the month card (GameData::droidSearchTime for the
    // player's own).
    static float searchTimeForDroid(int kind, int area, int playerLevel, float bossSearchCut, bool monthCard);
};

struct DroidSearchInfo {
    int kind = 0;
    int area = 0;
    int secondsLeft = 0;
    float duration = 0.0f;
    bool zombiesFound = false;

    static std::shared_ptr<DroidSearchInfo> create(int kind, int area, float duration);
};
