/*
 * Runs queued tasks on a fixed set of worker threads. addTask appends a task and wakes one worker,
 * which takes it from the front and runs it without holding the lock. One mutex guards the queue,
 * the running count and the stop flag, and waitIdle sleeps until queue and count are both down to
 * nothing.
 */
#include "engine/audio/AudioEngineThreadPool.h"

namespace gx {
namespace experimental {

AudioEngineThreadPool::AudioEngineThreadPool(int threadCount) {
    for (int index = 0; index < threadCount; ++index) _workers.emplace_back(&AudioEngineThreadPool::threadFunc, this);
}

// Tasks still queued are run before the threads end, since a worker returns only when it finds the
// queue empty.
AudioEngineThreadPool::~AudioEngineThreadPool() {
    {
        std::lock_guard<std::mutex> lock(_queueMutex);
        _stop = true;
    }
    _taskCondition.notify_all();
    for (auto& worker : _workers)
        if (worker.joinable()) worker.join();
}

void AudioEngineThreadPool::addTask(const std::function<void()>& task) {
    std::lock_guard<std::mutex> lock(_queueMutex);
    _taskQueue.push_back(task);
    _taskCondition.notify_one();
}

void AudioEngineThreadPool::waitIdle() {
    std::unique_lock<std::mutex> lock(_queueMutex);
    _idleCondition.wait(lock, [this]() { return _taskQueue.empty() && _running == 0; });
}

void AudioEngineThreadPool::threadFunc() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock<std::mutex> lock(_queueMutex);
            _taskCondition.wait(lock, [this]() { return _stop || !_taskQueue.empty(); });
            if (_taskQueue.empty()) return; // stopping
            task = std::move(_taskQueue.front());
            _taskQueue.pop_front();
            ++_running;
        }
        task();
        // Frees what this copy of the task captured before the count drops, so waitIdle does not
        // return while the copy still holds it.
        task = nullptr;
        {
            std::lock_guard<std::mutex> lock(_queueMutex);
            --_running;
            if (_taskQueue.empty() && _running == 0) _idleCondition.notify_all();
        }
    }
}

} // namespace experimental
} // namespace gx
