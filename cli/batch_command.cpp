#include "cli/batch_command.h"

#include <QCommandLineParser>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <iostream>
#include <iterator>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/batch.h"
#include "cli/command.h"
#include "cli/help.h"
#include "cli/options.h"
#include "cli/patient_args.h"
#include "cli/std_streams.h"
#include "files/save_file.h"
#include "files/stop_signals.h"

namespace normvals {
namespace {

class TFileSource final : public TByteSource {
public:
    ~TFileSource() override {
        if (fd_ > 0)
            ::close(fd_);
    }
    // Opens Path (bytes), or standard input for "-". False with Error set.
    bool Open(const std::string& Path, std::string& Error) {
        if (Path == "-") {
            if (StandardStreamClosed(STDIN_FILENO)) {
                Error = "it is closed";
                return false;
            }
            fd_ = STDIN_FILENO;
        } else {
            fd_ = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
            if (fd_ < 0) {
                Error = StopSignalReceived() ? "interrupted" : std::strerror(errno);
                return false;
            }
        }
        struct stat st {};
        if (fstat(fd_, &st) == 0 && S_ISREG(st.st_mode))
            size_ = static_cast<std::uint64_t>(st.st_size);
        return true;
    }
    bool WouldWait() const override {
        if (size_)
            return false; // a regular file never makes a read wait
        pollfd fds[2] = {{fd_, POLLIN, 0}, {StopWakeDescriptor(), POLLIN, 0}};
        return poll(fds, StopWakeDescriptor() >= 0 ? 2 : 1, 0) == 0;
    }
    // Every read first looks at the stop flag: input that never ends and never
    // makes a record (/dev/zero, endless blank lines) still stops at once.
    std::ptrdiff_t Read(char* Buffer, std::size_t Size) override {
        for (;;) {
            if (StopSignalReceived()) {
                error_ = "interrupted";
                return -1;
            }
            // Wait for input or a signal, whichever comes first.
            pollfd fds[2] = {{fd_, POLLIN, 0}, {StopWakeDescriptor(), POLLIN, 0}};
            if (poll(fds, StopWakeDescriptor() >= 0 ? 2 : 1, -1) < 0 && errno != EINTR) {
                error_ = std::strerror(errno);
                return -1;
            }
            if (StopSignalReceived())
                continue;
            const auto n = ::read(fd_, Buffer, Size);
            if (n >= 0)
                return n;
            if (errno == EINTR || errno == EAGAIN)
                continue; // EAGAIN: a non-blocking descriptor; poll waits for it
            error_ = StandardStreamClosed(fd_) ? "it is closed" : std::strerror(errno);
            return -1;
        }
    }
    std::string ErrorText() const override { return error_; }
    std::optional<std::uint64_t> Size() const { return size_; }
    int Descriptor() const { return fd_; }

private:
    int fd_ = -1;
    std::optional<std::uint64_t> size_;
    std::string error_;
};

class TStreamSink final : public TByteSink {
public:
    explicit TStreamSink(std::ostream& Out) : out_(Out) {}
    bool Write(std::string_view Bytes) override {
        out_.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
        return !out_.fail();
    }

private:
    std::ostream& out_;
};

class TFileSink final : public TByteSink {
public:
    explicit TFileSink(TOutputFile& File) : file_(File) {}
    bool Write(std::string_view Bytes) override { return file_.Write(Bytes); }

private:
    TOutputFile& file_;
};

// Progress on a terminal: lines done, lines per second, percentage of the file.
class TProgress {
public:
    TProgress(const TBatch& Batch, std::ostream& Err, std::optional<std::uint64_t> Size)
        : batch_(Batch), err_(Err), size_(Size), start_(Clock::now()), last_(start_) {}

