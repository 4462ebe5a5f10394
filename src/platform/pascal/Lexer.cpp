/*
 * Turns Pascal script text into tokens for the compiler, and turns the text of a string-literal
 * token back into characters. next() skips blanks and comments, then picks a scanner from the
 * first character: identifier or keyword, number, string constant or symbol. Each scanner moves
 * through the shared cursor with peek and advance, which keep line and column current, and builds
 * its token from the slice of source it consumed. The kind of the last token returned is kept, so
 * a caret can be read either as a dereference or as the start of a control-character constant.
 * all() calls next() until EndOfFile, and that token is included as the last one.
 */
#include "platform/pascal/Lexer.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace vintrak::platform::pascal {

namespace {

    // In the order of the reserved words of TokenKind (the two change together), so sorted.
    constexpr std::array<std::string_view, size_t(TokenKind::LastKeyword) + 1> kKeywords = {
        "and",
        "array",
        "as",
        "asm",
        "begin",
        "case",
        "class",
        "const",
        "constructor",
        "destructor",
        "div",
        "do",
        "downto",
        "else",
        "end",
        "except",
        "exports",
        "file",
        "finalization",
        "finally",
        "for",
        "function",
        "goto",
        "if",
        "implementation",
        "in",
        "inherited",
        "initialization",
        "inline",
        "interface",
        "is",
        "label",
        "library",
        "mod",
        "nil",
        "not",
        "object",
        "of",
        "or",
        "packed",
        "procedure",
        "program",
        "property",
        "raise",
        "record",
        "repeat",
        "resourcestring",
        "set",
        "shl",
        "shr",
        "string",
        "then",
        "threadvar",
        "to",
        "try",
        "type",
        "unit",
        "until",
        "uses",
        "var",
        "while",
        "with",
        "xor",
    };

    bool isIdentifierStart(QChar c)
    {
        // Any Unicode letter may start an identifier, not just ASCII. Such words can never be
        // keywords, because identifierOrKeyword stops looking at any character above 127.
        return c == u'_' || c.isLetter();
    }

    bool isIdentifierPart(QChar c)
    {
        return c == u'_' || c.isLetterOrNumber();
    }

    bool isDigit(QChar c)
    {
        // ASCII digits only, so other Unicode digits neither start nor continue a number.
        return c >= u'0' && c <= u'9';
    }

    bool isHexDigit(QChar c)
    {
        return isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    }

    // A control character ^X is written with a letter or one of @[\]^_ after the caret.
    bool isControlLetter(QChar c)
    {
        const char16_t u = c.toUpper().unicode();
        // Uppercasing first lets lowercase letters count: ^m and ^M both test 0x4D.
        return u >= 0x40 && u <= 0x5F;
    }

    // After these a caret is an operator (pointer dereference), not the start of a control character.
    bool endsOperand(TokenKind kind)
    {
        switch (kind) {
        case TokenKind::Identifier:
        case TokenKind::IntegerLiteral:
        case TokenKind::RealLiteral:
        case TokenKind::StringLiteral:
        case TokenKind::RightParen:
        case TokenKind::RightBracket:
        // A caret after a caret, as in p^^, is again a dereference.
        case TokenKind::Caret:
            return true;
        default:
            return false;
        }
    }

} // namespace

bool Token::isWord(QStringView word) const
{
    // Keywords match too, and case-insensitively, so the token for Begin answers isWord("begin").
    // Literals and symbols never match, even when their text is equal.
    return (kind == TokenKind::Identifier || isKeyword()) && text.compare(word, Qt::CaseInsensitive) == 0;
}

