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
