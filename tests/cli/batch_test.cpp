/*
 * Runs the normvals program as a child process over CSV files written into a fresh temporary
 * folder, then checks its exit code, standard output, standard error and the files it leaves.
 * Output is read back two ways: JSON lines through Qt's JSON parser, and CSV through the batch's
 * own reader, so the CSV quoting is checked by the same rules that read input. Across the tests,
 * exit status 0 means every case was evaluated, 1 means some lines failed but the output is
 * complete, and 2 means the run was refused before any output. The cases compare the batch with
 * eval row for row, then cover decimal separators, header matching, quoting and line numbers,
 * fixed spellings, bad lines, key order, refusals, output file replacement, standard streams and
 * interruption.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "batch/csv_reader.h"
#include "cli/batch.h"
#include "run_normvals.h"

namespace normvals {
namespace {

using BatchRun = test::TCliRun;
using test::RunCli;

// A line that does not parse is recorded as a test failure, but its empty object is still pushed,
// so index i keeps matching the i-th output line in later checks.
std::vector<QJsonObject> JsonLines(const std::string& out) {
    std::vector<QJsonObject> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        QJsonParseError e{};
        const auto doc = QJsonDocument::fromJson(QByteArray::fromStdString(line), &e);
        EXPECT_EQ(e.error, QJsonParseError::NoError) << line;
        lines.push_back(doc.object());
    }
    return lines;
}

// The CSV output read back with the batch reader: proves its quoting.
std::vector<std::vector<std::string>> CsvRows(const std::string& out) {
    // Reading stops at the first status other than Record, whether that is the end or a failure;
    // rows[0] is the header row, so data rows start at index 1.
    TStringSource src(out);
    TCsvReader reader(src);
    TCsvRecord r;
    std::vector<std::vector<std::string>> rows;
    while (reader.Next(r) == TCsvReader::TStatus::Record) {
        EXPECT_EQ(r.Error, "") << "line " << r.Line;
        rows.emplace_back(r.Fields.begin(), r.Fields.end());
    }
    return rows;
}

const std::string Header = "id,years,months,days,sex,height,weight,parameter,value,fixed\n";

// Each test gets its own temporary folder. Read returns "<missing>" for a file it cannot open, so
// an expected text never matches a missing file by accident. Files lists hidden files as well, so
// a leftover temporary file would show up in the list.
class BatchCommand : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString Path(const QString& name) const { return dir_.filePath(name); }
    QString Write(const QString& name, const std::string& bytes) {
        QFile f(Path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return Path(name);
    }
    std::string Read(const QString& name) const {
        QFile f(Path(name));
        if (!f.open(QIODevice::ReadOnly))
            return "<missing>";
        return f.readAll().toStdString();
    }
    QStringList Files() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir dir_;
};

// Holds one case twice: as the CSV fields that follow the id, and as eval arguments for the same
// case. Every case here is expected to report parameter 0, so the name aortic-valve and the index
// 0 are read as the same parameter.
struct EvalCase {
    const char* csv; // fields after the id
    QStringList eval;
};

// The batch gives, row for row, what normvals eval gives for the same case.
TEST_F(BatchCommand, RowsEqualEvalForTheSameCase) {
    const EvalCase cases[] = {
        {"45,0,0,M,175,80,aortic-valve,20,0",
         {"--parameter", "aortic-valve", "--years", "45", "--sex", "M", "--height", "175",
          "--weight", "80", "--value", "20"}},
        {"45,,,M,175,80,0,20,1",
         {"--parameter", "0", "--years", "45", "--height", "175", "--weight", "80", "--value", "20",
          "--fixed"}},
        {"45,,,m,175,80,0,,no",
         {"--parameter", "0", "--years", "45", "--height", "175", "--weight", "80"}},
        {"1,6,15,f,80,11,0,15.5,false",
         {"--parameter", "0", "--years", "1", "--months", "6", "--days", "15", "--sex", "F",
          "--height", "80", "--weight", "11", "--value", "15.5"}},
        {"0,3,,M,58,5.5,aortic-valve,7,0",
         {"--parameter", "0", "--months", "3", "--height", "58", "--weight", "5.5", "--value",
          "7"}},
    };
    std::string input = Header;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        input += "case" + std::to_string(i) + "," + cases[i].csv + "\n";
    const QString in = Write("in.csv", input);
    // The same input is run in both formats; the CSV output has exactly one more row than the JSON
    // lines, its header, which must equal BatchOutputColumns.
    const BatchRun jsonl = RunCli({"batch", in, "--format", "jsonl"});
    ASSERT_EQ(jsonl.Code, 0) << jsonl.Err;
    EXPECT_EQ(jsonl.Err, "");
    const BatchRun csv = RunCli({"batch", in});
    ASSERT_EQ(csv.Code, 0) << csv.Err;
    const auto lines = JsonLines(jsonl.Out);
    const auto rows = CsvRows(csv.Out);
    ASSERT_EQ(rows.size(), lines.size() + 1);
    EXPECT_EQ(rows[0],
              std::vector<std::string>(BatchOutputColumns.begin(), BatchOutputColumns.end()));

    // Walks the batch output in step with the eval rows. One case can give several output lines,
    // one for each eval row, so at advances per row and not per case.
    std::size_t at = 0;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        QStringList args = {"eval", "--format", "json"};
        args << cases[i].eval;
        const BatchRun e = RunCli(args);
        ASSERT_EQ(e.Code, 0) << e.Err;
        const QJsonObject eval = QJsonDocument::fromJson(QByteArray::fromStdString(e.Out)).object();
        const QJsonArray evalRows = eval["rows"].toArray();
        // A case with no eval rows would let the batch output drift out of step unnoticed, so each
        // case must give at least one row.
        ASSERT_GT(evalRows.size(), 0) << "case " << i;
        for (const auto& er : evalRows) {
            SCOPED_TRACE("case " + std::to_string(i));
            ASSERT_LT(at, lines.size());
            const QJsonObject b = lines[at];
            // rows[at + 1] skips the CSV header row, which has no JSON counterpart.
            const std::vector<std::string>& c = rows[at + 1];
            ++at;
            const QJsonObject r = er.toObject();
            const QJsonArray cells = r["cells"].toArray();
            EXPECT_EQ(b["line"].toInt(), static_cast<int>(i) + 2);
            EXPECT_EQ(b["id"].toString(), QString("case%1").arg(i));
            EXPECT_EQ(b["parameter"].toInt(), 0);
            EXPECT_EQ(b["status"].toString(), "ok");
            EXPECT_EQ(b["bsa_du_bois"].toDouble(), eval["bsa"]["du_bois"].toDouble());
            EXPECT_EQ(b["bsa_haycock"].toDouble(), eval["bsa"]["haycock"].toDouble());
            EXPECT_EQ(b["database"].toString(), r["database"].toString());
            EXPECT_EQ(b["commentary"].toString(), r["commentary"].toString());
            EXPECT_EQ(b["kind"].toInt(), r["kind"].toInt());
            for (const char* k : {"m", "sd", "z", "pct"}) {
                EXPECT_EQ(b[k].isNull(), r[k].isNull()) << k;
                EXPECT_EQ(b[k].toDouble(), r[k].toDouble()) << k;
            }
            // cells[1], cells[2] and cells[3] hold eval's texts for mean ± SD, Z and percentage;
            // in the batch these become separate text fields.
            EXPECT_EQ(b["m_sd_text"].toString(), cells[1].toString());
            EXPECT_EQ(b["z_text"].toString(), cells[2].toString());
            EXPECT_EQ(b["pct_text"].toString(), cells[3].toString());
            // The CSV line holds the same values.
            ASSERT_EQ(c.size(), BatchOutputColumns.size());
            // The dataset and the program, last.
            EXPECT_EQ(c[c.size() - 2], r["dataset_id"].toString().toStdString());
            EXPECT_EQ(b["dataset_id"].toString(), r["dataset_id"].toString());
            EXPECT_EQ(c.back(), "normvals " NORMVALS_VERSION);
            EXPECT_EQ(b["program"].toString(), "normvals " NORMVALS_VERSION);
            // The CSV columns sit at fixed places: 0 line, 3 Du Bois BSA, 6 database, 9 mean, 11
            // Z, 12 percentage, 13 mean ± SD text, 15 percentage text. In the line spelled out
            // below there are 26 fields.
            EXPECT_EQ(c[0], std::to_string(i + 2));
            EXPECT_EQ(std::stod(c[3]), b["bsa_du_bois"].toDouble());
            EXPECT_EQ(c[6], b["database"].toString().toStdString());
            EXPECT_EQ(std::stod(c[9]), r["m"].toDouble());
            // A number that was not computed is an empty field.
            for (auto [field, key] : {std::pair{11, "z"}, {12, "pct"}}) {
                if (r[key].isNull())
                    EXPECT_EQ(c[static_cast<std::size_t>(field)], "") << key;
                else
                    EXPECT_EQ(std::stod(c[static_cast<std::size_t>(field)]), r[key].toDouble())
                        << key;
            }
            EXPECT_EQ(c[13], cells[1].toString().toStdString());
            EXPECT_EQ(c[15], cells[3].toString().toStdString());
        }
    }
    // Every batch line must have been matched to an eval row, with none left over.
    EXPECT_EQ(at, lines.size());

    // The typical case spelled out.
    EXPECT_NE(csv.Out.find("\r\n2,case0,0,1.9561960556429532,1.9873542347651765,ok,"
                           "\"S.B.Capps et al., 2000\",,2,22.6,1.7,-1.5294117647058831,"
                           "88.49557522123894,22.60 \u00b1 1.70,-1.53,88.50,6.308119887124087,"
                           "19.200000000000003,26,false,bsa_haycock,1.9873542347651765,1.9,2,"
                           "aortic-valve/capps-2000,normvals " NORMVALS_VERSION "\r\n"),
              std::string::npos)
        << csv.Out;
}

// With a comma as separator, the quoted field "80,0" is read as 80. The numeric columns keep "."
// so they read back exactly, while the text columns 13 and 14 use the comma. Without the option
// the same input fails with exit status 1 and a message that names the field, its text and the
// separator in use.
TEST_F(BatchCommand, DecimalSeparatorAppliesToInputAndTexts) {
    const QString in = Write("in.csv", Header + "x,45,,,M,175,\"80,0\",0,\"20,0\",0\n");
    const BatchRun r = RunCli({"batch", in, "--decimal-separator", ","});
    ASSERT_EQ(r.Code, 0) << r.Err;
    const auto rows = CsvRows(r.Out);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1][9], "22.6"); // numbers stay round-trip, with "."
    EXPECT_EQ(rows[1][13], "22,60 \u00b1 1,70");
    EXPECT_EQ(rows[1][14], "-1,53");
    // Without the option "80,0" is no number.
    const BatchRun dot = RunCli({"batch", in});
    EXPECT_EQ(dot.Code, 1);
    EXPECT_NE(dot.Err.find("line 2: weight \"80,0\" is not a number (decimal separator \".\")"),
              std::string::npos)
        << dot.Err;
}

TEST_F(BatchCommand, HeaderInAnyOrderAndCaseWithByteOrderMark) {
    const BatchRun plain = RunCli({"batch", Write("a.csv", Header + "x,45,0,0,M,175,80,0,20,0\n")});
    ASSERT_EQ(plain.Code, 0);
    const std::string shuffled = "\xEF\xBB\xBF"
                                 "FIXED,Value,Notes,PARAMETER,Weight, height ,Sex,DAYS,months,"
                                 "Years,iD\r\n"
                                 "0,20,free text,aortic-valve,80,175,M,0,0,45,x\r\n";
    const BatchRun r = RunCli({"batch", Write("b.csv", shuffled)});
    EXPECT_EQ(r.Code, 0);
    EXPECT_EQ(r.Out, plain.Out);
    EXPECT_NE(r.Err.find("line 1: column \"Notes\" is not used"), std::string::npos) << r.Err;
}

TEST_F(BatchCommand, QuotedFieldsAndLineNumbers) {
    const std::string input = Header + "\"a,\"\"b\"\"\nc\",45,0,0,M,175,80,0,20,0\n" // lines 2-3
                                       "\"two\r\nlines\",45,0,0,M,175,80,0,20,0\r\n" // lines 4-5
                                       "\n" // line 6, blank
                                       "plain,\" 45 \",\"0\",0,\"M\",175,80,\"0\",20,\"0\"\n" // 7
                                       "\"a,\"\"b\"\" c\",45,0,0,M,175,80,0,20,0\n";          // 8
    const QString in = Write("in.csv", input);
    const BatchRun j = RunCli({"batch", in, "--format", "jsonl"});
    EXPECT_EQ(j.Code, 1) << j.Err; // lines failed
    const auto lines = JsonLines(j.Out);
    ASSERT_EQ(lines.size(), 4u);
    // An id with a line break is refused by the text rule of every front end.
    EXPECT_EQ(lines[0]["line"].toInt(), 2);
    EXPECT_TRUE(lines[0]["id"].isNull());
    EXPECT_EQ(lines[0]["status"].toString(), "error: the id holds a control character (U+000A)");
    EXPECT_EQ(lines[1]["line"].toInt(), 4);
    EXPECT_EQ(lines[1]["status"].toString(), "error: the id holds a control character (U+000D)");
    EXPECT_EQ(lines[2]["line"].toInt(), 7);
    EXPECT_EQ(lines[2]["m"].toDouble(), 22.6);
    EXPECT_EQ(lines[3]["line"].toInt(), 8);
    EXPECT_EQ(lines[3]["id"].toString(), "a,\"b\" c");
    EXPECT_NE(j.Err.find("line 2: the id holds a control character (U+000A)"), std::string::npos)
        << j.Err;
    const BatchRun c = RunCli({"batch", in});
    const auto rows = CsvRows(c.Out);
    ASSERT_EQ(rows.size(), 5u);
    // The refused id is null in JSON and comes out as an empty field in the CSV.
    EXPECT_EQ(rows[1][1], "");
    EXPECT_EQ(rows[4][1], "a,\"b\" c");
}

// Each spelling is quoted in the input, so " NO " keeps its spaces and "" is an empty field rather
// than a missing one. Accepted spellings ignore letter case and surrounding spaces, and an empty
// field counts as false. Which database is chosen shows how each spelling was read.
TEST_F(BatchCommand, FixedSpellings) {
    struct Spelling {
        const char* text;
        const char* database; // nullptr: the line fails
    };
    const Spelling spellings[] = {
        {"1", "D.W.Kitzman et al., 1988"},
        {"yes", "D.W.Kitzman et al., 1988"},
        {"TRUE", "D.W.Kitzman et al., 1988"},
        {"Yes", "D.W.Kitzman et al., 1988"},
        {"0", "S.B.Capps et al., 2000"},
        {"no", "S.B.Capps et al., 2000"},
        {"False", "S.B.Capps et al., 2000"},
        {"", "S.B.Capps et al., 2000"},
        {" NO ", "S.B.Capps et al., 2000"},
        {"2", nullptr},
        {"y", nullptr},
        {"fixed", nullptr},
    };
    std::string input = Header;
    for (const auto& s : spellings)
        input += std::string("x,45,0,0,M,175,80,0,20,\"") + s.text + "\"\n";
    const BatchRun r = RunCli({"batch", Write("in.csv", input), "--format", "jsonl"});
    EXPECT_EQ(r.Code, 1);
    const auto lines = JsonLines(r.Out);
    ASSERT_EQ(lines.size(), std::size(spellings));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Spelling& s = spellings[i];
        SCOPED_TRACE(std::string("fixed \"") + s.text + "\"");
        if (s.database) {
            EXPECT_EQ(lines[i]["database"].toString(), s.database) << s.text;
        } else {
            EXPECT_EQ(lines[i]["status"].toString(),
                      QString("error: fixed \"%1\" is not 1/0, yes/no or true/false").arg(s.text));
        }
    }
}

TEST_F(BatchCommand, BadLinesAreReportedAndTheRunGoesOn) {
    const std::string input = Header + "ok1,45,0,0,M,175,80,0,20,0\n"  // 2
                                       "h,45,0,0,M,17o,80,0,20,0\n"    // 3
                                       "ys,4.5,0,0,X,175,80,0,20,0\n"  // 4
                                       "p,45,0,0,M,175,80,9,20,0\n"    // 5
                                       "short,45,0\n"                  // 6
                                       "none,,,,,,,0,,\n"              // 7: no norm, not an error
                                       "ok2,45,0,0,F,175,80,0,20,0\n"  // 8
                                       "q,45,0,0,M,175,80,0,\"20,0\n"; // 9: quote never closed
    const QString in = Write("in.csv", input);
    const BatchRun r = RunCli({"batch", in, "--format", "jsonl"});
    EXPECT_EQ(r.Code, 1);
    const auto lines = JsonLines(r.Out);
    ASSERT_EQ(lines.size(), 8u); // one per input line
    struct Expect {
        int line;
        const char* status;
    };
    const Expect expect[] = {
        {2, "ok"},
        {3, "error: height \"17o\" is not a number (decimal separator \".\")"},
        {4, "error: years \"4.5\" is not a whole number; sex \"X\" is not M or F"},
        {5, "error: parameter \"9\" is not a parameter (index 0 to 8 or a name such as "
            "aortic-valve; see normvals eval --help)"},
        {6, "error: 3 fields where the header has 10"},
        {7, "no norm"},
        {8, "ok"},
        {9, "error: a quoted field is not closed before the end of the input"},
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE("line " + std::to_string(expect[i].line));
        EXPECT_EQ(lines[i]["line"].toInt(), expect[i].line);
        EXPECT_EQ(lines[i]["status"].toString(), expect[i].status);
        if (QString(expect[i].status).startsWith("error")) {
            // One message per bad line, with its number and reason.
            const std::string msg = "normvals batch: line " + std::to_string(expect[i].line) +
                                    ": " + std::string(expect[i].status + 7) + "\n";
            EXPECT_NE(r.Err.find(msg), std::string::npos) << msg << r.Err;
            EXPECT_TRUE(lines[i]["m"].isNull());
        }
    }
    // Five bad lines and the warning that line 7 gives no age.
    EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 6);
    EXPECT_NE(r.Err.find("normvals batch: line 7: warning: no age given"), std::string::npos)
        << r.Err;
    EXPECT_EQ(lines[1]["id"].toString(), "h");
    EXPECT_EQ(lines[1]["parameter"].toInt(), 0);
    EXPECT_TRUE(lines[3]["parameter"].isNull());
    EXPECT_TRUE(lines[4]["id"].isNull()); // the fields of a broken record are not trusted

    // Empty fields count as 0, as in eval: no rows for parameter 0.
    EXPECT_EQ(JsonLines(RunCli({"eval", "--parameter", "0", "--format", "json"}).Out)[0]["rows"]
                  .toArray()
                  .size(),
              0);
    EXPECT_TRUE(lines[5]["bsa_du_bois"].isNull());
}

// Each key is searched for only after the end of the previous match, so the keys must appear in
// this order. The object size check then rules out any extra keys. The list takes the CSV columns
// without the trailing basis and provenance columns, then adds the cells key, the JSON basis keys
// and the provenance keys.
TEST_F(BatchCommand, JsonLinesHaveEveryKeyInOrder) {
    const std::string input = Header + "a,45,0,0,M,175,80,0,20,0\n"
                                       "b,45,0,0,M,175,80,0,x,0\n"
                                       ",45,0,0,M,175,80,0,20,1\n"
                                       ",,,,,,,0,,\n";
    const BatchRun r = RunCli({"batch", Write("in.csv", input), "--format", "jsonl"});
    std::istringstream in(r.Out);
    int n = 0;
    for (std::string line; std::getline(in, line); ++n) {
        std::size_t at = 0;
        // The CSV's columns up to the row's texts, the cell texts as in eval,
        // then the basis keys in place of the CSV's basis columns, then the
        // provenance keys.
        std::vector<std::string_view> keys(BatchOutputColumns.begin(),
                                           BatchOutputColumns.end() - RowBasisCsvKeys.size() -
                                               RowProvenanceKeys.size());
        keys.push_back(CellsKey);
        keys.insert(keys.end(), RowBasisJsonKeys.begin(), RowBasisJsonKeys.end());
        keys.insert(keys.end(), RowProvenanceKeys.begin(), RowProvenanceKeys.end());
        for (std::string_view key : keys) {
            const std::string quoted = "\"" + std::string(key) + "\":";
            const std::size_t pos = line.find(quoted, at);
            ASSERT_NE(pos, std::string::npos) << key << " in " << line;
            at = pos + quoted.size();
        }
        EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(line)).object().size(),
                  static_cast<qsizetype>(keys.size()));
    }
    EXPECT_EQ(n, 4);
    const auto lines = JsonLines(r.Out);
    EXPECT_TRUE(lines[0]["line"].isDouble());
    EXPECT_TRUE(lines[0]["kind"].isDouble());
    EXPECT_TRUE(lines[0]["z_text"].isString());
    EXPECT_TRUE(lines[1]["m"].isNull());
    EXPECT_EQ(lines[2]["z_text"].toString(), ""); // SD 0: a row with an empty Z text
    EXPECT_EQ(lines[0]["cells"].toArray().size(), 5);
    EXPECT_EQ(lines[0]["cells"].toArray()[1].toString(), lines[0]["m_sd_text"].toString());
    // A line that failed has no cells at all, not an empty array.
    EXPECT_TRUE(lines[1]["cells"].isNull());
    // An empty id field gives an empty string; only a header without an id column gives null, as
    // checked just below.
    EXPECT_EQ(lines[2]["id"].toString(), "");
    EXPECT_EQ(lines[3]["status"].toString(), "no norm");
    EXPECT_TRUE(lines[3]["database"].isNull());
    // Without an id column the id is null.
    const BatchRun noId =
        RunCli({"batch",
                Write("noid.csv",
                      "years,months,days,sex,height,weight,parameter,fixed\n45,0,0,M,175,80,0,0\n"),
                "--format", "jsonl"});
    EXPECT_EQ(noId.Code, 0) << noId.Err;
    EXPECT_TRUE(JsonLines(noId.Out)[0]["id"].isNull());
    EXPECT_TRUE(JsonLines(noId.Out)[0]["pct"].isNull()); // no value column: no percentage
}

// Each refusal is checked twice: to standard output it must exit 2 and print nothing, and with -o
// it must not create the output file. The cases are missing columns (named in the message), the
// same column twice in different letter case, an empty file, a quote left open in the header, a
// missing file, a folder, an unknown format, a bad separator and no input at all.
TEST_F(BatchCommand, MissingColumnOrUnreadableInputWritesNothing) {
    const QString out = Path("out.csv");
    struct Case {
        QStringList args;
        const char* message;
    };
    const Case cases[] = {
        {{Write("m.csv",
                "id,years,months,days,height,weight,parameter,value\n1,45,0,0,175,80,0,20\n")},
         "lacks the column(s) sex, fixed"},
        {{Write("d.csv", "years,YEARS,months,days,sex,height,weight,parameter,fixed\n")},
         "column \"years\" appears twice"},
        {{Write("e.csv", "")}, "has no header row"},
        {{Write("q.csv", "years,\"months\n")}, "line 1: cannot read the header row"},
        {{Path("nonexistent.csv")}, "cannot open"},
        {{dir_.path()}, "cannot read"},
        {{Write("s.csv", Header), "--format", "xml"}, "unknown format"},
        {{Write("s.csv", Header), "--decimal-separator", "5"}, "--decimal-separator"},
        {{}, "one INPUT file is required"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        BatchRun toStdout = RunCli(QStringList{"batch"} + c.args);
        EXPECT_EQ(toStdout.Code, 2);
        EXPECT_EQ(toStdout.Out, "");
        EXPECT_NE(toStdout.Err.find(c.message), std::string::npos) << toStdout.Err;
        BatchRun toFile = RunCli(QStringList{"batch"} + c.args + QStringList{"-o", out});
        EXPECT_EQ(toFile.Code, 2);
        EXPECT_FALSE(QFile::exists(out));
    }
}

// A refused run leaves an earlier output file untouched. A good run with -o prints nothing to
// standard output and writes the same bytes the run without -o prints. A run with failed lines
// still writes a full file (header plus two rows) and exits 1. Naming the input as the output is
// refused and the input is left as it was. The final listing shows that no temporary file remains
// in the folder.
TEST_F(BatchCommand, OutputFileIsReplacedWholeOrNotAtAll) {
    const QString out = Write("out.csv", "earlier results\n");
    const QString bad = Write("bad.csv", "years\n45\n");
    EXPECT_EQ(RunCli({"batch", bad, "-o", out}).Code, 2);
    EXPECT_EQ(Read("out.csv"), "earlier results\n");
    const QString good = Write("good.csv", Header + "x,45,0,0,M,175,80,0,20,0\n");
    const BatchRun r = RunCli({"batch", good, "-o", out});
    EXPECT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(Read("out.csv"), RunCli({"batch", good}).Out);
    // Lines that fail still give a complete file, and exit status 1.
    const QString mixed = Write("mixed.csv", Header + "x,45,0,0,M,175,80,0,20,0\ny,4.5\n");
    EXPECT_EQ(RunCli({"batch", mixed, "-o", out}).Code, 1);
    EXPECT_EQ(CsvRows(Read("out.csv")).size(), 3u);
    // Writing over the input is refused.
    EXPECT_EQ(RunCli({"batch", good, "-o", good}).Code, 2);
    EXPECT_EQ(Read("good.csv"), Header + "x,45,0,0,M,175,80,0,20,0\n");
    EXPECT_EQ(Files(), (QStringList{"bad.csv", "good.csv", "mixed.csv", "out.csv"}));
}

TEST_F(BatchCommand, StandardInputAndOutput) {
    const std::string input = Header + "x,45,0,0,M,175,80,0,20,0\ny,45,0,0,M,175,80,0,20,maybe\n";
    QProcess p;
    p.start(NORMVALS_EXE, {"batch", "-"});
    ASSERT_TRUE(p.waitForStarted());
    p.write(QByteArray::fromStdString(input));
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_EQ(p.readAllStandardOutput().toStdString(),
              RunCli({"batch", Write("in.csv", input)}).Out);
    // Not a terminal: only the message of the bad line, no progress.
    EXPECT_EQ(p.readAllStandardError().toStdString(),
              "normvals batch: line 3: fixed \"maybe\" is not 1/0, yes/no or true/false\n");
}

// The write channel is never closed, so after the last case the batch keeps waiting for input
// until the signal arrives.
TEST_F(BatchCommand, InterruptedRunLeavesNoFile) {
    QDir(dir_.path()).mkdir("out");
    const QString out = Path("out/results.csv");
    QProcess p;
    p.start(NORMVALS_EXE, {"batch", "-", "-o", out});
    ASSERT_TRUE(p.waitForStarted());
    // A bad first case: its message shows that the batch is past its header
    // and has its output open.
    std::string input = Header + "bad,x\n";
    for (int i = 0; i < 20000; ++i)
        input += "x,45,0,0,M,175,80,0,20,0\n";
    p.write(QByteArray::fromStdString(input));
    ASSERT_TRUE(p.waitForBytesWritten(30000));
    QByteArray err;
    p.setReadChannel(QProcess::StandardError);
    while (!err.contains("line 2:") && p.waitForReadyRead(30000))
        err += p.readAllStandardError();
    ASSERT_TRUE(err.contains("line 2:")) << err.toStdString();
    QThread::msleep(200); // all 20000 cases done; the batch waits for more input
    p.terminate();        // SIGTERM
    ASSERT_TRUE(p.waitForFinished(30000));
    // QProcess reports a process ended by a signal as CrashExit, so the batch must not turn
    // SIGTERM into a normal exit.
    EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);
    EXPECT_NE(p.readAllStandardError().indexOf("interrupted"), -1);
    EXPECT_EQ(p.readAllStandardOutput(), "");
    EXPECT_FALSE(QFile::exists(out));
    // Besides the results file, nothing else may remain in its folder, including hidden temporary
    // files.
    EXPECT_EQ(QDir(Path("out")).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

} // namespace
} // namespace normvals
