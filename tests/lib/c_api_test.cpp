// The C interface against the batch: the generated cases of the fixture give
// the same fields (texts identical, numbers bit-identical) through the library
// as in the batch's output file; the value at a Z-score gives the measured
// value back for every dataset; errors come with their codes and messages.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "csv_table.h"
#include "norms/catalogue.h"
#include "norms/levels.h"
#include "normvals.h"

namespace {

using normvals::test::ReadCsvFile;
using normvals::test::TCsvTable;

// Lets a unique_ptr own an nv_result, so every test releases it with nv_result_free on each way
// out, including the early return of a failed ASSERT.
struct TResultDeleter {
    void operator()(nv_result* r) const { nv_result_free(r); }
};
using TResult = std::unique_ptr<nv_result, TResultDeleter>;

// Reads the fixture's cases once, on the first call, and keeps them for every later test in the
// run.
const TCsvTable& Cases() {
    static const TCsvTable t = ReadCsvFile(NORMVALS_LIB_CASES);
    return t;
}
// The batch's output file for the same cases, read once in the same way; ExpectBatchFields
// compares each result against it.
const TCsvTable& Expected() {
    static const TCsvTable t = ReadCsvFile(NORMVALS_LIB_EXPECTED);
    return t;
}

// The cases' fields as text columns, in the file's order of columns.
struct TTextColumns {
    // One vector of C-string pointers per file column, pointing into the table's strings, so the
    // table must outlive this struct and stay unchanged while Cases is used.
    std::vector<std::vector<const char*>> Columns;
    // Holds the data() pointers of Columns' vectors, indexed by library input column. Moving the
    // struct keeps them valid, but a copy would still point at the original's buffers.
    nv_cases Cases{};
};

// Each CSV header is looked up by name among the library's input columns, and that column's text
// is pointed at the header's cells. Input columns the file lacks stay as nv_cases{} left them.
TTextColumns TextColumns(const TCsvTable& T) {
    TTextColumns c;
    c.Columns.resize(T.Header.size());
    // One case per CSV row; every column pointer below must have exactly this many entries.
    c.Cases.count = T.Rows.size();
    for (std::size_t f = 0; f < T.Header.size(); ++f) {
        for (const auto& row : T.Rows)
            c.Columns[f].push_back(row[f].c_str());
        const int column = nv_input_column_find(T.Header[f].c_str());
        EXPECT_GE(column, 0) << T.Header[f];
        c.Cases.columns[column].text = c.Columns[f].data();
    }
    return c;
}

// On a status other than NV_OK the failure message prints nv_last_error. The pointer is wrapped in
// either case and stays null if the call did not set it.
TResult Evaluate(const nv_cases& Cases) {
    nv_result* r = nullptr;
    const int s = nv_evaluate(&Cases, &r);
    EXPECT_EQ(s, NV_OK) << nv_last_error();
    return TResult(r);
}

// The library's field as the batch writes it: empty for a missing value,
// numbers compared by their bits after reading the batch's text.
::testing::AssertionResult SameField(const nv_result* R, int Column, std::size_t Row,
                                     const std::string& Batch) {
    // Branches on the output column's declared type. Each branch turns the library's value into
    // the batch's spelling before comparing.
    switch (nv_output_column_type(Column)) {
    case NV_TYPE_INT: {
        const std::int64_t v = nv_result_int(R, Column)[Row];
        // NV_NA_INT marks a missing integer, which the batch writes as an empty field.
        const std::string text = v == NV_NA_INT ? "" : std::to_string(v);
        if (text == Batch)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "integer " << text << " vs \"" << Batch << '"';
    }
    case NV_TYPE_REAL: {
        const double v = nv_result_real(R, Column)[Row];
        // An empty batch field means a missing value, which a real column gives as NaN.
        if (Batch.empty()) {
            if (std::isnan(v))
                return ::testing::AssertionSuccess();
            return ::testing::AssertionFailure() << v << " where the batch has none";
        }
        char* end = nullptr;
        // The batch's text is parsed back rather than the library's value printed, so two
        // spellings of one double still match. The whole text must be consumed, and the bits must
        // agree, so -0.0 against 0.0 fails.
        const double b = std::strtod(Batch.c_str(), &end);
        if (*end == '\0' && std::bit_cast<std::uint64_t>(b) == std::bit_cast<std::uint64_t>(v))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "real " << std::hexfloat << v << " vs \"" << Batch << "\" (" << b << ')';
    }
    case NV_TYPE_TEXT: {
        const char* t = nv_result_text(R, Column, Row);
        // A null text counts as an empty field.
        if ((t ? std::string(t) : std::string()) == Batch)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "text \"" << (t ? t : "(missing)") << "\" vs \"" << Batch << '"';
    }
    }
    // Reached only for a type that none of the cases above names.
    return ::testing::AssertionFailure() << "column " << Column << " has no type";
}

// Every field of every row of R equals the batch's file; the batch's line is
// the case's index + 2 (the header is line 1, and no case spans lines).
void ExpectBatchFields(const nv_result* R) {
    const TCsvTable& e = Expected();
    // One result row per batch row, in the same order.
    ASSERT_EQ(nv_result_rows(R), e.Rows.size());
    ASSERT_EQ(e.Header.size(), static_cast<std::size_t>(nv_output_column_count()));
    std::vector<int> columns;
    for (const std::string& name : e.Header)
        columns.push_back(nv_output_column_find(name == "line" ? "case" : name.c_str()));
    for (std::size_t f = 0; f < columns.size(); ++f)
        ASSERT_GE(columns[f], 0) << e.Header[f];
    int failures = 0;
    // Stops after 20 failing fields so one systematic difference does not flood the output. The
    // limit is checked only between rows, so the row that reaches it is still finished.
    for (std::size_t row = 0; row < e.Rows.size() && failures < 20; ++row) {
        for (std::size_t f = 0; f < columns.size(); ++f) {
            if (e.Header[f] == "line") {
                const std::int64_t line = nv_result_int(R, columns[f])[row] + 2;
                EXPECT_EQ(std::to_string(line), e.Rows[row][f]) << "row " << row;
                continue;
            }
            const auto same = SameField(R, columns[f], row, e.Rows[row][f]);
            EXPECT_TRUE(same) << "row " << row << ", column " << e.Header[f];
            failures += same ? 0 : 1;
        }
    }
}

TEST(LibraryBatch, TextColumnsGiveTheBatchsFields) {
    const TTextColumns in = TextColumns(Cases());
    // Asserted before evaluating, since the outcome counts at the end assume 10000 cases.
    ASSERT_EQ(Cases().Rows.size(), 10000u);
    const TResult r = Evaluate(in.Cases);
    ASSERT_TRUE(r);
    ExpectBatchFields(r.get());
    // The mix holds every outcome, and the status of each case is its rows'.
    ASSERT_EQ(nv_result_cases(r.get()), Cases().Rows.size());
    int counts[3] = {};
    const int status = nv_output_column_find("status");
    const int caseColumn = nv_output_column_find("case");
    // Each result row's status text must agree with the status of the case that row belongs to;
    // the "case" column gives the index into nv_result_case_status.
    for (std::size_t row = 0; row < nv_result_rows(r.get()); ++row) {
        const std::int64_t c = nv_result_int(r.get(), caseColumn)[row];
        const std::string text = nv_result_text(r.get(), status, row);
        const int s = nv_result_case_status(r.get())[c];
        EXPECT_EQ(s, text == "ok"        ? NV_CASE_OK
                     : text == "no norm" ? NV_CASE_NO_NORM
                                         : NV_CASE_ERROR)
            << text;
    }
    // Indexing counts by the status relies on the three case statuses being 0, 1 and 2, as the
    // array's size of 3 does.
    for (std::size_t c = 0; c < nv_result_cases(r.get()); ++c)
        ++counts[nv_result_case_status(r.get())[c]];
    // On 10000 cases: more than half succeed, and each failure kind appears often enough to be
    // exercised.
    EXPECT_GT(counts[NV_CASE_OK], 5000);
    EXPECT_GT(counts[NV_CASE_NO_NORM], 50);
    EXPECT_GT(counts[NV_CASE_ERROR], 200);
}

// The columns of repeated texts give each text one code (their dictionaries
// grow through many sizes here); ids may repeat texts.
TEST(LibraryBatch, RepeatedTextsHaveOneCode) {
    const TTextColumns in = TextColumns(Cases());
    const TResult r = Evaluate(in.Cases);
    ASSERT_TRUE(r);
    for (const char* name : {"status", "database", "commentary", "m_sd_text", "z_text", "pct_text",
                             "outside_limits", "basis_variable", "dataset_id", "program"}) {
        const int c = nv_output_column_find(name);
        // A result of 1 says the column is stored as a dictionary of texts plus codes.
        ASSERT_EQ(nv_result_text_unique(r.get(), c), 1) << name;
        std::set<std::string> texts;
        const std::size_t n = nv_result_text_dictionary_size(r.get(), c);
        for (std::size_t k = 0; k < n; ++k) {
            std::size_t length = 0;
            const char* t = nv_result_text_dictionary(r.get(), c, k, &length);
            // Passing the length makes the set compare whole texts, so two entries that differ
            // only after an embedded NUL are still told apart.
            EXPECT_TRUE(texts.emplace(t, length).second) << name << ": " << t;
        }
        EXPECT_GT(n, 0u) << name;
    }
    // With more than 1000 distinct m_sd_text values, that dictionary must have grown through many
    // sizes.
    EXPECT_GT(nv_result_text_dictionary_size(r.get(), nv_output_column_find("m_sd_text")), 1000u);
    // The id column reports 0 even though it holds text, and m is a real column, so both report 0.
    EXPECT_EQ(nv_result_text_unique(r.get(), nv_output_column_find("id")), 0);
    EXPECT_EQ(nv_result_text_unique(r.get(), nv_output_column_find("m")), 0);
    // A null result gives 0 rather than a failure.
    EXPECT_EQ(nv_result_text_unique(nullptr, nv_output_column_find("status")), 0);
}

// Numbers given as numbers read as their text would: the cases whose numeric
// fields are all numbers (or empty) give the same rows as numbers as they give
// as texts, except for error texts that quote a field.
TEST(LibraryBatch, NumberColumnsGiveWhatTheirTextsGive) {
    const TCsvTable& t = Cases();
    const int numeric[] = {NV_IN_YEARS,  NV_IN_MONTHS, NV_IN_DAYS,
                           NV_IN_HEIGHT, NV_IN_WEIGHT, NV_IN_VALUE};
    std::vector<std::size_t> chosen;
    std::vector<std::vector<double>> numbers(NV_IN_COUNT);
    std::vector<std::vector<std::string>> texts(NV_IN_COUNT);
    for (std::size_t i = 0; i < t.Rows.size(); ++i) {
        std::vector<double> v;
        bool ok = true;
        for (int c : numeric) {
            const std::string& s =
                t.Rows[i][static_cast<std::size_t>(t.Column(nv_input_column_name(c)))];
            char* end = nullptr;
            // An empty field stands for a missing number and becomes NaN. For an empty field end
            // stays null, but the check below never reads it then, because s.empty()
            // short-circuits.
            const double d = s.empty() ? NAN : std::strtod(s.c_str(), &end);
            // strtod reads hexadecimal too, which the batch's fields do not.
            ok = ok && (s.empty() || (*end == '\0' && std::isfinite(d) &&
                                      s.find_first_of("xX") == std::string::npos));
            v.push_back(d);
        }
        // A case with any unreadable numeric field is left out of both runs, so the text run and
        // the number run see the same chosen cases.
        if (!ok)
            continue;
        chosen.push_back(i);
        for (std::size_t k = 0; k < std::size(numeric); ++k)
            numbers[static_cast<std::size_t>(numeric[k])].push_back(v[k]);
        // Every input column's text is kept, numeric ones too, since the text run passes all of
        // them as text.
        for (int c = 0; c < NV_IN_COUNT; ++c)
            texts[static_cast<std::size_t>(c)].push_back(
                t.Rows[i][static_cast<std::size_t>(t.Column(nv_input_column_name(c)))]);
    }
    // More than 9000 of the 10000 cases must qualify, or the comparison would cover too little.
    ASSERT_GT(chosen.size(), 9000u);
    std::vector<std::vector<const char*>> pointers(NV_IN_COUNT);
    nv_cases asText{};
    nv_cases asNumber{};
    asText.count = asNumber.count = chosen.size();
    for (int c = 0; c < NV_IN_COUNT; ++c) {
        for (const std::string& s : texts[static_cast<std::size_t>(c)])
            pointers[static_cast<std::size_t>(c)].push_back(s.c_str());
        asText.columns[c].text = pointers[static_cast<std::size_t>(c)].data();
        // Only the six numeric columns collect numbers; the others, such as sex and parameter, are
        // given as text in the number run too.
        if (numbers[static_cast<std::size_t>(c)].empty())
            asNumber.columns[c].text = pointers[static_cast<std::size_t>(c)].data();
        else
            asNumber.columns[c].number = numbers[static_cast<std::size_t>(c)].data();
    }
    const TResult a = Evaluate(asText);
    const TResult b = Evaluate(asNumber);
    ASSERT_EQ(nv_result_rows(a.get()), nv_result_rows(b.get()));
    const int status = nv_output_column_find("status");
    for (std::size_t row = 0; row < nv_result_rows(a.get()); ++row) {
        const std::string s = nv_result_text(a.get(), status, row);
        // Error texts quote the field as it was given, which differs between the two runs, so the
        // status column is skipped for those rows.
        const bool error = s.rfind("error: ", 0) == 0;
        for (int c = 0; c < nv_output_column_count(); ++c) {
            if (error && c == status)
                continue;
            // Run a's value is spelled the way the batch writes it, so SameField can check run b
            // against it. A real is printed with %.17g, which reads back to the same double, so
            // the bitwise comparison still holds.
            const char* ta = nv_output_column_type(c) == NV_TYPE_TEXT
                                 ? nv_result_text(a.get(), c, row)
                                 : nullptr;
            std::string expected = ta ? ta : "";
            if (nv_output_column_type(c) == NV_TYPE_REAL) {
                const double v = nv_result_real(a.get(), c)[row];
                if (std::isnan(v))
                    expected.clear();
                else {
                    char buf[40];
                    std::snprintf(buf, sizeof buf, "%.17g", v);
                    expected = buf;
                }
            } else if (nv_output_column_type(c) == NV_TYPE_INT) {
                const std::int64_t v = nv_result_int(a.get(), c)[row];
                expected = v == NV_NA_INT ? "" : std::to_string(v);
            }
            // ASSERT stops at the first mismatch, since one difference usually repeats on every
            // row.
            ASSERT_TRUE(SameField(b.get(), c, row, expected))
                << "row " << row << ", column " << nv_output_column_name(c);
        }
    }
}

// Many threads at once give each what one thread gives.
TEST(LibraryBatch, ThreadsGiveTheSameRows) {
    const TTextColumns in = TextColumns(Cases());
    // Sized before the threads start and never resized, so each thread's reference to its own
    // element stays valid until the joins.
    std::vector<TResult> results(4);
    std::vector<std::thread> threads;
    for (TResult& r : results)
        threads.emplace_back([&] {
            nv_result* p = nullptr;
            // On failure r stays empty, and the ASSERT_TRUE below reports it.
            if (nv_evaluate(&in.Cases, &p) == NV_OK)
                r.reset(p);
        });
    for (std::thread& t : threads)
        t.join();
    for (const TResult& r : results) {
        ASSERT_TRUE(r);
        ExpectBatchFields(r.get());
    }
}

// ---- The value at a Z-score ---------------------------------------------------

// For every dataset and a spread of patients: the value at the Z-score the
// evaluation gives for a measured value is that value; at the row's
// percentile, the same to the percentile's precision.
TEST(ValueAt, RoundTripsThroughTheZScoreForEveryDataset) {
    struct TPatientCase {
        int Years;
        int Months;
        const char* Sex;
        double Height, Weight;
    };
    // A grid of patients: infants by month, children by year, adults by five
    // years; heights over the range of each age, a body mass of normal build.
    std::vector<TPatientCase> grid;
    // Ages 0 to 19 by one year, then 20 to 95 by five, giving 36 ages. With 2 month values, 35
    // heights and 2 sexes that makes 5040 patients. The weight uses a body mass of 15 below 100 cm
    // and 22 above; for 175 cm that is 22 × 1.75² = 67.375 kg.
    for (int years = 0; years <= 95; years += years < 20 ? 1 : 5)
        for (int months : {0, 6})
            for (double h = 40; h <= 210; h += 5)
                for (const char* sex : {"M", "F"})
                    grid.push_back({years, months, sex, h, (h < 100 ? 15 : 22) * h * h / 1e4});
    const int z = nv_output_column_find("z");
    const int database = nv_output_column_find("database");
    const int commentary = nv_output_column_find("commentary");
    int checked = 0;
    int exact = 0;
    std::vector<bool> datasetChecked(static_cast<std::size_t>(nv_dataset_count()));
    for (int d = 0; d < nv_dataset_count(); ++d) {
        nv_dataset info{};
        ASSERT_EQ(nv_dataset_info(d, &info), NV_OK);
        int patients = 0;
        // Each dataset starts at offset d % 7 and steps by 7, so neighbouring datasets sample
        // different patients. Only patients with a usable norm count toward the four.
        for (std::size_t g = static_cast<std::size_t>(d) % 7; g < grid.size() && patients < 4;
             g += 7) {
            const TPatientCase& p = grid[g];
            const nv_patient patient{nv_age(p.Years, p.Months, 0), p.Sex, p.Height, p.Weight};
            double m = 0, sd = 0, mean = 0;
            // At Z 0 the value is M itself, so the returned value must equal m.
            const int s = nv_value_at_z(d, &patient, 0, &m, &sd, &mean);
            if (s == NV_E_NO_NORM || s == NV_E_NO_SD)
                continue;
            ++patients;
            ASSERT_EQ(s, NV_OK) << nv_last_error();
            EXPECT_EQ(mean, m);
            // Measured values are spread around M by these Z factors; for example m = 100 and sd =
            // 10 with k = -2 give 80.
            for (double k : {-3.3, -2.0, -0.7, 0.4, 1.96, 2.5, 4.1}) {
                const double value = m + k * sd;
                // Zero, negative and NaN values cannot be measured values, so they are skipped.
                if (!(value > 0))
                    continue;
                // The case is built as text fields, with %.17g so every double reaches the library
                // unchanged. The inputs that are not set stay null.
                char years[16], months[16], height[32], weight[32], v[40], param[16];
                std::snprintf(years, sizeof years, "%d", p.Years);
                std::snprintf(months, sizeof months, "%d", p.Months);
                std::snprintf(height, sizeof height, "%.17g", p.Height);
                std::snprintf(weight, sizeof weight, "%.17g", p.Weight);
                std::snprintf(v, sizeof v, "%.17g", value);
                std::snprintf(param, sizeof param, "%d", info.parameter);
                const char* fields[NV_IN_COUNT] = {};
                fields[NV_IN_YEARS] = years;
                fields[NV_IN_MONTHS] = months;
                fields[NV_IN_SEX] = p.Sex;
                fields[NV_IN_HEIGHT] = height;
                fields[NV_IN_WEIGHT] = weight;
                fields[NV_IN_PARAMETER] = param;
                fields[NV_IN_VALUE] = v;
                fields[NV_IN_FIXED] = info.fixed ? "1" : "0";
                nv_result* raw = nullptr;
                ASSERT_EQ(nv_evaluate_case(fields, '.', &raw), NV_OK);
                const TResult r(raw);
                bool found = false;
                // One case may give rows for several datasets; only the row whose label and
                // commentary both equal this dataset's is checked.
                for (std::size_t row = 0; row < nv_result_rows(r.get()); ++row) {
                    const char* label = nv_result_text(r.get(), database, row);
                    const char* comment = nv_result_text(r.get(), commentary, row);
                    if (!label || std::strcmp(label, info.label) != 0 || !comment ||
                        std::strcmp(comment, info.commentary) != 0)
                        continue;
                    found = true;
                    const double zScore = nv_result_real(r.get(), z)[row];
                    double back = 0;
                    ASSERT_EQ(nv_value_at_z(d, &patient, zScore, nullptr, nullptr, &back), NV_OK);
                    // The Z-score is rounded to a double: back within its
                    // rounding, scaled by SD, of the value (most are equal).
                    const double scale = m + std::abs(zScore) * sd;
                    EXPECT_NEAR(back, value, 4 * DBL_EPSILON * scale)
                        << info.id << ", Z " << zScore;
                    exact += back == value ? 1 : 0;
                    // The normal distribution's cumulative value times 100. For example Z = 1.96
                    // gives about 97.5.
                    const double p100 = 50 * std::erfc(-zScore / std::sqrt(2.0));
                    ASSERT_EQ(nv_value_at_percentile(d, &patient, p100, nullptr, nullptr, &back),
                              NV_OK);
                    // The tolerance is relative to the value and widens with |Z|, since a
                    // percentile pins down the tail less precisely.
                    EXPECT_NEAR(back, value, 1e-9 * value * (1 + std::abs(zScore))) << info.id;
                    ++checked;
                    datasetChecked[static_cast<std::size_t>(d)] = true;
                }
                EXPECT_TRUE(found) << info.id << " gave no row for " << p.Years << " years";
            }
        }
    }
    EXPECT_GT(checked, 1000);
    // Besides staying within tolerance, more than nine in ten round trips must give the value back
    // exactly.
    EXPECT_GT(exact, checked * 9 / 10);
    // Every dataset took part but those that give M alone on the whole grid.
    for (int d = 0; d < nv_dataset_count(); ++d) {
        // A dataset that was never checked must fail at Z 1 for every grid patient, so it was
        // skipped only because it gave no SD or no norm.
        if (datasetChecked[static_cast<std::size_t>(d)])
            continue;
        nv_dataset info{};
        nv_dataset_info(d, &info);
        for (const TPatientCase& p : grid) {
            const nv_patient patient{nv_age(p.Years, p.Months, 0), p.Sex, p.Height, p.Weight};
            EXPECT_NE(nv_value_at_z(d, &patient, 1, nullptr, nullptr, nullptr), NV_OK)
                << info.id << " has an SD but was not checked";
        }
    }
}

TEST(ValueAt, PercentileAndZAgree) {
    // 15.865… and 84.134… are the percentiles of Z -1 and Z +1.
    for (double p : {0.1, 2.5, 15.865525393145708, 50.0, 84.13447460685429, 97.5, 99.9}) {
        const double z = nv_z_at_percentile(p);
        EXPECT_NEAR(50 * std::erfc(-z / std::sqrt(2.0)), p, 1e-12 * 100) << p;
    }
    // The median must give exactly 0, with no rounding error.
    EXPECT_EQ(nv_z_at_percentile(50), 0);
    // Percentiles outside 0 to 100 give NaN, while 0 itself gives an infinite Z.
    EXPECT_TRUE(std::isnan(nv_z_at_percentile(-1)));
    EXPECT_TRUE(std::isnan(nv_z_at_percentile(101)));
    EXPECT_TRUE(std::isinf(nv_z_at_percentile(0)));
}

// ---- Errors ---------------------------------------------------------------------

TEST(Errors, CodesAndMessages) {
    const nv_patient adult{40, "M", 175, 80};
    double value = 0;
    struct TCall {
        const char* What;
        int Status;
        int Expected;
        const char* InMessage;
    };
    const nv_patient badSex{40, "X", 175, 80};
    const nv_patient infinite{INFINITY, "F", 175, 80};
    // Each call runs while the array is initialised, so every status is taken before the loop. The
    // later calls overwrite nv_last_error, which is why the message checks below make calls of
    // their own.
    const TCall calls[] = {
        {"dataset -1", nv_value_at_z(-1, &adult, 1, nullptr, nullptr, &value), NV_E_DATASET,
         "no such dataset"},
        {"dataset past the end",
         nv_value_at_z(nv_dataset_count(), &adult, 1, nullptr, nullptr, &value), NV_E_DATASET,
         "no such dataset"},
        {"no patient", nv_value_at_z(0, nullptr, 1, nullptr, nullptr, &value), NV_E_ARGUMENT,
         "invalid argument"},
        {"sex X", nv_value_at_z(0, &badSex, 1, nullptr, nullptr, &value), NV_E_PATIENT,
         "the sex is not M or F"},
        {"age inf", nv_value_at_z(0, &infinite, 1, nullptr, nullptr, &value), NV_E_PATIENT,
         "not a finite number"},
        {"Z inf",
         nv_value_at_z(nv_dataset_find("heart-mass/kitzman-1988-fixed"), &adult, INFINITY, nullptr,
                       nullptr, &value),
         NV_E_POINT, "not a finite number"},
        {"percentile 100",
         nv_value_at_percentile(nv_dataset_find("heart-mass/kitzman-1988-fixed"), &adult, 100,
                                nullptr, nullptr, &value),
         NV_E_POINT, "percentile"},
    };
    for (const TCall& c : calls) {
        EXPECT_EQ(c.Status, c.Expected) << c.What;
        // Every status must have a non-empty text.
        EXPECT_NE(std::string(nv_status_text(c.Status)), "") << c.What;
    }
    // The message is the last call's, on this thread.
    nv_value_at_z(0, &badSex, 1, nullptr, nullptr, &value);
    EXPECT_EQ(std::string(nv_last_error()),
              "the patient's data cannot be used: the sex is not M or F");
    // On failure the output is set to NaN, not left at its earlier value.
    EXPECT_TRUE(std::isnan(value));
    nv_value_at_z(nv_dataset_find("heart-mass/kitzman-1988-fixed"), &adult, 1, nullptr, nullptr,
                  &value);
    // A successful call clears the thread's message.
    EXPECT_EQ(std::string(nv_last_error()), "");

    // A required column left out: the batch's header message.
    nv_cases none{};
    // r is set to a non-null address beforehand so the next check proves that a failing
    // nv_evaluate writes null; the address is never dereferenced.
    nv_result* r = reinterpret_cast<nv_result*>(&none);
    EXPECT_EQ(nv_evaluate(&none, &r), NV_E_COLUMN);
    EXPECT_EQ(r, nullptr);
    // The message names the required columns; value is not among them, in line with
    // nv_input_column_required(NV_IN_VALUE) being 0.
    EXPECT_NE(
        std::string(nv_last_error())
            .find("lacks the column(s) years, months, days, sex, height, weight, parameter, fixed"),
        std::string::npos)
        << nv_last_error();
    EXPECT_EQ(nv_evaluate(nullptr, &r), NV_E_ARGUMENT);
    const char* fields[NV_IN_COUNT] = {};
    // The same all-null fields succeed with '.' below, so this refusal comes from the ';'
    // separator.
    EXPECT_EQ(nv_evaluate_case(fields, ';', &r), NV_E_ARGUMENT);
    EXPECT_EQ(nv_evaluate_case(nullptr, '.', &r), NV_E_ARGUMENT);

    // A case that cannot be evaluated is a row with its reason, not a failure.
    ASSERT_EQ(nv_evaluate_case(fields, '.', &r), NV_OK);
    const TResult one(r);
    ASSERT_EQ(nv_result_rows(r), 1u);
    EXPECT_EQ(nv_result_case_status(r)[0], NV_CASE_ERROR);
    EXPECT_STREQ(nv_result_text(r, nv_output_column_find("status"), 0),
                 "error: parameter \"\" is not a parameter (index 0 to 8 or a name such as "
                 "aortic-valve; see normvals eval --help)");
    // A missing text is null and a missing real is NaN. Asking a text column for reals gives null,
    // and so does an unknown column index.
    EXPECT_EQ(nv_result_text(r, nv_output_column_find("database"), 0), nullptr);
    EXPECT_TRUE(std::isnan(nv_result_real(r, nv_output_column_find("m"))[0]));
    EXPECT_EQ(nv_result_real(r, nv_output_column_find("status")), nullptr);
    EXPECT_EQ(nv_result_text(r, 999, 0), nullptr);
}

// A dataset that gives M alone, and one outside its range: a reason each.
TEST(Errors, NoSdAndNoNorm) {
    int noSd = 0, noNorm = 0;
    const nv_patient newborn{0, "F", 50, 3.5};
    const nv_patient adult{50, "F", 165, 60};
    for (int d = 0; d < nv_dataset_count(); ++d)
        for (const nv_patient* p : {&newborn, &adult}) {
            // m and sd start at -1, so the checks see what the call wrote rather than leftovers.
            double m = -1, sd = -1, v = 0;
            const int s = nv_value_at_z(d, p, 2, &m, &sd, &v);
            if (s == NV_E_NO_SD) {
                ++noSd;
                EXPECT_GT(m, 0);
                // Without an SD the call still gives a positive M but reports the SD as 0.
                EXPECT_EQ(sd, 0);
                EXPECT_NE(std::string(nv_last_error()).find("no SD"), std::string::npos);
            } else if (s == NV_E_NO_NORM) {
                ++noNorm;
                EXPECT_TRUE(std::isnan(m));
            } else {
                EXPECT_EQ(s, NV_OK);
                // Compared exactly: the value at Z 2 must be m + 2·sd computed in the same double
                // arithmetic.
                EXPECT_EQ(v, m + 2 * sd);
            }
            if (s != NV_OK) {
                EXPECT_TRUE(std::isnan(v));
            }
        }
    EXPECT_GT(noNorm, 0);
    (void)noSd; // whether any dataset gives M alone depends on the catalogue
}

// ---- Catalogue and version --------------------------------------------------

TEST(Catalogue, EveryEntryWithItsIdentifierAndLevel) {
    // The library's dataset positions follow the catalogue's order one to one.
    ASSERT_EQ(nv_dataset_count(), static_cast<std::int32_t>(normvals::CalcRecs.size()));
    for (int d = 0; d < nv_dataset_count(); ++d) {
        const normvals::TCalcRec& e = normvals::CalcRecs[static_cast<std::size_t>(d)];
        nv_dataset info{};
        ASSERT_EQ(nv_dataset_info(d, &info), NV_OK);
        EXPECT_EQ(info.position, d);
        EXPECT_EQ(info.id, e.Id);
        EXPECT_EQ(info.label, e.DbName);
        EXPECT_EQ(info.commentary, e.Comment);
        EXPECT_EQ(info.level, normvals::LevelName(e.Level));
        EXPECT_EQ(info.parameter, e.ParamIndex);
        EXPECT_EQ(info.fixed != 0, e.Fixed);
        EXPECT_EQ(nv_dataset_find(info.id), d);
        // Only checks that the lower limit does not exceed the upper one.
        EXPECT_LE(info.male_lower, info.male_upper);
    }
    EXPECT_EQ(nv_dataset_find("no/such-dataset"), -1);
    nv_dataset info{};
    EXPECT_EQ(nv_dataset_info(-1, &info), NV_E_DATASET);
    nv_parameter p{};
    ASSERT_EQ(nv_parameter_info(4, &p), NV_OK);
    EXPECT_STREQ(p.name, "heart-mass");
    EXPECT_STREQ(p.unit, "g");
    EXPECT_EQ(nv_parameter_find("heart-mass"), 4);
    // A parameter is found by its name or by its index written as text.
    EXPECT_EQ(nv_parameter_find("4"), 4);
    // "heart" is only a prefix of "heart-mass", so it is not found: whole names are required.
    EXPECT_EQ(nv_parameter_find("heart"), -1);
    EXPECT_EQ(nv_parameter_info(nv_parameter_count(), &p), NV_E_PARAMETER);
    // The column is found despite the surrounding spaces and the capitals.
    EXPECT_EQ(nv_input_column_find(" YEARS "), NV_IN_YEARS);
    EXPECT_EQ(nv_input_column_required(NV_IN_VALUE), 0);
    EXPECT_EQ(nv_input_column_required(NV_IN_FIXED), 1);
}

TEST(Version, NamesTheProjectAndTheAbi) {
    // Both must match the build's project version and the ABI version the header declares.
    EXPECT_STREQ(nv_version(), NORMVALS_PROJECT_VERSION);
    EXPECT_EQ(nv_abi_version(), NV_ABI_VERSION);
}

} // namespace
