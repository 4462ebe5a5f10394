#pragma once

#include <QString>

namespace vintrak {

// A like condition with an escape character of its own, written after a column. The server's
// default escape (a backslash) would drop a typed backslash, and under NO_BACKSLASH_ESCAPES
// there is none at all; "!" is the same under every SQL mode.
inline QString likeCondition()
{
    return QStringLiteral(" like ? escape \"!\"");
}

enum class LikeWildcards {
    Kept, // a typed % or _ still matches any text or any character
    Letters, // a typed % or _ matches only itself
};

// Typed text as it goes into the pattern bound to likeCondition(): the escape character
// doubled, a backslash a plain letter, and % and _ letters too unless kept.
QString likeText(const QString &typed, LikeWildcards wildcards);

} // namespace vintrak
