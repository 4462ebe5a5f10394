#include "clinical/checklists/Checklist.h"

#include "clinical/DatasetEditing.h"
#include "clinical/checklists/ChecklistTarget.h"
#include "data/YarvDM.h"

namespace vintrak {

using platform::dataset::ClientDataset;

Checklist::Checklist(TYarvDM &dm, ChecklistId id)
    : m_dm(dm)
    , m_definition(checklistDefinition(id))
{
    const QString tabName = m_definition.catalogue->table + QStringLiteral("%1_cds");
    for (int tab = 1; tab <= m_definition.tabs.size(); ++tab) {
        m_tabs.push_back(std::make_unique<ClientDataset>());
        m_tabs.back()->setObjectName(tabName.arg(tab));
    }
}

Checklist::~Checklist() = default;

void Checklist::load()
{
    for (int tab = 1; tab <= tabCount(); ++tab)
        tabRows(tab).open(requireRows(m_dm.GetCDSData(checklistTabQuery(m_definition, tab))));
}

void Checklist::setAll(int tab, const QString &value)
{
    ClientDataset &rows = tabRows(tab);
    for (rows.first(); !rows.eof(); rows.next()) {
        rows.edit();
        rows.setValue(m_definition.catalogue->tickField, value);
    }
    rows.endEditing();
}

QSet<QString> Checklist::typesOfVisit(ClientDataset &visitRows) const
{
    const ChecklistCatalogue &catalogue = *m_definition.catalogue;
    QSet<QString> types;
    const auto stored = requireRows(m_dm.GetCDSData(
        QStringLiteral("select %1 from %2 where vn=?").arg(catalogue.keyField, catalogue.visitTable),
        { m_dm.session().vn }));
    for (const auto &row : stored.rows)
        types.insert(row.first().toString());
    // Of the window's rows only what it adds or changes: a stored row that it still shows may
    // have been deleted by another workstation since.
    if (visitRows.isActive()) {
        const platform::dataset::Delta changes = visitRows.delta();
        const int keyField = platform::dataset::indexOfField(changes.fields, catalogue.keyField);
        for (const platform::dataset::Change &change : changes.changes) {
            if (keyField >= 0 && change.kind != platform::dataset::ChangeKind::Delete)
                types.insert(change.newValues.at(keyField).toString());
        }
    }
    return types;
}

int Checklist::confirm(ChecklistTarget &target)
{
    const ChecklistCatalogue &catalogue = *m_definition.catalogue;
    const bool ppSpecial = catalogue.kind == ChecklistCatalogue::Kind::PpSpecialType;
    ClientDataset &visitRows = ppSpecial ? target.ppSpecialDataset() : target.communityServiceDataset();
    QSet<QString> held = typesOfVisit(visitRows);
    const QHash<QString, QString> codes = ppSpecial ? tickedCodes(held) : QHash<QString, QString>();

    int appended = 0;
    for (const auto &tab : m_tabs) {
        tab->endEditing();
        for (tab->first(); !tab->eof(); tab->next()) {
            if (tab->value(catalogue.tickField).toString() != kTicked)
                continue;
            const QString type = tab->value(catalogue.keyField).toString();
            if (held.contains(type))
                continue;
            if (ppSpecial)
                appendPpSpecial(target, *tab, visitRows, codes.value(type));
            else
                appendCommunityService(target, *tab, visitRows);
            held.insert(type);
            ++appended;
        }
    }
    return appended;
}

// The tick has written over the codes of the window's copy: those of the ticked types that the
// visit does not hold are read from the catalogue, in one statement.
QHash<QString, QString> Checklist::tickedCodes(const QSet<QString> &held) const
{
    const QString keyField = m_definition.catalogue->keyField;
    QVariantList types;
    QSet<QString> listed;
    for (const auto &tab : m_tabs) {
        tab->endEditing();
        for (int row = 0; row < tab->recordCount(); ++row) {
            if (tab->valueAt(row, tab->fieldIndex(m_definition.catalogue->tickField)).toString() != kTicked)
                continue;
            const QVariant type = tab->valueAt(row, tab->fieldIndex(keyField));
            if (!held.contains(type.toString()) && !listed.contains(type.toString())) {
                listed.insert(type.toString());
                types << type;
            }
        }
    }
    QHash<QString, QString> codes;
    if (types.isEmpty())
        return codes;
    QStringList marks;
    marks.fill(QStringLiteral("?"), types.size());
    const auto rows
        = requireRows(m_dm.GetCDSData(QStringLiteral("select pp_special_type_id, pp_special_code from "
                                                     "pp_special_type  where pp_special_type_id in (%1)")
                                          .arg(marks.join(u',')),
            types));
    for (const auto &row : rows.rows) {
        const QString type = row.at(0).toString();
        if (!codes.contains(type))
            codes.insert(type, row.at(1).toString());
    }
    return codes;
}

void Checklist::appendPpSpecial(
    ChecklistTarget &target, const ClientDataset &tab, ClientDataset &visitRows, const QString &code)
{
    const QVariant type = tab.value(QStringLiteral("pp_special_type_id"));
    const SessionState &session = m_dm.session();
    appendPosted(visitRows, [&] {
        visitRows.setValue(QStringLiteral("vn"), session.vn);
        visitRows.setValue(QStringLiteral("hn"), session.hn);
        visitRows.setValue(QStringLiteral("dest_hospcode"), session.hospitalCode);
        visitRows.setValue(QStringLiteral("doctor"), target.staffKey());
        visitRows.setValue(QStringLiteral("pp_special_service_place_type_id"), target.placeKey());
        visitRows.setValue(QStringLiteral("pp_special_type_id"), type);
        visitRows.setValue(
            QStringLiteral("pp_special_text"), tab.value(QStringLiteral("pp_special_type_name")));
        visitRows.setValue(QStringLiteral("pp_special_code"), code);
        visitRows.setValue(QStringLiteral("entry_datetime"), target.serviceDate());
    });
}

void Checklist::appendCommunityService(
    ChecklistTarget &target, const ClientDataset &tab, ClientDataset &visitRows)
{
    appendPosted(visitRows, [&] {
        visitRows.setValue(QStringLiteral("ovst_community_service_type_id"),
            tab.value(QStringLiteral("ovst_community_service_type_id")));
        visitRows.setValue(QStringLiteral("doctor"), target.communityStaffKey().toString());
        visitRows.setValue(QStringLiteral("vn"), m_dm.session().vn);
    });
}

} // namespace vintrak
