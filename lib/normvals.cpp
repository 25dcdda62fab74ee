// The C interface over the batch's case evaluation: the input columns are the
// batch's fields, each case goes through the batch's evaluator, and every
// output column is read from the same row values the batch's writers format.
#include "normvals.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "batch/batch_eval.h"
#include "batch/batch_schema.h"
#include "core/evaluate.h"
#include "core/text.h"
#include "norms/basis.h"
#include "norms/catalogue.h"
#include "norms/levels.h"
#include "norms/parameters.h"
#include "norms/value_at.h"
#include "present/basis_text.h"
#include "present/columns.h"
#include "present/fields.h"
#include "present/provenance.h"
#include "present/rows.h"

#ifndef NORMVALS_VERSION
#error "NORMVALS_VERSION must name the project's version"
#endif

using namespace normvals;

// ---- Checks of the header against the layers -------------------------------

static_assert(static_cast<int>(NV_IN_COUNT) == static_cast<int>(bcColumnCount));
// Pairs each header input index with the batch's column enumerator. The static_assert below walks
// the pairs at compile time, so reordering either list stops the build.
constexpr std::array<std::pair<int, int>, NV_IN_COUNT> InputColumnPairs = {{
    {NV_IN_ID, bcId},
    {NV_IN_YEARS, bcYears},
    {NV_IN_MONTHS, bcMonths},
    {NV_IN_DAYS, bcDays},
    {NV_IN_SEX, bcSex},
    {NV_IN_HEIGHT, bcHeight},
    {NV_IN_WEIGHT, bcWeight},
    {NV_IN_PARAMETER, bcParameter},
    {NV_IN_VALUE, bcValue},
    {NV_IN_FIXED, bcFixed},
}};
static_assert(
    [] {
        for (const auto& [c, batch] : InputColumnPairs)
            if (c != batch)
                return false;
        return true;
    }(),
    "the header's input columns are the batch's, in its order");

