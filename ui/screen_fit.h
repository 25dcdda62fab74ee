// Windows kept on the screen: a window with its frame inside the screen's
// available area (without panels and docks), smaller than it would like when
// it must be, its contents scrolling inside.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace normvals {

// The geometry (without frame) of a window that would like Wanted at
// Preferred (its frame's top left), given its Frame and its Minimum size:
// as large as wanted up to the room Available leaves inside the frame, never
// below Minimum, moved as little as needed to lie inside Available.
QRect FittedGeometry(QSize Wanted, QSize Minimum, QPoint Preferred, const QMargins& Frame,
                     const QRect& Available);

// The frame the window manager adds to Window: the one it has when it is
// shown, else the style's title bar and a thin border.
QMargins WindowFrame(const QWidget& Window);

// Gives Window the fitted geometry on its screen (or the primary one) for
// Wanted at Preferred.
void FitOnScreen(QWidget& Window, QSize Wanted, QPoint Preferred);

} // namespace normvals
