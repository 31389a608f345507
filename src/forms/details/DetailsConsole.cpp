#include "DetailsConsole.h"

#include "ErrorBox.h"
#include "ReceiverWords.h"
#include <climits>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QColor RefusedColor(192, 0, 0);

QString Latin(std::string_view text) {
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// A list of choices whose first item, any, has no data.
QComboBox* Choices(QWidget* parent, const QString& any) {
    auto* list = new QComboBox(parent);
    list->addItem(any, QString());
    list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return list;
}

} // namespace

TDetailsConsole::TDetailsConsole(QWidget* parent)
    : QWidget(parent), Pause(new QToolButton(this)), Talker(Choices(this, tr("全部发送方"))),
      Type(Choices(this, tr("全部类型"))), RejectedOnly(new QCheckBox(tr("只看拒收"), this)),
      Search(new QLineEdit(this)), Previous(new QToolButton(this)), Next(new QToolButton(this)),
      Status(new QLabel(this)), Lines(new QPlainTextEdit(this)) {
    Pause->setText(tr("暂停"));
    Pause->setCheckable(true);
    Search->setPlaceholderText(tr("查找"));
    Search->setClearButtonEnabled(true);
    Previous->setText(tr("上一个"));
    Next->setText(tr("下一个"));
    Lines->setReadOnly(true);
    Lines->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The view keeps what the store keeps, and no undo history of it.
    Lines->setUndoRedoEnabled(false);
    Lines->setMaximumBlockCount(int(TConsoleLog::Capacity));
    Refused.setForeground(RefusedColor);
    // What changes in the console (its lines, its scroll bar, its status) paints over its own ground alone, not
    // through the pages' frame behind it.
    setAutoFillBackground(true);
    // Of a fixed size, so that a new status text lays nothing out again (and the pages would be painted anew).
    Status->setFixedSize(Status->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 48,
                         Status->fontMetrics().height() + 4);
    auto* tools = new QHBoxLayout;
    tools->setContentsMargins(0, 0, 0, 0);
    for (QWidget* tool : std::initializer_list<QWidget*>{Pause, Talker, Type, RejectedOnly, Search, Previous, Next})
        tools->addWidget(tool);
    tools->addWidget(Status);
    tools->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(tools);
    layout->addWidget(Lines, 1);

    Pending.setSingleShot(true);
    connect(&Pending, &QTimer::timeout, this, [this] { Guard([this] { ShowNow(); }); });
    connect(Pause, &QToolButton::toggled, this, [this] { Guard([this] { ShowNow(); }); });
    for (QComboBox* list : {Talker, Type})
        connect(list, &QComboBox::currentIndexChanged, this, [this] { Guard([this] { ChooseFilter(); }); });
    connect(RejectedOnly, &QCheckBox::toggled, this, [this] { Guard([this] { ChooseFilter(); }); });
    connect(Search, &QLineEdit::textChanged, this, [this] {
        SearchNote.clear();
        ShowStatus();
    });
    connect(Search, &QLineEdit::returnPressed, this, [this] { Guard([this] { Find(false); }); });
    connect(Next, &QToolButton::clicked, this, [this] { Guard([this] { Find(false); }); });
    connect(Previous, &QToolButton::clicked, this, [this] { Guard([this] { Find(true); }); });
}

void TDetailsConsole::Add(std::string_view sentence, std::optional<TRejection> rejected, std::int64_t timeMs) {
    Kept.Add(sentence, rejected, timeMs);
}

bool TDetailsConsole::IsPaused() const {
    return Pause->isChecked();
}

QString TDetailsConsole::LineText(const TConsoleLine& line) {
    QString text = QDateTime::fromMSecsSinceEpoch(line.TimeMs).toString(QStringLiteral("HH:mm:ss.zzz  ")) +
                   QString::fromStdString(PrintableText(line.Text));
    if (line.Rejected) text += tr("  ← 拒收：%1").arg(RejectionName(*line.Rejected));
    return text;
}

