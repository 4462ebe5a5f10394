// The compiler's statements.

#include "platform/pascal/Compiler.h"
#include "platform/pascal/Operations.h"

namespace vintrak::platform::pascal {

namespace {

    // The operands of a left-leaning chain of additions: s + a + b gives s, a, b.
    void additionChain(const ast::Expr &expr, std::vector<const ast::Expr *> &parts)
    {
        // Only the left operand is followed, so ((s + a) + b) pushes s, then a, then b in source
        // order, while s + (a + b) pushes s and the whole (a + b) as one part. Any node that is
        // not a binary Add, subtraction included, ends the descent as a single operand.
        if (expr.kind == ast::ExprKind::Binary) {
            const auto &binary = static_cast<const ast::Binary &>(expr);
            if (binary.op == ast::BinaryOp::Add) {
                additionChain(*binary.left, parts);
                parts.push_back(binary.right.get());
                return;
            }
        }
        // A leaf or non-addition node; an expression with no addition at all yields a one-element
        // list, which compileAssign treats as no chain.
        parts.push_back(&expr);
    }

} // namespace

// Turns a statement list into one block node at pos, so an empty list still gives a block rather
// than null.
StmtPtr Compiler::compileBlockOf(const ast::StmtList &statements, SourcePos pos)
{
    return nodes::block(compileStatements(statements), pos);
}

StmtList Compiler::compileStatements(const ast::StmtList &statements)
{
    StmtList compiled;
    for (const ast::StmtPtr &statement : statements) {
        // Empty statements add no node, so the returned list can be shorter than the input; a lone
        // Empty statement reaching compileStatement gets an empty block instead.
        if (statement->kind == ast::StmtKind::Empty)
            continue;
        compiled.push_back(compileStatement(*statement));
    }
    return compiled;
}

StmtPtr Compiler::compileStatement(const ast::Stmt &stmt)
{
    // Each case casts the node to the AST class its kind names, so a statement's kind tag must
    // match its real class or the cast reads the wrong fields.
    switch (stmt.kind) {
    case ast::StmtKind::Empty:
        return nodes::block({}, stmt.pos);
    case ast::StmtKind::Compound:
        return compileBlockOf(static_cast<const ast::Compound &>(stmt).statements, stmt.pos);
    case ast::StmtKind::Assign:
        return compileAssign(static_cast<const ast::Assign &>(stmt));
    case ast::StmtKind::Expression:
        return compileCallStatement(static_cast<const ast::ExpressionStmt &>(stmt));
    case ast::StmtKind::If:
        return compileIf(static_cast<const ast::If &>(stmt));
    case ast::StmtKind::Case:
        return compileCase(static_cast<const ast::Case &>(stmt));
    case ast::StmtKind::For:
        return compileFor(static_cast<const ast::For &>(stmt));
    case ast::StmtKind::ForIn:
        return compileForIn(static_cast<const ast::ForIn &>(stmt));
    case ast::StmtKind::While: {
        const auto &loop = static_cast<const ast::While &>(stmt);
        // The condition is compiled before m_loopDepth rises, so only the body counts as inside
        // the loop when Break and Continue are checked.
        ExprPtr cond = condition(*loop.condition);
        ++m_loopDepth;
        StmtPtr body = compileStatement(*loop.body);
        --m_loopDepth;
        return nodes::whileDo(std::move(cond), std::move(body), stmt.pos);
    }
    case ast::StmtKind::Repeat: {
        const auto &loop = static_cast<const ast::Repeat &>(stmt);
        ++m_loopDepth;
        StmtPtr body = compileBlockOf(loop.body, stmt.pos);
        --m_loopDepth;
        // The until condition is compiled after m_loopDepth is restored, so like a while condition
        // it counts as outside the loop.
        return nodes::repeatUntil(std::move(body), condition(*loop.condition), stmt.pos);
    }
    case ast::StmtKind::With:
        return compileWith(static_cast<const ast::With &>(stmt));
    case ast::StmtKind::TryExcept:
        return compileTryExcept(static_cast<const ast::TryExcept &>(stmt));
    case ast::StmtKind::TryFinally: {
        const auto &t = static_cast<const ast::TryFinally &>(stmt);
        StmtPtr body = compileBlockOf(t.body, stmt.pos);
        return nodes::tryFinally(std::move(body), compileBlockOf(t.finally, stmt.pos), stmt.pos);
    }
    case ast::StmtKind::Raise: {
        const auto &r = static_cast<const ast::Raise &>(stmt);
        // A bare raise passes a null exception node; an expression that compiles to no node is
        // rejected rather than passed on as null.
        ExprPtr exception = r.exception ? compileExpr(*r.exception).node : nullptr;
        if (r.exception && !exception)
            fail(QStringLiteral("Exception object expected"), r.exception->pos);
        return nodes::raise(std::move(exception), stmt.pos);
    }
    }
    fail(QStringLiteral("Statement expected"), stmt.pos);
}

ExprPtr Compiler::condition(const ast::Expr &expr)
{
    // Boolean is passed as the expected type; if, while and repeat all share this check that the
    // expression produced a node.
    Typed value = compileExpr(expr, m_symbols.booleanType);
    if (!value.node)
        fail(QStringLiteral("Expression expected"), expr.pos);
    return std::move(value.node);
}

StmtPtr Compiler::compileAssign(const ast::Assign &stmt)
{
    // Three paths are tried in order: in-place string append, in-place integer add or subtract,
    // and a general store. Each fast path falls through to the general store when its pattern or
    // its checks fail, and the right side is then compiled again from the start.
    Typed target = compileTarget(*stmt.target);
    const Type *type = target.type;
    // s := s + a + b appends in place when nothing on the right can see s change.
    if (type->cls == TypeClass::String && target.variable && target.node->hasStorage()) {
        std::vector<const ast::Expr *> parts;
        additionChain(*stmt.value, parts);
        // The chain must begin with the target's own name and have at least one addend: s := s + a
        // + b gives parts s, a, b and qualifies, while s := a + s starts with a and is skipped.
        if (parts.size() > 1 && parts[0]->kind == ast::ExprKind::Name
            && lookup(static_cast<const ast::Name &>(*parts[0]).name).symbol == target.variable) {
            ExprList pieces;
            bool appendable = true;
            // Addends are compiled against the string type; the loop stops at the first one that
            // gives no node, is not text, or calls script code, and the pieces compiled so far are
            // then dropped.
            for (size_t i = 1; i < parts.size() && appendable; ++i) {
                Typed piece = compileExpr(*parts[i], m_symbols.stringType);
                appendable = piece.node && piece.type->isText() && !piece.callsScript;
                pieces.push_back(std::move(piece.node));
            }
            if (appendable)
                return nodes::append(std::move(target.node), std::move(pieces), stmt.pos);
        }
    }
    // n := n + k and n := n - k, the counters and totals of every script, add in place.
    if (type->cls == TypeClass::Integer && target.variable
        && (target.node->globalStorage() || target.node->frameCell() >= 0)
        && stmt.value->kind == ast::ExprKind::Binary) {
        const auto &sum = static_cast<const ast::Binary &>(*stmt.value);
        // Only a single Add or Subtract whose left operand names the target matches: n := n - k
        // qualifies, while n := k - n and n := n + a + b do not, the latter because its left
        // operand is itself a sum. The target must also sit in global storage or a frame cell, a
        // narrower test than the hasStorage used for strings.
        if ((sum.op == ast::BinaryOp::Add || sum.op == ast::BinaryOp::Subtract)
            && sum.left->kind == ast::ExprKind::Name
            && lookup(static_cast<const ast::Name &>(*sum.left).name).symbol == target.variable) {
            // The amount must be an integer that has a value; the boolean passed to addToInteger
            // selects subtraction, and the variable's width goes with it.
            Typed amount = compileExpr(*sum.right, type);
            if (amount.node && !amount.noValue && amount.type->cls == TypeClass::Integer)
                return nodes::addToInteger(*target.node, std::move(amount.node),
                    sum.op == ast::BinaryOp::Subtract, type->width, stmt.pos);
        }
    }
    // General path: the value is compiled against the target type; the integer store below
    // excludes constants, which go through coerced like every non-integer value.
    Typed value = compileExpr(*stmt.value, type);
    // An integer store narrows to the variable's width itself.
    if (type->cls == TypeClass::Integer && target.node->hasStorage() && value.node && !value.noValue
        && value.type->cls == TypeClass::Integer && !value.isConstant)
        return nodes::assignInteger(std::move(target.node), std::move(value.node), type->width, stmt.pos);
    // Everything else, including targets without storage, is coerced to the target type, with
    // errors placed at the value's position.
    value = coerced(std::move(value), type, stmt.value->pos);
    return nodes::assign(std::move(target.node), std::move(value.node), stmt.pos);
}

StmtPtr Compiler::compileExit(const ast::ExprList &args, SourcePos pos)
{
    // A bare Exit leaves the routine without touching the result.
    if (args.empty())
        return nodes::flow(Flow::Exit, pos);
    Routine *routine = currentRoutine();
    // A value needs a current routine with a result slot and exactly one argument, so Exit(1, 2),
    // or Exit(x) outside any routine or in one without a result slot, fails.
    if (!routine || routine->resultSlot < 0 || args.size() != 1)
        fail(QStringLiteral("Exit with a value is only allowed in functions"), pos);
    Typed value = coerced(compileExpr(*args[0], routine->resultType), routine->resultType, args[0]->pos);
    StmtList statements;
    // The result is stored before the exit flow, so Exit(5) in a function leaves with 5 as its
    // result.
    statements.push_back(nodes::assign(nodes::local(routine->resultSlot, pos), std::move(value.node), pos));
    statements.push_back(nodes::flow(Flow::Exit, pos));
    return nodes::block(std::move(statements), pos);
}

StmtPtr Compiler::compileCallStatement(const ast::ExpressionStmt &stmt)
{
    const ast::Expr &expr = *stmt.expr;
    // Exit, Break and Continue are statements, whatever their call syntax.
    const ast::Expr *callee = &expr;
    // For a bare name such as Break, callee is the statement's expression itself and args stays
    // null; for Exit(5) both come from the call node. A null args reaches compileExit as the empty
    // kNoArguments list.
    const ast::ExprList *args = nullptr;
    if (expr.kind == ast::ExprKind::Call) {
        const auto &call = static_cast<const ast::Call &>(expr);
        callee = call.callee.get();
        args = &call.args;
    }
    if (callee->kind == ast::ExprKind::Name) {
        const QString &name = static_cast<const ast::Name &>(*callee).name;
        const Lookup found = lookup(name);
        // Intrinsics are taken as statements only when the lookup found no dynamic scopes;
        // otherwise the name goes through ordinary expression compilation below.
        if (found.symbol && found.symbol->kind == Symbol::Kind::Intrinsic && found.dynamicScopes.empty()) {
            switch (found.symbol->intrinsic) {
            case Intrinsic::Exit: {
                static const ast::ExprList kNoArguments;
                return compileExit(args ? *args : kNoArguments, stmt.pos);
            }
            case Intrinsic::Break:
            case Intrinsic::Continue:
                // m_loopDepth counts the enclosing loop bodies being compiled; zero means none, so
                // Break outside a loop is a compile error.
                if (m_loopDepth == 0)
                    fail(QStringLiteral("BREAK or CONTINUE outside of loop"), stmt.pos);
                return nodes::flow(
                    found.symbol->intrinsic == Intrinsic::Break ? Flow::Break : Flow::Continue, stmt.pos);
            default:
                break;
            }
        }
        // A bare variable or constant used as a statement is rejected with its name in the message
        // instead of being evaluated and discarded.
        if (found.symbol
            && (found.symbol->kind == Symbol::Kind::Variable || found.symbol->kind == Symbol::Kind::Constant)
            && found.dynamicScopes.empty())
            fail(QStringLiteral("Statement expected, but expression '%1' found").arg(name), stmt.pos);
    }
    Typed value = compileExpr(expr);
    if (!value.node)
        fail(QStringLiteral("Statement expected"), stmt.pos);
    // Any other expression is kept in an evaluate node, which runs it for its effects.
    return nodes::evaluate(std::move(value.node), stmt.pos);
}

StmtPtr Compiler::compileIf(const ast::If &stmt)
{
    ExprPtr cond = condition(*stmt.condition);
    StmtPtr thenBranch = stmt.thenBranch ? compileStatement(*stmt.thenBranch) : nullptr;
    StmtPtr elseBranch = stmt.elseBranch ? compileStatement(*stmt.elseBranch) : nullptr;
    return nodes::ifThen(std::move(cond), std::move(thenBranch), std::move(elseBranch), stmt.pos);
}

StmtPtr Compiler::compileCase(const ast::Case &stmt)
{
    Typed selector = compileExpr(*stmt.selector);
    if (!selector.node)
        fail(QStringLiteral("Expression expected"), stmt.selector->pos);
    // ordinal decides both how each label is stored and the flag given to caseOf.
    const bool ordinal = selector.type->isOrdinal();
    std::vector<nodes::CaseBranch> branches;
    // Each label is compiled against the selector's type and must be a compile-time constant.
    // Non-ordinal selectors keep the constant as it is; ordinal ones convert it with ordinalOf
    // under the runtime settings, after rejecting real, currency and date-time labels.
    auto label = [&](const ast::Expr &expr) {
        Typed value = compileExpr(expr, selector.type);
        if (!value.isConstant)
            fail(QStringLiteral("Constant expression expected"), expr.pos);
        if (!ordinal)
            return value.constant;
        // A real is no ordinal, also where it would round to one (a number too large for an
        // integer is read as a real).
        const TypeClass cls = value.type->cls;
        if (cls == TypeClass::Real || cls == TypeClass::Currency || cls == TypeClass::DateTime)
            fail(QStringLiteral("Constant and CASE types do not match"), expr.pos);
        return Value(ordinalOf(value.constant, m_runtime.settings));
    };
    for (const ast::CaseBranch &branch : stmt.branches) {
        nodes::CaseBranch compiled;
        for (const ast::Range &range : branch.labels) {
            nodes::CaseLabel l;
            l.low = label(*range.low);
            // A single label sets only low; a range a..b also sets high.
            if (range.high)
                l.high = label(*range.high);
            compiled.labels.push_back(std::move(l));
        }
        compiled.body = branch.body ? compileStatement(*branch.body) : nullptr;
        branches.push_back(std::move(compiled));
    }
    // A case with no else part gets a null otherwise, not an empty block.
    StmtPtr otherwise = stmt.otherwise.empty() ? nullptr : compileBlockOf(stmt.otherwise, stmt.pos);
    return nodes::caseOf(
        std::move(selector.node), ordinal, std::move(branches), std::move(otherwise), stmt.pos);
}

StmtPtr Compiler::compileFor(const ast::For &stmt)
{
    Typed variable = compileTarget(*stmt.variable);
    // The target must resolve to a variable of ordinal type; both bounds are then coerced to that
    // type before the body is compiled inside the raised loop depth.
    if (!variable.variable || !variable.type->isOrdinal())
        fail(QStringLiteral("For loop control variable must be an ordinal variable"), stmt.variable->pos);
    Typed from = coerced(compileExpr(*stmt.from, variable.type), variable.type, stmt.from->pos);
    Typed to = coerced(compileExpr(*stmt.to, variable.type), variable.type, stmt.to->pos);
    ++m_loopDepth;
    StmtPtr body = stmt.body ? compileStatement(*stmt.body) : nullptr;
    --m_loopDepth;
    return nodes::forLoop(std::move(variable.node), variable.type->cls, variable.type->width,
        std::move(from.node), std::move(to.node), stmt.downTo, std::move(body), stmt.pos);
}

StmtPtr Compiler::compileForIn(const ast::ForIn &stmt)
{
    Typed variable = compileTarget(*stmt.variable);
    // Unlike the counting for, the control variable is not checked here; its type goes to forIn
    // with the collection node.
    Typed collection = compileExpr(*stmt.collection);
    if (!collection.node)
        fail(QStringLiteral("Expression expected"), stmt.collection->pos);
    ++m_loopDepth;
    StmtPtr body = stmt.body ? compileStatement(*stmt.body) : nullptr;
    --m_loopDepth;
    return nodes::forIn(
        std::move(variable.node), variable.type, std::move(collection.node), std::move(body), stmt.pos);
}

StmtPtr Compiler::compileWith(const ast::With &stmt)
{
    std::vector<nodes::WithBinding> bindings;
    int pushed = 0;
    // Each object of with a, b gets its own slot and its own With scope, pushed in order, so the
    // scope for b is pushed after the scope for a.
    for (const ast::ExprPtr &objectExpr : stmt.objects) {
        Typed object = compileExpr(*objectExpr);
        if (!object.node)
            fail(QStringLiteral("Expression expected"), objectExpr->pos);
        const bool record = object.type->cls == TypeClass::Record;
        if (!record && object.type->cls != TypeClass::Class && object.type->cls != TypeClass::Variant)
            fail(QStringLiteral("Record or object expected"), objectExpr->pos);
        const int slot = allocateSlot();
        // Only a record that has storage is bound by reference; a record without storage, and
        // every class or variant, is bound without it.
        const bool byReference = record && object.node->hasStorage();
        bindings.push_back({ slot, std::move(object.node), byReference });
        Scope &scope = pushScope(Scope::Kind::With);
        scope.withSlot = slot;
        scope.withLevel = currentLevel();
        scope.withType = object.type;
        scope.withByReference = byReference;
        ++pushed;
    }
    StmtPtr body = stmt.body ? compileStatement(*stmt.body) : nullptr;
    // Exactly as many scopes are popped as were pushed, after the body has been compiled with all
    // of them live.
    while (pushed-- > 0)
        popScope();
    return nodes::with(std::move(bindings), std::move(body), stmt.pos);
}

StmtPtr Compiler::compileTryExcept(const ast::TryExcept &stmt)
{
    StmtPtr body = compileBlockOf(stmt.body, stmt.pos);
    std::vector<nodes::ExceptHandler> handlers;
    for (const ast::ExceptHandler &handler : stmt.handlers) {
        nodes::ExceptHandler compiled;
        const Type *type = namedType(handler.typeName, handler.pos);
        // The handler type must resolve to a class; a null from classOf ends compilation with an
        // error naming the type.
        compiled.cls = classOf(type);
        if (!compiled.cls)
            fail(QStringLiteral("'%1' is not an exception class").arg(handler.typeName), handler.pos);
        // A named handler variable, as in on E: EFoo do, gets a fresh slot and a Local scope
        // holding one read-only variable of the handler type; the scope is popped right after the
        // body, so the name is visible only there.
        if (!handler.variable.isEmpty()) {
            compiled.slot = allocateSlot();
            Scope &scope = pushScope(Scope::Kind::Local);
            Symbol symbol;
            symbol.kind = Symbol::Kind::Variable;
            symbol.type = type;
            symbol.slot = compiled.slot;
            symbol.level = currentLevel();
            symbol.readOnly = true;
            addSymbol(scope, handler.variable, symbol, handler.pos);
            compiled.body = handler.body ? compileStatement(*handler.body) : nullptr;
            popScope();
        } else {
            compiled.body = handler.body ? compileStatement(*handler.body) : nullptr;
        }
        handlers.push_back(std::move(compiled));
    }
    // Without handlers the except part handles every exception, even when it is empty.
    StmtPtr otherwise
        = handlers.empty() || !stmt.otherwise.empty() ? compileBlockOf(stmt.otherwise, stmt.pos) : nullptr;
    // For example, try ... except end with no handlers gets an empty block as otherwise, while
    // on-handlers with no else part give a null one.
    return nodes::tryExcept(std::move(body), std::move(handlers), std::move(otherwise), stmt.pos);
}

} // namespace vintrak::platform::pascal
