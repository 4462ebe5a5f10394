#include "platform/dfm/DfmTextReader.h"

#include "platform/dfm/AnsiText.h"
#include "platform/dfm/DfmReader.h"
#include "platform/dfm/FormatError.h"

#include <QStringDecoder>

#include <algorithm>

namespace vintrak::platform::dfm {

namespace {

    const QByteArray kUtf8Bom("\xEF\xBB\xBF");
    constexpr int kMaxDepth = 200; // deeper nesting is no real form; it would only exhaust the stack

    // Bytes above 0x7F belong to names of Unicode-era files saved in UTF-8
    // ("object Título: TLabel"); the whole name is checked as UTF-8 once scanned.
    bool isIdentifierStart(char c)
    {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'
            || static_cast<unsigned char>(c) >= 0x80;
    }

    bool isDigit(char c)
    {
        return c >= '0' && c <= '9';
    }

    bool isIdentifierPart(char c)
    {
        return isIdentifierStart(c) || isDigit(c);
    }

    bool isHexDigit(char c)
    {
        return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    }

    bool isSpace(char c)
    {
        return static_cast<unsigned char>(c) <= ' ';
    }

    QString describeByte(char c)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (byte > ' ' && byte < 0x7F)
            return QStringLiteral("'%1'").arg(QChar(byte));
        return QStringLiteral("byte 0x%1").arg(byte, 2, 16, QChar('0'));
    }

    // The letter after a float that names how it is stored; none means Extended.
    std::optional<DfmFloatType> floatSuffix(char c)
    {
        switch (c) {
        case 's':
        case 'S':
            return DfmFloatType::Single;
        case 'c':
        case 'C':
            return DfmFloatType::Currency;
        case 'd':
        case 'D':
            return DfmFloatType::Date;
        default:
            return std::nullopt;
        }
    }

    bool isAscii(const QString &text)
    {
        return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    }

    bool isAscii(const QByteArray &bytes)
    {
        return std::all_of(
            bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    }

} // namespace

DfmTextReader::DfmTextReader(const QByteArray &data, const DfmReadOptions &options)
    : m_data(data)
    , m_codePage(data.startsWith(kUtf8Bom) ? QByteArray("UTF-8") : options.codePage)
    , m_pos(data.startsWith(kUtf8Bom) ? kUtf8Bom.size() : 0)
{
}

DfmObject DfmTextReader::read()
{
    advance();
    if (!atObjectKeyword())
        fail(QStringLiteral("expected object, inherited or inline at the start of the form"));
    return parseObject(0);
}

// ---- scanner ----

char DfmTextReader::peek(qsizetype ahead) const
{
    const qsizetype at = m_pos + ahead;
    return at < m_data.size() ? m_data.at(at) : '\0';
}

void DfmTextReader::skipSpace()
{
    while (m_pos < m_data.size() && isSpace(m_data.at(m_pos))) {
        ++m_pos;
    }
}

void DfmTextReader::advance()
{
    skipSpace();
    Token token;
    token.offset = m_pos;
    if (m_pos >= m_data.size()) {
        m_token = token;
        return;
    }
    const char c = peek();
    if (isIdentifierStart(c))
        scanIdentifier(token);
    else if (isDigit(c) || (c == '-' && isDigit(peek(1))))
        scanNumber(token);
    else if (c == '$')
        scanHexNumber(token);
    else if (c == '\'' || c == '#')
        scanString(token);
    else if (c == '{')
        scanBinary(token);
    else if (QByteArrayView("=:[](),<>+").contains(c)) {
        token.type = TokenType::Symbol;
        token.text = QByteArray(1, c);
        ++m_pos;
    } else {
        failHere(QStringLiteral("unexpected %1").arg(describeByte(c)));
    }
    m_token = token;
}

// identifier -> letter {letter | digit} {"." letter {letter | digit}}
void DfmTextReader::scanIdentifier(Token &token)
{
    const qsizetype start = m_pos;
    for (;;) {
        while (isIdentifierPart(peek()))
            ++m_pos;
        if (peek() != '.' || !isIdentifierStart(peek(1)))
            break;
        ++m_pos;
    }
    token.type = TokenType::Identifier;
    token.text = m_data.mid(start, m_pos - start);
    if (!isAscii(token.text)) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString name = utf8.decode(token.text);
        // Thai vowel and tone signs are marks, not letters, and stand in names too.
        const bool letters = std::all_of(name.begin(), name.end(),
            [](QChar c) { return c.isLetterOrNumber() || c.isMark() || c == QChar('_') || c == QChar('.'); });
        if (utf8.hasError() || !letters)
            failAt(start, QStringLiteral("a name must be letters, digits and '_' in UTF-8"));
    }
}

