// The ZIP writer, read back by libzip (an independent reader) with its
// consistency checks on: local headers agree with the central directory, every
// entry inflates to its data and passes its CRC-32.
#include <gtest/gtest.h>

#include <zip.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "report/zip_writer.h"

namespace normvals {
namespace {

// One archive entry as a name and its bytes. It serves both as the input given to BuildZip and as
// what libzip reads back, so the two can be compared field by field.
struct TStoredEntry {
    std::string Name;
    std::string Data;
};

// Name becomes the test's suffix through the name generator at the instantiation, and it is all
// that PrintTo shows.
struct ZipCase {
    const char* Name;
    std::vector<TStoredEntry> Entries;
};

// gtest calls this to show a parameter in failure messages; printing only the name keeps the 4 MiB
// case from dumping its data.
void PrintTo(const ZipCase& c, std::ostream* os) {
    *os << c.Name;
}

// Each byte is the low 8 bits of one draw from a generator with a fixed seed, so every run builds
// the same string and the determinism check at the end of the round-trip test stays meaningful.
std::string RandomBytes(std::size_t Size, unsigned Seed) {
    std::mt19937 rng(Seed);
    std::string s(Size, '\0');
    for (char& c : s)
        c = static_cast<char>(rng() & 0xFF);
    return s;
}

// For example, a 16-byte piece taken 262144 times gives 4194304 bytes, the 4 MiB case.
std::string Repeated(const std::string& Piece, std::size_t Times) {
    std::string s;
    for (std::size_t i = 0; i < Times; ++i)
        s += Piece;
    return s;
}

// Reads the archive back; fails the test when libzip finds it inconsistent.
std::vector<TStoredEntry> ReadBack(const std::string& Archive) {
    std::vector<TStoredEntry> out;
    zip_error_t err;
    zip_error_init(&err);
    // With freep 0, libzip does not take over Archive's bytes; they belong to the caller's string,
    // which outlives za because za is discarded before this function returns.
    zip_source_t* src = zip_source_buffer_create(Archive.data(), Archive.size(), 0, &err);
    // ZIP_CHECKCONS makes the open fail when local headers and the central directory disagree. The
    // archive is opened only when the source was created.
    zip_t* za = src ? zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &err) : nullptr;
    if (!za) {
        ADD_FAILURE() << "libzip cannot open the archive: " << zip_error_strerror(&err);
        // The open failed, so the source is still ours to free; after a successful open,
        // zip_discard releases it along with the archive.
        if (src)
            zip_source_free(src);
        zip_error_fini(&err);
        return out;
    }
    zip_error_fini(&err);
    const zip_int64_t n = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t st;
        zip_stat_init(&st);
        EXPECT_EQ(zip_stat_index(za, index, 0, &st), 0) << zip_strerror(za);
#ifdef NORMVALS_HAVE_ZLIB
        // The expected method follows the build: deflate for every entry when zlib is present,
        // stored otherwise.
        EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE) << st.name;
#else
        EXPECT_EQ(st.comp_method, ZIP_CM_STORE) << st.name;
#endif
        // If an entry cannot be opened, the loop stops, so fewer entries come back and the
        // caller's ASSERT_EQ on the count fails.
        zip_file_t* f = zip_fopen_index(za, index, 0);
        if (!f) {
            ADD_FAILURE() << "entry " << i << ": " << zip_strerror(za);
            break;
        }
        // Read to the end: only there does the reader check the CRC-32.
        std::string data;
        char buffer[8192];
        zip_int64_t got = 0;
        // zip_fread returns the count read, 0 at the end and -1 on error; the EXPECT on got below
        // tells the two endings apart.
        while ((got = zip_fread(f, buffer, sizeof buffer)) > 0)
            data.append(buffer, static_cast<std::size_t>(got));
        EXPECT_EQ(got, 0) << st.name << ": " << zip_error_strerror(zip_file_get_error(f));
        // The size recorded in the directory must equal the number of bytes actually inflated.
        EXPECT_EQ(data.size(), st.size) << st.name;
        zip_fclose(f);
        // The name as the format prescribes: UTF-8 only where flagged.
        out.push_back({zip_get_name(za, index, ZIP_FL_ENC_STRICT), data});
    }
    // Closes without writing anything back, and frees the source with the archive.
    zip_discard(za);
    return out;
}

// When BuildZip refuses, the test is marked failed and whatever the archive string holds is
// returned anyway.
std::string Build(const std::vector<TStoredEntry>& Entries) {
    std::vector<TZipEntry> entries;
    for (const TStoredEntry& e : Entries)
        entries.push_back({e.Name, e.Data});
    std::string archive, error;
    EXPECT_TRUE(BuildZip(entries, archive, error)) << error;
    return archive;
}

class ZipRoundTrip : public testing::TestWithParam<ZipCase> {};

