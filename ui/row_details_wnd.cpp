/*
 * A top-level window that shows one result row in detail (title, paragraph, values at Z-scores or
 * the reason there are none, and the chart) and saves the chart as SVG or PNG. ShowDetails stores
 * the TRowDetails in Shown and refreshes every part from it. SaveChartAs later reads Shown's title
 * and SVG, gets a target from ChooseFile (AskForFile unless replaced), and writes it with
 * SaveChart. ChartTargetOf settles the format from the typed suffix or else the chosen filter.
 * TChartView draws the SVG scaled to its own size with the aspect ratio kept.
 */
#include "ui/row_details_wnd.h"

#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QImageWriter>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QVBoxLayout>

#include "files/save_file.h"
#include "norms/value_at.h"

namespace normvals {

namespace {

// One row per save format. Formats is the single table that the dialog filters, suffix matching
// and the appended default suffix all read.
struct TFormatInfo {
    TChartFormat Format;
    const char* Suffix; // without the dot
    const char* Filter; // as the file dialog shows it
};

constexpr TFormatInfo Formats[] = {
    {TChartFormat::Svg, "svg", "SVG image (*.svg)"},
    {TChartFormat::Png, "png", "PNG image (*.png)"},
};

// A format missing from Formats falls back to the first row, SVG.
const TFormatInfo& InfoOf(TChartFormat Format) {
    for (const TFormatInfo& f : Formats)
        if (f.Format == Format)
            return f;
    return Formats[0];
}

// A file name from a dataset's label: letters and digits kept, every other run
// of characters one hyphen.
QString FileStem(const QString& Label) {
    QString stem;
    // A hyphen is added only after something has been kept, so leading punctuation vanishes: "LV
    // mass (g)" becomes "LV-mass-g".
    for (const QChar c : Label) {
        if (c.isLetterOrNumber())
            stem += c;
        else if (!stem.isEmpty() && !stem.endsWith(QLatin1Char('-')))
            stem += QLatin1Char('-');
    }
    // A trailing run such as ")" leaves a hyphen at the end, which is removed here. A label with
    // no letters or digits gives "chart".
    while (stem.endsWith(QLatin1Char('-')))
        stem.chop(1);
    return stem.isEmpty() ? QStringLiteral("chart") : stem;
}

std::optional<TChartTarget> AskForFile(QWidget* Parent, const QString& Suggested) {
    QStringList filters;
    for (const TFormatInfo& f : Formats)
        filters << QLatin1String(f.Filter);
    // The SVG filter is preselected, and the dialog writes the user's choice back into filter.
    QString filter = filters.first();
    const QString path =
        QFileDialog::getSaveFileName(Parent, QStringLiteral("Save chart"), Suggested,
                                     filters.join(QStringLiteral(";;")), &filter);
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return std::nullopt;
    // The chosen filter is matched back to its format. SVG is used if nothing matches.
    TChartFormat chosen = TChartFormat::Svg;
    for (const TFormatInfo& f : Formats)
        if (filter == QLatin1String(f.Filter))
            chosen = f.Format;
    return ChartTargetOf(path, chosen);
}

} // namespace

// A suffix of svg or png, in any case, decides the format and keeps the path as typed, whatever
// filter was chosen. Any other suffix gets the chosen one appended: "heart.PNG" with SVG chosen
// stays PNG, "heart" with PNG becomes "heart.png", "heart.txt" with SVG becomes "heart.txt.svg".
TChartTarget ChartTargetOf(const QString& Path, TChartFormat Chosen) {
    const QString suffix = QFileInfo(Path).suffix();
    for (const TFormatInfo& f : Formats)
        if (suffix.compare(QLatin1String(f.Suffix), Qt::CaseInsensitive) == 0)
            return {Path, f.Format};
    return {Path + QLatin1Char('.') + QLatin1String(InfoOf(Chosen).Suffix), Chosen};
}

// Both formats end in the same SaveFileAtomically call, and Error is handed on to it. An empty SVG
// is refused before any file is touched.
bool SaveChart(const TChartTarget& Target, const QByteArray& Svg, QString& Error) {
    if (Svg.isEmpty()) {
        Error = QStringLiteral("there is no chart");
        return false;
    }
    QByteArray bytes;
    switch (Target.Format) {
    case TChartFormat::Svg:
        bytes = Svg;
        break;
    case TChartFormat::Png: {
        QSvgRenderer renderer(Svg);
        if (!renderer.isValid()) {
            Error = QStringLiteral("the chart cannot be drawn");
            return false;
        }
        // The PNG is drawn at twice the SVG's default size on a white background, so a 640 by 400
        // chart becomes 1280 by 800 pixels.
        QImage image(renderer.defaultSize() * 2, QImage::Format_ARGB32_Premultiplied);
        if (image.isNull()) {
            Error = QStringLiteral("no memory for the picture");
            return false;
        }
        image.fill(Qt::white);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            renderer.render(&p);
        }
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        if (!writer.write(image)) {
            Error = writer.errorString();
            return false;
        }
        break;
    }
    }
    return SaveFileAtomically(Target.Path, bytes, Error);
}

