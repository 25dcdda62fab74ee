// Input rules of the window's fields that need no window: the decimal
// separator and the keystroke filter.
#pragma once

#include <QChar>
#include <QKeyEvent>
#include <QLocale>
#include <QString>

#include <optional>

namespace normvals {

// The decimal separator of Locale, by the one rule of every front end: "."
// when the locale gives none that the number rules can use.
char DecimalSeparatorOf(const QLocale& Locale);

// The character a key press types into an edit, or nullopt for keys that type
// no character (Delete, arrows, Tab) and for shortcuts (Ctrl+V and the like),
// which the keystroke filter leaves alone. Backspace, Enter and Escape type
// their control characters.
std::optional<QChar> TypedCharOf(const QKeyEvent& Event);

// The keystroke filter of the input fields (FilterKeystroke) for a QChar key,
// a QString text and the part of it selected: the character the edit is to
// insert, or a null QChar to swallow the key.
QChar FilterTypedChar(QChar Key, bool AgeField, const QString& Text, const QString& Selected,
                      char DecimalSeparator);

} // namespace normvals
