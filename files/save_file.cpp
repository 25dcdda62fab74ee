#include "files/save_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

#include "files/stop_signals.h"
#include "text/message_text.h"

namespace normvals {
namespace {

constexpr std::string_view TempMarker = ".normvals-tmp-";
constexpr std::size_t TempRandomChars = 6; // mkstemp's XXXXXX
// Room for the marker, a PID and the random part within a name of 255 bytes.
constexpr std::size_t TempBaseBytes = 200;

constexpr const char* DeletedFileText =
    "it is a deleted file or a file in memory only, which no folder holds";

std::string ErrnoText(int Errno) {
    return std::strerror(Errno);
}

// Folder and last component of a name ("out.csv" is in ".").
void SplitName(const std::string& Path, std::string& Dir, std::string& Base) {
    const std::size_t slash = Path.rfind('/');
    if (slash == std::string::npos) {
        Dir = ".";
        Base = Path;
    } else {
        Dir = slash == 0 ? "/" : Path.substr(0, slash);
        Base = Path.substr(slash + 1);
    }
}

// The name that a rename must replace: symbolic links on the last component
// followed, also one that leads to a file not yet there.
bool ResolveLinks(std::string Path, std::string& Resolved, int& Errno) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (lstat(Path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            Resolved = Path;
            return true;
        }
        std::vector<char> link(PATH_MAX + 1);
        const ssize_t n = readlink(Path.c_str(), link.data(), link.size() - 1);
        if (n < 0) {
            Errno = errno;
            return false;
        }
        const std::string to(link.data(), static_cast<std::size_t>(n));
        if (!to.empty() && to[0] == '/') {
            Path = to;
        } else {
            std::string dir, base;
            SplitName(Path, dir, base);
            Path = dir + "/" + to;
        }
    }
    Errno = ELOOP;
    return false;
}

// "/dev/stdout", "/dev/stderr", "/dev/fd/N", "/proc/self/fd/N": a descriptor
// the program already has. Writing through it keeps the shell's redirection
// (its offset, its appending) instead of opening the file anew.
std::optional<int> OpenDescriptorName(std::string_view Path) {
    if (Path == "/dev/stdout")
        return 1;
    if (Path == "/dev/stderr")
        return 2;
    for (std::string_view prefix : {"/dev/fd/", "/proc/self/fd/"}) {
        if (Path.substr(0, prefix.size()) != prefix)
            continue;
        const std::string_view digits = Path.substr(prefix.size());
        int fd = -1;
        const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), fd);
        if (!digits.empty() && r.ec == std::errc() && r.ptr == digits.data() + digits.size())
            return fd;
    }
    return std::nullopt;
}

mode_t ProcessUmask() {
    // Read without changing it (umask() would race with other threads).
    if (FILE* f = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "Umask: %o", &mask) == 1) {
                found = true;
                break;
            }
        std::fclose(f);
        if (found)
            return static_cast<mode_t>(mask);
    }
    return 022;
}

// ".NAME.normvals-tmp-PID-XXXXXX": the PID, or nothing for any other name.
std::optional<pid_t> TemporaryOwner(std::string_view Name) {
    if (Name.size() < 2 || Name[0] != '.')
        return std::nullopt;
    const std::size_t marker = Name.rfind(TempMarker);
    if (marker == std::string_view::npos || marker == 0)
        return std::nullopt;
    const std::string_view rest = Name.substr(marker + TempMarker.size());
    const std::size_t dash = rest.find('-');
    if (dash == std::string_view::npos || dash == 0 || rest.size() - dash - 1 != TempRandomChars)
        return std::nullopt;
    long long pid = 0;
    const auto r = std::from_chars(rest.data(), rest.data() + dash, pid);
    if (r.ec != std::errc() || r.ptr != rest.data() + dash || pid <= 0 || pid > INT_MAX)
        return std::nullopt;
    for (char c : rest.substr(dash + 1))
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return std::nullopt;
    return static_cast<pid_t>(pid);
}

