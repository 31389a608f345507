// The look and the place every form of the program shares.
#pragma once

#include <functional>
#include <QFont>
#include <QRect>

class QWidget;

// "宋体" with a character height of 12 pixels, regular, drawn as the forms were laid out for it: without
// smoothing and fully hinted, so that every stroke is solid. Forms and their controls all use it.
QFont FormFont();

// Gives a window the form font, its menus included (a menu pops up as a window of its own and takes no font
// from its parent), and menus that mark a checked item with a check mark and show nothing beside an unchecked one.
void UseFormLook(QWidget& window);

// Once at start-up, before any window: the form font for the windows no form lays out (the error box,
// tooltips, drop-down lists), the texts in the language installed (Language.h; Chinese, the standard buttons' 确定
// and 取消 among them, unless another was chosen), and the application's style.
void UseFormLookEverywhere();

// Puts a top-level window so that its outer rectangle, frame and title bar included, is outer. A window manager
// frames a window only after it is shown: the window is placed at once with the frame as far as it is known,
// and again when the frame becomes known. Call it when the window is shown for the first time.
void SetOuterGeometry(QWidget& window, const QRect& outer);

// The outer rectangle of the given size centred on the desktop of the screen the window is on.
QRect CentredOnDesktop(const QWidget& window, QSize outerSize);

// Centres a top-level window, frame included, on the desktop, again once the window manager has framed it.
void CentreOnDesktop(QWidget& window);
