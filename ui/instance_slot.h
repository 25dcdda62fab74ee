// The place of this window among the user's running windows of the program.
#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

namespace normvals {

// A numbered slot, held while the object lives: 0 for the first window, 1 for
// a second one started while the first runs, and so on; the lowest free one.
// A slot of a process that died is free again. Without a usable folder, or
// with every slot taken, the slot is 0.
class TInstanceSlot {
public:
    TInstanceSlot(const QString& Folder, const QString& Name, int SlotCount = 32);

    int Number() const { return Slot; }

    // The folder for the slots: the user's runtime folder, else the
    // temporary folder.
    static QString DefaultFolder();

private:
    std::unique_ptr<QLockFile> Lock;
    int Slot = 0;
};

} // namespace normvals
