#include "ui/controls.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include "present/fields.h"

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
    // The focus: a steady frame in the text's colour over the outer line, so
    // that the field looks focused also between the caret's blinks.
    if (hasFocus()) {
        p.setPen(palette().color(QPalette::Text));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
    }
}

bool TFlatEdit::RefusePaste(QClipboard::Mode Mode) {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (isReadOnly() || !clipboard)
        return false;
    const QString text = clipboard->text(Mode);
    if (FitsField(maxLength(), static_cast<int>(this->text().size()),
                  static_cast<int>(selectedText().size()), static_cast<int>(text.size())))
        return false;
    emit PasteRefused(text);
    return true;
}

void TFlatEdit::keyPressEvent(QKeyEvent* Event) {
    if (Event->matches(QKeySequence::Paste) && RefusePaste(QClipboard::Clipboard)) {
        Event->accept();
        return;
    }
    QLineEdit::keyPressEvent(Event);
}

void TFlatEdit::mouseReleaseEvent(QMouseEvent* Event) {
    if (Event->button() == Qt::MiddleButton && QGuiApplication::clipboard() &&
        QGuiApplication::clipboard()->supportsSelection() && RefusePaste(QClipboard::Selection)) {
        Event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(Event);
}

void TFlatEdit::contextMenuEvent(QContextMenuEvent* Event) {
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (auto* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"))) {
        paste->disconnect(this);
        connect(paste, &QAction::triggered, this, [this] {
            if (!RefusePaste(QClipboard::Clipboard))
                this->paste();
        });
    }
    menu->popup(Event->globalPos());
    Event->accept();
}

} // namespace normvals