namespace {

// ---- Errors -------------------------------------------------------------------

thread_local std::string LastError;

// Stores the status text, plus ": detail" when a detail is given, in this thread's LastError; an
// example is "no such dataset: 12". It returns Status so callers can write return Fail(...).
int Fail(int Status, std::string_view Detail = {}) {
    LastError = nv_status_text(Status);
    if (!Detail.empty()) {
        LastError += ": ";
        LastError += Detail;
    }
    return Status;
}

// Clearing here makes nv_last_error return "" after any successful call on this thread.
int Succeed() {
    LastError.clear();
    return NV_OK;
}

// Runs F, turning an exception into a status: nothing escapes into C.
template <class F> int Guarded(F&& Body) noexcept {
    // std::bad_alloc becomes NV_E_MEMORY; any other exception becomes NV_E_INTERNAL, with its
    // what() text when it is a std::exception.
    try {
        return Body();
    } catch (const std::bad_alloc&) {
        return Fail(NV_E_MEMORY);
    } catch (const std::exception& e) {
        return Fail(NV_E_INTERNAL, e.what());
    } catch (...) {
        return Fail(NV_E_INTERNAL);
    }
}

// ---- The catalogue's texts, with their ends -----------------------------------

struct TDatasetTexts {
    std::string Id, Label, Commentary, Level, Variable, Rule, RangeVariable;
};
struct TParameterTexts {
    std::string Name, Text, Unit;
};
struct TCatalogueTexts {
    // Indexed like CalcRecs and Parameters, so a position in the catalogue is a position here.
    std::vector<TDatasetTexts> Datasets;
    std::vector<TParameterTexts> Parameters;
};

// Built once, on first use, as a function-local static. The std::string copies give each catalogue
// text a terminating NUL and a fixed address. That lets nv_parameter_info and nv_dataset_info hand
// out c_str() pointers that stay valid for the life of the program.
const TCatalogueTexts& CatalogueTexts() {
    static const TCatalogueTexts texts = [] {
        TCatalogueTexts t;
        for (const TCalcRec& e : CalcRecs) {
            TDatasetTexts d{std::string(e.Id),
                            std::string(e.DbName),
                            std::string(e.Comment),
                            std::string(LevelName(e.Level)),
                            {},
                            {},
                            {}};
            // A dataset without a basis keeps empty variable, rule and range-variable texts.
            if (const std::optional<TEntryBasis> b = EntryBasis(e)) {
                d.Variable = BasisVarName(b->Var);
                d.Rule = RuleKindName(b->Kind);
                d.RangeVariable = BasisVarName(b->RangeVar);
            }
            t.Datasets.push_back(std::move(d));
        }
        for (const TParameter& p : Parameters)
            t.Parameters.push_back(
                {std::string(p.Name), std::string(p.Text), std::string(UnitOf(p))});
        return t;
    }();
    return texts;
}

// ---- Output columns -------------------------------------------------------------

// What an output column holds; one per batch column.
enum class TField : std::uint8_t {
    // Unknown marks a batch column name that has no rule; the static_assert on OutColumns rejects
    // it.
    Unknown,
    Case,
    Id,
    Parameter,
    BsaDuBois,
    BsaHaycock,
    Status,
    Database,
    Commentary,
    Kind,
    M,
    Sd,
    Z,
    Pct,
    CellText,
    Percentile,
    LowerLimit,
    UpperLimit,
    OutsideLimits,
    BasisVariable,
    BasisValue,
    IntervalLow,
    IntervalHigh,
    DatasetId,
    Program,
};

// Type, one of NV_TYPE_INT, NV_TYPE_REAL or NV_TYPE_TEXT, picks which of nv_result's Ints, Reals
// or Texts vectors holds the column's values. Role matters only for CellText.
struct TOutColumn {
    std::string_view Name;
    int Type = 0;
    TField Field = TField::Unknown;
    TColumnRole Role = TColumnRole::Database; // of a cell text
};

// The column for a batch column's name. The batch's own list is the list of
// columns; a name added there without a rule here stops the build.
constexpr TOutColumn OutColumnFor(std::string_view Name) {
    struct TNamed {
        std::string_view Name;
        int Type;
        TField Field;
    };
    constexpr TNamed named[] = {
        {"id", NV_TYPE_TEXT, TField::Id},
        {"parameter", NV_TYPE_INT, TField::Parameter},
        {"bsa_du_bois", NV_TYPE_REAL, TField::BsaDuBois},
        {"bsa_haycock", NV_TYPE_REAL, TField::BsaHaycock},
        {"status", NV_TYPE_TEXT, TField::Status},
        {"database", NV_TYPE_TEXT, TField::Database},
        {"commentary", NV_TYPE_TEXT, TField::Commentary},
        {"kind", NV_TYPE_INT, TField::Kind},
        {"m", NV_TYPE_REAL, TField::M},
        {"sd", NV_TYPE_REAL, TField::Sd},
        {"z", NV_TYPE_REAL, TField::Z},
        {"pct", NV_TYPE_REAL, TField::Pct},
        {"percentile", NV_TYPE_REAL, TField::Percentile},
        {"lower_limit", NV_TYPE_REAL, TField::LowerLimit},
        {"upper_limit", NV_TYPE_REAL, TField::UpperLimit},
        {"outside_limits", NV_TYPE_TEXT, TField::OutsideLimits},
        {"basis_variable", NV_TYPE_TEXT, TField::BasisVariable},
        {"basis_value", NV_TYPE_REAL, TField::BasisValue},
        {"interval_low", NV_TYPE_REAL, TField::IntervalLow},
        {"interval_high", NV_TYPE_REAL, TField::IntervalHigh},
        {"dataset_id", NV_TYPE_TEXT, TField::DatasetId},
        {"program", NV_TYPE_TEXT, TField::Program},
    };
    // The batch's line number is a position in its file; here it is the case's index.
    if (Name == "line")
        return {"case", NV_TYPE_INT, TField::Case};
    // The lookup goes in this order: "line" is renamed "case", then the fixed table, then the
    // cell-text keys of Columns. A name found nowhere keeps TField::Unknown, which the
    // static_assert below turns into a build error.
    for (const TNamed& n : named)
        if (n.Name == Name)
            return {n.Name, n.Type, n.Field};
    for (const TColumn& c : Columns)
        if (!c.TextKey.empty() && c.TextKey == Name)
            return {c.TextKey, NV_TYPE_TEXT, TField::CellText, c.Role};
    return {Name};
}

// Computed at compile time in the batch's own output order, so library column k is batch output
// column k.
constexpr auto OutColumns = [] {
    std::array<TOutColumn, BatchOutputColumns.size()> columns{};
    for (std::size_t i = 0; i < columns.size(); ++i)
        columns[i] = OutColumnFor(BatchOutputColumns[i]);
    return columns;
}();
static_assert(
    [] {
        for (const TOutColumn& c : OutColumns)
            if (c.Field == TField::Unknown)
                return false;
        return true;
    }(),
    "every batch output column has a rule in the library");
// Column 0 must be the case index, taking the place of the batch's line number.
static_assert(OutColumns[0].Field == TField::Case);

constexpr int OutColumnCount = static_cast<int>(OutColumns.size());

// Large result columns on huge pages where the kernel offers them on request
// (as NumPy does for its large arrays): a column of a million rows otherwise
// takes a page fault per 4 KiB as it fills.
template <class T> void AdviseHugePages(std::vector<T>& V) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Only capacities of at least 4 MiB are advised, for example 524288 doubles. madvise needs a
    // page-aligned address, so the start is rounded up to 4 KiB and the length shrinks by the
    // bytes skipped. ReserveRows calls this after every reserve, so a grown buffer is advised
    // again.
    constexpr std::uintptr_t Page = 4096;
    const std::size_t bytes = V.capacity() * sizeof(T);
    if (bytes < (std::size_t{4} << 20))
        return;
    const auto begin = reinterpret_cast<std::uintptr_t>(V.data());
    const std::uintptr_t aligned = (begin + Page - 1) & ~(Page - 1);
    // Advice only: where the kernel declines, the pages are ordinary ones.
    madvise(reinterpret_cast<void*>(aligned), bytes - (aligned - begin), MADV_HUGEPAGE);
#else
    (void)V;
#endif
}

