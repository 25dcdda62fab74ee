/*
 * Keeps exported templates from outliving their use by tying each one to a run token and a lock. A
 * run draws a random token, creates and flock-locks "runs/TOKEN.lock" under the export folder, and
 * reuses that token for every template path it builds. Any later cleanup judges another run ended
 * when that run's lock file is missing or can be locked, and then removes its templates and lock
 * file. The process-wide lock and the list of written templates live in function-local statics.
 * HeldRunToken must come before NewTemplatePath, and NoteWrittenTemplate after the write, so that
 * RemoveWrittenTemplates can find the file.
 */
#include "files/export_runs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <map>
#include <random>
#include <thread>
#include <vector>

#include "files/stop_signals.h"

namespace normvals {
namespace {

constexpr std::string_view RunFolder = "runs";
constexpr std::string_view RunLockSuffix = ".lock";
// 16 lowercase hex characters: "%016llx" zero-pads one 64-bit draw. TokenOfTemplate and the
// lock-file scan both expect exactly this length.
constexpr std::size_t TokenLength = 16;

// The run's token and the lock that marks it running; held until the process
// ends (the system drops the lock then, however the process ended).
struct TRunLock {
    std::string Token;
    int Fd = -1;
};

// One lock per process, built on first use and kept until the process ends.
TRunLock& RunLock() {
    static TRunLock Lock;
    return Lock;
}

// Filled by NoteWrittenTemplate and pruned by RemoveWrittenTemplates; it holds only paths, not
// open files.
std::vector<std::string>& WrittenTemplates() {
    static std::vector<std::string> Paths;
    return Paths;
}

std::string RunLockPath(const std::string& Dir, const std::string& Token) {
    return Dir + "/" + std::string(RunFolder) + "/" + Token + std::string(RunLockSuffix);
}

// Same inode on the same device: the open descriptor and the current name are one file, so a name
// that was removed or replaced is detected.
bool SameFile(const struct stat& A, const struct stat& B) {
    return A.st_ino == B.st_ino && A.st_dev == B.st_dev;
}

// Lowercase only, as NewToken writes it, so "ABC…" is not a token. Callers always pass exactly
// TokenLength characters.
bool IsHex(std::string_view Text) {
    return std::all_of(Text.begin(), Text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Seeded once per process from two 32-bit device draws and the steady clock, so two runs started
// together still differ.
std::string NewToken() {
    static std::random_device Device;
    static std::mt19937_64 Random(
        (static_cast<std::uint64_t>(Device()) << 32) ^ Device() ^
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    char text[TokenLength + 1];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(Random()));
    return text;
}

// The names in Dir (without "." and ".."); empty when it cannot be read.
std::vector<std::string> NamesIn(const std::string& Dir) {
    std::vector<std::string> names;
    DIR* d = ::opendir(Dir.c_str());
    if (!d)
        return names;
    while (const dirent* e = ::readdir(d)) {
        const std::string_view n = e->d_name;
        if (n != "." && n != "..")
            names.emplace_back(n);
    }
    ::closedir(d);
    return names;
}

// A regular file (no link) and its modification time.
bool RegularFile(const std::string& Path, std::time_t* Modified = nullptr) {
    // lstat, so a symbolic link counts as not regular even when it points at a file, and is never
    // unlinked here.
    struct stat st {};
    if (::lstat(Path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    if (Modified)
        *Modified = st.st_mtime;
    return true;
}

bool StartsWith(std::string_view Text, std::string_view Head) {
    return Text.substr(0, Head.size()) == Head;
}

// A template's name, or the name of a temporary of its write ("….dotx.…").
bool IsTemplateName(std::string_view Name) {
    if (!StartsWith(Name, TemplatePrefix))
        return false;
    const std::size_t at = Name.rfind(TemplateSuffix);
    return at != std::string_view::npos && at >= TemplatePrefix.size() &&
           (at + TemplateSuffix.size() == Name.size() || Name[at + TemplateSuffix.size()] == '.');
}

} // namespace

bool IsOwnFolder(const std::string& Path) {
    struct stat st {};
    return ::lstat(Path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}

TFolderProblem PrepareExportFolder(const std::string& Dir) {
    // An existing name is accepted here; the lstat below then checks what it really is (a link, a
    // file or another user's folder).
    if (::mkdir(Dir.c_str(), 0700) != 0 && errno != EEXIST)
        return TFolderProblem::CannotCreate;
    struct stat st {};
    if (::lstat(Dir.c_str(), &st) != 0)
        return TFolderProblem::CannotCreate;
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return TFolderProblem::NotOwnFolder;
    // Any group or other bit forces a chmod: 0755 becomes 0700, while 0700 is left untouched.
    if ((st.st_mode & 077) != 0 && ::chmod(Dir.c_str(), 0700) != 0)
        return TFolderProblem::CannotMakePrivate;
    return TFolderProblem::None;
}

void RemoveOldTemplates(const std::string& Dir, std::chrono::seconds MaxAge) {
    // With an hour, a file modified 3601 s ago is removed and one modified exactly 3600 s ago is
    // not (strict <).
    const std::time_t limit = std::time(nullptr) - static_cast<std::time_t>(MaxAge.count());
    for (const std::string& name : NamesIn(Dir)) {
        if (!IsTemplateName(name))
            continue;
        const std::string path = Dir + "/" + name;
        std::time_t modified = 0;
        if (RegularFile(path, &modified) && modified < limit)
            ::unlink(path.c_str());
    }
}

std::string HeldRunToken(const std::string& Dir) {
    TRunLock& run = RunLock();
    if (run.Fd >= 0) {
        // Still the lock file's name? A cleanup never removes a held one, but
        // the user may have.
        struct stat held {
        }, named{};
        if (::fstat(run.Fd, &held) == 0 &&
            ::lstat(RunLockPath(Dir, run.Token).c_str(), &named) == 0 && SameFile(held, named))
            return run.Token;
        ::close(run.Fd);
        // Drops the stale lock so that a fresh token and lock file are drawn below.
        run = {};
    }
    const std::string runs = Dir + "/" + std::string(RunFolder);
    // The runs folder must itself be this user's real folder, otherwise no token is given.
    if ((::mkdir(runs.c_str(), 0700) != 0 && errno != EEXIST) || !IsOwnFolder(runs))
        return {};
    // O_EXCL turns a token collision into EEXIST and a new draw, up to 10 draws. Any other open
    // error ends the search at once.
    for (int attempt = 0; attempt < 10; ++attempt) {
        const std::string token = NewToken();
        const std::string path = RunLockPath(Dir, token);
        const int fd =
            ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return {};
        }
        // A cleanup that judged the new file unheld before the lock removed
        // it: the lock must be on the file of that name.
        struct stat held {
        }, named{};
        // On failure the descriptor is closed but the file stays. It holds no lock, so a later
        // RemoveTemplatesOfEndedRuns removes it as an ended run's.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 &&
            ::lstat(path.c_str(), &named) == 0 && SameFile(held, named)) {
            run.Token = token;
            run.Fd = fd;
            return token;
        }
        ::close(fd);
    }
    return {};
}

std::string TokenOfTemplate(std::string_view Name) {
    if (!IsTemplateName(Name))
        return {};
    const std::string_view rest = Name.substr(TemplatePrefix.size());
    // For "normvals-r0123456789abcdef-STAMP-1.dotx", rest[0] is 'r', rest[17] is '-', and the
    // token is "0123456789abcdef".
    if (rest.size() < TokenLength + 2 || rest[0] != 'r' || rest[TokenLength + 1] != '-')
        return {};
    const std::string_view token = rest.substr(1, TokenLength);
    return IsHex(token) ? std::string(token) : std::string();
}

std::string NewTemplatePath(const std::string& Dir, const std::string& Token,
                            const std::string& Stamp) {
    // Numbers 1 to 100 are tried in turn. Only an lstat failing with ENOENT marks a name free, so
    // other errors skip that number.
    for (int n = 1; n <= 100; ++n) {
        const std::string path = Dir + "/" + std::string(TemplatePrefix) + "r" + Token + "-" +
                                 Stamp + "-" + std::to_string(n) + std::string(TemplateSuffix);
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT)
            return path;
    }
    return {};
}

int RemoveTemplatesOfEndedRuns(const std::string& Dir) {
    // Only a private folder of this user (as an export makes it) is cleaned.
    if (Dir.empty() || !IsOwnFolder(Dir))
        return 0;
    // Whether each token's run still lives; the lock files of ended runs are
    // removed once judged, under their lock.
    std::map<std::string, bool> running;
    // This run's own templates are never judged; its lock file is not even opened.
    const std::string own = RunLock().Token;
    auto isRunning = [&](const std::string& Token) {
        if (Token == own)
            return true;
        // Each token is judged once per call, so many templates of one run cost one lock attempt.
        if (const auto it = running.find(Token); it != running.end())
            return it->second;
        bool held = false;
        const std::string path = RunLockPath(Dir, Token);
        // O_NOFOLLOW makes a linked name fail with an error other than ENOENT, so it is judged
        // held. O_NONBLOCK keeps the open from waiting on a non-file, which fstat then rejects.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            struct stat f {
            }, named{};
            if (::fstat(fd, &f) != 0 || !S_ISREG(f.st_mode))
                held = true; // not a lock file of ours: leave its templates alone
            else if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
                held = true;
            else if (::lstat(path.c_str(), &named) == 0 && SameFile(named, f))
                ::unlink(path.c_str());
            ::close(fd);
        } else if (errno != ENOENT) {
            held = true; // cannot be judged
        }
        running.emplace(Token, held);
        return held;
    };
    int removed = 0;
    for (const std::string& name : NamesIn(Dir)) {
        const std::string token = TokenOfTemplate(name);
        if (token.empty() || isRunning(token))
            continue;
        const std::string path = Dir + "/" + name;
        // Only regular files count, and only successful unlinks are added to the count.
        if (RegularFile(path) && ::unlink(path.c_str()) == 0)
            ++removed;
    }
    // Lock files of ended runs without templates.
    const std::string runs = Dir + "/" + std::string(RunFolder);
    // Judging each lock file here removes those no one holds. Tokens already judged in the first
    // pass are answered from the map.
    if (IsOwnFolder(runs))
        for (const std::string& name : NamesIn(runs))
            if (name.size() == TokenLength + RunLockSuffix.size() &&
                name.substr(TokenLength) == RunLockSuffix && IsHex(name.substr(0, TokenLength)))
                isRunning(name.substr(0, TokenLength));
    return removed;
}

void NoteWrittenTemplate(const std::string& Path) {
    WrittenTemplates().push_back(Path);
}

int WrittenTemplateCount() {
    return static_cast<int>(WrittenTemplates().size());
}

int RemoveWrittenTemplates(std::chrono::seconds MinAge) {
    // With a minute, a template modified exactly 60 s ago is removed (<=), unlike the strict < of
    // RemoveOldTemplates.
    const std::time_t limit = std::time(nullptr) - static_cast<std::time_t>(MinAge.count());
    int removed = 0;
    std::vector<std::string>& paths = WrittenTemplates();
    for (auto it = paths.begin(); it != paths.end();) {
        struct stat st {};
        std::time_t modified = 0;
        // Only ENOENT forgets an entry. A path that is not a regular file, or whose unlink fails,
        // stays listed and is retried.
        if (::lstat(it->c_str(), &st) != 0 && errno == ENOENT) {
            it = paths.erase(it); // gone already
        } else if (RegularFile(*it, &modified) && modified <= limit && ::unlink(it->c_str()) == 0) {
            ++removed;
            it = paths.erase(it);
        } else {
            ++it;
        }
    }
    return removed;
}

int RemoveWrittenTemplatesWhenServed(std::chrono::seconds MinAge) {
    // Listed by their folder, held open while listed.
    struct TListed {
        int Dir;
        std::string Name;
    };
    std::vector<TListed> listed;
    {
        TStopSignalsHeld held;
        for (const std::string& p : WrittenTemplates()) {
            const std::size_t slash = p.rfind('/');
            // A path without a slash is taken relative to ".", with the whole path as the name.
            const std::string dir = slash == std::string::npos ? "." : p.substr(0, slash);
            const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (fd < 0)
                continue;
            const std::string name = slash == std::string::npos ? p : p.substr(slash + 1);
            // Registered with an open descriptor of its folder, the bare name and the full path.
            RegisterTemporary(fd, name, p, TTemporaryRole::Template);
            listed.push_back({fd, name});
        }
    }
    int removed = 0;
    // Every written template, old enough or not, is gone by the end of the
    // minute; the wait ends early once each one is.
    const auto end = std::chrono::steady_clock::now() + MinAge;
    for (;;) {
        removed += RemoveWrittenTemplates(MinAge);
        if (WrittenTemplates().empty() || std::chrono::steady_clock::now() >= end)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // A zero age removes whatever is left, however recent.
    removed += RemoveWrittenTemplates(std::chrono::seconds(0));
    TStopSignalsHeld held;
    // Each folder descriptor is closed only after its temporary is unregistered.
    for (const TListed& l : listed) {
        UnregisterTemporary(l.Dir, l.Name);
        ::close(l.Dir);
    }
    return removed;
}

} // namespace normvals
