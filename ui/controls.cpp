#include "ui/controls.h"

#include <QPainter>

namespace normvals {

TShape::TShape(const QColor& Colour, QWidget* Parent) : QWidget(Parent), Brush(Colour) {}

void TShape::SetBrushColor(const QColor& Colour) {
    Brush = Colour;
    update();
}

void TShape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(Qt::black);
    p.setBrush(Brush);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

TFlatEdit::TFlatEdit(QWidget* Parent) : QLineEdit(Parent) {
    setFrame(false);
    setTextMargins(3, 2, 2, 2);
}

void TFlatEdit::paintEvent(QPaintEvent* Event) {
    QLineEdit::paintEvent(Event);
    QPainter p(this);
    const QRect r = rect().adjusted(0, 0, -1, -1);
    // Outer line: shadow on top and left, highlight on bottom and right.
    p.setPen(QColor(160, 160, 160));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(QColor(255, 255, 255));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    // Inner line: darker shadow, light highlight.
    const QRect i = r.adjusted(1, 1, -1, -1);
    p.setPen(QColor(105, 105, 105));
    p.drawLine(i.topLeft(), i.topRight());
    p.drawLine(i.topLeft(), i.bottomLeft());
    p.setPen(QColor(227, 227, 227));
    p.drawLine(i.bottomLeft(), i.bottomRight());
    p.drawLine(i.topRight(), i.bottomRight());
}

} // namespace normvals
