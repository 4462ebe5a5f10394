#include "shell/OptionsFile.h"

#include "data/SettingsRows.h"
#include "platform/ini/IniFile.h"

#include <QFileInfo>

namespace vintrak {

using platform::ini::CodePage;
using platform::ini::IniFile;

namespace {

    const QString kSection = QStringLiteral("BEGIN");

} // namespace

OptionsFile::OptionsFile(QString path)
    : m_path(std::move(path))
{
}

std::optional<StartOptions> OptionsFile::read() const
{
    if (!QFileInfo(m_path).isFile())
        return std::nullopt;
    const IniFile file = IniFile::fromFile(m_path, CodePage::cp874());
    // A value that is no text in the code page takes the default: one bad byte must not
    // stop the start.
    const auto on = [&file](const char *key) {
        try {
            return file.value(kSection, QString::fromLatin1(key), QStringLiteral("N")) == u"Y";
        } catch (const platform::ini::CodePageError &) {
            return false;
        }
    };
    return StartOptions { true, on("CVD_Risk_show"), on("CVD_Risk_show2"), on("ipt_oper_show") };
}

void OptionsFile::write(const StartOptions &options) const
{
    IniFile file = IniFile::fromFile(m_path, CodePage::cp874());
    file.setValue(kSection, QStringLiteral("Auto_close"), QStringLiteral("Y"));
    file.setValue(kSection, QStringLiteral("CVD_Risk_show"), BoolToYN(options.CVD_Risk_show));
    file.setValue(kSection, QStringLiteral("CVD_Risk_show2"), BoolToYN(options.CVD_Risk_show2));
    file.setValue(kSection, QStringLiteral("ipt_oper_show"), BoolToYN(options.ipt_oper_show));
    file.writeFile(m_path);
}

} // namespace vintrak
