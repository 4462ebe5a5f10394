#pragma once

#include <QList>
#include <QString>

namespace vintrak {

// The checklist windows, named after their window classes.
enum class ChecklistId {
    TSpecial_pp_edit_f, // all screenings, 22 tabs
    TSpecial_pp_edit_2_f, // elderly services, 13 tabs
    TSpecial_pp_edit_3_f, // smoking, 6 tabs
    TSpecial_pp_edit_4_f, // child development, 6 tabs
    TSpecial_pp_edit_5_f, // alcohol, 2 tabs
    TSpecial_pp_edit_6_f, // NCD remission, 1 tab
    Tovst_community_service_edit_f, // community services, 15 tabs
    Tovst_community_service_edit_2_f, // behaviour change, 1 tab
};

// A catalogue of service types and the visit's rows that ticked types become.
struct ChecklistCatalogue {
    enum class Kind { PpSpecialType, CommunityServiceType };

    Kind kind;
    QString table; // the catalogue, read with "select *"
    QString keyField; // the type's key, also the column of the visit's rows
    QString tickField; // the tick column writes into this field of the window's copy
    QString nameField; // the text shown beside the tick
    QString visitTable; // the visit's rows of the type (vn, keyField)
};

const ChecklistCatalogue &ppSpecialTypeCatalogue();
const ChecklistCatalogue &communityServiceTypeCatalogue();

struct ChecklistTab {
    QString caption;
    QString condition; // an SQL condition on the catalogue, in the double-quote convention
};

// On a tab with select-all boxes: one ticks every row, the other greys every row.
struct SelectAllBoxes {
    int tab = 0; // from 1
    QString checkAllName;
    QString unCheckName;
};

struct ChecklistLayout {
    int rowHeight = 40;
    int tabThickness = 40; // tabs run down the left side
    bool maximised = false;
    bool resizable = true;
};

struct ChecklistDefinition {
    ChecklistId id = ChecklistId::TSpecial_pp_edit_f;
    QString className; // the window's object name
    QString caption;
    QString groupCaption;
    const ChecklistCatalogue *catalogue = nullptr;
    ChecklistLayout layout;
    QList<ChecklistTab> tabs; // tab 1 first
    QList<SelectAllBoxes> selectAllBoxes;
    bool offersIcd10Formula = false; // the button "บันทึก ICD10 (สูตร)"
};

const ChecklistDefinition &checklistDefinition(ChecklistId id);
QList<ChecklistId> allChecklists();

// The statement that loads one tab of a checklist.
QString checklistTabQuery(const ChecklistDefinition &definition, int tab);

} // namespace vintrak
