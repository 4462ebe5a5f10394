#include "reports/ReportSql.h"

#include "data/SmallRoutines.h"
#include "data/SqlText.h"
#include "platform/format/IntText.h"

#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <vector>

namespace vintrak {

namespace {

    const QString kLineBreak = QStringLiteral("\r\n");

    // The spliced text, each character with where it came from: 0 for the template, k for the
    // caller's k-th value.
    struct Spliced {
        QString text;
        std::vector<int> origin;

        void replace(qsizetype from, qsizetype count, const QString &value, int k)
        {
            text.replace(from, count, value);
            origin.erase(origin.begin() + from, origin.begin() + from + count);
            origin.insert(origin.begin() + from, value.size(), k);
        }
    };

    // A run of the text that reaches the server: template text, or the k-th value.
    struct Piece {
        QString text;
        int value = 0;
    };
    using Pieces = std::vector<Piece>;

    void append(Pieces &pieces, QChar c, int origin)
    {
        if (pieces.empty() || pieces.back().value != origin)
            pieces.push_back({ {}, origin });
        pieces.back().text += c;
    }

    // MySQL's reading of a statement, token by token: quotes, backslash escapes, comments.
    enum class Lexed { Code, Quoted, LineComment, BlockComment };
    struct LexState {
        Lexed where = Lexed::Code;
        QChar quote; // of Quoted: ' " or `
    };

    // The length of the token at i and the state after it; special tells whether the token is
    // one that opens or closes a literal or a comment, escapes, or ends a statement or a line.
    struct Token {
        qsizetype length = 1;
        bool special = false;
    };

    Token lexToken(const QString &text, qsizetype i, LexState &state)
    {
        const QChar c = text.at(i);
        const QChar next = i + 1 < text.size() ? text.at(i + 1) : QChar();
        const bool lineBreak = c == u'\r' || c == u'\n';
        switch (state.where) {
        case Lexed::LineComment:
            if (lineBreak)
                state.where = Lexed::Code;
            return { 1, lineBreak };
        case Lexed::BlockComment:
            if (c == u'*' && next == u'/') {
                state.where = Lexed::Code;
                return { 2, true };
            }
            return { 1, false };
        case Lexed::Quoted:
            if (c == u'\\' && state.quote != u'`')
                return { std::min<qsizetype>(2, text.size() - i), true };
            if (c == state.quote) {
                if (next == state.quote)
                    return { 2, true };
                state.where = Lexed::Code;
                return { 1, true };
            }
            return { 1, false };
        case Lexed::Code:
            break;
        }
        if (c == u'\'' || c == u'"' || c == u'`') {
            state = { Lexed::Quoted, c };
            return { 1, true };
        }
        if (c == u'#') {
            state.where = Lexed::LineComment;
            return { 1, true };
        }
        if (c == u'-' && next == u'-' && (i + 2 >= text.size() || text.at(i + 2) <= u' ')) {
            state.where = Lexed::LineComment;
            return { 2, true };
        }
        if (c == u'/' && next == u'*') {
            state.where = Lexed::BlockComment;
            return { 2, true };
        }
        return { 1, c == u';' || lineBreak };
    }

    LexState stateAfter(const QString &text)
    {
        LexState state;
        for (qsizetype i = 0; i < text.size();)
            i += lexToken(text, i, state).length;
        return state;
    }

    // Inside a quoted literal: the literal's quote doubled, a backslash doubled, so that the
    // server reads the value as written whether or not it takes backslashes as escapes.
    QString escapedFor(QChar quote, const QString &value)
    {
        QString out;
        out.reserve(value.size() + 4);
        for (const QChar c : value) {
            if (c == quote || c == u'\\')
                out += c;
            out += c;
        }
        return out;
    }

    [[noreturn]] void refuse(int number, const QString &description)
    {
        throw RefusedReportValue(
            QStringLiteral("The value of parameter %1 (%2) cannot be placed in the report's SQL text: "
                           "outside a quoted text it may not hold a quote, a semicolon, a comment "
                           "or a line break.")
                .arg(number)
                .arg(description));
    }

