#pragma once

#include "engine/base/Ref.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace gx {

class Scheduler;

// A scheduled callback taking the frame's delta time.
using gxSchedulerFunc = std::function<void(float)>;

// Repeat count meaning "fire forever" (one less than the largest 32-bit value).
constexpr unsigned int GX_REPEAT_FOREVER = 0xFFFFFFFFu - 1;

// One scheduled timer: counts elapsed time and fires at its interval, after an
// optional delay, a set number of times or forever.
class Timer : public Ref {
public:
    ~Timer() override = default;

    void setupTimerWithInterval(float seconds, unsigned int repeat, float delay);

    // Advances the timer by one tick; may call trigger() several times.
    void update(float dt);

    virtual void trigger(float dt) = 0;
    virtual void cancel() = 0;

    float getInterval() const { return _interval; }
    void setInterval(float interval) { _interval = interval; }
    float getElapsed() const { return _elapsed; }
    unsigned int getTimesExecuted() const { return _timesExecuted; }
    unsigned int getRepeat() const { return _repeat; }
    float getDelay() const { return _delay; }
    bool isRunForever() const { return _runForever; }
    // Set by the scheduler when it lets go of the timer: a firing still in
    // progress makes no further ones.
    void setAborted() { _aborted = true; }
    bool isAborted() const { return _aborted; }

protected:
    Timer();

    Scheduler* _scheduler = nullptr;
    float _elapsed = -1.0f; // -1: set up, clock not started yet
    bool _runForever = false;
    bool _useDelay = false;
    unsigned int _timesExecuted = 0;
    unsigned int _repeat = 0;
    float _delay = 0.0f;
    float _interval = 0.0f;
    bool _aborted = false;
};

class TimerTargetSelector : public Timer {
public:
    TimerTargetSelector() = default;
    [[nodiscard]] bool initWithSelector(Scheduler* scheduler, gxScheduleSelector selector, Ref* target, float seconds,
                                        unsigned int repeat, float delay);

    gxScheduleSelector getSelector() const { return _selector; }

    void trigger(float dt) override;
    void cancel() override;

protected:
    Ref* _target = nullptr;
    gxScheduleSelector _selector = nullptr;
};

class TimerTargetCallback : public Timer {
public:
    TimerTargetCallback() = default;
    [[nodiscard]] bool initWithCallback(Scheduler* scheduler, const gxSchedulerFunc& callback, void* target,
                                        const std::string& key, float seconds, unsigned int repeat, float delay);

    const gxSchedulerFunc& getCallback() const { return _callback; }
    const std::string& getKey() const { return _key; }

    void trigger(float dt) override;
    void cancel() override;

protected:
    void* _target = nullptr;
    gxSchedulerFunc _callback;
    std::string _key;
};

// The engine's clock. Once per frame the director calls update(dt); the
// scheduler runs the per-frame callbacks in priority order, advances every
// timer, then runs the functions handed over from other threads.
// Targets are keys only: the scheduler never retains them.
class Scheduler : public Ref {
public:
    // Priority of the action manager's per-frame update: runs before everything else.
    static const int PRIORITY_SYSTEM;
    // Lowest priority a game object should use (PRIORITY_SYSTEM + 1).
    static const int PRIORITY_NON_SYSTEM_MIN;

    Scheduler();
    ~Scheduler() override;

    // The scheduler of the engine's main thread, through which lower layers
    // (audio, HTTP, texture loading) hand work back to the main thread. The
    // first caller makes it; the director runs it and registers any scheduler
    // it is given instead. Held (retained) here. Main thread only.
    static Scheduler* getMainThreadScheduler();
    // The registered one without making one: null when there is none.
    static Scheduler* peekMainThreadScheduler() { return s_mainThread; }
    static void setMainThreadScheduler(Scheduler* scheduler);

    float getTimeScale() const { return _timeScale; }
    void setTimeScale(float timeScale) { _timeScale = timeScale; }

    // The tick. Main thread only.
    void update(float dt);

    // Callback timers, keyed by (target, key). Re-scheduling an existing key
    // only changes its interval.
    void schedule(const gxSchedulerFunc& callback, void* target, float interval, unsigned int repeat, float delay,
                  bool paused, const std::string& key);
    void schedule(const gxSchedulerFunc& callback, void* target, float interval, bool paused, const std::string& key);

    // Selector timers, keyed by (target, selector).
    void schedule(gxScheduleSelector selector, Ref* target, float interval, unsigned int repeat, float delay,
                  bool paused);
    void schedule(gxScheduleSelector selector, Ref* target, float interval, bool paused);

    // Per-frame update of the target's update(dt), at the given priority.
    template <class T>
    void scheduleUpdate(T* target, int priority, bool paused) {
        schedulePerFrame([target](float dt) { target->update(dt); }, target, priority, paused);
    }
    void schedulePerFrame(const gxSchedulerFunc& callback, void* target, int priority, bool paused);

    void unschedule(const std::string& key, void* target);
    void unschedule(gxScheduleSelector selector, Ref* target);
    void unscheduleUpdate(void* target);
    void unscheduleAllForTarget(void* target);
    void unscheduleAll();
    void unscheduleAllWithMinPriority(int minPriority);

    bool isScheduled(const std::string& key, void* target) const;
    bool isScheduled(gxScheduleSelector selector, Ref* target) const;
    // Whether the target has a per-frame entry that is not marked for removal.
    bool isScheduledPerFrame(void* target) const;

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

    // Hands a function to the main thread: it runs at the end of the next
    // unpaused tick. Callable from any thread.
    void performFunctionInEngineThread(const std::function<void()>& function);

    // Number of handed-over functions waiting for the next tick (any thread).
    size_t pendingFunctionCount() const;

private:
    struct ListEntry;
    struct HashUpdateEntry;
    struct TimerRecord;

    void appendIn(ListEntry** list, const gxSchedulerFunc& callback, void* target, bool paused);
    void priorityIn(ListEntry** list, const gxSchedulerFunc& callback, void* target, int priority, bool paused);
    void removeUpdateFromHash(ListEntry* entry);
    void removeTimerRecord(TimerRecord* record);
    TimerRecord* findTimerRecord(void* target) const;
    // The record a new timer of `target` joins: its own, or a new one at the
    // end when the one it has was emptied during its own run.
    TimerRecord* timerRecordToScheduleOn(void* target, bool paused);
    TimerRecord* addTimerRecord(void* target, bool paused);
    void removeTimerAt(TimerRecord* record, size_t index);
    // Unschedules one timer of a record, and the record with its last timer (later, when the
    // tick is running it).
    void unscheduleTimerAt(TimerRecord* record, size_t index);
    void runHandedOverFunctions();

    float _timeScale = 1.0f;

    ListEntry* _updatesNegList = nullptr; // priority < 0
    ListEntry* _updates0List = nullptr;   // priority == 0
    ListEntry* _updatesPosList = nullptr; // priority > 0
    std::unordered_map<void*, HashUpdateEntry*> _hashForUpdates;

    // Timer records by target, plus their insertion order (the tick walks
    // records in the order they were added).
    std::unordered_map<void*, TimerRecord*> _hashForTimers;
    TimerRecord* _timersHead = nullptr;
    TimerRecord* _timersTail = nullptr;

    TimerRecord* _currentTarget = nullptr;
    bool _currentTargetSalvaged = false;
    bool _updateHashLocked = false; // true while update() walks its lists

    std::vector<std::function<void()>> _functionsToPerform;
    mutable std::mutex _performMutex;

    static Scheduler* s_mainThread;
};

} // namespace gx
