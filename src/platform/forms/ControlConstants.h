#pragma once

#include <QColor>
#include <QPalette>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>

namespace vintrak::platform::forms {

// An enumeration of component properties and event parameters, as the streams name its values
// and scripts use them: the identifiers in ordinal order.
struct EnumType {
    QString name; // "TAlign"
    QStringList values; // "alNone", "alTop", ...
    QString setName; // the set type over it ("TAnchors"), empty when scripts have none

    // -1 when the identifier is not one of the values; letter case does not matter.
    int ordinalOf(QStringView identifier) const;
};

// The enumerations, each once; the members are the ones the component table uses.
struct Enums {
    static const EnumType &align();
    static const EnumType &alignment();
    static const EnumType &anchorKind();
    static const EnumType &bevelCut();
    static const EnumType &bitBtnKind();
    static const EnumType &borderStyle();
    static const EnumType &checkBoxState();
    static const EnumType &closeAction();
    static const EnumType &comboBoxStyle();
    static const EnumType &dateTimeKind();
    static const EnumType &fontStyle();
    static const EnumType &gridOption();
    static const EnumType &position();
    static const EnumType &scrollStyle();
    static const EnumType &textLayout();
    // Used only in the parameter lists of event handlers.
    static const EnumType &shiftState();
    static const EnumType &mouseButton();

    static std::span<const EnumType *const> all();
};

// A colour as the streams and scripts hold it (TColor): $00BBGGRR, or a system colour
// $FF0000nn, or one of the two special values.
constexpr qint32 kColorNone = 0x1FFFFFFF;
constexpr qint32 kColorDefault = 0x20000000;
std::optional<qint32> colorByName(QStringView name);
// An invalid QColor for clNone and clDefault; system colours come from the palette.
QColor toQColor(qint32 color, const QPalette &palette);

// The Pascal declarations that make the enumerations, their sets, TColor and the colour
// names known to scripts.
QString scriptDeclarations();

} // namespace vintrak::platform::forms
