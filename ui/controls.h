// Small controls of the window that Qt has no exact counterpart for.
#pragma once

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
// bevel around the text.
class TFlatEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TFlatEdit(QWidget* Parent = nullptr);

protected:
    void paintEvent(QPaintEvent* Event) override;
};

} // namespace normvals
