// Every signal whose default is to end the process ends a run at any point and
// leaves no temporary behind; a signal that was ignored at start stays ignored.
//
// The stop signals are TERM, INT, HUP, QUIT, PIPE, USR1, USR2, ALRM and XFSZ.
// Every temporary an output file creates is entered in a list that a signal
// handler can walk: the handler removes each through its folder's descriptor,
// says in one line on the standard error which file was not written (unless
// the standard error would make it wait), and ends the program by the signal,
// as it would have ended without a handler. A run that stops on its own terms
// (the batch: it says where it stopped) takes the signals over for a while
// with TStopSignals and polls StopSignalReceived; a second signal then ends
// the program at once, again without temporaries.
//
// PIPE and XFSZ that the system sends for the program's own write (a reader
// that went, a file-size limit) are left to that write: it fails with EPIPE or
// EFBIG and the program reports it as the write error it is. XFSZ so sent ends
// nothing; PIPE so sent ends the program as above.
#pragma once

#include <signal.h>

#include <string>

namespace normvals {

// Installs the handler for every stop signal not ignored at start. Call once
// at start, before any thread is made.
void EndProgramOnStopSignals();

// The short name of a stop signal ("SIGTERM"); "a signal" for any other.
const char* StopSignalName(int Signal);

// While it lives, a stop signal is recorded instead of ending the program:
// StopSignalReceived() tells which, and StopWakeDescriptor() becomes readable,
// so that a poll waiting for input wakes up. Blocking calls made meanwhile
// return early (the handlers do not restart them).
class TStopSignals {
public:
    TStopSignals();
    ~TStopSignals();
    TStopSignals(const TStopSignals&) = delete;
    TStopSignals& operator=(const TStopSignals&) = delete;

private:
    struct sigaction old_[9]{};
};

// The stop signal recorded since the last TStopSignals began; 0 for none.
int StopSignalReceived();
// Readable once a stop signal was recorded; -1 outside a TStopSignals.
int StopWakeDescriptor();

// Holds back the stop signals of the calling thread while it lives: no signal
// comes between creating a temporary and listing it.
class TStopSignalsHeld {
public:
    TStopSignalsHeld();
    ~TStopSignalsHeld();
    TStopSignalsHeld(const TStopSignalsHeld&) = delete;
    TStopSignalsHeld& operator=(const TStopSignalsHeld&) = delete;

private:
    sigset_t old_{};
};

// What a listed temporary is: an output being written (the line says it was
// "not written") or a written template handed to another program (the line
// says it was "removed").
enum class TTemporaryRole { Output, Template };

// The list of temporaries the handler removes: Name in the folder open as
// DirFd; Shown is its name for the line that says what became of it. Both
// are copied; at most a few are listed at once (one per open output), more
// are not listed.
void RegisterTemporary(int DirFd, const std::string& Name, const std::string& Shown,
                       TTemporaryRole Role = TTemporaryRole::Output);
void UnregisterTemporary(int DirFd, const std::string& Name);

} // namespace normvals
