/*
 * Loads, checks and saves the kiosk record, and pays out what the machines finished while the
 * player was away. The record is read once on first use, from its own key or else from the old
 * save, and later calls reuse _kiosk. Saving stamps it with the current time; the payout uses that
 * stamp as a gate, while the amounts follow from the production start kept with each machine.
 */
#include "game/core/shell/Clock.h"
#include "game/core/shell/QMUtils.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/data/save/OldData.h"
#include "game/core/shell/SaveLoadWrapper.h"
#include "game/catalogues/kiosk/MachineInfo.h"

#include <algorithm>
#include <cmath>

namespace {
const char kKioskKey[] = "ujfhvndjnjn";

// Tries machines 1 to 31 at levels 0 to 5, 186 pairs in all. New machines or levels need wider
// bounds here, or their ids are dropped on load.
bool isKnownProductId(int id) {
    for (int machine = 1; machine <= 31; ++machine)
        for (int level = 0; level <= 5; ++level)
            if (MachineInfo::productIdForMachine(machine, level) == id) return true;
    return false;
}
} // namespace

std::shared_ptr<GameDataForKiosk> GameData::getKioskData() {
    loadKioskData();
    return _kiosk;
}

void GameData::loadKioskData() {
    if (_kiosk) return;
    // Set before parsing or saving, since both can end in saveKioskData, which calls this method
    // again; the check above then returns instead of loading without end.
    _kiosk = std::make_shared<GameDataForKiosk>();
    gx::ValueMap dict = qm::SaveLoadWrapper::loadDictionary(kKioskKey);
    if (dict.empty()) dict = getOldSavedValue(kKioskKey);
    if (!dict.empty()) {
        parseKioskData(dict);
        return;
    }
    const double now = getCurrentTime();
    _kiosk->lastProductId = 0;
    _kiosk->lastSaveTime = now;
    _kiosk->spareCounter = 3;
    _kiosk->freeBoostTime = now;
    _kiosk->freeBoostPending = true;
    noteSaveFailure(saveKioskData(), "kiosk");
}

void GameData::parseKioskData(const gx::ValueMap& d) {
    if (!_kiosk) _kiosk = std::make_shared<GameDataForKiosk>();
    GameDataForKiosk& k = *_kiosk;
    const double now = getCurrentTime();
    const gx::Value product = QMUtils::getValueForKey(d, "gngjjgde1");
    k.lastProductId = 0;
    if (QMUtils::isIntegerValue(product)) {
        const int id = QMUtils::getIntegerValue(product);
        if (isKnownProductId(id)) k.lastProductId = id;
    }
    const gx::Value zombies = QMUtils::getValueForKey(d, "zombies");
    const bool movedZombies = zombies.getType() == gx::Value::Type::VECTOR;
    if (movedZombies) {
        // An older kiosk record carried the zombie collection.
        parseZombieCollection(zombies.asValueVector());
        noteSaveFailure(saveZombieCollection(), "zombies");
    }
    const gx::Value last = QMUtils::getValueForKey(d, "gngjjgde4");
    // A stamp later than the clock is pulled back to it: 500 saved with the clock at 400 loads as
    // 400. A number not stored as a double counts as missing.
    k.lastSaveTime = last.getType() == gx::Value::Type::DOUBLE ? std::min(last.asDouble(), now) : now;
    const gx::Value spare = QMUtils::getValueForKey(d, "gngjjgde5");
    // Kept within 0 to 3, so a saved 7 loads as 3 and -1 as 0.
    k.spareCounter = QMUtils::isIntegerValue(spare) ? std::clamp(QMUtils::getIntegerValue(spare), 0, 3) : 3;
    const gx::Value boostTime = QMUtils::getValueForKey(d, "gngjjgde6");
    k.freeBoostTime = boostTime.getType() == gx::Value::Type::DOUBLE ? std::min(boostTime.asDouble(), now) : 0.0;
    const gx::Value pending = QMUtils::getValueForKey(d, "gngjjgde7");
    k.freeBoostPending = pending.getType() == gx::Value::Type::INTEGER || pending.getType() == gx::Value::Type::BOOLEAN
                             ? pending.asBool()
                             : true;
    // Saved at once without the zombie list, so the move happens only once.
    if (movedZombies) noteSaveFailure(saveKioskData(), "kiosk");
}

// The keys and value types have to match what parseKioskData accepts; otherwise a field silently
// falls back to its default at the next load.
gx::ValueMap GameData::dictionaryForKioskData() {
    loadKioskData();
    const GameDataForKiosk& k = *_kiosk;
    gx::ValueMap d;
    d["gngjjgde1"] = gx::Value(k.lastProductId);
    d["gngjjgde4"] = gx::Value(k.lastSaveTime);
    d["gngjjgde5"] = gx::Value(k.spareCounter);
    d["gngjjgde6"] = gx::Value(k.freeBoostTime);
    d["gngjjgde7"] = gx::Value(k.freeBoostPending);
    return d;
}

bool GameData::saveKioskData() {
    loadKioskData();
    _kiosk->lastSaveTime = getCurrentTime();
    return qm::SaveLoadWrapper::saveDictionary(dictionaryForKioskData(), kKioskKey);
}

void GameData::collectOfflineMachineIncome() {
    loadAllMachineData();
    loadKioskData();
    const double now = getCurrentTime();
    // With the clock at or before the last kiosk save nothing is credited.
    if (now - _kiosk->lastSaveTime > 0) {
        for (const auto& m : MachineList(_machines)) {
            if (!m->producing) continue;
            const auto info = MachineInfo::infoForMachineWithLevel(m->machineId, m->level, m->productUpgradeLevel);
            const int capacity = info->productsPerRun;
            const int batch = info->runSeconds;
            const long long elapsed = std::llround(now - m->productionStart);
            if (m->productsMade > capacity) m->productsMade = capacity;
            const long long counted = std::max<long long>(0, std::min<long long>(elapsed, batch));
            // A boosted run counts as complete whatever the time. Otherwise a run of 600 with
            // capacity 4 yields one product per 150, so 400 elapsed gives floor(2.67) = 2. The
            // zero test below avoids a division by zero.
            int finished = capacity;
            if (!m->boosted)
                finished =
                    capacity > 0 && batch > 0
                        ? static_cast<int>(std::floor(static_cast<float>(counted) /
                                                      (static_cast<float>(batch) / static_cast<float>(capacity))))
                        : 0;
            // productsMade holds what was already paid, so a second call pays just the difference:
            // 2 finished with 1 made gives 1.
            const int fresh = std::max(0, finished - m->productsMade);
            if (fresh >= 1) {
                const int price =
                    ProductsInfo::createWithProductId(MachineInfo::productIdForMachine(m->machineId, m->level))
                        ->salePrice;
                m->productsMade += fresh;
                m->soldWhileAway = QMUtils::saturatingAdd(m->soldWhileAway, fresh);
                // Multiplied in 64 bits and capped at the largest int before the cast, so a large
                // sale can't wrap to a negative amount.
                addCash(static_cast<int>(std::min<long long>(static_cast<long long>(fresh) * price, 2147483647LL)),
                        true);
            }
            if (m->productsMade >= capacity) finishMachineProduction(*m);
            noteSaveFailure(saveMachineData(*m), "machine");
        }
    }
    noteSaveFailure(saveKioskData(), "kiosk");
}
