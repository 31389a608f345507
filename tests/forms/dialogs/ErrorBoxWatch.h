// Closes the error boxes that a step opens while the test goes on, and keeps their texts.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTimer>

class ErrorBoxWatch : public QObject {
public:
    ErrorBoxWatch() {
        connect(&poll, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            texts << box->text();
            icons << box->icon();
            box->button(QMessageBox::Ok)->click();
        });
        poll.start(5);
    }

    QStringList texts;
    QList<QMessageBox::Icon> icons;

private:
    QTimer poll;
};
