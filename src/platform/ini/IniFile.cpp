#include "platform/ini/IniFile.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace vintrak::platform::ini {

namespace {

    bool isBlank(char c)
    {
        return c == ' ' || c == '\t' || c == '\r';
    }

    QByteArrayView trimmed(QByteArrayView text)
    {
        while (!text.isEmpty() && isBlank(text.front()))
            text = text.sliced(1);
        while (!text.isEmpty() && isBlank(text.back()))
            text.chop(1);
        return text;
    }

    char asciiLower(char c)
    {
        return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    }

    bool sameName(QByteArrayView a, QByteArrayView b)
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
            [](char x, char y) { return asciiLower(x) == asciiLower(y); });
    }

    // header -> blanks "[" name "]" anything
    std::optional<QByteArrayView> sectionHeader(QByteArrayView line)
    {
        line = trimmed(line);
        const qsizetype close = line.indexOf(']');
        if (!line.startsWith('[') || close < 0)
            return std::nullopt;
        return trimmed(line.sliced(1, close - 1));
    }

    struct KeyLine {
        QByteArrayView key;
        QByteArrayView value;
        qsizetype valueStart; // where a new value replaces the old one
    };

    // key line -> blanks key blanks "=" blanks value blanks, key not starting with ';' or '['
    std::optional<KeyLine> keyLine(QByteArrayView line)
    {
        const QByteArrayView content = trimmed(line);
        const qsizetype equals = line.indexOf('=');
        if (content.startsWith(';') || content.startsWith('[') || equals < 0)
            return std::nullopt;
        const QByteArrayView key = trimmed(line.first(equals));
        if (key.isEmpty())
            return std::nullopt;
        qsizetype valueStart = equals + 1;
        while (valueStart < line.size() && isBlank(line[valueStart]))
            ++valueStart;
        return KeyLine { key, trimmed(line.sliced(equals + 1)), valueStart };
    }

    // A name must read back from the line it is written into.
    bool isWritableName(const QString &name, QStringView forbidden)
    {
        return !name.isEmpty() && name == name.trimmed()
            && std::none_of(name.begin(), name.end(), [&](QChar c) { return forbidden.contains(c); });
    }

    IniError unwritableName(const QString &name, const char *what)
    {
        return IniError(
            QStringLiteral("\"%1\" cannot be written as an INI %2 name.").arg(name, QLatin1String(what)));
    }

} // namespace

IniFile::IniFile(CodePage codePage)
    : m_codePage(std::move(codePage))
{
}

IniFile IniFile::fromBytes(const QByteArray &bytes, CodePage codePage)
{
    IniFile file(std::move(codePage));
    // Editors that save UTF-8 put a byte-order mark in front; it would hide the first section.
    static const QByteArray kByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");
    qsizetype start = 0;
    if (bytes.startsWith(kByteOrderMark)) {
        file.m_byteOrderMark = kByteOrderMark;
        start = kByteOrderMark.size();
    }
    while (start < bytes.size()) {
        const qsizetype newline = bytes.indexOf('\n', start);
        if (newline < 0) {
            file.m_lines.append({ bytes.sliced(start), {} });
            break;
        }
        const qsizetype end = newline > start && bytes[newline - 1] == '\r' ? newline - 1 : newline;
        file.m_lines.append({ bytes.sliced(start, end - start), bytes.sliced(end, newline + 1 - end) });
        start = newline + 1;
    }
    if (!file.m_lines.isEmpty() && !file.m_lines.first().ending.isEmpty())
        file.m_lineEnding = file.m_lines.first().ending;
    return file;
}

IniFile IniFile::fromFile(const QString &path, CodePage codePage)
{
    QFile file(path);
    if (!file.exists())
        return IniFile(std::move(codePage));
    if (!file.open(QIODevice::ReadOnly))
        throw IniError(QStringLiteral("The file %1 cannot be read: %2").arg(path, file.errorString()));
    return fromBytes(file.readAll(), std::move(codePage));
}

std::optional<QString> IniFile::value(const QString &section, const QString &key) const
{
    const auto index = findKey(m_codePage.encode(section), m_codePage.encode(key));
    if (!index)
        return std::nullopt;
    return m_codePage.decode(keyLine(m_lines[*index].text)->value);
}

QString IniFile::value(const QString &section, const QString &key, const QString &defaultValue) const
{
    return value(section, key).value_or(defaultValue);
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    if (!isWritableName(section, u"]\r\n"))
        throw unwritableName(section, "section");
    if (!isWritableName(key, u"=\r\n") || key.startsWith(u';') || key.startsWith(u'['))
        throw unwritableName(key, "key");
    if (value.contains(u'\r') || value.contains(u'\n'))
        throw IniError(
            QStringLiteral("The value of %1 in section %2 cannot hold a line break.").arg(key, section));

    const QByteArray sectionBytes = m_codePage.encode(section);
    const QByteArray keyBytes = m_codePage.encode(key);
    const QByteArray valueBytes = m_codePage.encode(value);

    if (const auto index = findKey(sectionBytes, keyBytes)) {
        Line &line = m_lines[*index];
        line.text = line.text.first(keyLine(line.text)->valueStart) + valueBytes;
        return;
    }
    const QByteArray keyText = keyBytes + '=' + valueBytes;
    if (const auto header = findSection(sectionBytes)) {
        insertLine(endOfSection(*header), keyText);
        return;
    }
    if (!m_lines.isEmpty() && !trimmed(m_lines.last().text).isEmpty())
        insertLine(m_lines.size(), {});
    insertLine(m_lines.size(), '[' + sectionBytes + ']');
    insertLine(m_lines.size(), keyText);
}

QByteArray IniFile::toBytes() const
{
    QByteArray bytes = m_byteOrderMark;
    for (const Line &line : m_lines)
        bytes += line.text + line.ending;
    return bytes;
}

void IniFile::writeFile(const QString &path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(toBytes()) < 0 || !file.commit())
        throw IniError(QStringLiteral("The file %1 cannot be written: %2").arg(path, file.errorString()));
}

std::optional<qsizetype> IniFile::findKey(const QByteArray &section, const QByteArray &key) const
{
    bool inSection = false;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (const auto name = sectionHeader(m_lines[i].text)) {
            inSection = sameName(*name, section);
            continue;
        }
        if (const auto line = keyLine(m_lines[i].text); inSection && line && sameName(line->key, key))
            return i;
    }
    return std::nullopt;
}

std::optional<qsizetype> IniFile::findSection(const QByteArray &section) const
{
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (const auto name = sectionHeader(m_lines[i].text); name && sameName(*name, section))
            return i;
    }
    return std::nullopt;
}

// Just after the section's last key, so blank lines and comments that lead into
// the next section stay in front of it.
qsizetype IniFile::endOfSection(qsizetype header) const
{
    qsizetype end = header + 1;
    for (qsizetype i = header + 1; i < m_lines.size() && !sectionHeader(m_lines[i].text); ++i) {
        if (keyLine(m_lines[i].text))
            end = i + 1;
    }
    return end;
}

void IniFile::insertLine(qsizetype index, const QByteArray &text)
{
    if (index > 0 && m_lines[index - 1].ending.isEmpty())
        m_lines[index - 1].ending = m_lineEnding;
    m_lines.insert(index, { text, m_lineEnding });
}

} // namespace vintrak::platform::ini
