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
    QString phrase = QString::fromUtf8(file.readAll());
    while (phrase.endsWith(u'\n') || phrase.endsWith(u'\r'))
        phrase.chop(1);
    if (phrase.isEmpty())
        throw PassPhraseError(QStringLiteral("The settings pass phrase file %1 is empty.").arg(path));
    return phrase;
}

} // namespace vintrak::platform::cipher
