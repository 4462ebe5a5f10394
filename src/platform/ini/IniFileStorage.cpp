#include "platform/ini/IniFileStorage.h"

#include "platform/ini/IniFile.h"

namespace vintrak::platform::ini {

namespace {

    struct ValueName {
        QString section;
        QString key;
    };

    ValueName split(const QString &path)
    {
        QString trimmed = path;
        while (trimmed.startsWith(u'\\'))
            trimmed.remove(0, 1);
        const qsizetype last = trimmed.lastIndexOf(u'\\');
        if (last < 0)
            return { QStringLiteral("Globals"), trimmed };
        QString section = trimmed.left(last);
        while (section.endsWith(u'\\'))
            section.chop(1);
        return { section.isEmpty() ? QStringLiteral("Globals") : section, trimmed.mid(last + 1) };
    }

} // namespace

IniFileStorage::IniFileStorage(QString fileName, CodePage codePage)
    : m_codePage(std::move(codePage))
    , m_fileName(std::move(fileName))
{
}

std::optional<QString> IniFileStorage::readString(const QString &path) const
{
    const ValueName name = split(path);
    return IniFile::fromFile(m_fileName, m_codePage).value(name.section, name.key);
}

bool IniFileStorage::readBoolean(const QString &path, bool defaultValue) const
{
    const QString text = readString(path).value_or(QString()).toUpper();
    if (text == u"TRUE" || text == u"YES" || text == u"Y")
        return true;
    if (text == u"FALSE" || text == u"NO" || text == u"N")
        return false;
    return defaultValue;
}

void IniFileStorage::writeString(const QString &path, const QString &value)
{
    const ValueName name = split(path);
    IniFile file = IniFile::fromFile(m_fileName, m_codePage);
    file.setValue(name.section, name.key, value);
    file.writeFile(m_fileName);
}

void IniFileStorage::writeBoolean(const QString &path, bool value)
{
    writeString(path, value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
}

} // namespace vintrak::platform::ini
