/*
 * Claims the lowest-numbered lock file in Folder, named from Name and the slot number, that no
 * live process holds, and keeps it locked for the object's life. DefaultFolder prefers the runtime
 * location to the temporary one.
 */
#include "ui/instance_slot.h"

#include <QDir>
#include <QStandardPaths>

namespace normvals {

TInstanceSlot::TInstanceSlot(const QString& Folder, const QString& Name, int SlotCount) {
    if (Folder.isEmpty() || !QDir(Folder).exists())
        return;
    for (int n = 0; n < SlotCount; ++n) {
        auto lock = std::make_unique<QLockFile>(
            QDir(Folder).filePath(QStringLiteral("%1-slot-%2.lock").arg(Name).arg(n)));
        // A lock is stale only when its process has gone, however old it is.
        lock->setStaleLockTime(0);
        // tryLock(0) does not wait, so a held slot just moves the loop on to the next number.
        if (lock->tryLock(0)) {
            Lock = std::move(lock);
            Slot = n;
            return;
        }
    }
}

QString TInstanceSlot::DefaultFolder() {
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::TempLocation)
                             : runtime;
}

} // namespace normvals
