// Writing a whole file so that readers see either the old file or the complete
// new one, never a part.
#pragma once

#include <QByteArray>
#include <QString>

namespace normvals {

// Writes Bytes to Path through a temporary file in the same folder that then
// replaces Path. On failure Path is untouched and Error tells why.
bool SaveFileAtomically(const QString& Path, const QByteArray& Bytes, QString& Error);

} // namespace normvals
