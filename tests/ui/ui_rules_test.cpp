// Rules of the window that need no window: column widths, row height, cell
// colours, the keystroke filter and the decimal separator.
#include <QFont>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLocale>
#include <QMargins>
#include <QRect>
#include <QTest>

#include <vector>

#include "core/types.h"
#include "present/empty_grid.h"
#include "present/fields.h"
#include "tests/present/keystroke_sweep.h"
#include "ui/grid_rules.h"
#include "ui/input_rules.h"
#include "ui/screen_fit.h"

using namespace normvals;

// Registers the modifier flags with the meta-type system, so that typedChar_data can declare a
// column of that type and typedChar can QFETCH it.
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

class UiRulesTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs each slot once per row added by the _data slot of the same name, and the row's
    // name is reported with any failure.
    void rowHeight_data();
    void rowHeight();
    void rowHeightMeasuresWithColumnWidthLessIndents();
    void rowHeightMeasuresTheColumnsTheTableWraps();
    void wrappedTextHeight();
    void cellColours_data();
    void cellColours();
    void contrastRatio_data();
    void contrastRatio();
    void commentaryIsReadableOnEveryRowColour();
    void emptyGridLine_data();
    void emptyGridLine();
    void filter();
    void typedChar_data();
    void typedChar();
    void decimalSeparator_data();
    void decimalSeparator();
    void fittedGeometry_data();
    void fittedGeometry();
};

// The dialog's widths: 250 for the database and 303 for the commentary (by the
// width rule), the others as designed.
constexpr std::array<int, ColumnCount> DialogWidths() {
    // Runs at compile time, so Widths is a constant. A column of another role keeps its
    // InitialWidth from the Columns table.
    std::array<int, ColumnCount> w{};
    for (std::size_t c = 0; c < w.size(); ++c)
        w[c] = Columns[c].Role == TColumnRole::Database     ? 250
               : Columns[c].Role == TColumnRole::Commentary ? 303
                                                            : Columns[c].InitialWidth;
    return w;
}
// The column widths the row-height tests pass to NormGridRowHeight in place of a dialog's measured
// ones.
constexpr std::array<int, ColumnCount> Widths = DialogWidths();

// A fake measurer: one line is 14 pixels, and every "\n" in the text adds one.
int FakeHeight(std::string_view Text, int) {
    // Ignores the width, so the tests see only the line count. For example, "a" gives 14 and
    // "b\nc" gives 28.
    return 14 * (1 + static_cast<int>(std::count(Text.begin(), Text.end(), '\n')));
}

void UiRulesTest::rowHeight_data() {
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QStringList>("comments");
    QTest::addColumn<int>("height");
    // clang-format off
    QTest::newRow("no rows: 6, nothing measured") << QStringList{} << QStringList{} << 6;
    QTest::newRow("one line everywhere")          << QStringList{"a", "b"} << QStringList{"", ""} << 20;
    QTest::newRow("a later label of two lines")   << QStringList{"a", "b\nc", "d"} << QStringList{"", "", ""} << 34;
    QTest::newRow("a first label of two lines")   << QStringList{"a\nb", "c"} << QStringList{"", ""} << 34;
    QTest::newRow("a commentary of three lines")  << QStringList{"a\nb", "c"} << QStringList{"", "x\ny\nz"} << 48;
    // clang-format on
}

// Labels and comments go into one list of texts, all n labels first and then the n comments. Row i
// takes its comment from position i + n, so both lists must be the same length.
void UiRulesTest::rowHeight() {
    QFETCH(QStringList, labels);
    QFETCH(QStringList, comments);
    QFETCH(int, height);
    std::vector<std::string> texts;
    for (const QString& s : labels + comments)
        texts.push_back(s.toStdString());
    std::vector<TResRec> rows(static_cast<std::size_t>(labels.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i].DbName = texts[i];
        rows[i].Comment = texts[i + rows.size()];
    }
    // Counts the measurer's calls, to prove that only the wrapped texts are measured.
    int calls = 0;
    const int h =
        NormGridRowHeight(rows, Columns, Widths, '.', [&](std::string_view Text, int Width) {
            ++calls;
            return FakeHeight(Text, Width);
        });
    QCOMPARE(h, height);
    // With the dialog's columns, exactly two texts are measured per row: the label and the
    // commentary.
    QCOMPARE(calls, 2 * static_cast<int>(rows.size()));
}