QString describeTokenKind(TokenKind kind)
{
    // Keyword kinds come first in TokenKind and index kKeywords directly, so the first kind is
    // described as 'and', with quotes.
    if (kind <= TokenKind::LastKeyword)
        return QStringLiteral("'%1'").arg(
            QLatin1String(kKeywords[size_t(kind)].data(), qsizetype(kKeywords[size_t(kind)].size())));
    switch (kind) {
    case TokenKind::Identifier:
        return QStringLiteral("identifier");
    case TokenKind::IntegerLiteral:
        return QStringLiteral("integer constant");
    case TokenKind::RealLiteral:
        return QStringLiteral("real constant");
    case TokenKind::StringLiteral:
        return QStringLiteral("string constant");
    case TokenKind::Plus:
        return QStringLiteral("'+'");
    case TokenKind::Minus:
        return QStringLiteral("'-'");
    case TokenKind::Star:
        return QStringLiteral("'*'");
    case TokenKind::Slash:
        return QStringLiteral("'/'");
    case TokenKind::Equal:
        return QStringLiteral("'='");
    case TokenKind::NotEqual:
        return QStringLiteral("'<>'");
    case TokenKind::Less:
        return QStringLiteral("'<'");
    case TokenKind::LessEqual:
        return QStringLiteral("'<='");
    case TokenKind::Greater:
        return QStringLiteral("'>'");
    case TokenKind::GreaterEqual:
        return QStringLiteral("'>='");
    case TokenKind::LeftParen:
        return QStringLiteral("'('");
    case TokenKind::RightParen:
        return QStringLiteral("')'");
    case TokenKind::LeftBracket:
        return QStringLiteral("'['");
    case TokenKind::RightBracket:
        return QStringLiteral("']'");
    case TokenKind::Dot:
        return QStringLiteral("'.'");
    case TokenKind::DotDot:
        return QStringLiteral("'..'");
    case TokenKind::Comma:
        return QStringLiteral("','");
    case TokenKind::Semicolon:
        return QStringLiteral("';'");
    case TokenKind::Colon:
        return QStringLiteral("':'");
    case TokenKind::Assign:
        return QStringLiteral("':='");
    case TokenKind::Caret:
        return QStringLiteral("'^'");
    case TokenKind::At:
        return QStringLiteral("'@'");
    case TokenKind::EndOfFile:
        return QStringLiteral("end of file");
    default:
        // Any kind not listed above gets this generic word.
        return QStringLiteral("token");
    }
}

Lexer::Lexer(QStringView source)
    : m_source(source)
{
}

QChar Lexer::peek(qsizetype ahead) const
{
    const qsizetype at = m_index + ahead;
    // Reading past the end yields a null QChar, which none of the character tests accept, so
    // scanning loops stop at the end without their own bounds check.
    return at < m_source.size() ? m_source[at] : QChar();
}

void Lexer::advance()
{
    // Precondition: m_index lies inside the source, because callers check the end or a matching
    // peek first. A newline moves to the next line and resets the column to 1, so positions are
    // 1-based.
    if (m_source[m_index] == u'\n') {
        ++m_line;
        m_column = 1;
    } else {
        ++m_column;
    }
    ++m_index;
}

void Lexer::fail(const QString &message, SourcePos pos) const
{
    // fail is declared noreturn, which lets symbol() end its switch without a return.
    throw ScriptError(message, pos);
}

Token Lexer::make(TokenKind kind, qsizetype start, SourcePos pos) const
{
    // The token text is a view into the source, from start up to the current index.
    return Token { kind, m_source.mid(start, m_index - start), pos };
}

std::vector<Token> Lexer::all()
{
    std::vector<Token> tokens;
    // A do-while, so the EndOfFile token is pushed as well, even for an empty source.
    do {
        tokens.push_back(next());
    } while (!tokens.back().is(TokenKind::EndOfFile));
    return tokens;
}

Token Lexer::next()
{
    skipBlanksAndComments();
    Token token;
    if (m_index >= m_source.size()) {
        // EndOfFile carries empty text and the position after the last blank or comment.
        token = Token { TokenKind::EndOfFile, {}, here() };
    } else {
        const QChar c = peek();
        // The tests go in this order on purpose. A '$' counts as a number only when a hex digit
        // follows, and a '#' always starts a string constant, so a '#' without a code fails there.
        // A lone '$' falls through to symbol() and is reported as illegal.
        if (isIdentifierStart(c))
            token = identifierOrKeyword();
        else if (isDigit(c) || (c == u'$' && isHexDigit(peek(1))))
            token = number();
        else if (c == u'\'' || c == u'#' || (c == u'^' && controlCharacterFollows()))
            token = stringLiteral();
        else
            token = symbol();
    }
    // Set after every token, EndOfFile included, because controlCharacterFollows reads it for the
    // next caret.
    m_previous = token.kind;
    return token;
}

void Lexer::skipBlanksAndComments()
{
    while (m_index < m_source.size()) {
        const QChar c = peek();
        if (c.isSpace()) {
            advance();
        } else if (c == u'/' && peek(1) == u'/') {
            while (m_index < m_source.size() && peek() != u'\n')
                advance();
        } else if (c == u'{') {
            const SourcePos start = here();
            // Brace comments do not nest: the first closing brace ends the comment, so { a { b } c
            // } leaves c } as source. A directive such as {$R+} is skipped the same way.
            while (m_index < m_source.size() && peek() != u'}')
                advance();
            if (m_index >= m_source.size())
                fail(QStringLiteral("Unterminated comment"), start);
            advance();
        } else if (c == u'(' && peek(1) == u'*') {
            const SourcePos start = here();
            // Both opener characters are consumed before the search, so (*) does not close itself:
            // the star of the opener cannot serve as the star of *).
            advance();
            advance();
            while (m_index < m_source.size() && !(peek() == u'*' && peek(1) == u')'))
                advance();
            if (m_index >= m_source.size())
                fail(QStringLiteral("Unterminated comment"), start);
            advance();
            advance();
        } else {
            break;
        }
    }
}