TEST_P(ZipRoundTrip, LibzipReadsBackEveryEntryInOrder) {
    const ZipCase& c = GetParam();
    const std::string archive = Build(c.Entries);
    const std::vector<TStoredEntry> back = ReadBack(archive);
    ASSERT_EQ(back.size(), c.Entries.size());
    for (std::size_t i = 0; i < back.size(); ++i) {
        SCOPED_TRACE(c.Entries[i].Name);
        EXPECT_EQ(back[i].Name, c.Entries[i].Name);
        EXPECT_EQ(back[i].Data.size(), c.Entries[i].Data.size());
        // The bytes are compared with EXPECT_TRUE rather than EXPECT_EQ, so a mismatch in the 4
        // MiB case does not print both strings.
        EXPECT_TRUE(back[i].Data == c.Entries[i].Data) << "the data differs";
    }
    // The same entries give the same bytes: no clock or random state inside.
    EXPECT_TRUE(Build(c.Entries) == archive);
}

// The cases cover no entry, an empty entry, package-like names, names with bytes above 0x7F, NUL
// bytes, random data that deflate cannot shrink and highly repetitive data.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZipRoundTrip,
    testing::Values(
        ZipCase{"NoEntry", {}}, ZipCase{"OneText", {{"a.txt", "hello"}}},
        ZipCase{"EmptyEntry", {{"empty", ""}, {"after", "x"}}},
        ZipCase{"PackageParts",
                {{"[Content_Types].xml", "<Types/>"},
                 {"_rels/.rels", "<Relationships/>"},
                 {"word/document.xml", Repeated("<w:p><w:r><w:t>row</w:t></w:r></w:p>", 200)},
                 {"word/_rels/document.xml.rels", "<Relationships/>"}}},
        ZipCase{"Utf8Names", {{"w\xC3\xBCrfel/\xC3\x9F.xml", "1"}, {"\xE2\x82\xAC", "2"}}},
        ZipCase{"BinaryWithNulBytes", {{"bin", std::string("\0\x01\xFF\0", 4)}}},
        ZipCase{"Incompressible64KiB", {{"random", RandomBytes(65536, 7)}}},
        ZipCase{"Compressible4MiB", {{"text", Repeated("0123456789abcdef", 262144)}}}),
    [](const testing::TestParamInfo<ZipCase>& p) { return std::string(p.param.Name); });

// The archive's last record: the end of the central directory, with the entry
// count and no comment, so readers that look for it at the very end find it.
TEST(ZipWriter, EndsWithTheEndOfCentralDirectoryRecord) {
    // 22 bytes is the end record with a zero-length comment. At offset 8 are the two 16-bit
    // little-endian entry counts, for this disk and in total, and at offset 20 is the comment
    // length.
    const std::string archive = Build({{"a", "1"}, {"b", "2"}, {"c", "3"}});
    ASSERT_GE(archive.size(), 22u);
    const std::string end = archive.substr(archive.size() - 22);
    EXPECT_EQ(end.substr(0, 4), std::string("PK\x05\x06", 4));
    EXPECT_EQ(end.substr(8, 4), std::string("\x03\x00\x03\x00", 4)); // entries: 3 and 3
    EXPECT_EQ(end.substr(20, 2), std::string("\x00\x00", 2));        // comment length
    // The archive begins with the first entry's local header.
    EXPECT_EQ(archive.substr(0, 4), std::string("PK\x03\x04", 4));
}

struct RefusedCase {
    const char* Name;
    std::vector<TStoredEntry> Entries;
    const char* Reason; // a part of the error text
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.Name;
}

class ZipRefused : public testing::TestWithParam<RefusedCase> {};

// The output starts as "stale bytes", so the test also checks that a refusal empties it instead of
// leaving earlier contents behind.
TEST_P(ZipRefused, FailsWithAReasonAndNoBytes) {
    const RefusedCase& c = GetParam();
    std::vector<TZipEntry> entries;
    for (const TStoredEntry& e : c.Entries)
        entries.push_back({e.Name, e.Data});
    std::string archive = "stale bytes", error;
    EXPECT_FALSE(BuildZip(entries, archive, error));
    EXPECT_TRUE(archive.empty());
    EXPECT_NE(error.find(c.Reason), std::string::npos) << error;
}

// The names are e0, e1, and so on, all distinct, so only the count can cause the refusal. 65536 is
// one above what a 16-bit count holds.
std::vector<TStoredEntry> ManyEntries(std::size_t Count) {
    std::vector<TStoredEntry> v;
    for (std::size_t i = 0; i < Count; ++i)
        v.push_back({"e" + std::to_string(i), ""});
    return v;
}

// The duplicate names are not adjacent, since "b" lies between them, so the check must compare
// beyond neighbours.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZipRefused,
    testing::Values(RefusedCase{"DuplicateName",
                                {{"word/a.xml", "1"}, {"b", ""}, {"word/a.xml", "2"}},
                                "two entries named word/a.xml"},
                    RefusedCase{"EmptyName", {{"a", "1"}, {"", "2"}}, "without a name"},
                    RefusedCase{
                        "NameOf65536Bytes", {{std::string(65536, 'n'), ""}}, "longer than 65535"},
                    RefusedCase{"Over65535Entries", ManyEntries(65536), "more than 65535 entries"}),
    [](const testing::TestParamInfo<RefusedCase>& p) { return std::string(p.param.Name); });

// 65535 bytes is the largest name a 16-bit length field holds; it must be accepted and read back
// whole.
TEST(ZipWriter, TakesNamesOfExactly65535Bytes) {
    const std::string name(65535, 'n');
    const std::vector<TStoredEntry> back = ReadBack(Build({{name, "x"}}));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].Name, name);
}

} // namespace
} // namespace normvals
