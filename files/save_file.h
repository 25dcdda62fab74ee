// Writing files so that a failure never costs what was there before.
//
// A regular file (or a new one) is written to a private temporary file in the
// same folder, flushed to the disk and then renamed over the name: readers see
// the old file or the complete new one, never a part, and on any error the old
// file stays as it was. Anything that is not a regular file (a device such as
// /dev/null, a FIFO) is written directly: it cannot be replaced, only written
// to. So is the standard output or error under any of its names (/dev/stdout,
// /dev/./stdout, /proc/self/fd/1, the name of the file or terminal behind
// it), through the open descriptor: at its offset, appending where it
// appends. A name that leads to a file no folder holds (deleted while open,
// or in memory only) is refused.
#pragma once

#include <sys/types.h>

#include <cerrno>

#include <optional>
#include <string>
#include <string_view>

#include <QByteArray>
#include <QString>

namespace normvals {

// File names are bytes. A name that is not valid UTF-8 (as a command-line
// argument may be) keeps each stray byte 0x80..0xFF as the lone surrogate
// U+DC80..U+DCFF, so that it survives the trip through a QString unchanged.
QString FileNameFromBytes(std::string_view Bytes);
std::string FileNameBytes(const QString& Name);

// A file name for a message: escaped as every quoted text is (Escaped: \n,
// \x1B, \xFF), so that a name can neither forge a line nor drive the terminal.
std::string FileNameForMessage(std::string_view Bytes);

// Identity of a file: the same device and inode is the same file, whatever the
// names, hard links or bind mounts that lead to it.
struct TFileId {
    dev_t Device = 0;
    ino_t Inode = 0;
    bool Regular = false;
    bool Fifo = false; // a named FIFO or a pipe
    friend bool operator==(const TFileId& a, const TFileId& b) {
        return a.Device == b.Device && a.Inode == b.Inode;
    }
};
// Whether writing to Output would destroy or feed Input: the same regular file
// (it would be replaced) or the same FIFO or pipe (the output would be read
// back as input, or lost). A device such as a terminal may be both.
inline bool OutputWouldHitInput(const TFileId& Input, const TFileId& Output) {
    return Input == Output && (Output.Regular || Output.Fifo);
}
// The file a name leads to now (symbolic links followed); none if it does not
// exist.
std::optional<TFileId> FileIdOfName(const std::string& Path);
std::optional<TFileId> FileIdOfDescriptor(int Fd);

// Temporaries are named ".NAME.normvals-tmp-PID-XXXXXX" in the folder of NAME.
// The run that writes one holds an advisory lock (flock) on it until it is
// renamed or removed. A run that is killed may leave one; opening an output
// removes those of the folder that no process holds, whatever the PID in the
// name says (a run in another PID namespace shares the folder, not the PIDs).

class TOutputFile {
public:
    TOutputFile() = default;
    ~TOutputFile(); // discards what was written unless Commit succeeded
    TOutputFile(const TOutputFile&) = delete;
    TOutputFile& operator=(const TOutputFile&) = delete;

    // Opens Path (bytes) for writing. False, with ErrorText set, on failure.
    bool Open(const std::string& Path);
    // Writes every byte or fails.
    bool Write(std::string_view Bytes);
    // Makes the written bytes the file: flush to the disk, keep the replaced
    // file's mode, owner and group as far as permitted, rename. False (and
    // nothing replaced) on failure.
    bool Commit();
    // After a Commit that replaced a file: what of the old file the new one
    // could not keep, as one phrase ("its owner (uid 1000), its 2 other hard
    // links"); empty when it kept everything that is kept.
    const std::string& NotKept() const { return notKept_; }
    // Forgets what was written: the temporary goes, the name keeps its file.
    void Discard();

    // The output goes straight into a device, FIFO or open descriptor.
    bool Direct() const { return direct_; }
    // Why the last call failed, as the system says it ("No space left on device").
    const std::string& ErrorText() const { return error_; }
    // The system's error number of that failure; 0 for a refusal of its own.
    int ErrorNumber() const { return errno_; }

private:
    bool Fail(int Errno);
    bool OpenDirect(int Fd);
    void CloseQuietly();

    int fd_ = -1;
    int dirFd_ = -1; // the folder of the temporary and the target
    bool direct_ = false;
    std::string target_;     // the name that gets the file (symbolic links resolved)
    std::string targetName_; // its last component, in dirFd_
    std::string temp_;       // the temporary's name in dirFd_, while there is one
    bool replaces_ = false;
    struct {
        mode_t Mode = 0;
        uid_t Owner = 0;
        gid_t Group = 0;
        nlink_t Links = 0;
        bool ExtendedAttributes = false;
    } old_;
    std::string error_;
    int errno_ = 0;
    std::string notKept_;
};

// Writes Bytes to Path with TOutputFile. On failure Path is untouched and
// Error tells why. NotKept, when given, receives TOutputFile::NotKept;
// ErrorNumber, TOutputFile::ErrorNumber.
bool SaveFileAtomically(const QString& Path, const QByteArray& Bytes, QString& Error,
                        std::string* NotKept = nullptr, int* ErrorNumber = nullptr);

// A failure that is a limit of the system's resources (a file-size limit,
// memory) rather than of the file: the command's exit status is then 2.
inline bool ResourceLimitError(int ErrorNumber) {
    return ErrorNumber == EFBIG || ErrorNumber == ENOMEM;
}

} // namespace normvals
