#pragma once

#include "platform/ini/CodePage.h"

#include <QString>

#include <optional>

namespace vintrak::platform::ini {

// A settings storage on one INI file, for windows that keep small states between runs.
// A value is named by a path: its last part (after the last backslash) is the key, the
// parts before it the section ("rabies_36_f\printReport": section "rabies_36_f", key
// "printReport"); a path without a section part lands in "Globals". Every write goes to the
// file at once, and every read sees the file as it is now, so two windows, or a hand edit,
// never work from a stale copy.
class IniFileStorage {
public:
    IniFileStorage(QString fileName, CodePage codePage);

    QString fileName() const { return m_fileName; }

    // Empty when the file or the value is missing. Throws CodePageError for bytes that are
    // no text in the code page.
    std::optional<QString> readString(const QString &path) const;
    // True for "TRUE", "YES" or "Y", false for "FALSE", "NO" or "N" (letter case aside);
    // anything else, or no value, gives the default.
    bool readBoolean(const QString &path, bool defaultValue) const;

    // Throw IniError when the file cannot be written.
    void writeString(const QString &path, const QString &value);
    void writeBoolean(const QString &path, bool value); // "TRUE" or "FALSE"

private:
    CodePage m_codePage;
    QString m_fileName;
};

} // namespace vintrak::platform::ini