Token Lexer::identifierOrKeyword()
{
    const qsizetype start = m_index;
    const SourcePos pos = here();
    while (m_index < m_source.size() && isIdentifierPart(peek()))
        advance();
    Token token = make(TokenKind::Identifier, start, pos);
    // No keyword is longer than 14 characters, so longer words stay identifiers, and the 16-byte
    // buffer is never overrun.
    if (token.text.size() <= 14) {
        char lower[16];
        qsizetype n = 0;
        for (QChar c : token.text) {
            // A non-ASCII character means no keyword can match, so the token is returned as an
            // identifier.
            if (c.unicode() > 127)
                return token;
            // Lowercasing makes keyword lookup case-insensitive, while token.text keeps the source
            // spelling.
            lower[n++] = char(QChar::toLower(c.unicode()));
        }
        const std::string_view word(lower, size_t(n));
        // Binary search over the sorted table; the position found is the TokenKind. For example,
        // Begin lowers to begin and lands on that entry.
        const auto found = std::lower_bound(kKeywords.begin(), kKeywords.end(), word);
        if (found != kKeywords.end() && *found == word)
            token.kind = TokenKind(found - kKeywords.begin());
    }
    return token;
}

Token Lexer::number()
{
    const qsizetype start = m_index;
    const SourcePos pos = here();
    // next() sends a '$' here only when a hex digit follows, so $FF becomes one integer token
    // whose text keeps the $.
    if (peek() == u'$') {
        advance();
        while (isHexDigit(peek()))
            advance();
        return make(TokenKind::IntegerLiteral, start, pos);
    }
    TokenKind kind = TokenKind::IntegerLiteral;
    while (isDigit(peek()))
        advance();
    // A dot counts as a decimal point only before a digit. So 1..5 gives 1, DotDot, 5, and 3.x
    // gives 3, Dot, x.
    if (peek() == u'.' && isDigit(peek(1))) {
        kind = TokenKind::RealLiteral;
        advance();
        while (isDigit(peek()))
            advance();
    }
    // An exponent needs a digit, optionally after a sign: 1e5 and 2E-3 are real. In 1e the e is
    // left unread and is rejected below.
    if ((peek() == u'e' || peek() == u'E')
        && (isDigit(peek(1)) || ((peek(1) == u'+' || peek(1) == u'-') && isDigit(peek(2))))) {
        kind = TokenKind::RealLiteral;
        advance();
        if (peek() == u'+' || peek() == u'-')
            advance();
        while (isDigit(peek()))
            advance();
    }
    // A letter straight after a number, as in 12abc or 1e, is an error rather than two tokens.
    if (isIdentifierStart(peek()))
        fail(QStringLiteral("Invalid number"), pos);
    return make(kind, start, pos);
}

bool Lexer::controlCharacterFollows() const
{
    // A caret begins a control character only when three things hold: the previous token cannot
    // end an operand, the next character is a control letter, and the one after that does not
    // continue a word. So after := the text ^M is a string constant, p^ is a dereference, and ^Mx
    // stays a caret.
    return !endsOperand(m_previous) && isControlLetter(peek(1)) && !isIdentifierPart(peek(2));
}

// A string constant is a run of quoted parts, #-codes and ^-control characters without blanks.
Token Lexer::stringLiteral()
{
    const qsizetype start = m_index;
    const SourcePos pos = here();
    for (;;) {
        const QChar c = peek();
        if (c == u'\'') {
            advance();
            for (;;) {
                // A string may not span lines. Both the end of the source and a newline report the
                // position where the token starts.
                if (m_index >= m_source.size() || peek() == u'\n')
                    fail(QStringLiteral("Unterminated string"), pos);
                // Inside quotes a doubled quote is an escaped quote. After a quote, a second quote
                // continues the same part and anything else ends it, so 'it''s' is one part.
                if (peek() == u'\'') {
                    advance();
                    if (peek() != u'\'')
                        break;
                }
                advance();
            }
        } else if (c == u'#') {
            advance();
            // #$hh reads hex digits and #nnn reads decimal digits. Either form needs at least one
            // digit, so a lone # fails.
            if (peek() == u'$') {
                advance();
                if (!isHexDigit(peek()))
                    fail(QStringLiteral("Invalid character code"), pos);
                while (isHexDigit(peek()))
                    advance();
            } else {
                if (!isDigit(peek()))
                    fail(QStringLiteral("Invalid character code"), pos);
                while (isDigit(peek()))
                    advance();
            }
        } else if (c == u'^' && isControlLetter(peek(1)) && !isIdentifierPart(peek(2))) {
            // The same control-character test as in controlCharacterFollows, but without the
            // previous-token check, so 'a'^M#10 joins into one token.
            advance();
            advance();
        } else {
            // Anything else, a blank included, ends the constant, so 'a' #10 is two tokens.
            break;
        }
    }
    return make(TokenKind::StringLiteral, start, pos);
}

