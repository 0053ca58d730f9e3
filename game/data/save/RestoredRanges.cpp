#include "game/data/save/RestoredRanges.h"

#include "engine/base/Log.h"
#include "game/data/save/GameDataRecords.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace restored {

namespace {

using Type = gx::Value::Type;

template <typename T>
bool clampInto(T& field, T low, T high, const char* name) {
    const T kept = std::clamp(field, low, high);
    if (kept == field) return false;
    gx::logAt(gx::LogLevel::Warning, "restored profile: %s %lld out of range; %lld taken", name,
              static_cast<long long>(field), static_cast<long long>(kept));
    field = kept;
    return true;
}

bool clampReal(double& field, double low, double high, const char* name) {
    const double kept = std::clamp(field, low, high);
    if (kept == field) return false;
    gx::logAt(gx::LogLevel::Warning, "restored profile: %s %g out of range; %g taken", name, field, kept);
    field = kept;
    return true;
}

bool rangesIsNumber(const gx::Value& v) {
    const Type t = v.getType();
    return t == Type::DOUBLE || t == Type::FLOAT || t == Type::INTEGER;
}

} // namespace

bool finiteReal(const gx::Value& value, double low, double high, double& out) {
    if (!rangesIsNumber(value)) return false;
    const double v = value.asDouble();
    if (!std::isfinite(v)) return false;
    out = std::clamp(v, low, high);
    return true;
}

bool finiteReal(const gx::Value& value, float low, float high, float& out) {
    double v = 0;
    // Clamped as a double first: a double beyond the float range must never
    // be converted as it is.
    if (!finiteReal(value, static_cast<double>(low), static_cast<double>(high), v)) return false;
    out = static_cast<float>(v);
    return true;
}

bool realsAreSane(const gx::ValueMap& profile) {
    std::vector<const gx::Value*> pending;
    for (const auto& entry : profile) pending.push_back(&entry.second);
    while (!pending.empty()) {
        const gx::Value* v = pending.back();
        pending.pop_back();
        switch (v->getType()) {
        case Type::DOUBLE:
        case Type::FLOAT: {
            const double d = v->asDouble();
            if (!std::isfinite(d) || std::fabs(d) > kMaxRealMagnitude) return false;
            break;
        }
        case Type::VECTOR:
            for (const auto& item : v->asValueVector()) pending.push_back(&item);
            break;
        case Type::MAP:
            for (const auto& entry : v->asValueMap()) pending.push_back(&entry.second);
            break;
        case Type::INT_KEY_MAP:
            for (const auto& entry : v->asIntKeyMap()) pending.push_back(&entry.second);
            break;
        default:
            break;
        }
    }
    return true;
}

Sizes sizesOf(const gx::ValueMap& profile) {
    // A value still to visit; a collection is a table with a limit of its own.
    struct Pending {
        const gx::Value* value;
        bool collection;
    };
    size_t values = 0;
    size_t bytes = 0;
    bool collectionTooLong = false;
    auto table = [&](size_t entries, bool collection) {
        values += entries;
        if (collection && entries > kMaxCollectionZombies) collectionTooLong = true;
        return entries <= (collection ? kMaxCollectionZombies : kMaxTableEntries) && values <= kMaxProfileValues;
    };
    auto key = [&](const std::string& name) {
        bytes += name.size();
        return name.size() <= kMaxProfileKeyBytes && bytes <= kMaxUnpackedProfileBytes;
    };
    auto refused = [&] { return collectionTooLong ? Sizes::CollectionTooLong : Sizes::Beyond; };
    std::vector<Pending> pending;
    if (!table(profile.size(), false)) return refused();
    for (const auto& section : profile) {
        if (!key(section.first)) return refused();
        // The kiosk section's older form carried the collection as its list
        // "zombies": the same limit holds there.
        if (section.first == "ujfhvndjnjn" && section.second.getType() == Type::MAP) {
            const gx::ValueMap& kiosk = section.second.asValueMap();
            if (!table(kiosk.size(), false)) return refused();
            for (const auto& entry : kiosk) {
                if (!key(entry.first)) return refused();
                pending.push_back({&entry.second, entry.first == "zombies"});
            }
            continue;
        }
        pending.push_back({&section.second, section.first == "vkzbdata"});
    }
    while (!pending.empty()) {
        const Pending item = pending.back();
        pending.pop_back();
        const gx::Value* v = item.value;
        switch (v->getType()) {
        case Type::STRING:
            bytes += v->asString().size();
            if (v->asString().size() > kMaxProfileTextBytes || bytes > kMaxUnpackedProfileBytes) return refused();
            break;
        case Type::VECTOR:
            if (!table(v->asValueVector().size(), item.collection)) return refused();
            for (const auto& element : v->asValueVector()) pending.push_back({&element, false});
            break;
        case Type::MAP:
            if (!table(v->asValueMap().size(), item.collection)) return refused();
            for (const auto& entry : v->asValueMap()) {
                if (!key(entry.first)) return refused();
                pending.push_back({&entry.second, false});
            }
            break;
        case Type::INT_KEY_MAP:
            if (!table(v->asIntKeyMap().size(), item.collection)) return refused();
            for (const auto& entry : v->asIntKeyMap()) pending.push_back({&entry.second, false});
            break;
        default:
            break;
        }
    }
    return Sizes::Within;
}

