// What a key press does in an input field of the windows: Enter moves the
// focus on, a typed character passes the keystroke filter.
#pragma once

#include <QChar>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QWidget>

class QShortcut;

#include <functional>

namespace normvals {

// Enter or Return.
bool IsEnterKey(int Key);

// Gives the focus to the next control after From in tab order, within From's
// window, that can take the focus, is enabled, shown and not a read-only
// field, wrapping around: where Enter goes.
void FocusNextInTabOrder(QWidget* From);

// A command of Window by keyboard: Keys run Run wherever the focus is inside
// Window (its own child windows have their commands).
QShortcut* AddWindowCommand(QWidget* Window, const QKeySequence& Keys, std::function<void()> Run);

// Whether Event, a key or shortcut-override event, is one of Window's
// commands; a control that would take the key for itself (Ctrl+E, Ctrl+H in a
// text field) leaves it to the command.
bool IsWindowCommand(const QWidget* Window, const QKeyEvent& Event);

// Handles a key press in Edit: KeyDown sees the key first; Enter is then
// swallowed; a typed character goes through KeyPress, which may replace it or
// set it to the null character to swallow it; a replacement is inserted as if
// it had been typed. Returns true when the event is consumed.
bool FieldKeyPress(QLineEdit& Edit, const QKeyEvent& Event,
                   const std::function<void(int Key)>& KeyDown,
                   const std::function<void(QChar& Key)>& KeyPress);

} // namespace normvals
