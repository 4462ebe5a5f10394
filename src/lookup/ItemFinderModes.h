#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

namespace vintrak {

// What a mode's placeholders are bound to, in order.
enum class ItemBinding {
    Text, // the text as typed (a doctor's keyword)
    Contains, // %text%, the text's own % and _ matching only themselves
    UpperContains, // %TEXT%, as Contains
    Prefix, // text%, as Contains
    PreTextField1, // FPreText, or its first colon field when the mode takes two
    PreTextField2,
    Login, // the session's login name
    Doctor, // the doctor whose formulas and keywords count
    AccessLevel, // the session's drug access level
    ActiveOnly, // 1 when only active drugs are searched
    DrugOnly, // 1 when "ค้นหาเฉพาะรายการยา" is ticked
    DosageForm, // the preset dosage form, empty for any
    DrugusageList, // comma list of drug usage codes, empty for all
};

// One search mode of the item finder: its statement, returning the entries as `name`,
// and what its placeholders take. A mode may have variants by the text's first character
// (mode 4: "." the doctor's formulas, ">" drug categories); the character is not searched.
struct ItemFinderMode {
    int mode;
    QChar leadingMark; // null: the mode's plain form
    QString sql;
    QList<ItemBinding> bindings;
};

// Every mode, each a row.
const QList<ItemFinderMode> &itemFinderModes();

// Modes of phrases, where a typed text that is not yet listed may still be chosen.
bool isPhraseMode(int mode);

// What the search of a mode binds, beside the typed text.
struct ItemSearchInputs {
    QString preText;
    QString presetDosageForm;
    QString drugusageList;
    bool onlyActiveDrugs = true;
    bool onlyDrugs = false;
    QString doctorCode;
    QString loginName;
    int drugAccessLevel = 0;
};

struct ItemSearchStatement {
    QString sql;
    QVariantList values;
};

// The statement of a mode for the text; none for an unknown mode. Mode 888 takes
// `template888`, every "%1" of which is a place of the text.
std::optional<ItemSearchStatement> itemSearchStatement(
    int mode, const QString &text, const ItemSearchInputs &inputs, const QString &template888 = {});

} // namespace vintrak