bool ProfileTextScan::take(const char* bytes, size_t length) {
    const char* at = bytes;
    const char* const end = bytes + length;
    while (at < end) {
        const char* tag = static_cast<const char*>(std::memchr(at, '<', static_cast<size_t>(end - at)));
        _run += static_cast<size_t>((tag == nullptr ? end : tag) - at);
        if (_run > kMaxRun) return false;
        if (tag == nullptr) break;
        if (++_tags > kMaxTags) return false;
        _run = 0;
        at = tag + 1;
    }
    return true;
}

bool clampGeneralInfo(GameDataForGeneralInfo& g) {
    constexpr int kMax = std::numeric_limits<int32_t>::max();
    constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();
    bool changed = false;
    changed |= clampInto(g.coins, 0, kMax, "coins");
    changed |= clampInto(g.premiumCurrency, 0, kMax, "premium currency");
    changed |= clampInto(g.firecrackers, 0, kMax, "firecrackers");
    changed |= clampInto(g.plutoniumProgress, 0, kMax, "plutonium progress");
    changed |= clampInto(g.levelEndRewards, 0, kMax, "level-end rewards");
    changed |= clampInto(g.otherEarnedPlutonium, 0, kMax, "other earned plutonium");
    changed |= clampInto(g.earnedCoins, int64_t(0), kMax64, "earned coins");
    changed |= clampInto(g.earnedCoinsLifetime, int64_t(0), kMax64, "earned coins (lifetime)");
    changed |= clampInto(g.usedCoins, int64_t(0), kMax64, "used coins");
    changed |= clampInto(g.usedCoinsLifetime, int64_t(0), kMax64, "used coins (lifetime)");
    changed |= clampInto(g.usedPlutonium, 0, kMax, "used plutonium");
    changed |= clampInto(g.usedPlutoniumLifetime, 0, kMax, "used plutonium (lifetime)");
    changed |= clampInto(g.zombiesCaught, 0, kMax, "zombies caught");
    changed |= clampInto(g.zombiesCaughtLifetime, 0, kMax, "zombies caught (lifetime)");
    changed |= clampInto(g.boughtPlutonium, 0, kMax, "bought plutonium");
    changed |= clampInto(g.boughtPlutoniumLifetime, 0, kMax, "bought plutonium (lifetime)");
    changed |= clampInto(g.boughtCoins, 0, kMax, "bought coins");
    changed |= clampInto(g.boughtCoinsLifetime, 0, kMax, "bought coins (lifetime)");
    changed |= clampInto(g.levelsPlayed, 0, kMax, "levels played");
    changed |= clampInto(g.levelsPlayedLifetime, 0, kMax, "levels played (lifetime)");
    changed |= clampInto(g.mapZombieCount, 0, kMax, "world-map zombie count");
    changed |= clampInto(g.partDropCountdown, 0, kMax, "part-drop countdown");
    for (auto& entry : g.pendingSuperZombies) changed |= clampInto(entry.second, 0, kMax, "pending super zombies");
    for (double& start : g.searchStart) changed |= clampReal(start, 0.0, kMaxRealMagnitude, "search start");
    for (double& credit : g.searchCredit) changed |= clampReal(credit, 0.0, kMaxRealMagnitude, "search credit");
    for (double& start : g.bossSearchStart) changed |= clampReal(start, 0.0, kMaxRealMagnitude, "boss search start");
    for (double& credit : g.bossSearchCredit)
        changed |= clampReal(credit, 0.0, kMaxRealMagnitude, "boss search credit");
    return changed;
}

bool clampMiscData(GameDataForMiscData& m) {
    constexpr int kMax = std::numeric_limits<int32_t>::max();
    bool changed = false;
    changed |= clampInto(m.playMinutes, 0, kMaxPlayMinutes, "play minutes");
    changed |= clampInto(m.playSeconds, int64_t(0), int64_t(kMaxPlayMinutes) * 60, "play seconds");
    changed |= clampInto(m.zombieCounter, 0, kMax, "zombie counter");
    changed |= clampInto(m.blackMarketRefreshCount, 0, kMax, "black-market refresh count");
    for (float* ratio : {&m.ratio1, &m.ratio2}) {
        double value = *ratio;
        if (!clampReal(value, 0.0, 1.0, "ratio")) continue;
        *ratio = static_cast<float>(value);
        changed = true;
    }
    for (double& chance : m.chances) changed |= clampReal(chance, 0.0, 1.0, "chance");
    return changed;
}

int32_t clampCount(int32_t value, const char* name) {
    if (value >= 0) return value;
    gx::logAt(gx::LogLevel::Warning, "%s %d out of range; 0 taken", name, static_cast<int>(value));
    return 0;
}

int32_t saturatingAdd(int32_t a, int64_t b, int32_t low, int32_t high) {
    // b is at most 2^63 - 1 in size; a fits 32 bits: clamp b first.
    const int64_t step = std::clamp<int64_t>(b, -(int64_t(1) << 40), int64_t(1) << 40);
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t(a) + step, low, high));
}

} // namespace restored
