#include "SqlText.h"

#include <array>

namespace vintrak {

namespace {

// Blanks and control characters, as the trimming of the original texts treats them.
QString trimmedOfControls(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first).unicode() <= u' ')
        ++first;
    while (last > first && text.at(last - 1).unicode() <= u' ')
        --last;
    return text.mid(first, last - first);
}

} // namespace

QString DoubleToSingleQuotes(const QString &sql)
{
    QString result = sql;
    return result.replace(u'"', u'\'');
}

QString PrepareSQL(const QString &sql)
{
    return DoubleToSingleQuotes(sql).replace(QStringLiteral("^^"), QStringLiteral("\""));
}

bool IsDataChangingStatement(const QString &sql)
{
    static constexpr std::array kVerbs{u"UPDATE", u"DROP", u"CREATE", u"ALTER", u"DELETE", u"INSERT"};
    const QString text = trimmedOfControls(sql).toUpper();
    for (const char16_t *verb : kVerbs) {
        if (text.startsWith(QStringView(verb)))
            return true;
    }
    return false;
}

QString EscapeSQLString(const QString &text)
{
    QString result = text;
    result.replace(u'\\', QStringLiteral("\\\\"));
    result.replace(u'\'', QStringLiteral("\\'"));
    result.replace(u'"', QStringLiteral("\\\""));
    return result;
}

} // namespace vintrak
