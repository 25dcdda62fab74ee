/*
 * Tests TCsvReader by turning each record into one text, either "line:fields" or "line:! error",
 * and comparing the list with tables of expected results. Every table input is read once through a
 * TStringSource and again through TDripSource with reads of 1, 2, 3 and 7 bytes, so the reader
 * must give the same records however its input is split. The cases cover line ends, the byte order
 * mark, blank lines, quoting, broken records that cost only their own lines, the record size
 * limit, and a source that fails partway through.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "batch/csv_reader.h"

namespace normvals {
namespace {

// Hands out at most Step bytes per read, to put every boundary inside lines,
// quotes, CR LF pairs and the byte order mark.
class TDripSource final : public TByteSource {
public:
    TDripSource(std::string_view Text, std::size_t Step) : text_(Text), step_(Step) {}
    std::ptrdiff_t Read(char* Buffer, std::size_t Size) override {
        // Hands out the smallest of the caller's buffer size, the step and what is left, and
        // returns 0 once the text is used up.
        const std::size_t n = std::min({Size, step_, text_.size()});
        text_.copy(Buffer, n);
        text_.remove_prefix(n);
        return static_cast<std::ptrdiff_t>(n);
    }

private:
    std::string_view text_;
    std::size_t step_;
};

// Each record as "line:field|field|..." or "line:! error".
std::vector<std::string> ReadAll(TByteSource& Source) {
    TCsvReader reader(Source);
    TCsvRecord r;
    std::vector<std::string> out;
    for (;;) {
        // r is reused for every record; End stops the loop, and ReadError is noted once before the
        // loop stops.
        const auto s = reader.Next(r);
        if (s == TCsvReader::TStatus::End)
            break;
        if (s == TCsvReader::TStatus::ReadError) {
            out.emplace_back("read error");
            break;
        }
        std::string line = std::to_string(r.Line) + ":";
        if (!r.Error.empty()) {
            line += "! " + r.Error;
        } else {
            // Fields are joined with '|' so that a field holding a comma or a line end still shows
            // as one field.
            for (std::size_t i = 0; i < r.Fields.size(); ++i)
                line += (i ? "|" : "") + std::string(r.Fields[i]);
        }
        out.push_back(line);
    }
    return out;
}

std::vector<std::string> ReadAll(std::string_view Text) {
    TStringSource whole(Text);
    const std::vector<std::string> result = ReadAll(whole);
    // The same records whatever the read sizes.
    for (std::size_t step : {1u, 2u, 3u, 7u}) {
        TDripSource drip(Text, step);
        EXPECT_EQ(ReadAll(drip), result) << "reads of " << step << " bytes";
    }
    return result;
}

// Keeps only the start of error texts, so that tables stay readable.
std::vector<std::string> Short(std::vector<std::string> v) {
    for (auto& s : v)
        if (auto bang = s.find(":! "); bang != std::string::npos && s.size() > bang + 3 + 13)
            s.resize(bang + 3 + 13);
    return v;
}

using Lines = std::vector<std::string>;

struct ReaderCase {
    const char* name;
    std::string input;
    Lines expected;
};

TEST(CsvReader, PhysicalLinesAndQuoting) {
    // Line numbers are physical lines: a record that spans several lines reports the line it
    // starts on, and skipped blank lines still count.
    const ReaderCase cases[] = {
        {"LF, last line without end", "a,b\n1,2\n3,4", {"1:a|b", "2:1|2", "3:3|4"}},
        {"CR LF", "a,b\r\n1,2\r\n3,4\r\n", {"1:a|b", "2:1|2", "3:3|4"}},
        {"lone CR", "a,b\r1,2\r3,4\r", {"1:a|b", "2:1|2", "3:3|4"}},
        {"byte order mark",
         "\xEF\xBB\xBF"
         "a,b\n1,2\n",
         {"1:a|b", "2:1|2"}},
        {"byte order mark, last line without end",
         "\xEF\xBB\xBF"
         "a,b\r1,2",
         {"1:a|b", "2:1|2"}},
        {"a BOM later is data",
         "a,b\n\xEF\xBB\xBF"
         "1,2\n",
         {"1:a|b", "2:\xEF\xBB\xBF"
                   "1|2"}},
        {"blank lines skipped but counted",
         "\n \t\na,b\n\n\r\n1,2\n  \n3,4\n",
         {"3:a|b", "6:1|2", "8:3|4"}},
        {"quoted comma, quote, newlines",
         "a,b\n\"x,\"\"y\"\"\nz\",2\n\"p\r\nq\",3\n4,5\n",
         {"1:a|b", "2:x,\"y\"\nz|2", "4:p\r\nq|3", "6:4|5"}},
        {"empty and blank fields", "a,b,c\n,,\n \"\" , x ,\n", {"1:a|b|c", "2:||", "3:|x|"}},
        {"quoted blanks kept", "a\n\"  1 \"\n", {"1:a", "2:  1 "}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadAll(c.input), c.expected) << c.name;
}

TEST(CsvReader, BrokenRecordsCostOnlyTheirOwnLine) {
    // Each broken record gives one error, and reading goes on with the next record.
    const ReaderCase cases[] = {
        {"wrong field count",
         "a,b\n1\n1,2,3\n4,5\n",
         {"1:a|b", "2:! 1 field where", "3:! 3 fields wher", "4:4|5"}},
        {"quote inside an unquoted field",
         "a,b\n1,x\"y\n2,3\n",
         {"1:a|b", "2:! a quote insid", "3:2|3"}},
        {"text after a closing quote",
         "a,b\n\"1\"x,2\n2,3\n",
         {"1:a|b", "2:! a quote insid", "3:2|3"}},
        // The quote opened on line 2 runs to the end: line 2 fails, the
        // lines after it are read again on their own.
        {"quote never closed",
         "a,b\n1,\"open\n2,3\n4,5\n",
         {"1:a|b", "2:! a quoted fiel", "3:2|3", "4:4|5"}},
        {"quote closed lines later, wrong count",
         "a,b\n1,\"x\n2,3\n4\",5\n6,7\n",
         {"1:a|b", "2:! 3 fields wher", "3:2|3", "4:! a quote insid", "5:6|7"}},
        {"quote never closed, CR LF",
         "a,b\r\n1,\"open\r\n2,3\r\n",
         {"1:a|b", "2:! a quoted fiel", "3:2|3"}},
        {"quote never closed on the last line",
         "a,b\n1,2\n3,\"4",
         {"1:a|b", "2:1|2", "3:! a quoted fiel"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Short(ReadAll(c.input)), c.expected) << c.name;
}

TEST(CsvReader, OverlongRecordIsRejectedAndReadingGoesOn) {
    // An unclosed quote followed by more than 64 KiB of lines without quotes.
    std::string text = "a,b\n1,\"open\n";
    // 10000 short lines add up to more than 64 KiB, so the unclosed quote is cut off by the size
    // limit rather than by the end of the input.
    for (int i = 0; i < 10000; ++i)
        text += std::to_string(i) + ",x\n";
    const Lines all = Short(ReadAll(text));
    // The header, one rejection, and then every later line read again as its own record.
    ASSERT_EQ(all.size(), 2u + 10000u);
    EXPECT_EQ(all[1], "2:! the record is");
    EXPECT_EQ(all[2], "3:0|x");
    EXPECT_EQ(all.back(), "10002:9999|x");

    // One line of 200 KiB without an end: rejected, the next line is read.
    std::string big = "a\n" + std::string(200 * 1024, 'z') + "\nok\n";
    EXPECT_EQ(Short(ReadAll(big)), (Lines{"1:a", "2:! the record is", "3:ok"}));
}

TEST(CsvReader, EmptyInputAndErrorTexts) {
    // Empty input, a lone BOM and blank lines all give no records, not even a header.
    EXPECT_EQ(ReadAll(""), Lines{});
    EXPECT_EQ(ReadAll("\xEF\xBB\xBF"), Lines{});
    EXPECT_EQ(ReadAll("\n\n"), Lines{});
    EXPECT_EQ(ReadAll("a,b\n1\n"), (Lines{"1:a|b", "2:! 1 field where the header has 2"}));
    EXPECT_EQ(
        ReadAll("a,b\n1,\"x\n2\",3,4\n"),
        (Lines{"1:a|b", "2:! 4 fields where the header has 2 (the record runs over lines 2 to 3)",
               "3:! a quote inside an unquoted field, or text after a closing quote"}));
}

class TFailingSource final : public TByteSource {
public:
    // The first read returns ten bytes that stop partway through a record, after "3,"; every later
    // read fails with -1.
    std::ptrdiff_t Read(char* Buffer, std::size_t) override {
        if (calls_++ == 0) {
            std::memcpy(Buffer, "a,b\n1,2\n3,", 10);
            return 10;
        }
        return -1;
    }

private:
    int calls_ = 0;
};

TEST(CsvReader, ReadErrorIsReported) {
    TFailingSource src;
    // Records completed before the failure are still delivered; the partial "3," is not.
    EXPECT_EQ(ReadAll(src), (Lines{"1:a|b", "2:1|2", "read error"}));
}

} // namespace
} // namespace normvals
