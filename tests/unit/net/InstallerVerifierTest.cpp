// The installer check on images signed with test keys made for the test.
#include "platform/net/InstallerVerifier.h"

#include "vintrak_test/LocalWebServer.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vintrak::test {
namespace {

    using platform::net::OsslsigncodeVerifier;

    // One verifier is run over eight cases that differ only in the installer path and the trusted
    // certificate path. Only the first case may be trusted, and each refusal must carry a problem
    // text naming the reason.
    TEST(InstallerVerifier, OnlyAnIntactSignatureUnderTheTrustedRootIsTrusted)
    {
        const TestInstallers &files = TestInstallers::get();
        // Holds the altered copy, the non-program file and the two paths that are never created;
        // all of it is removed when the test ends.
        QTemporaryDir dir;
        const QString tampered = dir.filePath("tampered.exe");
        // The byte is changed in a copy, so the signed original stays intact for the other cases
        // that use it.
        ASSERT_TRUE(QFile::copy(files.signedInstaller(), tampered));
        {
            // The inner scope closes the file before the verifier reads it, so the changed byte is
            // on disk by then.
            QFile image(tampered);
            ASSERT_TRUE(image.open(QIODevice::ReadWrite));
            image.seek(0x200); // the code section, which the signature covers
            // Only covered bytes change and the signature stays in place, so the expected refusal
            // is a digest mismatch rather than a missing signature.
            image.write("\x90", 1);
        }
        // An HTML body saved under an .exe name: a readable file that is not a program image.
        const QString garbage = dir.filePath("garbage.exe");
        {
            QFile text(garbage);
            ASSERT_TRUE(text.open(QIODevice::WriteOnly));
            text.write("<html>not found</html>");
        }

        // problem is a substring the verdict's text must contain. The empty string matches any
        // text, so for the trusted case the emptiness check below does the real work.
        struct Case {
            const char *name;
            QString installer;
            QString trusted;
            bool expected;
            const char *problem;
        };
        const Case cases[] = {
            { "signed under the trusted root", files.signedInstaller(), files.trusted(), true, "" },
            { "no signature", files.unsignedInstaller(), files.trusted(), false, "No signature found" },
            { "another root", files.signedByOther(), files.trusted(), false, "unable to get local issuer" },
            { "trusting only the other root", files.signedInstaller(), files.other(), false, "local issuer" },
            { "changed after signing", tampered, files.trusted(), false, "MISMATCH" },
            { "not a program", garbage, files.trusted(), false, "does not verify" },
            { "no certificate file", files.signedInstaller(), dir.filePath("none.pem"), false, "is missing" },
            { "no installer", dir.filePath("gone.exe"), files.trusted(), false, "does not verify" },
        };
        // A single verifier object serves every case, so each verdict must stand on its own call.
        OsslsigncodeVerifier verifier;
        for (const Case &c : cases) {
            const auto verdict = verifier.verify(c.installer, c.trusted);
            EXPECT_EQ(verdict.trusted, c.expected) << c.name << ": " << verdict.problem.toStdString();
            EXPECT_TRUE(verdict.problem.contains(QString::fromLatin1(c.problem)))
                << c.name << ": " << verdict.problem.toStdString();
            // Trust and an empty problem text go together: a trusted verdict has none, and a
            // refused one always has some.
            EXPECT_EQ(verdict.problem.isEmpty(), c.expected) << c.name;
        }
    }

    // When the checker program cannot be launched, the verdict must be a refusal with a reason,
    // never trust by default.
    TEST(InstallerVerifier, AMissingCheckerIsAProblemNotATrust)
    {
        const TestInstallers &files = TestInstallers::get();
        // The constructor argument is the path of the checker program to run; here it points to
        // nothing.
        const auto verdict = OsslsigncodeVerifier("/nonexistent/osslsigncode")
                                 .verify(files.signedInstaller(), files.trusted());
        EXPECT_FALSE(verdict.trusted);
        EXPECT_TRUE(verdict.problem.contains("cannot be started")) << verdict.problem.toStdString();
    }

} // namespace
} // namespace vintrak::test
