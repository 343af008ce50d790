// The worker pool. A job is published under the mutex with a new generation
// number; the pool threads it needs wake, take items from an atomic counter
// until none is left, and report back; the caller takes items too and then
// sleeps until the last lane is done.
#include "model/worker_pool.h"

#include <sched.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

class WorkerPool {
  public:
    ~WorkerPool() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& thread : threads_) thread.join();
    }

    void Run(int lanes, int count, const std::function<void(int, int)>& work) {
        std::lock_guard<std::mutex> oneJob(jobMutex_);
        Grow(lanes - 1);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            work_ = &work;
            count_ = count;
            next_.store(0, std::memory_order_relaxed);
            helpers_ = lanes - 1;
            busy_ = lanes - 1;
            ++generation_;
        }
        wake_.notify_all();
        TakeItems(0);
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [this] { return busy_ == 0; });
        work_ = nullptr;
    }

  private:
    void Grow(int helpers) {
        while (static_cast<int>(threads_.size()) < helpers) {
            const int lane = static_cast<int>(threads_.size()) + 1;
            threads_.emplace_back([this, lane] { Serve(lane); });
        }
    }

    void TakeItems(int lane) {
        for (;;) {
            const int item = next_.fetch_add(1, std::memory_order_relaxed);
            if (item >= count_) return;
            (*work_)(item, lane);
        }
    }

    void Serve(int lane) {
        long long seen = 0;
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock,
                       [&] { return stopping_ || (generation_ != seen && lane <= helpers_); });
            if (stopping_) return;
            seen = generation_;
            lock.unlock();
            TakeItems(lane);
            lock.lock();
            if (--busy_ == 0) done_.notify_one();
        }
    }

    std::mutex jobMutex_;  // one job at a time, whichever thread asks
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::vector<std::thread> threads_;
    const std::function<void(int, int)>* work_ = nullptr;
    int count_ = 0;
    std::atomic<int> next_{0};
    int helpers_ = 0;  // pool lanes that take part in the current job
    int busy_ = 0;     // of those, the ones not yet done
    long long generation_ = 0;
    bool stopping_ = false;
};

WorkerPool& Pool() {
    static WorkerPool pool;
    return pool;
}

}  // namespace

void ParallelFor(int lanes, int count, const std::function<void(int item, int lane)>& work) {
    if (lanes > count) lanes = count;
    if (lanes <= 1) {
        for (int item = 0; item < count; ++item) work(item, 0);
        return;
    }
    Pool().Run(lanes, count, work);
}

// The cores this process may run on (a CPU set or taskset can give fewer than
// the machine has), else the machine's count.
int HardwareThreads() {
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        const int n = CPU_COUNT(&allowed);
        if (n > 0) return n;
    }
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? static_cast<int>(n) : 1;
}

bool ParseLaneCount(const char* text, int* lanes) {
    if (text == nullptr || text[0] == '\0') return false;
    long value = 0;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9') return false;
        value = value * 10 + (*c - '0');
        if (value > kMaxLanes) return false;
    }
    if (value < 1) return false;
    *lanes = static_cast<int>(value);
    return true;
}
