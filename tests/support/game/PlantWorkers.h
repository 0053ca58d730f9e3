#pragma once

// A plant worker for the homeland's tests: a level-1, quality-1 zombie of
// kind 101 with `match` in the skill a plant asks for (strength) and `other`
// in the rest, numbered `number` in the collection.

#include "game/data/save/GameDataRecords.h"

#include <memory>

namespace gx::test {

inline std::shared_ptr<StoredZombiesDataObject> plantWorker(int match, int other, int number = 0,
                                                            float reduction = 0.0f) {
    auto z = std::make_shared<StoredZombiesDataObject>();
    z->type = 101;
    z->number = number;
    z->quality = 1;
    z->level = 1;
    z->strength = match;
    z->power = z->intelligence = z->agile = z->master = other;
    z->timeReductionBonus = reduction;
    return z;
}

} // namespace gx::test
