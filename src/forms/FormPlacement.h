// The look and the place every form of the program shares.
#pragma once

#include <QFont>
#include <QRect>

class QWidget;

// "宋体" with a character height of 12 pixels, regular; forms and their controls all use it.
QFont FormFont();

// Puts a top-level window so that its outer rectangle, frame and title bar included, is outer.
// The frame is known only once the window has a native window, so call it when it is shown.
void SetOuterGeometry(QWidget& window, const QRect& outer);

// Centres a top-level window on the desktop of the screen it is shown on.
void CentreOnDesktop(QWidget& window);