// Each text is measured at its column's width less 12 pixels. The label gets 250 - 12 = 238 and
// the commentary 303 - 12 = 291.
void UiRulesTest::rowHeightMeasuresWithColumnWidthLessIndents() {
    const std::array<TResRec, 1> rows{TResRec{"label", "comment", 1, 1, 0, 0, nkEquation}};
    std::vector<std::pair<std::string, int>> seen;
    NormGridRowHeight(rows, Columns, Widths, '.', [&](std::string_view Text, int Width) {
        seen.emplace_back(std::string(Text), Width);
        return 14;
    });
    // Only two texts are measured; no numeric cell is.
    QCOMPARE(seen.size(), std::size_t(2));
    for (const auto& [text, width] : seen)
        QCOMPARE(width, text == "label" ? 238 : 291);
}

// The fourth field of each column is false only for the database column. Its four-line label,
// which would measure 56, is never measured. The widths array, not the InitialWidth values 100 and
// 64, sets the measuring widths: 60 - 12 = 48 for M ± SD and 200 - 12 = 188 for the commentary. M
// ± SD is formatted from the record's first two numbers, with two decimals and the ',' separator.
// Every measured text is one line, so the height is 14 + 6 = 20.
void UiRulesTest::rowHeightMeasuresTheColumnsTheTableWraps() {
    // A grid whose label stays on one line and whose M ± SD wraps: only the
    // wrapped columns' texts count, each at its own width.
    const std::array<TColumn, 3> table{{
        {TColumnRole::Database, "Normative database", TColumnAlign::Left, false, 120, 0, "", "a"},
        {TColumnRole::MeanSd, "M \u00b1 SD", TColumnAlign::Centre, true, 100, 0, "m", "b"},
        {TColumnRole::Commentary, "Commentary", TColumnAlign::Left, true, 64, 0, "", "c"},
    }};
    const std::array<int, 3> widths{120, 60, 200};
    const std::array<TResRec, 1> rows{TResRec{"a\nb\nc\nd", "x", 22.6, 1.7, 0, 0, nkEquation}};
    std::vector<std::pair<std::string, int>> seen;
    const int h =
        NormGridRowHeight(rows, table, widths, ',', [&](std::string_view Text, int Width) {
            seen.emplace_back(std::string(Text), Width);
            return FakeHeight(Text, Width);
        });
    QCOMPARE(h, 20);
    const std::vector<std::pair<std::string, int>> expected{{"22,60 \u00b1 1,70", 48}, {"x", 188}};
    QCOMPARE(seen, expected);
}

// Uses a real 12-pixel font, so each check compares heights with a one-line height rather than
// with fixed pixel counts, which vary from font to font.
void UiRulesTest::wrappedTextHeight() {
    QFont f;
    f.setPixelSize(12);
    const QFontMetrics fm(f);
    const QString sentence = QStringLiteral("Morvane Scientific Center for Cardiovascular Surgery");
    const int one = WrappedTextHeight(fm, QStringLiteral("Capps"), 200);
    QVERIFY(one > 0);
    // A text wider than the column wraps onto more lines.
    QVERIFY(WrappedTextHeight(fm, sentence, fm.horizontalAdvance(sentence) / 2) > one);
    // One pixel more than the sentence's advance keeps it on a single line.
    QCOMPARE(WrappedTextHeight(fm, sentence, fm.horizontalAdvance(sentence) + 1), one);
    // A single word wider than the column is not split.
    QCOMPARE(WrappedTextHeight(fm, QStringLiteral("Cardiovascular"), 10), one);
    // Line breaks in the text count.
    QVERIFY(WrappedTextHeight(fm, QStringLiteral("a\nb"), 200) > one);
    // An empty text is no higher than one line.
    QVERIFY(WrappedTextHeight(fm, QString(), 200) <= one);
}