    // One text that reaches the server: the template's runs in the double-quote convention
    // (convert), each value inside a quoted literal escaped for it, elsewhere as it is. A token
    // that holds a value's character must be that value's own text or escape: no value opens or
    // ends a literal or a comment, ends the statement or a line, or pairs with the template.
    QString serverText(const Pieces &pieces, const std::function<QString(const QString &)> &convert,
        const QStringList &descriptions)
    {
        QString text;
        std::vector<int> origin;
        for (const Piece &piece : pieces) {
            QString placed = piece.text;
            if (piece.value == 0) {
                placed = convert(piece.text);
            } else if (const LexState state = stateAfter(text);
                       state.where == Lexed::Quoted && state.quote != u'`') {
                placed = escapedFor(state.quote, piece.text);
            }
            text += placed;
            origin.insert(origin.end(), placed.size(), piece.value);
        }
        LexState state;
        for (qsizetype i = 0; i < text.size();) {
            const bool quoted = state.where == Lexed::Quoted && state.quote != u'`';
            const Token token = lexToken(text, i, state);
            const auto first = origin.begin() + i;
            const auto last = first + token.length;
            const auto fromValue = std::find_if(first, last, [](int k) { return k != 0; });
            if (fromValue != last && token.special) {
                // A value's own escapes inside the literal it was escaped for.
                const bool ownEscape = quoted && token.length == 2
                    && std::all_of(first, last, [&](int k) { return k == *fromValue; });
                if (!ownEscape)
                    refuse(*fromValue, descriptions.value(*fromValue - 1));
            }
            i += token.length;
        }
        return text;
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
    Spliced spliced;
    spliced.text = withCrLf(sqlText);
    spliced.origin.assign(spliced.text.size(), 0);
    QStringList descriptions;
    for (qsizetype k = definitions.size(); k >= 1; --k) {
        const QString &definition = definitions.at(k - 1);
        if (definition.isEmpty())
            continue;
        const QString range = definition.section(u':', 1, 1);
        const qsizetype start = platform::format::strToInt(range.section(u'-', 0, 0));
        const qsizetype length = platform::format::strToInt(range.section(u'-', 1, 1));
        const qsizetype from = std::clamp<qsizetype>(start, 0, spliced.text.size());
        const qsizetype count = std::clamp<qsizetype>(length, 0, spliced.text.size() - from);
        spliced.replace(from, count, values.value(k - 1), int(k));
    }
    for (const QString &definition : definitions)
        descriptions << definition.section(u':', 0, 0);

    // Lines end at the template's line breaks only; a line is a statement line when its
    // template text, values counting as neither blank nor ";", ends with ";".
    std::vector<Pieces> lines(1);
    std::vector<QString> shapes(1);
    const QString &text = spliced.text;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (spliced.origin[size_t(i)] == 0 && text.at(i) == u'\r' && i + 1 < text.size()
            && text.at(i + 1) == u'\n' && spliced.origin[size_t(i + 1)] == 0) {
            lines.emplace_back();
            shapes.emplace_back();
            ++i;
            continue;
        }
        append(lines.back(), text.at(i), spliced.origin[size_t(i)]);
        shapes.back() += spliced.origin[size_t(i)] == 0 ? text.at(i) : QChar(u'x');
    }

    ReportSql sql;
    sql.text = text;
    const auto statementConvention
        = [](const QString &part) { return DoubleToSingleQuotes(PrepareSQL(part)); };
    const auto queryConvention = [](const QString &part) { return PrepareSQL(part); };
    Pieces query;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            query.push_back({ kLineBreak, 0 });
        if (!shapes[i].trimmed().endsWith(u';')) {
            query.insert(query.end(), lines[i].begin(), lines[i].end());
            continue;
        }
        sql.statements << serverText(lines[i], statementConvention, descriptions).trimmed();
        query.push_back({ QStringLiteral("   "), 0 });
    }
    sql.query = serverText(query, queryConvention, descriptions);
    return sql;
}

} // namespace vintrak
