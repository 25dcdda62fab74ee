// Every chart the command line writes, rendered by QtSvg into a picture: the
// chart of every catalogue entry for a child and an adult of each sex, and of
// every row that normvals chart gives for them.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QSvgRenderer>

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "chart/row_chart.h"
#include "norms/catalogue.h"
#include "norms/parameters.h"
#include "present/rows.h"
#include "run_normvals.h"

namespace normvals {
namespace {

struct Patient {
    const char* name;
    const char* sex;
    const char* years;
    const char* height;
    const char* weight;
    const char* value;
};

// A child of 5 years and an adult of 55 years (within every adult age band of
// the catalogue), each of either sex.
const Patient Patients[] = {
    {"boy", "M", "5", "110", "20", "12"},
    {"girl", "F", "5", "110", "20", "12"},
    {"man", "M", "55", "178", "82", "30"},
    {"woman", "F", "55", "164", "63", "30"},
};

TPatientInput InputOf(const Patient& p, int Parameter, bool Fixed) {
    TPatientInput in;
    in.Sex = p.sex;
    in.Age = std::stod(p.years);
    in.Height = std::stod(p.height);
    in.Weight = std::stod(p.weight);
    in.Value = std::stod(p.value);
    in.ParamIndex = Parameter;
    in.Fixed = Fixed;
    return in;
}

// Renders an SVG document into a 640 x 400 picture; the number of pixels that
// are not white, or -1 when QtSvg refuses the document.
int RenderedInk(const std::string& Svg) {
    QSvgRenderer r(QByteArray::fromStdString(Svg));
    if (!r.isValid())
        return -1;
    QImage img(640, 400, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    r.render(&p);
    p.end();
    int ink = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            ink += img.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
    return ink;
}

TEST(ChartSvg, EveryEntryForAChildAndAnAdultOfEachSex) {
    for (std::size_t i = 0; i < CalcRecs.size(); ++i)
        for (const Patient& p : Patients) {
            SCOPED_TRACE(::testing::Message()
                         << "entry " << i << " (" << CalcRecs[i].DbName << "), " << p.name);
            const std::optional<TChartInput> chart =
                EntryChart(CalcRecs[i], InputOf(p, CalcRecs[i].ParamIndex, CalcRecs[i].Fixed), '.');
            ASSERT_TRUE(chart);
            EXPECT_FALSE(chart->Pieces.empty());
            // Frame, axes, texts and the norm: a good part of the picture.
            EXPECT_GT(RenderedInk(ChartSvg(*chart, '.')), 640 * 400 / 50);
        }
}

// The chart of every row eval prints for the four patients, every parameter and
// either preparation state; together the rows cover every entry.
TEST(ChartSvg, EveryRowOfEval) {
    std::set<std::int32_t> entries;
    for (const Patient& p : Patients)
        for (int param = 0; param < ParameterCount; ++param)
            for (bool fixed : {false, true}) {
                const TEvaluation e = EvaluatePatient(InputOf(p, param, fixed));
                for (std::size_t row = 0; row < e.Rows.size(); ++row) {
                    SCOPED_TRACE(::testing::Message()
                                 << p.name << ", parameter " << param << (fixed ? " fixed" : "")
                                 << ", row " << row);
                    const std::string svg = RowChartSvg(e.Rows[row], e.Input, '.');
                    EXPECT_NE(svg.find("<title id=\"chart-title\">" +
                                       std::string(e.Rows[row].DbName) + "</title>"),
                              std::string::npos);
                    EXPECT_GT(RenderedInk(svg), 640 * 400 / 50);
                    entries.insert(e.Rows[row].Entry);
                }
            }
    EXPECT_EQ(entries.size(), CalcRecs.size());
}

// normvals chart writes the chart above for the row asked for, and refuses the
// row one past the last: for each patient, the parameter and preparation state
// with the most rows, its first and its last row.
TEST(ChartSvg, TheCommandLineWritesTheRowsChart) {
    for (const Patient& p : Patients) {
        int param = 0;
        bool fixed = false;
        std::size_t most = 0;
        for (int i = 0; i < ParameterCount; ++i)
            for (bool f : {false, true})
                if (const std::size_t n = EvaluatePatient(InputOf(p, i, f)).Rows.size(); n > most) {
                    most = n;
                    param = i;
                    fixed = f;
                }
        ASSERT_GT(most, 1u) << p.name;
        const TEvaluation e = EvaluatePatient(InputOf(p, param, fixed));
        QStringList args = {"chart",    "--parameter", QString::number(param),
                            "--sex",    p.sex,         "--years",
                            p.years,    "--height",    p.height,
                            "--weight", p.weight,      "--value",
                            p.value};
        if (fixed)
            args << "--fixed";
        for (std::size_t row : {std::size_t{0}, e.Rows.size() - 1, e.Rows.size()}) {
            SCOPED_TRACE(::testing::Message() << p.name << ", parameter " << param
                                              << (fixed ? " fixed" : "") << ", row " << row);
            const test::TCliRun r = test::RunCli(args + QStringList{"--row", QString::number(row)});
            if (row == e.Rows.size()) {
                // One past the last row: a usage error, nothing written.
                EXPECT_EQ(r.Code, 2);
                EXPECT_EQ(r.Out, "");
                continue;
            }
            ASSERT_EQ(r.Code, 0) << r.Err;
            EXPECT_EQ(r.Out, RowChartSvg(e.Rows[row], e.Input, '.'));
        }
    }
}

} // namespace
} // namespace normvals

int main(int argc, char** argv) {
    // Without a display, also when the build lists the tests.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
