// The host's own windows: the debug window keeps its lines across closing, and file-open
// filters of the scripts become Qt's name filters.
#include "scripting/DebugForm.h"
#include "scripting/ScriptWindows.h"

#include <QPlainTextEdit>

#include <gtest/gtest.h>

using namespace vintrak;

TEST(ScriptWindows, TheDebugWindowIsMadeOnceAndKeepsItsLinesWhenClosed)
{
    ScriptWindows windows;
    EXPECT_EQ(windows.debugForm(), nullptr) << "made at its first use";
    windows.addDebugLine(QStringLiteral("one"));
    TDebugForm *form = windows.debugForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("DebugForm"));
    EXPECT_EQ(form->size(), QSize(565, 322));
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->isModal());
    EXPECT_EQ(form->DebugMemo()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    form->close();
    EXPECT_FALSE(form->isVisible());
    windows.addDebugLine(QString::fromUtf8("สอง"));
    EXPECT_EQ(windows.debugForm(), form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->DebugMemo()->toPlainText(), QString::fromUtf8("one\nสอง"));

    form->showMinimized();
    windows.addDebugLine(QStringLiteral("three"));
    EXPECT_FALSE(form->isMinimized());
}

TEST(ScriptWindows, FileFiltersBecomeQtNameFilters)
{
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
