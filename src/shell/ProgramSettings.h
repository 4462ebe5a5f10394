#pragma once

#include <QString>
#include <QUrl>

namespace vintrak {

// What the deployment sets in Vintrak.ini of the program folder, section "Vintrak". Each
// value is read from the file as it stands at the moment it is asked for; a key that is
// missing or empty is not set, and no address is built into the program. An address that is
// no http or https address throws platform::error::Error naming the file and the key.
class ProgramSettings {
public:
    explicit ProgramSettings(QString fileName);

    QString fileName() const { return m_fileName; }

    // `internet_probe`: the web address that the update asks whether the internet is
    // reachable; empty when not set (the system's own word then decides).
    QUrl internetProbe() const;
    // `maker_page`: the maker's web page that the logo opens; empty when not set.
    QUrl makerPage() const;
    // `patch_filename`: the file name under which Zenvir's patch rows name this program;
    // `runningFile`, the running program's own file name, when not set.
    QString patchFileName(const QString &runningFile) const;

private:
    QUrl address(const QString &key) const;
    QString value(const QString &key) const;

    QString m_fileName;
};

} // namespace vintrak
