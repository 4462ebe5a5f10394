/*
 * Holds the item finder's table of modes and turns a mode, the typed text and the session inputs
 * into a statement with its bound values. itemFinderModes builds the table once, rewriting each "
 * like ?" through likeCondition. itemSearchStatement picks a row, first the variant whose leading
 * mark is the text's first character and then the mode's plain row, and binds one value per entry
 * of the row's bindings, in order. That order must match the order of the placeholders in the
 * row's sql. Mode 888 bypasses the table and uses the caller's template instead.
 */
#include "lookup/ItemFinderModes.h"

#include "data/SmallRoutines.h"
#include "lookup/LikePattern.h"

#include <algorithm>

namespace vintrak {

namespace {

    using B = ItemBinding;

    // Modes 73 to 77 each fill %1 with a section name through arg while the table is built; the
    // typed text stays a bound value.
    const QString kHistory = QStringLiteral("select history_list_name as name from history_list"
                                            " where history_list_name like ? and history_section = \"%1\"");

    // Active doctors in the listed position ids, such as "1, 2" for mode 9; the ids go into the
    // statement text and only the name is bound.
    QString doctorsOf(const QString &positions)
    {
        return QStringLiteral("select name from doctor where active = \"Y\" and position_id in (%1)"
                              " and name like ?")
            .arg(positions);
    }

    // Shared by modes 5 and 56.
    const QString kNondrugs
        = QStringLiteral("select name from nondrugitems where istatus = \"Y\" and name like ?");

    // The plain drug search of modes 1 and 4: name or note, active and within the user's level.
    const QString kDrugFilter
        = QStringLiteral(" from s_drugitems where (name like ? or note like ?) and (? = 0 or istatus = \"Y\")"
                         " and access_level <= ?");

