#include "cli/batch.h"
#include "cli/batch_workers.h"

#include <atomic>
#include <exception>
#include <memory>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

#include "files/stop_signals.h"

namespace normvals {
namespace {

// Output collected before it is written, on one thread.
constexpr std::size_t FlushBytes = 1 << 20;

} // namespace

// ---- The batch --------------------------------------------------------------

TBatch::TBatch(TByteSource& Input, const TBatchOptions& Options, std::ostream& Err)
    : source_(Input), reader_(Input, Options.ReadBufferBytes), options_(Options), err_(Err) {
    columns_.fill(-1);
}

void TBatch::ReadFailed() {
    // A read that a stop signal ended is no read error: the caller says
    // where the run stopped.
    if (StopSignalReceived())
        return;
    std::string text =
        "cannot read " + (options_.InputName == "-" ? "the standard input" : options_.InputName);
    if (const std::string why = source_.ErrorText(); !why.empty())
        text += ": " + why;
    Message(0, text + notWritten_);
    failureSaid_ = true;
}

void TBatch::Message(std::int64_t Line, std::string_view Text) {
    std::string text;
    AppendBatchMessage(text, options_.ClearLineForMessages, Line, Text);
    err_ << text;
}

bool TBatch::ReadHeader() {
    switch (reader_.Next(record_)) {
    case TCsvReader::TStatus::Paused: // only when asked for
    case TCsvReader::TStatus::Waiting:
    case TCsvReader::TStatus::ReadError:
        ReadFailed();
        return false;
    case TCsvReader::TStatus::End:
        Message(0, options_.InputName + " has no header row");
        return false;
    case TCsvReader::TStatus::Record:
        break;
    }
    if (!record_.Error.empty()) {
        Message(record_.Line, "cannot read the header row: " + record_.Error);
        return false;
    }
    std::string messages;
    const bool ok = ReadBatchHeader(record_, options_, columns_, messages);
    err_ << messages;
    return ok;
}

bool TBatch::Emit(TBatchPiece& Piece, TByteSink& Output) {
    if (!Piece.Messages.empty()) {
        err_ << Piece.Messages;
        Piece.Messages.clear();
    }
    counts_ += Piece.Counts;
    Piece.Counts = {};
    if (Piece.Lines.empty())
        return true;
    const bool ok = Output.Write(Piece.Lines); // a failure is the caller's to say
    Piece.Lines.clear();
    return ok;
}

bool TBatch::Run(TByteSink& Output, const std::function<bool()>& Tick) {
    return options_.Jobs > 1 ? RunParallel(Output, Tick) : RunHere(Output, Tick);
}

bool TBatch::RunHere(TByteSink& Output, const std::function<bool()>& Tick) {
    TCaseEvaluator evaluator(options_, columns_);
    TBatchPiece piece;
    if (options_.Format == TBatchFormat::Csv)
        piece.Lines += BatchCsvHeader();
    for (std::uint32_t n = 1;; ++n) {
        const TCsvReader::TStatus s = reader_.Next(record_);
        if (s == TCsvReader::TStatus::End)
            break;
        if (s == TCsvReader::TStatus::ReadError) {
            ReadFailed();
            return false;
        }
        evaluator.Process(record_.Line, record_.Fields, record_.Error, piece);
        // Messages at once, lines in large writes.
        if (!piece.Messages.empty()) {
            err_ << piece.Messages;
            piece.Messages.clear();
        }
        counts_ += piece.Counts;
        piece.Counts = {};
        if (piece.Lines.size() >= FlushBytes && !Emit(piece, Output))
            return false;
        if (n % 4096 == 0 && Tick && !Tick())
            return false;
    }
    return Emit(piece, Output);
}

bool TBatch::RunParallel(TByteSink& Output, const std::function<bool()>& Tick) {
    // A bounded pool: the reader waits for the oldest chunk when every chunk
    // is in use, so memory stays flat whatever the input's length. The pool
    // outlives the workers, which may still hold a chunk when the run stops.
    std::vector<std::unique_ptr<TChunk>> pool;
    std::vector<TChunk*> free;
    for (int i = 0; i < 2 * options_.Jobs + 1; ++i)
        free.push_back(pool.emplace_back(std::make_unique<TChunk>()).get());
    TWorkers workers(options_.Jobs, options_, columns_);
    if (workers.Count() == 0)
        return RunHere(Output, Tick);
    std::deque<TChunk*> inFlight; // in input order

    auto emitOldest = [&]() -> bool {
        TChunk* c = inFlight.front();
        inFlight.pop_front();
        free.push_back(c);
        if (c->Failure) // memory ran out on the worker: the run ends here
            std::rethrow_exception(std::exchange(c->Failure, nullptr));
        return Emit(c->Result, Output);
    };
    auto stop = [&] {
        workers.Abandon();
        return false;
    };

    if (options_.Format == TBatchFormat::Csv) {
        TBatchPiece header;
        header.Lines = BatchCsvHeader();
        if (!Emit(header, Output))
            return stop();
    }
    bool ended = false;
    bool readError = false;
    bool waiting = false; // the input has nothing ready
    for (;;) {
        while (!inFlight.empty() && workers.IsDone(inFlight.front()))
            if (!emitOldest())
                return stop();
        if (ended && inFlight.empty())
            break;
        // Before the reader waits for input (a pipe, a terminal), every case
        // read so far is evaluated and written: results do not lag behind.
        if (ended || free.empty() || (waiting && !inFlight.empty())) {
            workers.WaitFor(inFlight.front());
            continue;
        }
        TChunk* c = free.back();
        free.pop_back();
        c->Clear();
        waiting = false;
        while (!c->Full()) {
            // The reader pauses rather than hold back records it has read, or
            // lines finished by the workers, while it reads on.
            const TCsvReader::TStatus s =
                reader_.Next(record_, !c->Records.empty() || !inFlight.empty());
            if (s == TCsvReader::TStatus::Record) {
                c->Add(record_);
                continue;
            }
            waiting = s == TCsvReader::TStatus::Waiting;
            if (s == TCsvReader::TStatus::Paused || waiting)
                break;
            ended = true;
            readError = s == TCsvReader::TStatus::ReadError;
            break;
        }
        if (c->Records.empty()) {
            free.push_back(c);
        } else {
            inFlight.push_back(c);
            workers.Submit(c);
        }
        if (Tick && !Tick()) {
            if (readError)
                ReadFailed();
            return stop();
        }
    }
    // Every record before a read error has its line; then the error.
    if (readError) {
        ReadFailed();
        return false;
    }
    return true;
}

} // namespace normvals