// Removes the temporaries of the folder open as DirFd that no process holds:
// a run holds the lock on its temporary from its creation to its rename. The
// lock is taken before the name goes, so a run that creates a temporary just
// then finds it gone (no links) and makes another.
void RemoveStaleTemporaries(int DirFd) {
    const int own = fcntl(DirFd, F_DUPFD_CLOEXEC, 0);
    DIR* d = own >= 0 ? fdopendir(own) : nullptr;
    if (!d) {
        if (own >= 0)
            ::close(own);
        return;
    }
    while (const dirent* e = readdir(d)) {
        if (!TemporaryOwner(e->d_name))
            continue;
        const int fd =
            openat(DirFd, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue; // not ours to judge (another user's, gone already)
        struct stat held {
        }, named{};
        if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            fstatat(DirFd, e->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_ino == held.st_ino && named.st_dev == held.st_dev)
            unlinkat(DirFd, e->d_name, 0);
        ::close(fd);
    }
    closedir(d);
}

// The random part of a temporary's name.
std::string RandomChars() {
    static constexpr char Alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[TempRandomChars] = {};
    if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        // No entropy to be had: the clock and a counter (O_EXCL keeps it safe).
        static std::atomic<unsigned> counter{0};
        std::uint64_t x = static_cast<std::uint64_t>(time(nullptr)) * 2654435761u + ++counter;
        for (unsigned char& b : bytes) {
            b = static_cast<unsigned char>(x);
            x = x * 6364136223846793005u + 1442695040888963407u;
            b ^= static_cast<unsigned char>(x >> 56);
        }
    }
    std::string s;
    for (unsigned char b : bytes)
        s += Alphabet[b % (sizeof Alphabet - 1)];
    return s;
}

// Copies the extended attributes (ACLs among them) of the file Path to Fd.
// False when the file has any that could not be copied.
bool CopyExtendedAttributes(const std::string& Path, int Fd) {
    ssize_t size = listxattr(Path.c_str(), nullptr, 0);
    if (size == 0 || (size < 0 && (errno == ENOTSUP || errno == ENOENT)))
        return true;
    if (size < 0)
        return false;
    std::vector<char> names(static_cast<std::size_t>(size));
    size = listxattr(Path.c_str(), names.data(), names.size());
    if (size < 0)
        return false;
    bool all = true;
    std::vector<char> value;
    for (std::size_t i = 0; i < static_cast<std::size_t>(size);) {
        const char* name = names.data() + i;
        i += std::strlen(name) + 1;
        const ssize_t n = getxattr(Path.c_str(), name, nullptr, 0);
        if (n < 0) {
            all = false;
            continue;
        }
        value.resize(static_cast<std::size_t>(n));
        const ssize_t got = getxattr(Path.c_str(), name, value.data(), value.size());
        if (got < 0 || fsetxattr(Fd, name, value.data(), static_cast<std::size_t>(got), 0) != 0)
            all = false;
    }
    return all;
}

void AppendPhrase(std::string& Out, const std::string& Phrase) {
    if (!Out.empty())
        Out += ", ";
    Out += Phrase;
}

} // namespace

QString FileNameFromBytes(std::string_view Bytes) {
    QString s;
    s.reserve(static_cast<qsizetype>(Bytes.size()));
    for (std::size_t i = 0; i < Bytes.size();) {
        char32_t cp = 0;
        const std::size_t n = Utf8SequenceAt(Bytes, i, cp);
        if (n == 0) {
            s += QChar(static_cast<char16_t>(0xDC00 + static_cast<unsigned char>(Bytes[i])));
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            s += QChar(QChar::highSurrogate(cp));
            s += QChar(QChar::lowSurrogate(cp));
        } else {
            s += QChar(static_cast<char16_t>(cp));
        }
        i += n;
    }
    return s;
}

std::string FileNameBytes(const QString& Name) {
    std::string out;
    out.reserve(static_cast<std::size_t>(Name.size()));
    for (qsizetype i = 0; i < Name.size(); ++i) {
        const char16_t u = Name[i].unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < Name.size() &&
            QChar::isLowSurrogate(Name[i + 1].unicode())) {
            AppendUtf8(out, QChar::surrogateToUcs4(u, Name[i + 1].unicode()));
            ++i;
        } else if (u >= 0xDC80 && u <= 0xDCFF) {
            out += static_cast<char>(u - 0xDC00); // a byte that was not UTF-8
        } else if (QChar::isSurrogate(u)) {
            AppendUtf8(out, 0xFFFD);
        } else {
            AppendUtf8(out, u);
        }
    }
    return out;
}

std::string FileNameForMessage(std::string_view Bytes) {
    return Escaped(Bytes);
}

std::optional<TFileId> FileIdOfName(const std::string& Path) {
    struct stat st {};
    if (stat(Path.c_str(), &st) != 0)
        return std::nullopt;
    return TFileId{st.st_dev, st.st_ino, S_ISREG(st.st_mode), S_ISFIFO(st.st_mode)};
}

std::optional<TFileId> FileIdOfDescriptor(int Fd) {
    struct stat st {};
    if (fstat(Fd, &st) != 0)
        return std::nullopt;
    return TFileId{st.st_dev, st.st_ino, S_ISREG(st.st_mode), S_ISFIFO(st.st_mode)};
}

