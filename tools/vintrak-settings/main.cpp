// vintrak-settings: writes and reads the connection settings file CF-WIN32.INI
// under a pass phrase read from standard input, so that no secret appears in
// the process list. Reading never shows the password, only whether it is set.

#include "platform/cipher/PassPhrase.h"
#include "platform/cipher/SettingsCipher.h"
#include "platform/error/Error.h"
#include "platform/ini/IniFile.h"
#include "shell/ConnectionValueRules.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <optional>

namespace {

using vintrak::ValueShape;
using vintrak::platform::cipher::SettingsCipher;
using vintrak::platform::cipher::UnreadableValueError;
using vintrak::platform::error::Error;
using vintrak::platform::ini::CodePage;
using vintrak::platform::ini::IniFile;

// Every key this tool reads or writes lives in this one section.
const QString kSection = QStringLiteral("SECURITY");
// Stored enciphered as <name>_zenvir, in the order they are shown.
const QStringList kEncipheredNames = { QStringLiteral("host"), QStringLiteral("user"),
    QStringLiteral("password"), QStringLiteral("db"), QStringLiteral("port") };
// These keys are stored under their own names, with no enciphering.
const QStringList kPlainKeys = { QStringLiteral("use_UTF8"), QStringLiteral("hn_length"),
    QStringLiteral("scale_opdcard"), QStringLiteral("mode_opdcard"), QStringLiteral("open_printserver") };

const char kUsage[] = R"(usage: vintrak-settings write FILE NAME=VALUE...
       vintrak-settings read FILE

The pass phrase is the first line of standard input. password=- takes the
password from the second line of standard input instead of the command line.

Enciphered:  host user password db port   (stored as NAME_zenvir)
Plain:       use_UTF8 hn_length scale_opdcard mode_opdcard open_printserver
All keys are in section SECURITY. read prints NAME=VALUE for the keys present,
with the password shown only as "set" or "empty".
)";

// A distinct type lets main tell a bad command line (usage text, exit status 2) from other
// failures (exit status 1). An empty text prints only the usage.
class UsageError : public Error {
public:
    using Error::Error;
};

QString storedKey(const QString &name)
{
    // For example "db" is stored as "db_zenvir", while "hn_length" keeps its own name.
    return kEncipheredNames.contains(name) ? name + QStringLiteral("_zenvir") : name;
}

// The shape the program expects of the value stored under `name`; plain keys have none.
ValueShape shapeOf(const QString &name)
{
    // The shell's rules are keyed by stored name, so "port" is looked up as "port_zenvir".
    for (const vintrak::EncipheredKey &key : vintrak::encipheredKeys()) {
        if (key.key == storedKey(name))
            return key.shape;
    }
    // A name with no rule accepts any value.
    return ValueShape::Any;
}

