// The page's entry points compiled natively: the page takes its rules from
// present/ as the window does.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch_eval.h"
#include "norms/parameters.h"
#include "present/case.h"
#include "present/columns.h"
#include "present/fields.h"
#include "present/pass.h"
#include "tests/present/keystroke_sweep.h"
#include "web/bindings.h"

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
        EXPECT_EQ(c.Failed, 3)
            << "a field that is no number, an id with a line break, a record too short";
        EXPECT_NE(expected.Messages.find("the id holds a control character (U+000A)"),
                  std::string::npos)
            << expected.Messages;
        const double counts[] = {
            5, static_cast<double>(c.Ok),          static_cast<double>(c.NoNorm),
            3, static_cast<double>(c.OutputLines), static_cast<double>(whole.CurrentLine())};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(nv_batch_count(i), counts[i]) << "count " << i;
        nv_batch_end();
        EXPECT_EQ(nv_batch_feed(0, 1, -1), -1) << "no batch after its end";
    }
}

// The page's case number and examiner pass the text rule of every front end,
// given as bytes with their count: a NUL does not cut them, a lone surrogate
// is named; a refused text writes no document and says why.
TEST(PageBindings, DocumentRefusesHostileCaseNumberAndExaminer) {
    ASSERT_GE(nv_case_evaluate("45", "", "", 0, "175", "80", 0, '.', "\n\n\n\n420\n"), 0);
    // The mark of the heart mass, its symbol first.
    EXPECT_EQ(std::string(nv_case_mark(4)), "\u26a0 outside the limits of 1 of 1 dataset");
    struct Case {
        std::string caseId;
        std::string examiner;
        const char* message; // empty: written
    };
    const Case cases[] = {
        {"A-2026-117", "Dr. Roe", ""},
        {"  ", "", ""}, // blank means absent
        {std::string("A\0B", 3), "", "the case number holds a control character (U+0000)"},
        {"A-2026-\u202e711", "",
         "the case number holds a bidirectional control character (U+202E)"},
        {"A", "\xed\xa0\x80", "the examiner holds a lone surrogate (U+D800)"},
        {"A", "\xff", "the examiner is not valid UTF-8"},
        {std::string(65, 'x'), "", "the case number is longer than 64 characters (65)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const char* at = nv_document(1, c.caseId.data(), static_cast<int>(c.caseId.size()),
                                     c.examiner.data(), static_cast<int>(c.examiner.size()));
        EXPECT_EQ(at == nullptr, *c.message != 0);
        EXPECT_EQ(std::string(nv_document_error()), c.message);
        if (at) {
            EXPECT_GT(nv_document_size(), 0);
        }
        const std::string_view both[] = {c.caseId, c.examiner};
        std::string problems;
        for (int kind = 0; kind < 2; ++kind)
            problems +=
                nv_label_problem(kind, both[kind].data(), static_cast<int>(both[kind].size()));
        EXPECT_EQ(problems, c.message);
    }
}