TOutputFile::~TOutputFile() {
    Discard();
}

bool TOutputFile::Fail(int Errno) {
    errno_ = Errno;
    error_ = ErrnoText(Errno);
    return false;
}

void TOutputFile::CloseQuietly() {
    for (int* fd : {&fd_, &dirFd_})
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
}

void TOutputFile::Discard() {
    if (!temp_.empty()) {
        // Through the folder's descriptor, while the lock is held: the
        // temporary goes wherever the folder has been moved, and no other run
        // takes the name meanwhile.
        ::unlinkat(dirFd_, temp_.c_str(), 0);
        UnregisterTemporary(dirFd_, temp_);
    }
    CloseQuietly();
    temp_.clear();
}

bool TOutputFile::OpenDirect(int Fd) {
    fd_ = fcntl(Fd, F_DUPFD_CLOEXEC, 3);
    if (fd_ < 0)
        return Fail(errno);
    direct_ = true;
    return true;
}

bool TOutputFile::Open(const std::string& Path) {
    Discard();
    error_.clear();
    errno_ = 0;
    direct_ = false;
    replaces_ = false;
    if (Path.empty())
        return Fail(ENOENT);

    struct stat st {};
    if (stat(Path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return Fail(EISDIR);
        // A file that no folder holds (deleted while open, or made in memory
        // only) is reached through a descriptor's name: there is no name to
        // rename a result to, and writing into it would give it to no one.
        if (S_ISREG(st.st_mode) && st.st_nlink == 0) {
            errno_ = 0;
            error_ = DeletedFileText;
            return false;
        }
        // The standard output or error under any name (/dev/./stdout,
        // /proc/thread-self/fd/1, the terminal's or the file's own name):
        // written in place through the descriptor, at its offset, appending
        // where it appends, so that what the shell wrote before and after
        // stays.
        for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
            struct stat open {};
            if (fstat(fd, &open) == 0 && open.st_dev == st.st_dev && open.st_ino == st.st_ino)
                return OpenDirect(fd);
        }
        if (const std::optional<int> fd = OpenDescriptorName(Path))
            return OpenDirect(*fd);
        if (!S_ISREG(st.st_mode)) {
            // A device, a FIFO: written into, never replaced.
            fd_ = ::open(Path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
            if (fd_ < 0)
                return Fail(errno);
            direct_ = true;
            return true;
        }
        // A file the user may not write is not replaced either.
        if (access(Path.c_str(), W_OK) != 0)
            return Fail(errno);
        replaces_ = true;
        old_.Mode = st.st_mode & 07777;
        old_.Owner = st.st_uid;
        old_.Group = st.st_gid;
        old_.Links = st.st_nlink;
    } else if (errno != ENOENT) {
        return Fail(errno);
    } else if (OpenDescriptorName(Path)) {
        return Fail(EBADF); // a descriptor the program does not have
    } else if (Path.back() == '/') {
        return Fail(ENOENT); // a folder that is not there
    }

    int linkErrno = 0;
    if (!ResolveLinks(Path, target_, linkErrno))
        return Fail(linkErrno);
    std::string dir;
    SplitName(target_, dir, targetName_);
    dirFd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd_ < 0)
        return Fail(errno);
    RemoveStaleTemporaries(dirFd_);
    const std::string prefix = "." + targetName_.substr(0, TempBaseBytes) +
                               std::string(TempMarker) + std::to_string(getpid()) + "-";
    const std::string shown = FileNameForMessage(Path);
    for (int attempt = 0; attempt < 16; ++attempt) {
        {
            // No stop signal between the temporary's creation and its entry
            // in the list that the signal handler removes. Private until the
            // rename: it holds patient results.
            const TStopSignalsHeld held;
            const std::string name = prefix + RandomChars();
            fd_ = openat(dirFd_, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                         0600);
            if (fd_ < 0) {
                if (errno == EEXIST)
                    continue;
                const int e = errno;
                CloseQuietly();
                return Fail(e);
            }
            temp_ = name;
            RegisterTemporary(dirFd_, temp_, shown);
        }
        struct stat made {};
        if (flock(fd_, LOCK_EX) != 0 || fstat(fd_, &made) != 0) {
            const int e = errno;
            Discard();
            return Fail(e);
        }
        if (made.st_nlink > 0)
            return true;
        // Another run's cleanup took it before the lock: make another.
        ::close(fd_);
        fd_ = -1;
        UnregisterTemporary(dirFd_, temp_);
        temp_.clear();
    }
    CloseQuietly();
    return Fail(EAGAIN);
}