// ---- The chart --------------------------------------------------------------------

TChartView::TChartView(QWidget* Parent) : QWidget(Parent), Renderer(new QSvgRenderer(this)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setFocusPolicy(Qt::NoFocus);
}

bool TChartView::SetSvg(const QByteArray& Svg) {
    // An empty SVG loads empty data, which clears the renderer so HasChart turns false, and it
    // counts as success. Any other SVG reports the load result. updateGeometry is needed because
    // sizeHint follows the loaded picture.
    const bool ok = Svg.isEmpty() ? (Renderer->load(QByteArray()), true) : Renderer->load(Svg);
    updateGeometry();
    update();
    return ok;
}

bool TChartView::HasChart() const {
    return Renderer->isValid();
}

QSize TChartView::sizeHint() const {
    // Without a chart the hint is 640 by 400.
    return HasChart() ? Renderer->defaultSize() : QSize(640, 400);
}

void TChartView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!HasChart())
        return;
    // The default size is fitted into the widget and centred: a 640 by 400 picture in a 320 by 400
    // view becomes 320 by 200, placed 100 pixels down.
    QSizeF size = Renderer->defaultSize();
    size.scale(QSizeF(this->size()), Qt::KeepAspectRatio);
    const QRectF target((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(),
                        size.height());
    p.setRenderHint(QPainter::Antialiasing);
    // The picture sets its own sizes and weights; an upright face beneath
    // them, whatever the window's labels use.
    QFont plain = font();
    plain.setItalic(false);
    plain.setBold(false);
    p.setFont(plain);
    Renderer->render(&p, target);
}

// ---- The window -------------------------------------------------------------------