// The rows pin down these rules. Cells of the current row take navy text, and cells of other rows
// take the source's text colour (1,2,3). Commentary cells always take GridCommentText. Kind 1 sets
// the brush to eq and kind 2 to morph. Any other kind, such as 0 or 3, keeps the incoming brush
// (7,8,9). A current row of -1 makes no row current.
void UiRulesTest::cellColours_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("currentRow");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QColor>("font");
    QTest::addColumn<QColor>("brush");
    const QColor eq(205, 236, 255), morph(255, 232, 232), text(1, 2, 3), shadow = GridCommentText;
    const QColor navy(0, 0, 128), dflt(7, 8, 9);
    const auto at = [](TColumnRole Role) { return ColumnPosition(Role); };
    // clang-format off
    QTest::newRow("label, current row, equation")    << at(TColumnRole::Database)   << 0 <<  0 << 1 << navy   << eq;
    QTest::newRow("M±SD, current row, morphometric") << at(TColumnRole::MeanSd)     << 2 <<  2 << 2 << navy   << morph;
    QTest::newRow("Z-score, other row")              << at(TColumnRole::ZScore)     << 1 <<  0 << 1 << text   << eq;
    QTest::newRow("% of norm, other row")            << at(TColumnRole::PctOfNorm)  << 3 <<  1 << 2 << text   << morph;
    QTest::newRow("commentary, current row")         << at(TColumnRole::Commentary) << 0 <<  0 << 2 << shadow << morph;
    QTest::newRow("commentary, other row")           << at(TColumnRole::Commentary) << 1 <<  0 << 1 << shadow << eq;
    QTest::newRow("no current row")                  << at(TColumnRole::Database)   << 0 << -1 << 2 << text   << morph;
    QTest::newRow("unknown kind keeps the brush")    << at(TColumnRole::ZScore)     << 0 <<  0 << 0 << navy   << dflt;
    QTest::newRow("kind 3 keeps the brush")          << at(TColumnRole::Commentary) << 0 <<  1 << 3 << shadow << dflt;
    // clang-format on
}

// The starting font (10,11,12) is expected in no row, so every case shows that the font is always
// overwritten. The starting brush survives only for kinds 0 and 3.
void UiRulesTest::cellColours() {
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(int, currentRow);
    QFETCH(int, kind);
    QFETCH(QColor, font);
    QFETCH(QColor, brush);
    const TGridColourSource source{QColor(205, 236, 255), QColor(255, 232, 232), QColor(1, 2, 3)};
    TCellColors c{QColor(10, 11, 12), QColor(7, 8, 9)};
    NormGridCellColors({column, row}, static_cast<std::uint8_t>(kind), currentRow, source, c);
    QCOMPARE(c.Font, font);
    QCOMPARE(c.Brush, brush);
}

// Ratios are (lighter luminance + 0.05) / (darker luminance + 0.05). Black on white gives 1.05 /
// 0.05 = 21. Pure red has a luminance of about 0.2126, so it gives 1.05 / 0.2626 ≈ 4.0. Swapping
// the two colours leaves the ratio unchanged.
void UiRulesTest::contrastRatio_data() {
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("ratio");
    // Reference values of the relative-luminance contrast formula.
    // clang-format off
    QTest::newRow("black on white")   << QColor(0, 0, 0)       << QColor(255, 255, 255) << 21.0;
    QTest::newRow("same colour")      << QColor(118, 118, 118) << QColor(118, 118, 118) << 1.0;
    QTest::newRow("#767676 on white") << QColor(118, 118, 118) << QColor(255, 255, 255) << 4.54;
    QTest::newRow("order-free")       << QColor(255, 255, 255) << QColor(118, 118, 118) << 4.54;
    QTest::newRow("#777 on white")    << QColor(119, 119, 119) << QColor(255, 255, 255) << 4.48;
    QTest::newRow("pure red on white")<< QColor(255, 0, 0)     << QColor(255, 255, 255) << 4.0;
    // clang-format on
}

void UiRulesTest::contrastRatio() {
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, ratio);
    // The tolerance matches the two decimals of the expected values. On failure, the message shows
    // the computed ratio.
    QVERIFY2(std::abs(ContrastRatio(a, b) - ratio) < 0.006,
             qPrintable(QString::number(ContrastRatio(a, b))));
}