// number -> ["-"] digits ["." digits] [("e" | "E") ["+" | "-"] digits] [float suffix]
void DfmTextReader::scanNumber(Token &token)
{
    const qsizetype start = m_pos;
    if (peek() == '-')
        ++m_pos;
    while (isDigit(peek()))
        ++m_pos;
    bool isFloat = false;
    if (peek() == '.') {
        isFloat = true;
        ++m_pos;
        while (isDigit(peek()))
            ++m_pos;
    }
    if (peek() == 'e' || peek() == 'E') {
        isFloat = true;
        ++m_pos;
        if (peek() == '+' || peek() == '-')
            ++m_pos;
        if (!isDigit(peek()))
            failHere(QStringLiteral("a digit must follow the exponent"));
        while (isDigit(peek()))
            ++m_pos;
    }
    const QByteArray digits = m_data.mid(start, m_pos - start);
    // The suffix makes a float of a whole number too: "EditValue = 0c", "41820d".
    const auto suffix = floatSuffix(peek());
    const bool hasSuffix = suffix && !isIdentifierPart(peek(1));
    bool ok = false;
    if (isFloat || hasSuffix) {
        token.type = TokenType::Float;
        token.number = digits.toDouble(&ok);
        if (hasSuffix) {
            token.floatType = *suffix;
            ++m_pos;
        }
    } else {
        token.type = TokenType::Integer;
        token.integer = digits.toLongLong(&ok);
    }
    if (!ok)
        failAt(start, QStringLiteral("number %1 is out of range").arg(QString::fromLatin1(digits)));
    if (isIdentifierPart(peek()))
        failAt(start, QStringLiteral("malformed number"));
}

// hex number -> "$" hexdigit {hexdigit}
void DfmTextReader::scanHexNumber(Token &token)
{
    const qsizetype start = m_pos;
    ++m_pos;
    while (isHexDigit(peek()))
        ++m_pos;
    const QByteArray digits = m_data.mid(start + 1, m_pos - start - 1);
    if (digits.isEmpty())
        failAt(start, QStringLiteral("hex digits must follow '$'"));
    if (isIdentifierPart(peek()))
        failAt(start, QStringLiteral("malformed hex number"));
    bool ok = false;
    const quint64 value = digits.toULongLong(&ok, 16);
    if (!ok)
        failAt(start, QStringLiteral("number $%1 is out of range").arg(QString::fromLatin1(digits)));
    token.type = TokenType::Integer;
    token.integer = static_cast<qint64>(value); // $FFFFFFFFFFFFFFFF is -1, as the platform reads it
}

// string piece -> ("'" {byte | "''"} "'" | "#" digits) {same, with no space between}
void DfmTextReader::scanString(Token &token)
{
    token.type = TokenType::String;
    for (;;) {
        if (peek() == '\'') {
            const qsizetype quoteOffset = m_pos;
            ++m_pos;
            QByteArray bytes;
            for (;;) {
                if (m_pos >= m_data.size() || peek() == '\r' || peek() == '\n')
                    failAt(quoteOffset, QStringLiteral("unterminated string"));
                const char c = peek();
                ++m_pos;
                if (c != '\'') {
                    bytes.append(c);
                } else if (peek() == '\'') {
                    bytes.append('\'');
                    ++m_pos;
                } else {
                    break;
                }
            }
            token.string += decodeAnsi(m_codePage, bytes, quoteOffset, lineAt(quoteOffset));
        } else if (peek() == '#') {
            const qsizetype hashOffset = m_pos;
            ++m_pos;
            while (isDigit(peek()))
                ++m_pos;
            const QByteArray digits = m_data.mid(hashOffset + 1, m_pos - hashOffset - 1);
            if (digits.isEmpty())
                failAt(hashOffset, QStringLiteral("a character code must follow '#'"));
            bool ok = false;
            const qint64 code = digits.toLongLong(&ok);
            if (!ok || code > 0xFFFF)
                failAt(hashOffset,
                    QStringLiteral("character code #%1 is out of range").arg(QString::fromLatin1(digits)));
            token.string += QChar(static_cast<char16_t>(code));
        } else {
            return;
        }
    }
}

