// The main window on a real pseudo-terminal, shown offscreen: the test plays the receiver.
#pragma once

#include "main/Main.h"
#include "PseudoTerminal.h"
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

struct MainOnPty {
    PseudoTerminal receiver;
    TfrmMain frm{TPortChoice{receiver.devicePath(), {}}};

    MainOnPty() {
        frm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frm));
        QVERIFY(frm.Comm1.IsOpen());
    }

    QString text(const char* label) const { return frm.findChild<QLabel*>(label)->text(); }
    QPlainTextEdit* pane() const { return frm.findChild<QPlainTextEdit*>("Memo1"); }
};
