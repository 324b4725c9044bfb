#pragma once
// Work on a stream of batches by a few threads at once, each batch's results kept in the order
// the batches were handed in: the caller reads the next batch while threads work on the
// earlier ones, and helps them itself when too many wait. With no worker thread every batch is
// worked on at once by the caller, so the results are the same either way.

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace velmora {

template <typename Batch> class BatchRunner {
public:
    // `work` must not throw: it records a failure in the batch.
    BatchRunner(std::function<void(Batch &)> work, unsigned worker_count) : work_(std::move(work)) {
        for (unsigned i = 0; i < worker_count; ++i) {
            try {
                workers_.emplace_back([this] { work_until_done(); });
            } catch (const std::system_error &) {
                break; // fewer threads, or none: the caller does the rest
            }
        }
    }
    ~BatchRunner() { stop(); }
    BatchRunner(const BatchRunner &) = delete;
    BatchRunner &operator=(const BatchRunner &) = delete;

    void submit(Batch batch) {
        Batch *handed = &batches_.emplace_back(std::move(batch));
        if (workers_.empty()) {
            work_(*handed);
            return;
        }
        Batch *to_help_with = nullptr;
        {
            std::lock_guard lock(mutex_);
            pending_.push_back(handed);
            if (pending_.size() > 2 * workers_.size()) {
                to_help_with = pending_.front();
                pending_.pop_front();
            }
        }
        work_available_.notify_one();
        if (to_help_with != nullptr) {
            work_(*to_help_with);
        }
    }

    // Waits until every batch is done and gives them all, in the order handed in.
    std::deque<Batch> finish() {
        stop();
        return std::move(batches_);
    }

    // A sensible number of worker threads beside the caller's for this machine.
    static unsigned workers_for_this_machine() {
        const unsigned cores = std::thread::hardware_concurrency();
        return cores <= 1 ? 0 : std::min(cores - 1, 3u);
    }

private:
    void work_until_done() {
        for (;;) {
            Batch *batch = nullptr;
            {
                std::unique_lock lock(mutex_);
                work_available_.wait(lock, [this] { return !pending_.empty() || done_; });
                if (pending_.empty()) {
                    return;
                }
                batch = pending_.front();
                pending_.pop_front();
            }
            work_(*batch);
        }
    }

    void stop() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        work_available_.notify_all();
        for (std::thread &worker : workers_) {
            if (worker.joinable()) {
                worker.join();
            }
        }
    }

    std::function<void(Batch &)> work_;
    std::deque<Batch> batches_; // every batch handed in; a deque keeps their addresses
    std::mutex mutex_;
    std::condition_variable work_available_;
    std::deque<Batch *> pending_;
    bool done_ = false;
    std::vector<std::thread> workers_;
};

} // namespace velmora