// binary -> "{" {hexdigit | space} "}"
void DfmTextReader::scanBinary(Token &token)
{
    ++m_pos;
    QByteArray digits;
    for (;;) {
        skipSpace();
        if (m_pos >= m_data.size())
            failHere(QStringLiteral("binary data without its closing '}'"));
        const char c = peek();
        if (c == '}')
            break;
        if (!isHexDigit(c))
            failHere(QStringLiteral("unexpected %1 in binary data").arg(describeByte(c)));
        digits.append(c);
        ++m_pos;
    }
    if (digits.size() % 2 != 0)
        failHere(QStringLiteral("binary data with an odd number of hex digits"));
    ++m_pos;
    token.type = TokenType::Binary;
    token.binary = QByteArray::fromHex(digits);
}

// ---- parser ----

// object -> ("object" | "inherited" | "inline") [name ":"] class ["[" integer "]"]
//           {property} {object} "end"
DfmObject DfmTextReader::parseObject(int depth)
{
    checkDepth(depth);
    DfmObject object;
    if (atKeyword("inherited"))
        object.kind = DfmObjectKind::Inherited;
    else if (atKeyword("inline"))
        object.kind = DfmObjectKind::Inline;
    advance();

    const QString first = expectName(QStringLiteral("a component name or class"));
    if (atSymbol(':')) {
        advance();
        object.name = first;
        object.className = expectName(QStringLiteral("a class name after ':'"));
    } else {
        object.className = first;
    }
    object.position = parsePosition();

    while (m_token.type == TokenType::Identifier && !atObjectKeyword() && !atKeyword("end"))
        object.properties.push_back(parseProperty(depth));
    while (atObjectKeyword())
        object.children.push_back(parseObject(depth + 1));
    if (!atKeyword("end"))
        fail(
            QStringLiteral("expected end of %1").arg(object.name.isEmpty() ? object.className : object.name));
    advance();
    return object;
}

// position -> ["[" integer "]"]
std::optional<qint64> DfmTextReader::parsePosition()
{
    if (!atSymbol('['))
        return std::nullopt;
    advance();
    if (m_token.type != TokenType::Integer)
        fail(QStringLiteral("expected a position number inside [ ]"));
    const qint64 position = m_token.integer;
    advance();
    expectSymbol(']', QStringLiteral("after the position number"));
    return position;
}

// property -> name {"." name} "=" value
DfmProperty DfmTextReader::parseProperty(int depth)
{
    DfmProperty property;
    property.name = QString::fromUtf8(m_token.text);
    advance();
    expectSymbol('=', QStringLiteral("after the property name %1").arg(property.name));
    property.value = parseValue(depth + 1);
    return property;
}

