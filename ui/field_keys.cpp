/*
 * Keyboard handling for the input fields. FieldKeyPress runs for each keystroke: it reports the
 * key, swallows Enter, and passes a typed character through the filter, resending a replacement to
 * the edit as a new key event. FocusNextInTabOrder finds where Enter sends the focus. Window
 * commands are the window's QShortcut children, which IsWindowCommand matches against a key.
 */
#include "ui/field_keys.h"

#include <QCoreApplication>
#include <QShortcut>

#include <algorithm>

#include <optional>

#include "ui/input_rules.h"

namespace normvals {

bool IsEnterKey(int Key) {
    return Key == Qt::Key_Return || Key == Qt::Key_Enter;
}

void FocusNextInTabOrder(QWidget* From) {
    QWidget* window = From->window();
    // The walk ends back at From, so with no candidate the focus stays where it is.
    for (QWidget* w = From->nextInFocusChain(); w && w != From; w = w->nextInFocusChain()) {
        const auto* edit = qobject_cast<const QLineEdit*>(w);
        if (w->window() == window && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
            w->isVisibleTo(window) && !w->focusProxy() && !(edit && edit->isReadOnly())) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

QShortcut* AddWindowCommand(QWidget* Window, const QKeySequence& Keys, std::function<void()> Run) {
    auto* shortcut = new QShortcut(Keys, Window);
    // The keys act only while the focus is in Window or its children.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(shortcut, &QShortcut::activated, Window, std::move(Run));
    return shortcut;
}

bool IsWindowCommand(const QWidget* Window, const QKeyEvent& Event) {
    const QKeySequence pressed(Event.keyCombination());
    // Direct children only, so shortcuts of child windows are not counted.
    const auto commands = Window->findChildren<QShortcut*>(Qt::FindDirectChildrenOnly);
    return std::any_of(commands.begin(), commands.end(),
                       [&](const QShortcut* s) { return s->isEnabled() && s->key() == pressed; });
}

bool FieldKeyPress(QLineEdit& Edit, const QKeyEvent& Event,
                   const std::function<void(int Key)>& KeyDown,
                   const std::function<void(QChar& Key)>& KeyPress) {
    KeyDown(Event.key());
    if (IsEnterKey(Event.key()))
        return true; // its character is swallowed by every filter
    if (Edit.isReadOnly())
        return false; // the read-outs take no characters; the edit refuses them
    // Keys that type nothing go to the edit untouched.
    const std::optional<QChar> typed = TypedCharOf(Event);
    if (!typed)
        return false;
    QChar ch = *typed;
    KeyPress(ch);
    if (ch.isNull())
        return true;
    // An unchanged character returns false so the edit inserts it itself.
    if (ch != *typed) {
        // The edit inserts the replacement as if it had been typed.
        QKeyEvent replaced(QEvent::KeyPress, Event.key(), Event.modifiers(), QString(ch),
                           Event.isAutoRepeat(), static_cast<quint16>(Event.count()));
        QCoreApplication::sendEvent(&Edit, &replaced);
        return true;
    }
    return false;
}

} // namespace normvals
