#pragma once

#include <QString>

namespace vintrak::platform::net {

// The outcome of a signature check: trusted, or the problem in words a user can pass on.
struct Verdict {
    bool trusted = false;
    QString problem;
};

// Whether a downloaded installer carries a valid publisher signature (Authenticode) that
// chains to one of the trusted certificates.
class InstallerVerifier {
public:
    virtual ~InstallerVerifier() = default;

    // `trustedCertificates`: a PEM file of the certificates the signature must chain to.
    virtual Verdict verify(const QString &installer, const QString &trustedCertificates) = 0;
};

// Asks osslsigncode: the file must verify against the trusted certificates alone (the
// system's certificate store plays no part) and the tool must say so.
class OsslsigncodeVerifier final : public InstallerVerifier {
public:
    explicit OsslsigncodeVerifier(QString program = QStringLiteral("osslsigncode"));

    Verdict verify(const QString &installer, const QString &trustedCertificates) override;

private:
    QString m_program;
};

} // namespace vintrak::platform::net
