/*
 * Turns Pascal-style source text into a syntax tree by recursive descent. The constructor lexes
 * the whole source into m_tokens at once, and every parse method then moves one shared cursor,
 * m_index, through that vector with accept, expect or direct increments; no method reads the text
 * itself. parseModule reads a program, unit or bare script, and parseRoutineDeclaration reads a
 * lone routine heading with m_hostDeclaration set. Every error goes through fail, which throws
 * ScriptError, so a parse either returns a whole tree or unwinds. Depth is capped at kMaxDepth in
 * two ways: Nesting guards count parse calls open at once, and chained and deepened store a depth
 * on each expression node.
 */
#include "platform/pascal/Parser.h"

#include "platform/pascal/Lexer.h"

#include <array>
#include <charconv>

namespace vintrak::platform::pascal {

using namespace ast;

namespace {

    // A real constant keeps its digits in extended precision beside the Double it computes with,
    // so that one meeting a Currency is exact to its fourth decimal.
    ast::ExprPtr realLiteral(SourcePos pos, QStringView text)
    {
        // std::from_chars works on a char range, so the token is converted to Latin-1 bytes first;
        // if nothing parses, extended keeps its starting 0.
        const QByteArray digits = text.toLatin1();
        long double extended = 0;
        std::from_chars(digits.constData(), digits.constData() + digits.size(), extended);
        return std::make_unique<RealLiteral>(pos, text.toDouble(), extended);
    }

    // Words that may follow a routine heading; each is followed by a semicolon.
    constexpr std::array<const char16_t *, 24> kDirectives = {
        u"overload",
        u"virtual",
        u"dynamic",
        u"override",
        u"abstract",
        u"reintroduce",
        u"static",
        u"inline",
        u"stdcall",
        u"cdecl",
        u"register",
        u"pascal",
        u"safecall",
        u"export",
        u"far",
        u"near",
        u"assembler",
        u"deprecated",
        u"platform",
        u"final",
        u"varargs",
        u"forward",
        u"external",
        u"message",
    };

    // Linear scan over the 24 words, returning on the first one that Token::isWord matches.
    bool isDirective(const Token &token)
    {
        for (const char16_t *word : kDirectives) {
            if (token.isWord(QStringView(word)))
                return true;
        }
        return false;
    }

    // "strict" counts on its own, so "strict private" is skipped as two visibility words, one per
    // pass of the member loop in parseClassType.
    bool isVisibility(const Token &token)
    {
        return token.isWord(u"private") || token.isWord(u"protected") || token.isWord(u"public")
            || token.isWord(u"published") || token.isWord(u"strict");
    }

