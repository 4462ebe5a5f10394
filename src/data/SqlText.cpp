#include "data/SqlText.h"

#include "data/SmallRoutines.h"

#include <array>

namespace vintrak {

namespace {

    // Blanks and control characters before the first word do not count.
    QStringView withoutLeadingBlanks(const QString &text)
    {
        qsizetype first = 0;
        while (first < text.size() && text.at(first).unicode() <= u' ')
            ++first;
        return QStringView(text).mid(first);
    }

    // Blanks and comments before the first word: /* */, "-- " and # to the end of the line. A
    // /*! or /*M! comment is run by the server, so it ends the skipping as a word would.
    QStringView withoutLeadingComments(const QString &text)
    {
        QStringView rest = withoutLeadingBlanks(text);
        for (;;) {
            if (rest.startsWith(u"/*") && !rest.startsWith(u"/*!") && !rest.startsWith(u"/*M!")) {
                const qsizetype end = rest.indexOf(u"*/", 2);
                if (end < 0)
                    return {};
                rest = rest.mid(end + 2);
            } else if (rest.startsWith(u'#')
                || (rest.startsWith(u"--") && (rest.size() == 2 || rest[2] <= u' '))) {
                const qsizetype end = rest.indexOf(u'\n');
                if (end < 0)
                    return {};
                rest = rest.mid(end + 1);
            } else {
                return rest;
            }
            qsizetype first = 0;
            while (first < rest.size() && rest[first].unicode() <= u' ')
                ++first;
            rest = rest.mid(first);
        }
    }

} // namespace

QString DoubleToSingleQuotes(const QString &sql)
{
    return QString(sql).replace(u'"', u'\'');
}

QString PrepareSQL(const QString &sql)
{
    return ReplaceEvery(DoubleToSingleQuotes(sql), QStringLiteral("^^"), QStringLiteral("\""));
}

bool IsDataChangingStatement(const QString &sql)
{
    static constexpr std::array kVerbs { u"UPDATE", u"DROP", u"CREATE", u"ALTER", u"DELETE", u"INSERT" };
    const QStringView text = withoutLeadingBlanks(sql);
    for (const char16_t *verb : kVerbs) {
        if (text.startsWith(QStringView(verb), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool IsRowReadingStatement(const QString &sql)
{
    const QStringView text = withoutLeadingComments(sql);
    if (text.startsWith(u'('))
        return true;
    static constexpr std::array kVerbs { u"SELECT", u"SHOW" };
    for (const char16_t *verb : kVerbs) {
        const QStringView word(verb);
        if (text.startsWith(word, Qt::CaseInsensitive)
            && (text.size() == word.size()
                || !(text[word.size()].isLetterOrNumber() || text[word.size()] == u'_')))
            return true;
    }
    return false;
}

QString EscapeSQLString(const QString &text)
{
    const QString backslashes = ReplaceEvery(text, QStringLiteral("\\"), QStringLiteral("\\\\"));
    const QString singleQuotes = ReplaceEvery(backslashes, QStringLiteral("'"), QStringLiteral("\\'"));
    return ReplaceEvery(singleQuotes, QStringLiteral("\""), QStringLiteral("\\\""));
}

} // namespace vintrak
