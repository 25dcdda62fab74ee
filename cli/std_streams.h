// The process's standard streams: guarded against being closed, and standard
// output written through a buffer that keeps the first write error.
#pragma once

#include <array>
#include <ostream>
#include <streambuf>
#include <string>

namespace normvals {

// Call first in main. A standard descriptor (0, 1, 2) that the caller closed
// is taken by /dev/null, opened so that every read or write of it fails:
// no file the program opens later can become its standard input or output.
void GuardStandardStreams();
// The descriptor was closed when the program started.
bool StandardStreamClosed(int Fd);

// A stream buffer over a descriptor. A failed write fails every later one, so
// that the stream's state tells whether everything was written.
class TFdOutBuf final : public std::streambuf {
public:
    explicit TFdOutBuf(int Fd);
    ~TFdOutBuf() override;
    TFdOutBuf(const TFdOutBuf&) = delete;
    TFdOutBuf& operator=(const TFdOutBuf&) = delete;
    // Why a write failed ("No space left on device"); empty while none did.
    std::string ErrorText() const;

protected:
    int_type overflow(int_type Ch) override;
    std::streamsize xsputn(const char* Data, std::streamsize Size) override;
    int sync() override;

private:
    bool Drain();
    bool WriteAll(const char* Data, std::size_t Size);

    int fd_;
    int errno_ = 0;
    std::array<char, 1 << 16> buffer_{};
};

// Flushes Out. When a write to it failed: why, as far as known (the reason
// from a TFdOutBuf, "write error" otherwise); empty when all is written.
std::string FinishOutput(std::ostream& Out);

} // namespace normvals
