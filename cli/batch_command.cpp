#include "cli/batch_command.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QSaveFile>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "cli/batch.h"
#include "cli/help.h"
#include "cli/options.h"

namespace normvals {
namespace {

// Set by SIGINT or SIGTERM; the run stops, discards its output and then ends
// by the same signal.
std::atomic<int> StopSignal{0};

extern "C" void OnStopSignal(int Signal) {
    StopSignal.store(Signal);
    std::signal(Signal, SIG_DFL); // a second signal ends the program at once
}

class TStopSignals {
public:
    TStopSignals() {
        StopSignal.store(0);
#ifdef _WIN32
        oldInt_ = std::signal(SIGINT, OnStopSignal);
        oldTerm_ = std::signal(SIGTERM, OnStopSignal);
#else
        // Without SA_RESTART, so that a read waiting on a pipe returns.
        struct sigaction sa {};
        sa.sa_handler = OnStopSignal;
        sigemptyset(&sa.sa_mask);
        sigaction(SIGINT, &sa, &oldInt_);
        sigaction(SIGTERM, &sa, &oldTerm_);
#endif
    }
    ~TStopSignals() {
#ifdef _WIN32
        std::signal(SIGINT, oldInt_);
        std::signal(SIGTERM, oldTerm_);
#else
        sigaction(SIGINT, &oldInt_, nullptr);
        sigaction(SIGTERM, &oldTerm_, nullptr);
#endif
    }
    TStopSignals(const TStopSignals&) = delete;
    TStopSignals& operator=(const TStopSignals&) = delete;

private:
#ifdef _WIN32
    void (*oldInt_)(int);
    void (*oldTerm_)(int);
#else
    struct sigaction oldInt_ {};
    struct sigaction oldTerm_ {};
#endif
};

class TFileSource final : public TByteSource {
public:
    ~TFileSource() override {
        if (fd_ > 0)
            Close(fd_);
    }
    // Opens Path, or standard input for "-". False with errno set on failure.
    bool Open(const std::string& Path) {
        if (Path == "-") {
            fd_ = 0;
#ifdef _WIN32
            _setmode(0, _O_BINARY);
#endif
        } else {
#ifdef _WIN32
            fd_ = _open(Path.c_str(), _O_RDONLY | _O_BINARY);
#else
            fd_ = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
#endif
            if (fd_ < 0)
                return false;
        }
        struct stat st {};
        if (fstat(fd_, &st) == 0 && (st.st_mode & S_IFMT) == S_IFREG)
            size_ = static_cast<std::uint64_t>(st.st_size);
        return true;
    }
    std::ptrdiff_t Read(char* Buffer, std::size_t Size) override {
        for (;;) {
#ifdef _WIN32
            const auto n =
                _read(fd_, Buffer, static_cast<unsigned>(std::min<std::size_t>(Size, 1u << 30)));
#else
            const auto n = ::read(fd_, Buffer, Size);
#endif
            if (n >= 0)
                return n;
            if (errno == EINTR && StopSignal.load() == 0)
                continue;
            error_ = StopSignal.load() ? "interrupted" : std::strerror(errno);
            return -1;
        }
    }
    std::string ErrorText() const override {
        return error_;
    }
    std::optional<std::uint64_t> Size() const {
        return size_;
    }

private:
    static void Close(int fd) {
#ifdef _WIN32
        _close(fd);
#else
        ::close(fd);
#endif
    }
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

class TSaveFileSink final : public TByteSink {
public:
    explicit TSaveFileSink(QSaveFile& File) : file_(File) {}
    bool Write(std::string_view Bytes) override {
        return file_.write(Bytes.data(), static_cast<qint64>(Bytes.size())) ==
               static_cast<qint64>(Bytes.size());
    }

private:
    QSaveFile& file_;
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
            text += ", " + std::to_string(static_cast<long long>(lines / seconds)) + " lines/s";
        if (size_ && *size_ > 0)
            text += ", " + std::to_string(batch_.BytesRead() * 100 / *size_) + "%";
        if (Final) {
            const TBatchCounts& c = batch_.Counts();
            char secs[32];
            std::snprintf(secs, sizeof secs, "%.1f", seconds);
            text += ", " + std::string(secs) + " s: " + std::to_string(c.Ok) + " ok, " +
                    std::to_string(c.NoNorm) + " no norm, " + std::to_string(c.Failed) + " failed";
        }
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

bool StderrIsTerminal(const std::ostream& Err) {
    if (&Err != &std::cerr)
        return false;
#ifdef _WIN32
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(STDERR_FILENO) != 0;
#endif
}

struct TOutcome {
    int Code = 0;
    int Signal = 0; // end the program by this signal once everything is cleaned up
};

TOutcome Batch(const QStringList& Args, std::ostream& Out, std::ostream& Err) {
    QCommandLineParser p;
    p.setApplicationDescription("Normal values for every case of a CSV file: one output line per "
                                "norm row, and one for a case without norms or with an error.");
    p.addHelpOption();
    p.addPositionalArgument("INPUT", "CSV file of cases, - for standard input.");
    const QList<QCommandLineOption> commandOptions = {
        {{"o", "output"}, "Output file (default: standard output, also for -).", "OUTPUT"},
        {"format", "Output: csv (default) or jsonl.", "csv|jsonl"},
        QtOption(DecimalSeparatorOption),
    };
    p.addOptions(commandOptions);
    if (!p.parse(Args)) {
        Err << "normvals batch: " << ParserErrorText(p) << "\n";
        return {2};
    }
    if (HelpRequested(p)) {
        Out << CommandHelp(p, "batch") << BatchHelpTail();
        return {0};
    }
    if (const std::optional<QString> repeated = RepeatedOption(p, commandOptions)) {
        Err << "normvals batch: --" << ToStd(*repeated) << " is given more than once\n";
        return {2};
    }
    if (p.positionalArguments().size() != 1) {
        Err << "normvals batch: one INPUT file is required (- for standard input; see --help)\n";
        return {2};
    }
    TBatchOptions options;
    options.InputName = ToStd(p.positionalArguments().first());
    if (p.isSet("format")) {
        const QString f = p.value("format");
        if (f == "csv") {
            options.Format = TBatchFormat::Csv;
        } else if (f == "jsonl") {
            options.Format = TBatchFormat::Jsonl;
        } else {
            Err << "normvals batch: unknown format " << QuotedForMessage(ToStd(f))
                << " (csv or jsonl)\n";
            return {2};
        }
    }
    if (p.isSet(FromView(DecimalSeparatorOption.Name))) {
        const std::optional<char> s =
            DecimalSeparatorFromText(ToStd(p.value(FromView(DecimalSeparatorOption.Name))));
        if (!s) {
            Err << "normvals batch: --" << DecimalSeparatorOption.Name << " "
                << DecimalSeparatorRuleText << "\n";
            return {2};
        }
        options.DecimalSeparator = *s;
    }
    const std::string outputName = p.isSet("output") ? ToStd(p.value("output")) : "-";
    if (outputName.empty()) {
        Err << "normvals batch: --output needs a file name (- for standard output)\n";
        return {2};
    }
    if (outputName != "-" && options.InputName != "-") {
        const QFileInfo in(QString::fromStdString(options.InputName));
        const QFileInfo out(QString::fromStdString(outputName));
        if (out.exists() && in.exists() && in.canonicalFilePath() == out.canonicalFilePath()) {
            Err << "normvals batch: the output \"" << outputName
                << "\" is the input file; it would be replaced\n";
            return {2};
        }
    }

    TFileSource source;
    if (!source.Open(options.InputName)) {
        Err << "normvals batch: cannot open " << options.InputName << ": " << std::strerror(errno)
            << "\n";
        return {2};
    }
    const bool terminal = StderrIsTerminal(Err);
    options.ClearLineForMessages = terminal;
    TStopSignals stopSignals;
    TBatch batch(source, options, Err);
    if (!batch.ReadHeader())
        return {2, StopSignal.load()};

    std::optional<QSaveFile> file;
    std::optional<TStreamSink> streamSink;
    std::optional<TSaveFileSink> fileSink;
    TByteSink* sink = nullptr;
    if (outputName == "-") {
#ifdef _WIN32
        if (&Out == &std::cout)
            _setmode(_fileno(stdout), _O_BINARY);
#endif
        sink = &streamSink.emplace(Out);
    } else {
        file.emplace(QString::fromStdString(outputName));
        if (!file->open(QIODevice::WriteOnly)) {
            Err << "normvals batch: cannot write " << outputName << ": "
                << ToStd(file->errorString()) << "\n";
            return {2};
        }
        sink = &fileSink.emplace(*file);
    }

    std::optional<TProgress> progress;
    if (terminal)
        progress.emplace(batch, Err, source.Size());
    const bool done = batch.Run(*sink, [&] {
        if (StopSignal.load())
            return false;
        if (progress)
            progress->Show(false);
        return true;
    });
    if (done && StopSignal.load() == 0) {
        Out.flush();
        if (file && !file->commit()) {
            Err << "normvals batch: cannot write " << outputName << ": "
                << ToStd(file->errorString()) << "\n";
            return {2};
        }
        if (!file && Out.fail()) {
            Err << "normvals batch: cannot write the standard output\n";
            return {2};
        }
        if (progress)
            progress->Show(true);
        return {batch.Counts().Failed > 0 ? 1 : 0};
    }
    if (file)
        file->cancelWriting(); // the temporary file goes, nothing appears under OUTPUT
    if (progress)
        Err << "\n";
    if (StopSignal.load()) {
        Err << "normvals batch: interrupted at line " << batch.CurrentLine();
        Err << (file ? "; " + outputName + " not written\n" : "\n");
    } else if (file) {
        Err << "normvals batch: " << outputName << " not written\n";
    }
    return {2, StopSignal.load()};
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