TRowDetailsWnd::TRowDetailsWnd(QWidget* Owner)
    : QWidget(Owner, Qt::Window), TitleLabel(new QLabel(this)), TextLabel(new QLabel(this)),
      AtZTable(new QWidget(this)), AtZReasonLabel(new QLabel(this)), Chart(new TChartView(this)),
      StatusLabel(new QLabel(this)),
      SaveBut(new QPushButton(QStringLiteral("&Save chart\u2026"), this)),
      CloseBut(new QPushButton(QStringLiteral("Close"), this)), ChooseFile(AskForFile) {
    // The window does not count among those whose closing ends the application.
    setObjectName(QStringLiteral("RowDetails"));
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("Row details"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    TitleLabel->setObjectName(QStringLiteral("DetailsTitle"));
    TitleLabel->setTextFormat(Qt::PlainText);
    QFont bold = TitleLabel->font();
    bold.setBold(true);
    TitleLabel->setFont(bold);
    TitleLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // The paragraph takes the focus so that a keyboard user can select and copy it.
    TextLabel->setObjectName(QStringLiteral("DetailsText"));
    TextLabel->setTextFormat(Qt::PlainText);
    TextLabel->setWordWrap(true);
    TextLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    TextLabel->setFocusPolicy(Qt::StrongFocus);
    TextLabel->setAccessibleName(QStringLiteral("Basis, percentile and normal limits"));
    // A label draws no focus of its own: a navy frame while it has the focus,
    // room for it kept so that the text does not move.
    TextLabel->setStyleSheet(QStringLiteral("QLabel { border: 2px solid transparent; } "
                                            "QLabel:focus { border: 2px solid rgb(0, 0, 128); }"));

    // The values at Z = -3 ... +3: a row of Z-scores over a row of values.
    AtZTable->setObjectName(QStringLiteral("DetailsValuesAtZ"));
    AtZTable->setAccessibleName(QStringLiteral("Values at Z-scores"));
    auto* grid = new QGridLayout(AtZTable);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    auto caption = [this](const QString& Text) {
        auto* l = new QLabel(Text, AtZTable);
        l->setTextFormat(Qt::PlainText);
        return l;
    };
    grid->addWidget(caption(QStringLiteral("Z-score")), 0, 0);
    grid->addWidget(caption(QStringLiteral("Value")), 1, 0);
    // Each entry of DetailsZScores gets one column of an empty header and an empty value label,
    // filled later by ShowDetails. Column 0 holds the captions, and the stretch after the last
    // column keeps the columns packed to the left.
    for (int i = 0; i < static_cast<int>(DetailsZScores.size()); ++i) {
        QLabel* head = caption(QString());
        QLabel* value = caption(QString());
        head->setAlignment(Qt::AlignRight);
        value->setAlignment(Qt::AlignRight);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(head, 0, i + 1);
        grid->addWidget(value, 1, i + 1);
        AtZHeadLabels << head;
        AtZValueLabels << value;
    }
    grid->setColumnStretch(static_cast<int>(DetailsZScores.size()) + 1, 1);
    AtZReasonLabel->setObjectName(QStringLiteral("DetailsValuesAtZReason"));
    AtZReasonLabel->setTextFormat(Qt::PlainText);
    AtZReasonLabel->setWordWrap(true);

    Chart->setObjectName(QStringLiteral("DetailsChart"));
    // The chart scales to the room it has: on a small screen the window is smaller.
    Chart->setMinimumSize(240, 150);

    StatusLabel->setObjectName(QStringLiteral("DetailsStatus"));
    StatusLabel->setTextFormat(Qt::PlainText);
    StatusLabel->setWordWrap(true);
    StatusLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    SaveBut->setObjectName(QStringLiteral("DetailsSave"));
    // Ctrl+S saves and Escape closes. Neither button is auto-default.
    SaveBut->setShortcut(QKeySequence::Save);
    SaveBut->setToolTip(QStringLiteral("Save the chart as SVG or PNG (Ctrl+S)"));
    SaveBut->setAccessibleName(QStringLiteral("Save chart"));
    SaveBut->setAutoDefault(false);
    CloseBut->setObjectName(QStringLiteral("DetailsClose"));
    CloseBut->setShortcut(QKeySequence(Qt::Key_Escape));
    CloseBut->setToolTip(QStringLiteral("Close the details (Esc)"));
    CloseBut->setAccessibleName(QStringLiteral("Close the details"));
    CloseBut->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(StatusLabel, 1);
    buttons->addWidget(SaveBut);
    buttons->addWidget(CloseBut);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TitleLabel);
    layout->addWidget(TextLabel);
    layout->addWidget(AtZTable);
    layout->addWidget(AtZReasonLabel);
    layout->addWidget(Chart, 1);
    layout->addLayout(buttons);

    // Keyboard order runs from the paragraph to Save to Close.
    setTabOrder(TextLabel, SaveBut);
    setTabOrder(SaveBut, CloseBut);

    connect(SaveBut, &QPushButton::clicked, this, [this] { SaveChartAs(); });
    connect(CloseBut, &QPushButton::clicked, this, &QWidget::close);
    // A control with the focus shows it, however it got there.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* Now) {
        if (Now && Now->window() == this)
            setAttribute(Qt::WA_KeyboardFocusChange);
    });
    setAttribute(Qt::WA_KeyboardFocusChange);
    // Saving starts in the documents folder, and after each successful save it starts in the
    // folder of that save.
    LastFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

