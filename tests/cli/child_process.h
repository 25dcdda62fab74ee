// Runs the normvals program as a child process with its arguments as raw
// bytes and its standard streams set up as a test needs them: a file, a pipe
// fed by the test, a closed descriptor.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace normvals::test {

// The program under test: NORMVALS_TEST_EXE names another build to run the
// same tests against.
inline std::string Executable() {
    const char* other = std::getenv("NORMVALS_TEST_EXE");
    return other && *other ? other : NORMVALS_EXE;
}

// How a standard stream of the child is set up.
struct TStream {
    enum class TKind { Pipe, File, Closed, Descriptor };
    TKind Kind = TKind::Pipe;
    std::string Path; // TKind::File
    int Flags = 0;    // TKind::File: open flags
    int Fd = -1;      // TKind::Descriptor: one of the test's, given as it is

    static TStream Pipe() { return {}; }
    static TStream Closed() { return {TKind::Closed, {}, 0}; }
    static TStream ReadFrom(std::string P) { return {TKind::File, std::move(P), O_RDONLY}; }
    static TStream WriteTo(std::string P, int F = O_WRONLY | O_CREAT | O_TRUNC) {
        return {TKind::File, std::move(P), F};
    }
    // A socket, a pipe that the test reads (or does not), a deleted file.
    static TStream Descriptor(int D) { return {TKind::Descriptor, {}, 0, D}; }
};

struct TChildSetup {
    TStream In = TStream::Pipe();
    TStream Out = TStream::Pipe();
    std::string Input; // written to a piped standard input, which is then closed
    // Or: called again and again for more input until it returns an empty
    // string or the child stops reading.
    std::function<std::string()> Feed;
    // Standard error: a pipe whose text comes back in TChildResult::Err, or
    // a descriptor of the test's.
    TStream Err = TStream::Pipe();
    // Signals the child starts with ignored (as under nohup).
    std::vector<int> Ignored;
    // Resource limits the child starts with (RLIMIT_FSIZE, RLIMIT_AS, ...).
    std::vector<std::pair<int, rlim_t>> Limits;
    // Environment variables set for the child ("LC_ALL=de_DE.UTF-8").
    std::vector<std::string> Env;
};

struct TChildResult {
    bool Finished = false; // false: still running at the deadline, then killed
    int Code = -1;         // exit status, when it exited
    int Signal = 0;        // the signal that ended it, when one did
    std::string Out;
    std::string Err;
};

class TChild {
public:
    TChild(const std::vector<std::string>& Args, TChildSetup Setup) : setup_(std::move(Setup)) {
        int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
        if (setup_.In.Kind == TStream::TKind::Pipe && pipe2(in, O_CLOEXEC) != 0)
            return;
        if (setup_.Out.Kind == TStream::TKind::Pipe && pipe2(out, O_CLOEXEC) != 0)
            return;
        if (setup_.Err.Kind == TStream::TKind::Pipe && pipe2(err, O_CLOEXEC) != 0)
            return;
        std::vector<char*> argv;
        std::string exe = Executable();
        argv.push_back(exe.data());
        std::vector<std::string> args = Args;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);

