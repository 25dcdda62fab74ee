#include "files/stop_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <iterator>

namespace normvals {
namespace {

constexpr int StopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Listed temporaries: each slot owns a heap copy of a name, taken and given
// back with atomic exchanges so that the handler never sees half a name.
constexpr std::size_t TemporarySlots = 16;
std::atomic<char*> Temporaries[TemporarySlots];

std::atomic<int> Recorded{0};
std::atomic<bool> Recording{false};
int WakePipe[2] = {-1, -1};

void RemoveTemporaries() {
    for (std::atomic<char*>& slot : Temporaries)
        if (const char* name = slot.load())
            ::unlink(name);
}

extern "C" void OnStopSignal(int Signal) {
    const int saved = errno;
    if (Recording.load() && Recorded.load() == 0) {
        Recorded.store(Signal);
        if (WakePipe[1] >= 0) {
            const char byte = 1;
            [[maybe_unused]] const ssize_t n = ::write(WakePipe[1], &byte, 1);
        }
        errno = saved;
        return;
    }
    // End the program as the signal would have: the signal is held back until
    // the handler returns, and then takes its default action.
    RemoveTemporaries();
    signal(Signal, SIG_DFL);
    raise(Signal);
    errno = saved;
}

void Install(struct sigaction* Old) {
    // Without SA_RESTART, so that opening a FIFO or writing into one returns
    // when the signal comes.
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    for (int s : StopSignals)
        sigaddset(&sa.sa_mask, s);
    for (std::size_t i = 0; i < std::size(StopSignals); ++i) {
        // A signal the program was started with ignored (nohup) stays ignored.
        struct sigaction now {};
        sigaction(StopSignals[i], nullptr, &now);
        if (Old)
            Old[i] = now;
        if (now.sa_handler != SIG_IGN)
            sigaction(StopSignals[i], &sa, nullptr);
    }
}

} // namespace

void EndProgramOnStopSignals() {
    Install(nullptr);
}

TStopSignals::TStopSignals() {
    Recorded.store(0);
    if (pipe2(WakePipe, O_CLOEXEC | O_NONBLOCK) != 0)
        WakePipe[0] = WakePipe[1] = -1;
    Recording.store(true);
    Install(old_);
}

TStopSignals::~TStopSignals() {
    // A signal recorded now ends nothing: the run has ended.
    for (std::size_t i = 0; i < std::size(StopSignals); ++i)
        sigaction(StopSignals[i], &old_[i], nullptr);
    Recording.store(false);
    for (int& fd : WakePipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

int StopSignalReceived() {
    return Recorded.load();
}

int StopWakeDescriptor() {
    return WakePipe[0];
}

TStopSignalsHeld::TStopSignalsHeld() {
    sigset_t stop;
    sigemptyset(&stop);
    for (int s : StopSignals)
        sigaddset(&stop, s);
    pthread_sigmask(SIG_BLOCK, &stop, &old_);
}

TStopSignalsHeld::~TStopSignalsHeld() {
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
}

void RegisterTemporary(const std::string& Path) {
    char* copy = new char[Path.size() + 1];
    std::memcpy(copy, Path.c_str(), Path.size() + 1);
    for (std::atomic<char*>& slot : Temporaries) {
        char* expected = nullptr;
        if (slot.compare_exchange_strong(expected, copy))
            return;
    }
    delete[] copy;
}

void UnregisterTemporary(const std::string& Path) {
    for (std::atomic<char*>& slot : Temporaries) {
        char* name = slot.load();
        if (name && Path == name && slot.compare_exchange_strong(name, nullptr)) {
            delete[] name;
            return;
        }
    }
}

} // namespace normvals
