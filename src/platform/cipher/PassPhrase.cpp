#include "platform/cipher/PassPhrase.h"

#include <QFile>

namespace vintrak::platform::cipher {

QString readPassPhrase(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        throw PassPhraseError(QStringLiteral("The settings pass phrase file %1 is missing.").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        throw PassPhraseError(QStringLiteral("The settings pass phrase file %1 cannot be read: %2")
                                  .arg(path, file.errorString()));
    const QString phrase = trimmedPassPhrase(QString::fromUtf8(file.readAll()));
    if (phrase.isEmpty())
        throw PassPhraseError(
            QStringLiteral("The settings pass phrase file %1 holds no phrase: it is empty or only blank.")
                .arg(path));
    return phrase;
}

QString trimmedPassPhrase(QString phrase)
{
    while (!phrase.isEmpty() && QStringView(u" \t\r\n").contains(phrase.back()))
        phrase.chop(1);
    return phrase;
}

} // namespace vintrak::platform::cipher
