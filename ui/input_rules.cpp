/*
 * Adapts Qt's locale and key events to the window-free input rules. The locale's decimal point
 * goes to DecimalSeparatorOr, a key press is reduced to one typed character or to nothing, and
 * that character is passed through FilterKeystroke together with the field's text and selection as
 * UTF-8.
 */
#include "ui/input_rules.h"

#include "present/fields.h"

namespace normvals {

char DecimalSeparatorOf(const QLocale& Locale) {
    const QString point = Locale.decimalPoint();
    // A decimal point longer than one UTF-16 unit is passed on as 0, which leaves the choice to
    // DecimalSeparatorOr.
    return DecimalSeparatorOr(point.size() == 1 ? point.at(0).unicode() : char32_t{0});
}

std::optional<QChar> TypedCharOf(const QKeyEvent& Event) {
    const Qt::KeyboardModifiers mods = Event.modifiers();
    // Ctrl+Alt is AltGr on some systems and types a character.
    const bool altGr = (mods & Qt::ControlModifier) && (mods & Qt::AltModifier);
    // Ctrl, Alt or Meta marks a shortcut and is left to the edit; only the Ctrl+Alt pair is let
    // through.
    if (!altGr && (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return std::nullopt;
    switch (Event.key()) {
    case Qt::Key_Backspace:
        return QChar(u'\b');
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QChar(u'\r');
    case Qt::Key_Escape:
        return QChar(u'\x1b');
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
        return std::nullopt;
    default:
        break;
    }
    const QString text = Event.text();
    if (text.size() != 1 || !text.at(0).isPrint())
        return std::nullopt;
    return text.at(0);
}

QChar FilterTypedChar(QChar Key, bool AgeField, const QString& Text, const QString& Selected,
                      char DecimalSeparator) {
    const char32_t c = FilterKeystroke(Key.unicode(), AgeField, Text.toUtf8().toStdString(),
                                       Selected.toUtf8().toStdString(), DecimalSeparator);
    return QChar(static_cast<char16_t>(c));
}

} // namespace normvals