    // Deeper scripts are refused: each pass over the tree recurses once per level.
    constexpr int kMaxDepth = 256;

} // namespace

// Counts the parse functions open at once (statements in statements, parentheses in parentheses).
class Parser::Nesting {
public:
    // The counter is raised before the check, so it includes this call; with kMaxDepth at 256, the
    // 257th guard open at once throws.
    explicit Nesting(Parser &parser)
        : m_parser(parser)
    {
        if (++m_parser.m_nesting > kMaxDepth)
            m_parser.fail(QStringLiteral("Script nested too deeply"), m_parser.current().pos);
    }
    // The destructor undoes the increment on every exit from the guarded function, including
    // exceptions thrown by deeper calls.
    ~Nesting() { --m_parser.m_nesting; }
    // Copying is removed so that each guard makes exactly one increment and one decrement.
    Nesting(const Nesting &) = delete;
    Nesting &operator=(const Nesting &) = delete;

private:
    // A reference, so a guard must not outlive the parser it counts in.
    Parser &m_parser;
};

// A flat chain (a + b - c ...) is no nesting: only its right operands add depth. The compiler
// takes such chains apart without recursing along them.
ExprPtr Parser::chained(std::unique_ptr<ast::Binary> expr)
{
    // With leaves of depth d, "a + b" gets max(d, d+1) = d+1, then "(a + b) - c" gets max(d+1,
    // d+1) = d+1, so a left-leaning chain stays at d+1 however long it is; only right-nested
    // operands such as a - (b - (c - d)) add a level each.
    expr->depth = std::max(expr->left->depth, expr->right->depth + 1);
    // fail throws, so the node built here is freed by its unique_ptr while the stack unwinds.
    if (expr->depth > kMaxDepth)
        fail(QStringLiteral("Expression too complex"), expr->pos);
    return expr;
}

// The depth is one more than the deepest non-null child; null entries are skipped, so a node whose
// children are all null gets depth 1. For example, a unary minus over an operand of depth 3 gets
// depth 4.
ExprPtr Parser::deepened(ExprPtr expr, std::initializer_list<const ast::Expr *> children)
{
    int deepest = 0;
    for (const ast::Expr *child : children) {
        if (child)
            deepest = std::max(deepest, child->depth);
    }
    expr->depth = deepest + 1;
    if (expr->depth > kMaxDepth)
        fail(QStringLiteral("Expression too complex"), expr->pos);
    return expr;
}

// m_source is a QStringView and does not own the text, so the source must outlive the parser.
Parser::Parser(QStringView source)
    : m_source(source)
{
    // All lexing happens here before any parsing; m_tokens is not changed afterwards, so
    // references into it returned by current and expect stay valid.
    m_tokens = Lexer(source).all();
}

const Token &Parser::lookAhead(size_t n) const
{
    // Reads past the end are clamped to the last token, which needs a non-empty token list. For
    // example, with 12 tokens, m_index 10 and n 5, the clamp gives index 11.
    return m_tokens[std::min(m_index + n, m_tokens.size() - 1)];
}

// Moves on only when the token matches, so optional syntax can be tried without any backtracking.
bool Parser::accept(TokenKind kind)
{
    if (!at(kind))
        return false;
    ++m_index;
    return true;
}

// Same as accept, but it matches a word through atWord; this is used for context words such as
// "read", "abstract" or "at" that are not their own token kinds.
bool Parser::acceptWord(QStringView word)
{
    if (!atWord(word))
        return false;
    ++m_index;
    return true;
}

// Returns the token it consumed, so callers can take its text and position, as parseFor does with
// the loop variable.
const Token &Parser::expect(TokenKind kind)
{
    if (!at(kind))
        failExpected(describeTokenKind(kind));
    // The post-increment hands back the matched token and then moves the cursor past it.
    return m_tokens[m_index++];
}

// Copies the token text into an owned QString, because the AST keeps names after the token list is
// gone.
QString Parser::expectIdentifier()
{
    return expect(TokenKind::Identifier).text.toString();
}

// Builds messages such as "';' expected but 'end' found", placed at the offending token.
void Parser::failExpected(const QString &what) const
{
    const Token &token = current();
    // The end of input is named in words instead of by its token text.
    const QString found = token.is(TokenKind::EndOfFile) ? QStringLiteral("end of file")
                                                         : QStringLiteral("'%1'").arg(token.text);
    fail(QStringLiteral("%1 expected but %2 found").arg(what, found), token.pos);
}

// All parse errors pass through here. It never returns, which callers rely on, for example after
// the Label case or at the end of parseType.
void Parser::fail(const QString &message, SourcePos pos) const
{
    throw ScriptError(message, pos);
}

// ---- modules and declarations

// module -> program-module | unit-module | [uses] declarations [compound] ['.']
Module Parser::parseModule()
{
    // The three module kinds differ only in their headers and closers; all of them append to the
    // same module.declarations.
    Module module;
    if (accept(TokenKind::Program)) {
        module.kind = ModuleKind::Program;
        module.name = expectIdentifier();
        // A program's parameter list is checked for syntax and then discarded.
        if (accept(TokenKind::LeftParen)) {
            do {
                expectIdentifier();
            } while (accept(TokenKind::Comma));
            expect(TokenKind::RightParen);
        }
        expect(TokenKind::Semicolon);
        parseUses();
        // Section::Implementation makes every routine in a program need a body.
        parseDeclarations(module.declarations, Section::Implementation);
        // A program's main begin...end is stored as its initialization and is required, as is the
        // final dot.
        module.initialization = parseCompound();
        expect(TokenKind::Dot);
    } else if (accept(TokenKind::Unit)) {
        // unit -> 'unit' name ';' 'interface' [uses] decls 'implementation' [uses] decls
        //         ['initialization' stmts ['finalization' stmts] | 'begin' stmts] 'end' '.'
        module.kind = ModuleKind::Unit;
        module.name = expectIdentifier();
        // Dotted unit names are joined, so "a.b.c" gives the name "a.b.c".
        while (accept(TokenKind::Dot))
            module.name += u'.' + expectIdentifier();
        expect(TokenKind::Semicolon);
        expect(TokenKind::Interface);
        parseUses();
        // Section::Interface makes parseRoutine stop after each heading; interface and
        // implementation declarations go into one list, in source order.
        parseDeclarations(module.declarations, Section::Interface);
        expect(TokenKind::Implementation);
        parseUses();
        parseDeclarations(module.declarations, Section::Implementation);
        // Either opener starts the init block, and either may be followed by a finalization part,
        // because both stop at Finalization.
        if (at(TokenKind::Initialization) || at(TokenKind::Begin)) {
            // The position is taken before the keyword is consumed, so the block reports at
            // "initialization" or "begin".
            const SourcePos pos = current().pos;
            ++m_index;
            module.initialization = std::make_unique<Compound>(pos);
            module.initialization->statements
                = parseStatementList({ TokenKind::Finalization, TokenKind::End });
            if (at(TokenKind::Finalization)) {
                module.finalization = std::make_unique<Compound>(current().pos);
                ++m_index;
                module.finalization->statements = parseStatementList({ TokenKind::End });
            }
        }
        // One 'end' closes the whole unit, so a unit with no init block ends with "end." right
        // after its implementation declarations.
        expect(TokenKind::End);
        expect(TokenKind::Dot);
    } else if (at(TokenKind::Library)) {
        fail(QStringLiteral("Libraries are not supported"), current().pos);
    } else {
        // A script has no header: optional uses, declarations, then an optional begin...end with
        // an optional trailing dot.
        module.kind = ModuleKind::Script;
        parseUses();
        parseDeclarations(module.declarations, Section::Implementation);
        if (at(TokenKind::Begin)) {
            module.initialization = parseCompound();
            accept(TokenKind::Dot);
        }
    }
    // Only scripts must use up all input. A stray token there, such as a statement outside
    // begin...end, is reported as "'begin' expected"; text after the final dot of a program or
    // unit is never read.
    if (!at(TokenKind::EndOfFile) && module.kind == ModuleKind::Script)
        failExpected(QStringLiteral("'begin'"));
    return module;
}

// uses -> 'uses' name ['in' string] {',' name ['in' string]} ';'
void Parser::parseUses()
{
    // Unit names, dotted parts and 'in' file strings are checked for syntax but not recorded.
    if (!accept(TokenKind::Uses))
        return;
    do {
        expectIdentifier();
        while (accept(TokenKind::Dot))
            expectIdentifier();
        if (accept(TokenKind::In))
            expect(TokenKind::StringLiteral);
    } while (accept(TokenKind::Comma));
    expect(TokenKind::Semicolon);
}

// declarations -> { const-section | var-section | type-section | routine }
void Parser::parseDeclarations(DeclList &into, Section section)
{
    // Loops until the current token opens no section and returns it to the caller, which decides
    // what must come next.
    for (;;) {
        switch (current().kind) {
        // resourcestring sections parse exactly like const sections, and threadvar like var.
        case TokenKind::Const:
        case TokenKind::Resourcestring:
            ++m_index;
            parseConstSection(into);
            break;
        case TokenKind::Var:
        case TokenKind::Threadvar:
            ++m_index;
            parseVarSection(into);
            break;
        case TokenKind::Type:
            ++m_index;
            parseTypeSection(into);
            break;
        case TokenKind::Procedure:
        case TokenKind::Function:
        case TokenKind::Constructor:
        case TokenKind::Destructor:
        // 'class' belongs with the routines here because a declaration can start with "class
        // procedure" or "class function".
        case TokenKind::Class:
            into.push_back(parseRoutine(section));
            break;
        case TokenKind::Label:
            // fail throws, so this case never reaches default.
            fail(QStringLiteral("Labels are not supported"), current().pos);
        default:
            return;
        }
    }
}

// const-section -> { name [':' type] '=' constant-value ';' }
void Parser::parseConstSection(DeclList &into)
{
    // A section ends at the first token that is not an identifier, usually the keyword of the next
    // section or 'begin'.
    while (at(TokenKind::Identifier)) {
        auto decl = std::make_unique<ConstDecl>(current().pos);
        decl->name = expectIdentifier();
        // Only typed constants go through parseConstantValue, so only they can use the (a, b) and
        // (name: value) forms; an untyped constant is a plain expression.
        if (accept(TokenKind::Colon)) {
            decl->type = parseType();
            expect(TokenKind::Equal);
            decl->value = parseConstantValue();
        } else {
            expect(TokenKind::Equal);
            decl->value = parseExpression();
        }
        expect(TokenKind::Semicolon);
        into.push_back(std::move(decl));
    }
}

// var-section -> { name {',' name} ':' type ['=' constant-value] ';' }
void Parser::parseVarSection(DeclList &into)
{
    while (at(TokenKind::Identifier)) {
        // One VarDecl holds every name that shares the type, positioned at the first name.
        auto decl = std::make_unique<VarDecl>(current().pos);
        do {
            decl->names.push_back(expectIdentifier());
        } while (accept(TokenKind::Comma));
        expect(TokenKind::Colon);
        decl->type = parseType();
        if (accept(TokenKind::Equal))
            decl->initialValue = parseConstantValue();
        expect(TokenKind::Semicolon);
        into.push_back(std::move(decl));
    }
}

// type-section -> { name '=' ['type'] type ';' }
void Parser::parseTypeSection(DeclList &into)
{
    while (at(TokenKind::Identifier)) {
        auto decl = std::make_unique<TypeDecl>(current().pos);
        decl->name = expectIdentifier();
        expect(TokenKind::Equal);
        // An optional 'type' after '=' is accepted and dropped, so "T = type Integer" gives the
        // same node as "T = Integer".
        accept(TokenKind::Type);
        decl->type = parseType();
        expect(TokenKind::Semicolon);
        into.push_back(std::move(decl));
    }
}

// constant-value -> '(' constant-value {',' constant-value} ')' | '(' name ':' value {';' ...} ')'
//                 | expression
ExprPtr Parser::parseConstantValue()
{
    // Guarded because nested array and record constants recurse through here.
    const Nesting nesting(*this);
    if (!at(TokenKind::LeftParen))
        return parseExpression();
    const SourcePos pos = current().pos;
    // The record form is recognised by two tokens of lookahead: '(' followed by an identifier and
    // then ':', as in (X: 1; Y: 2).
    if (lookAhead().is(TokenKind::Identifier) && lookAhead(2).is(TokenKind::Colon)) {
        ++m_index;
        auto record = std::make_unique<RecordConstant>(pos);
        // A ';' before the closing ')' is allowed, since the loop checks for ')' again after each
        // semicolon; a missing ';' ends the loop, so ')' must come next.
        while (!at(TokenKind::RightParen)) {
            record->names.push_back(expectIdentifier());
            expect(TokenKind::Colon);
            record->values.push_back(parseConstantValue());
            if (!accept(TokenKind::Semicolon))
                break;
        }
        expect(TokenKind::RightParen);
        return record;
    }
    // The start is kept so the parse can be rewound if the parentheses turn out to belong to an
    // expression.
    const size_t start = m_index;
    ++m_index;
    auto array = std::make_unique<ArrayConstant>(pos);
    do {
        // Each element is itself a constant value, so nested forms such as ((1, 2), (3, 4)) work.
        array->elements.push_back(parseConstantValue());
    } while (accept(TokenKind::Comma));
    expect(TokenKind::RightParen);
    // What follows ')' decides the reading. In "(1 + 2) * 3" the list is [1 + 2] and '*' follows,
    // so the tokens are parsed again as one expression. A parenthesised single value followed by
    // ';', ',' or ')', such as (5);, stays a one-element ArrayConstant.
    if (at(TokenKind::Semicolon) || at(TokenKind::Comma) || at(TokenKind::RightParen))
        return array;
    // The parentheses began an expression such as (1 + 2) * 3.
    m_index = start;
    return parseExpression();
}

// routine -> heading [block ';']
DeclPtr Parser::parseRoutine(Section section)
{
    auto decl = std::make_unique<RoutineDecl>(current().pos);
    decl->heading = parseRoutineHeading(false);
    // Interface, forward and external headings have no body; their closing ';' was already
    // consumed by the heading and its directives.
    if (section == Section::Interface || decl->heading->isForward || decl->heading->isExternal)
        return decl;
    decl->body = parseBlock();
    expect(TokenKind::Semicolon);
    return decl;
}

// heading -> ['class'] ('procedure' | 'function' | 'constructor' | 'destructor') name ['.' name]
//            [parameters] [':' type] ';' {directive ';'}
std::unique_ptr<RoutineHeading> Parser::parseRoutineHeading(bool inClass)
{
    auto heading = std::make_unique<RoutineHeading>();
    heading->pos = current().pos;
    // A leading 'class' marks a class method, as in "class function Create".
    heading->isClassMethod = accept(TokenKind::Class);
    switch (current().kind) {
    case TokenKind::Procedure:
        heading->kind = RoutineKind::Procedure;
        break;
    case TokenKind::Function:
        heading->kind = RoutineKind::Function;
        break;
    case TokenKind::Constructor:
        heading->kind = RoutineKind::Constructor;
        break;
    case TokenKind::Destructor:
        heading->kind = RoutineKind::Destructor;
        break;
    default:
        // failExpected throws, so no path continues with heading->kind unset.
        failExpected(QStringLiteral("'procedure' or 'function'"));
    }
    // Consumes the routine keyword that the switch matched.
    ++m_index;
    heading->name = expectIdentifier();
    // Outside a class, a dotted name splits into class and method: "TFoo.Bar" gives className
    // "TFoo" and name "Bar". Inside a class body no dot is looked for.
    if (!inClass && accept(TokenKind::Dot)) {
        heading->className = heading->name;
        heading->name = expectIdentifier();
    }
    if (at(TokenKind::LeftParen)) {
        ++m_index;
        heading->params = parseParameters(TokenKind::RightParen);
    }
    // The result type is optional even for functions, so a heading without ': type' is accepted.
    if (heading->kind == RoutineKind::Function && accept(TokenKind::Colon))
        heading->result = parseType();
    // A heading may end at the end of input without ';', which lets parseRoutineDeclaration read a
    // bare heading.
    if (!at(TokenKind::EndOfFile))
        expect(TokenKind::Semicolon);
    parseDirectives(*heading);
    return heading;
}

void Parser::parseDirectives(RoutineHeading &heading)
{
    // Each directive is consumed and then needs a ';' to go on, as in "virtual; abstract;".
    while (isDirective(current())) {
        const Token &word = current();
        ++m_index;
        // virtual and dynamic set the same flag.
        if (word.isWord(u"virtual") || word.isWord(u"dynamic")) {
            heading.isVirtual = true;
        } else if (word.isWord(u"override")) {
            heading.isOverride = true;
        } else if (word.isWord(u"abstract")) {
            heading.isAbstract = true;
        } else if (word.isWord(u"forward")) {
            heading.isForward = true;
        } else if (word.isWord(u"external")) {
            heading.isExternal = true;
            // Everything after 'external' up to ';' or the end of input, such as a library name,
            // is skipped without parsing.
            while (!at(TokenKind::Semicolon) && !at(TokenKind::EndOfFile))
                ++m_index;
        } else if (word.isWord(u"message") || word.isWord(u"deprecated")) {
            // message and deprecated may carry an expression, such as a message number or a text,
            // which is parsed and discarded.
            if (!at(TokenKind::Semicolon))
                parseExpression();
        }
        // A directive not followed by ';' ends the list, for example a last directive at the end
        // of a host declaration.
        if (!accept(TokenKind::Semicolon))
            break;
    }
}

// parameters -> [param {';' param}] closer
// param -> ['var' | 'const' | 'out'] name {',' name} [':' type ['=' expression]]
std::vector<Param> Parser::parseParameters(TokenKind closer)
{
    // closer lets the same code read ')' lists for routines and ']' lists for indexed properties.
    std::vector<Param> params;
    // An empty pair such as "()" gives no parameters.
    if (accept(closer))
        return params;
    do {
        Param param;
        param.pos = current().pos;
        // 'out' is not its own token kind, so it counts as a mode only when another identifier
        // follows: "out X: Integer" has mode Out, while "out: Integer" is a parameter named out.
        if (accept(TokenKind::Var))
            param.mode = ParamMode::Var;
        else if (accept(TokenKind::Const))
            param.mode = ParamMode::Const;
        else if (at(TokenKind::Identifier) && atWord(u"out") && lookAhead().is(TokenKind::Identifier)) {
            ++m_index;
            param.mode = ParamMode::Out;
        }
        // Names before one ':' share a Param, so "A, B: Integer" gives one Param with two names.
        do {
            // A host's declaration text may name a parameter with a reserved word ("label"):
            // only its place counts, as no code refers to it.
            if (m_hostDeclaration && current().isKeyword()
                && (lookAhead().is(TokenKind::Comma) || lookAhead().is(TokenKind::Colon)))
                param.names.push_back(m_tokens[m_index++].text.toString());
            else
                param.names.push_back(expectIdentifier());
        } while (accept(TokenKind::Comma));
        // The type is optional, as in an untyped "var X"; a default value can only follow a type.
        if (accept(TokenKind::Colon)) {
            param.type = parseType();
            if (accept(TokenKind::Equal))
                param.defaultValue = parseExpression();
        }
        params.push_back(std::move(param));
    } while (accept(TokenKind::Semicolon));
    expect(closer);
    return params;
}

// block -> declarations compound
std::unique_ptr<Block> Parser::parseBlock()
{
    // Guarded because nested routines lead back here through parseDeclarations and parseRoutine.
    const Nesting nesting(*this);
    auto block = std::make_unique<Block>();
    // Local declarations, including nested routines, come before the body's begin...end.
    parseDeclarations(block->declarations, Section::Implementation);
    block->statements = parseCompound();
    return block;
}

std::unique_ptr<RoutineHeading> Parser::parseRoutineDeclaration()
{
    // The flag is set before the heading is parsed, so parseParameters accepts reserved words as
    // parameter names for this text.
    m_hostDeclaration = true;
    auto heading = parseRoutineHeading(false);
    // The text must be exactly one heading with its directives; anything after that is an error.
    if (!at(TokenKind::EndOfFile))
        failExpected(describeTokenKind(TokenKind::EndOfFile));
    return heading;
}

// ---- types

// type -> ['packed'] (array-type | record-type | class-type | 'set' 'of' type | '(' names ')'
//         | procedural-type | 'string' ['[' expression ']'] | simple-expression ['..' simple-expression])
TypeSpecPtr Parser::parseType()
{
    const Nesting nesting(*this);
    // The position is taken before 'packed', which is then accepted and ignored.
    const SourcePos pos = current().pos;
    accept(TokenKind::Packed);
    switch (current().kind) {
    case TokenKind::Array:
        return parseArrayType();
    case TokenKind::Record:
        return parseRecordType();
    case TokenKind::Class:
        ++m_index;
        // The 'class' keyword is consumed here, so parseClassType starts at what follows it, with
        // the position of the type's start.
        return parseClassType(pos);
    case TokenKind::Set: {
        ++m_index;
        expect(TokenKind::Of);
        return std::make_unique<SetType>(pos, parseType());
    }
    case TokenKind::Procedure:
    case TokenKind::Function:
        return parseProceduralType();
    // A length such as string[20] is parsed and discarded; every string type becomes NamedType
    // "string".
    case TokenKind::String: {
        ++m_index;
        if (accept(TokenKind::LeftBracket)) {
            parseExpression();
            expect(TokenKind::RightBracket);
        }
        return std::make_unique<NamedType>(pos, QStringLiteral("string"));
    }
    case TokenKind::LeftParen: {
        ++m_index;
        auto type = std::make_unique<EnumType>(pos);
        do {
            // positions is filled in step with names, one entry for each enum member.
            type->positions.push_back(current().pos);
            type->names.push_back(expectIdentifier());
            if (accept(TokenKind::Equal))
                fail(QStringLiteral("Enumerations with explicit values are not supported"), current().pos);
        } while (accept(TokenKind::Comma));
        expect(TokenKind::RightParen);
        return type;
    }
    case TokenKind::File:
    case TokenKind::Caret:
    case TokenKind::Object:
        // The message quotes the token's own text.
        fail(QStringLiteral("%1 types are not supported").arg(current().text), pos);
    default:
        break;
    }
    // Anything else is read as a simple expression, which covers both subranges such as 1..10 and
    // plain or dotted type names.
    ExprPtr low = parseSimpleExpression();
    if (accept(TokenKind::DotDot))
        return std::make_unique<SubrangeType>(pos, std::move(low), parseSimpleExpression());
    if (low->kind == ExprKind::Name)
        return std::make_unique<NamedType>(pos, static_cast<Name &>(*low).name);
    // Only the last part of a dotted name is kept, so "System.Integer" gives NamedType "Integer".
    if (low->kind == ExprKind::Member) // Unit.TypeName: the unit part is ignored
        return std::make_unique<NamedType>(pos, static_cast<Member &>(*low).name);
    // Reached for an expression that names no type, such as a lone literal 5 without '..'.
    fail(QStringLiteral("Type expected"), pos);
}

// array-type -> 'array' ['[' type {',' type} ']'] 'of' (type | 'const')
TypeSpecPtr Parser::parseArrayType()
{
    auto type = std::make_unique<ArrayType>(current().pos);
    expect(TokenKind::Array);
    // Each index is a full type, such as 0..9 or a named type; commas give more dimensions. With
    // no brackets the array has no indexes.
    if (accept(TokenKind::LeftBracket)) {
        do {
            type->indexes.push_back(parseType());
        } while (accept(TokenKind::Comma));
        expect(TokenKind::RightBracket);
    }
    expect(TokenKind::Of);
    // "array of const" leaves element null.
    if (!accept(TokenKind::Const))
        type->element = parseType();
    return type;
}

// record-type -> 'record' {names ':' type ';'} 'end'
TypeSpecPtr Parser::parseRecordType()
{
    auto type = std::make_unique<RecordType>(current().pos);
    expect(TokenKind::Record);
    // An empty "record end" is accepted; a field list without ';' after its type ends the loop, so
    // 'end' must come next.
    while (!at(TokenKind::End)) {
        if (at(TokenKind::Case))
            fail(QStringLiteral("Variant records are not supported"), current().pos);
        FieldDecl field;
        field.pos = current().pos;
        do {
            field.names.push_back(expectIdentifier());
        } while (accept(TokenKind::Comma));
        expect(TokenKind::Colon);
        field.type = parseType();
        type->fields.push_back(std::move(field));
        if (!accept(TokenKind::Semicolon))
            break;
    }
    expect(TokenKind::End);
    return type;
}

// class-type -> 'class' ';' (forward) | 'class' ['(' name {',' name} ')'] [members 'end']
// members -> { visibility | field | heading | property }
TypeSpecPtr Parser::parseClassType(SourcePos pos)
{
    auto type = std::make_unique<ClassType>(pos);
    // The token after 'class' is checked here, so "class of T" is rejected.
    if (at(TokenKind::Of))
        fail(QStringLiteral("Class reference types are not supported"), current().pos);
    // "class;" is a forward declaration; the ';' is left for parseTypeSection to consume.
    if (at(TokenKind::Semicolon)) {
        type->isForward = true;
        return type;
    }
    // abstract or sealed is accepted and dropped; the || tries sealed only if abstract did not
    // match.
    acceptWord(u"abstract") || acceptWord(u"sealed");
    if (accept(TokenKind::LeftParen)) {
        // Only the first name is kept as the parent; the other names in the list are read and
        // discarded.
        type->parent = expectIdentifier();
        while (accept(TokenKind::Comma))
            expectIdentifier();
        expect(TokenKind::RightParen);
        // "class(TBase);" is a complete declaration with no member list and no 'end'.
        if (at(TokenKind::Semicolon))
            return type;
    }
    while (!at(TokenKind::End)) {
        // Visibility words are skipped, so every member goes into the same lists whatever section
        // it is in.
        if (isVisibility(current())) {
            ++m_index;
            continue;
        }
        switch (current().kind) {
        case TokenKind::Procedure:
        case TokenKind::Function:
        case TokenKind::Constructor:
        case TokenKind::Destructor:
        case TokenKind::Class:
            // inClass is true, so a dotted name is not split and the heading stays a bare
            // declaration.
            type->methods.push_back(parseRoutineHeading(true));
            break;
        case TokenKind::Property:
            parseProperty(*type);
            break;
        case TokenKind::Var:
            // A 'var' inside a class is skipped; the fields after it are read by the Identifier
            // case.
            ++m_index;
            break;
        // Unlike record fields, each class field group must end with ';'.
        case TokenKind::Identifier: {
            FieldDecl field;
            field.pos = current().pos;
            do {
                field.names.push_back(expectIdentifier());
            } while (accept(TokenKind::Comma));
            expect(TokenKind::Colon);
            field.type = parseType();
            expect(TokenKind::Semicolon);
            type->fields.push_back(std::move(field));
            break;
        }
        default:
            // Any other token inside the class body is reported as "'end' expected".
            failExpected(QStringLiteral("'end'"));
        }
    }
    expect(TokenKind::End);
    return type;
}

// property -> 'property' name ['[' parameters ']'] [':' type] {'read' name | 'write' name
//             | 'default' [expression] | 'stored' expression | 'index' expression | 'nodefault'} ';'
//             ['default' ';']
void Parser::parseProperty(ClassType &cls)
{
    PropertyDecl property;
    property.pos = current().pos;
    expect(TokenKind::Property);
    property.name = expectIdentifier();
    // Index parameters use the shared parameter code with ']' as the closer.
    if (accept(TokenKind::LeftBracket))
        property.indexParams = parseParameters(TokenKind::RightBracket);
    if (accept(TokenKind::Colon))
        property.type = parseType();
    // Specifiers may come in any order. read, write and index are recorded; a default value and
    // stored are parsed and discarded; nodefault is just consumed. Any other token ends the loop.
    for (;;) {
        if (acceptWord(u"read")) {
            property.reader = expectIdentifier();
        } else if (acceptWord(u"write")) {
            property.writer = expectIdentifier();
        } else if (acceptWord(u"default")) {
            if (!at(TokenKind::Semicolon))
                parseExpression();
        } else if (acceptWord(u"index")) {
            property.index = parseExpression();
        } else if (acceptWord(u"stored")) {
            parseExpression();
        } else if (!acceptWord(u"nodefault")) {
            break;
        }
    }
    expect(TokenKind::Semicolon);
    // A 'default' followed by ';' after the property's own semicolon marks it as the class's
    // default property; m_index += 2 consumes both tokens.
    if (atWord(u"default") && lookAhead().is(TokenKind::Semicolon)) {
        m_index += 2;
        property.isDefault = true;
    }
    cls.properties.push_back(std::move(property));
}

// procedural-type -> ('procedure' [parameters] | 'function' [parameters] ':' type) ['of' 'object']
TypeSpecPtr Parser::parseProceduralType()
{
    auto type = std::make_unique<ProceduralType>(current().pos);
    // The heading is built here without a name, since procedural types have none.
    auto heading = std::make_unique<RoutineHeading>();
    heading->pos = current().pos;
    heading->kind = at(TokenKind::Function) ? RoutineKind::Function : RoutineKind::Procedure;
    ++m_index;
    if (accept(TokenKind::LeftParen))
        heading->params = parseParameters(TokenKind::RightParen);
    if (heading->kind == RoutineKind::Function) {
        // Unlike a routine heading, a function type must give its result type.
        expect(TokenKind::Colon);
        heading->result = parseType();
    }
    // "of object" is recorded as ofObject.
    if (accept(TokenKind::Of)) {
        expect(TokenKind::Object);
        type->ofObject = true;
    }
    type->heading = std::move(heading);
    return type;
}

// ---- statements

// compound -> 'begin' statement-list 'end'
std::unique_ptr<Compound> Parser::parseCompound()
{
    // The Compound is positioned at 'begin'.
    auto compound = std::make_unique<Compound>(current().pos);
    expect(TokenKind::Begin);
    compound->statements = parseStatementList({ TokenKind::End });
    expect(TokenKind::End);
    return compound;
}

// statement-list -> statement {';' statement}, up to one of the terminators
StmtList Parser::parseStatementList(std::initializer_list<TokenKind> terminators)
{
    // The terminators differ by caller: 'end' for blocks, 'until' for repeat, 'except'/'finally'
    // for try bodies.
    auto atTerminator = [&] {
        for (TokenKind kind : terminators) {
            if (at(kind))
                return true;
        }
        return false;
    };
    StmtList statements;
    for (;;) {
        // An empty list is allowed. Stopping at EndOfFile leaves the caller's expect to report the
        // missing terminator.
        if (atTerminator() || at(TokenKind::EndOfFile))
            break;
        statements.push_back(parseStatement());
        // ';' separates statements, so it is optional before the terminator, and "a; ; b" gives an
        // EmptyStmt between a and b.
        if (!accept(TokenKind::Semicolon)) {
            // Two statements with no ';' between them give "';' expected".
            if (!atTerminator() && !at(TokenKind::EndOfFile))
                failExpected(QStringLiteral("';'"));
            break;
        }
    }
    return statements;
}

// statement -> compound | if | case | for | while | repeat | with | try | raise
//            | designator [':=' expression] | (empty)
StmtPtr Parser::parseStatement()
{
    // Guarded because statements nest through if, loops, with and compound blocks.
    const Nesting nesting(*this);
    const SourcePos pos = current().pos;
    switch (current().kind) {
    case TokenKind::Begin:
        return parseCompound();
    case TokenKind::If:
        return parseIf();
    case TokenKind::Case:
        return parseCase();
    case TokenKind::For:
        return parseFor();
    case TokenKind::While:
        return parseWhile();
    case TokenKind::Repeat:
        return parseRepeat();
    case TokenKind::With:
        return parseWith();
    case TokenKind::Try:
        return parseTry();
    case TokenKind::Raise:
        return parseRaise();
    case TokenKind::Goto:
    case TokenKind::Asm:
        fail(QStringLiteral("'%1' is not supported").arg(current().text), pos);
    // These tokens can follow an empty statement and are not consumed, so "if c then else x" has
    // an empty then-branch.
    case TokenKind::Semicolon:
    case TokenKind::End:
    case TokenKind::Else:
    case TokenKind::Until:
    case TokenKind::Except:
    case TokenKind::Finally:
        return std::make_unique<EmptyStmt>(pos);
    default:
        break;
    }
    // Any expression may be the target; assignment is chosen only by a following ':=', otherwise
    // the expression stands alone as a statement, such as a call.
    ExprPtr target = parseExpression();
    if (accept(TokenKind::Assign))
        return std::make_unique<Assign>(pos, std::move(target), parseExpression());
    return std::make_unique<ExpressionStmt>(pos, std::move(target));
}

// if -> 'if' expression 'then' statement ['else' statement]
StmtPtr Parser::parseIf()
{
    auto stmt = std::make_unique<If>(current().pos);
    expect(TokenKind::If);
    stmt->condition = parseExpression();
    expect(TokenKind::Then);
    stmt->thenBranch = parseStatement();
    // The innermost parseIf takes an 'else' first, so in "if a then if b then x else y" the else
    // belongs to the inner if.
    if (accept(TokenKind::Else))
        stmt->elseBranch = parseStatement();
    return stmt;
}

// case -> 'case' expression 'of' {range {',' range} ':' statement ';'} ['else' statement-list] 'end'
StmtPtr Parser::parseCase()
{
    auto stmt = std::make_unique<Case>(current().pos);
    expect(TokenKind::Case);
    stmt->selector = parseExpression();
    expect(TokenKind::Of);
    // Branches are read until 'else' or 'end'; a branch not followed by ';' ends the loop.
    while (!at(TokenKind::Else) && !at(TokenKind::End)) {
        CaseBranch branch;
        do {
            // Labels may be single values or ranges, as in "1, 3..5:".
            branch.labels.push_back(parseRange());
        } while (accept(TokenKind::Comma));
        expect(TokenKind::Colon);
        branch.body = parseStatement();
        stmt->branches.push_back(std::move(branch));
        if (!accept(TokenKind::Semicolon))
            break;
    }
    // The else part is a statement list, while each branch body is a single statement.
    if (accept(TokenKind::Else))
        stmt->otherwise = parseStatementList({ TokenKind::End });
    expect(TokenKind::End);
    return stmt;
}

// for -> 'for' name ':=' expression ('to' | 'downto') expression 'do' statement
//      | 'for' name 'in' expression 'do' statement
StmtPtr Parser::parseFor()
{
    const SourcePos pos = current().pos;
    expect(TokenKind::For);
    // The loop variable must be a plain identifier, not a member or an index.
    const Token &name = expect(TokenKind::Identifier);
    auto variable = std::make_unique<Name>(name.pos, name.text.toString());
    if (accept(TokenKind::In)) {
        auto stmt = std::make_unique<ForIn>(pos);
        stmt->variable = std::move(variable);
        stmt->collection = parseExpression();
        expect(TokenKind::Do);
        stmt->body = parseStatement();
        return stmt;
    }
    auto stmt = std::make_unique<For>(pos);
    stmt->variable = std::move(variable);
    expect(TokenKind::Assign);
    stmt->from = parseExpression();
    // 'downto' sets downTo; otherwise 'to' is required.
    if (accept(TokenKind::Downto))
        stmt->downTo = true;
    else
        expect(TokenKind::To);
    stmt->to = parseExpression();
    expect(TokenKind::Do);
    stmt->body = parseStatement();
    return stmt;
}

// while -> 'while' expression 'do' statement
StmtPtr Parser::parseWhile()
{
    auto stmt = std::make_unique<While>(current().pos);
    expect(TokenKind::While);
    stmt->condition = parseExpression();
    expect(TokenKind::Do);
    stmt->body = parseStatement();
    return stmt;
}

// repeat -> 'repeat' statement-list 'until' expression
StmtPtr Parser::parseRepeat()
{
    auto stmt = std::make_unique<Repeat>(current().pos);
    expect(TokenKind::Repeat);
    // The body is a statement list up to 'until', so it needs no begin...end.
    stmt->body = parseStatementList({ TokenKind::Until });
    expect(TokenKind::Until);
    stmt->condition = parseExpression();
    return stmt;
}

// with -> 'with' expression {',' expression} 'do' statement
StmtPtr Parser::parseWith()
{
    auto stmt = std::make_unique<With>(current().pos);
    expect(TokenKind::With);
    do {
        // Several objects keep their source order in objects.
        stmt->objects.push_back(parseExpression());
    } while (accept(TokenKind::Comma));
    expect(TokenKind::Do);
    stmt->body = parseStatement();
    return stmt;
}

// try -> 'try' statement-list ('finally' statement-list | 'except' except-part) 'end'
// except-part -> {'on' [name ':'] type 'do' statement [';']} ['else' statement-list] | statement-list
StmtPtr Parser::parseTry()
{
    const SourcePos pos = current().pos;
    expect(TokenKind::Try);
    // The try body runs until 'except' or 'finally'.
    StmtList body = parseStatementList({ TokenKind::Except, TokenKind::Finally });
    if (accept(TokenKind::Finally)) {
        auto stmt = std::make_unique<TryFinally>(pos);
        stmt->body = std::move(body);
        stmt->finally = parseStatementList({ TokenKind::End });
        expect(TokenKind::End);
        return stmt;
    }
    expect(TokenKind::Except);
    auto stmt = std::make_unique<TryExcept>(pos);
    stmt->body = std::move(body);
    // 'on' is not its own token kind, so handlers are found with atWord.
    if (atWord(u"on")) {
        while (atWord(u"on")) {
            ExceptHandler handler;
            handler.pos = current().pos;
            ++m_index;
            handler.typeName = expectIdentifier();
            // In "on E: Exception do", the first name is read as the type and then moved to
            // variable once the ':' is seen.
            if (accept(TokenKind::Colon)) {
                handler.variable = handler.typeName;
                handler.typeName = expectIdentifier();
            }
            expect(TokenKind::Do);
            handler.body = parseStatement();
            stmt->handlers.push_back(std::move(handler));
            // A ';' after the last handler is optional; a missing one ends the handler list.
            if (!accept(TokenKind::Semicolon))
                break;
        }
        if (accept(TokenKind::Else))
            stmt->otherwise = parseStatementList({ TokenKind::End });
    } else {
        // An except part that does not start with 'on' is a plain statement list, stored in
        // otherwise.
        stmt->otherwise = parseStatementList({ TokenKind::End });
    }
    expect(TokenKind::End);
    return stmt;
}

// raise -> 'raise' [expression ['at' expression]]
StmtPtr Parser::parseRaise()
{
    auto stmt = std::make_unique<Raise>(current().pos);
    expect(TokenKind::Raise);
    // A bare 'raise' is recognised by a statement-ending token right after it; then exception
    // stays unset.
    if (!at(TokenKind::Semicolon) && !at(TokenKind::End) && !at(TokenKind::Else) && !at(TokenKind::Until)) {
        stmt->exception = parseExpression();
        // The 'at' expression is parsed and discarded.
        if (acceptWord(u"at"))
            parseExpression();
    }
    return stmt;
}

// ---- expressions

// expression -> simple-expression [relation simple-expression]
ExprPtr Parser::parseExpression()
{
    // Guarded because parenthesised expressions and arguments recurse back here.
    const Nesting nesting(*this);
    ExprPtr left = parseSimpleExpression();
    // The loop chains relations to the left, so "a = b = c" parses as (a = b) = c.
    for (;;) {
        BinaryOp op;
        switch (current().kind) {
        case TokenKind::Equal:
            op = BinaryOp::Equal;
            break;
        case TokenKind::NotEqual:
            op = BinaryOp::NotEqual;
            break;
        case TokenKind::Less:
            op = BinaryOp::Less;
            break;
        case TokenKind::LessEqual:
            op = BinaryOp::LessEqual;
            break;
        case TokenKind::Greater:
            op = BinaryOp::Greater;
            break;
        case TokenKind::GreaterEqual:
            op = BinaryOp::GreaterEqual;
            break;
        case TokenKind::In:
            op = BinaryOp::In;
            break;
        case TokenKind::Is:
            op = BinaryOp::Is;
            break;
        default:
            return left;
        }
        const SourcePos pos = current().pos;
        ++m_index;
        ExprPtr right = parseSimpleExpression();
        left = chained(std::make_unique<Binary>(pos, op, std::move(left), std::move(right)));
    }
}

// simple-expression -> term {('+' | '-' | 'or' | 'xor') term}
ExprPtr Parser::parseSimpleExpression()
{
    // There is no guard of its own: each level of recursion also passes through parseExpression or
    // parseFactor, which are guarded.
    ExprPtr left = parseTerm();
    for (;;) {
        BinaryOp op;
        switch (current().kind) {
        case TokenKind::Plus:
            op = BinaryOp::Add;
            break;
        case TokenKind::Minus:
            op = BinaryOp::Subtract;
            break;
        case TokenKind::Or:
            op = BinaryOp::Or;
            break;
        case TokenKind::Xor:
            op = BinaryOp::Xor;
            break;
        default:
            return left;
        }
        const SourcePos pos = current().pos;
        ++m_index;
        ExprPtr right = parseTerm();
        left = chained(std::make_unique<Binary>(pos, op, std::move(left), std::move(right)));
    }
}

// term -> factor {('*' | '/' | 'div' | 'mod' | 'and' | 'shl' | 'shr' | 'as') factor}
ExprPtr Parser::parseTerm()
{
    // 'as' binds at the multiplying level, tighter than '+' and the relations.
    ExprPtr left = parseFactor();
    for (;;) {
        BinaryOp op;
        switch (current().kind) {
        case TokenKind::Star:
            op = BinaryOp::Multiply;
            break;
        case TokenKind::Slash:
            op = BinaryOp::Divide;
            break;
        case TokenKind::Div:
            op = BinaryOp::IntDiv;
            break;
        case TokenKind::Mod:
            op = BinaryOp::Mod;
            break;
        case TokenKind::And:
            op = BinaryOp::And;
            break;
        case TokenKind::Shl:
            op = BinaryOp::Shl;
            break;
        case TokenKind::Shr:
            op = BinaryOp::Shr;
            break;
        case TokenKind::As:
            op = BinaryOp::As;
            break;
        default:
            return left;
        }
        const SourcePos pos = current().pos;
        ++m_index;
        ExprPtr right = parseFactor();
        left = chained(std::make_unique<Binary>(pos, op, std::move(left), std::move(right)));
    }
}

// factor -> ('not' | '-' | '+' | '@') factor | primary
ExprPtr Parser::parseFactor()
{
    // Guarded because unary operators recurse once each, as in "- - - x".
    const Nesting nesting(*this);
    const SourcePos pos = current().pos;
    UnaryOp op;
    switch (current().kind) {
    case TokenKind::Not:
        op = UnaryOp::Not;
        break;
    case TokenKind::Minus:
        op = UnaryOp::Negate;
        break;
    case TokenKind::Plus:
        op = UnaryOp::Plus;
        break;
    case TokenKind::At:
        op = UnaryOp::AddressOf;
        break;
    default:
        return parsePrimary();
    }
    ++m_index;
    ExprPtr operand = parseFactor();
    // The raw pointer is taken before the operand is moved into the Unary, so deepened can still
    // read the operand's depth.
    const Expr *o = operand.get();
    return deepened(std::make_unique<Unary>(pos, op, std::move(operand)), { o });
}

// primary -> literal | name | 'string' | 'nil' | '(' expression ')' | set-constructor | inherited,
//            each followed by suffixes
ExprPtr Parser::parsePrimary()
{
    // The token reference stays valid after ++m_index, because m_tokens is not changed during
    // parsing.
    const Token &token = current();
    const SourcePos pos = token.pos;
    ExprPtr expr;
    switch (token.kind) {
    case TokenKind::IntegerLiteral: {
        ++m_index;
        bool ok = false;
        if (token.text.startsWith(u'$')) {
            // A '$' hex literal is read as unsigned 64-bit and cast to qint64, so
            // $FFFFFFFFFFFFFFFF gives -1; more than 64 bits fails.
            const quint64 bits = token.text.mid(1).toULongLong(&ok, 16);
            if (!ok)
                fail(QStringLiteral("Integer constant too large"), pos);
            expr = std::make_unique<IntegerLiteral>(pos, qint64(bits));
        } else {
            // A decimal that overflows qint64, such as 9223372036854775808, becomes a real literal
            // instead.
            const qint64 value = token.text.toLongLong(&ok);
            if (ok)
                expr = std::make_unique<IntegerLiteral>(pos, value);
            else
                expr = realLiteral(pos, token.text);
        }
        break;
    }
    case TokenKind::RealLiteral:
        ++m_index;
        expr = realLiteral(pos, token.text);
        break;
    case TokenKind::StringLiteral:
        ++m_index;
        // The stored value is the decoded form of the token text, not the raw text.
        expr = std::make_unique<StringLiteral>(pos, decodeStringLiteral(token.text));
        break;
    case TokenKind::Identifier:
        ++m_index;
        expr = std::make_unique<Name>(pos, token.text.toString());
        break;
    case TokenKind::String:
        ++m_index;
        // The 'string' keyword becomes a Name, so "string(x)" parses as a call.
        expr = std::make_unique<Name>(pos, QStringLiteral("string"));
        break;
    case TokenKind::Nil:
        ++m_index;
        expr = std::make_unique<NilLiteral>(pos);
        break;
    case TokenKind::LeftParen:
        ++m_index;
        // No node is made for the parentheses; the inner expression carries its own depth.
        expr = parseExpression();
        expect(TokenKind::RightParen);
        break;
    case TokenKind::LeftBracket:
        expr = parseSetConstructor();
        break;
    case TokenKind::Inherited:
        expr = parseInherited();
        break;
    default:
        // Reports "Expression expected but ... found" at the token.
        failExpected(QStringLiteral("Expression"));
    }
    // Suffixes apply to every primary, including literals and parenthesised expressions.
    return parseSuffixes(std::move(expr));
}

// suffixes -> {'.' name | '(' arguments ')' | '[' expression {',' expression} ']'}
ExprPtr Parser::parseSuffixes(ExprPtr expr)
{
    // Suffixes are applied from left to right, so "a.b(c)[d]" becomes an Index of a Call of a
    // Member.
    for (;;) {
        const SourcePos pos = current().pos;
        if (accept(TokenKind::Dot)) {
            // A member name may be a reserved word.
            if (!at(TokenKind::Identifier) && !current().isKeyword())
                failExpected(QStringLiteral("identifier"));
            const QString name = current().text.toString();
            const SourcePos namePos = current().pos;
            ++m_index;
            const Expr *object = expr.get();
            // The object pointer is taken before the move so deepened can read its depth.
            expr = deepened(std::make_unique<Member>(namePos, std::move(expr), name), { object });
        } else if (accept(TokenKind::LeftParen)) {
            // The call is positioned at its callee.
            auto call = std::make_unique<Call>(expr->pos, std::move(expr));
            call->args = parseArguments(TokenKind::RightParen, true);
            int deepest = call->callee->depth;
            for (const ExprPtr &arg : call->args)
                deepest = std::max(deepest, arg->depth);
            const Expr *callee = call->callee.get();
            // The deepest argument is folded into the callee's depth before deepened adds one: a
            // callee of depth 1 with an argument of depth 5 gets callee depth 5 and call depth 6.
            call->callee->depth = deepest; // the arguments count towards the call's depth
            expr = deepened(std::move(call), { callee });
        } else if (accept(TokenKind::LeftBracket)) {
            auto index = std::make_unique<Index>(pos, std::move(expr));
            index->indexes = parseArguments(TokenKind::RightBracket, false);
            // Empty brackets "a[]" are rejected.
            if (index->indexes.empty())
                failExpected(QStringLiteral("Expression"));
            int deepest = index->object->depth;
            for (const ExprPtr &i : index->indexes)
                deepest = std::max(deepest, i->depth);
            // As with calls, the deepest index is folded into the object's depth before deepened
            // adds one.
            index->object->depth = deepest;
            const Expr *object = index->object.get();
            expr = deepened(std::move(index), { object });
        } else if (at(TokenKind::Caret)) {
            // A '^' dereference is rejected.
            fail(QStringLiteral("Pointers are not supported"), pos);
        } else {
            return expr;
        }
    }
}

// arguments -> [argument {',' argument}] closer; argument -> expression [':' width [':' precision]]
ExprList Parser::parseArguments(TokenKind closer, bool allowFormat)
{
    ExprList args;
    // An empty list such as "()" gives no arguments.
    if (accept(closer))
        return args;
    do {
        ExprPtr arg = parseExpression();
        // Width and precision are read only for call arguments, as in Write(x:10:2); index and
        // inherited argument lists leave a ':' unread.
        if (allowFormat && at(TokenKind::Colon)) {
            auto formatted = std::make_unique<Formatted>(arg->pos, std::move(arg));
            ++m_index;
            formatted->width = parseExpression();
            if (accept(TokenKind::Colon))
                formatted->precision = parseExpression();
            arg = std::move(formatted);
        }
        args.push_back(std::move(arg));
    } while (accept(TokenKind::Comma));
    expect(closer);
    return args;
}

// range -> expression ['..' expression]
Range Parser::parseRange()
{
    Range range;
    // Used by case labels and set constructors; high stays unset for a single value.
    range.low = parseExpression();
    if (accept(TokenKind::DotDot))
        range.high = parseExpression();
    return range;
}

// set-constructor -> '[' [range {',' range}] ']'
ExprPtr Parser::parseSetConstructor()
{
    auto set = std::make_unique<SetConstructor>(current().pos);
    expect(TokenKind::LeftBracket);
    // "[]" gives a set with no elements.
    if (!accept(TokenKind::RightBracket)) {
        do {
            set->elements.push_back(parseRange());
        } while (accept(TokenKind::Comma));
        expect(TokenKind::RightBracket);
    }
    return set;
}

// inherited -> 'inherited' [name ['(' arguments ')']]
ExprPtr Parser::parseInherited()
{
    auto inherited = std::make_unique<Inherited>(current().pos);
    expect(TokenKind::Inherited);
    // A bare 'inherited' has no name. hasArgs tells "inherited Foo()" from "inherited Foo", which
    // both have a name but only the first has a parenthesised argument list.
    if (at(TokenKind::Identifier)) {
        inherited->name = expectIdentifier();
        if (accept(TokenKind::LeftParen)) {
            inherited->hasArgs = true;
            inherited->args = parseArguments(TokenKind::RightParen, false);
        }
    }
    return inherited;
}

} // namespace vintrak::platform::pascal
