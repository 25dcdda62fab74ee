// INT, TERM and HUP end a run at any point and leave no temporary behind.
//
// Every temporary an output file creates is entered in a list that a signal
// handler can walk. By default the handler removes the listed temporaries and
// ends the program by the signal, as it would have ended without a handler. A
// run that stops on its own terms (the batch: it says where it stopped) takes
// the signals over for a while with TStopSignals and polls StopSignalReceived;
// a second signal then ends the program at once, again without temporaries.
#pragma once

#include <signal.h>

#include <string>

namespace normvals {

// Installs the default handler for INT, TERM and HUP. Call once at start. A
// signal that is ignored (the program started with nohup) stays ignored, here
// and in TStopSignals.
void EndProgramOnStopSignals();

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
    struct sigaction old_[3]{};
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

// The list of temporaries the handler removes. A name is copied; at most a
// few are listed at once (one per open output), more are not listed.
void RegisterTemporary(const std::string& Path);
void UnregisterTemporary(const std::string& Path);

} // namespace normvals