// The page's workers: each of Count reads the whole file and evaluates its
// share of the chunks; the chunks' lines and messages put together in chunk
// order are one feed's, byte for byte, whatever the count, the pieces and the
// cases a call. The header's lines and messages come once, the counts add up.
TEST(PageBindings, BatchSharesPutTogetherGiveOneFeedsBytes) {
    // Cases over several chunks, with bad records, warnings and a record over
    // two lines near the chunks' ends.
    std::string input =
        "\xEF\xBB\xBFid,years,months,days,sex,height,weight,parameter,value,fixed\r\n";
    const auto chunk = TBatchFeed::ShareChunkCases;
    for (std::int64_t i = 0; i < 3 * chunk + 17; ++i) {
        const std::string n = std::to_string(i);
        if (i % chunk == chunk - 1)
            input += "\"two\nlines " + n + "\",45,0,0,M,175,80,0,20,0\n";
        else if (i % 97 == 5)
            input += "bad" + n + ",45,0,0,M,x,80,0,20,0\r\n";
        else if (i % 89 == 3)
            input += "short" + n + ",1,2\n";
        else if (i % 83 == 7)
            input += "tall" + n + ",45,0,0,M,300,80,1,20,1\n";
        else
            input += "c" + n + "," + std::to_string(i % 90) + ",0,0," + (i % 2 ? "F" : "M") + "," +
                     std::to_string(50 + i % 150) + ".5," + std::to_string(3 + i % 110) + "," +
                     std::to_string(i % 9) + "," + std::to_string(5 + i % 30) + ".1," +
                     std::to_string(i % 2) + "\n";
    }
    TBatchOptions options;
    options.InputName = "cases.csv";
    TBatchFeed whole(options);
    whole.Add(input);
    whole.End();
    TBatchPiece expected;
    ASSERT_EQ(whole.Run(expected), TBatchFeed::TState::Done);
    ASSERT_NE(expected.Messages.find("warning"), std::string::npos);

    for (const int count : {1, 2, 3, 5}) {
        SCOPED_TRACE(count);
        std::map<double, std::pair<std::string, std::string>> chunks; // lines, messages
        double cases = 0, failed = 0, outputLines = 0;
        for (int share = 0; share < count; ++share) {
            ASSERT_EQ(nv_batch_begin(".", 0, "cases.csv"), 0);
            nv_batch_share(share, count);
            const std::size_t piece = 4093 + static_cast<std::size_t>(share) * 1000;
            int state = 0;
            for (std::size_t at = 0; state != 1;) {
                const std::size_t n = state == 0 ? std::min(piece, input.size() - at) : 0;
                std::memcpy(nv_batch_input(static_cast<int>(n)), input.data() + at, n);
                at += n;
                state = nv_batch_feed(static_cast<int>(n), at == input.size() ? 1 : 0, 37);
                ASSERT_TRUE(state == 0 || state == 1 || state == 3 || state == 4) << state;
                if (nv_batch_count(7) < 0) { // no case of this share yet
                    EXPECT_EQ(nv_batch_output_size() + nv_batch_messages_size(), 0);
                    continue;
                }
                auto& [lines, messages] = chunks[nv_batch_count(7)];
                lines.append(nv_batch_output(), static_cast<std::size_t>(nv_batch_output_size()));
                messages.append(nv_batch_messages(),
                                static_cast<std::size_t>(nv_batch_messages_size()));
            }
            EXPECT_EQ(nv_batch_count(8), static_cast<double>(3 * chunk + 17));
            cases += nv_batch_count(0);
            failed += nv_batch_count(3);
            outputLines += nv_batch_count(4);
            nv_batch_end();
        }
        std::string lines, messages;
        for (const auto& [index, part] : chunks) {
            lines += part.first;
            messages += part.second;
        }
        EXPECT_EQ(chunks.size(), 4u);
        EXPECT_TRUE(lines == expected.Lines) << "the lines differ";
        EXPECT_EQ(messages, expected.Messages);
        EXPECT_EQ(cases, static_cast<double>(expected.Counts.Cases));
        EXPECT_EQ(failed, static_cast<double>(expected.Counts.Failed));
        EXPECT_EQ(outputLines, static_cast<double>(expected.Counts.OutputLines));
    }
}

// The whole heart's cells, measure by measure.
std::vector<std::string> HeartCells() {
    std::vector<std::string> cells;
    for (int p = 0; p < nv_case_measure_count(); ++p) {
        std::string s = std::string(nv_case_mark(p)) + "|";
        for (int r = 0; r < nv_case_row_count(p); ++r)
            for (int c = 0; c < static_cast<int>(Columns.size()); ++c)
                s += std::string(nv_case_cell(p, r, c)) + "|";
        cells.push_back(s);
    }
    return cells;
}

