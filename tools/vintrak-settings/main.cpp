// vintrak-settings: writes and reads the connection settings file CF-WIN32.INI
// under a pass phrase read from standard input, so that no secret appears in
// the process list. Reading never shows the password, only whether it is set.

#include "platform/cipher/SettingsCipher.h"
#include "platform/error/Error.h"
#include "platform/ini/IniFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <optional>

namespace {

using vintrak::platform::cipher::SettingsCipher;
using vintrak::platform::cipher::UnreadableValueError;
using vintrak::platform::error::Error;
using vintrak::platform::ini::CodePage;
using vintrak::platform::ini::IniFile;

const QString kSection = QStringLiteral("SECURITY");
// Stored enciphered as <name>_zenvir, in the order they are shown.
const QStringList kEncipheredNames = { QStringLiteral("host"), QStringLiteral("user"),
    QStringLiteral("password"), QStringLiteral("db"), QStringLiteral("port") };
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

class UsageError : public Error {
public:
    using Error::Error;
};

QString storedKey(const QString &name)
{
    return kEncipheredNames.contains(name) ? name + QStringLiteral("_zenvir") : name;
}

QStringList standardInputLines()
{
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        throw Error("Standard input cannot be read.");
    QStringList lines = QString::fromUtf8(input.readAll()).split(u'\n');
    if (lines.last().isEmpty())
        lines.removeLast(); // after the last line break
    for (QString &line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    return lines;
}

QString passPhraseFrom(const QStringList &input)
{
    if (input.isEmpty() || input.first().isEmpty())
        throw Error("No pass phrase on the first line of standard input.");
    return input.first();
}

void write(const QString &path, const QStringList &assignments, const QStringList &input)
{
    if (assignments.isEmpty())
        throw UsageError("Nothing to write.");
    QList<std::pair<QString, QString>> values;
    for (const QString &assignment : assignments) {
        const qsizetype equals = assignment.indexOf(u'=');
        const QString name = assignment.left(equals);
        if (equals < 0 || !(kEncipheredNames.contains(name) || kPlainKeys.contains(name)))
            throw UsageError(QStringLiteral("Not a settings assignment: %1").arg(name));
        values.append({ name, assignment.mid(equals + 1) });
    }

    const SettingsCipher cipher(passPhraseFrom(input));
    IniFile file = IniFile::fromFile(path, CodePage::cp874());
    for (auto [name, value] : values) {
        if (name == u"password" && value == u"-") {
            if (input.size() < 2)
                throw Error("password=- needs the password on the second line of standard input.");
            value = input[1];
        }
        file.setValue(
            kSection, storedKey(name), kEncipheredNames.contains(name) ? cipher.encipher(value) : value);
    }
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
    std::optional<UnreadableValueError> failure;
    for (const QString &name : kEncipheredNames) {
        const auto stored = file.value(kSection, storedKey(name));
        if (!stored)
            continue;
        QString shown;
        try {
            const QString value = cipher.decipher(*stored);
            shown = name == u"password" ? passwordState(value) : value;
        } catch (const UnreadableValueError &error) {
            shown = QStringLiteral("(unreadable)");
            failure = error;
        }
        out << name << '=' << shown << '\n';
    }
    for (const QString &key : kPlainKeys) {
        if (const auto value = file.value(kSection, key))
            out << key << '=' << *value << '\n';
    }
    if (failure)
        throw *failure;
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
        if (arguments.size() < 2 || (command != u"write" && command != u"read")
            || (command == u"read" && arguments.size() != 2))
            throw UsageError("");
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
        err << "vintrak-settings: " << QString::fromUtf8(error.what()) << '\n';
        return 1;
    }
}
