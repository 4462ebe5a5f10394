#pragma once

#include "clinical/checklists/ChecklistTables.h"
#include "platform/dataset/ClientDataset.h"

#include <QHash>
#include <QSet>

#include <memory>
#include <vector>

namespace vintrak {

class ChecklistTarget;
class TYarvDM;

// One checklist: per tab a copy of the catalogue rows that the tab's condition selects, in
// which the tick column writes over the type's code: "1" is ticked, "0" grey, and an empty
// field unticked. Confirming appends each ticked type once to the visit's rows.
class Checklist {
public:
    using ClientDataset = platform::dataset::ClientDataset;

    static inline const QString kTicked = QStringLiteral("1");
    static inline const QString kGrey = QStringLiteral("0");
    static inline const QString kUnticked;

    Checklist(TYarvDM &dm, ChecklistId id);
    ~Checklist();

    const ChecklistDefinition &definition() const { return m_definition; }
    int tabCount() const { return int(m_tabs.size()); }
    // The rows of a tab, counted from 1 (pp_special_type1_cds ...).
    ClientDataset &tabRows(int tab) const { return *m_tabs.at(tab - 1); }

    // Reads every tab's rows from the catalogue, in the order the server gives them.
    void load();

    // Writes the tick value into every row of a tab (the select-all boxes).
    void tickAll(int tab) { setAll(tab, kTicked); }
    void greyAll(int tab) { setAll(tab, kGrey); }

    // Appends one row to the target's dataset for every ticked type, tabs in order and rows
    // in order, unless the visit holds the type already: in the database (a row deleted but
    // not yet saved counts), or among the dataset's rows added or changed and not yet saved
    // (added earlier, or on an earlier tab). Returns the number appended. Raises DataError when the database
    // refuses; rows appended before that stay.
    int confirm(ChecklistTarget &target);

private:
    void setAll(int tab, const QString &value);
    // The types of the visit's rows, stored or pending in the dataset.
    QSet<QString> typesOfVisit(ClientDataset &visitRows) const;
    QHash<QString, QString> tickedCodes(const QSet<QString> &held) const;
    void appendPpSpecial(
        ChecklistTarget &target, const ClientDataset &tab, ClientDataset &visitRows, const QString &code);
    void appendCommunityService(ChecklistTarget &target, const ClientDataset &tab, ClientDataset &visitRows);

    TYarvDM &m_dm;
    const ChecklistDefinition &m_definition;
    std::vector<std::unique_ptr<ClientDataset>> m_tabs;
};

} // namespace vintrak
