#include "platform/forms/ControlLines.h"

#include "platform/forms/RadioGroup.h"
#include "platform/pascal/ScriptError.h"

#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalBlocker>

namespace vintrak::platform::forms {

namespace {

    [[noreturn]] void failNoLines(const QObject &control)
    {
        throw pascal::RuntimeError(QStringLiteral("EInvalidOperation"),
            QStringLiteral("%1 holds no lines").arg(control.objectName()));
    }

    // The entries from `keep` on are replaced by the rest of `lines`.
    template <class RemoveFrom, class Append>
    void replaceTail(qsizetype current, const QStringList &old, const QStringList &lines,
        RemoveFrom removeFrom, Append append)
    {
        qsizetype keep = 0;
        while (keep < current && keep < lines.size() && old[keep] == lines[keep])
            ++keep;
        removeFrom(keep);
        for (qsizetype i = keep; i < lines.size(); ++i)
            append(lines[i]);
    }

} // namespace

QStringList controlLines(const QObject &control)
{
    if (const auto *combo = qobject_cast<const QComboBox *>(&control)) {
        QStringList lines;
        for (int i = 0; i < combo->count(); ++i)
            lines.append(combo->itemText(i));
        return lines;
    }
    if (const auto *list = qobject_cast<const QListWidget *>(&control)) {
        QStringList lines;
        for (int i = 0; i < list->count(); ++i)
            lines.append(list->item(i)->text());
        return lines;
    }
    if (const auto *memo = qobject_cast<const QPlainTextEdit *>(&control)) {
        QStringList lines = memo->toPlainText().split(u'\n');
        if (lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
    if (const auto *group = qobject_cast<const RadioGroup *>(&control))
        return group->items();
    failNoLines(control);
}

void setControlLines(QObject &control, const QStringList &lines)
{
    if (auto *combo = qobject_cast<QComboBox *>(&control)) {
        const QSignalBlocker quiet(combo);
        const QStringList old = controlLines(control);
        replaceTail(
            combo->count(), old, lines,
            [combo](qsizetype from) {
                while (combo->count() > from)
                    combo->removeItem(combo->count() - 1);
            },
            [combo](const QString &line) { combo->addItem(line); });
    } else if (auto *list = qobject_cast<QListWidget *>(&control)) {
        const QSignalBlocker quiet(list);
        const QStringList old = controlLines(control);
        replaceTail(
            list->count(), old, lines,
            [list](qsizetype from) {
                while (list->count() > from)
                    delete list->takeItem(list->count() - 1);
            },
            [list](const QString &line) { list->addItem(line); });
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(&control)) {
        memo->setPlainText(lines.join(u'\n'));
    } else if (auto *group = qobject_cast<RadioGroup *>(&control)) {
        group->setItems(lines);
    } else {
        failNoLines(control);
    }
}

bool linesKeepObjects(const QObject &control)
{
    return !qobject_cast<const QPlainTextEdit *>(&control);
}

} // namespace vintrak::platform::forms
