// The host's own windows: the debug window keeps its lines across closing, MessageDlg shows
// the buttons a script asks for and answers with the modal result of the one pressed, and
// file-open filters of the scripts become Qt's name filters.
#include "platform/pascal/Engine.h"
#include "scripting/DebugForm.h"
#include "scripting/ScriptWindows.h"

#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace vintrak;

TEST(ScriptWindows, TheDebugWindowIsMadeOnceAndKeepsItsLinesWhenClosed)
{
    ScriptWindows windows;
    // No debug form exists before the first line is added.
    EXPECT_EQ(windows.debugForm(), nullptr) << "made at its first use";
    // The first added line makes the form and shows it.
    windows.addDebugLine(QStringLiteral("one"));
    TDebugForm *form = windows.debugForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("DebugForm"));
    EXPECT_EQ(form->size(), QSize(565, 322));
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->isModal());
    EXPECT_EQ(form->DebugMemo()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    // Closing only hides the form; the next line brings back the same object with its earlier
    // lines.
    form->close();
    EXPECT_FALSE(form->isVisible());
    windows.addDebugLine(QString::fromUtf8("สอง"));
    EXPECT_EQ(windows.debugForm(), form);
    EXPECT_TRUE(form->isVisible());
    // Lines are joined by newlines, and the Thai line must come back unchanged.
    EXPECT_EQ(form->DebugMemo()->toPlainText(), QString::fromUtf8("one\nสอง"));

    // Adding a line to a minimized form restores it.
    form->showMinimized();
    windows.addDebugLine(QStringLiteral("three"));
    EXPECT_FALSE(form->isMinimized());
}

TEST(ScriptWindows, FileFiltersBecomeQtNameFilters)
{
    // Each filter is a bar-separated list of description and pattern pairs. Patterns separated by
    // semicolons become space-separated, "*.*" becomes "*", and a string with no bar yields no
    // filter.
    const struct {
        const char *filter;
        QStringList expected;
    } cases[] = {
        { "all|*.*", { "all (*)" } },
        { "Excel|*.xls;*.xlsx|Text|*.txt", { "Excel (*.xls *.xlsx)", "Text (*.txt)" } },
        { "odd", {} },
    };
    for (const auto &c : cases)
        EXPECT_EQ(qtNameFilters(QString::fromUtf8(c.filter)), c.expected) << c.filter;
}

TEST(ScriptWindows, MessageDlgOffersTheScriptsButtonsAndAnswersWithTheModalResult)
{
    using platform::pascal::DialogRequest;
    ScriptWindows windows;
    QStringList offered;
    // press queues a click for the box that showDialog will open; text is captured by value
    // because press returns before the timer fires.
    auto press = [&](const QString &text) {
        QTimer::singleShot(0, [&offered, text] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr) << "no message box";
            // offered is cleared each time, so it holds only the latest box's buttons.
            offered.clear();
            for (QAbstractButton *button : box->buttons())
                offered << button->text();
            for (QAbstractButton *button : box->buttons()) {
                if (button->text() == text)
                    button->click();
            }
        });
    };
    // Three bits are set, and three buttons are expected to be offered.
    DialogRequest question { DialogRequest::Kind::MessageDlg, QStringLiteral("Save?"),
        DialogRequest::Confirmation, (1u << 0) | (1u << 1) | (1u << 3) };
    press(QStringLiteral("&No"));
    // Pressing No must make showDialog return 7.
    EXPECT_EQ(windows.showDialog(question), 7);
    // Sorting makes the check independent of the order in which the box lays out its buttons.
    offered.sort();
    EXPECT_EQ(offered, QStringList({ "&No", "&Yes", "Cancel" }));
    press(QStringLiteral("Cancel"));
    // Pressing Cancel returns 2.
    EXPECT_EQ(windows.showDialog(question), 2);
    press(QStringLiteral("OK"));
    // ShowMessage offers OK, and pressing it returns 1.
    EXPECT_EQ(
        windows.showDialog(DialogRequest { DialogRequest::Kind::ShowMessage, QStringLiteral("Done") }), 1);
}