Token Lexer::symbol()
{
    const qsizetype start = m_index;
    const SourcePos pos = here();
    const QChar c = peek();
    const QChar d = peek(1);
    // two consumes a two-character operator and one a single character. Both build the token from
    // start, so its text is exactly the characters taken.
    auto two = [&](TokenKind kind) {
        advance();
        advance();
        return make(kind, start, pos);
    };
    auto one = [&](TokenKind kind) {
        advance();
        return make(kind, start, pos);
    };
    switch (c.unicode()) {
    case u'+':
        return one(TokenKind::Plus);
    case u'-':
        return one(TokenKind::Minus);
    case u'*':
        return one(TokenKind::Star);
    case u'/':
        return one(TokenKind::Slash);
    case u'=':
        return one(TokenKind::Equal);
    case u'<':
        if (d == u'>')
            return two(TokenKind::NotEqual);
        if (d == u'=')
            return two(TokenKind::LessEqual);
        return one(TokenKind::Less);
    case u'>':
        if (d == u'=')
            return two(TokenKind::GreaterEqual);
        return one(TokenKind::Greater);
    case u'(':
        // (. and .) are other spellings of [ and ]. They yield the bracket kinds but keep their
        // own two-character text.
        if (d == u'.')
            return two(TokenKind::LeftBracket);
        return one(TokenKind::LeftParen);
    case u')':
        return one(TokenKind::RightParen);
    case u'[':
        return one(TokenKind::LeftBracket);
    case u']':
        return one(TokenKind::RightBracket);
    case u'.':
        if (d == u'.')
            return two(TokenKind::DotDot);
        if (d == u')')
            return two(TokenKind::RightBracket);
        return one(TokenKind::Dot);
    case u',':
        return one(TokenKind::Comma);
    case u';':
        return one(TokenKind::Semicolon);
    case u':':
        if (d == u'=')
            return two(TokenKind::Assign);
        return one(TokenKind::Colon);
    case u'^':
        return one(TokenKind::Caret);
    case u'@':
        return one(TokenKind::At);
    default:
        // Characters that start no token, such as a lone $ or !, end lexing here.
        fail(QStringLiteral("Illegal character '%1'").arg(c), pos);
    }
}

QString decodeStringLiteral(QStringView text)
{
    QString result;
    result.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == u'\'') {
            ++i;
            while (i < text.size()) {
                if (text[i] == u'\'') {
                    // Inside a quoted part a doubled quote gives one quote, and a single quote
                    // closes the part.
                    if (i + 1 < text.size() && text[i + 1] == u'\'') {
                        result += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                result += text[i++];
            }
        } else if (c == u'#') {
            ++i;
            uint code = 0;
            if (i < text.size() && text[i] == u'$') {
                ++i;
                while (i < text.size() && isHexDigit(text[i])) {
                    // For hex, a letter's value is its offset from a plus 10 and a digit's is its
                    // offset from 0. The running value is capped at 0x10FFFF, so long codes cannot
                    // overflow uint.
                    code = std::min<uint>(code * 16
                            + uint(QChar(text[i]).toLower().unicode() >= u'a'
                                    ? text[i].toLower().unicode() - u'a' + 10
                                    : text[i].unicode() - u'0'),
                        0x10FFFF);
                    ++i;
                }
            } else {
                while (i < text.size() && isDigit(text[i])) {
                    // Decimal codes are capped the same way. For example, #65 gives 65, the letter
                    // A.
                    code = std::min<uint>(code * 10 + uint(text[i].unicode() - u'0'), 0x10FFFF);
                    ++i;
                }
            }
            // Codes above 0xFFFF need a surrogate pair, which fromUcs4 produces; smaller codes fit
            // in one QChar.
            if (code > 0xFFFF) {
                const char32_t wide = code;
                result += QString::fromUcs4(&wide, 1);
            } else {
                result += QChar(char16_t(code));
            }
        } else if (c == u'^' && i + 1 < text.size()) {
            // ^X maps to the uppercased character minus 0x40: ^M gives 0x4D - 0x40 = 13, a
            // carriage return.
            result += QChar(char16_t(text[i + 1].toUpper().unicode() - 0x40));
            i += 2;
        } else {
            // Any other character is copied as is, including a trailing ^ with nothing after it.
            result += c;
            ++i;
        }
    }
    return result;
}

} // namespace vintrak::platform::pascal
