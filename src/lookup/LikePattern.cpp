/*
 * Escapes typed text for the pattern bound to likeCondition(): the escape character always
 * doubled, and % and _ escaped unless wildcards are kept.
 */
#include "lookup/LikePattern.h"

namespace vintrak {

QString likeText(const QString &typed, LikeWildcards wildcards)
{
    if (wildcards == LikeWildcards::Kept)
        return QString(typed).replace(u'!', QStringLiteral("!!"));
    QString text;
    text.reserve(typed.size() + 4);
    for (const QChar c : typed) {
        if (c == u'!' || c == u'%' || c == u'_')
            text += u'!';
        text += c;
    }
    return text;
}

} // namespace vintrak
