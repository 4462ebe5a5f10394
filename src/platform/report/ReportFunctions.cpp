/*
 * Keeps host functions in a list keyed by the routine name parsed from each declaration text,
 * comparing names without regard to case.
 */
#include "platform/report/ReportFunctions.h"

#include <QRegularExpression>

namespace vintrak::platform::report {

QString declaredName(const QString &declaration)
{
    // The pattern captures the identifier after a leading function or procedure keyword, so text
    // without that heading yields an empty name.
    static const QRegularExpression heading(
        QStringLiteral(R"(^\s*(?:function|procedure)\s+([A-Za-z_][A-Za-z0-9_]*))"),
        QRegularExpression::CaseInsensitiveOption);
    return heading.match(declaration).captured(1);
}

void ReportFunctions::add(
    const QString &declaration, pascal::HostFunction function, const QList<int> &writtenBack)
{
    const QString name = declaredName(declaration);
    // A replacement keeps the earlier entry's position: adding Foo, Bar and then FOO leaves FOO
    // first and Bar second.
    for (Entry &entry : m_entries) {
        if (declaredName(entry.declaration).compare(name, Qt::CaseInsensitive) == 0) {
            entry = { declaration, std::move(function), writtenBack };
            return;
        }
    }
    m_entries.push_back({ declaration, std::move(function), writtenBack });
}

// Matching is case-insensitive, so "thaimoney" finds the declaration added as ThaiMoney.
QString ReportFunctions::declarationOf(const QString &name) const
{
    for (const Entry &entry : m_entries) {
        if (declaredName(entry.declaration).compare(name, Qt::CaseInsensitive) == 0)
            return entry.declaration;
    }
    return {};
}

} // namespace vintrak::platform::report
