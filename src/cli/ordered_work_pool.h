// Work on a stream of inputs shared by a few threads, the results handed on in the inputs'
// order on the thread that gives the inputs. A run over thousands of files then reads them on
// every core while its output stays as if they were read one by one: the writer of the results
// is never called from two threads, and what an input gives (an error included) stays at its
// place.
//
// Any kind of input goes through it: the pool knows only that an Input is worked into an
// Output. Memory stays bounded: at most `jobs` inputs are worked on at once and at most
// kResultsPerJob * jobs results wait for their turn, whatever the number of inputs.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace hmr {

// The workers a pool takes by default: the cores the system reports, at least one.
inline std::size_t default_job_count() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : cores;
}

template <typename Input, typename Output>
class OrderedWorkPool final {
public:
    // How many results per worker may wait for an earlier input to be done: enough that one
    // slow input does not stop the others at once.
    static constexpr std::size_t kResultsPerJob = 4;

    using Work = std::function<Output(const Input&)>;
    using Deliver = std::function<void(Output&)>;

    // `work` runs on the workers (several at once: it must not share unguarded state);
    // `deliver` runs on the thread that calls submit() and finish(), in the inputs' order. With
    // one job there is no thread: each input is worked and delivered inside submit().
    OrderedWorkPool(std::size_t jobs, Work work, Deliver deliver)
        : work_(std::move(work)),
          deliver_(std::move(deliver)),
          window_(kResultsPerJob * (jobs == 0 ? 1 : jobs)) {
        if (jobs > 1) {
            workers_.reserve(jobs);
            for (std::size_t i = 0; i < jobs; ++i) {
                try {
                    workers_.emplace_back([this] { work_until_stopped(); });
                } catch (const std::system_error&) {
                    // The system gives no more threads: the ones it gave do the work (or,
                    // with none, submit() itself).
                    break;
                }
            }
        }
    }

    OrderedWorkPool(const OrderedWorkPool&) = delete;
    OrderedWorkPool& operator=(const OrderedWorkPool&) = delete;

    // Stops the workers: inputs not yet begun are dropped, those begun are finished and their
    // results dropped. Reached early when `deliver` throws (the output is lost: the rest of the
    // inputs is not read for nothing).
    ~OrderedWorkPool() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
            queue_.clear();
        }
        work_ready_.notify_all();
        for (std::thread& worker : workers_) {
            worker.join();
        }
    }

    // Queues one input; delivers every result whose turn has come, waiting while the pool
    // holds as many inputs as it may. An exception from `work` is thrown here, in the input's
    // turn, as is one from `deliver`.
    void submit(Input input) {
        if (workers_.empty()) {
            Output output = work_(input);
            deliver_(output);
            return;
        }
        std::unique_lock lock(mutex_);
        while (submitted_ - delivered_ >= window_) {
            if (!deliver_ready(lock)) {
                result_ready_.wait(lock);
            }
        }
        queue_.emplace_back(submitted_++, std::move(input));
        lock.unlock();
        work_ready_.notify_one();
        lock.lock();
        deliver_ready(lock);
    }

    // Delivers the results of every input submitted, in order.
    void finish() { deliver_until(0); }

    // Delivers results, in order, until at most `waiting` inputs submitted are not yet
    // delivered: a caller whose inputs differ much in size bounds what they hold at once.
    void deliver_until(std::size_t waiting) {
        std::unique_lock lock(mutex_);
        while (submitted_ - delivered_ > waiting) {
            if (!deliver_ready(lock)) {
                result_ready_.wait(lock);
            }
        }
    }

private:
    struct Result {
        std::optional<Output> output;
        std::exception_ptr error;
    };

    void work_until_stopped() {
        std::unique_lock lock(mutex_);
        for (;;) {
            work_ready_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) {
                return;
            }
            auto [number, input] = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            Result result;
            try {
                result.output.emplace(work_(input));
            } catch (...) {
                result.error = std::current_exception();
            }
            lock.lock();
            done_.emplace(number, std::move(result));
            if (number == delivered_) {
                result_ready_.notify_one();
            }
        }
    }

    // Delivers the results that are next in order, the lock released meanwhile; false when the
    // next one is not done yet.
    bool deliver_ready(std::unique_lock<std::mutex>& lock) {
        bool delivered_any = false;
        for (auto it = done_.find(delivered_); it != done_.end(); it = done_.find(delivered_)) {
            Result result = std::move(it->second);
            done_.erase(it);
            ++delivered_;
            delivered_any = true;
            lock.unlock();
            if (result.error) {
                lock.lock();
                std::rethrow_exception(result.error);
            }
            try {
                deliver_(*result.output);
            } catch (...) {
                lock.lock();
                throw;
            }
            lock.lock();
        }
        return delivered_any;
    }

    Work work_;
    Deliver deliver_;
    const std::size_t window_;
    std::mutex mutex_;
    std::condition_variable work_ready_;
    std::condition_variable result_ready_;
    std::deque<std::pair<std::size_t, Input>> queue_;
    std::map<std::size_t, Result> done_;
    std::size_t submitted_ = 0;
    std::size_t delivered_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace hmr
