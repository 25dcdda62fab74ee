// The worker pool of a batch on several threads: chunks of records copied out
// of the reader, and threads that evaluate them in whatever order they finish
// while the reading thread hands them out and takes them back in input order.
#pragma once

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "cli/batch.h"

namespace normvals {

// A chunk of records for a worker: small enough that a stop is seen within
// milliseconds and memory stays flat, large enough that handing it over costs
// little next to evaluating it.
inline constexpr std::size_t ChunkRecords = 2048;
inline constexpr std::size_t ChunkTextBytes = 256 * 1024;

// Records copied out of the reader, and what a worker made of them.
struct TChunk {
    struct TRecord {
        std::int64_t Line;
        std::uint32_t FirstField; // index into FieldEnds
        std::uint32_t FieldCount;
        std::int32_t Error; // index into Errors, -1 for none
    };
    std::string Text; // the field texts back to back
    std::vector<std::uint32_t> FieldEnds;
    std::vector<TRecord> Records;
    std::vector<std::string> Errors;
    std::size_t ErrorCount = 0;
    TBatchPiece Result;
    std::exception_ptr Failure; // what the worker threw instead (out of memory)
    bool Done = false;          // guarded by the pool's mutex

    void Clear() {
        Text.clear();
        FieldEnds.clear();
        Records.clear();
        ErrorCount = 0;
        Result.Clear();
        Failure = nullptr;
    }

    bool Full() const { return Records.size() >= ChunkRecords || Text.size() >= ChunkTextBytes; }

    void Add(const TCsvRecord& R) {
        TRecord r{R.Line, static_cast<std::uint32_t>(FieldEnds.size()),
                  static_cast<std::uint32_t>(R.Fields.size()), -1};
        for (std::string_view f : R.Fields) {
            Text.append(f);
            FieldEnds.push_back(static_cast<std::uint32_t>(Text.size()));
        }
        if (!R.Error.empty()) {
            if (ErrorCount == Errors.size())
                Errors.emplace_back();
            Errors[ErrorCount] = R.Error;
            r.Error = static_cast<std::int32_t>(ErrorCount++);
        }
        Records.push_back(r);
    }

    // Evaluates every record into Result; stops early when Abandon is set.
    void Evaluate(TCaseEvaluator& Evaluator, std::vector<std::string_view>& Fields,
                  const std::atomic<bool>& Abandon) {
        for (const TRecord& r : Records) {
            if (Abandon.load(std::memory_order_relaxed))
                return;
            Fields.clear();
            std::uint32_t begin = r.FirstField ? FieldEnds[r.FirstField - 1] : 0;
            for (std::uint32_t f = r.FirstField; f < r.FirstField + r.FieldCount; ++f) {
                Fields.emplace_back(Text.data() + begin, FieldEnds[f] - begin);
                begin = FieldEnds[f];
            }
            const std::string_view error =
                r.Error < 0 ? std::string_view() : Errors[static_cast<std::size_t>(r.Error)];
            Evaluator.Process(r.Line, Fields, error, Result);
        }
    }
};

// Worker threads that evaluate chunks in whatever order they finish; the
// reading thread hands them out and takes them back in input order.
class TWorkers {
public:
    TWorkers(int Count, const TBatchOptions& Options,
             const TCaseEvaluator::TColumnFields& ColumnFields)
        : options_(Options), columns_(ColumnFields) {
        // The workers take no stop signal: it goes to the reading thread, where
        // it interrupts a blocked read or write.
        sigset_t all, old;
        sigfillset(&all);
        for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS})
            sigdelset(&all, s);
        pthread_sigmask(SIG_BLOCK, &all, &old);
        try {
            for (int i = 0; i < Count; ++i)
                threads_.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            // As many as the system gives; none means the caller runs alone.
        } catch (const std::bad_alloc&) {
        }
        pthread_sigmask(SIG_SETMASK, &old, nullptr);
    }

    ~TWorkers() {
        {
            const std::lock_guard lock(mutex_);
            closing_ = true;
        }
        work_.notify_all();
        for (std::thread& t : threads_)
            t.join();
    }
    TWorkers(const TWorkers&) = delete;
    TWorkers& operator=(const TWorkers&) = delete;

    std::size_t Count() const { return threads_.size(); }

    void Submit(TChunk* Chunk) {
        {
            const std::lock_guard lock(mutex_);
            Chunk->Done = false;
            queue_.push_back(Chunk);
        }
        work_.notify_one();
    }

    bool IsDone(const TChunk* Chunk) {
        const std::lock_guard lock(mutex_);
        return Chunk->Done;
    }

    void WaitFor(const TChunk* Chunk) {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return Chunk->Done; });
    }

    // Chunks still queued or under way are given up as soon as possible.
    void Abandon() { abandon_.store(true); }

private:
    void Work() {
        // Made with the first chunk, so that running out of memory for it is
        // that chunk's failure, carried to the reading thread like any other.
        std::optional<TCaseEvaluator> evaluator;
        std::vector<std::string_view> fields;
        for (;;) {
            TChunk* chunk = nullptr;
            {
                std::unique_lock lock(mutex_);
                work_.wait(lock, [&] { return closing_ || !queue_.empty(); });
                if (queue_.empty())
                    return;
                chunk = queue_.front();
                queue_.pop_front();
            }
            try {
                if (!evaluator)
                    evaluator.emplace(options_, columns_);
                chunk->Evaluate(*evaluator, fields, abandon_);
            } catch (...) {
                chunk->Failure = std::current_exception();
                abandon_.store(true);
            }
            {
                const std::lock_guard lock(mutex_);
                chunk->Done = true;
            }
            done_.notify_one();
        }
    }

    const TBatchOptions& options_;
    const TCaseEvaluator::TColumnFields& columns_;
    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable done_;
    std::deque<TChunk*> queue_;
    bool closing_ = false;
    std::atomic<bool> abandon_{false};
    std::vector<std::thread> threads_;
};

} // namespace normvals