// Standard input is read whole, at once, so the pass phrase and the password=- line come from the
// same stream.
QStringList standardInputLines()
{
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        throw Error("Standard input cannot be read.");
    QStringList lines = QString::fromUtf8(input.readAll()).split(u'\n');
    // Splitting "phrase\npw\n" leaves a trailing empty element, which is dropped here. Empty input
    // becomes an empty list.
    if (lines.last().isEmpty())
        lines.removeLast(); // after the last line break
    for (QString &line : lines) {
        // Lines ending in CRLF lose their carriage return, so a pass phrase piped from a Windows
        // file derives the same key.
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    return lines;
}

// Trimmed as the program trims its phrase file, so both derive the same key.
QString passPhraseFrom(const QStringList &input)
{
    // value(0) yields an empty string when there is no input at all, so empty input reaches the
    // error below.
    const QString phrase = vintrak::platform::cipher::trimmedPassPhrase(input.value(0));
    if (phrase.isEmpty())
        throw Error("No pass phrase on the first line of standard input.");
    return phrase;
}

void write(const QString &path, const QStringList &assignments, const QStringList &input)
{
    if (assignments.isEmpty())
        throw UsageError("Nothing to write.");
    QList<std::pair<QString, QString>> values;
    for (const QString &assignment : assignments) {
        // indexOf gives -1 when there is no '='. left(-1) then returns the whole argument, so
        // "host" alone is refused under the name "host".
        const qsizetype equals = assignment.indexOf(u'=');
        const QString name = assignment.left(equals);
        if (equals < 0 || !(kEncipheredNames.contains(name) || kPlainKeys.contains(name)))
            throw UsageError(QStringLiteral("Not a settings assignment: %1").arg(name));
        // Every assignment is checked before the pass phrase is taken or the file opened, so a bad
        // name leaves the file untouched.
        values.append({ name, assignment.mid(equals + 1) });
    }

    const SettingsCipher cipher(passPhraseFrom(input));
    IniFile file = IniFile::fromFile(path, CodePage::cp874());
    for (auto [name, value] : values) {
        // Only password accepts "-". It makes the password come from the second input line, so a
        // password that is literally "-" cannot be set this way.
        if (name == u"password" && value == u"-") {
            if (input.size() < 2)
                throw Error("password=- needs the password on the second line of standard input.");
            value = input[1];
        }
        vintrak::checkStorable(name, shapeOf(name), value);
        file.setValue(
            kSection, storedKey(name), kEncipheredNames.contains(name) ? cipher.encipher(value) : value);
    }
    // The file is written once, after every value has been set.
    file.writeFile(path);
}

QString passwordState(const QString &password)
{
    return password.isEmpty() ? QStringLiteral("empty") : QStringLiteral("set");
}

// Shows every value it can, then fails when one could not be deciphered.
void read(const QString &path, const QStringList &input, QTextStream &out)
{
    if (!QFile::exists(path))
        throw Error(QStringLiteral("There is no settings file %1.").arg(path));
    const SettingsCipher cipher(passPhraseFrom(input));
    const IniFile file = IniFile::fromFile(path, CodePage::cp874());
    // Only the last unreadable name is kept. Reading carries on, so every other value is still
    // printed.
    std::optional<QString> failure;
    for (const QString &name : kEncipheredNames) {
        const auto stored = file.value(kSection, storedKey(name));
        if (!stored)
            continue;
        std::optional<QString> value;
        try {
            // A value the cipher rejects leaves value empty. Any other exception leaves read at
            // once.
            value = cipher.decipher(*stored);
        } catch (const UnreadableValueError &) {
        }
        // A value enciphered under another pass phrase may still decipher into text. The shape
        // check is what catches that case.
        if (value && !vintrak::hasShape(shapeOf(name), *value))
            value.reset(); // deciphered, but not into what such a value looks like
        if (!value)
            failure = QStringLiteral("The value of %1 cannot be read: it was written under another pass "
                                     "phrase or is damaged.")
                          .arg(name);
        out << name << '='
            << (!value                       ? QStringLiteral("(unreadable)")
                       : name == u"password" ? passwordState(*value)
                                             : *value)
            << '\n';
    }
    for (const QString &key : kPlainKeys) {
        if (const auto value = file.value(kSection, key))
            out << key << '=' << *value << '\n';
    }
    // The failure is thrown only after all output is done, and main turns it into exit status 1.
    if (failure)
        throw Error(*failure);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    QTextStream out(stdout);
    QTextStream err(stderr);
    try {
        const QString command = arguments.value(0);
        // read takes exactly FILE. "write FILE" with no assignments passes this check, and write
        // then reports "Nothing to write." as a usage error.
        if (arguments.size() < 2 || (command != u"write" && command != u"read")
            || (command == u"read" && arguments.size() != 2))
            throw UsageError("");
        // Standard input is read only after the command line has passed this check.
        if (command == u"write")
            write(arguments[1], arguments.mid(2), standardInputLines());
        else
            read(arguments[1], standardInputLines(), out);
        return 0;
    } catch (const UsageError &error) {
        if (!error.text().isEmpty())
            err << "vintrak-settings: " << error.text() << '\n';
        err << kUsage;
        return 2;
    } catch (const std::exception &error) {
        // Any other failure prints its message and gives exit status 1.
        err << "vintrak-settings: " << QString::fromUtf8(error.what()) << '\n';
        return 1;
    }
}
