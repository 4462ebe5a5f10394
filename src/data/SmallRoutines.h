#pragma once

#include "platform/format/FormatSettings.h"
#include "platform/os/KeyboardLayouts.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace vintrak {

// Every occurrence of `search` (case-sensitive, scanning from the left and
// never into an inserted replacement) replaced; an empty search changes nothing.
QString ReplaceEvery(const QString &text, const QString &search, const QString &replacement);

// Field n (1 to 10) of a colon-separated text; a single blank when the text
// cannot hold it. One leading colon is dropped first.
QString ColonToken(const QString &text, int n);

// Field n (1 to 20) of a colon-separated text, as ColonToken, except that a
// text without any colon is its own field 1 (and has no other: empty).
QString GetDelimitedField(const QString &text, int n);

// Zeros prepended up to `length` characters; a longer text stays as it is.
QString PadLeftZeros(const QString &text, int length);

// The settings FormatDateTimeEx writes with on this workstation: those of a
// Thai workstation when the system locale is Thai; otherwise US English, whose
// e-specifiers give the Buddhist-era year only when `buddhistEra` (a setting
// of the deployment) asks for it.
platform::format::FormatSettings workstationFormatSettings(const QLocale &systemLocale, bool buddhistEra);

// The platform's date-time formatting ("yyyy-mm-dd hh:nn:ss", "d/mm/eeee", ...)
// with the workstation's settings.
QString FormatDateTimeEx(
    const QString &format, const QDateTime &moment, const platform::format::FormatSettings &settings);

// A new random GUID in braces, upper-case: {8-4-4-4-12}.
QString NewGUIDString();

// The user's private work folder, with its trailing separator. Throws
// platform::os::OsError when the folder cannot be made safe.
QString GetTempFolder();

// The computer name. Throws platform::os::OsError "Computer name not detected".
QString GetComputerNameStr();

// Deletes the files of the mask's folder whose names match the mask's last
// part ("*" any run of characters, "?" one character); folders are skipped and
// never entered. Stops at the first file that cannot be deleted. False when
// nothing matches or a deletion failed.
bool DeleteFilesByMask(const QString &mask);

// The Thai layout for "THAI" (any letter case), US English for any other
// name. Errors of the switch are ignored.
void SetInputLanguage(const QString &languageName, platform::os::KeyboardLayouts &layouts,
    const platform::os::InputLanguageLayouts &loaded);

// Kept for its callers: the visit needs no refresh here.
void ResyncVisit(const QString &visitNumber);

} // namespace vintrak