void UiRulesTest::commentaryIsReadableOnEveryRowColour() {
    // Small text needs 4.5:1. The grey of before, (118,118,118), had about 3.7:1
    // on the light blue rows; the dark shadow grey (105,105,105) 4.45:1.
    const QColor backgrounds[] = {QColor(205, 236, 255), QColor(255, 232, 232), Qt::white};
    // The three backgrounds are the equation rows, the morphometric rows and white.
    for (const QColor& b : backgrounds)
        QVERIFY2(ContrastRatio(GridCommentText, b) >= 4.5, qPrintable(b.name()));
    // Shows that the threshold is tight: a grey that comes close still fails it on the light blue
    // rows.
    QVERIFY(ContrastRatio(QColor(105, 105, 105), backgrounds[0]) < 4.5);
}

// A fixed preparation with no dataset is reported before any bad field. After that, the fields are
// checked in order: years, months, days, height, body mass. The first field holding no number is
// named. Empty age fields are not reported as empty; empty height and body mass are, and blanks
// count as empty. "80.5" is no number under ',' as the separator. The age fields do not take "1.5"
// even under '.'. When the fields all parse, an age and size that no dataset covers get the size
// line.
void UiRulesTest::emptyGridLine_data() {
    QTest::addColumn<int>("parameter");
    QTest::addColumn<bool>("fixed");
    QTest::addColumn<QStringList>("texts"); // years, months, days, height, weight
    QTest::addColumn<char>("separator");
    QTest::addColumn<QString>("line");
    const QString none = "No normative dataset covers this parameter in a fixed preparation.";
    const QString size = "No normative dataset applies to this age and body size.";
    const QStringList empty{"", "", "", "", ""};
    // clang-format off
    QTest::newRow("aorta, fixed: no dataset")       << 7 << true  << QStringList{"45", "", "", "175", "80"} << '.' << none;
    QTest::newRow("no dataset before a bad field")  << 7 << true  << QStringList{"", "", "", "abc", ""}     << '.' << none;
    QTest::newRow("pasted abc in the height")       << 0 << false << QStringList{"45", "", "", "abc", "80"} << '.' << "Height (cm) holds no number: \"abc\".";
    QTest::newRow("the first bad field is named")   << 0 << false << QStringList{"4x", "", "", "abc", ""}   << '.' << "Age (years) holds no number: \"4x\".";
    QTest::newRow("a separator of another locale")  << 0 << false << QStringList{"45", "", "", "175", "80.5"} << ',' << "Body mass (kg) holds no number: \"80.5\".";
    QTest::newRow("hexadecimal years are a number") << 0 << false << QStringList{"$A", "", "", "", ""}      << '.' << "Height (cm) is empty.";
    QTest::newRow("blanks count as empty")          << 0 << false << QStringList{" ", "", "", "\t", ""}     << '.' << "Height (cm) is empty.";
    QTest::newRow("all empty")                      << 0 << false << empty                                 << '.' << "Height (cm) is empty.";
    QTest::newRow("the body mass empty")            << 0 << false << QStringList{"45", "", "", "175", " "}  << '.' << "Body mass (kg) is empty.";
    QTest::newRow("empty age: a newborn, no size")  << 0 << false << QStringList{"", "", "", "900", "80"}   << '.' << size;
    QTest::newRow("a decimal in the days")          << 0 << false << QStringList{"", "", "1.5", "", ""}     << '.' << "Age (days) holds no number: \"1.5\".";
    // clang-format on
}

// Builds one TNumberField per text with the matching name. Only the three age fields get the flag
// true.
void UiRulesTest::emptyGridLine() {
    QFETCH(int, parameter);
    QFETCH(bool, fixed);
    QFETCH(QStringList, texts);
    QFETCH(char, separator);
    QFETCH(QString, line);
    const char* names[] = {"Age (years)", "Age (months)", "Age (days)", "Height (cm)",
                           "Body mass (kg)"};
    std::vector<std::string> utf8;
    for (const QString& t : texts)
        utf8.push_back(t.toStdString());
    std::vector<TNumberField> fields;
    for (std::size_t i = 0; i < utf8.size(); ++i)
        fields.push_back({names[i], utf8[i], i < 3});
    QCOMPARE(QString::fromStdString(EmptyGridLine(parameter, fixed, fields, separator)), line);
}

