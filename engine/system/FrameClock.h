#pragma once

#include <cstdint>

namespace gx {

/**
 * The time source of the frame loop.
 *
 * The director measures its delta time with it and the frame pacer (DirectorCaller) waits on it
 * between frames. The real clock is a monotonic clock, so a wall-clock adjustment never produces a
 * negative or huge frame time. Tests install a ManualFrameClock and drive time by hand, which makes
 * frame-loop tests exact and instant.
 *
 * Times are whole microseconds from an arbitrary origin.
 */
class FrameClock {
public:
    virtual ~FrameClock() = default;

    /** Reads the clock. Returns false when the clock cannot be read (out is left unchanged). */
    virtual bool now(int64_t& microseconds) = 0;

    /**
     * Blocks until the clock reads at least the given time. The real clock sleeps; a manual clock
     * jumps forward to that time (never backwards).
     */
    virtual void waitUntil(int64_t microseconds) = 0;

    /** The clock the engine uses: the installed one, else the process-wide steady clock. */
    static FrameClock* getInstance();

    /**
     * Installs the clock the engine uses (not owned; the caller keeps it alive while installed).
     * nullptr puts the steady clock back.
     */
    static void setInstance(FrameClock* clock);
};

/** The real clock: std::chrono::steady_clock; waits by sleeping. */
class SteadyFrameClock : public FrameClock {
public:
    bool now(int64_t& microseconds) override;
    void waitUntil(int64_t microseconds) override;
};

/**
 * A clock that only moves when told to. waitUntil jumps to the requested time, so a paced loop
 * driven by it runs as fast as the CPU allows while seeing exact frame times.
 */
class ManualFrameClock : public FrameClock {
public:
    explicit ManualFrameClock(int64_t startMicroseconds = 0) : _now(startMicroseconds) {}

    bool now(int64_t& microseconds) override;
    void waitUntil(int64_t microseconds) override;

    /** Moves the clock by the given amount (may be negative, to model a clock that steps back). */
    void advance(int64_t microseconds) { _now += microseconds; }
    void advanceSeconds(double seconds) { _now += static_cast<int64_t>(seconds * 1e6 + (seconds >= 0 ? 0.5 : -0.5)); }
    void set(int64_t microseconds) { _now = microseconds; }
    int64_t get() const { return _now; }

    /** While set, now() reports a failed reading. */
    void setFailing(bool failing) { _failing = failing; }

private:
    int64_t _now;
    bool _failing = false;
};

} // namespace gx
