#include "engine/base/Scheduler.h"

#include <climits>
#include <utility>

namespace gx {

Scheduler* Scheduler::s_mainThread = nullptr;

Scheduler* Scheduler::getMainThreadScheduler() {
    if (!s_mainThread) s_mainThread = new Scheduler();
    return s_mainThread;
}

void Scheduler::setMainThreadScheduler(Scheduler* scheduler) {
    if (scheduler == s_mainThread) return;
    if (scheduler) scheduler->retain();
    if (s_mainThread) s_mainThread->release();
    s_mainThread = scheduler;
}

// ---------------------------------------------------------------------------
// Timer

Timer::Timer() = default;

void Timer::setupTimerWithInterval(float seconds, unsigned int repeat, float delay) {
    _elapsed = -1.0f;
    _aborted = false;
    _interval = seconds;
    _delay = delay;
    _useDelay = delay > 0.0f;
    _repeat = repeat;
    _runForever = repeat == GX_REPEAT_FOREVER;
    _timesExecuted = 0;
}

void Timer::update(float dt) {
    // The first tick after set-up only starts the clock: a timer scheduled in
    // the middle of a long frame must not be charged for that frame.
    if (_elapsed == -1.0f) {
        _elapsed = 0.0f;
        _timesExecuted = 0;
        return;
    }

    _elapsed += dt;

    if (_useDelay) {
        if (_elapsed < _delay) return;
        trigger(_delay);
        // Unscheduled from its own callback: the firings owed are void.
        if (_aborted) return;
        _elapsed -= _delay;
        _timesExecuted += 1;
        _useDelay = false;
        if (!_runForever && _timesExecuted > _repeat) {
            cancel();
            return;
        }
    }

    // An interval of 0 fires once per tick with the time since the last firing.
    const float interval = (_interval > 0.0f) ? _interval : _elapsed;
    while (_elapsed >= interval) {
        trigger(interval);
        if (_aborted) break;
        _elapsed -= interval;
        _timesExecuted += 1;
        if (!_runForever && _timesExecuted > _repeat) {
            cancel();
            break;
        }
        if (_elapsed <= 0.0f) break;
    }
}

bool TimerTargetSelector::initWithSelector(Scheduler* scheduler, gxScheduleSelector selector, Ref* target,
                                           float seconds, unsigned int repeat, float delay) {
    _scheduler = scheduler;
    _target = target;
    _selector = selector;
    setupTimerWithInterval(seconds, repeat, delay);
    return true;
}

void TimerTargetSelector::trigger(float dt) {
    if (_target && _selector) (_target->*_selector)(dt);
}

void TimerTargetSelector::cancel() {
    _scheduler->unschedule(_selector, _target);
}

bool TimerTargetCallback::initWithCallback(Scheduler* scheduler, const gxSchedulerFunc& callback, void* target,
                                           const std::string& key, float seconds, unsigned int repeat, float delay) {
    _scheduler = scheduler;
    _target = target;
    _callback = callback;
    _key = key;
    setupTimerWithInterval(seconds, repeat, delay);
    return true;
}

void TimerTargetCallback::trigger(float dt) {
    if (_callback) _callback(dt);
}

void TimerTargetCallback::cancel() {
    _scheduler->unschedule(_key, _target);
}

// ---------------------------------------------------------------------------
// Scheduler records

// Per-frame entry. The lists are doubly linked with head->prev pointing at the
// tail, so appending and unlinking cost constant time.
struct Scheduler::ListEntry {
    ListEntry* prev = nullptr;
    ListEntry* next = nullptr;
    gxSchedulerFunc callback;
    void* target = nullptr;
    int priority = 0;
    bool paused = false;
    bool markedForDeletion = false;
};

struct Scheduler::HashUpdateEntry {
    ListEntry** list = nullptr;
    ListEntry* entry = nullptr;
    void* target = nullptr;
};

struct Scheduler::TimerRecord {
    std::vector<Timer*> timers; // retained
    void* target = nullptr;
    int timerIndex = 0;
    Timer* currentTimer = nullptr;
    bool currentTimerSalvaged = false;
    bool paused = false;
    TimerRecord* prev = nullptr; // insertion order
    TimerRecord* next = nullptr;
};

namespace {

// Where the timer scheduled under a key, or for a selector, stands among a
// target's timers; timers.size() when there is none.
size_t findTimer(const std::vector<Timer*>& timers, const std::string& key) {
    for (size_t i = 0; i < timers.size(); ++i) {
        auto* timer = dynamic_cast<TimerTargetCallback*>(timers[i]);
        if (timer && timer->getKey() == key) return i;
    }
    return timers.size();
}

size_t findTimer(const std::vector<Timer*>& timers, gxScheduleSelector selector) {
    for (size_t i = 0; i < timers.size(); ++i) {
        auto* timer = dynamic_cast<TimerTargetSelector*>(timers[i]);
        if (timer && timer->getSelector() == selector) return i;
    }
    return timers.size();
}

template <class E>
void listAppend(E*& head, E* item) {
    item->next = nullptr;
    if (head) {
        item->prev = head->prev;
        head->prev->next = item;
        head->prev = item;
    } else {
        head = item;
        item->prev = item;
    }
}

template <class E>
void listInsertBefore(E*& head, E* before, E* item) {
    item->prev = before->prev;
    item->next = before;
    before->prev = item;
    if (before == head)
        head = item;
    else
        item->prev->next = item;
}

template <class E>
void listDelete(E*& head, E* item) {
    if (item->prev == item) {
        head = nullptr;
    } else if (item == head) {
        item->next->prev = item->prev;
        head = item->next;
    } else {
        item->prev->next = item->next;
        if (item->next)
            item->next->prev = item->prev;
        else
            head->prev = item->prev;
    }
    item->prev = item->next = nullptr;
}

} // namespace

const int Scheduler::PRIORITY_SYSTEM = INT_MIN;
const int Scheduler::PRIORITY_NON_SYSTEM_MIN = PRIORITY_SYSTEM + 1;

Scheduler::Scheduler() {
    _functionsToPerform.reserve(30);
}

Scheduler::~Scheduler() {
    unscheduleAll();
    std::lock_guard<std::mutex> lock(_performMutex);
    _functionsToPerform.clear();
}

// ---------------------------------------------------------------------------
// Timers

Scheduler::TimerRecord* Scheduler::findTimerRecord(void* target) const {
    auto it = _hashForTimers.find(target);
    return it == _hashForTimers.end() ? nullptr : it->second;
}

Scheduler::TimerRecord* Scheduler::timerRecordToScheduleOn(void* target, bool paused) {
    TimerRecord* record = findTimerRecord(target);
    if (record && record == _currentTarget && _currentTargetSalvaged && record->timers.empty()) {
        // The target let go of every timer during one of its own timers, most
        // often because it was freed there, and this is a new object at its
        // address. It joins at the end, as any target new to the tick; the
        // old record, no longer found by its target, goes when its run ends.
        _hashForTimers.erase(target);
        record = nullptr;
    }
    return record ? record : addTimerRecord(target, paused);
}

Scheduler::TimerRecord* Scheduler::addTimerRecord(void* target, bool paused) {
    auto* record = new TimerRecord();
    record->target = target;
    record->paused = paused;
    record->timers.reserve(10);
    _hashForTimers.emplace(target, record);
    // Keep insertion order: head->prev is the tail.
    if (_timersHead) {
        record->prev = _timersTail;
        _timersTail->next = record;
    } else {
        _timersHead = record;
    }
    _timersTail = record;
    return record;
}

void Scheduler::removeTimerRecord(TimerRecord* record) {
    for (auto it = record->timers.rbegin(); it != record->timers.rend(); ++it) {
        (*it)->setAborted();
        (*it)->release();
    }
    record->timers.clear();

    if (record->prev)
        record->prev->next = record->next;
    else
        _timersHead = record->next;
    if (record->next)
        record->next->prev = record->prev;
    else
        _timersTail = record->prev;

    // A record let go during its own run may no longer own its target's
    // place in the map: a new record does.
    auto owner = _hashForTimers.find(record->target);
    if (owner != _hashForTimers.end() && owner->second == record) _hashForTimers.erase(owner);
    delete record;
}

void Scheduler::removeTimerAt(TimerRecord* record, size_t index) {
    Timer* timer = record->timers[index];
    record->timers.erase(record->timers.begin() + static_cast<ptrdiff_t>(index));
    timer->setAborted();
    timer->release();
}

void Scheduler::schedule(const gxSchedulerFunc& callback, void* target, float interval, bool paused,
                         const std::string& key) {
    schedule(callback, target, interval, GX_REPEAT_FOREVER, 0.0f, paused, key);
}

void Scheduler::schedule(const gxSchedulerFunc& callback, void* target, float interval, unsigned int repeat,
                         float delay, bool paused, const std::string& key) {
    if (!target || key.empty()) return;

    // An existing record keeps its paused flag; a known key only changes its
    // interval and does not restart the timer.
    TimerRecord* record = timerRecordToScheduleOn(target, paused);
    const size_t known = findTimer(record->timers, key);
    if (known < record->timers.size()) {
        record->timers[known]->setInterval(interval);
        return;
    }

    auto* timer = new TimerTargetCallback();
    (void)timer->initWithCallback(this, callback, target, key, interval, repeat, delay); // only stores: cannot fail
    record->timers.push_back(timer); // the record takes the creation reference
}

void Scheduler::schedule(gxScheduleSelector selector, Ref* target, float interval, bool paused) {
    schedule(selector, target, interval, GX_REPEAT_FOREVER, 0.0f, paused);
}

void Scheduler::schedule(gxScheduleSelector selector, Ref* target, float interval, unsigned int repeat, float delay,
                         bool paused) {
    if (!target || !selector) return;

    // As above: a known selector only changes its interval.
    TimerRecord* record = timerRecordToScheduleOn(target, paused);
    const size_t known = findTimer(record->timers, selector);
    if (known < record->timers.size()) {
        record->timers[known]->setInterval(interval);
        return;
    }

    auto* timer = new TimerTargetSelector();
    (void)timer->initWithSelector(this, selector, target, interval, repeat, delay); // only stores: cannot fail
    record->timers.push_back(timer);
}

namespace {

// Removes timers[i] from a record being (possibly) run by the tick: the timer
// running right now is kept alive until its own update returns, and the
// tick's index is moved back so the timer sliding into the gap is not skipped.
template <class Record, class RemoveAt>
void salvageAndRemove(Record* record, size_t i, RemoveAt removeAt) {
    Timer* timer = record->timers[i];
    if (timer == record->currentTimer && !record->currentTimerSalvaged) {
        timer->retain();
        record->currentTimerSalvaged = true;
    }
    removeAt(record, i);
    if (record->timerIndex >= static_cast<int>(i)) record->timerIndex--;
}

} // namespace

void Scheduler::unscheduleTimerAt(TimerRecord* record, size_t index) {
    salvageAndRemove(record, index, [this](TimerRecord* r, size_t idx) { removeTimerAt(r, idx); });
    if (record->timers.empty()) {
        if (_currentTarget == record)
            _currentTargetSalvaged = true;
        else
            removeTimerRecord(record);
    }
}

void Scheduler::unschedule(const std::string& key, void* target) {
    if (!target || key.empty()) return;
    TimerRecord* record = findTimerRecord(target);
    if (!record) return;

    const size_t i = findTimer(record->timers, key);
    if (i < record->timers.size()) unscheduleTimerAt(record, i);
}

void Scheduler::unschedule(gxScheduleSelector selector, Ref* target) {
    if (!target || !selector) return;
    TimerRecord* record = findTimerRecord(target);
    if (!record) return;

    const size_t i = findTimer(record->timers, selector);
    if (i < record->timers.size()) unscheduleTimerAt(record, i);
}

bool Scheduler::isScheduled(const std::string& key, void* target) const {
    TimerRecord* record = findTimerRecord(target);
    return record && findTimer(record->timers, key) < record->timers.size();
}

bool Scheduler::isScheduled(gxScheduleSelector selector, Ref* target) const {
    TimerRecord* record = findTimerRecord(target);
    return record && findTimer(record->timers, selector) < record->timers.size();
}

// ---------------------------------------------------------------------------
// Per-frame updates

void Scheduler::appendIn(ListEntry** list, const gxSchedulerFunc& callback, void* target, bool paused) {
    auto* entry = new ListEntry();
    entry->callback = callback;
    entry->target = target;
    entry->paused = paused;
    listAppend(*list, entry);

    auto* hashElement = new HashUpdateEntry();
    hashElement->target = target;
    hashElement->list = list;
    hashElement->entry = entry;
    _hashForUpdates.emplace(target, hashElement);
}

void Scheduler::priorityIn(ListEntry** list, const gxSchedulerFunc& callback, void* target, int priority, bool paused) {
    auto* entry = new ListEntry();
    entry->callback = callback;
    entry->target = target;
    entry->priority = priority;
    entry->paused = paused;

    // Before the first entry of greater priority, so equal priorities keep
    // the order in which they were scheduled.
    ListEntry* before = nullptr;
    for (ListEntry* e = *list; e; e = e->next) {
        if (priority < e->priority) {
            before = e;
            break;
        }
    }
    if (before)
        listInsertBefore(*list, before, entry);
    else
        listAppend(*list, entry);

    auto* hashElement = new HashUpdateEntry();
    hashElement->target = target;
    hashElement->list = list;
    hashElement->entry = entry;
    _hashForUpdates.emplace(target, hashElement);
}

void Scheduler::schedulePerFrame(const gxSchedulerFunc& callback, void* target, int priority, bool paused) {
    if (!target) return;

    auto it = _hashForUpdates.find(target);
    if (it != _hashForUpdates.end() && it->second->entry->markedForDeletion && _updateHashLocked) {
        // The target was let go earlier in this tick and asks again: most
        // often a new object that the allocator placed in the memory of one
        // freed a moment ago. Reviving the old entry would run the old
        // callback at the old object's place in the list, so the order of the
        // updates would follow the allocator's choice of address. The old
        // entry stays marked and leaves at the end of the tick; the target
        // gets a new entry like any target that joins during a tick.
        delete it->second;
        _hashForUpdates.erase(it);
        it = _hashForUpdates.end();
    }
    if (it != _hashForUpdates.end()) {
        ListEntry* entry = it->second->entry;
        // Same priority as asked, or inside a tick (where lists must not be
        // re-linked): keep the entry and only revive it.
        if (entry->priority == priority || _updateHashLocked) {
            entry->markedForDeletion = false;
            entry->paused = paused;
            return;
        }
        unscheduleUpdate(target);
    }

    if (priority == 0)
        appendIn(&_updates0List, callback, target, paused);
    else if (priority < 0)
        priorityIn(&_updatesNegList, callback, target, priority, paused);
    else
        priorityIn(&_updatesPosList, callback, target, priority, paused);
}

void Scheduler::removeUpdateFromHash(ListEntry* entry) {
    auto it = _hashForUpdates.find(entry->target);
    if (it == _hashForUpdates.end()) return;
    HashUpdateEntry* element = it->second;
    listDelete(*element->list, element->entry);
    _hashForUpdates.erase(it);
    delete element->entry;
    delete element;
}

void Scheduler::unscheduleUpdate(void* target) {
    if (!target) return;
    auto it = _hashForUpdates.find(target);
    if (it == _hashForUpdates.end()) return;
    if (_updateHashLocked)
        it->second->entry->markedForDeletion = true;
    else
        removeUpdateFromHash(it->second->entry);
}

bool Scheduler::isScheduledPerFrame(void* target) const {
    auto it = _hashForUpdates.find(target);
    return it != _hashForUpdates.end() && !it->second->entry->markedForDeletion;
}

void Scheduler::unscheduleAllForTarget(void* target) {
    if (!target) return;

    TimerRecord* record = findTimerRecord(target);
    if (record) {
        if (record->currentTimer && !record->currentTimerSalvaged) {
            for (Timer* t : record->timers) {
                if (t == record->currentTimer) {
                    record->currentTimer->retain();
                    record->currentTimerSalvaged = true;
                    break;
                }
            }
        }
        while (!record->timers.empty()) removeTimerAt(record, record->timers.size() - 1);

        if (_currentTarget == record)
            _currentTargetSalvaged = true;
        else
            removeTimerRecord(record);
    }

    unscheduleUpdate(target);
}

void Scheduler::unscheduleAll() {
    unscheduleAllWithMinPriority(PRIORITY_SYSTEM);
}

void Scheduler::unscheduleAllWithMinPriority(int minPriority) {
    for (TimerRecord* record = _timersHead; record;) {
        TimerRecord* next = record->next;
        unscheduleAllForTarget(record->target);
        record = next;
    }

    if (minPriority < 0) {
        for (ListEntry* entry = _updatesNegList; entry;) {
            ListEntry* next = entry->next;
            if (entry->priority >= minPriority) unscheduleUpdate(entry->target);
            entry = next;
        }
    }
    if (minPriority <= 0) {
        for (ListEntry* entry = _updates0List; entry;) {
            ListEntry* next = entry->next;
            unscheduleUpdate(entry->target);
            entry = next;
        }
    }
    for (ListEntry* entry = _updatesPosList; entry;) {
        ListEntry* next = entry->next;
        if (entry->priority >= minPriority) unscheduleUpdate(entry->target);
        entry = next;
    }
}

// ---------------------------------------------------------------------------
// Pausing

void Scheduler::pauseTarget(void* target) {
    if (TimerRecord* record = findTimerRecord(target)) record->paused = true;
    auto it = _hashForUpdates.find(target);
    if (it != _hashForUpdates.end()) it->second->entry->paused = true;
}

void Scheduler::resumeTarget(void* target) {
    if (TimerRecord* record = findTimerRecord(target)) record->paused = false;
    auto it = _hashForUpdates.find(target);
    if (it != _hashForUpdates.end()) it->second->entry->paused = false;
}

bool Scheduler::isTargetPaused(void* target) const {
    if (TimerRecord* record = findTimerRecord(target)) return record->paused;
    auto it = _hashForUpdates.find(target);
    if (it != _hashForUpdates.end()) return it->second->entry->paused;
    return false;
}

// ---------------------------------------------------------------------------
// Hand-over from other threads

void Scheduler::performFunctionInEngineThread(const std::function<void()>& function) {
    std::lock_guard<std::mutex> lock(_performMutex);
    _functionsToPerform.push_back(function);
}

size_t Scheduler::pendingFunctionCount() const {
    std::lock_guard<std::mutex> lock(_performMutex);
    return _functionsToPerform.size();
}

void Scheduler::runHandedOverFunctions() {
    // The list is only touched under its lock: another thread may be
    // appending to it at this very moment. It is swapped out whole and run
    // outside the lock, so a function may hand over further work (which then
    // waits for the next tick) without deadlocking.
    std::vector<std::function<void()>> functions;
    {
        std::lock_guard<std::mutex> lock(_performMutex);
        if (_functionsToPerform.empty()) return;
        functions.swap(_functionsToPerform);
        _functionsToPerform.reserve(30);
    }
    for (const auto& function : functions) function();
}

// ---------------------------------------------------------------------------
// The tick

void Scheduler::update(float dt) {
    _updateHashLocked = true;

    if (_timeScale != 1.0f) dt *= _timeScale;

    // Per-frame pass: negative, zero, positive. Removals during the pass only
    // mark entries, so the successor read before each callback stays valid.
    ListEntry** lists[3] = {&_updatesNegList, &_updates0List, &_updatesPosList};
    for (ListEntry** head : lists) {
        for (ListEntry* entry = *head; entry;) {
            ListEntry* next = entry->next;
            if (!entry->paused && !entry->markedForDeletion) entry->callback(dt);
            entry = next;
        }
    }

    // Timer pass, records in the order they were added.
    for (TimerRecord* record = _timersHead; record;) {
        _currentTarget = record;
        _currentTargetSalvaged = false;

        if (!record->paused) {
            for (record->timerIndex = 0; record->timerIndex < static_cast<int>(record->timers.size());
                 ++record->timerIndex) {
                record->currentTimer = record->timers[static_cast<size_t>(record->timerIndex)];
                record->currentTimerSalvaged = false;
                record->currentTimer->update(dt);
                if (record->currentTimerSalvaged) {
                    // It was unscheduled during its own run and kept alive
                    // for it; let it go now.
                    record->currentTimer->release();
                }
                record->currentTimer = nullptr;
            }
        }

        TimerRecord* next = record->next;
        if (_currentTargetSalvaged && record->timers.empty()) removeTimerRecord(record);
        record = next;
    }

    // Remove the per-frame entries marked during the tick. An entry whose
    // target was scheduled again during the tick no longer owns the target's
    // map element (the new entry does): it is only unlinked.
    for (ListEntry** head : lists) {
        for (ListEntry* entry = *head; entry;) {
            ListEntry* next = entry->next;
            if (entry->markedForDeletion) {
                auto owner = _hashForUpdates.find(entry->target);
                if (owner != _hashForUpdates.end() && owner->second->entry == entry) {
                    removeUpdateFromHash(entry);
                } else {
                    listDelete(*head, entry);
                    delete entry;
                }
            }
            entry = next;
        }
    }

    _updateHashLocked = false;
    _currentTarget = nullptr;

    runHandedOverFunctions();
}

} // namespace gx
