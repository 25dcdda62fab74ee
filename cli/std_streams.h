// The process's standard streams: guarded against being closed, and standard
// output written through a buffer that keeps the first write error.
#pragma once

#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

namespace normvals {

// Call first in main. A standard descriptor (0, 1, 2) that the caller closed
// is taken by one end of a pipe of its own, the end that fails every read or
// write of it: no file the program opens later can become its standard input
// or output, and no name but the descriptor's own leads to it.
void GuardStandardStreams();
// The descriptor was closed when the program started.
bool StandardStreamClosed(int Fd);

// Why the stack limit (ulimit -s) is too small for the program to run safely,
// for a message after "normvals: "; empty when it is not.
std::string StackLimitProblem();

// A stream buffer over a descriptor. A failed write fails every later one, so
// that the stream's state tells whether everything was written.
//
// Once a stop signal is recorded (see TStopSignals), a write never waits for
// a stalled reader (a pager not scrolled, a terminal held with Ctrl+S): the
// output's buffer fails at once; the messages' buffer still writes what the
// descriptor takes within a moment, so that the line saying where the run
// stopped gets through when it can, and gives up otherwise.
class TFdOutBuf final : public std::streambuf {
public:
    enum class TKind { Output, Messages };
    explicit TFdOutBuf(int Fd, TKind Kind = TKind::Output);
    ~TFdOutBuf() override;
    TFdOutBuf(const TFdOutBuf&) = delete;
    TFdOutBuf& operator=(const TFdOutBuf&) = delete;
    // Why a write failed ("No space left on device"); empty while none did.
    std::string ErrorText() const;
    int Descriptor() const { return fd_; }

protected:
    int_type overflow(int_type Ch) override;
    std::streamsize xsputn(const char* Data, std::streamsize Size) override;
    int sync() override;

private:
    bool Drain();
    bool WriteAll(const char* Data, std::size_t Size);

    int fd_;
    TKind kind_;
    int errno_ = 0;
    // On the heap: the program's stack may be small (ulimit -s).
    std::unique_ptr<char[]> buffer_;
    std::size_t size_;
};

// Out writes into the descriptor Fd through a TFdOutBuf.
bool WritesTo(const std::ostream& Out, int Fd);

// Flushes Out. When a write to it failed: why, as far as known (the reason
// from a TFdOutBuf, "write error" otherwise); empty when all is written.
std::string FinishOutput(std::ostream& Out);

} // namespace normvals