// A text column: a code per row into a dictionary of texts. A text equal to
// the row before's shares its code (a case's rows repeat its id and status).
// In a column with Lookup every text is looked up in an open-addressing table
// of the dictionary, so that each text has one code (labels, statuses and
// cell texts, rounded to two decimals, repeat a lot: a million cases give some
// tens of thousands). Ids are not looked up: they are nearly all distinct.
class TTextColumn {
public:
    // A missing text gets code -1, which nv_result_text reports as a null pointer.
    void Add(std::optional<std::string_view> Text) { Codes.push_back(Text ? CodeOf(*Text) : -1); }

    // The number of dictionary entries, not rows; the row count is Codes.size().
    std::size_t Size() const { return starts_.size(); }
    // A text, with the NUL that ends it after its last character.
    std::string_view Entry(std::size_t Code) const {
        // An entry runs to the start of the next one, or to the end of chars_, less its NUL. With
        // chars_ "ab\0c\0" and starts_ {0,3}, Entry(0) is "ab" and Entry(1) is "c".
        const std::size_t end = Code + 1 < starts_.size() ? starts_[Code + 1] : chars_.size();
        return std::string_view(chars_).substr(starts_[Code], end - 1 - starts_[Code]);
    }
    // Whether every text of the dictionary is there once.
    bool Unique() const { return Lookup; }

    bool Lookup = false;
    bool Static = false; // every text lies in the constant catalogue
    std::vector<std::int32_t> Codes;

private:
    // Three tiers are tried in turn. First, a text equal to the previous row's reuses its code.
    // Next, in Static columns, a 256-slot cache keyed by the text's address (shifted right by 3)
    // matches on pointer and size alone, without comparing characters. Otherwise the table lookup
    // or a plain append decides.
    std::int32_t CodeOf(std::string_view Text) {
        if (lastCode_ >= 0 && Entry(static_cast<std::size_t>(lastCode_)) == Text)
            return lastCode_;
        // A text of the constant catalogue is known by where it lies.
        TStatic* slot = nullptr;
        if (Static) {
            slot = &static_[(reinterpret_cast<std::uintptr_t>(Text.data()) >> 3) % static_.size()];
            if (slot->Data == Text.data() && slot->Size == Text.size())
                return lastCode_ = slot->Code;
        }
        lastCode_ = Lookup ? FindOrAdd(Text) : Append(Text);
        // The slot now holds the latest text that hashed there, replacing any earlier one.
        if (slot)
            *slot = {Text.data(), Text.size(), lastCode_};
        return lastCode_;
    }

    // The new code is the entry's index in starts_. The trailing NUL lets C callers use Entry's
    // data as a C string.
    std::int32_t Append(std::string_view Text) {
        const auto code = static_cast<std::int32_t>(starts_.size());
        starts_.push_back(chars_.size());
        chars_.append(Text);
        chars_.push_back('\0');
        return code;
    }

    // The table is doubled once entries + 1 would exceed half its slots. For example, 64 slots
    // holding 32 entries gives (32+1)*2 = 66 > 64, so it grows to 128. Keeping the load at half or
    // below guarantees a free slot, so the linear probe always ends. The stored hashes are
    // compared before any text.
    std::int32_t FindOrAdd(std::string_view Text) {
        const auto hash = static_cast<std::uint32_t>(std::hash<std::string_view>{}(Text));
        if ((starts_.size() + 1) * 2 > table_.size())
            Rehash(table_.empty() ? 64 : table_.size() * 2);
        const std::size_t mask = table_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const std::int32_t c = table_[i];
            if (c < 0) {
                const std::int32_t code = Append(Text);
                hashes_.push_back(hash);
                table_[i] = code;
                return code;
            }
            if (hashes_[static_cast<std::size_t>(c)] == hash &&
                Entry(static_cast<std::size_t>(c)) == Text)
                return c;
        }
    }

    // Reinserts each code from its stored hash without rehashing the text. Codes do not change, so
    // the codes already written in Codes stay valid.
    void Rehash(std::size_t Slots) {
        table_.assign(Slots, -1);
        const std::size_t mask = Slots - 1;
        for (std::size_t c = 0; c < hashes_.size(); ++c) {
            std::size_t i = hashes_[c] & mask;
            while (table_[i] >= 0)
                i = (i + 1) & mask;
            table_[i] = static_cast<std::int32_t>(c);
        }
    }

    struct TStatic {
        const char* Data = nullptr;
        std::size_t Size = 0;
        std::int32_t Code = -1;
    };
    std::array<TStatic, 256> static_{};
    std::string chars_;
    std::vector<std::size_t> starts_;
    std::vector<std::uint32_t> hashes_; // of each text, with Lookup
    // The power-of-two length lets the probe wrap with a mask instead of a modulo.
    std::vector<std::int32_t> table_;   // codes, -1 for a free slot; a power of 2 long
    std::int32_t lastCode_ = -1;
};

} // namespace

