// The desktop opener receives the document as one argument, untouched by any shell.
#include "platform/os/XdgShellOpener.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using vintrak::platform::os::XdgShellOpener;

namespace {

class XdgShellOpenerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A stand-in opener that writes its argument count and arguments, one a line.
        m_opener = m_dir.filePath("opener");
        QFile script(m_opener);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n"
                     "printf '%s\\n' \"$#\" \"$@\" > \"$0.out.tmp\" && mv \"$0.out.tmp\" \"$0.out\"\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QStringList receivedLines() const
    {
        QFile out(m_opener + ".out");
        QDeadlineTimer deadline(10000);
        while (!out.exists() && !deadline.hasExpired())
            QThread::msleep(10);
        if (!out.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(out.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    // A stand-in opener of the given body instead.
    QString writeOpener(const QByteArray &body)
    {
        QFile script(m_opener);
        if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {};
        script.write("#!/bin/sh\n" + body + "\n");
        return m_opener;
    }

    QTemporaryDir m_dir;
    QString m_opener;
};

} // namespace

TEST_F(XdgShellOpenerTest, PathWithBlanksAndShellCharactersArrivesAsOneAbsoluteArgument)
{
    XdgShellOpener opener(m_opener);
    const QString current = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    const bool started = opener.openFile(QStringLiteral("-export $(id); 'a' \"b\".xls"));
    QDir::setCurrent(current);
    ASSERT_TRUE(started);
    EXPECT_EQ(receivedLines(),
        QStringList({ "1", m_dir.filePath(QStringLiteral("-export $(id); 'a' \"b\".xls")) }));
}

TEST_F(XdgShellOpenerTest, WebAddressIsPassedEncoded)
{
    XdgShellOpener opener(m_opener);
    ASSERT_TRUE(opener.openUrl(QUrl(QStringLiteral("https://example.org/a page?q=1"))));
    EXPECT_EQ(receivedLines(), QStringList({ "1", "https://example.org/a%20page?q=1" }));
}

TEST_F(XdgShellOpenerTest, NothingToOpenStartsNothing)
{
    XdgShellOpener opener(m_opener);
    EXPECT_FALSE(opener.openFile(QString()));
    EXPECT_FALSE(opener.openUrl(QUrl()));
    EXPECT_FALSE(opener.openUrl(QUrl(QStringLiteral("relative/page.html"))));
    EXPECT_FALSE(XdgShellOpener(m_dir.filePath("no-such-opener")).openFile("/tmp/x.xls"));
    QThread::msleep(50);
    EXPECT_FALSE(QFile::exists(m_opener + ".out"));
}

// Started means the opener said so: its own failure (xdg-open's 1 to 4: bad arguments, no
// such file, no program for it, the program failed) or its end by a signal is no start.
TEST_F(XdgShellOpenerTest, TheOpenersOwnAnswerDecides)
{
    const std::pair<QByteArray, bool> cases[] = {
        { "exit 0", true },
        { "exit 1", false },
        { "exit 3", false },
        { "exit 4", false },
        { "kill -9 $$", false },
    };
    for (const auto &[body, opened] : cases) {
        XdgShellOpener opener(writeOpener(body));
        EXPECT_EQ(opener.openFile(m_dir.filePath("setup.exe")), opened) << body.constData();
    }
}

// Without a desktop opener of its own, xdg-open runs the program and answers when it ends:
// still running at the deadline is started, and it is not stopped.
TEST_F(XdgShellOpenerTest, AnOpenerStillRunningAtTheDeadlineIsStartedAndKeepsRunning)
{
    XdgShellOpener opener(writeOpener("sleep 2; touch \"$0.ran\"; exit 4"), std::chrono::milliseconds(100));
    EXPECT_TRUE(opener.openFile(m_dir.filePath("setup.exe")));
    EXPECT_FALSE(QFile::exists(m_opener + ".ran")); // not waited for to the end
    QDeadlineTimer deadline(10000);
    while (!QFile::exists(m_opener + ".ran") && !deadline.hasExpired())
        QThread::msleep(10);
    EXPECT_TRUE(QFile::exists(m_opener + ".ran"));
}
