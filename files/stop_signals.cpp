#include "files/stop_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <mutex>

namespace normvals {
namespace {

constexpr int StopSignals[] = {SIGTERM, SIGINT,  SIGHUP,  SIGQUIT, SIGPIPE,
                               SIGUSR1, SIGUSR2, SIGALRM, SIGXFSZ};
constexpr std::size_t StopSignalCount = std::size(StopSignals);
constexpr const char* StopSignalNames[] = {"SIGTERM", "SIGINT",  "SIGHUP",  "SIGQUIT", "SIGPIPE",
                                           "SIGUSR1", "SIGUSR2", "SIGALRM", "SIGXFSZ"};
static_assert(std::size(StopSignalNames) == StopSignalCount);

// Which stop signals were ignored when the program started (nohup, a
// background job of a shell without job control): those stay ignored.
bool IgnoredAtStart[StopSignalCount] = {};
std::once_flag Surveyed;

void Survey() {
    std::call_once(Surveyed, [] {
        for (std::size_t i = 0; i < StopSignalCount; ++i) {
            struct sigaction now {};
            if (sigaction(StopSignals[i], nullptr, &now) == 0)
                IgnoredAtStart[i] = !(now.sa_flags & SA_SIGINFO) && now.sa_handler == SIG_IGN;
        }
    });
}

// A listed temporary: a name in a folder the program holds open, and the
// output's name for the message. Each slot owns its entry, taken and given
// back with atomic exchanges so that the handler never sees half an entry.
struct TTemporary {
    int Dir;
    char* Name;
    char* Shown;
    TTemporaryRole Role;
};
constexpr std::size_t TemporarySlots = 16;
std::atomic<TTemporary*> Temporaries[TemporarySlots];

std::atomic<int> Recorded{0};
std::atomic<bool> Recording{false};
int WakePipe[2] = {-1, -1};

char* Copy(const std::string& Text) {
    char* copy = new char[Text.size() + 1];
    std::memcpy(copy, Text.c_str(), Text.size() + 1);
    return copy;
}

void Free(TTemporary* T) {
    delete[] T->Name;
    delete[] T->Shown;
    delete T;
}

// Sent by the system for this process's own write (a file-size limit, a pipe
// without reader), not by another process.
bool SentForOwnWrite(const siginfo_t* Info) {
    return Info && Info->si_code == SI_USER && Info->si_pid == getpid();
}

// Async-signal-safe: "normvals: stopped by SIGTERM; NAME not written" (for a
// template: "template NAME removed"), unless the standard error would make
// the handler wait (a stalled pager).
void SayRemoved(int Signal, const char* Shown, TTemporaryRole Role) {
    pollfd p{STDERR_FILENO, POLLOUT, 0};
    if (poll(&p, 1, 0) != 1 || (p.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0)
        return;
    char line[1024];
    std::size_t n = 0;
    auto add = [&](const char* Text) {
        for (; *Text && n < sizeof line - 1; ++Text)
            line[n++] = *Text;
    };
    add("normvals: stopped by ");
    add(StopSignalName(Signal));
    add("; ");
    if (Role == TTemporaryRole::Template)
        add("template ");
    add(Shown);
    add(Role == TTemporaryRole::Template ? " removed" : " not written");
    line[n++] = '\n';
    [[maybe_unused]] const ssize_t w = ::write(STDERR_FILENO, line, n);
}

void RemoveTemporaries(int Signal) {
    for (std::atomic<TTemporary*>& slot : Temporaries)
        if (const TTemporary* t = slot.load())
            if (unlinkat(t->Dir, t->Name, 0) == 0)
                SayRemoved(Signal, t->Shown, t->Role);
}

extern "C" void OnStopSignal(int Signal, siginfo_t* Info, void*) {
    const int saved = errno;
    // The write that went over the file-size limit fails with EFBIG and is
    // reported as the write error it is.
    if (Signal == SIGXFSZ && SentForOwnWrite(Info)) {
        errno = saved;
        return;
    }
    if (Recording.load() && Recorded.load() == 0) {
        Recorded.store(Signal);
        if (WakePipe[1] >= 0) {
            const char byte = 1;
            [[maybe_unused]] const ssize_t n = ::write(WakePipe[1], &byte, 1);
        }
        errno = saved;
        return;
    }
    // End the program as the signal would have: its default action, at once.
    RemoveTemporaries(Signal);
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(Signal, &dfl, nullptr);
    raise(Signal);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, Signal);
    pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    errno = saved;
}

// Installs the handler for every stop signal not ignored at start; the
// previous dispositions go to Old, when given.
void Install(struct sigaction* Old) {
    Survey();
    // Without SA_RESTART, so that opening a FIFO or writing into one returns
    // when the signal comes.
    struct sigaction sa {};
    sa.sa_sigaction = OnStopSignal;
    sa.sa_flags = SA_SIGINFO;
    sigemptyset(&sa.sa_mask);
    for (int s : StopSignals)
        sigaddset(&sa.sa_mask, s);
    for (std::size_t i = 0; i < StopSignalCount; ++i)
        if (!IgnoredAtStart[i])
            sigaction(StopSignals[i], &sa, Old ? &Old[i] : nullptr);
}

} // namespace

void EndProgramOnStopSignals() {
    Install(nullptr);
}

const char* StopSignalName(int Signal) {
    for (std::size_t i = 0; i < StopSignalCount; ++i)
        if (StopSignals[i] == Signal)
            return StopSignalNames[i];
    return "a signal";
}

TStopSignals::TStopSignals() {
    static_assert(std::size(decltype(old_){}) == StopSignalCount);
    Recorded.store(0);
    if (pipe2(WakePipe, O_CLOEXEC | O_NONBLOCK) != 0)
        WakePipe[0] = WakePipe[1] = -1;
    Recording.store(true);
    Install(old_);
}

TStopSignals::~TStopSignals() {
    // A signal recorded now ends nothing: the run has ended.
    for (std::size_t i = 0; i < StopSignalCount; ++i)
        if (!IgnoredAtStart[i])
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

void RegisterTemporary(int DirFd, const std::string& Name, const std::string& Shown,
                       TTemporaryRole Role) {
    auto* t = new TTemporary{DirFd, Copy(Name), Copy(Shown), Role};
    for (std::atomic<TTemporary*>& slot : Temporaries) {
        TTemporary* expected = nullptr;
        if (slot.compare_exchange_strong(expected, t))
            return;
    }
    Free(t);
}

void UnregisterTemporary(int DirFd, const std::string& Name) {
    const TStopSignalsHeld held; // the handler never reads an entry being freed
    for (std::atomic<TTemporary*>& slot : Temporaries) {
        TTemporary* t = slot.load();
        if (t && t->Dir == DirFd && Name == t->Name && slot.compare_exchange_strong(t, nullptr)) {
            Free(t);
            return;
        }
    }
}

} // namespace normvals