// The opaque handle given to C. Each column fills only the vector for its type, one value per row,
// and leaves the other two empty. CaseStatus has one entry per case.
struct nv_result {
    std::size_t Rows = 0;
    std::size_t Capacity = 0; // rows every column has room for
    std::vector<std::int32_t> CaseStatus;
    // Sized to the case count at the first warning, so it is indexed by case. Cases without
    // warnings hold "".
    std::vector<std::string> CaseWarnings; // empty unless a case has warnings
    std::array<std::vector<std::int64_t>, OutColumns.size()> Ints;
    std::array<std::vector<double>, OutColumns.size()> Reals;
    std::array<TTextColumn, OutColumns.size()> Texts;
};

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Infinities, NaN and missing values all become NaN, so C sees a single marker for "no value".
double Finite(double v) {
    return std::isfinite(v) ? v : NaN;
}
double Finite(std::optional<double> v) {
    return v ? Finite(*v) : NaN;
}

// Appends one output row for a case: its fields and the row's (none for a
// case without norm or with an error). The values are the batch writer's.
void AppendRow(nv_result& R, std::size_t CaseIndex, const TCaseOutcome& O, const TResRec* Row,
               char Sep, std::string& Scratch) {
    // Every column receives exactly one value per call, which keeps every column Rows long. The
    // basis and limits are computed once per row, before the column loop.
    const TBatchCase& c = O.Case;
    std::optional<TRowBasis> basis;
    std::optional<TNormalLimits> limits;
    if (Row) {
        basis = RowBasis(*Row, c.Input);
        limits = RowLimits(*Row);
    }
    for (std::size_t k = 0; k < OutColumns.size(); ++k) {
        const TOutColumn& col = OutColumns[k];
        auto real = [&](double v) { R.Reals[k].push_back(v); };
        auto integer = [&](std::optional<std::int64_t> v) {
            R.Ints[k].push_back(v ? *v : NV_NA_INT);
        };
        auto text = [&](std::optional<std::string_view> v) { R.Texts[k].Add(v); };
        switch (col.Field) {
        case TField::Unknown:
            break;
        case TField::Case:
            integer(static_cast<std::int64_t>(CaseIndex));
            break;
        case TField::Id:
            text(c.Id);
            break;
        case TField::Parameter:
            integer(c.Parameter ? std::optional<std::int64_t>(*c.Parameter) : std::nullopt);
            break;
        case TField::BsaDuBois:
            real(c.Surface ? Finite(c.Surface->DuBois) : NaN);
            break;
        case TField::BsaHaycock:
            real(c.Surface ? Finite(c.Surface->Haycock) : NaN);
            break;
        case TField::Status:
            text(O.Status);
            break;
        case TField::Database:
            text(Row ? std::optional(Row->DbName) : std::nullopt);
            break;
        case TField::Commentary:
            text(Row ? std::optional(Row->Comment) : std::nullopt);
            break;
        case TField::Kind:
            integer(Row ? std::optional<std::int64_t>(Row->Kind) : std::nullopt);
            break;
        case TField::M:
            real(Row ? Finite(Row->M) : NaN);
            break;
        case TField::Sd:
            real(Row ? Finite(Row->SD) : NaN);
            break;
        case TField::Z:
            // Without a computed Z-score the value is NaN, even if the row holds a number there.
            real(Row && ZScoreComputed(*Row) ? Finite(Row->ZScore) : NaN);
            break;
        case TField::Pct:
            real(Row && PctOfNormComputed(c.Input.Value) ? Finite(Row->PctOfNorm) : NaN);
            break;
        case TField::CellText:
            if (Row) {
                // The cell text is built in the shared Scratch buffer. Add copies it into the
                // dictionary, so the buffer can be reused for the next column.
                Scratch.clear();
                AppendCellText(Scratch, *Row, col.Role, Sep);
                text(Scratch);
            } else {
                text(std::nullopt);
            }
            break;
        case TField::Percentile:
            real(Row ? Finite(RowPercentile(*Row)) : NaN);
            break;
        case TField::LowerLimit:
            real(limits ? Finite(limits->Lower) : NaN);
            break;
        case TField::UpperLimit:
            real(limits ? Finite(limits->Upper) : NaN);
            break;
        case TField::OutsideLimits:
            // As the batch writes it: "true" or "false", none without a Z-score.
            text(Row && ZScoreComputed(*Row)
                     ? std::optional<std::string_view>(ZScoreOutsideLimits(*Row) ? "true" : "false")
                     : std::nullopt);
            break;
        case TField::BasisVariable:
            text(basis ? std::optional(BasisVarName(basis->Var)) : std::nullopt);
            break;
        case TField::BasisValue:
            real(basis ? Finite(basis->Value) : NaN);
            break;
        case TField::IntervalLow:
            real(basis && basis->Interval ? Finite(basis->Interval->Lower) : NaN);
            break;
        case TField::IntervalHigh:
            real(basis && basis->Interval ? Finite(basis->Interval->Upper) : NaN);
            break;
        case TField::DatasetId:
            text(Row ? std::optional(RowDatasetId(*Row)) : std::nullopt);
            break;
        case TField::Program:
            // The same text on every row; the previous-row check keeps it to a single dictionary
            // entry.
            text(ProgramText());
            break;
        }
    }
    ++R.Rows;
}