// The window's filter is the one of every front end: for every input of the
// sweep it decides as FilterKeystroke does.
void UiRulesTest::filter() {
    // Runs the whole shared sweep and compares the Qt-facing FilterTypedChar with FilterKeystroke
    // for each input.
    int checked = 0;
    test::ForEachKeystroke([&](char32_t typed, bool age, std::string_view text,
                               std::string_view selected, char separator) {
        const QString qtext = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        const QString qselected =
            QString::fromUtf8(selected.data(), static_cast<qsizetype>(selected.size()));
        const QChar got =
            FilterTypedChar(QChar(static_cast<char16_t>(typed)), age, qtext, qselected, separator);
        const char32_t want = FilterKeystroke(typed, age, text, selected, separator);
        // QString::arg fills the lowest-numbered placeholder first. So the last argument, the
        // selection, fills %7 even though %7 comes earlier in the text. The code point prints as
        // four zero-padded hex digits.
        if (got.unicode() != want)
            QFAIL(qPrintable(QStringLiteral("U+%1 age %2 text \"%3\" selected \"%7\" separator "
                                            "%4: %5, not %6")
                                 .arg(static_cast<uint>(typed), 4, 16, QChar('0'))
                                 .arg(age)
                                 .arg(qtext)
                                 .arg(QChar::fromLatin1(separator))
                                 .arg(got.unicode())
                                 .arg(static_cast<uint>(want))
                                 .arg(qselected)));
        ++checked;
    });
    // Guards against a sweep that yields little or nothing and so passes without checking.
    QVERIFY(checked > 1000);
}

// Ctrl alone and Alt alone make shortcuts, which type nothing, while Ctrl with Alt together types
// the AltGr character. Return and keypad Enter both give '\r', and backspace gives '\b'. Delete,
// Tab and the arrow keys type nothing, even where the event carries text.
void UiRulesTest::typedChar_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("types");
    QTest::addColumn<QChar>("character");
    const Qt::KeyboardModifiers no = Qt::NoModifier;
    // clang-format off
    QTest::newRow("digit")           << int(Qt::Key_5)         << no << "5"    << true  << QChar('5');
    QTest::newRow("keypad digit")    << int(Qt::Key_5)         << Qt::KeyboardModifiers(Qt::KeypadModifier) << "5" << true << QChar('5');
    QTest::newRow("comma")           << int(Qt::Key_Comma)     << no << ","    << true  << QChar(',');
    QTest::newRow("letter")          << int(Qt::Key_A)         << Qt::KeyboardModifiers(Qt::ShiftModifier) << "A" << true << QChar('A');
    QTest::newRow("backspace")       << int(Qt::Key_Backspace) << no << "\b"   << true  << QChar('\b');
    QTest::newRow("enter")           << int(Qt::Key_Return)    << no << "\r"   << true  << QChar('\r');
    QTest::newRow("keypad enter")    << int(Qt::Key_Enter)     << no << "\r"   << true  << QChar('\r');
    QTest::newRow("AltGr character") << int(Qt::Key_At)        << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::AltModifier) << "@" << true << QChar('@');
    QTest::newRow("delete")          << int(Qt::Key_Delete)    << no << "\x7f" << false << QChar();
    QTest::newRow("left arrow")      << int(Qt::Key_Left)      << no << ""     << false << QChar();
    QTest::newRow("tab")             << int(Qt::Key_Tab)       << no << "\t"   << false << QChar();
    QTest::newRow("paste shortcut")  << int(Qt::Key_V)         << Qt::KeyboardModifiers(Qt::ControlModifier) << "\x16" << false << QChar();
    QTest::newRow("alt shortcut")    << int(Qt::Key_F)         << Qt::KeyboardModifiers(Qt::AltModifier) << "f" << false << QChar();
    // clang-format on
}

