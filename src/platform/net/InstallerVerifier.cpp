/*
 * Checks an installer's signature by running the configured osslsigncode program as "verify", with
 * the trusted certificates as the only CA file and its two output channels merged. It counts as
 * trusted only with a normal exit, exit code 0, "Signature verification: ok" in the report and no
 * "failed" line. Otherwise the message carries the report lines that problemLines picks out.
 */
#include "platform/net/InstallerVerifier.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

namespace vintrak::platform::net {

namespace {

    // Two minutes.
    constexpr int kVerifyTimeoutMs = 120'000;

    // The lines of the tool's report that say what failed.
    QString problemLines(const QString &report)
    {
        // Static, so it is compiled once. Repeated lines are kept once, in the order first seen;
        // no match gives an empty string.
        static const QRegularExpression telling(QStringLiteral(
            "No signature found|Error:|MISMATCH|unsupported input file|Signature verification: failed"));
        QStringList lines;
        for (const QString &line : report.split(u'\n')) {
            const QString trimmed = line.trimmed();
            if (telling.match(trimmed).hasMatch() && !lines.contains(trimmed))
                lines << trimmed;
        }
        return lines.join(u'\n');
    }

} // namespace

OsslsigncodeVerifier::OsslsigncodeVerifier(QString program)
    : m_program(std::move(program))
{
}

Verdict OsslsigncodeVerifier::verify(const QString &installer, const QString &trustedCertificates)
{
    // Checked before starting the tool, so a missing file gives a plain message and not the tool's
    // output.
    if (!QFileInfo(trustedCertificates).isFile())
        return { false,
            QStringLiteral("The file of trusted certificates %1 is missing, so no installer can be trusted")
                .arg(trustedCertificates) };

    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    // Absolute paths keep the tool independent of the working directory it inherits.
    tool.start(m_program,
        { QStringLiteral("verify"), QStringLiteral("-CAfile"),
            QFileInfo(trustedCertificates).absoluteFilePath(), QStringLiteral("-in"),
            QFileInfo(installer).absoluteFilePath() });
    if (!tool.waitForStarted())
        return { false,
            QStringLiteral("The signature checker %1 cannot be started: %2")
                .arg(m_program, tool.errorString()) };
    // After kill, the wait collects the process so it does not outlive the check.
    if (!tool.waitForFinished(kVerifyTimeoutMs)) {
        tool.kill();
        tool.waitForFinished();
        return { false, QStringLiteral("The signature checker %1 did not finish").arg(m_program) };
    }
    const QString report = QString::fromLocal8Bit(tool.readAll());
    const bool verified = tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0
        && report.contains(QStringLiteral("Signature verification: ok"))
        && !report.contains(QStringLiteral("Signature verification: failed"));
    if (verified)
        return { true, {} };
    const QString problem = problemLines(report);
    // The problem lines follow ":\n"; nothing is appended when there are none.
    return { false,
        QStringLiteral("The signature of %1 does not verify against the trusted certificates in %2%3")
            .arg(installer, trustedCertificates,
                problem.isEmpty() ? QString() : QStringLiteral(":\n") + problem) };
}

} // namespace vintrak::platform::net