// Room for Rows rows in every column.
void ReserveRows(nv_result& R, std::size_t Rows) {
    // Each column reserves only the vector for its type. Capacity lets EvaluateCases grow the
    // columns before a case's rows would exceed it.
    for (std::size_t k = 0; k < OutColumns.size(); ++k) {
        if (OutColumns[k].Type == NV_TYPE_INT) {
            R.Ints[k].reserve(Rows);
            AdviseHugePages(R.Ints[k]);
        } else if (OutColumns[k].Type == NV_TYPE_REAL) {
            R.Reals[k].reserve(Rows);
            AdviseHugePages(R.Reals[k]);
        } else {
            R.Texts[k].Codes.reserve(Rows);
            AdviseHugePages(R.Texts[k].Codes);
        }
    }
    R.Capacity = Rows;
}

bool ValidColumn(int Column) {
    return Column >= 0 && Column < OutColumnCount;
}

int EvaluateCases(const nv_cases& Cases, nv_result** Out) {
    // A separator of 0 means '.'. Only '.' and ',' are accepted, the same choices the batch
    // offers.
    const char sep = Cases.decimal_separator ? Cases.decimal_separator : '.';
    if (sep != '.' && sep != ',')
        return Fail(NV_E_ARGUMENT, "the decimal separator is not \".\" or \",\"");
    TBatchColumnFields fields;
    std::string missing;
    for (int i = 0; i < NV_IN_COUNT; ++i) {
        const nv_column& c = Cases.columns[i];
        // A column counts as given when either its text or its number array is set; text is used
        // when both are. fields maps each given column to its own index and each other column to
        // -1. Missing required names are joined with ", ".
        const bool given = c.text || c.number;
        fields[static_cast<std::size_t>(i)] = given ? i : -1;
        if (!given && BatchInputColumns[static_cast<std::size_t>(i)].Required)
            missing += (missing.empty() ? "" : ", ") +
                       std::string(BatchInputColumns[static_cast<std::size_t>(i)].Name);
    }
    if (!missing.empty())
        return Fail(NV_E_COLUMN, MissingColumnsText(missing));

    TBatchOptions options;
    options.DecimalSeparator = sep;
    TCaseEvaluator evaluator(options, fields);
    // Held in a unique_ptr until the end, so an exception frees the partial result, and *Out keeps
    // the null that nv_evaluate set.
    auto result = std::make_unique<nv_result>();
    nv_result& r = *result;
    r.CaseStatus.reserve(Cases.count);
    for (std::size_t k = 0; k < OutColumns.size(); ++k) {
        if (OutColumns[k].Type != NV_TYPE_TEXT)
            continue;
        const TField f = OutColumns[k].Field;
        // Database, commentary and basis-variable texts come from the catalogue, so their pointers
        // can serve as keys. Every text column except Id is deduplicated.
        r.Texts[k].Static =
            f == TField::Database || f == TField::Commentary || f == TField::BasisVariable;
        r.Texts[k].Lookup = f != TField::Id;
    }
    // About two norm rows per case: one allocation for most batches.
    ReserveRows(r, Cases.count * 2);

    std::array<std::string, NV_IN_COUNT> numberTexts;
    std::array<std::string_view, NV_IN_COUNT> record;
    std::string messages;
    std::string scratch;
    for (std::size_t i = 0; i < Cases.count; ++i) {
        for (int f = 0; f < NV_IN_COUNT; ++f) {
            const nv_column& c = Cases.columns[f];
            std::string_view& field = record[static_cast<std::size_t>(f)];
            // A null text, or a NaN number, gives an empty field. A number is formatted with the
            // chosen separator, so the evaluator parses it as it would a batch field. numberTexts
            // keeps each formatted text alive while record views it.
            if (c.text) {
                field = c.text[i] ? std::string_view(c.text[i]) : std::string_view();
            } else if (c.number) {
                std::string& t = numberTexts[static_cast<std::size_t>(f)];
                t.clear();
                if (!std::isnan(c.number[i]))
                    AppendNumber(t, c.number[i], sep);
                field = t;
            } else {
                field = {};
            }
        }
        messages.clear();
        // The outcome is read in full, into status, warnings and rows, before the next case is
        // evaluated.
        const TCaseOutcome& o = evaluator.Evaluate(0, record, {}, messages);
        r.CaseStatus.push_back(o.Result == TCaseResult::Ok       ? NV_CASE_OK
                               : o.Result == TCaseResult::NoNorm ? NV_CASE_NO_NORM
                                                                 : NV_CASE_ERROR);
        if (!o.Warnings.empty()) {
            r.CaseWarnings.resize(Cases.count);
            for (const std::string& w : o.Warnings)
                r.CaseWarnings[i] += "warning: " + w + "\n";
        }
        // Every case needs at least one row, because a case without a norm or with an error still
        // gets one. Growth takes the larger of the need and double the capacity. For example,
        // capacity 200 with 199 rows and a 3-row case gives need 202, so 400 are reserved.
        if (const std::size_t need = r.Rows + std::max<std::size_t>(o.Rows.size(), 1);
            need > r.Capacity)
            ReserveRows(r, std::max(need, r.Capacity * 2));
        if (o.Rows.empty())
            AppendRow(r, i, o, nullptr, sep, scratch);
        else
            for (const TResRec& row : o.Rows)
                AppendRow(r, i, o, &row, sep, scratch);
    }
    *Out = result.release();
    return Succeed();
}

