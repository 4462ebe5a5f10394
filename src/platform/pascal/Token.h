#pragma once

#include "platform/pascal/ScriptError.h"

#include <QStringView>

#include <cstdint>

namespace vintrak::platform::pascal {

// Reserved words come first, in the order of the keyword table in Lexer.cpp (the two change
// together); symbols follow.
enum class TokenKind : std::uint8_t {
    And,
    Array,
    As,
    Asm,
    Begin,
    Case,
    Class,
    Const,
    Constructor,
    Destructor,
    Div,
    Do,
    Downto,
    Else,
    End,
    Except,
    Exports,
    File,
    Finalization,
    Finally,
    For,
    Function,
    Goto,
    If,
    Implementation,
    In,
    Inherited,
    Initialization,
    Inline,
    Interface,
    Is,
    Label,
    Library,
    Mod,
    Nil,
    Not,
    Object,
    Of,
    Or,
    Packed,
    Procedure,
    Program,
    Property,
    Raise,
    Record,
    Repeat,
    Resourcestring,
    Set,
    Shl,
    Shr,
    String,
    Then,
    Threadvar,
    To,
    Try,
    Type,
    Unit,
    Until,
    Uses,
    Var,
    While,
    With,
    Xor,
    LastKeyword = Xor,
    Identifier,
    IntegerLiteral,
    RealLiteral,
    StringLiteral,
    Plus,
    Minus,
    Star,
    Slash,
    Equal,
    NotEqual,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    LeftParen,
    RightParen,
    LeftBracket,
    RightBracket,
    Dot,
    DotDot,
    Comma,
    Semicolon,
    Colon,
    Assign,
    Caret,
    At,
    EndOfFile,
};

// A token is a view into the script text, which outlives it.
struct Token {
    TokenKind kind = TokenKind::EndOfFile;
    QStringView text;
    SourcePos pos;

    bool is(TokenKind k) const { return kind == k; }
    bool isKeyword() const { return kind <= TokenKind::LastKeyword; }
    // Case-insensitive comparison with an identifier-like word (directives such as "virtual").
    bool isWord(QStringView word) const;
};

// How a token kind is written, for messages: "';'", "'begin'", "identifier".
QString describeTokenKind(TokenKind kind);

} // namespace vintrak::platform::pascal
