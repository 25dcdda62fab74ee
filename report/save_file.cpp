#include "report/save_file.h"

#include <QSaveFile>

namespace normvals {

bool SaveFileAtomically(const QString& Path, const QByteArray& Bytes, QString& Error) {
    QSaveFile f(Path);
    // Never write through the file in place when no temporary can be made.
    f.setDirectWriteFallback(false);
    if (!f.open(QIODevice::WriteOnly)) {
        Error = f.errorString();
        return false;
    }
    if (f.write(Bytes) != Bytes.size()) {
        Error = f.errorString();
        f.cancelWriting();
        return false;
    }
    if (!f.commit()) {
        Error = f.errorString();
        return false;
    }
    return true;
}

} // namespace normvals
