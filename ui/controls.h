// Small controls of the window that Qt has no exact counterpart for.
#pragma once

#include <QClipboard>
#include <QColor>
#include <QLineEdit>
#include <QWidget>

namespace normvals {

// A filled rectangle with a black one-pixel outline; other code reads its
// brush colour.
class TShape : public QWidget {
    Q_OBJECT
public:
    explicit TShape(const QColor& Colour, QWidget* Parent = nullptr);
    QColor BrushColor() const { return Brush; }
    void SetBrushColor(const QColor& Colour);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor Brush;
};

// A single-line edit without the style's frame: a flat, lowered two-pixel
// bevel around the text. A paste (by key, context menu or middle button) that
// would make the text longer than the maximum length is refused whole, never
// cut.
class TFlatEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TFlatEdit(QWidget* Parent = nullptr);

signals:
    void PasteRefused(const QString& Text);

protected:
    void paintEvent(QPaintEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;

private:
    // True (and PasteRefused sent) when the clipboard's text in Mode does not fit.
    bool RefusePaste(QClipboard::Mode Mode);
};

} // namespace normvals
