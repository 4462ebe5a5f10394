#pragma once

#include "platform/pascal/Ast.h"
#include "platform/pascal/Token.h"

#include <QString>

#include <vector>

namespace vintrak::platform::pascal {

// Recursive descent over the tokens of one script. Stops at the first error with a ScriptError
// that names what was expected and what was found. The source must outlive the parser.
class Parser {
public:
    explicit Parser(QStringView source);

    ast::Module parseModule();
    // A lone routine heading as hosts declare their functions: "function ThaiMoney(m:double): string;"
    std::unique_ptr<ast::RoutineHeading> parseRoutineDeclaration();

private:
    enum class Section { Interface, Implementation };

    // declarations and blocks
    void parseUses();
    void parseDeclarations(ast::DeclList &into, Section section);
    void parseConstSection(ast::DeclList &into);
    void parseVarSection(ast::DeclList &into);
    void parseTypeSection(ast::DeclList &into);
    ast::DeclPtr parseRoutine(Section section);
    std::unique_ptr<ast::RoutineHeading> parseRoutineHeading(bool inClass);
    void parseDirectives(ast::RoutineHeading &heading);
    std::vector<ast::Param> parseParameters(TokenKind closer);
    std::unique_ptr<ast::Block> parseBlock();
    ast::ExprPtr parseConstantValue();

    // types
    ast::TypeSpecPtr parseType();
    ast::TypeSpecPtr parseArrayType();
    ast::TypeSpecPtr parseRecordType();
    ast::TypeSpecPtr parseClassType(SourcePos pos);
    ast::TypeSpecPtr parseProceduralType();
    void parseProperty(ast::ClassType &cls);

    // statements
    std::unique_ptr<ast::Compound> parseCompound();
    ast::StmtList parseStatementList(std::initializer_list<TokenKind> terminators);
    ast::StmtPtr parseStatement();
    ast::StmtPtr parseIf();
    ast::StmtPtr parseCase();
    ast::StmtPtr parseFor();
    ast::StmtPtr parseWhile();
    ast::StmtPtr parseRepeat();
    ast::StmtPtr parseWith();
    ast::StmtPtr parseTry();
    ast::StmtPtr parseRaise();

    // expressions
    ast::ExprPtr parseExpression();
    ast::ExprPtr parseSimpleExpression();
    ast::ExprPtr parseTerm();
    ast::ExprPtr parseFactor();
    ast::ExprPtr parsePrimary();
    ast::ExprPtr parseSuffixes(ast::ExprPtr expr);
    ast::ExprPtr parseSetConstructor();
    ast::ExprPtr parseInherited();
    ast::ExprList parseArguments(TokenKind closer, bool allowFormat);
    ast::Range parseRange();

    // nesting: the tree's depth is bounded, so that no later pass runs out of stack
    class Nesting;
    ast::ExprPtr chained(std::unique_ptr<ast::Binary> expr);
    ast::ExprPtr deepened(ast::ExprPtr expr, std::initializer_list<const ast::Expr *> children);

    // tokens
    const Token &current() const { return m_tokens[m_index]; }
    const Token &lookAhead(size_t n = 1) const;
    bool at(TokenKind kind) const { return current().kind == kind; }
    bool atWord(QStringView word) const { return current().isWord(word); }
    bool accept(TokenKind kind);
    bool acceptWord(QStringView word);
    const Token &expect(TokenKind kind);
    QString expectIdentifier();
    [[noreturn]] void failExpected(const QString &what) const;
    [[noreturn]] void fail(const QString &message, SourcePos pos) const;

    QStringView m_source;
    std::vector<Token> m_tokens;
    size_t m_index = 0;
    int m_nesting = 0;
    bool m_hostDeclaration = false; // parsing a host function's declaration text
};

} // namespace vintrak::platform::pascal