    // The entries contain the text as typed, % _ and \ included: every like of the table takes
    // its pattern from likeText, with that pattern's escape character.
    QList<ItemFinderMode> withEscapedLikes(QList<ItemFinderMode> modes)
    {
        // Only the exact text " like ?", with its leading space, is replaced by likeCondition()'s
        // text; the bindings of each row are written for the statement after this rewrite.
        for (ItemFinderMode &mode : modes)
            mode.sql.replace(QStringLiteral(" like ?"), likeCondition());
        return modes;
    }

} // namespace

const QList<ItemFinderMode> &itemFinderModes()
{
    // A function-local static, built on the first call and reused after. Mode 4's plain row binds
    // seven values, in the order of its placeholders: name and note patterns, the active flag, the
    // access level, the drug-only flag, then the doctor and keyword of the doctor_keyword union.
    // Its "." and ">" rows are found by their mark wherever they stand in the list.
    static const QList<ItemFinderMode> modes = withEscapedLikes({
        { 1, {}, QStringLiteral("select name") + kDrugFilter,
            { B::Contains, B::Contains, B::ActiveOnly, B::AccessLevel } },
        { 2, {}, QStringLiteral("select distinct units as name from drugitems where name = ?"),
            { B::PreTextField1 } },
        { 3, {},
            QStringLiteral("select distinct strength as name from drugitems where name = ? and units = ?"),
            { B::PreTextField1, B::PreTextField2 } },
        { 4, u'.', QStringLiteral("select name from doctor_formula where doctor = ? and name like ?"),
            { B::Doctor, B::Prefix } },
        { 4, u'>',
            QStringLiteral(
                "select concat(name, \" \", ifnull(strength, \"\"), \" \", ifnull(units, \"\")) as name,"
                " note, display_color from drugitems where drugcategory like ? or therapeutic like ?"),
            { B::Prefix, B::Prefix } },
        { 4, {},
            QStringLiteral(
                "select concat(name, \" \", ifnull(strength, \"\"), \" \", ifnull(units, \"\")) as name,"
                " note, display_color")
                + kDrugFilter
                + QStringLiteral(
                    " and (? = 0 or item_type = \"D\")"
                    " union select concat(s.name, \" \", ifnull(s.strength, \"\"), \" \", ifnull(s.units, "
                    "\"\")),"
                    " s.note, s.display_color from doctor_keyword k join s_drugitems s on s.icode = k.icode"
                    " where k.doctor = ? and k.keyword = ?"),
            { B::Contains, B::Contains, B::ActiveOnly, B::AccessLevel, B::DrugOnly, B::Doctor, B::Text } },
        { 5, {}, kNondrugs, { B::Contains } },
        { 6, {}, QStringLiteral("select sig as name from sigtoidr where sig like ?"), { B::Prefix } },
        { 9, {}, doctorsOf(QStringLiteral("1, 2")), { B::Contains } },
        { 14, {},
            QStringLiteral("select name from nondrugitems where name like ?"
                           " union select name from drugitems where name like ?"),
            { B::Contains, B::Contains } },
        { 15, {},
            QStringLiteral("select shortlist as name from drugusage where shortlist like ?"
                           " and (ifnull(?, \"\") = \"\" or find_in_set(drugusage, ?))"),
            { B::Contains, B::DrugusageList, B::DrugusageList } },
        { 16, {},
            QStringLiteral(
                "select concat(name, \" \", ifnull(strength, \"\"), \" \", ifnull(units, \"\")) as name"
                " from drugitems where name like ? and (ifnull(?, \"\") = \"\" or dosageform = ?)"),
            { B::Contains, B::DosageForm, B::DosageForm } },
        { 17, {},
            QStringLiteral(
                "select concat(name, \" \", ifnull(strength, \"\"), \" \", ifnull(units, \"\"), \" x\","
                " ifnull(packqty, 1)) as name"
                " from drugitems where name like ? and (ifnull(?, \"\") = \"\" or dosageform = ?)"),
            { B::Contains, B::DosageForm, B::DosageForm } },
        { 30, {}, QStringLiteral("select name from er_oper_code where name like ?"), { B::Contains } },
        { 40, {}, QStringLiteral("select lab_items_name as name from lab_items where lab_items_name like ?"),
            { B::Contains } },
        { 50, {},
            QStringLiteral("select name from pe_template where loginname = ? and name like ?"
                           " union select name from pe_code where name like ?"),
            { B::Login, B::Contains, B::Contains } },
        { 51, {},
            QStringLiteral("select name from oper_formula where loginname = ? and name like ?"
                           " union select name from ipt_oper_code where name like ?"),
            { B::Login, B::Contains, B::Contains } },
        { 52, {}, QStringLiteral("select name from patient_employer where name like ?"), { B::Contains } },
        { 53, {}, QStringLiteral("select name from xray_items where name like ?"), { B::Contains } },
        { 54, {},
            QStringLiteral("select name from patient_regiment where regiment_level = \"1\" and name like ?"),
            { B::Contains } },
        { 55, {},
            QStringLiteral("select name from patient_regiment where regiment_level = \"2\" and name like ?"),
            { B::Contains } },
        { 56, {}, kNondrugs, { B::Contains } },
        { 57, {}, QStringLiteral("select name from operation_item where name like ?"), { B::Contains } },
        { 58, {},
            QStringLiteral("select n.name from nondrugitems n join income i on i.income = n.income"
                           " where i.income_group in (\"01\", \"03\") and n.name like ?"),
            { B::Contains } },
        { 59, {}, QStringLiteral("select name from dttm where name like ?"), { B::Contains } },
        { 60, {}, QStringLiteral("select name from opduser where name like ?"), { B::Contains } },
        { 61, {}, doctorsOf(QStringLiteral("1")), { B::Contains } },
        { 62, {}, doctorsOf(QStringLiteral("2")), { B::Contains } },
        { 63, {},
            QStringLiteral(
                "select concat(ifnull(hosptype, \"\"), name) as name from hospcode where name like ?"),
            { B::Contains } },
        { 64, {}, QStringLiteral("select department as name from zqvdepartment where department like ?"),
            { B::Contains } },
        { 65, {}, doctorsOf(QStringLiteral("3")), { B::Contains } },
        { 66, {}, QStringLiteral("select name from nondrugitems where doctor_fee = \"Y\" and name like ?"),
            { B::Contains } },
        { 67, {}, QStringLiteral("select name from doctor_fee_type where name like ?"), { B::Contains } },
        { 68, {}, QStringLiteral("select name from advice_list where name like ?"), { B::Contains } },
        { 70, {}, doctorsOf(QStringLiteral("4, 5")), { B::Contains } },
        { 71, {}, QStringLiteral("select name from dtarea where name like ?"), { B::Contains } },
        { 72, {}, doctorsOf(QStringLiteral("1, 2, 3, 4, 5")), { B::Contains } },
        { 73, {}, kHistory.arg(QStringLiteral("HPI")), { B::UpperContains } },
        { 74, {}, kHistory.arg(QStringLiteral("PMH")), { B::UpperContains } },
        { 75, {}, kHistory.arg(QStringLiteral("FH")), { B::UpperContains } },
        { 76, {}, kHistory.arg(QStringLiteral("SH")), { B::UpperContains } },
        { 77, {}, kHistory.arg(QStringLiteral("ROS")), { B::UpperContains } },
        { 78, {},
            QStringLiteral("select name from ls_template where loginname = ? and name like ?"
                           " union select name from lr_code where name like ?"),
            { B::Login, B::Contains, B::Contains } },
        { 80, {}, QStringLiteral("select name from dxa_cc where name like ?"), { B::Contains } },
        { 81, {}, QStringLiteral("select distinct code as name from icd_codemap where code like ?"),
            { B::Prefix } },
        { 400, {},
            QStringLiteral(
                "select s.name from operation_stock o join s_drugitems s on s.icode = o.icode"
                " where s.name like ?"
                " union select s.name from doctor_keyword k join s_drugitems s on s.icode = k.icode"
                " where k.doctor = ? and k.keyword = ?"),
            { B::Contains, B::Doctor, B::Text } },
    });
    return modes;
}

// Modes 50, 52, 54, 55 and 73 to 78; in these, chooseFromLine keeps the typed text when no entry
// is listed.
bool isPhraseMode(int mode)
{
    return mode == 50 || mode == 52 || mode == 54 || mode == 55 || (mode >= 73 && mode <= 78);
}

std::optional<ItemSearchStatement> itemSearchStatement(
    int mode, const QString &text, const ItemSearchInputs &inputs, const QString &template888)
{
    // The template's %1 marks become placeholders, each bound to the raw text rather than a like
    // pattern: "select name from t where a like %1 or b = %1" gives "... a like ? or b = ?" with
    // the text bound twice.
    if (mode == 888) {
        ItemSearchStatement statement { template888, {} };
        statement.values.fill(text, template888.count(QStringLiteral("%1")));
        statement.sql.replace(QStringLiteral("%1"), QStringLiteral("?"));
        return statement;
    }

    const QList<ItemFinderMode> &modes = itemFinderModes();
    // An empty text has a null lead, which no marked variant can equal, so it always falls to the
    // plain row.
    const QChar lead = text.isEmpty() ? QChar() : text.at(0);
    auto row = std::find_if(modes.begin(), modes.end(), [&](const ItemFinderMode &m) {
        return m.mode == mode && !m.leadingMark.isNull() && m.leadingMark == lead;
    });
    // Without a variant for this lead, the mode's plain row is used, as for mode 4 with "para"; a
    // mode with neither, such as 7, gives no statement.
    if (row == modes.end())
        row = std::find_if(modes.begin(), modes.end(),
            [&](const ItemFinderMode &m) { return m.mode == mode && m.leadingMark.isNull(); });
    if (row == modes.end())
        return std::nullopt;

    // A variant's mark is not searched: mode 4 with ".flu" searches "flu", binding the doctor code
    // and a prefix pattern built from "flu" for doctor_formula.
    const QString searched = row->leadingMark.isNull() ? text : text.mid(1);
    // Every pattern binding starts from this escaped form, so a typed % or _ matches only itself;
    // Text alone binds the unescaped text, for the exact keyword comparison.
    const QString asLetters = likeText(searched, LikeWildcards::Letters);
    // Mode 3 binds both fields, so its first field is split out of preText; mode 2 binds field 1
    // only and gets preText whole.
    const bool twoFields = row->bindings.contains(B::PreTextField2);

    ItemSearchStatement statement { row->sql, {} };
    for (const ItemBinding binding : row->bindings) {
        switch (binding) {
        case B::Text:
            statement.values << searched;
            break;
        case B::Contains:
            // Wrapped in % on both sides; UpperContains below upper-cases the escaped text first,
            // for the history lists.
            statement.values << u'%' + asLetters + u'%';
            break;
        case B::UpperContains:
            statement.values << u'%' + asLetters.toUpper() + u'%';
            break;
        case B::Prefix:
            statement.values << asLetters + u'%';
            break;
        case B::PreTextField1:
            statement.values << (twoFields ? GetDelimitedField(inputs.preText, 1) : inputs.preText);
            break;
        case B::PreTextField2:
            statement.values << GetDelimitedField(inputs.preText, 2);
            break;
        case B::Login:
            statement.values << inputs.loginName;
            break;
        case B::Doctor:
            // The dialog fills this with its own doctor code or, when none is set, the session's.
            statement.values << inputs.doctorCode;
            break;
        case B::AccessLevel:
            statement.values << inputs.drugAccessLevel;
            break;
        // The statements test "? = 0 or istatus = ...", so 0 lets every row through and 1 keeps
        // only active drugs.
        case B::ActiveOnly:
            statement.values << (inputs.onlyActiveDrugs ? 1 : 0);
            break;
        // Tested the same way against item_type in mode 4's plain row: 0 lists every item type.
        case B::DrugOnly:
            statement.values << (inputs.onlyDrugs ? 1 : 0);
            break;
        // Bound twice by modes 16 and 17: an empty form makes the ifnull test true and lists every
        // dosage form.
        case B::DosageForm:
            statement.values << inputs.presetDosageForm;
            break;
        // Bound twice by mode 15: an empty list makes the ifnull test true, otherwise find_in_set
        // keeps the usages named in it.
        case B::DrugusageList:
            statement.values << inputs.drugusageList;
            break;
        }
    }
    // Values are only bound, never written into the sql; the caller gets a statement whenever a
    // row was found.
    return statement;
}

} // namespace vintrak
