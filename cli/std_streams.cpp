#include "cli/std_streams.h"

#include "files/stop_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string>

namespace normvals {
namespace {

std::array<bool, 3> ClosedAtStart{};

// The stack the program needs, with room to spare: every command runs in 24
// KiB, on the main thread and on every worker (whose stacks get the same
// limit); 16 KiB is too little.
constexpr rlim_t MinStackBytes = 64 * 1024;

// How long, after a stop signal, a message may wait for the standard error.
constexpr int StoppedWaitMs = 100;

} // namespace

void GuardStandardStreams() {
    for (int fd = 0; fd < 3; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        ClosedAtStart[static_cast<std::size_t>(fd)] = true;
        // The lowest free descriptors are taken: fd is one of the two ends.
        int ends[2] = {-1, -1};
        if (pipe(ends) != 0)
            continue;
        // Standard input gets the end that cannot be read, the others the end
        // that cannot be written.
        const int keep = fd == 0 ? ends[1] : ends[0];
        const int other = fd == 0 ? ends[0] : ends[1];
        if (keep != fd) {
            dup2(keep, fd);
            ::close(keep);
        }
        if (other != fd)
            ::close(other);
    }
}

bool StandardStreamClosed(int Fd) {
    return Fd >= 0 && Fd < 3 && ClosedAtStart[static_cast<std::size_t>(Fd)];
}

std::string StackLimitProblem() {
    rlimit r{};
    if (getrlimit(RLIMIT_STACK, &r) != 0 || r.rlim_cur == RLIM_INFINITY ||
        r.rlim_cur >= MinStackBytes)
        return {};
    return "the stack limit (ulimit -s) is " + std::to_string(r.rlim_cur / 1024) +
           " KiB; the program needs at least " + std::to_string(MinStackBytes / 1024) + " KiB";
}

TFdOutBuf::TFdOutBuf(int Fd, TKind Kind)
    : fd_(Fd), kind_(Kind), buffer_(new char[1 << 16]), size_(1 << 16) {
    setp(buffer_.get(), buffer_.get() + size_);
}

TFdOutBuf::~TFdOutBuf() {
    Drain();
}

std::string TFdOutBuf::ErrorText() const {
    if (errno_ == 0)
        return {};
    if (errno_ == EBADF && StandardStreamClosed(fd_))
        return "it is closed";
    return std::strerror(errno_);
}

bool TFdOutBuf::WriteAll(const char* Data, std::size_t Size) {
    while (Size > 0) {
        // A stop signal ends a write that a stalled reader holds up.
        if (StopSignalReceived()) {
            pollfd p{fd_, POLLOUT, 0};
            if (kind_ == TKind::Output || poll(&p, 1, StoppedWaitMs) != 1 ||
                (p.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
                errno_ = EINTR;
                return false;
            }
        }
        const ssize_t n = ::write(fd_, Data, Size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            errno_ = n < 0 ? errno : EIO;
            return false;
        }
        Data += n;
        Size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool TFdOutBuf::Drain() {
    const auto n = static_cast<std::size_t>(pptr() - pbase());
    setp(buffer_.get(), buffer_.get() + size_);
    return errno_ == 0 && WriteAll(buffer_.get(), n);
}

TFdOutBuf::int_type TFdOutBuf::overflow(int_type Ch) {
    if (!Drain())
        return traits_type::eof();
    if (traits_type::eq_int_type(Ch, traits_type::eof()))
        return traits_type::not_eof(Ch);
    *pptr() = traits_type::to_char_type(Ch);
    pbump(1);
    return Ch;
}

std::streamsize TFdOutBuf::xsputn(const char* Data, std::streamsize Size) {
    if (errno_ != 0)
        return 0;
    const auto n = static_cast<std::size_t>(Size);
    const auto room = static_cast<std::size_t>(epptr() - pptr());
    if (n <= room) {
        std::memcpy(pptr(), Data, n);
        pbump(static_cast<int>(n));
        return Size;
    }
    if (!Drain())
        return 0;
    if (n >= size_)
        return WriteAll(Data, n) ? Size : 0;
    std::memcpy(pptr(), Data, n);
    pbump(static_cast<int>(n));
    return Size;
}

int TFdOutBuf::sync() {
    return Drain() ? 0 : -1;
}

bool WritesTo(const std::ostream& Out, int Fd) {
    const auto* buf = dynamic_cast<const TFdOutBuf*>(Out.rdbuf());
    return buf && buf->Descriptor() == Fd;
}

std::string FinishOutput(std::ostream& Out) {
    Out.flush();
    if (!Out.fail())
        return {};
    if (const auto* fd = dynamic_cast<const TFdOutBuf*>(Out.rdbuf()))
        if (std::string why = fd->ErrorText(); !why.empty())
            return why;
    return "write error";
}

} // namespace normvals
