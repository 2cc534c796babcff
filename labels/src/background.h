// A queue whose items are consumed in order on a thread of its own, handed
// over in batches so that the two sides meet once per batch, not per item.
//
// The consumer's first error stops the consuming: the items after it are
// dropped, and Push and Drain throw that error from then on. Where no thread
// can be started, the items are consumed in Push itself.
//
// A queue made to keep `spares` gives consumed items back (TakeSpare), so
// that items holding storage are filled again on the pushing side instead
// of being freed on one thread and made anew on the other.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace labels {

template <typename T>
class TBackgroundQueue {
public:
    using Consume = std::function<void(T&)>;

    explicit TBackgroundQueue(Consume consume, std::size_t batch = 256, std::size_t spares = 0)
        : consume_(std::move(consume)), batch_(batch), spares_(spares)
    {
        try {
            thread_.emplace([this] { run(); });
        } catch (const std::system_error&) {
            thread_.reset();
        }
    }

    // Waits for the items given so far; an error of theirs is dropped.
    ~TBackgroundQueue()
    {
        try {
            finish();
        } catch (...) {
        }
    }

    TBackgroundQueue(const TBackgroundQueue&) = delete;
    TBackgroundQueue& operator=(const TBackgroundQueue&) = delete;

    void Push(T item)
    {
        if (!thread_) {
            rethrow();
            consumeGuarded(item);
            keepSpare(item);
            rethrow();
            return;
        }
        outgoing_.push_back(std::move(item));
        if (outgoing_.size() >= batch_)
            handOver();
        rethrow();
    }

    // Moves a consumed item into `out`, in whatever state the consumer left
    // it; false when the queue keeps none.
    bool TakeSpare(T& out)
    {
        std::lock_guard lock(mutex_);
        if (spare_.empty())
            return false;
        out = std::move(spare_.back());
        spare_.pop_back();
        return true;
    }

    // Returns once every item given is consumed; throws the consumer's error.
    void Drain()
    {
        if (thread_) {
            handOver();
            std::unique_lock lock(mutex_);
            done_.wait(lock, [&] { return incoming_.empty() && !busy_; });
        }
        rethrow();
    }

private:
    // Hands the items kept here to the thread; waits while it has more than
    // a few batches still to do.
    void handOver()
    {
        if (outgoing_.empty())
            return;
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return incoming_.size() < 8 * batch_; });
        if (incoming_.empty()) {
            incoming_.swap(outgoing_);
        } else {
            for (T& item : outgoing_)
                incoming_.push_back(std::move(item));
        }
        outgoing_.clear();
        lock.unlock();
        ready_.notify_one();
    }

    void run()
    {
        std::vector<T> work;
        for (;;) {
            {
                std::unique_lock lock(mutex_);
                busy_ = false;
                done_.notify_all();
                ready_.wait(lock, [&] { return !incoming_.empty() || closing_; });
                if (incoming_.empty())
                    return;
                work.swap(incoming_);
                busy_ = true;
            }
            done_.notify_all();
            for (T& item : work)
                consumeGuarded(item);
            if (spares_ > 0) {
                std::lock_guard lock(mutex_);
                for (T& item : work)
                    keepSpare(item);
            }
            work.clear();
        }
    }

    // Under the mutex where there is a thread.
    void keepSpare(T& item)
    {
        if (spare_.size() < spares_)
            spare_.push_back(std::move(item));
    }

    void consumeGuarded(T& item)
    {
        if (failed())
            return;
        try {
            consume_(item);
        } catch (...) {
            std::lock_guard lock(errorMutex_);
            error_ = std::current_exception();
            failed_ = true;
        }
    }

    bool failed() const { return failed_; }

    void rethrow()
    {
        if (!failed_)
            return;
        std::exception_ptr error;
        {
            std::lock_guard lock(errorMutex_);
            error = error_;
        }
        if (error)
            std::rethrow_exception(error);
    }

    void finish()
    {
        if (!thread_)
            return;
        handOver();
        {
            std::lock_guard lock(mutex_);
            closing_ = true;
        }
        ready_.notify_one();
        thread_->join();
        thread_.reset();
    }

    Consume consume_;
    std::size_t batch_;
    std::size_t spares_;
    std::vector<T> outgoing_;   // kept on the pushing side until a batch is full

    std::mutex mutex_;
    std::condition_variable ready_;   // items came, or the queue closes
    std::condition_variable done_;    // the thread took items, or ran out of them
    std::vector<T> incoming_;
    std::vector<T> spare_;   // consumed, to be filled again
    bool busy_ = false;
    bool closing_ = false;

    std::mutex errorMutex_;
    std::exception_ptr error_;
    std::atomic<bool> failed_ = false;   // error_ is set

    std::optional<std::thread> thread_;   // last: it starts once the rest is made
};

}  // namespace labels