// A keystroke in one measured value evaluates that measure alone: the
// measures are then what evaluating all of them gives, the others untouched.
TEST(PageBindings, OneParameterAgainIsTheWholePassForIt) {
    const int count = nv_case_measure_count();
    ASSERT_EQ(count, static_cast<int>(CaseMeasures().size()));
    const char* values = "20\n25\n\n30\n\n9\n3\n35\n\n\n\n\n28\n";
    nv_case_evaluate("45", "", "", 0, "175", "80", 0, '.', values);
    const std::vector<std::string> before = HeartCells();
    const int trunk =
        CaseMeasureIndex(ParamIndexOf(TParam::PulmonaryArtery), TLevel::PulmonaryTrunk);
    for (const auto& [p, value] :
         {std::pair{0, "2"}, {3, "31.5"}, {5, ""}, {7, "40"}, {trunk, "31"}, {count, "1"}}) {
        SCOPED_TRACE(p);
        const int rows = nv_case_evaluate_measure("45", "", "", 0, "175", "80", 0, '.', p, value);
        if (p == count) {
            EXPECT_EQ(rows, -1);
            continue;
        }
        std::string all;
        for (int q = 0; q < count; ++q) {
            std::string v;
            if (q == p) {
                v = value;
            } else {
                std::string_view rest = values;
                for (int i = 0; i < q; ++i)
                    rest.remove_prefix(rest.find('\n') + 1);
                v = std::string(rest.substr(0, rest.find('\n')));
            }
            all += v + "\n";
        }
        const std::vector<std::string> one = HeartCells();
        EXPECT_EQ(rows, nv_case_row_count(p));
        nv_case_evaluate("45", "", "", 0, "175", "80", 0, '.', all.c_str());
        EXPECT_EQ(one, HeartCells());
        for (int q = 0; q < count; ++q) {
            if (q != p) {
                EXPECT_EQ(one[static_cast<std::size_t>(q)], before[static_cast<std::size_t>(q)]);
            }
        }
        if (rows > 0) { // the value changed, and so did the cells
            EXPECT_NE(one[static_cast<std::size_t>(p)], before[static_cast<std::size_t>(p)]);
        }
        nv_case_evaluate("45", "", "", 0, "175", "80", 0, '.', values);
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

// The page shows the pass every front end makes: its read-outs, its lines
// with the fields' names, its warnings and the whole heart's marks, one pass
// per parameter.
TEST(PageBindings, EvaluationIsTheOnePass) {
    TTypedFields typed;
    typed.Years = "45";
    typed.Height = "175";
    typed.Weight = "80";
    typed.Value = "20";
    const TFieldNames& fieldNames = InputFieldNames;
    const TPass pass = EvaluatePass(typed, ',', fieldNames);
    ASSERT_EQ(nv_evaluate("45", "", "", 0, "175", "80", "20", 0, 0, ','), pass.RowCount());
    EXPECT_EQ(std::string(nv_bsa_text(wrDuBois)), pass.Readouts.DuBois);
    EXPECT_EQ(std::string(nv_bsa_text(wrHaycock)), pass.Readouts.Haycock);
    EXPECT_EQ(std::string(nv_empty_line()), "");
    EXPECT_EQ(std::string(nv_warnings()), "");

    // No rows: the line names the page's field; no patient field typed, no warning.
    EXPECT_EQ(nv_evaluate("", "", "", 0, "", "80", "20", 0, 0, '.'), 0);
    EXPECT_EQ(std::string(nv_empty_line()), "Height (cm) is empty.");
    EXPECT_EQ(std::string(nv_warnings()), "no age given (years, months or days): a newborn is "
                                          "assumed\n");
    EXPECT_EQ(nv_evaluate("", "", "", 0, "", "", "", 0, 0, '.'), 0);
    EXPECT_EQ(std::string(nv_warnings()), "");
    EXPECT_EQ(nv_evaluate("45", "", "", 0, "175", "80", "0", 0, 0, '.'), 1);
    EXPECT_EQ(std::string(nv_missing_result_line()),
              "No Z-score and no % of norm: Actual (measured) value is 0.");

    // The whole heart: one pass per measure, a value named by its measure, a
    // level's value judged against its level's rows only.
    const int ascending = CaseMeasureIndex(ParamIndexOf(TParam::Aorta), TLevel::AscendingAorta);
    const int trunk =
        CaseMeasureIndex(ParamIndexOf(TParam::PulmonaryArtery), TLevel::PulmonaryTrunk);
    const int subclavian =
        CaseMeasureIndex(ParamIndexOf(TParam::Aorta), TLevel::AortaDistalSubclavian);
    auto valueOf = [&](int m) -> std::string {
        return m == 0            ? "20"
               : m == 5          ? "17"
               : m == 6          ? "x"
               : m == ascending  ? "40"
               : m == subclavian ? "x"
                                 : "";
    };
    std::string values;
    for (int m = 0; m < nv_case_measure_count(); ++m)
        values += valueOf(m) + "\n";
    nv_case_evaluate("45", "", "", 0, "175", "80", 0, '.', values.c_str());
    std::string marks;
    for (int m = 0; m < nv_case_measure_count(); ++m) {
        const TCaseMeasure measure = CaseMeasures()[static_cast<std::size_t>(m)];
        TTypedFields heart = typed;
        heart.ParamIndex = measure.ParamIndex;
        heart.Value = valueOf(m);
        const std::string name = CaseMeasureText(measure);
        TFieldNames heartNames = fieldNames;
        heartNames.Value = name;
        const TPass one = EvaluatePass(heart, '.', heartNames, measure.Level);
        EXPECT_EQ(nv_case_row_count(m), one.RowCount()) << m;
        for (const TResRec& r : one.Rows())
            EXPECT_EQ(RowLevel(r), measure.Level) << m;
        EXPECT_EQ(std::string(nv_case_mark(m)), one.Findings.Mark) << m;
        EXPECT_EQ(std::string(nv_case_missing_result_line(m)), one.MissingResult) << m;
        EXPECT_EQ(std::string(nv_case_measure_text(m)), name);
        marks += nv_case_mark(m);
    }
    EXPECT_NE(marks.find("\u26a0 outside the limits of "), std::string::npos) << marks;
    EXPECT_EQ(std::string(nv_case_mark(ascending))
                  .rfind("\u26a0 ascending aorta: outside the limits of ", 0),
              0u)
        << nv_case_mark(ascending);
    EXPECT_EQ(std::string(nv_case_missing_result_line(subclavian)),
              "No Z-score and no % of norm: Diameter of the aorta at different levels (mm), aorta, "
              "distal to the left subclavian artery holds no number: \"x\".");
    EXPECT_EQ(std::string(nv_case_measure_label(trunk)), "Pulmonary trunk");
    EXPECT_EQ(std::string(nv_case_measure_heading(trunk)), "Pulmonary artery diameter (mm)");
    EXPECT_EQ(std::string(nv_case_measure_heading(trunk + 1)), "");
    EXPECT_EQ(std::string(nv_case_patient_text()).substr(0, 35),
              "Patients age: 45 years   Gender: M\n");
}

// The constants the script takes are the interface's.
TEST(PageBindings, ConstantsNameTheInterfacesNumbers) {
    const std::string k = nv_constants();
    for (const char* part :
         {"\"kind\":{\"equation\":1,\"morphometric\":2}",
          "\"readout\":{\"duBois\":0,\"haycock\":1}",
          "\"feed\":{\"noBatch\":-1,\"needInput\":0,\"done\":1,\"headerFailed\":2,\"more\":3,"
          "\"chunkDone\":4}",
          "\"count\":{\"cases\":0,\"ok\":1,\"noNorm\":2,\"failed\":3,\"outputLines\":4,\"line\":5,"
          "\"bytesRead\":6,\"chunk\":7,\"casesRead\":8}"})
        EXPECT_NE(k.find(part), std::string::npos) << part << " in " << k;
    EXPECT_EQ(std::string(nv_kind_colour(nkEquation)), "#cdecff");
    EXPECT_EQ(std::string(nv_kind_colour(nkMorphometric)), "#ffe8e8");
    EXPECT_EQ(std::string(nv_kind_colour(0)), "");
}

// The details' values at Z = -3 ... +3: the window's table, line by line; the
// decimal separator of the page; nothing outside the evaluation.
TEST(PageBindings, ValuesAtZOfARow) {
    ASSERT_GT(nv_evaluate("45", "0", "0", 0, "175", "80", "0", 4, 0, ','), 0);
    const std::string text = nv_row_values_at_z(0);
    // Olivetti's table for a man of 45: 375 +- 17 g.
    EXPECT_EQ(text, "\u22123\t324,00\n\u22122\t341,00\n\u22121\t358,00\n0\t375,00\n"
                    "+1\t392,00\n+2\t409,00\n+3\t426,00\n");
    EXPECT_STREQ(nv_row_values_at_z(99), "");
    EXPECT_STREQ(nv_row_values_at_z(-1), "");
}

} // namespace
} // namespace normvals
