#pragma once

#include "platform/pascal/Arguments.h"

#include <QList>
#include <QString>

#include <vector>

namespace vintrak::platform::report {

// Functions that layout code may call beyond the Pascal library, each from its declaration text
// ("function ThaiMoney(m:double): string;"), in the order they were added. The host fills one
// registry and hands it to every report it generates.
class ReportFunctions {
public:
    struct Entry {
        QString declaration;
        pascal::HostFunction function;
        QList<int> writtenBack; // value parameters it writes back, as Engine::registerFunction
    };

    // A later function of the same name replaces the earlier one, in its place.
    void add(const QString &declaration, pascal::HostFunction function, const QList<int> &writtenBack = {});
    const std::vector<Entry> &entries() const { return m_entries; }
    // The declaration text of a name, empty when none is registered.
    QString declarationOf(const QString &name) const;

private:
    std::vector<Entry> m_entries;
};

// The routine name of a declaration text: "function ThaiMoney(m:double): string;" -> "ThaiMoney".
QString declaredName(const QString &declaration);

} // namespace vintrak::platform::report
