/*
 * Works on restored data in two ways: whole-profile tests that accept or refuse a value tree
 * without changing it, and clamps that correct single fields in place. The tests keep the nodes
 * still to visit in a vector, so deep nesting uses heap memory and not the call stack. sizesOf and
 * printedProfileBytes share one walk, which adds up the bytes the record printer would write, so
 * the tag and indentation sizes here must change together with that printer. The functions share
 * no state; the clamps log the old and the new value and report whether anything changed.
 */
#include "game/data/save/RestoredRanges.h"

#include "engine/base/Log.h"
#include "game/core/shell/SaveLoadWrapper.h"
#include "game/data/save/GameDataRecords.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace restored {

namespace {

using Type = gx::Value::Type;

// One T is deduced from the field and both bounds, so their types must match exactly. low must not
// exceed high, as std::clamp requires.
template <typename T>
bool clampInto(T& field, T low, T high, const char* name) {
    const T kept = std::clamp(field, low, high);
    if (kept == field) return false;
    // Logged before the assignment, while field still holds the old value: -5 with a low of 0 logs
    // -5 and 0.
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

// Tests the stored type, so a text or boolean is refused rather than converted.
bool rangesIsNumber(const gx::Value& v) {
    const Type t = v.getType();
    return t == Type::DOUBLE || t == Type::FLOAT || t == Type::INTEGER;
}

} // namespace

bool finiteReal(const gx::Value& value, double low, double high, double& out) {
    if (!rangesIsNumber(value)) return false;
    const double v = value.asDouble();
    // An infinity is refused here, not clamped to the nearer bound; a NaN would pass through
    // std::clamp unchanged.
    if (!std::isfinite(v)) return false;
    out = std::clamp(v, low, high);
    return true;
}

bool finiteReal(const gx::Value& value, float low, float high, float& out) {
    // A double local selects the overload above, whose out parameter cannot bind to a float, and
    // leaves the caller's value untouched on failure.
    double v = 0;
    // Clamped as a double first: a double beyond the float range must never
    // be converted as it is.
    if (!finiteReal(value, static_cast<double>(low), static_cast<double>(high), v)) return false;
    // The bounds began as floats, so a value between them cannot round to a float outside them.
    out = static_cast<float>(v);
    return true;
}

bool realsAreSane(const gx::ValueMap& profile) {
    // Holds pointers into the profile, which stay valid because nothing here modifies it.
    std::vector<const gx::Value*> pending;
    for (const auto& entry : profile) pending.push_back(&entry.second);
    while (!pending.empty()) {
        const gx::Value* v = pending.back();
        pending.pop_back();
        switch (v->getType()) {
        case Type::DOUBLE:
        case Type::FLOAT: {
            const double d = v->asDouble();
            // The finite test is needed beside the magnitude test, since every comparison with a
            // NaN is false.
            if (!std::isfinite(d) || std::fabs(d) > kMaxRealMagnitude) return false;
            break;
        }
        case Type::VECTOR:
            for (const auto& item : v->asValueVector()) pending.push_back(&item);
            break;
        case Type::MAP:
            for (const auto& entry : v->asValueMap()) pending.push_back(&entry.second);
            break;
        // The printer leaves these maps out, yet the reals they hold must be sane as well.
        case Type::INT_KEY_MAP:
            for (const auto& entry : v->asIntKeyMap()) pending.push_back(&entry.second);
            break;
        default:
            break;
        }
    }
    return true;
}

size_t printedTextBytes(const std::string& text) {
    // A text ends at a NUL, as the printer reads it.
    const size_t end = std::min(text.size(), text.find('\0'));
    // Each byte counts once here; the loop adds only what an escape takes beyond that byte.
    // "a<b&c" is 5 + 3 + 4 = 12.
    size_t bytes = end;
    for (size_t i = 0; i < end; ++i) bytes += text[i] == '&' ? 4 : (text[i] == '<' || text[i] == '>') ? 3 : 0;
    return bytes;
}

namespace {

// The printed size of a number: the text the record printer writes for it.
size_t numberBytes(const gx::Value& v) {
    // Reals take the printer's own text, since their length depends on its formatting; integers
    // are counted without building a string.
    if (v.getType() != Type::INTEGER) return qm::SaveLoadWrapper::numberText(v).size();
    const long long n = v.asInt();
    // Starts with the first digit, plus the sign if negative. For -120 that is 2, and 120, 12, 1
    // adds two more: 4 bytes.
    size_t bytes = n < 0 ? 2 : 1;
    for (unsigned long long rest = n < 0 ? 0ull - static_cast<unsigned long long>(n) : n; rest >= 10; rest /= 10)
        ++bytes;
    return bytes;
}

// The printer puts each element on a line of its own, indented by four
// blanks a level, with a container's end tag on a line of its own too. The
// document around the root dictionary: the declaration, the document type
// (which the printer follows with an empty line), "<plist version=\"1.0\">",
// "</plist>" (a line each) and the final NUL.
constexpr size_t kDocumentBytes = 39 + 104 + 1 + 22 + 9 + 1;
// The root dictionary is already indented one level, so its keys and values stand at depth 2.
constexpr size_t kRootDepth = 1;

size_t indent(size_t depth) {
    return 4 * depth;
}

// The bytes of a value's own lines at `depth` (a container's start and end
// lines, not what it holds).
size_t elementBytes(const gx::Value& v, size_t depth) {
    switch (v.getType()) {
    case Type::INTEGER: // <integer>…</integer>
        // Start tag, digits, end tag and line feed: 42 at depth 2 takes 8 + 9 + 2 + 10 + 1 = 30
        // bytes.
        return indent(depth) + 9 + numberBytes(v) + 10 + 1;
    case Type::FLOAT: // <real>…</real>
    case Type::DOUBLE:
        return indent(depth) + 6 + numberBytes(v) + 7 + 1;
    case Type::BOOLEAN: // <true/> or <false/>
        return indent(depth) + (v.asBool() ? 7 : 8) + 1;
    case Type::STRING: // <string>…</string>, or <string/>
        return v.asString().empty() ? indent(depth) + 9 + 1
                                    : indent(depth) + 8 + printedTextBytes(v.asString()) + 9 + 1;
    case Type::VECTOR: { // <array> and </array>, or <array/>
        const gx::ValueVector& items = v.asValueVector();
        // An array whose items all print nothing gets the short form, even though it is not empty
        // in memory.
        const bool empty = std::none_of(items.begin(), items.end(), qm::SaveLoadWrapper::printsAnElement);
        return empty ? indent(depth) + 8 + 1 : 2 * indent(depth) + 7 + 1 + 8 + 1;
    }
    case Type::MAP: // <dict> and </dict>, or <dict/>
        // Unlike an array, a dictionary is short only when it has no entries: the walk charges a
        // key line for every entry, even where the value prints nothing.
        return v.asValueMap().empty() ? indent(depth) + 7 + 1 : 2 * indent(depth) + 6 + 1 + 7 + 1;
    default: // not printed
        return 0;
    }
}

// <key>…</key>
size_t keyBytes(const std::string& key, size_t depth) {
    return indent(depth) + 5 + printedTextBytes(key) + 6 + 1;
}

// The walk of sizesOf: with `limited`, it stops at the first limit passed.
Sizes walk(const gx::ValueMap& profile, bool limited, size_t& printed) {
    // A value still to visit: a collection is a table with a limit of its
    // own; the key/value store's section has a size of its own; what an
    // integer-keyed map holds is kept but not printed.
    struct Pending {
        const gx::Value* value;
        size_t depth;
        // Applies to this container's own entry count only; its children are pushed with false.
        bool collection;
        // Inherited by everything below the section, so its whole subtree counts towards
        // storeBytes.
        bool store;
        // Once false it stays false for all descendants, which then add no bytes but still count
        // as values.
        bool printed = true;
    };
    size_t values = 0;
    size_t storeBytes = 0;
    bool collectionTooLong = false;
    // The root's own lines are counted up front. An empty profile gives 176 + 12 = 188 bytes; one
    // holding key "a" with the integer 5 gives 176 + 23 + 21 + 29 = 249.
    printed = kDocumentBytes + (profile.empty() ? indent(kRootDepth) + 7 + 1 : 2 * indent(kRootDepth) + 6 + 1 + 7 + 1);
    // The helpers return false only when limited, so an unlimited walk visits everything and ends
    // as Within.
    auto add = [&](size_t bytes, bool store) {
        printed += bytes;
        if (store) storeBytes += bytes;
        return !limited || (printed <= kMaxUnpackedProfileBytes && storeBytes <= kMaxRestoredStoreBytes);
    };
    // Called before a container's entries are pushed, so in a limited walk the pending stack
    // cannot outgrow kMaxProfileValues.
    auto table = [&](size_t entries, bool collection) {
        values += entries;
        // Recorded separately so that refused() can tell an overlong collection from any other
        // limit passed.
        if (collection && entries > kMaxCollectionZombies) collectionTooLong = true;
        return !limited ||
               (entries <= (collection ? kMaxCollectionZombies : kMaxTableEntries) && values <= kMaxProfileValues);
    };
    // The parameter hides the running total of the same name; add() still updates the total. The
    // length limit is on the raw key, so it holds for unprinted keys too.
    auto key = [&](const std::string& name, size_t depth, bool store, bool printed = true) {
        return add(printed ? keyBytes(name, depth) : 0, store) && (!limited || name.size() <= kMaxProfileKeyBytes);
    };
    auto refused = [&] { return collectionTooLong ? Sizes::CollectionTooLong : Sizes::Beyond; };
    std::vector<Pending> pending;
    const size_t sectionDepth = kRootDepth + 1;
    if (!table(profile.size(), false)) return refused();
    for (const auto& section : profile) {
        const bool store = section.first == "gkdmmbb36ddk_2";
        // The store section's own key line counts towards the store's limit.
        if (!key(section.first, sectionDepth, store)) return refused();
        // The kiosk section's older form carried the collection as its list
        // "zombies": the same limit holds there.
        if (section.first == "ujfhvndjnjn" && section.second.getType() == Type::MAP) {
            const gx::ValueMap& kiosk = section.second.asValueMap();
            // The section is opened here instead of being pushed, so its lines and entry count
            // must be added by hand.
            if (!table(kiosk.size(), false) || !add(elementBytes(section.second, sectionDepth), false))
                return refused();
            for (const auto& entry : kiosk) {
                if (!key(entry.first, sectionDepth + 1, false)) return refused();
                // Only the entry named "zombies" gets the collection limit; its siblings are held
                // to the ordinary table limit.
                pending.push_back({&entry.second, sectionDepth + 1, entry.first == "zombies", false});
            }
            continue;
        }
        pending.push_back({&section.second, sectionDepth, section.first == "vkzbdata", store});
    }
    while (!pending.empty()) {
        // Copied, not referenced: the pop and the pushes below would leave a reference dangling.
        const Pending item = pending.back();
        pending.pop_back();
        const gx::Value* v = item.value;
        // Adds the value's own lines only; what a container holds is added when its entries are
        // popped.
        if (!add(item.printed ? elementBytes(*v, item.depth) : 0, item.store)) return refused();
        switch (v->getType()) {
        case Type::STRING:
            // Measures the stored text, without escapes and past any NUL, and applies to unprinted
            // texts as well.
            if (limited && v->asString().size() > kMaxProfileTextBytes) return refused();
            break;
        case Type::VECTOR:
            if (!table(v->asValueVector().size(), item.collection)) return refused();
            for (const auto& element : v->asValueVector())
                pending.push_back({&element, item.depth + 1, false, item.store, item.printed});
            break;
        case Type::MAP:
            if (!table(v->asValueMap().size(), item.collection)) return refused();
            for (const auto& entry : v->asValueMap()) {
                if (!key(entry.first, item.depth + 1, item.store, item.printed)) return refused();
                pending.push_back({&entry.second, item.depth + 1, false, item.store, item.printed});
            }
            break;
        case Type::INT_KEY_MAP:
            // Not printed, but held: its entries count as values.
            if (!table(v->asIntKeyMap().size(), item.collection)) return refused();
            for (const auto& entry : v->asIntKeyMap())
                pending.push_back({&entry.second, item.depth + 1, false, item.store, false});
            break;
        default:
            break;
        }
    }
    return Sizes::Within;
}

} // namespace

Sizes sizesOf(const gx::ValueMap& profile) {
    size_t printed = 0;
    return walk(profile, true, printed);
}

size_t printedProfileBytes(const gx::ValueMap& profile) {
    // Needed only as the walk's output; the verdict is the result here.
    size_t printed = 0;
    (void)walk(profile, false, printed);
    return printed;
}

// The int fields already fit below kMax, so only negative values change there. Using |= rather
// than || matters: || would skip every clamp after the first change.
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
    // The zero is written as int64_t so that all three arguments give clampInto the same T.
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
    // Clamps the mapped counts; the keys stay as restored.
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
    // Widened before multiplying: 52,560,000 minutes times 60 is 3,153,600,000, more than a 32-bit
    // int holds.
    changed |= clampInto(m.playSeconds, int64_t(0), int64_t(kMaxPlayMinutes) * 60, "play seconds");
    changed |= clampInto(m.zombieCounter, 0, kMax, "zombie counter");
    changed |= clampInto(m.blackMarketRefreshCount, 0, kMax, "black-market refresh count");
    for (float* ratio : {&m.ratio1, &m.ratio2}) {
        // clampReal takes a double by reference, so the float goes through a copy that is written
        // back only when it changed.
        double value = *ratio;
        if (!clampReal(value, 0.0, 1.0, "ratio")) continue;
        *ratio = static_cast<float>(value);
        changed = true;
    }
    for (double& chance : m.chances) changed |= clampReal(chance, 0.0, 1.0, "chance");
    return changed;
}

// No upper test is needed, since the type itself caps the value.
int32_t clampCount(int32_t value, const char* name) {
    if (value >= 0) return value;
    gx::logAt(gx::LogLevel::Warning, "%s %d out of range; 0 taken", name, static_cast<int>(value));
    return 0;
}

// low must not exceed high. With the default bounds, 2,000,000,000 + 500,000,000 gives
// 2,147,483,647, and 10 + -25 gives 0.
int32_t saturatingAdd(int32_t a, int64_t b, int32_t low, int32_t high) {
    // b is at most 2^63 - 1 in size; a fits 32 bits: clamp b first.
    const int64_t step = std::clamp<int64_t>(b, -(int64_t(1) << 40), int64_t(1) << 40);
    // Cutting b to 2^40 either way cannot alter the result: a step that large already carries any
    // 32-bit a past either bound, and the sum stays well inside 64 bits.
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t(a) + step, low, high));
}

} // namespace restored
