#include "reports/ReportSql.h"

#include "data/SmallRoutines.h"
#include "data/SqlText.h"
#include "platform/format/IntText.h"

#include <QRegularExpression>

#include <algorithm>

namespace vintrak {

namespace {

    const QString kLineBreak = QStringLiteral("\r\n");

    // Whether text placed right after `prefix` stands inside a quoted string literal once the
    // text reaches the server (after PrepareSQL), with MySQL's own reading of quotes, backslash
    // escapes and comments.
    bool insideLiteral(const QString &prefix)
    {
        const QString text = PrepareSQL(prefix);
        QChar quote;
        bool lineComment = false;
        bool blockComment = false;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            const QChar next = i + 1 < text.size() ? text.at(i + 1) : QChar();
            if (lineComment) {
                lineComment = c != u'\n' && c != u'\r';
            } else if (blockComment) {
                if (c == u'*' && next == u'/') {
                    blockComment = false;
                    ++i;
                }
            } else if (!quote.isNull()) {
                if (c == u'\\' && quote != u'`')
                    ++i;
                else if (c == quote)
                    quote = QChar();
            } else if (c == u'\'' || c == u'"' || c == u'`') {
                quote = c;
            } else if (c == u'#'
                || (c == u'-' && next == u'-' && (i + 2 >= text.size() || text.at(i + 2) <= u' '))) {
                lineComment = true;
            } else if (c == u'/' && next == u'*') {
                blockComment = true;
                ++i;
            }
        }
        return quote == u'\'' || quote == u'"';
    }

    // Outside a literal a value may not open one, end the statement, start a comment or a line.
    QString checkedOutsideLiteral(const QString &value, int number, const QString &description)
    {
        static const QRegularExpression forbidden(QStringLiteral(R"(['"`^;#\r\n]|--|/\*|\*/)"));
        if (value.contains(forbidden))
            throw RefusedReportValue(
                QStringLiteral("The value of parameter %1 (%2) cannot be placed in the report's SQL text: "
                               "outside a quoted text it may not hold a quote, a semicolon, a comment "
                               "or a line break.")
                    .arg(number)
                    .arg(description));
        return value;
    }

} // namespace

// A double quote must come from ^^, and a caret must never pair with another.
QString escapedForLiteral(const QString &value)
{
    QString out;
    out.reserve(value.size() + 8);
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'\\':
            out += QStringLiteral("\\\\");
            break;
        case u'\'':
            out += QStringLiteral("\\'");
            break;
        case u'"':
            out += QStringLiteral("\\^^");
            break;
        case u'^':
            out += QStringLiteral("\\^");
            break;
        case u'\r':
            out += QStringLiteral("\\r");
            break;
        case u'\n':
            out += QStringLiteral("\\n");
            break;
        case u'\0':
            out += QStringLiteral("\\0");
            break;
        case 0x1a:
            out += QStringLiteral("\\Z");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QStringList parameterDefinitions(const QString &sqlparam)
{
    QStringList definitions;
    for (int field = 1; field <= 10; ++field) {
        const QString definition = ColonToken(sqlparam, field);
        if (definition != QLatin1String(" "))
            definitions << ReplaceEvery(definition, QStringLiteral("^"), QStringLiteral(":"));
    }
    return definitions;
}

QString withCrLf(const QString &text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QString out = text;
    return out.replace(lineBreak, kLineBreak);
}

ReportSql spliceReportSql(const QString &sqlText, const QStringList &definitions, const QStringList &values)
{
    QString text = withCrLf(sqlText);
    // The same splices with neutral characters: what decides the statement lines.
    QString shape = text;
    for (qsizetype k = definitions.size(); k >= 1; --k) {
        const QString &definition = definitions.at(k - 1);
        if (definition.isEmpty())
            continue;
        const QString range = definition.section(u':', 1, 1);
        const qsizetype start = platform::format::strToInt(range.section(u'-', 0, 0));
        const qsizetype length = platform::format::strToInt(range.section(u'-', 1, 1));
        const qsizetype from = std::clamp<qsizetype>(start, 0, text.size());
        const qsizetype count = std::clamp<qsizetype>(length, 0, text.size() - from);
        const QString value = values.value(k - 1);
        const QString placed = insideLiteral(text.left(from))
            ? escapedForLiteral(value)
            : checkedOutsideLiteral(value, int(k), definition.section(u':', 0, 0));
        text.replace(from, count, placed);
        shape.replace(from, count, QString(placed.size(), u'x'));
    }

    ReportSql sql;
    sql.text = text;
    QStringList lines = text.split(kLineBreak);
    const QStringList shapes = shape.split(kLineBreak);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!shapes.at(i).trimmed().endsWith(u';'))
            continue;
        sql.statements << lines.at(i).trimmed();
        lines[i] = QStringLiteral("   ");
    }
    sql.query = lines.join(kLineBreak);
    return sql;
}

} // namespace vintrak
