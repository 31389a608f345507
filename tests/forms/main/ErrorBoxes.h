// Answers each error box as it appears, from inside the box's own loop, and keeps what it showed.
#pragma once

#include <algorithm>
#include <functional>
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

class ErrorBoxes : public QObject {
public:
    struct Seen {
        QString title, text;
        QMessageBox::Icon icon;
        qsizetype buttons;
        QPointer<QWidget> owner;
        int boxesOpen;
        QString buttonText;
        int width;
    };

    ErrorBoxes() {
        connect(&poll, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            seen.append({box->windowTitle(), box->text(), box->icon(), box->buttons().size(), box->parentWidget(),
                         BoxesOpen(), box->buttons().value(0)->text(), box->width()});
            if (whileShown) whileShown(box);
            box->button(QMessageBox::Ok)->click();
        });
        poll.start(5);
    }

    // Runs while a box is up, before its OK button is clicked.
    std::function<void(QMessageBox*)> whileShown;
    QList<Seen> seen;

    QStringList texts() const {
        QStringList result;
        for (const Seen& box : seen)
            result << box.text;
        return result;
    }

private:
    static int BoxesOpen() {
        const QWidgetList windows = QApplication::topLevelWidgets();
        return int(std::count_if(windows.begin(), windows.end(),
                                 [](QWidget* w) { return qobject_cast<QMessageBox*>(w) && w->isVisible(); }));
    }

    QTimer poll;
};
