#pragma once
// The threads on which sound files are decoded. Tasks start in the order they
// were added, as many at a time as there are threads.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace gx {
namespace experimental {

class AudioEngineThreadPool {
public:
    explicit AudioEngineThreadPool(int threadCount = 4);
    ~AudioEngineThreadPool();
    AudioEngineThreadPool(const AudioEngineThreadPool&) = delete;
    AudioEngineThreadPool& operator=(const AudioEngineThreadPool&) = delete;

    void addTask(const std::function<void()>& task);
    /** Blocks until the queue is empty and no task is running. */
    void waitIdle();

private:
    void threadFunc();

    std::vector<std::thread> _workers;
    std::deque<std::function<void()>> _taskQueue;
    std::mutex _queueMutex;
    std::condition_variable _taskCondition;
    std::condition_variable _idleCondition;
    int _running = 0;
    bool _stop = false;
};

} // namespace experimental
} // namespace gx
