#pragma once

#include "platform/ini/CodePage.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace vintrak::platform::ini {

// A file that cannot be read or written, or a name or value that an INI line
// cannot hold.
class IniError : public error::Error {
public:
    using Error::Error;
};

// An INI file as the Windows profile functions see it: "[section]" lines and
// "key=value" lines below them, names compared without regard to case, values
// trimmed of blanks, lines starting with ';' and any other line ignored.
//
// The file is held as its lines of bytes. A write changes only the line of the
// key it writes (or adds one), so comments, unknown lines, other keys and the
// line endings stay exactly as they were.
//
// A UTF-8 byte-order mark in front of the first line is no part of it, and is
// written back as it was.
//
// Names compare case-insensitively in ASCII letters, which in code page 874 are
// the only letters that have case. A key that occurs twice is read from its
// first occurrence; a section that occurs twice is searched as one.
class IniFile {
public:
    explicit IniFile(CodePage codePage);

    static IniFile fromBytes(const QByteArray &bytes, CodePage codePage);
    // A missing file reads as an empty one, as the profile functions treat it.
    static IniFile fromFile(const QString &path, CodePage codePage);

    // Empty optional when the key is missing; an empty text when it is present
    // without a value. A value whose bytes are no text in the code page throws
    // CodePageError.
    std::optional<QString> value(const QString &section, const QString &key) const;
    QString value(const QString &section, const QString &key, const QString &defaultValue) const;

    // Replaces the key's value in place, or adds the key at the end of its
    // section, or adds the section at the end of the file. Throws IniError for a
    // name or value that the line could not give back, CodePageError for text
    // outside the code page.
    void setValue(const QString &section, const QString &key, const QString &value);

    QByteArray toBytes() const;
    // Writes a temporary file in the same folder and renames it over the path,
    // so a reader never sees half a file.
    void writeFile(const QString &path) const;

private:
    struct Line {
        QByteArray text; // without its line ending
        QByteArray ending; // empty only for a last line without one
    };

    std::optional<qsizetype> findKey(const QByteArray &section, const QByteArray &key) const;
    std::optional<qsizetype> findSection(const QByteArray &section) const;
    qsizetype endOfSection(qsizetype header) const;
    void insertLine(qsizetype index, const QByteArray &text);

    CodePage m_codePage;
    QByteArray m_byteOrderMark; // as the file began, written back in front
    QList<Line> m_lines;
    QByteArray m_lineEnding = "\r\n"; // for added lines: the file's own, else the Windows one
};

} // namespace vintrak::platform::ini