// Every output pointer is optional and is preset to NaN, so a failure leaves NaN behind. Dataset
// is a position in CalcRecs. M and SD are filled whenever a norm exists, even when the point is
// rejected.
int ValueAt(int32_t Dataset, const nv_patient* Patient, double Point, bool IsPercentile, double* M,
            double* Sd, double* Value) {
    if (Value)
        *Value = NaN;
    if (M)
        *M = NaN;
    if (Sd)
        *Sd = NaN;
    if (!Patient)
        return Fail(NV_E_ARGUMENT, "no patient");
    if (Dataset < 0 || Dataset >= static_cast<std::int32_t>(CalcRecs.size()))
        return Fail(NV_E_DATASET,
                    "position " + std::to_string(Dataset) + " is not in the catalogue");
    const std::optional<std::string_view> sex =
        SexCodeFromText(Patient->sex ? std::string_view(Patient->sex) : std::string_view());
    if (!sex)
        return Fail(NV_E_PATIENT, "the sex is not M or F");
    if (!std::isfinite(Patient->age) || !std::isfinite(Patient->height) ||
        !std::isfinite(Patient->weight))
        return Fail(NV_E_PATIENT, "the age, height or weight is not a finite number");
    TPatientInput in;
    in.Age = Patient->age;
    in.Sex = std::string(*sex);
    in.Height = Patient->height;
    in.Weight = Patient->weight;
    const TCalcRec& e = CalcRecs[static_cast<std::size_t>(Dataset)];
    const TEntryValueAt v =
        IsPercentile ? EntryValueAtPercentile(e, in, Point) : EntryValueAtZ(e, in, Point);
    if (v.At.Problem != TValueAtProblem::NoNorm) {
        if (M)
            *M = v.M;
        if (Sd)
            *Sd = v.SD;
    }
    // Each problem maps to its own status, with the dataset id or the problem text as detail. A
    // value outside the listed ones falls through to NV_E_INTERNAL.
    switch (v.At.Problem) {
    case TValueAtProblem::None:
        if (Value)
            *Value = v.At.Value;
        return Succeed();
    case TValueAtProblem::NoNorm:
        return Fail(NV_E_NO_NORM, e.Id);
    case TValueAtProblem::NoSd:
        return Fail(NV_E_NO_SD, e.Id);
    case TValueAtProblem::BadZ:
    case TValueAtProblem::BadPercentile:
        return Fail(NV_E_POINT, ValueAtProblemText(v.At.Problem));
    }
    return Fail(NV_E_INTERNAL);
}

} // namespace

