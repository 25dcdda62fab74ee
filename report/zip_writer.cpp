/*
 * Builds a classic ZIP archive in one string in two passes over the entries. BuildZip first checks
 * every entry: it needs a name, the name and data must fit the format's limits, and no name may
 * repeat. Then, for each entry in order, it takes the CRC-32 with Crc32, packs the data with Pack
 * (raw deflate with zlib, a plain copy without it), appends a local header, the name and the
 * packed bytes, and records sizes and the offset in a TEntryInfo. A second walk over the entries
 * and those records writes the central directory, and an end record points back to it. Every
 * multi-byte field goes through Put16 or Put32 in little-endian order. On any failure Out is
 * emptied and Error holds the reason.
 */
#include "report/zip_writer.h"

#ifdef NORMVALS_HAVE_ZLIB
#include <zlib.h>
#endif

#include <array>
#include <cstdint>
#include <limits>
#include <set>
#include <vector>

namespace normvals {
namespace {

constexpr std::uint32_t LocalHeaderSignature = 0x04034b50;
constexpr std::uint32_t CentralHeaderSignature = 0x02014b50;
constexpr std::uint32_t EndOfCentralSignature = 0x06054b50;
constexpr std::uint16_t VersionNeeded = 20;          // 2.0: deflate, folders
constexpr std::uint16_t VersionMadeBy = 0x0300 | 20; // Unix, 2.0
// Bit 11 of the general-purpose flags marks the stored name as UTF-8; the same flags go into both
// the local and the central header.
constexpr std::uint16_t FlagUtf8Name = 1u << 11;
#ifdef NORMVALS_HAVE_ZLIB
constexpr std::uint16_t Method = 8; // deflated
#else
constexpr std::uint16_t Method = 0; // stored
#endif
constexpr std::uint16_t DosTime = 0;                          // 00:00:00
// DOS dates keep the year minus 1980 from bit 9 up, the month in bits 5 to 8 and the day in bits 0
// to 4, so (0, 1, 1) packs to 0x0021, the earliest date the format can hold.
constexpr std::uint16_t DosDate = (0u << 9) | (1u << 5) | 1u; // 1980-01-01
// Unix mode 0100644, a regular file readable by all and writable by its owner, goes in the high
// half of the external attributes; readers take it as Unix because VersionMadeBy's high byte is 3.
constexpr std::uint32_t UnixRegularFile0644 = 0100644u << 16;
// Sizes and offsets are compared with >=, so a value equal to this largest 32-bit number is
// refused as well.
constexpr std::uint64_t Max32 = std::numeric_limits<std::uint32_t>::max();
// The entry count and each name length go into 16-bit fields, and 65535 is the largest either can
// hold.
constexpr std::size_t MaxEntries = std::numeric_limits<std::uint16_t>::max();
constexpr std::size_t MaxNameBytes = std::numeric_limits<std::uint16_t>::max();

// Little-endian fields.
void Put16(std::string& Out, std::uint16_t V) {
    Out += static_cast<char>(V & 0xFF);
    Out += static_cast<char>(V >> 8);
}
// The low half goes first, so 0x12345678 becomes the bytes 78 56 34 12.
void Put32(std::string& Out, std::uint32_t V) {
    Put16(Out, static_cast<std::uint16_t>(V & 0xFFFF));
    Put16(Out, static_cast<std::uint16_t>(V >> 16));
}

// Records what the first pass learns about one entry and the central directory must repeat: the
// CRC and size of the original data, the packed size, and where its local header starts in Out.
// The vector of these is kept in the same order as Entries.
struct TEntryInfo {
    std::uint32_t Crc = 0;
    std::uint32_t CompressedSize = 0;
    std::uint32_t Size = 0;
    std::uint32_t Offset = 0;
};

// CRC-32 (ISO 3309, reflected, polynomial 0xEDB88320) of Data.
std::uint32_t Crc32(std::string_view Data) {
    // The 256-entry table is built once, on the first call, by shifting each byte value through
    // eight steps of reflected division; a function-local static is initialised in a thread-safe
    // way since C++11.
    static const std::array<std::uint32_t, 256> Table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    // The register starts at all ones and is inverted at the end, as CRC-32 requires, so empty
    // Data gives 0.
    std::uint32_t c = 0xFFFFFFFFu;
    for (const char b : Data)
        c = Table[(c ^ static_cast<unsigned char>(b)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

#ifdef NORMVALS_HAVE_ZLIB
// Appends Data as a raw deflate stream (no zlib header) to Out.
bool Pack(std::string_view Data, std::string& Out, std::string& Error) {
    z_stream z{};
    // Negative window bits make zlib write a raw deflate stream with no zlib header and no
    // Adler-32 trailer, which is what ZIP method 8 expects; a memory level of 8 is zlib's default.
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
        Error = "zlib could not start compressing";
        return false;
    }
    // One call with room for the worst case finishes the stream.
    const uLong bound = deflateBound(&z, static_cast<uLong>(Data.size()));
    // Out is grown to the worst case before the call so that deflate writes straight into it; the
    // unused tail is cut off afterwards.
    const std::size_t start = Out.size();
    Out.resize(start + bound);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Data.data()));
    z.avail_in = static_cast<uInt>(Data.size());
    z.next_out = reinterpret_cast<Bytef*>(Out.data() + start);
    z.avail_out = static_cast<uInt>(bound);
    const int rc = deflate(&z, Z_FINISH);
    // total_out is read before deflateEnd, which frees the stream's state.
    const uLong written = z.total_out;
    deflateEnd(&z);
    // Any result other than Z_STREAM_END, or input left over, means the single call did not
    // finish. Out goes back to its length before the call so that no partial stream stays in it.
    if (rc != Z_STREAM_END || z.avail_in != 0) {
        Out.resize(start);
        Error = "zlib could not compress an entry";
        return false;
    }
    Out.resize(start + written);
    return true;
}
#else
// Without zlib the entry is stored as it is.
bool Pack(std::string_view Data, std::string& Out, std::string&) {
    Out += Data;
    return true;
}
#endif

// The shared exit for BuildZip's refusals. It empties Out, sets Error and returns false, so a
// caller can return its result directly.
bool Fail(std::string& Out, std::string& Error, std::string Why) {
    Out.clear();
    Error = std::move(Why);
    return false;
}

} // namespace

bool BuildZip(std::span<const TZipEntry> Entries, std::string& Out, std::string& Error) {
    // Out is cleared at the start, so whatever it held before is lost on success as well.
    Out.clear();
    if (Entries.size() > MaxEntries)
        return Fail(Out, Error, "more than 65535 entries");
    // The set holds views into the names in Entries, not copies. Names are compared byte by byte,
    // so two names that differ only in case are both accepted.
    std::set<std::string_view> names;
    for (const TZipEntry& e : Entries) {
        if (e.Name.empty())
            return Fail(Out, Error, "an entry without a name");
        if (e.Name.size() > MaxNameBytes)
            return Fail(Out, Error, "an entry name longer than 65535 bytes");
        // Deflate takes the whole entry in one call of 32-bit sizes.
        if (e.Data.size() >= Max32)
            return Fail(Out, Error, "an entry of 4 GiB or more");
        if (!names.insert(e.Name).second)
            return Fail(Out, Error, "two entries named " + std::string(e.Name));
    }

    std::vector<TEntryInfo> infos;
    infos.reserve(Entries.size());
    for (const TZipEntry& e : Entries) {
        TEntryInfo info;
        // Checked before each entry because the offset of its local header must fit in 32 bits;
        // once earlier entries have filled 4 GiB, the next one is refused.
        if (Out.size() >= Max32)
            return Fail(Out, Error, "an archive of 4 GiB or more");
        info.Offset = static_cast<std::uint32_t>(Out.size());
        info.Size = static_cast<std::uint32_t>(e.Data.size());
        // The CRC and size are taken from the uncompressed data, as ZIP requires.
        info.Crc = Crc32(e.Data);

        std::string packed;
        // Pack has already set Error, so Fail is not used here; only Out is emptied.
        if (!Pack(e.Data, packed, Error)) {
            Out.clear();
            return false;
        }
        if (packed.size() >= Max32)
            return Fail(Out, Error, "an entry of 4 GiB or more");
        info.CompressedSize = static_cast<std::uint32_t>(packed.size());

        Put32(Out, LocalHeaderSignature);
        Put16(Out, VersionNeeded);
        Put16(Out, FlagUtf8Name);
        Put16(Out, Method);
        Put16(Out, DosTime);
        Put16(Out, DosDate);
        Put32(Out, info.Crc);
        Put32(Out, info.CompressedSize);
        Put32(Out, info.Size);
        // The name length was checked against 65535 in the first loop, so this cast does not
        // truncate.
        Put16(Out, static_cast<std::uint16_t>(e.Name.size()));
        Put16(Out, 0); // extra field
        Out += e.Name;
        Out += packed;
        infos.push_back(info);
    }

    // The start of the central directory is also stored in a 32-bit field.
    if (Out.size() >= Max32)
        return Fail(Out, Error, "an archive of 4 GiB or more");
    // centralAt is taken before any central header is written; the directory's size is everything
    // appended after it.
    const auto centralAt = static_cast<std::uint32_t>(Out.size());
    // Walks Entries and infos side by side. infos has one record per entry because every failure
    // in the first loop returns before this point.
    for (std::size_t i = 0; i < Entries.size(); ++i) {
        const TZipEntry& e = Entries[i];
        const TEntryInfo& info = infos[i];
        Put32(Out, CentralHeaderSignature);
        Put16(Out, VersionMadeBy);
        Put16(Out, VersionNeeded);
        Put16(Out, FlagUtf8Name);
        Put16(Out, Method);
        Put16(Out, DosTime);
        Put16(Out, DosDate);
        Put32(Out, info.Crc);
        Put32(Out, info.CompressedSize);
        Put32(Out, info.Size);
        Put16(Out, static_cast<std::uint16_t>(e.Name.size()));
        Put16(Out, 0); // extra field
        Put16(Out, 0); // comment
        Put16(Out, 0); // disk number
        Put16(Out, 0); // internal attributes
        Put32(Out, UnixRegularFile0644);
        // Points back to the entry's local header, where readers find its data.
        Put32(Out, info.Offset);
        Out += e.Name;
    }
    if (Out.size() >= Max32)
        return Fail(Out, Error, "an archive of 4 GiB or more");
    const auto centralSize = static_cast<std::uint32_t>(Out.size() - centralAt);
    // The count was checked against 65535 at the start, so it fits the 16-bit field.
    const auto count = static_cast<std::uint16_t>(Entries.size());
    Put32(Out, EndOfCentralSignature);
    Put16(Out, 0); // this disk
    Put16(Out, 0); // disk of the central directory
    // The count is written twice, once for this disk and once for the whole archive; the two are
    // equal in a single-disk archive.
    Put16(Out, count);
    Put16(Out, count);
    Put32(Out, centralSize);
    Put32(Out, centralAt);
    // With no archive comment the end record is 22 bytes long, so a reader scanning back from the
    // end finds its signature 22 bytes before the end.
    Put16(Out, 0); // comment
    return true;
}

} // namespace normvals
