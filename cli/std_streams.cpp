#include "cli/std_streams.h"

#include "files/stop_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace normvals {
namespace {

std::array<bool, 3> ClosedAtStart{};

} // namespace

void GuardStandardStreams() {
    for (int fd = 0; fd < 3; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        ClosedAtStart[static_cast<std::size_t>(fd)] = true;
        // The lowest free descriptor is fd: the one just found closed.
        const int placeholder = ::open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
        if (placeholder >= 0 && placeholder != fd) {
            dup2(placeholder, fd);
            ::close(placeholder);
        }
    }
}

bool StandardStreamClosed(int Fd) {
    return Fd >= 0 && Fd < 3 && ClosedAtStart[static_cast<std::size_t>(Fd)];
}

TFdOutBuf::TFdOutBuf(int Fd) : fd_(Fd) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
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
            errno_ = EINTR;
            return false;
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
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return errno_ == 0 && WriteAll(buffer_.data(), n);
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
    if (n >= buffer_.size())
        return WriteAll(Data, n) ? Size : 0;
    std::memcpy(pptr(), Data, n);
    pbump(static_cast<int>(n));
    return Size;
}

int TFdOutBuf::sync() {
    return Drain() ? 0 : -1;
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