extern "C" {

const char* nv_version(void) {
    return NORMVALS_VERSION;
}

int nv_abi_version(void) {
    return NV_ABI_VERSION;
}

// Any status not listed gives "unknown status"; NV_OK gives "".
const char* nv_status_text(int status) {
    switch (status) {
    case NV_OK:
        return "";
    case NV_E_ARGUMENT:
        return "invalid argument";
    case NV_E_MEMORY:
        return "out of memory";
    case NV_E_COLUMN:
        return "input columns";
    case NV_E_PARAMETER:
        return "no such parameter";
    case NV_E_DATASET:
        return "no such dataset";
    case NV_E_PATIENT:
        return "the patient's data cannot be used";
    case NV_E_NO_NORM:
        return std::string_view(ValueAtProblemText(TValueAtProblem::NoNorm)).data();
    case NV_E_NO_SD:
        return std::string_view(ValueAtProblemText(TValueAtProblem::NoSd)).data();
    case NV_E_POINT:
        return "the Z-score is not finite or the percentile not above 0 and below 100";
    case NV_E_INTERNAL:
        return "internal error";
    }
    return "unknown status";
}

// The text belongs to this thread's LastError. A later call on the same thread that fails or
// succeeds replaces it.
const char* nv_last_error(void) {
    return LastError.c_str();
}

int32_t nv_parameter_count(void) {
    return ParameterCount;
}

// The name, text and unit pointers point into CatalogueTexts and stay valid for the life of the
// program.
int nv_parameter_info(int32_t index, nv_parameter* out) {
    return Guarded([&] {
        if (!out || index < 0 || index >= ParameterCount)
            return Fail(NV_E_PARAMETER, out ? std::to_string(index) : "no output");
        const TParameterTexts& t = CatalogueTexts().Parameters[static_cast<std::size_t>(index)];
        *out = {index, t.Name.c_str(), t.Text.c_str(), t.Unit.c_str()};
        return Succeed();
    });
}

// Returns -1 for a null pointer or a text that names no parameter.
int32_t nv_parameter_find(const char* text) {
    if (!text)
        return -1;
    const std::optional<int> p = ParameterFromText(text);
    return p ? *p : -1;
}

int32_t nv_dataset_count(void) {
    return static_cast<int32_t>(CalcRecs.size());
}

int nv_dataset_info(int32_t position, nv_dataset* out) {
    return Guarded([&] {
        if (!out)
            return Fail(NV_E_ARGUMENT, "no output");
        if (position < 0 || position >= nv_dataset_count())
            return Fail(NV_E_DATASET, std::to_string(position));
        const TCalcRec& e = CalcRecs[static_cast<std::size_t>(position)];
        const TDatasetTexts& t = CatalogueTexts().Datasets[static_cast<std::size_t>(position)];
        nv_dataset d{};
        d.position = position;
        d.parameter = e.ParamIndex;
        d.id = t.Id.c_str();
        d.label = t.Label.c_str();
        d.commentary = t.Commentary.c_str();
        d.level = t.Level.c_str();
        d.fixed = e.Fixed ? 1 : 0;
        d.kind = e.Kind;
        d.variable = t.Variable.c_str();
        d.rule = t.Rule.c_str();
        d.range_variable = t.RangeVariable.c_str();
        // Without a basis, both sexes get an unbounded range from -infinity to +infinity.
        d.male_lower = d.female_lower = -std::numeric_limits<double>::infinity();
        d.male_upper = d.female_upper = std::numeric_limits<double>::infinity();
        if (const std::optional<TEntryBasis> b = EntryBasis(e)) {
            d.male_lower = b->Male.Lower;
            d.male_upper = b->Male.Upper;
            d.female_lower = b->Female.Lower;
            d.female_upper = b->Female.Upper;
        }
        *out = d;
        return Succeed();
    });
}

// An exact match on the id, returning the first position that matches.
int32_t nv_dataset_find(const char* id) {
    if (!id)
        return -1;
    const std::string_view s(id);
    for (std::size_t i = 0; i < CalcRecs.size(); ++i)
        if (CalcRecs[i].Id == s)
            return static_cast<int32_t>(i);
    return -1;
}

const char* nv_input_column_name(int column) {
    if (column < 0 || column >= NV_IN_COUNT)
        return nullptr;
    // The names are literals: each ends with a NUL.
    return BatchInputColumns[static_cast<std::size_t>(column)].Name.data();
}

int nv_input_column_required(int column) {
    if (column < 0 || column >= NV_IN_COUNT)
        return -1;
    return BatchInputColumns[static_cast<std::size_t>(column)].Required ? 1 : 0;
}

int nv_input_column_find(const char* name) {
    if (!name)
        return -1;
    // Returns -1 for a null pointer or an unknown name.
    const std::optional<TBatchColumn> c = BatchColumnFromName(name);
    return c ? static_cast<int>(*c) : -1;
}

int nv_output_column_count(void) {
    return OutColumnCount;
}

const char* nv_output_column_name(int column) {
    // The names are literals: each ends with a NUL.
    return ValidColumn(column) ? OutColumns[static_cast<std::size_t>(column)].Name.data() : nullptr;
}

// Returns 0 for an invalid column. The result accessors compare this against the NV_TYPE values,
// so a bad column gives a null pointer or 0.
int nv_output_column_type(int column) {
    return ValidColumn(column) ? OutColumns[static_cast<std::size_t>(column)].Type : 0;
}

int nv_output_column_find(const char* name) {
    if (!name)
        return -1;
    for (int i = 0; i < OutColumnCount; ++i)
        if (OutColumns[static_cast<std::size_t>(i)].Name == name)
            return i;
    return -1;
}

// *out is cleared first, so every failure leaves it null.
int nv_evaluate(const nv_cases* cases, nv_result** out) {
    if (out)
        *out = nullptr;
    return Guarded([&] {
        if (!cases || !out)
            return Fail(NV_E_ARGUMENT, "no cases or no place for the result");
        return EvaluateCases(*cases, out);
    });
}

// Each column's text array is a pointer to the caller's one field, an array of length one. A null
// field becomes the static "", which keeps a lasting address and counts as given, so the
// required-column check never fails here.
int nv_evaluate_case(const char* const fields[NV_IN_COUNT], char decimal_separator,
                     nv_result** out) {
    if (out)
        *out = nullptr;
    if (!fields)
        return Fail(NV_E_ARGUMENT, "no fields");
    // One case: every column is given, an empty field for a null pointer.
    static const char* const empty = "";
    nv_cases c{};
    c.count = 1;
    c.decimal_separator = decimal_separator;
    for (int i = 0; i < NV_IN_COUNT; ++i)
        c.columns[i].text = fields[i] ? &fields[i] : &empty;
    return nv_evaluate(&c, out);
}

// delete on a null pointer does nothing.
void nv_result_free(nv_result* result) {
    delete result;
}

size_t nv_result_rows(const nv_result* result) {
    return result ? result->Rows : 0;
}

size_t nv_result_cases(const nv_result* result) {
    return result ? result->CaseStatus.size() : 0;
}

const int32_t* nv_result_case_status(const nv_result* result) {
    return result ? result->CaseStatus.data() : nullptr;
}

// Returns "" when no case had warnings, and null for a missing result or an out-of-range case.
const char* nv_result_case_warnings(const nv_result* result, size_t case_index) {
    if (!result || case_index >= result->CaseStatus.size())
        return nullptr;
    if (result->CaseWarnings.empty())
        return "";
    return result->CaseWarnings[case_index].c_str();
}

// Points to Rows values, valid until nv_result_free.
const int64_t* nv_result_int(const nv_result* result, int column) {
    if (!result || nv_output_column_type(column) != NV_TYPE_INT)
        return nullptr;
    return result->Ints[static_cast<std::size_t>(column)].data();
}

const double* nv_result_real(const nv_result* result, int column) {
    if (!result || nv_output_column_type(column) != NV_TYPE_REAL)
        return nullptr;
    return result->Reals[static_cast<std::size_t>(column)].data();
}

const int32_t* nv_result_text_codes(const nv_result* result, int column) {
    if (!result || nv_output_column_type(column) != NV_TYPE_TEXT)
        return nullptr;
    return result->Texts[static_cast<std::size_t>(column)].Codes.data();
}

size_t nv_result_text_dictionary_size(const nv_result* result, int column) {
    if (!result || nv_output_column_type(column) != NV_TYPE_TEXT)
        return 0;
    return result->Texts[static_cast<std::size_t>(column)].Size();
}

// The length excludes the terminating NUL that Append wrote after every text.
const char* nv_result_text_dictionary(const nv_result* result, int column, size_t code,
                                      size_t* length) {
    if (length)
        *length = 0;
    if (!result || nv_output_column_type(column) != NV_TYPE_TEXT)
        return nullptr;
    const TTextColumn& t = result->Texts[static_cast<std::size_t>(column)];
    if (code >= t.Size())
        return nullptr;
    const std::string_view s = t.Entry(code);
    if (length)
        *length = s.size();
    return s.data();
}

int nv_result_text_unique(const nv_result* result, int column) {
    if (!result || nv_output_column_type(column) != NV_TYPE_TEXT)
        return 0;
    return result->Texts[static_cast<std::size_t>(column)].Unique() ? 1 : 0;
}

// Returns null for a row beyond Rows or a row without text (code -1).
const char* nv_result_text(const nv_result* result, int column, size_t row) {
    const int32_t* codes = nv_result_text_codes(result, column);
    if (!codes || row >= result->Rows || codes[row] < 0)
        return nullptr;
    return nv_result_text_dictionary(result, column, static_cast<size_t>(codes[row]), nullptr);
}

double nv_age(int32_t years, int32_t months, int32_t days) {
    return AgeFromParts(years, months, days);
}

int nv_value_at_z(int32_t dataset, const nv_patient* patient, double z, double* m, double* sd,
                  double* value) {
    return Guarded([&] { return ValueAt(dataset, patient, z, false, m, sd, value); });
}

int nv_value_at_percentile(int32_t dataset, const nv_patient* patient, double percentile, double* m,
                           double* sd, double* value) {
    return Guarded([&] { return ValueAt(dataset, patient, percentile, true, m, sd, value); });
}

double nv_z_at_percentile(double percentile) {
    return ZAtPercentile(percentile);
}

// With n of 0, null arrays are accepted. m, sd and status are optional. The call succeeds even
// when some elements fail: each element's status appears only in status[i], and the final Succeed
// clears LastError.
int nv_value_at_many(size_t n, const int32_t* dataset, const double* age, const char* const* sex,
                     const double* height, const double* weight, const double* point,
                     int is_percentile, double* m, double* sd, double* value, int32_t* status) {
    if (n > 0 && (!dataset || !age || !sex || !height || !weight || !point || !value))
        return Fail(NV_E_ARGUMENT, "a required array is missing");
    return Guarded([&] {
        for (size_t i = 0; i < n; ++i) {
            const nv_patient p{age[i], sex[i], height[i], weight[i]};
            const int s = ValueAt(dataset[i], &p, point[i], is_percentile != 0, m ? m + i : nullptr,
                                  sd ? sd + i : nullptr, value + i);
            if (status)
                status[i] = s;
        }
        return Succeed();
    });
}

} // extern "C"
