// A ZIP archive built in memory: each entry deflated with zlib (stored as it
// is in a build without zlib), its CRC-32,
// the central directory and its end record. No ZIP64: an archive past the
// classic format's limits (65,535 entries, 4 GiB) is refused. Entry times are
// fixed at 1980-01-01 00:00, so the same entries give the same bytes.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace normvals {

struct TZipEntry {
    std::string_view Name; // UTF-8, as stored (a '/' separates folders)
    std::string_view Data;
};

// The archive of Entries, in their order, in Out. False with Error set, and
// Out empty, when it cannot be built: an empty or duplicate name, a name or an
// archive past the format's limits, or zlib failing.
bool BuildZip(std::span<const TZipEntry> Entries, std::string& Out, std::string& Error);

} // namespace normvals