        pid_ = fork();
        if (pid_ == 0) {
            auto place = [](const TStream& s, int pipeEnd, int fd) {
                if (s.Kind == TStream::TKind::Closed) {
                    ::close(fd);
                } else if (s.Kind == TStream::TKind::Descriptor) {
                    if (s.Fd == fd)
                        fcntl(fd, F_SETFD, 0);
                    else
                        dup2(s.Fd, fd);
                } else if (s.Kind == TStream::TKind::Pipe) {
                    dup2(pipeEnd, fd);
                } else {
                    const int f = ::open(s.Path.c_str(), s.Flags, 0644);
                    if (f < 0)
                        _exit(125);
                    dup2(f, fd);
                    ::close(f);
                }
            };
            place(setup_.In, in[0], 0);
            place(setup_.Out, out[1], 1);
            place(setup_.Err, err[1], 2);
            // The dispositions and mask a shell gives a command it starts (the
            // test's feeding thread ignores SIGPIPE for the whole process).
            for (int s :
                 {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM, SIGXFSZ})
                signal(s, SIG_DFL);
            sigset_t none;
            sigemptyset(&none);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            for (int s : setup_.Ignored)
                signal(s, SIG_IGN);
            for (const auto& [resource, limit] : setup_.Limits) {
                const rlimit r{limit, limit};
                setrlimit(resource, &r);
            }
            for (std::string& e : setup_.Env)
                putenv(e.data());
            execv(exe.c_str(), argv.data());
            _exit(127);
        }
        for (int fd : {in[0], out[1], err[1]})
            if (fd >= 0)
                ::close(fd);
        inFd_ = in[1];
        if (out[0] >= 0)
            readers_.emplace_back([this, fd = out[0]] { Drain(fd, result_.Out); });
        if (err[0] >= 0)
            readers_.emplace_back([this, fd = err[0]] { Drain(fd, result_.Err); });
        if (inFd_ >= 0)
            writer_ = std::thread([this] { Feed(); });
    }
    ~TChild() {
        if (pid_ > 0 && !waited_) {
            kill(pid_, SIGKILL);
            Wait(std::chrono::seconds(30));
        }
    }
    TChild(const TChild&) = delete;
    TChild& operator=(const TChild&) = delete;

    pid_t Pid() const { return pid_; }
    bool Started() const { return pid_ > 0; }
    void Signal(int S) const { kill(pid_, S); }

    // Bytes the feeding has written so far.
    std::size_t Fed() const { return fed_.load(); }
    // Standard error so far, while the child runs.
    std::string ErrSoFar() const {
        std::string copy;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            copy = result_.Err;
        }
        return copy;
    }

    // Waits for the child to end, at most Limit; then kills it.
    TChildResult Wait(std::chrono::milliseconds Limit = std::chrono::seconds(60)) {
        if (pid_ <= 0 || waited_)
            return result_;
        const auto deadline = std::chrono::steady_clock::now() + Limit;
        int status = 0;
        bool ended = false;
        while (!ended) {
            const pid_t r = waitpid(pid_, &status, WNOHANG);
            if (r == pid_) {
                ended = true;
            } else if (std::chrono::steady_clock::now() > deadline) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
                break;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        waited_ = true;
        stop_ = true;
        if (writer_.joinable())
            writer_.join();
        for (std::thread& t : readers_)
            t.join();
        result_.Finished = ended;
        if (WIFEXITED(status))
            result_.Code = WEXITSTATUS(status);
        if (WIFSIGNALED(status))
            result_.Signal = WTERMSIG(status);
        return result_;
    }

private:
    void Drain(int fd, std::string& Into) {
        char buf[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            std::lock_guard<std::mutex> lock(mutex_);
            Into.append(buf, static_cast<std::size_t>(n));
        }
        ::close(fd);
    }
    bool WriteAll(std::string_view s) {
        while (!s.empty() && !stop_) {
            pollfd p{inFd_, POLLOUT, 0};
            if (poll(&p, 1, 50) <= 0)
                continue;
            const ssize_t n = ::write(inFd_, s.data(), s.size());
            if (n < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            if (n <= 0)
                return false;
            s.remove_prefix(static_cast<std::size_t>(n));
            fed_ += static_cast<std::size_t>(n);
        }
        return s.empty();
    }
    void Feed() {
        signal(SIGPIPE, SIG_IGN); // a child that stops reading is no failure here
        fcntl(inFd_, F_SETFL, O_NONBLOCK);
        if (WriteAll(setup_.Input) && setup_.Feed)
            for (std::string more = setup_.Feed(); !more.empty() && !stop_; more = setup_.Feed())
                if (!WriteAll(more))
                    break;
        ::close(inFd_);
    }

    TChildSetup setup_;
    pid_t pid_ = -1;
    bool waited_ = false;
    int inFd_ = -1;
    std::atomic<bool> stop_{false};
    std::atomic<std::size_t> fed_{0};
    mutable std::mutex mutex_;
    std::thread writer_;
    std::vector<std::thread> readers_;
    TChildResult result_;
};

// Runs the program to its end (at most a minute).
inline TChildResult RunChild(const std::vector<std::string>& Args, TChildSetup Setup = {}) {
    TChild c(Args, std::move(Setup));
    return c.Wait();
}

} // namespace normvals::test