// value -> integer | float | string | identifier | set | list | collection | binary
DfmValue DfmTextReader::parseValue(int depth)
{
    checkDepth(depth);
    DfmValue value;
    switch (m_token.type) {
    case TokenType::Integer:
        value = DfmValue::integer(m_token.integer);
        break;
    case TokenType::Float:
        value = DfmValue::floating(m_token.number, m_token.floatType);
        break;
    case TokenType::String:
        return parseString();
    case TokenType::Binary:
        value = DfmValue::binary(m_token.binary);
        break;
    case TokenType::Identifier: {
        const QString name = QString::fromUtf8(m_token.text);
        if (name.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            value = DfmValue::boolean(true);
        else if (name.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            value = DfmValue::boolean(false);
        else if (name.compare(QLatin1String("nil"), Qt::CaseInsensitive) == 0)
            value = DfmValue::nil();
        else if (name.compare(QLatin1String("Null"), Qt::CaseInsensitive) == 0)
            value = DfmValue::null(); // the binary form's tag 0 in a value's place
        else
            value = DfmValue::identifier(name);
        break;
    }
    case TokenType::Symbol:
        if (atSymbol('['))
            return parseSet();
        if (atSymbol('('))
            return parseList(depth);
        if (atSymbol('<'))
            return parseCollection(depth);
        [[fallthrough]];
    case TokenType::End:
        fail(QStringLiteral("expected a value"));
    }
    advance();
    return value;
}

// string -> piece {"+" piece}
DfmValue DfmTextReader::parseString()
{
    QString text = m_token.string;
    advance();
    while (atSymbol('+')) {
        advance();
        if (m_token.type != TokenType::String)
            fail(QStringLiteral("expected a string after '+'"));
        text += m_token.string;
        advance();
    }
    return DfmValue::string(text, isAscii(text) ? DfmStringType::Ansi : DfmStringType::Utf8);
}

// set -> "[" [name {"," name}] "]"
DfmValue DfmTextReader::parseSet()
{
    advance();
    QStringList names;
    if (!atSymbol(']')) {
        for (;;) {
            names.append(expectName(QStringLiteral("a set element")));
            if (!atSymbol(','))
                break;
            advance();
        }
    }
    expectSymbol(']', QStringLiteral("at the end of the set"));
    return DfmValue::set(names);
}

// list -> "(" {value} ")"
DfmValue DfmTextReader::parseList(int depth)
{
    advance();
    std::vector<DfmValue> items;
    while (!atSymbol(')')) {
        if (m_token.type == TokenType::End)
            fail(QStringLiteral("list without its closing ')'"));
        items.push_back(parseValue(depth + 1));
    }
    advance();
    return DfmValue::list(std::move(items));
}

// collection -> "<" {"item" position {property} "end"} ">"
DfmValue DfmTextReader::parseCollection(int depth)
{
    advance();
    std::vector<DfmCollectionItem> items;
    while (!atSymbol('>')) {
        if (!atKeyword("item"))
            fail(QStringLiteral("expected item or '>' in the collection"));
        advance();
        DfmCollectionItem item;
        item.order = parsePosition();
        while (m_token.type == TokenType::Identifier && !atKeyword("end"))
            item.properties.push_back(parseProperty(depth));
        if (!atKeyword("end"))
            fail(QStringLiteral("expected end of the collection item"));
        advance();
        items.push_back(std::move(item));
    }
    advance();
    return DfmValue::collection(std::move(items));
}

bool DfmTextReader::atSymbol(char symbol) const
{
    return m_token.type == TokenType::Symbol && m_token.text.at(0) == symbol;
}

bool DfmTextReader::atKeyword(const char *word) const
{
    return m_token.type == TokenType::Identifier && m_token.text.compare(word, Qt::CaseInsensitive) == 0;
}

bool DfmTextReader::atObjectKeyword() const
{
    return atKeyword("object") || atKeyword("inherited") || atKeyword("inline");
}

void DfmTextReader::expectSymbol(char symbol, const QString &context)
{
    if (!atSymbol(symbol))
        fail(QStringLiteral("expected '%1' %2").arg(QChar(symbol)).arg(context));
    advance();
}

QString DfmTextReader::expectName(const QString &what)
{
    if (m_token.type != TokenType::Identifier || m_token.text.contains('.'))
        fail(QStringLiteral("expected %1").arg(what));
    const QString name = QString::fromUtf8(m_token.text);
    advance();
    return name;
}

void DfmTextReader::checkDepth(int depth) const
{
    if (depth > kMaxDepth)
        fail(QStringLiteral("nesting deeper than %1 levels").arg(kMaxDepth));
}

void DfmTextReader::fail(const QString &message) const
{
    failAt(m_token.offset, message);
}

void DfmTextReader::failHere(const QString &message) const
{
    failAt(m_pos, message);
}

void DfmTextReader::failAt(qsizetype offset, const QString &message) const
{
    throw FormatError(message, offset, lineAt(offset));
}

// The reader moves forward, so the count goes on from the last offset asked for; an offset
// behind it (an error at an earlier token) is counted again from the start.
int DfmTextReader::lineAt(qsizetype offset) const
{
    const qsizetype end = std::min(offset, m_data.size());
    if (end < m_countedTo) {
        m_countedTo = 0;
        m_linesBefore = 0;
    }
    m_linesBefore += int(std::count(m_data.constBegin() + m_countedTo, m_data.constBegin() + end, '\n'));
    m_countedTo = end;
    return 1 + m_linesBefore;
}

} // namespace vintrak::platform::dfm
