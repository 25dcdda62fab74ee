// normvals case against normvals eval: every parameter block is what eval
// gives for that parameter and value; the usage errors; the document.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTemporaryDir>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "docx_reader.h"
#include "run_normvals.h"

namespace normvals {
namespace {

using test::RunCli;
using test::TCliRun;

// Runs the normvals command line through RunCli and checks that case, which takes several
// --measure options in one run, agrees with separate eval runs for each measured parameter in
// JSON, CSV, the text table and the document. Generate draws patients from a fixed-seed mt19937,
// so each run of the first test checks the same 300 patients. ParseObject and Lines break JSON and
// CRLF-separated CSV output into parts to compare, and the document tests read the written files
// through ReadDocx. Parameters are numbered 0 to ParameterCount - 1, and case must give its blocks
// in that order. Exit code 0 means success, 2 a usage error and 1 a failed document write.
constexpr int ParameterCount = 9;

// A parse error is recorded as a non-fatal failure that shows the text. The function still returns
// d.object(), which is an empty object for a failed parse, so later checks fail instead of
// crashing.
QJsonObject ParseObject(const std::string& Text) {
    QJsonParseError error{};
    const QJsonDocument d = QJsonDocument::fromJson(QByteArray::fromStdString(Text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << Text;
    return d.object();
}

// Splits on CRLF only, so a bare newline stays inside its line. A trailing CRLF adds no empty
// element: "a\r\nb\r\n" gives {"a","b"}, because at reaches 6, the size. "a\r\n\r\nb" gives
// {"a","","b"}, and an empty string gives an empty vector.
std::vector<std::string> Lines(const std::string& Csv) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < Csv.size()) {
        const std::size_t end = Csv.find("\r\n", at);
        lines.push_back(Csv.substr(at, end - at));
        // When no CRLF is left, the substr above took the rest of the text, and at jumps to the
        // end to stop the loop. Otherwise it skips the two separator bytes.
        at = end == std::string::npos ? Csv.size() : end + 2;
    }
    return lines;
}

// One generated patient with some measured parameters, as option texts.
struct TGenerated {
    QStringList Patient;                        // the patient's options
    // Indexed by parameter number. A filled entry is a whole part, a point and one digit, for
    // example "12.3".
    std::array<QString, ParameterCount> Values; // empty: not measured
    QString Name;                               // for the trace
};

// Every pick call draws from Rng in a fixed order. Adding, removing or reordering a draw therefore
// changes every later patient, and with them the totals that the first test checks.
TGenerated Generate(std::mt19937& Rng, int Index) {
    // Both bounds are inclusive: pick(0, 2) returns 0, 1 or 2.
    auto pick = [&Rng](int Lo, int Hi) { return std::uniform_int_distribution<int>(Lo, Hi)(Rng); };
    TGenerated g;
    // Children and adults, so that equations, tables and fixed adult values
    // all take part; now and then an empty or unusual field.
    const int years = pick(0, 3) == 0 ? pick(0, 2) : pick(0, 85);
    g.Patient << "--years" << QString::number(years);
    if (pick(0, 2) == 0)
        g.Patient << "--months" << QString::number(pick(0, 11));
    if (pick(0, 3) == 0)
        g.Patient << "--days" << QString::number(pick(0, 30));
    g.Patient << "--sex" << (pick(0, 1) ? "M" : "F");
    // Heights and weights come from three age bands: under 2 years, 2 to 15 years, and 16 years
    // and over. For example, years = 10 gives a height of 80 to 185 and a weight of 10 to 80.
    const int height = years < 2 ? pick(45, 95) : years < 16 ? pick(80, 185) : pick(145, 200);
    const int weight = years < 2 ? pick(3, 14) : years < 16 ? pick(10, 80) : pick(45, 130);
    // pick(0, 9) != 0 holds nine times in ten, so about one patient in ten has no height, and
    // independently about one in ten has no weight.
    if (pick(0, 9) != 0)
        g.Patient << "--height" << QString::number(height) + (pick(0, 1) ? ".5" : "");
    if (pick(0, 9) != 0)
        g.Patient << "--weight" << QString::number(weight);
    if (pick(0, 1))
        g.Patient << "--fixed";
    int measured = 0;
    for (int p = 0; p < ParameterCount; ++p) {
        // Each parameter is skipped with a chance of one in three. The last parameter is never
        // skipped when nothing has been measured yet, so every patient has at least one --measure,
        // which case requires.
        if (pick(0, 2) == 0 && !(p == ParameterCount - 1 && measured == 0))
            continue;
        ++measured;
        // Heart mass in grams, the others in millimetres; now and then 0.
        const int whole = pick(0, 9) == 0 ? 0 : p == 4 ? pick(20, 600) : pick(1, 40);
        g.Values[static_cast<std::size_t>(p)] =
            QString::number(whole) + "." + QString::number(pick(0, 9));
    }
    // The index plus the patient's options, shown by SCOPED_TRACE, so a failing patient can be
    // typed in again by hand.
    g.Name = QString::number(Index) + ": " + g.Patient.join(' ');
    return g;
}

// Every parameter block of case equals eval for that parameter and value:
// the JSON rows and the CSV lines, for generated patients.
TEST(CaseCommand, EveryBlockIsWhatEvalGives) {
    // A fixed seed gives the same 300 patients on every run. The lower bounds at the end of the
    // test are checked against this sequence.
    std::mt19937 rng(20240518);
    int blocks = 0, rows = 0, outside = 0;
    for (int i = 0; i < 300; ++i) {
        const TGenerated g = Generate(rng, i);
        SCOPED_TRACE(g.Name.toStdString());
        // The case arguments are the patient options, followed by one --measure per filled value.
        QStringList args = QStringList{"case"} + g.Patient;
        // The options in reverse parameter order: the output is in parameter order.
        for (int p = ParameterCount - 1; p >= 0; --p)
            if (!g.Values[static_cast<std::size_t>(p)].isEmpty())
                args << "--measure"
                     << QString::number(p) + "=" + g.Values[static_cast<std::size_t>(p)];
        const TCliRun json = RunCli(args + QStringList{"--format", "json"});
        ASSERT_EQ(json.Code, 0) << json.Err;
        const TCliRun csv = RunCli(args + QStringList{"--format", "csv"});
        ASSERT_EQ(csv.Code, 0) << csv.Err;
        const QJsonObject c = ParseObject(json.Out);
        const QJsonArray parameters = c["parameters"].toArray();
        const std::vector<std::string> caseLines = Lines(csv.Out);
        ASSERT_FALSE(caseLines.empty());
        // Starts at 1 because caseLines[0] is the CSV header. Each measured parameter then claims
        // its lines in order, and the check at the end makes sure no lines are left over.
        std::size_t line = 1;

        // The index into case's parameters array. It moves only for measured parameters, so case
        // must give exactly one block per --measure.
        int k = 0;
        for (int p = 0; p < ParameterCount; ++p) {
            const QString& value = g.Values[static_cast<std::size_t>(p)];
            if (value.isEmpty())
                continue;
            SCOPED_TRACE(p);
            ++blocks;
            const QStringList eval =
                QStringList{"eval", "--parameter", QString::number(p), "--value", value} +
                g.Patient;
            const TCliRun ej = RunCli(eval + QStringList{"--format", "json"});
            ASSERT_EQ(ej.Code, 0) << ej.Err;
            const QJsonObject e = ParseObject(ej.Out);
            ASSERT_LT(k, parameters.size());
            const QJsonObject block = parameters[k++].toObject();
            EXPECT_EQ(block["parameter"].toInt(), p);
            EXPECT_EQ(block["value"].toDouble(), value.toDouble());
            EXPECT_EQ(block["rows"].toArray(), e["rows"].toArray());
            // eval's input also holds the value and the parameter. Once they are removed, what
            // remains is the patient part, which must equal the one input object that case shares
            // across all its blocks.
            QJsonObject input = e["input"].toObject();
            input.remove("value");
            input.remove("parameter");
            EXPECT_EQ(c["input"].toObject(), input);
            EXPECT_EQ(c["bsa"].toObject(), e["bsa"].toObject());
            // The count, worked out here from eval's limits as printed: a
            // value on a printed limit is inside.
            int withZ = 0, beyond = 0;
            // Rows without a z score are not counted. The limits are rounded to two decimals, as
            // they are printed. For example, a printed lower limit of 12.00 leaves a value of 12.0
            // inside, while a limit of 12.006, printed as 12.01, puts 12.0 outside.
            for (const QJsonValue r : e["rows"].toArray()) {
                const QJsonValue z = r.toObject()["z"];
                if (z.isNull())
                    continue;
                ++withZ;
                const QJsonArray limits = r.toObject()["limits"].toArray();
                auto printed = [](const QJsonValue& v) {
                    return QString::number(v.toDouble(), 'f', 2).toDouble();
                };
                const double v = value.toDouble();
                const bool out = v < printed(limits[0]) || v > printed(limits[1]);
                EXPECT_EQ(r.toObject()["outside_limits"].toBool(), out);
                beyond += out ? 1 : 0;
            }
            EXPECT_EQ(block["with_z"].toInt(), withZ);
            EXPECT_EQ(block["outside_limits"].toInt(), beyond);
            // This total includes rows without a z score, unlike withZ.
            rows += static_cast<int>(e["rows"].toArray().size());
            outside += beyond;

            // CSV: eval's lines after "P,VALUE,"; one empty line for no rows.
            const TCliRun ec = RunCli(eval + QStringList{"--format", "csv"});
            ASSERT_EQ(ec.Code, 0) << ec.Err;
            const std::vector<std::string> evalLines = Lines(ec.Out);
            ASSERT_FALSE(evalLines.empty());
            // The header is checked again for every block. So eval's CSV header must be the same
            // for every parameter, and case's header is that header with three columns put in
            // front.
            EXPECT_EQ(caseLines[0], "parameter,level,value," + evalLines[0]);
            // The level column stays empty because generated measures give no level. The value is
            // written in its shortest form, so "12.0" becomes "12" and the lead is "3,,12," for
            // parameter 3, while "0.7" stays "0.7".
            const std::string lead =
                std::to_string(p) + ",," +
                QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest)
                    .toStdString() +
                ",";
            std::vector<std::string> expected(evalLines.begin() + 1, evalLines.end());
            // No rows: every field empty but the program's, the last.
            if (expected.empty())
                expected.push_back(std::string(static_cast<std::size_t>(std::count(
                                                   evalLines[0].begin(), evalLines[0].end(), ',')),
                                               ',') +
                                   "normvals " NORMVALS_VERSION);
            // case's lines must follow eval's lines one for one and in the same order. The
            // ASSERT_LT stops the test before an index past the end.
            for (const std::string& l : expected) {
                ASSERT_LT(line, caseLines.size());
                EXPECT_EQ(caseLines[line++], lead + l);
            }
        }
        // Together with the next check, this rules out extra blocks in the JSON and extra lines in
        // the CSV.
        EXPECT_EQ(k, parameters.size());
        EXPECT_EQ(line, caseLines.size());
    }
    // The cases reach the paths that matter.
    EXPECT_GT(blocks, 1200);
    // These lower bounds show that the sample produced many rows and values outside limits, so the
    // comparisons above covered those paths.
    EXPECT_GT(rows, 2500);
    EXPECT_GT(outside, 100);
}

// Each case must exit with code 2, write nothing to stdout, and print a stderr text that contains
// the message; the message only has to be a substring of it. Parameters can be named by number or
// by name, so "0=20" with "aortic-valve=21", and "aorta@ascending" with "7@ascending", are
// duplicates of one another.
TEST(CaseCommand, UsageErrors) {
    struct Case {
        QStringList args;
        const char* message;
    };
    // Adding --years to p repeats an option and is reported. The --height case leaves p out, and
    // the height error is still the one expected.
    const QStringList p = {"--years", "45", "--height", "175", "--weight", "80"};
    const Case cases[] = {
        {p, "--measure is required"},
        {p + QStringList{"--measure", "0=20", "--measure", "aortic-valve=21"},
         "--measure gives aortic-valve more than once"},
        {p + QStringList{"--measure", "heart-mass"}, "--measure \"heart-mass\" is not PARAM=VALUE"},
        {p + QStringList{"--measure", "heart=400"}, "--measure unknown parameter \"heart\""},
        {p + QStringList{"--measure", "4=-400"}, "--measure value \"-400\" is negative"},
        {p + QStringList{"--measure", "4=400,5"}, "value \"400,5\" is not a number"},
        {p + QStringList{"--measure", "4=400", "--value", "20"}, "Unknown option 'value'"},
        {p + QStringList{"--measure", "4=400", "--parameter", "0"}, "Unknown option 'parameter'"},
        {p + QStringList{"--measure", "4=400", "--sex", "X"}, "--sex takes M or F"},
        {p + QStringList{"--measure", "4=400", "--years", "4"}, "--years is given more than once"},
        {{"--height", "abc", "--measure", "4=400"}, "--height \"abc\" is not a number"},
        {p + QStringList{"--measure", "4=400", "--format", "xml"}, "unknown format \"xml\""},
        {p + QStringList{"--measure", "4=400", "--docx", ""}, "--docx needs a file name"},
        {p + QStringList{"--measure", "4=400", "extra"}, "unexpected argument \"extra\""},
        {p + QStringList{"--measure", "aorta@trunk=30"},
         "--measure unknown level \"trunk\" of aorta (ascending, distal-carotid, "
         "distal-subclavian, subclavian-60mm, diaphragm)"},
        {p + QStringList{"--measure", "heart-mass@ascending=300"},
         "unknown level \"ascending\" of heart-mass (it has no levels)"},
        {p + QStringList{"--measure", "aorta@ascending=30", "--measure", "7@ascending=31"},
         "--measure gives aorta@ascending more than once"},
        {p + QStringList{"--measure", "aorta@diaphragm=20", "--measure", "aorta=30"},
         "--measure gives aorta both for all its levels and at the level diaphragm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const TCliRun r = RunCli(QStringList{"case"} + c.args);
        EXPECT_EQ(r.Code, 2);
        EXPECT_TRUE(r.Out.empty()) << r.Out;
        EXPECT_NE(r.Err.find(c.message), std::string::npos) << r.Err;
    }
}

// The decimal separator of the command line reads the values and writes the
// texts; the table says which parameter lies outside its limits.
TEST(CaseCommand, SeparatorAndTable) {
    // With "," as the decimal separator, "175,0" and "420,0" are read as numbers, while the usage
    // test rejects "400,5" when the default separator is in use.
    const TCliRun r = RunCli({"case", "--years", "45", "--height", "175,0", "--weight", "80",
                              "--decimal-separator", ",", "--measure", "heart-mass=420,0",
                              "--measure", "aortic-valve=20"});
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_NE(r.Out.find("Body surface area (m\u00b2): Du Bois 1,96, Haycock 1,99\n"),
              std::string::npos)
        << r.Out;
    // Parameter 0 must come before parameter 4 in the output, even though its --measure was given
    // second.
    EXPECT_LT(r.Out.find("\nAortic valve diameter (mm): 20\n"),
              r.Out.find("\nHeart mass (g): 420  (!) outside the limits of 1 of 1 dataset\n"));
    // Figures inside the table rows also use the comma.
    EXPECT_NE(r.Out.find("375,00 \u00b1 17,00  2,65"), std::string::npos) << r.Out;
}

// Keeps only the cell texts, row by row, so that two tables compare equal when their texts match,
// whatever other cell properties they have.
QList<QList<QString>> TableTexts(const test::TDocxBlock& Block) {
    QList<QList<QString>> rows;
    for (const auto& row : Block.Rows) {
        QList<QString> texts;
        for (const test::TDocxCell& c : row)
            texts << c.Text;
        rows << texts;
    }
    return rows;
}

// The document: the patient's lines once, then each parameter's line and its
// table as eval's document has them, in parameter order.
TEST(CaseCommand, DocumentHoldsEachParametersTableAsEvalsDocument) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QStringList patient = {"--years", "45",       "--sex", "M",      "--height",
                                 "175",     "--weight", "80",    "--fixed"};
    const QString path = dir.filePath("heart.docx");
    const TCliRun r = RunCli(QStringList{"case", "--measure", "lv-wall=14", "--measure", "0=21",
                                         "--measure", "heart-mass=400", "--docx", path} +
                             patient);
    ASSERT_EQ(r.Code, 0) << r.Err;
    auto read = [](const QString& Path) {
        QFile f(Path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        test::TDocx d;
        QString error;
        EXPECT_TRUE(test::ReadDocx(f.readAll(), d, error)) << error.toStdString();
        return d;
    };
    const test::TDocx d = read(path);
    // The document must hold at least 14 blocks: 6 head lines, then a line and a table for each of
    // the 3 parameters, plus 2 empty separator lines. The notes come on top of that count.
    ASSERT_GE(d.Body.size(), 14);
    QStringList head;
    for (int i = 0; i < 6; ++i)
        head << d.Body[i].Text;
    EXPECT_EQ(head, QStringList({"Normal values: whole heart", "Patients age: 45 years   Gender: M",
                                 "Height: 175 cm;  Body mass: 80 kg",
                                 "Body surface: 1.96 m\u00b2 (D.Du Bois);  1.99 m\u00b2 "
                                 "(G.B.Haycock)",
                                 "Preparation: fixed", ""}));
    struct Section {
        int param;
        const char* value;
        const char* line;
    };
    const Section sections[] = {
        {0, "21", "Aortic valve diameter (mm): 21  (fixed preparation)"},
        {4, "400", "Heart mass (g): 400  (fixed preparation)"},
        {5, "14", "Left ventricular wall thickness (mm): 14  (fixed preparation)"},
    };
    // Index of the first block after the head. at > 6 below means this is not the first section.
    int at = 6;
    for (const Section& s : sections) {
        SCOPED_TRACE(s.line);
        if (at > 6) {
            ASSERT_FALSE(d.Body[at].Table);
            EXPECT_EQ(d.Body[at++].Text, ""); // an empty line before each further parameter
        }
        ASSERT_FALSE(d.Body[at].Table);
        // The line, and its mark where it has one.
        const QString line = d.Body[at++].Text;
        EXPECT_TRUE(line.startsWith(s.line)) << line.toStdString();
        ASSERT_TRUE(d.Body[at].Table);
        // Each parameter gets its own single eval export in a separate file, named by its number.
        const QString single = dir.filePath(QString::number(s.param) + ".docx");
        const TCliRun e = RunCli(QStringList{"eval", "--parameter", QString::number(s.param),
                                             "--value", s.value, "--docx", single} +
                                 patient);
        ASSERT_EQ(e.Code, 0) << e.Err;
        const test::TDocx one = read(single);
        ASSERT_EQ(one.Tables, 1);
        // In a single export, block 7 is the table and block 6 is the parameter line just before
        // it.
        EXPECT_EQ(TableTexts(d.Body[at]), TableTexts(one.Body[7]));
        EXPECT_EQ(one.Body[6].Text, line); // the single export's own last header line
        ++at;
        // Directly below the table, the notes on its rows, as the single export's.
        const qsizetype rows = TableTexts(one.Body[7]).size() - 1;
        for (qsizetype n = 0; n < rows; ++n, ++at) {
            ASSERT_FALSE(d.Body[at].Table);
            EXPECT_EQ(d.Body[at].Text, one.Body[9 + n].Text);
        }
    }
    // Exactly one table per measured parameter.
    EXPECT_EQ(d.Tables, 3);
}

// The aorta measured at three levels and the pulmonary trunk: each value is
// judged against its own level's rows only, and the marks, counts and notes
// name the levels, in the table, JSON, CSV and the document.
TEST(CaseCommand, ValuesAtVesselLevels) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("levels.docx");
    // A 10-year-old: the arch distal to the carotid has no dataset at this
    // age, and says so; the other levels have theirs.
    const QStringList args = {"case",
                              "--years",
                              "10",
                              "--sex",
                              "M",
                              "--height",
                              "140",
                              "--weight",
                              "32",
                              "--measure",
                              "aorta@ascending=40",
                              "--measure",
                              "aorta@distal-carotid=30",
                              "--measure",
                              "aorta@diaphragm=22",
                              "--measure",
                              "pulmonary-artery@trunk=30"};
    const TCliRun json = RunCli(args + QStringList{"--format", "json"});
    ASSERT_EQ(json.Code, 0) << json.Err;
    const QJsonArray parameters = ParseObject(json.Out)["parameters"].toArray();
    // One block per --measure: three aorta levels and the pulmonary trunk, expected in the order
    // listed below.
    ASSERT_EQ(parameters.size(), 4);
    const char* levels[] = {"ascending", "distal-carotid", "diaphragm", "trunk"};
    const char* names[] = {"ascending aorta",
                           "aortic arch, distal to the left common carotid artery",
                           "descending aorta, at the diaphragm", "pulmonary trunk"};
    const double values[] = {40, 30, 22, 30};
    for (qsizetype i = 0; i < parameters.size(); ++i) {
        SCOPED_TRACE(levels[i]);
        const QJsonObject p = parameters[i].toObject();
        // The first three blocks are parameter 7, the aorta, and the last is parameter 8.
        EXPECT_EQ(p["parameter"].toInt(), i < 3 ? 7 : 8);
        EXPECT_EQ(p["level"].toString(), levels[i]);
        EXPECT_EQ(p["level_text"].toString(), names[i]);
        EXPECT_EQ(p["value"].toDouble(), values[i]);
        const QJsonArray rows = p["rows"].toArray();
        // Only the distal-carotid level, index 1, has no rows for this patient.
        EXPECT_EQ(rows.isEmpty(), i == 1);
        // Only the level's rows, and the count is theirs.
        int withZ = 0, outside = 0;
        for (const QJsonValue r : rows) {
            const QString commentary = r.toObject()["commentary"].toString().toLower();
            // A row's level is recognized from its lower-cased commentary, so any row from another
            // level fails here.
            const bool ofLevel = i == 0   ? commentary.startsWith("ascending aorta")
                                 : i == 1 ? commentary.contains("carotid")
                                 : i == 2 ? commentary.contains("diaphragm")
                                          : commentary.startsWith("pulmonary trunk");
            EXPECT_TRUE(ofLevel) << commentary.toStdString();
            if (!r.toObject()["z"].isNull()) {
                ++withZ;
                outside += r.toObject()["outside_limits"].toBool() ? 1 : 0;
            }
        }
        EXPECT_EQ(p["with_z"].toInt(), withZ);
        EXPECT_EQ(p["outside_limits"].toInt(), outside);
    }
    // The table names the levels on the parameter's line and in the mark.
    const TCliRun table = RunCli(args);
    ASSERT_EQ(table.Code, 0) << table.Err;
    EXPECT_NE(
        table.Out.find("\nDiameter of the aorta at different levels (mm), ascending aorta: 40"),
        std::string::npos)
        << table.Out;
    EXPECT_NE(table.Out.find("\nPulmonary artery diameter (mm), pulmonary trunk: 30"),
              std::string::npos)
        << table.Out;
    // Measuring the pulmonary trunk must not bring in rows for other levels of that artery.
    EXPECT_EQ(table.Out.find("right pulmonary artery"), std::string::npos) << table.Out;
    // CSV: the level in its column.
    const TCliRun csv = RunCli(args + QStringList{"--format", "csv"});
    ASSERT_EQ(csv.Code, 0) << csv.Err;
    EXPECT_NE(csv.Out.find("\r\n7,ascending,40,"), std::string::npos) << csv.Out;
    EXPECT_NE(csv.Out.find("\r\n8,trunk,30,"), std::string::npos) << csv.Out;
    // The same check in CSV: no lines for any level other than the one measured.
    EXPECT_EQ(csv.Out.find("\r\n8,right,"), std::string::npos) << csv.Out;
    // The document: each line and note headed by its level.
    const TCliRun doc = RunCli(args + QStringList{"--docx", path});
    ASSERT_EQ(doc.Code, 0) << doc.Err;
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    test::TDocx d;
    QString error;
    ASSERT_TRUE(test::ReadDocx(f.readAll(), d, error)) << error.toStdString();
    QStringList texts;
    for (const auto& b : d.Body)
        if (!b.Table)
            texts << b.Text;
    const QString all = texts.join('\n');
    EXPECT_TRUE(
        all.contains("\nDiameter of the aorta at different levels (mm), ascending aorta: 40"))
        << all.toStdString();
    // The diaphragm line is followed by an em dash rather than ": 22", unlike the ascending line.
    EXPECT_TRUE(all.contains(QString::fromUtf16(
        u"\nDiameter of the aorta at different levels (mm), descending aorta, at the "
        u"diaphragm \u2014 ")))
        << all.toStdString();
    EXPECT_FALSE(all.contains("right pulmonary artery")) << all.toStdString();
}

// The folder of the path does not exist, so writing fails. case must then exit with code 1 rather
// than the usage code 2, print nothing to stdout and leave no file behind, even though this
// patient gives only an age.
TEST(CaseCommand, DocumentWriteFailureIsAnError) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("missing-folder/heart.docx");
    const TCliRun r = RunCli({"case", "--years", "45", "--measure", "0=20", "--docx", path});
    EXPECT_EQ(r.Code, 1);
    EXPECT_NE(r.Err.find("cannot write the document"), std::string::npos) << r.Err;
    EXPECT_TRUE(r.Out.empty());
    EXPECT_FALSE(QFileInfo::exists(path));
}

} // namespace
} // namespace normvals
