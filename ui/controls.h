// Small controls of the window that Qt has no exact counterpart for.
#pragma once

#include <QClipboard>
#include <QColor>
#include <QLineEdit>
#include <QWidget>

#include <functional>
#include <optional>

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
// bevel around the text. A paste (by key, context menu or middle button) or a
// drop goes through the paste rule (PastedText): inserted as the rule gives
// it, or refused whole, never cut.
class TFlatEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TFlatEdit(QWidget* Parent = nullptr);

    // Whether the field takes whole numbers only, and its decimal separator,
    // for the paste rule.
    void SetPasteRule(bool AgeField, std::function<char()> Separator);

signals:
    void PasteRefused(const QString& Text);

protected:
    void paintEvent(QPaintEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;

private:
    // Pastes the clipboard's text in Mode by the paste rule (PasteRefused
    // sent when refused).
    void PasteByRule(QClipboard::Mode Mode);
    // The text the rule lets in for Text replacing Selected; nullopt refuses it.
    std::optional<QString> RuleText(const QString& Text, const QString& Selected) const;

    bool AgeField = false;
    std::function<char()> Separator = [] { return '.'; };
};

} // namespace normvals