bool TOutputFile::Write(std::string_view Bytes) {
    if (fd_ < 0)
        return Fail(EBADF);
    while (!Bytes.empty()) {
        // A stop signal ends the write also when a FIFO's reader has stalled
        // (the write returns what it wrote before the signal, then waits again).
        if (StopSignalReceived())
            return Fail(EINTR);
        const ssize_t n = ::write(fd_, Bytes.data(), Bytes.size());
        if (n < 0 && errno == EINTR)
            continue; // a signal that ends nothing (a file-size limit's own)
        if (n < 0)
            return Fail(errno);
        if (n == 0)
            return Fail(EIO);
        Bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool TOutputFile::Commit() {
    if (fd_ < 0)
        return Fail(EBADF);
    if (direct_) {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0 || errno == EINTR || Fail(errno);
    }
    // Delayed write errors (a full disk, a network file system) show here.
    if (fsync(fd_) != 0) {
        const int e = errno;
        Discard();
        return Fail(e);
    }
    // The replaced file's extended attributes, owner and group where
    // permitted, then its mode; a new file gets the mode any new file would
    // get. The file system may refuse any of these (FAT): the data still
    // counts, and NotKept says what was lost.
    notKept_.clear();
    mode_t mode = 0666 & ~ProcessUmask();
    if (replaces_) {
        if (!CopyExtendedAttributes(target_, fd_))
            AppendPhrase(notKept_, "its extended attributes");
        if (fchown(fd_, old_.Owner, old_.Group) != 0)
            (void)!fchown(fd_, static_cast<uid_t>(-1), old_.Group);
        mode = old_.Mode;
    }
    // The lock stays on a second descriptor until the rename is done: no
    // other run's cleanup takes the temporary meanwhile. Closing the first
    // reports what a network file system could not write back.
    const int lock = fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    if (lock < 0) {
        const int e = errno;
        Discard();
        return Fail(e);
    }
    if (::close(std::exchange(fd_, lock)) != 0 && errno != EINTR) {
        const int e = errno;
        Discard();
        return Fail(e);
    }
    {
        // The final mode only with the rename: a temporary left behind (a
        // killed run) is never readable by others. No stop signal between
        // the two, nor before the temporary leaves the handler's list.
        const TStopSignalsHeld held;
        if (StopSignalReceived()) {
            // Stopped while the data went to the disk: the old file stays.
            Discard();
            return Fail(EINTR);
        }
        static_cast<void>(fchmod(fd_, mode));
        if (::renameat(dirFd_, temp_.c_str(), dirFd_, targetName_.c_str()) != 0) {
            const int e = errno;
            static_cast<void>(fchmod(fd_, 0600));
            Discard();
            return Fail(e);
        }
        UnregisterTemporary(dirFd_, temp_);
        temp_.clear();
    }
    struct stat now {};
    if (replaces_ && fstat(fd_, &now) == 0) {
        if (now.st_uid != old_.Owner)
            AppendPhrase(notKept_, "its owner (uid " + std::to_string(old_.Owner) + ", now " +
                                       std::to_string(now.st_uid) + ")");
        if (now.st_gid != old_.Group)
            AppendPhrase(notKept_, "its group (gid " + std::to_string(old_.Group) + ", now " +
                                       std::to_string(now.st_gid) + ")");
        if ((now.st_mode & 07777) != old_.Mode)
            AppendPhrase(notKept_, "its mode");
    }
    if (replaces_ && old_.Links > 1) {
        const nlink_t others = old_.Links - 1;
        AppendPhrase(notKept_, "its " + std::to_string(others) + " other hard link" +
                                   (others == 1 ? " (it keeps" : "s (they keep") +
                                   " the old content)");
    }
    // Make the rename itself durable; the file is in place whatever this says.
    static_cast<void>(fsync(dirFd_));
    CloseQuietly(); // the lock goes with the descriptor
    return true;
}

bool SaveFileAtomically(const QString& Path, const QByteArray& Bytes, QString& Error,
                        std::string* NotKept, int* ErrorNumber) {
    TOutputFile f;
    if (!f.Open(FileNameBytes(Path)) ||
        !f.Write(std::string_view(Bytes.constData(), static_cast<std::size_t>(Bytes.size()))) ||
        !f.Commit()) {
        Error = QString::fromStdString(f.ErrorText());
        if (ErrorNumber)
            *ErrorNumber = f.ErrorNumber();
        return false;
    }
    if (NotKept)
        *NotKept = f.NotKept();
    return true;
}

} // namespace normvals
