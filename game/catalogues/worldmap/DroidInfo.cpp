/*
 * Holds the rules for droid kinds 100 and 1000 as functions of their arguments: frames, counts,
 * product ids, prices and search times. Nothing here reads the player's data; callers pass in the
 * level, discounts and cuts. The kind is checked in each function separately, so a new kind has to
 * be added to each one that should know it.
 */
#include "game/catalogues/worldmap/DroidInfo.h"

#include <algorithm>
#include <cmath>

std::shared_ptr<DroidInfo> DroidInfo::create(int kind) {
    auto d = std::make_shared<DroidInfo>();
    // An unknown kind still gets a full record: most parts use an empty frame, while the radar
    // icon, poles and radar keep the normal droid's.
    const bool known = kind == 100 || kind == 1000;
    d->iconBase = known ? "swamp_droid_icon_base.png" : "empty_popup.png";
    d->radarIcon = "droid_radar_v1.png";
    d->base = known ? "droid_1_base.png" : "world_map_empty.png";
    d->landedBase = kind == 100    ? "droid_1_base_landed.png"
                    : kind == 1000 ? "droid_1_base_landed_b.png"
                                   : "world_map_empty.png";
    d->motor = known ? "droid_1_motor.png" : "world_map_empty.png";
    d->flame = kind == 100 ? "droid_1_flame.png" : kind == 1000 ? "droid_boss_1_flame.png" : "world_map_empty.png";
    d->poleHole = known ? "droid_1_pole_hole.png" : "world_map_empty.png";
    d->pole1 = "droid_1_pole_1_v_1.png";
    d->pole2 = "droid_1_pole_2_v_1.png";
    d->radar = kind == 1000 ? "droid_boss_1_radar_v_1.png" : "droid_1_radar_v_1.png";
    return d;
}

int DroidInfo::droidCountForKind(int kind, int level) {
    if (kind == 100) return 6;
    if (kind != 1000) return 0;
    // One from the start and one more per area opened: level 40 has passed 18 and 32, which gives
    // 3; from 68 on it is 5.
    int count = 1;
    for (int unlock : kAreaUnlockLevels)
        if (level >= unlock) ++count;
    return count;
}

std::string DroidInfo::productIdForDroid(int kind, int index) {
    // The two kinds share one run of numbers without overlap: normal droids 2..5 end in 1..4, boss
    // droids 1..4 in 5..8. Other indexes give an empty string.
    if (kind == 100 && index >= 2 && index <= 5) return "product004" + std::to_string(index - 1);
    if (kind == 1000 && index >= 1 && index <= 4) return "product004" + std::to_string(index + 4);
    return "";
}

int DroidInfo::priceForDroid(int kind, int index) {
    if (kind == 100) {
        if (index == 1) return 250;
        if (index == 2) return 180;
        if (index == 3) return 390;
        return 790;
    }
    if (kind == 1000) {
        // Five prices for the five boss droids droidCountForKind allows at most; the first costs
        // nothing.
        static const int kPrices[] = {0, 180, 300, 400, 600};
        return index >= 0 && index <= 4 ? kPrices[index] : 0;
    }
    return 0;
}

bool DroidInfo::isDroidPurchasable(int kind, int index) {
    if (kind == 100) return index >= 2;
    return true;
}

std::string DroidInfo::iconForDroid(int kind) {
    return kind == 1000 ? "droid_icon_swamp_b.png" : "droid_icon_swamp.png";
}

int DroidInfo::minimumInstantSearchPrice(int kind) {
    return kind == 1000 ? 2 : 1;
}

int DroidInfo::instantSearchPrice(int kind, double secondsMissing, bool dailyDiscount) {
    if (kind != 100 && kind != 1000) return 0;
    const double missing = secondsMissing > 0.0 ? std::ceil(secondsMissing) : 0.0;
    const double perUnit = kind == 1000 ? 360.0 : 60.0;
    // Capped before the cast, since converting a double too large for int is undefined. With 61.2
    // seconds missing, rounded to 62, a normal droid needs 2 units and a boss droid 1.
    const int units = static_cast<int>(std::min(std::ceil(missing / perUnit), 1.0e9));
    int price = std::max(units, minimumInstantSearchPrice(kind));
    // Halved after the minimum is applied, so a boss finish of 1 unit is raised to 2 and then
    // costs 1.
    if (kind == 1000 && dailyDiscount) price /= 2;
    return price;
}

float DroidInfo::searchTimeForDroid(int kind, int area, int playerLevel, float bossSearchCut, bool monthCard) {
    // Comes before the boss case, so a bad area gives 0 for either kind, without the one-second
    // floor.
    if (area < 0 || area > 4) return 0.0f;
    // Accessories that cut a boss search by the whole of it (or more) would
    // leave a search of no time at all, which the widgets divide by: a search
    // always takes at least one second.
    if (kind == 1000) return std::max(1.0f, 21600.0f * (1.0f - bossSearchCut));
    if (kind != 100) return 0.0f;
    // Reaches only the 900 and 600 second searches: 810 outside area 0, and 540 in it from level 7
    // on. The shorter searches of lower levels return without it.
    const float cut = monthCard ? (area == 0 ? 60.0f : 90.0f) : 0.0f;
    if (area != 0) return 900.0f - cut;
    if (playerLevel < 5) return 30.0f;
    if (playerLevel <= 6) return 300.0f;
    return 600.0f - cut;
}

std::shared_ptr<DroidSearchInfo> DroidSearchInfo::create(int kind, int area, float duration) {
    // The time left stays at 0 here; only the full duration is recorded, so the countdown has to
    // be started by the caller.
    auto s = std::make_shared<DroidSearchInfo>();
    s->kind = kind;
    s->area = area;
    s->duration = duration;
    return s;
}
