// UTF-8 texts of the layers below as Qt strings, for every front end.
#pragma once

#include <QString>

#include <string_view>

namespace normvals {

inline QString FromView(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace normvals
