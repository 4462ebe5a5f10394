#pragma once

#include "platform/pascal/Token.h"

#include <QString>

#include <vector>

namespace vintrak::platform::pascal {

// Splits a script into tokens. Comments ({ }, (* *), //) and compiler directives are skipped.
// Throws ScriptError for a character that starts no token, an unterminated string or comment.
class Lexer {
public:
    explicit Lexer(QStringView source);

    Token next();
    std::vector<Token> all();

private:
    void skipBlanksAndComments();
    Token identifierOrKeyword();
    Token number();
    Token stringLiteral();
    Token symbol();
    bool controlCharacterFollows() const;
    [[noreturn]] void fail(const QString &message, SourcePos pos) const;

    QChar peek(qsizetype ahead = 0) const;
    void advance();
    SourcePos here() const { return { m_line, m_column }; }
    Token make(TokenKind kind, qsizetype start, SourcePos pos) const;

    QStringView m_source;
    qsizetype m_index = 0;
    int m_line = 1;
    int m_column = 1;
    TokenKind m_previous = TokenKind::EndOfFile;
};

// The text of a string-literal token: quotes removed, '' undoubled, #nnn / #$hh / ^X decoded.
QString decodeStringLiteral(QStringView tokenText);

} // namespace vintrak::platform::pascal