    void Show(bool Final) {
        const auto now = Clock::now();
        if (!Final && now - last_ < std::chrono::milliseconds(250))
            return;
        last_ = now;
        const double seconds = std::chrono::duration<double>(now - start_).count();
        const std::int64_t lines = batch_.CurrentLine() - 1;
        std::string text = "\rnormvals batch: " + std::to_string(lines) + " lines";
        if (seconds > 0)
            text += ", " +
                    std::to_string(static_cast<long long>(static_cast<double>(lines) / seconds)) +
                    " lines/s";
        if (size_ && *size_ > 0)
            text += ", " + std::to_string(batch_.BytesRead() * 100 / *size_) + "%";
        if (Final)
            text += ", " + BatchOutcomeText(seconds, batch_.Counts());
        text += "\x1b[K";
        if (Final)
            text += "\n";
        err_ << text << std::flush;
    }

private:
    using Clock = std::chrono::steady_clock;
    const TBatch& batch_;
    std::ostream& err_;
    std::optional<std::uint64_t> size_;
    Clock::time_point start_;
    Clock::time_point last_;
};

// The cores this process may run on.
int DefaultJobs() {
    cpu_set_t set;
    CPU_ZERO(&set);
    int n = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
    if (n <= 0)
        n = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(n, 1, MaxBatchJobs);
}

// --jobs: decimal digits only, 1 to MaxBatchJobs.
std::optional<int> JobsFromText(std::string_view Text) {
    if (Text.empty() || Text.size() > 9 ||
        !std::all_of(Text.begin(), Text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int n = 0;
    for (char c : Text)
        n = n * 10 + (c - '0');
    if (n < 1 || n > MaxBatchJobs)
        return std::nullopt;
    return n;
}

bool StderrIsTerminal(const std::ostream& Err) {
    return WritesTo(Err, STDERR_FILENO) && isatty(STDERR_FILENO) != 0;
}

struct TOutcome {
    int Code = 0;
    int Signal = 0; // end the program by this signal once everything is cleaned up
};

// Where a batch reads and writes.
struct TBatchPaths {
    std::string Input;      // bytes; "-" for standard input
    std::string Output;     // bytes; "-" for standard output
    std::string OutputName; // for messages
    bool ToStdout = false;
};

// The command line into Options and Paths: nullopt to go on, otherwise how
// the command ends (help, a usage error).
std::optional<TOutcome> ParseBatchCommandLine(const QStringList& Args, std::ostream& Out,
                                              std::ostream& Err, TBatchOptions& Options,
                                              TBatchPaths& Paths) {
    QCommandLineParser p;
    p.setApplicationDescription("Normal values for every case of a CSV file: one output line per "
                                "norm row, and one for a case without norms or with an error.");
    p.addHelpOption();
    p.addPositionalArgument("INPUT", "CSV file of cases, - for standard input.");
    const QList<QCommandLineOption> commandOptions = {
        {{"o", "output"}, "Output file (default: standard output, also for -).", "OUTPUT"},
        {"format",
         "Output: csv (default), jsonl, or fhir-ndjson (one FHIR R4 resource per case and "
         "line: a Bundle, or an OperationOutcome for a failed case).",
         "csv|jsonl|fhir-ndjson"},
        {"jobs",
         QString("Threads that evaluate, 1 to %1 (default: the number of cores, here %2); the "
                 "output is the same for any number.")
             .arg(MaxBatchJobs)
             .arg(DefaultJobs()),
         "N"},
        QtOption(DecimalSeparatorOption),
    };
    p.addOptions(commandOptions);
    if (const std::optional<int> code =
            StartCommand(p, Args, {"batch", &commandOptions, BatchHelpTail, true}, Out, Err))
        return TOutcome{*code};
    if (p.positionalArguments().size() != 1) {
        Err << "normvals batch: one INPUT file is required (- for standard input; see --help)\n";
        return TOutcome{2};
    }
    if (p.isSet("format")) {
        const QString f = p.value("format");
        if (f == "csv") {
            Options.Format = TBatchFormat::Csv;
        } else if (f == "jsonl") {
            Options.Format = TBatchFormat::Jsonl;
        } else if (f == "fhir-ndjson") {
            Options.Format = TBatchFormat::FhirNdjson;
        } else {
            Err << "normvals batch: unknown format " << QuotedForMessage(ToStd(f))
                << " (csv, jsonl or fhir-ndjson)\n";
            return TOutcome{2};
        }
    }
    if (p.isSet("jobs")) {
        const std::string text = ToStd(p.value("jobs"));
        const std::optional<int> jobs = JobsFromText(text);
        if (!jobs) {
            Err << "normvals batch: --jobs " << QuotedForMessage(text)
                << " is not a whole number from 1 to " << MaxBatchJobs << "\n";
            return TOutcome{2};
        }
        Options.Jobs = *jobs;
    } else {
        Options.Jobs = DefaultJobs();
    }
    if (const std::optional<char> s = ReadSeparatorOption(p, "batch", Err))
        Options.DecimalSeparator = *s;
    else
        return TOutcome{2};
    // File names are bytes; messages show them with odd bytes escaped.
    Paths.Input = FileNameBytes(p.positionalArguments().first());
    Options.InputName = FileNameForMessage(Paths.Input);
    Paths.Output = p.isSet("output") ? FileNameBytes(p.value("output")) : "-";
    Paths.OutputName = FileNameForMessage(Paths.Output);
    if (Paths.Output.empty()) {
        Err << "normvals batch: --output needs a file name (- for standard output)\n";
        return TOutcome{2};
    }
    Paths.ToStdout = Paths.Output == "-";
    return std::nullopt;
}

// The output must not be the input, by whatever name, link or mount it is
// reached (the same device and inode), nor the file or pipe behind the
// standard input. Devices are streams, and a terminal may well be both. False,
// with the reason on Err, when it is.
bool OutputIsNotTheInput(const TFileSource& Source, const TBatchPaths& Paths,
                         const std::string& InputName, std::ostream& Err) {
    const std::optional<TFileId> inputId = FileIdOfDescriptor(Source.Descriptor());
    const std::optional<TFileId> outputId =
        Paths.ToStdout ? FileIdOfDescriptor(STDOUT_FILENO) : FileIdOfName(Paths.Output);
    if (inputId && outputId && OutputWouldHitInput(*inputId, *outputId)) {
        const char* kind = outputId->Regular ? "file" : "FIFO";
        if (Paths.ToStdout)
            Err << "normvals batch: the standard output is the input " << kind << " " << InputName
                << "; it would read its own output\n";
        else
            Err << "normvals batch: the output \"" << Paths.OutputName << "\" is the input " << kind
                << (outputId->Regular ? "; it would be replaced\n"
                                      : "; it would read its own output\n");
        return false;
    }
    if (!Paths.ToStdout)
        if (const std::string why = OutputRefusal(Paths.Output, TOutputUse::Results);
            !why.empty()) {
            Err << "normvals batch: cannot write \"" << Paths.OutputName << "\": " << why << "\n";
            return false;
        }
    return true;
}

// What became of the output, after a failure.
std::string NotWritten(const TBatchPaths& Paths, const TOutputFile& File) {
    return Paths.ToStdout || File.Direct() ? std::string()
                                           : "; " + Paths.OutputName + " not written";
}

// The one line that says a stop signal ended the run, and where.
void SayStopped(std::ostream& Err, const std::string& Where, const std::string& NotWrittenNote) {
    Err << "normvals batch: interrupted " << Where << " by " << StopSignalName(StopSignalReceived())
        << NotWrittenNote << "\n";
}

// After the run: the output committed (or its temporary removed) and the
// outcome said on Err, in one line.
TOutcome FinishBatch(bool Done, const TBatch& Batch, const TBatchPaths& Paths, TOutputFile& File,
                     std::optional<TProgress>& Progress, std::ostream& Out, std::ostream& Err) {
    const std::string notWritten = NotWritten(Paths, File);
    if (Done && StopSignalReceived() == 0) {
        if (Paths.ToStdout) {
            if (const std::string why = FinishOutput(Out); !why.empty()) {
                Err << "normvals batch: cannot write the standard output: " << why << "\n";
                return {2};
            }
        } else if (!File.Commit()) {
            // A stop signal during the commit is said as the stop it is.
            if (StopSignalReceived() == 0) {
                Err << "normvals batch: cannot write " << Paths.OutputName << ": "
                    << File.ErrorText() << notWritten << "\n";
                return {2};
            }
        } else {
            WarnNotKept(Err, "batch", Paths.Output, File.NotKept());
        }
        if (StopSignalReceived() == 0) {
            if (Progress)
                Progress->Show(true);
            return {Batch.Counts().Failed > 0 ? 1 : 0};
        }
    }
    File.Discard(); // the temporary goes; the name keeps what it had
    if (Progress)
        Err << "\n";
    if (const int signal = StopSignalReceived()) {
        // A reader of the standard output that went away (| head) wanted no more.
        if (!(signal == SIGPIPE && Paths.ToStdout))
            SayStopped(Err, "at line " + std::to_string(Batch.CurrentLine()), notWritten);
    } else if (Batch.FailureSaid()) {
        // A read error, said with what was not written.
    } else if (Paths.ToStdout) {
        if (const std::string why = FinishOutput(Out); !why.empty())
            Err << "normvals batch: cannot write the standard output: " << why << "\n";
    } else if (!File.ErrorText().empty()) {
        Err << "normvals batch: cannot write " << Paths.OutputName << ": " << File.ErrorText()
            << notWritten << "\n";
    } else {
        Err << "normvals batch: " << Paths.OutputName << " not written\n";
    }
    return {2, StopSignalReceived()};
}

TOutcome RunParsedBatch(TBatchOptions& options, const TBatchPaths& paths, std::ostream& Out,
                        std::ostream& Err) {
    // From here on a signal stops the run, also while a FIFO is being opened.
    TStopSignals stopSignals;
    TFileSource source;
    if (std::string why; !source.Open(paths.Input, why)) {
        if (StopSignalReceived())
            SayStopped(Err, "while opening " + options.InputName, "");
        else
            Err << "normvals batch: cannot "
                << (paths.Input == "-" ? "read the standard input" : "open " + options.InputName)
                << ": " << why << "\n";
        return {2, StopSignalReceived()};
    }
    if (!OutputIsNotTheInput(source, paths, options.InputName, Err))
        return {2};

    const bool terminal = StderrIsTerminal(Err);
    options.ClearLineForMessages = terminal;
    TBatch batch(source, options, Err);
    if (!batch.ReadHeader()) {
        if (StopSignalReceived())
            SayStopped(Err,
                       "while reading the header row of " + (paths.Input == "-"
                                                                 ? std::string("the standard input")
                                                                 : options.InputName),
                       "");
        return {2, StopSignalReceived()};
    }

    TOutputFile file;
    std::optional<TStreamSink> streamSink;
    std::optional<TFileSink> fileSink;
    TByteSink* sink = nullptr;
    if (paths.ToStdout) {
        sink = &streamSink.emplace(Out);
    } else {
        if (!file.Open(paths.Output)) {
            if (StopSignalReceived())
                SayStopped(Err, "while opening " + paths.OutputName, "");
            else
                Err << "normvals batch: cannot write " << paths.OutputName << ": "
                    << file.ErrorText() << "\n";
            return {2, StopSignalReceived()};
        }
        sink = &fileSink.emplace(file);
        batch.SetNotWrittenNote(NotWritten(paths, file));
    }

    std::optional<TProgress> progress;
    if (terminal)
        progress.emplace(batch, Err, source.Size());
    const bool done = batch.Run(*sink, [&] {
        if (StopSignalReceived())
            return false;
        if (progress)
            progress->Show(false);
        return true;
    });
    return FinishBatch(done, batch, paths, file, progress, Out, Err);
}

TOutcome Batch(const QStringList& Args, std::ostream& Out, std::ostream& Err) {
    TBatchOptions options;
    TBatchPaths paths;
    if (const std::optional<TOutcome> end = ParseBatchCommandLine(Args, Out, Err, options, paths))
        return *end;
    try {
        return RunParsedBatch(options, paths, Out, Err);
    } catch (const std::bad_alloc&) {
        // On any thread: the workers hand it to the reading thread. Unwinding
        // has removed the temporary and freed the chunks.
        Err << "normvals batch: out of memory"
            << (paths.ToStdout ? std::string("; the output is incomplete")
                               : "; " + paths.OutputName + " not written")
            << "\n";
        return {2};
    }
}

} // namespace

int RunBatch(const QStringList& Args, std::ostream& Out, std::ostream& Err) {
    const TOutcome r = Batch(Args, Out, Err);
    if (r.Signal) {
        // Everything is cleaned up: end as the signal would have.
        Err.flush();
        std::signal(r.Signal, SIG_DFL);
        std::raise(r.Signal);
    }
    return r.Code;
}

} // namespace normvals
