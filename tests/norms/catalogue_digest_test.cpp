// The results of the whole catalogue over a fixed grid of cases, pinned by a
// digest per dataset: a change that moves any patient's result (a table value,
// a coefficient, a limit, a rule) fails here and must be recorded: a new data
// version, the program's major version raised, and a CHANGELOG.md entry that
// names the datasets this test lists.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>

#include "core/types.h"
#include "norms/catalogue.h"
#include "norms/data_version.h"
#include "norms/parameters.h"
#include "present/provenance.h"

namespace normvals {
namespace {

// FNV-1a, 64 bits: enough to notice a change, not a security measure.
struct TDigest {
    std::uint64_t Value = 0xcbf29ce484222325ULL;
    void Add(std::string_view s) {
        for (unsigned char c : s) {
            Value ^= c;
            Value *= 0x100000001b3ULL;
        }
    }
};

// A number as the digest reads it: 12 significant digits, so that the last
// bits of a platform's mathematical library do not count.
void AppendNumber(std::string& Out, double d) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.12g", d);
    Out += buf;
    Out += ' ';
}

// The grid: every parameter, both sexes and preparation states, ages from a
// newborn to 95 years, heights and body masses from a newborn's to a large
// adult's (each with each, so that the ranges' edges are crossed), and one
// measured value per parameter near its adult norm.
constexpr double Ages[] = {0,  0.05, 0.25, 0.5, 1,  2,  3,  5,  7,  10, 12,
                           14, 16,   18,   21,  30, 40, 50, 60, 70, 80, 95};
constexpr double Heights[] = {48, 60, 75, 90, 110, 130, 150, 165, 175, 185, 200};
constexpr double Weights[] = {2.5, 5, 10, 15, 25, 40, 55, 70, 85, 110, 140};
constexpr double Values[] = {21, 22, 28, 31, 360, 13, 4, 28, 24};
static_assert(std::size(Values) == static_cast<std::size_t>(ParameterCount));

// The digest of each dataset's rows over the grid, by dataset identifier.
std::map<std::string, std::uint64_t, std::less<>> DatasetDigests() {
    std::map<std::string, TDigest, std::less<>> digests;
    for (std::size_t i = 0; i < CalcRecs.size(); ++i)
        digests[std::string(DatasetId(static_cast<std::int32_t>(i)))];
    TResRecs rows;
    std::string line;
    for (int p = 0; p < ParameterCount; ++p)
        for (const char* sex : {"M", "F"})
            for (bool fixed : {false, true})
                for (double age : Ages)
                    for (double height : Heights)
                        for (double weight : Weights) {
                            TPatientInput in;
                            in.ParamIndex = p;
                            in.Sex = sex;
                            in.Fixed = fixed;
                            in.Age = age;
                            in.Height = height;
                            in.Weight = weight;
                            in.Value = Values[static_cast<std::size_t>(p)];
                            const std::int32_t n = EvaluateNorms(in, rows);
                            for (std::int32_t r = 0; r < n; ++r) {
                                const TResRec& row = rows[static_cast<std::size_t>(r)];
                                line.clear();
                                line += sex;
                                line += fixed ? " fixed " : " fresh ";
                                for (double d : {age, height, weight, row.M, row.SD, row.ZScore,
                                                 row.PctOfNorm})
                                    AppendNumber(line, d);
                                line += row.HasZScore ? "z\n" : "-\n";
                                digests.find(DatasetId(row.Entry))->second.Add(line);
                            }
                        }
    std::map<std::string, std::uint64_t, std::less<>> out;
    for (const auto& [id, d] : digests)
        out[id] = d.Value;
    return out;
}

// The digest of every dataset's results for the current data version. Update
// it only together with DataVersion, the program's major version and
// CHANGELOG.md.
// clang-format off
const std::map<std::string, std::uint64_t, std::less<>> PinnedDigests = {
#include "catalogue_digests.inc"
};
// clang-format on

// Every data version with the digest of all its datasets' digests: a line is
// added for each new version and never changed.
constexpr struct {
    std::string_view Version;
    std::uint64_t Digest;
} DataVersions[] = {
#include "data_versions.inc"
};

std::uint64_t Combined(const std::map<std::string, std::uint64_t, std::less<>>& Digests) {
    TDigest d;
    for (const auto& [id, v] : Digests) {
        d.Add(id);
        d.Add(std::string_view(reinterpret_cast<const char*>(&v), sizeof v));
    }
    return d.Value;
}

std::string Hex(std::uint64_t v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "0x%016" PRIx64, v);
    return buf;
}

TEST(CatalogueDigest, ResultsOverTheGridAreThoseOfTheDataVersion) {
    const auto digests = DatasetDigests();
    std::string changed;
    std::string table;
    for (const auto& [id, v] : digests) {
        table += "    {\"" + id + "\", " + Hex(v) + "ULL},\n";
        const auto pinned = PinnedDigests.find(id);
        if (pinned == PinnedDigests.end())
            changed += "  " + id + " (new)\n";
        else if (pinned->second != v)
            changed += "  " + id + "\n";
    }
    for (const auto& [id, v] : PinnedDigests)
        if (!digests.contains(id))
            changed += "  " + id + " (removed)\n";
    EXPECT_TRUE(changed.empty())
        << "The results of these datasets changed over the test grid:\n"
        << changed
        << "Such a change must raise DataVersion (norms/data_version.h) and the program's major "
           "version, and be listed with these datasets in CHANGELOG.md; then pin the new "
           "digests (tests/norms/catalogue_digests.inc):\n"
        << table << "and add {\"<new data version>\", " << Hex(Combined(digests))
        << "ULL} to tests/norms/data_versions.inc.";
}

TEST(CatalogueDigest, TheDataVersionIsThatOfThePinnedResults) {
    const std::uint64_t combined = Combined(PinnedDigests);
    int found = 0;
    for (const auto& v : DataVersions) {
        if (v.Version == DataVersion) {
            ++found;
            EXPECT_EQ(Hex(v.Digest), Hex(combined))
                << "the pinned digests are not those of data version " << DataVersion
                << ": results that change need a new data version";
        } else {
            EXPECT_NE(Hex(v.Digest), Hex(combined))
                << "data version " << v.Version << " already had these results";
        }
    }
    EXPECT_EQ(found, 1) << "data version " << DataVersion << " is not listed once";
}

// CHANGELOG.md has a section for this release that names its data version.
TEST(CatalogueDigest, ChangelogRecordsThisReleaseAndItsDataVersion) {
    std::ifstream in(NORMVALS_SOURCE_DIR "/CHANGELOG.md");
    ASSERT_TRUE(in) << "CHANGELOG.md is missing";
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    const std::string heading = "\n## " + std::string(ProgramVersion());
    const std::size_t at = s.find(heading);
    ASSERT_NE(at, std::string::npos)
        << "CHANGELOG.md has no section \"## " << ProgramVersion() << "\"";
    const std::size_t end = s.find("\n## ", at + heading.size());
    const std::string section = s.substr(at, end == std::string::npos ? end : end - at);
    EXPECT_NE(section.find("Data version " + std::string(DataVersion)), std::string::npos)
        << "the section of " << ProgramVersion() << " does not say \"Data version " << DataVersion
        << "\"";
}

} // namespace
} // namespace normvals
