// The record limit does not depend on where a record falls against the read
// buffer, nor on how many bytes each read returns (a file or a pipe).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "batch/csv_reader.h"

namespace normvals {
namespace {

// Returns at most Chunk bytes per read, as a pipe does.
class TChunkedSource final : public TByteSource {
public:
    TChunkedSource(std::string_view Text, std::size_t Chunk) : text_(Text), chunk_(Chunk) {}
    std::ptrdiff_t Read(char* Buffer, std::size_t Size) override {
        const std::size_t n = std::min({Size, chunk_, text_.size()});
        std::memcpy(Buffer, text_.data(), n);
        text_.remove_prefix(n);
        return static_cast<std::ptrdiff_t>(n);
    }

private:
    std::string_view text_;
    std::size_t chunk_;
};

struct TSeen {
    std::int64_t Line;
    std::int64_t EndLine;
    std::string Error;
    std::size_t Fields;
    bool operator==(const TSeen&) const = default;
};

std::vector<TSeen> ReadAll(std::string_view Text, std::size_t Buffer, std::size_t Chunk) {
    TChunkedSource src(Text, Chunk);
    TCsvReader reader(src, Buffer);
    TCsvRecord r;
    std::vector<TSeen> seen;
    while (reader.Next(r) == TCsvReader::TStatus::Record)
        seen.push_back({r.Line, r.EndLine, r.Error, r.Fields.size()});
    return seen;
}

std::string Describe(const std::vector<TSeen>& Seen) {
    std::string s;
    for (const TSeen& r : Seen)
        s += std::to_string(r.Line) + "-" + std::to_string(r.EndLine) + " " +
             std::to_string(r.Fields) + " \"" + r.Error + "\"\n";
    return s;
}

constexpr std::size_t Max = TCsvReader::MaxRecordBytes;
const std::string TooLong = "the record is longer than 64 KiB (is a quote not closed?)";
const std::string LineTooLong = "the record is longer than 64 KiB (line too long)";

// A record of exactly Length bytes (line end not counted) in several shapes,
// and what an overlong one is told: a line too long, or a record cut inside
// its quotes (the limit's byte is the last one read).
struct TShape {
    const char* name;
    std::string (*make)(std::size_t Length);
    std::string (*tooLong)(std::size_t Length);
};
const TShape Shapes[] = {
    {"one line", [](std::size_t n) { return "x," + std::string(n - 2, 'y') + "\n"; },
     [](std::size_t) { return LineTooLong; }},
    {"CR LF", [](std::size_t n) { return "x," + std::string(n - 2, 'y') + "\r\n"; },
     [](std::size_t) { return LineTooLong; }},
    {"blanks before it", [](std::size_t n) { return " \t  x," + std::string(n - 2, 'y') + "\n"; },
     [](std::size_t) { return LineTooLong; }},
    {"quoted over two lines",
     [](std::size_t n) {
         const std::size_t half = (n - 5) / 2;
         return "\"" + std::string(half, 'y') + "\n" + std::string(n - 5 - half, 'y') + "\",q\n";
     },
     [](std::size_t n) {
         // The closing quote is byte n - 3: read before the cut only when n < Max + 4.
         return n < Max + 4 ? std::string("the record is longer than 64 KiB") : TooLong;
     }},
};

TEST(RecordLimit, SameVerdictWhereverTheBufferSplits) {
    for (const TShape& shape : Shapes) {
        for (std::size_t length : {Max - 1, Max, Max + 1, Max + 3000, 2 * Max - 1}) {
            for (std::size_t prefix : {0, 1, 7000, 65000}) {
                SCOPED_TRACE(std::string(shape.name) + ", length " + std::to_string(length) +
                             ", after " + std::to_string(prefix) + " bytes");
                std::string text = "a,b\n";
                while (text.size() < prefix)
                    text += "f,1\n";
                const std::int64_t longLine = std::count(text.begin(), text.end(), '\n') + 1;
                text += shape.make(length);
                text += "z,2\n";
                const std::vector<TSeen> reference = ReadAll(text, 1 << 20, 1 << 20);
                const auto it = std::find_if(reference.begin(), reference.end(),
                                             [&](const TSeen& r) { return r.Line == longLine; });
                ASSERT_NE(it, reference.end()) << Describe(reference);
                if (length <= Max) {
                    EXPECT_EQ(it->Error, "") << Describe(reference);
                    EXPECT_EQ(it->Fields, 2u);
                } else {
                    EXPECT_EQ(it->Error, shape.tooLong(length)) << Describe(reference);
                }
                EXPECT_EQ(reference.back(),
                          (TSeen{reference.back().Line, reference.back().Line, "", 2}))
                    << "the record after it is read";
                for (std::size_t buffer : {16, 4093, 65536, 65537, 100000})
                    for (std::size_t chunk :
                         {std::size_t{1} << 20, std::size_t{4099}, std::size_t{65536}}) {
                        SCOPED_TRACE("buffer " + std::to_string(buffer) + ", reads of " +
                                     std::to_string(chunk));
                        EXPECT_EQ(Describe(ReadAll(text, buffer, chunk)), Describe(reference));
                    }
            }
        }
    }
}

// A record over the limit is one rejection (at its first line, up to the line
// where it passed the limit), however many lines its quoted fields run over;
// reading goes on after its real end. Only when the input
// ends inside its quotes (a quote never closed) are its later lines read again.
TEST(RecordLimit, OverlongQuotedRecordIsOneRejection) {
    auto lines = [](int n, const std::string& Text) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += Text + std::to_string(i) + "\n";
        return s;
    };
    const std::string quotedId = "\"" + lines(3000, "a line of a long quoted id, ") + "end\"";
    struct TCase {
        const char* name;
        std::string text;
        std::vector<TSeen> expected;
    };
    const TCase cases[] = {
        {"quoted field over 3000 lines",
         "a,b\n" + quotedId + ",1\nz,2\n",
         {{1, 1, "", 2}, {2, 2021, TooLong, 0}, {3003, 3003, "", 2}}},
        {"doubled quotes inside it",
         "a,b\n\"x\"\"" + lines(8000, "\"\"y\"\" ") + "\",1\nz,2\n",
         {{1, 1, "", 2}, {2, 6060, TooLong, 0}, {8003, 8003, "", 2}}},
        {"CR LF lines",
         "a,b\r\n\"" + std::string(Max, 'q') + "\r\nq\",1\r\nz,2\r\n",
         {{1, 1, "", 2}, {2, 2, TooLong, 0}, {4, 4, "", 2}}},
        {"a quote never closed: the lines after it are read again",
         "a,b\n1,\"open\n" + lines(10000, "x,") + "z,2\n",
         {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<TSeen> reference = ReadAll(c.text, 1 << 20, 1 << 20);
        if (c.expected.empty()) {
            ASSERT_EQ(reference.size(), 10003u)
                << Describe({reference.begin(), reference.begin() + 3});
            EXPECT_EQ(reference[1].Error, TooLong);
            EXPECT_EQ(reference[2], (TSeen{3, 3, "", 2}));
        } else {
            EXPECT_EQ(Describe(reference), Describe(c.expected));
        }
        for (std::size_t buffer : {16, 4093, 65537})
            for (std::size_t chunk : {std::size_t{1} << 20, std::size_t{4099}}) {
                SCOPED_TRACE("buffer " + std::to_string(buffer) + ", reads of " +
                             std::to_string(chunk));
                EXPECT_EQ(Describe(ReadAll(c.text, buffer, chunk)), Describe(reference));
            }
    }
    // A quote never closed with more after it than is kept: what follows is
    // one rejection that says so, not a flood of invented records.
    const std::string huge =
        "a,b\n1,\"open\n" +
        lines(static_cast<int>(TCsvReader::MaxSkippedKeptBytes / 20), "xxxxxxxxxxxxx,");
    const std::vector<TSeen> seen = ReadAll(huge, 1 << 20, 1 << 20);
    ASSERT_EQ(seen.size(), 3u) << Describe(seen);
    EXPECT_EQ(seen[1].Error, TooLong);
    EXPECT_EQ(seen[2].Line, 3);
    EXPECT_NE(seen[2].Error.find("the quote opened on line 2 is never closed"), std::string::npos)
        << seen[2].Error;
}

} // namespace
} // namespace normvals
