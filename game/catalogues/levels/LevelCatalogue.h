#pragma once

// The level catalogue's entries: what each level number writes into its
// LevelInfo between the defaults and the common steps. The entries are
// tables; a position given without a point is placed on the ground (y 0, a
// ground height of every theme), spread evenly from left to right inside the
// level's bounds.

#include <map>
#include <vector>

class LevelInfo;

namespace level_catalogue {

enum Theme : int { kSwamp = 0, kBeach = 1, kSnow = 2, kCity = 3, kLagoon = 4 };
enum Extra : unsigned { kNone = 0, kLowFloor = 1, kFixedTrees = 2 };

struct Pit {
    int id = 0;
    bool placed = false;
    float x = 0;
    float y = 0;
    int flags = 0;
    int capacity = -1;
    std::vector<int> roster;

    Pit(int positionId) : id(positionId) {} // NOLINT: a bare id reads as a pit
    Pit(int positionId, float px, float py = 0) : id(positionId), placed(true), x(px), y(py) {}
    Pit with(int options) const {
        Pit p = *this;
        p.flags = options;
        return p;
    }
    Pit holding(int count) const {
        Pit p = *this;
        p.capacity = count;
        return p;
    }
    Pit releasing(std::vector<int> indices) const {
        Pit p = *this;
        p.roster = std::move(indices);
        return p;
    }
};

// A roster record: gameplay kind and traits; level -1 = made without a
// zombie level.
struct Member {
    int kind = 0;
    int skill = 0;
    int evade = 0;
    int armor = 0;
    int level = -1;
};

struct Entry {
    int level;
    int theme;
    float left;
    float right;
    int minZombies;
    int maxZombies;
    float leftEdge;
    float rightEdge;
    std::vector<Pit> pits;
    std::vector<Member> roster;
    unsigned extras;
    float shipEntryAdd;
    float shipEntryX;
};

// Writes a table entry: counts, theme, bounds, edges, the ship's entry
// height, the floor and tree switches, then the roster, then the pits.
void applyTableEntry(LevelInfo& info, const Entry& entry);

bool hasEntry(int level);
// Runs the number's entry; false when it has none.
bool applyEntry(LevelInfo& info, int level);
// The first tutorial level, which stands for every number without an entry.
void applyFallbackEntry(LevelInfo& info);

// The tables of each range (the number's entry, or null).
// A table's entries by level number, and the entry of one number (null when
// the table has none).
using EntryTable = std::map<int, Entry>;
EntryTable indexByLevel(const std::vector<Entry>& entries);
const Entry* findEntry(const EntryTable& table, int level);

const Entry* swampToSnowEntry(int level);   // 2..122
const Entry* cityAndLagoonEntry(int level); // 125..183
const Entry* specialEntry(int level);       // 184..219
// What the special levels write beyond their table row.
void applySpecialExtras(LevelInfo& info, int level);

} // namespace level_catalogue
