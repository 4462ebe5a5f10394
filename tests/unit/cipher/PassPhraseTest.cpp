/*
 * Checks readPassPhrase on files written into temporary folders: trailing blanks and the line
 * break after the phrase are dropped while leading spaces and Thai text are kept, and a missing
 * file, or one holding only blanks and line breaks, raises PassPhraseError with the file's path in
 * its message.
 */
#include "platform/cipher/PassPhrase.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using vintrak::platform::cipher::PassPhraseError;
using vintrak::platform::cipher::readPassPhrase;

namespace {

// Writes the bytes under one fixed name and returns the path; EXPECT is used because an ASSERT
// cannot leave a function that returns a value, and WriteOnly truncates, so repeated calls on one
// folder replace the file.
QString writeFile(const QTemporaryDir &folder, const QByteArray &contents)
{
    const QString path = folder.filePath("settings-pass-phrase");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
    return path;
}

TEST(PassPhrase, TrailingBlanksAndLineBreakAreNotPartOfIt)
{
    const std::pair<QByteArray, QString> cases[] = {
        { "tst.fixtures.2468", "tst.fixtures.2468" },
        { "tst.fixtures.2468\n", "tst.fixtures.2468" },
        { "tst.fixtures.2468\r\n", "tst.fixtures.2468" },
        { "tst.fixtures.2468 \t \r\n", "tst.fixtures.2468" },
        { " spaced phrase \n", " spaced phrase" },
        { "กขค.ทดสอบรหัส.1234\n", QStringLiteral("กขค.ทดสอบรหัส.1234") },
    };
    for (const auto &[contents, phrase] : cases) {
        // A new temporary folder for each case, so no case reads a file left by the one before.
        QTemporaryDir folder;
        EXPECT_EQ(readPassPhrase(writeFile(folder, contents)), phrase) << contents.constData();
    }
}

TEST(PassPhrase, MissingOrEmptyFileIsAnErrorNamingIt)
{
    QTemporaryDir folder;
    const QString missing = folder.filePath("settings-pass-phrase");
    EXPECT_THROW(readPassPhrase(missing), PassPhraseError);
    try {
        readPassPhrase(missing);
    } catch (const PassPhraseError &error) {
        EXPECT_NE(QString::fromUtf8(error.what()).indexOf(missing), -1) << error.what();
    }
    // An empty file, a lone line break, or blanks only: each must be rejected with its path named.
    for (const QByteArray &empty :
        { QByteArray(), QByteArray("\n"), QByteArray("\r\n"), QByteArray(" "), QByteArray(" \t \n") }) {
        const QString path = writeFile(folder, empty);
        try {
            readPassPhrase(path);
            ADD_FAILURE() << "accepted " << empty.toHex().constData();
        } catch (const PassPhraseError &error) {
            EXPECT_NE(QString::fromUtf8(error.what()).indexOf(path), -1) << error.what();
        }
    }
}

} // namespace
