/*
 * Fits a window's geometry into its screen's available area. FittedGeometry does the arithmetic on
 * plain sizes and a frame, WindowFrame measures or estimates that frame, and FitOnScreen joins
 * them for a real widget by resizing it first and then moving it.
 */
#include "ui/screen_fit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace normvals {

QRect FittedGeometry(QSize Wanted, QSize Minimum, QPoint Preferred, const QMargins& Frame,
                     const QRect& Available) {
    const int frameW = Frame.left() + Frame.right();
    const int frameH = Frame.top() + Frame.bottom();
    // Example: Wanted width 1000, area 900 wide, frame 4 + 4 gives min(1000, 892) = 892; a larger
    // Minimum still wins, and the window then overflows the area.
    const int w = std::max(Minimum.width(), std::min(Wanted.width(), Available.width() - frameW));
    const int h =
        std::max(Minimum.height(), std::min(Wanted.height(), Available.height() - frameH));
    // The frame's top left: inside the area, the left and top edges first when
    // the window is larger than the area (the title bar stays reachable).
    const int x =
        std::max(Available.left(),
                 std::min(Preferred.x(), Available.left() + Available.width() - w - frameW));
    const int y =
        std::max(Available.top(),
                 std::min(Preferred.y(), Available.top() + Available.height() - h - frameH));
    // The frame's top left shifted by the frame's left and top margins gives the client rectangle.
    return {x + Frame.left(), y + Frame.top(), w, h};
}

QMargins WindowFrame(const QWidget& Window) {
    if (Window.isVisible()) {
        const QRect outer = Window.frameGeometry();
        const QRect inner = Window.geometry();
        if (outer != inner)
            return {inner.left() - outer.left(), inner.top() - outer.top(),
                    outer.right() - inner.right(), outer.bottom() - inner.bottom()};
    }
    // Used when hidden, or when shown with no measured frame: a four-pixel border all round, with
    // the style's title bar height added on top.
    const int border = 4;
    const int titleBar = Window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &Window);
    return {border, titleBar + border, border, border};
}

void FitOnScreen(QWidget& Window, QSize Wanted, QPoint Preferred) {
    const QScreen* screen = Window.screen() ? Window.screen() : QGuiApplication::primaryScreen();
    // Without any screen, only the size is set and the position is left as it was.
    if (!screen) {
        Window.resize(Wanted);
        return;
    }
    const QRect fitted =
        FittedGeometry(Wanted, Window.minimumSizeHint().expandedTo(Window.minimumSize()), Preferred,
                       WindowFrame(Window), screen->availableGeometry());
    Window.resize(fitted.size());
    // The frame is read again after the resize; move() takes the frame's top left, so the margins
    // are taken off the fitted client origin.
    const QMargins frame = WindowFrame(Window);
    Window.move(fitted.topLeft() - QPoint(frame.left(), frame.top()));
}

} // namespace normvals
