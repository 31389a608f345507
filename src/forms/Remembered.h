// What the windows remember between runs of the program (a reference point, a caster), in one place for them all.
#pragma once

#include <QSettings>

QSettings Remembered();