void UiRulesTest::typedChar() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, text);
    QFETCH(bool, types);
    QFETCH(QChar, character);
    // Builds the event directly, with no widget, since TypedCharOf reads only the event.
    const QKeyEvent e(QEvent::KeyPress, key, modifiers, text);
    const std::optional<QChar> c = TypedCharOf(e);
    QCOMPARE(c.has_value(), types);
    // The character is compared only when one is expected, because dereferencing an empty optional
    // is undefined.
    if (types)
        QCOMPARE(*c, character);
}

void UiRulesTest::decimalSeparator_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<char>("separator");
    QTest::newRow("C") << QLocale::c() << '.';
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates) << '.';
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << ',';
    QTest::newRow("Russian") << QLocale(QLocale::Russian, QLocale::Russia) << ',';
    // The Arabic separator is not an ASCII character: the rules fall back to ".".
    QTest::newRow("Arabic") << QLocale(QLocale::Arabic, QLocale::Egypt) << '.';
}

// Each locale's separator must come back as a single char, '.' or ','.
void UiRulesTest::decimalSeparator() {
    QFETCH(QLocale, locale);
    QFETCH(char, separator);
    QCOMPARE(DecimalSeparatorOf(locale), separator);
}

// The frame is 4 pixels on each side plus a 24-pixel title bar, so 8 pixels across and 32 down.
// preferred is the framed window's top left; the result is the inner rectangle. Row one: (10,40)
// becomes (14,68). Row two: the height shrinks to 650 - 32 = 618, with y = 32 + 28. Row three: x =
// 853 - 680 - 4 = 169, so the right frame edge touches 853. Row four: the width shrinks to 845.
// Row five: the size never drops below the minimum, and the window is placed at the area's top
// left plus the frame.
void UiRulesTest::fittedGeometry_data() {
    QTest::addColumn<QSize>("wanted");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QPoint>("preferred");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("fitted");
    // Frame: 4 pixels, title bar 24. 1280 x 1024 at 150 %: 853 x 682, a
    // panel of 32 at the top.
    const QRect scaled(0, 32, 853, 650);
    QTest::newRow("fits where wanted") << QSize(600, 400) << QSize(100, 100) << QPoint(10, 40)
                                       << scaled << QRect(14, 68, 600, 400);
    QTest::newRow("too tall at 150 %: as tall as the area")
        << QSize(820, 700) << QSize(300, 200) << QPoint(24, 56) << scaled
        << QRect(28, 60, 820, 650 - 32);
    QTest::newRow("off to the right and below: moved in")
        << QSize(680, 560) << QSize(300, 200) << QPoint(700, 300) << scaled
        << QRect(853 - 680 - 4, 32 + 650 - 560 - 4, 680, 560);
    QTest::newRow("too wide: as wide as the area")
        << QSize(1000, 300) << QSize(300, 200) << QPoint(50, 100) << scaled
        << QRect(4, 128, 853 - 8, 300);
    QTest::newRow("minimum larger than the area: top left, title bar on the screen")
        << QSize(900, 900) << QSize(900, 700) << QPoint(-50, -50) << QRect(100, 0, 640, 480)
        << QRect(104, 28, 900, 700);
}

void UiRulesTest::fittedGeometry() {
    QFETCH(QSize, wanted);
    QFETCH(QSize, minimum);
    QFETCH(QPoint, preferred);
    QFETCH(QRect, available);
    QFETCH(QRect, fitted);
    // The top margin of 28 is the 4-pixel frame plus the 24-pixel title bar.
    const QMargins frame(4, 28, 4, 4);
    const QRect got = FittedGeometry(wanted, minimum, preferred, frame, available);
    QCOMPARE(got, fitted);
    // The framed rectangle must lie inside the available area whenever the minimum size plus the
    // frame fits. That holds for every row except the last, where the minimum is larger than the
    // area.
    if (minimum.width() <= available.width() - 8 && minimum.height() <= available.height() - 32)
        QVERIFY(available.contains(got.marginsAdded(frame)));
}

// QTEST_MAIN supplies main(), and the moc include is needed because UiRulesTest, a Q_OBJECT class,
// is declared in this .cpp.
QTEST_MAIN(UiRulesTest)
#include "ui_rules_test.moc"