void TDetailsConsole::Refresh(std::int64_t nowMs) {
    // Each showing lays out and paints the view anew, which costs more than the few lines it adds: the lines of a
    // fast receiver come in a few showings a second.
    if (ShownMs && nowMs - *ShownMs >= 0 && nowMs - *ShownMs < ShowSpacingMs) {
        if (!Pending.isActive()) Pending.start(int(ShowSpacingMs - (nowMs - *ShownMs)));
        return;
    }
    ShownMs = nowMs;
    ShowNow();
}

void TDetailsConsole::ShowNow() {
    Pending.stop();
    OfferChoices();
    if (!IsPaused() && isVisible()) {
        const std::deque<TConsoleLine>& lines = Kept.Lines();
        // Lines dropped from the store before the view took them: the view starts from what is kept.
        if (!lines.empty() && lines.front().Number > ShownUpTo + 1 && ShownUpTo > 0)
            Rebuild();
        else
            Append(ShownUpTo);
    }
    ShowStatus();
}

void TDetailsConsole::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Guard([this] { ShowNow(); });
}

void TDetailsConsole::Rebuild() {
    Lines->clear();
    Append(0);
}

// The kept lines after the given number that the filter lets through, at the end; the view follows them while it
// is at its end, and stays where the user scrolled to otherwise.
void TDetailsConsole::Append(std::uint64_t after) {
    const std::deque<TConsoleLine>& lines = Kept.Lines();
    ShownUpTo = Kept.Latest();
    if (lines.empty() || lines.back().Number <= after) return;
    QScrollBar& scroll = *Lines->verticalScrollBar();
    const bool following = scroll.value() == scroll.maximum();
    const auto first = std::partition_point(lines.begin(), lines.end(),
                                            [after](const TConsoleLine& line) { return line.Number <= after; });
    QTextCursor cursor(Lines->document());
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    bool empty = Lines->document()->isEmpty();
    for (auto line = first; line != lines.end(); ++line) {
        if (!Filter.Matches(*line)) continue;
        if (!empty) cursor.insertBlock();
        empty = false;
        cursor.insertText(LineText(*line), line->Rejected ? Refused : Plain);
    }
    cursor.endEditBlock();
    if (following) scroll.setValue(scroll.maximum());
}

// The talkers and types met so far, after "all" and in order.
void TDetailsConsole::OfferChoices() {
    const auto offer = [](QComboBox& list, const TConsoleLog::TNames& names) {
        if (list.count() == qsizetype(names.size()) + 1) return;
        const QSignalBlocker quiet(list);
        const QString chosen = list.currentData().toString();
        while (list.count() > 1)
            list.removeItem(1);
        for (const std::string& name : names)
            list.addItem(Latin(name), Latin(name));
        list.setCurrentIndex(std::max(0, list.findData(chosen)));
    };
    offer(*Talker, Kept.Talkers());
    offer(*Type, Kept.Types());
}

void TDetailsConsole::ChooseFilter() {
    TConsoleFilter filter{Talker->currentData().toString().toStdString(), Type->currentData().toString().toStdString(),
                          RejectedOnly->isChecked()};
    if (filter == Filter) return;
    Filter = std::move(filter);
    Rebuild();
    ShowStatus();
}

// From the cursor on (or back), round to the other end once.
void TDetailsConsole::Find(bool backwards) {
    const QString text = Search->text();
    if (text.isEmpty()) return;
    const QTextDocument::FindFlags flags = backwards ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    bool found = Lines->find(text, flags);
    if (!found) {
        Lines->moveCursor(backwards ? QTextCursor::End : QTextCursor::Start);
        found = Lines->find(text, flags);
    }
    SearchNote = found ? QString() : tr("找不到“%1”").arg(text);
    ShowStatus();
}

void TDetailsConsole::ShowStatus() {
    QStringList parts{tr("%n 行", nullptr, Lines->document()->isEmpty() ? 0 : Lines->blockCount())};
    if (IsPaused() && Kept.Latest() > ShownUpTo)
        parts << tr("已暂停，另到 %n 行", nullptr, int(std::min<std::uint64_t>(Kept.Latest() - ShownUpTo, INT_MAX)));
    if (!SearchNote.isEmpty()) parts << SearchNote;
    const QString status = parts.join(tr("，", "between the parts of the console's status"));
    if (Status->text() != status) Status->setText(status);
}
