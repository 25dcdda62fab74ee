// The page's entry points compiled natively: the page takes its rules from
// present/ as the window does.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "batch/batch_eval.h"
#include "present/fields.h"
#include "tests/present/keystroke_sweep.h"

extern "C" int nv_filter_key(int Key, int AgeField, const char* Text, const char* Selected,
                             int Separator);
extern "C" const char* nv_pasted_text(const char* Pasted, int AgeField, const char* Text,
                                      const char* Selected, int MaxLength, int Separator);
extern "C" const char* nv_paste_refused(const char* Name, const char* Pasted);
extern "C" int nv_batch_begin(const char* Separator, int Jsonl, const char* InputName);
extern "C" char* nv_batch_input(int Size);
extern "C" int nv_batch_feed(int Size, int End, int MaxCases);
extern "C" const char* nv_batch_output();
extern "C" int nv_batch_output_size();
extern "C" const char* nv_batch_messages();
extern "C" int nv_batch_messages_size();
extern "C" double nv_batch_count(int Which);
extern "C" void nv_batch_end();

namespace normvals {
namespace {

// The page's filter is the one of every front end: for every input of the
// sweep it decides as FilterKeystroke does.
TEST(PageBindings, KeystrokeFilterIsTheOneOfEveryFrontEnd) {
    test::ForEachKeystroke([](char32_t typed, bool age, std::string_view text,
                              std::string_view selected, char separator) {
        const std::string t(text);
        const std::string sel(selected);
        EXPECT_EQ(static_cast<char32_t>(nv_filter_key(static_cast<int>(typed), age ? 1 : 0,
                                                      t.c_str(), sel.c_str(), separator)),
                  FilterKeystroke(typed, age, text, selected, separator))
            << "U+" << std::hex << static_cast<unsigned>(typed) << " age " << age << " text \"" << t
            << "\" selected \"" << sel << "\" separator " << separator;
    });
    EXPECT_EQ(nv_filter_key(-1, 0, "", "", '.'), 0);
    EXPECT_EQ(nv_filter_key(',', 0, nullptr, nullptr, '.'), '.');
}

// The page's paste rule is the one of every front end (PastedText), its
// message the window's.
TEST(PageBindings, PasteRuleIsTheOneOfEveryFrontEnd) {
    const struct {
        const char* pasted;
        int age;
        const char* text;
        const char* selected;
        int maxLength;
    } cases[] = {{" 45", 1, "", "", 3},      {"4.5", 1, "", "", 3},  {"-1", 1, "", "", 3},
                 {"x1F", 1, "", "", 3},      {"1050", 1, "", "", 3}, {"20,5", 0, "", "", 0},
                 {".8", 0, "1.2", "1.2", 0}, {".8", 0, "1.2", "", 0}};
    for (const auto& c : cases) {
        const std::optional<std::string> want =
            PastedText(c.pasted, c.age != 0, c.text, c.selected, c.maxLength, '.');
        EXPECT_EQ(
            std::string(nv_pasted_text(c.pasted, c.age, c.text, c.selected, c.maxLength, '.')),
            want.value_or(""))
            << c.pasted;
    }
    EXPECT_EQ(std::string(nv_paste_refused("Age (years)", " 4.5")),
              "Not pasted: \"4.5\" does not fit Age (years).");
}

// The batch as the page's worker runs it: begun with the separator as text,
// fed in pieces through the input buffer, the output and messages taken after
// each feed. Together they are what the batch gives fed at once.
TEST(PageBindings, BatchFedInPiecesGivesTheBatchsBytesAndCounts) {
    const std::string input = "id,years,months,days,sex,height,weight,parameter,value,fixed\r\n"
                              "a,45,0,0,M,175,80,0,\"20,5\",no\n"
                              "b,45,0,0,F,160,x,2,,1\n"
                              "\"c\nd\",3,0,0,M,100,15,4,,0\n"
                              "e,1,2\n"
                              "f,45,0,0,M,300,80,0,20,0";
    for (const bool jsonl : {false, true}) {
        SCOPED_TRACE(jsonl ? "jsonl" : "csv");
        TBatchOptions options;
        options.Format = jsonl ? TBatchFormat::Jsonl : TBatchFormat::Csv;
        options.DecimalSeparator = ',';
        options.InputName = "cases.csv";
        TBatchFeed whole(options);
        whole.Add(input);
        whole.End();
        TBatchPiece expected;
        ASSERT_EQ(whole.Run(expected), TBatchFeed::TState::Done);

        ASSERT_EQ(nv_batch_begin(",", jsonl ? 1 : 0, "cases.csv"), 0);
        std::string lines, messages;
        int state = 0;
        for (std::size_t at = 0; state == 0;) {
            const std::size_t n = std::min<std::size_t>(7, input.size() - at);
            std::memcpy(nv_batch_input(static_cast<int>(n)), input.data() + at, n);
            at += n;
            // At most one case a call: the rest of a piece is taken with no
            // more input.
            for (int size = static_cast<int>(n);; size = 0) {
                state = nv_batch_feed(size, at == input.size() ? 1 : 0, 1);
                lines.append(nv_batch_output(), static_cast<std::size_t>(nv_batch_output_size()));
                messages.append(nv_batch_messages(),
                                static_cast<std::size_t>(nv_batch_messages_size()));
                if (state != 3)
                    break;
            }
            ASSERT_TRUE(state == 1 || at < input.size()) << "state " << state;
        }
        EXPECT_EQ(state, 1);
        EXPECT_EQ(lines, expected.Lines);
        EXPECT_EQ(messages, expected.Messages);
        const TBatchCounts& c = expected.Counts;
        EXPECT_EQ(c.Failed, 2) << "a field that is no number, a record too short";
        const double counts[] = {
            5, static_cast<double>(c.Ok),          static_cast<double>(c.NoNorm),
            2, static_cast<double>(c.OutputLines), static_cast<double>(whole.CurrentLine())};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(nv_batch_count(i), counts[i]) << "count " << i;
        nv_batch_end();
        EXPECT_EQ(nv_batch_feed(0, 1, -1), -1) << "no batch after its end";
    }
}

// A separator the command line refuses, and a header row it cannot use.
TEST(PageBindings, BatchRefusesAsTheCommandLine) {
    for (const char* separator : {"", "ab", "5", "-", "e"})
        EXPECT_EQ(nv_batch_begin(separator, 0, "x.csv"), -1) << separator;
    ASSERT_EQ(nv_batch_begin(";", 0, "x.csv"), 0);
    const std::string input = "id,years\n1,2\n";
    std::memcpy(nv_batch_input(static_cast<int>(input.size())), input.data(), input.size());
    EXPECT_EQ(nv_batch_feed(static_cast<int>(input.size()), 1, -1), 2);
    EXPECT_EQ(nv_batch_output_size(), 0);
    const std::string messages(nv_batch_messages(),
                               static_cast<std::size_t>(nv_batch_messages_size()));
    EXPECT_NE(messages.find("normvals batch: line 1: the header row lacks the column"),
              std::string::npos)
        << messages;
    nv_batch_end();
}

} // namespace
} // namespace normvals
