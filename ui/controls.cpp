/*
 * Two widgets. TShape fills its rectangle with the brush colour and repaints when that colour
 * changes. TFlatEdit lets QLineEdit paint the text, then draws its bevel and focus frame over it.
 * Every paste path it overrides (the paste key, the menu's paste, a middle-button release, a drop)
 * goes through RuleText. RuleText hands PastedText the pasted text, the field's text, the replaced
 * selection, the length limit and the current separator. Until SetPasteRule is called, the field
 * is not an age field and uses '.'.
 */
#include "ui/controls.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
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
    // Shrunk by one pixel so the outline's right and bottom lines stay inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

TFlatEdit::TFlatEdit(QWidget* Parent) : QLineEdit(Parent) {
    setFrame(false);
    setTextMargins(3, 2, 2, 2);
}

void TFlatEdit::paintEvent(QPaintEvent* Event) {
    // Painted first so the bevel lines lie over the base's drawing.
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

void TFlatEdit::SetPasteRule(bool Age, std::function<char()> DecimalSeparator) {
    AgeField = Age;
    Separator = std::move(DecimalSeparator);
}

std::optional<QString> TFlatEdit::RuleText(const QString& Text, const QString& Selected) const {
    // QLineEdit's default 32767 is no limit of the field's own.
    const int limit = maxLength() == 32767 ? 0 : maxLength();
    // Separator is called at every paste, so a changed separator takes effect at once.
    const std::optional<std::string> in =
        PastedText(Text.toStdString(), AgeField, this->text().toStdString(), Selected.toStdString(),
                   limit, Separator());
    if (!in)
        return std::nullopt;
    return QString::fromStdString(*in);
}

void TFlatEdit::PasteByRule(QClipboard::Mode Mode) {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    // A read-only field or a missing clipboard ends quietly, without PasteRefused.
    if (isReadOnly() || !clipboard)
        return;
    const QString text = clipboard->text(Mode);
    const std::optional<QString> in = RuleText(text, selectedText());
    if (!in) {
        emit PasteRefused(text);
        return;
    }
    insert(*in);
}

void TFlatEdit::keyPressEvent(QKeyEvent* Event) {
    // Accepted so QLineEdit never runs its own paste, which would skip the rule.
    if (Event->matches(QKeySequence::Paste)) {
        PasteByRule(QClipboard::Clipboard);
        Event->accept();
        return;
    }
    QLineEdit::keyPressEvent(Event);
}

void TFlatEdit::mouseReleaseEvent(QMouseEvent* Event) {
    if (Event->button() == Qt::MiddleButton && QGuiApplication::clipboard() &&
        QGuiApplication::clipboard()->supportsSelection() && !isReadOnly()) {
        // The selection's text goes in where the pointer is.
        setCursorPosition(cursorPositionAt(Event->position().toPoint()));
        // With the selection cleared, the text lands at the pointer and the rule sees no replaced
        // text.
        deselect();
        PasteByRule(QClipboard::Selection);
        Event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(Event);
}

void TFlatEdit::dropEvent(QDropEvent* Event) {
    if (isReadOnly() || !Event->mimeData()->hasText()) {
        Event->ignore();
        return;
    }
    const QString text = Event->mimeData()->text();
    const std::optional<QString> in = RuleText(text, QString());
    if (!in) {
        Event->ignore();
        emit PasteRefused(text);
        return;
    }
    // Dropped where the pointer is, as the rule lets it in.
    setCursorPosition(cursorPositionAt(Event->position().toPoint()));
    deselect();
    insert(*in);
    // CopyAction, so the drag source keeps its text.
    Event->setDropAction(Qt::CopyAction);
    Event->accept();
}

void TFlatEdit::contextMenuEvent(QContextMenuEvent* Event) {
    QMenu* menu = createStandardContextMenu();
    // popup does not block, so the menu deletes itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (auto* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"))) {
        // Cuts every connection from the action to this edit, the standard paste included; the
        // action is found by its object name.
        paste->disconnect(this);
        connect(paste, &QAction::triggered, this, [this] { PasteByRule(QClipboard::Clipboard); });
    }
    menu->popup(Event->globalPos());
    Event->accept();
}

} // namespace normvals