void TRowDetailsWnd::ShowDetails(const TRowDetails& Details) {
    Shown = Details;
    setWindowTitle(Details.Title.isEmpty() ? QStringLiteral("Row details")
                                           : QStringLiteral("Row details: %1").arg(Details.Title));
    TitleLabel->setText(Details.Title);
    TextLabel->setText(Details.Text);
    const bool values = !Details.AtZValues.isEmpty();
    // value(i) yields an empty string for a missing head or value, so short lists blank the
    // remaining columns.
    for (int i = 0; i < AtZHeadLabels.size(); ++i) {
        AtZHeadLabels[i]->setText(Details.AtZHeads.value(i));
        AtZValueLabels[i]->setText(Details.AtZValues.value(i));
    }
    // The table is shown only with values, and the reason line only with a reason.
    AtZTable->setVisible(values);
    AtZReasonLabel->setText(
        Details.AtZReason.isEmpty()
            ? QString()
            : QStringLiteral("No values at Z-scores: %1.").arg(Details.AtZReason));
    AtZReasonLabel->setVisible(!Details.AtZReason.isEmpty());
    // The chart, its accessible name and description, and the Save button are all tied to whether
    // the SVG loaded and is valid. An empty SVG hides the chart and disables Save.
    const bool drawn = Chart->SetSvg(Details.Svg) && Chart->HasChart();
    Chart->setVisible(drawn);
    Chart->setAccessibleName(drawn ? QStringLiteral("Chart: %1").arg(Details.Title) : QString());
    Chart->setAccessibleDescription(drawn ? Details.Text : QString());
    SaveBut->setEnabled(drawn);
}

// Focus goes to Save when a chart can be saved, otherwise to Close.
void TRowDetailsWnd::FocusFirst() {
    (SaveBut->isEnabled() ? SaveBut : CloseBut)->setFocus(Qt::ActiveWindowFocusReason);
}

QString TRowDetailsWnd::Status() const {
    return StatusLabel->text();
}

void TRowDetailsWnd::SaveChartAs() {
    if (Shown.Svg.isEmpty())
        return;
    // The suggested name is the title's FileStem plus ".svg" in LastFolder. ChartTargetOf may
    // still change the suffix to match the chosen filter.
    const QString suggested =
        QDir(LastFolder).filePath(FileStem(Shown.Title) + QStringLiteral(".svg"));
    const std::optional<TChartTarget> target = ChooseFile(this, suggested);
    // A cancelled dialog leaves the status line as it was.
    if (!target)
        return;
    QString error;
    QPalette pal = StatusLabel->palette();
    // On success the text is shown in the window's normal text colour and LastFolder moves to the
    // saved file's folder. On failure it is shown in dark red with the path and the error.
    if (SaveChart(*target, Shown.Svg, error)) {
        LastFolder = QFileInfo(target->Path).absolutePath();
        pal.setColor(QPalette::WindowText, palette().color(QPalette::WindowText));
        StatusLabel->setText(
            QStringLiteral("Saved %1").arg(QDir::toNativeSeparators(target->Path)));
    } else {
        pal.setColor(QPalette::WindowText, QColor(160, 0, 0));
        StatusLabel->setText(
            QStringLiteral("Not saved: %1: %2").arg(QDir::toNativeSeparators(target->Path), error));
    }
    StatusLabel->setPalette(pal);
}

void TRowDetailsWnd::closeEvent(QCloseEvent* Event) {
    // Closing is always accepted. Activating the parent then hands the keyboard back to it.
    Event->accept();
    // The keyboard goes back to the grid's window.
    if (QWidget* owner = parentWidget())
        owner->activateWindow();
}

} // namespace normvals
