/*
 * Checks the lexer on its own. Tokens keep the raw source text they were cut from, with a 1-based
 * line and column. decodeStringLiteral turns a literal's text into its value as a separate step. A
 * caret is read as an operator or as a control character depending on what comes before it. Lexing
 * errors point to where the bad text starts, not to where the lexer noticed the problem.
 */
#include "platform/pascal/Lexer.h"

#include <gtest/gtest.h>

namespace vintrak::platform::pascal {
namespace {

    TEST(Lexer, TokensAreViewsWithLineAndColumn)
    {
        // The comments in braces and after // produce no tokens, and keywords match in any case.
        // Columns count from 1: after "BEGIN x:=", the hex literal $1F starts at column 10.
        const QString source
            = QStringLiteral("BEGIN x:=$1F+2.5e3; { skipped }\n  y[1..2] <> 'a''b'#13 // rest\nEnd.");
        const std::vector<Token> tokens = Lexer(source).all();
        struct Row {
            TokenKind kind;
            const char *text;
            int line;
            int column;
        };
        const Row expected[] = {
            { TokenKind::Begin, "BEGIN", 1, 1 },
            { TokenKind::Identifier, "x", 1, 7 },
            { TokenKind::Assign, ":=", 1, 8 },
            { TokenKind::IntegerLiteral, "$1F", 1, 10 },
            { TokenKind::Plus, "+", 1, 13 },
            { TokenKind::RealLiteral, "2.5e3", 1, 14 },
            { TokenKind::Semicolon, ";", 1, 19 },
            { TokenKind::Identifier, "y", 2, 3 },
            { TokenKind::LeftBracket, "[", 2, 4 },
            { TokenKind::IntegerLiteral, "1", 2, 5 },
            { TokenKind::DotDot, "..", 2, 6 },
            { TokenKind::IntegerLiteral, "2", 2, 8 },
            { TokenKind::RightBracket, "]", 2, 9 },
            { TokenKind::NotEqual, "<>", 2, 11 },
            { TokenKind::StringLiteral, "'a''b'#13", 2, 14 },
            { TokenKind::End, "End", 3, 1 },
            { TokenKind::Dot, ".", 3, 4 },
            { TokenKind::EndOfFile, "", 3, 5 },
        };
        ASSERT_EQ(tokens.size(), std::size(expected));
        for (size_t i = 0; i < tokens.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(tokens[i].kind, expected[i].kind);
            // The token text is the raw slice of the source, so the string literal still reads
            // 'a''b'#13 before decoding.
            EXPECT_EQ(tokens[i].text.toString().toStdString(), expected[i].text);
            EXPECT_EQ(tokens[i].pos.line, expected[i].line);
            EXPECT_EQ(tokens[i].pos.column, expected[i].column);
        }
    }

    TEST(Lexer, DecodesStringLiterals)
    {
        // Literals follow Pascal rules. A doubled quote stands for one quote. #n is a decimal
        // character code and #$n a hex one, so #3585 is U+0E01. ^M and ^j are control characters,
        // in either case.
        const std::pair<const char16_t *, QString> cases[] = {
            { u"'plain'", QStringLiteral("plain") },
            { u"''", QString() },
            { u"'it''s'", QStringLiteral("it's") },
            { u"#65#$42'c'", QStringLiteral("ABc") },
            { u"'a'^M^j'b'", QStringLiteral("a\r\nb") },
            { u"#3585", QString(QChar(0x0E01)) },
        };
        for (const auto &[literal, decoded] : cases) {
            SCOPED_TRACE(QString::fromUtf16(literal).toStdString());
            const std::vector<Token> tokens = Lexer(QStringView(literal)).all();
            // The literal itself plus the EndOfFile token that always closes the list.
            ASSERT_EQ(tokens.size(), 2u);
            EXPECT_EQ(tokens[0].kind, TokenKind::StringLiteral);
            EXPECT_EQ(decodeStringLiteral(tokens[0].text), decoded);
        }
    }

    TEST(Lexer, CaretAfterAnOperandIsNoControlCharacter)
    {
        // After the operand p, the caret is the dereference operator. After :=, "^A" starts a
        // control-character literal.
        const std::vector<Token> tokens = Lexer(u"p^ := ^A").all();
        EXPECT_EQ(tokens[1].kind, TokenKind::Caret);
        EXPECT_EQ(tokens[3].kind, TokenKind::StringLiteral);
    }

    TEST(Lexer, ReportsUnterminatedTextsWhereTheyStart)
    {
        const std::pair<const char16_t *, const char *> cases[] = {
            { u"x := 'open", "1:6 Unterminated string" },
            { u"x\n  { never closed", "2:3 Unterminated comment" },
            { u"(* open", "1:1 Unterminated comment" },
            { u"a ? b", "1:3 Illegal character '?'" },
            { u"12abc", "1:1 Invalid number" },
        };
        // Each source must throw; a source that lexes cleanly is recorded as a failure instead.
        for (const auto &[source, message] : cases) {
            try {
                Lexer(QStringView(source)).all();
                ADD_FAILURE() << message;
            } catch (const ScriptError &e) {
                EXPECT_EQ(
                    QStringLiteral("%1:%2 %3").arg(e.line()).arg(e.column()).arg(e.message()).toStdString(),
                    message);
            }
        }
    }

} // namespace
} // namespace vintrak::platform::pascal
