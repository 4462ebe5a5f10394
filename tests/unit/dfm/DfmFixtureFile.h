#pragma once

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QString>

#include <stdexcept>

// Fixture bytes. A .hex file is a binary stream written by hand: hex byte pairs and
// "quoted" ASCII, with comments after ';' (a quoted text holds no ';').
inline QByteArray readFixtureFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot open " + path.toStdString());
    const QByteArray content = file.readAll();
    if (!path.endsWith(QLatin1String(".hex")))
        return content;

    QByteArray bytes;
    static const QRegularExpression token(QStringLiteral(R"("[^"]*"|\S+)"));
    for (const QByteArray &line : content.split('\n')) {
        const QString code
            = QString::fromUtf8(line.left(line.indexOf(';') < 0 ? line.size() : line.indexOf(';')));
        for (const auto &match : token.globalMatch(code)) {
            const QString word = match.captured();
            if (word.startsWith(QChar('"')))
                bytes += word.mid(1, word.size() - 2).toUtf8();
            else if (word.size() == 2)
                bytes += QByteArray::fromHex(word.toLatin1());
            else
                throw std::runtime_error("bad hex byte " + word.toStdString() + " in " + path.toStdString());
        }
    }
    return bytes;
}
