/*
 * Holds the fixed tables that stream reading and scripts share: named enumerations with their
 * identifiers in ordinal order, and the named colour constants. Each enumeration is a
 * function-local static built on its first call, and Enums::all gathers them into one list in a
 * fixed order. Colour values are 32-bit TColor integers, and toQColor turns them into QColor,
 * looking system colours up in a palette by their low byte. scriptDeclarations walks both tables
 * to emit a Pascal type and const section, so an enumeration or colour appears there once it is in
 * Enums::all or kColors.
 */
#include "platform/forms/ControlConstants.h"

#include "platform/datawidgets/StoredColour.h"

namespace vintrak::platform::forms {

int EnumType::ordinalOf(QStringView identifier) const
{
    // Linear scan where the index of the first case-insensitive match is the ordinal, so "ALTOP"
    // against align() gives 1. An empty list or no match falls through to -1.
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (values[i].compare(identifier, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

namespace {

    // An empty setName, the default, leaves EnumType::setName empty, which scriptDeclarations
    // reads as having no set type.
    EnumType makeEnum(const char *name, QStringList values, const char *setName = "")
    {
        return EnumType { QString::fromLatin1(name), std::move(values), QString::fromLatin1(setName) };
    }

} // namespace

const EnumType &Enums::align()
{
    // Built once on the first call under C++ static-local initialisation, so callers may keep the
    // returned reference for the rest of the program.
    static const EnumType e
        = makeEnum("TAlign", { "alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom" });
    return e;
}
const EnumType &Enums::alignment()
{
    static const EnumType e = makeEnum("TAlignment", { "taLeftJustify", "taRightJustify", "taCenter" });
    return e;
}
const EnumType &Enums::anchorKind()
{
    static const EnumType e
        = makeEnum("TAnchorKind", { "akLeft", "akTop", "akRight", "akBottom" }, "TAnchors");
    return e;
}
const EnumType &Enums::bevelCut()
{
    static const EnumType e = makeEnum("TBevelCut", { "bvNone", "bvLowered", "bvRaised", "bvSpace" });
    return e;
}
const EnumType &Enums::bitBtnKind()
{
    static const EnumType e = makeEnum("TBitBtnKind",
        { "bkCustom", "bkOK", "bkCancel", "bkHelp", "bkYes", "bkNo", "bkClose", "bkAbort", "bkRetry",
            "bkIgnore", "bkAll" });
    return e;
}
const EnumType &Enums::borderStyle()
{
    static const EnumType e = makeEnum("TFormBorderStyle",
        { "bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin" });
    return e;
}
const EnumType &Enums::checkBoxState()
{
    static const EnumType e = makeEnum("TCheckBoxState", { "cbUnchecked", "cbChecked", "cbGrayed" });
    return e;
}
const EnumType &Enums::closeAction()
{
    static const EnumType e = makeEnum("TCloseAction", { "caNone", "caHide", "caFree", "caMinimize" });
    return e;
}
const EnumType &Enums::comboBoxStyle()
{
    static const EnumType e = makeEnum("TComboBoxStyle",
        { "csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed", "csOwnerDrawVariable" });
    return e;
}
const EnumType &Enums::dateTimeKind()
{
    static const EnumType e = makeEnum("TDateTimeKind", { "dtkDate", "dtkTime" });
    return e;
}
const EnumType &Enums::fontStyle()
{
    static const EnumType e
        = makeEnum("TFontStyle", { "fsBold", "fsItalic", "fsUnderline", "fsStrikeOut" }, "TFontStyles");
    return e;
}
const EnumType &Enums::gridOption()
{
    static const EnumType e = makeEnum("TGridOption",
        { "goFixedVerticalLine", "goFixedHorizontalLine", "goVertLine", "goHorzLine", "goRangeSelect",
            "goDrawFocusSelected", "goRowSizing", "goColSizing", "goRowMoving", "goColMoving", "goEditing",
            "goTabs", "goRowSelect", "goAlwaysShowEditor", "goThumbTracking" },
        "TGridOptions");
    return e;
}
const EnumType &Enums::position()
{
    static const EnumType e = makeEnum("TPosition",
        { "poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly", "poScreenCenter",
            "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter" });
    return e;
}
const EnumType &Enums::scrollStyle()
{
    static const EnumType e = makeEnum("TScrollStyle", { "ssNone", "ssHorizontal", "ssVertical", "ssBoth" });
    return e;
}
const EnumType &Enums::textLayout()
{
    static const EnumType e = makeEnum("TTextLayout", { "tlTop", "tlCenter", "tlBottom" });
    return e;
}
const EnumType &Enums::shiftState()
{
    static const EnumType e = makeEnum("TShiftStateItem",
        { "ssShift", "ssAlt", "ssCtrl", "ssLeft", "ssRight", "ssMiddle", "ssDouble" }, "TShiftState");
    return e;
}
const EnumType &Enums::mouseButton()
{
    static const EnumType e = makeEnum("TMouseButton", { "mbLeft", "mbRight", "mbMiddle" });
    return e;
}

// The array holds pointers to the same statics the accessors return, so comparing against
// &Enums::align() and the like works. Its order is the order of the type section
// scriptDeclarations writes.
std::span<const EnumType *const> Enums::all()
{
    static const EnumType *const types[] = {
        &align(),
        &alignment(),
        &anchorKind(),
        &bevelCut(),
        &bitBtnKind(),
        &borderStyle(),
        &checkBoxState(),
        &closeAction(),
        &comboBoxStyle(),
        &dateTimeKind(),
        &fontStyle(),
        &gridOption(),
        &position(),
        &scrollStyle(),
        &textLayout(),
        &shiftState(),
        &mouseButton(),
    };
    return types;
}

namespace {

    // value is already in TColor form, the signed 32-bit layout the header describes.
    struct NamedColor {
        const char *name;
        qint32 value;
    };

    // System colours are $FF000000 plus the system colour index; as TColor is a signed 32-bit
    // integer they are negative.
    constexpr qint32 systemColor(int index)
    {
        // Index 13 gives 0xFF00000D, which as qint32 is -16777203.
        return qint32(0xFF000000u | unsigned(index));
    }

    // Names are matched case-insensitively and the first match wins. Several names share a value,
    // such as clSilver and clLtGray both at 0xC0C0C0, so a value does not map back to a single
    // name.
    constexpr NamedColor kColors[] = {
        { "clBlack", 0x000000 },
        { "clMaroon", 0x000080 },
        { "clGreen", 0x008000 },
        { "clOlive", 0x008080 },
        { "clNavy", 0x800000 },
        { "clPurple", 0x800080 },
        { "clTeal", 0x808000 },
        { "clGray", 0x808080 },
        { "clSilver", 0xC0C0C0 },
        { "clRed", 0x0000FF },
        { "clLime", 0x00FF00 },
        { "clYellow", 0x00FFFF },
        { "clBlue", 0xFF0000 },
        { "clFuchsia", 0xFF00FF },
        { "clAqua", 0xFFFF00 },
        { "clWhite", 0xFFFFFF },
        { "clLtGray", 0xC0C0C0 },
        { "clDkGray", 0x808080 },
        { "clMoneyGreen", 0xC0DCC0 },
        { "clSkyBlue", 0xF0CAA6 },
        { "clCream", 0xF0FBFF },
        { "clMedGray", 0xA4A0A0 },
        { "clScrollBar", systemColor(0) },
        { "clBackground", systemColor(1) },
        { "clActiveCaption", systemColor(2) },
        { "clInactiveCaption", systemColor(3) },
        { "clMenu", systemColor(4) },
        { "clWindow", systemColor(5) },
        { "clWindowFrame", systemColor(6) },
        { "clMenuText", systemColor(7) },
        { "clWindowText", systemColor(8) },
        { "clCaptionText", systemColor(9) },
        { "clActiveBorder", systemColor(10) },
        { "clInactiveBorder", systemColor(11) },
        { "clAppWorkSpace", systemColor(12) },
        { "clHighlight", systemColor(13) },
        { "clHighlightText", systemColor(14) },
        { "clBtnFace", systemColor(15) },
        { "clBtnShadow", systemColor(16) },
        { "clGrayText", systemColor(17) },
        { "clBtnText", systemColor(18) },
        { "clInactiveCaptionText", systemColor(19) },
        { "clBtnHighlight", systemColor(20) },
        { "cl3DDkShadow", systemColor(21) },
        { "cl3DLight", systemColor(22) },
        { "clInfoText", systemColor(23) },
        { "clInfoBk", systemColor(24) },
        { "clNone", kColorNone },
        { "clDefault", kColorDefault },
    };

    // The palette roles that stand for the system colours, by system colour index.
    QPalette::ColorRole systemColorRole(int index)
    {
        // From toQColor only the low byte arrives here, so the index is 0 to 255. Any index
        // without its own case, including 25 and above, falls to Window.
        switch (index) {
        case 5:
            return QPalette::Base;
        case 7:
        case 8:
        case 9:
            return QPalette::WindowText;
        case 13:
            return QPalette::Highlight;
        case 14:
            return QPalette::HighlightedText;
        case 15:
            return QPalette::Button;
        case 16:
        case 12:
            return QPalette::Dark;
        case 17:
            return QPalette::PlaceholderText;
        case 18:
            return QPalette::ButtonText;
        case 20:
            return QPalette::Light;
        case 21:
            return QPalette::Shadow;
        case 22:
            return QPalette::Midlight;
        case 23:
            return QPalette::ToolTipText;
        case 24:
            return QPalette::ToolTipBase;
        default:
            return QPalette::Window;
        }
    }

} // namespace

std::optional<qint32> colorByName(QStringView name)
{
    for (const NamedColor &c : kColors) {
        if (name.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return c.value;
    }
    return std::nullopt;
}

QColor toQColor(qint32 color, const QPalette &palette)
{
    if (color == kColorNone || color == kColorDefault)
        return {};
    // Reinterpreted as unsigned so the top-byte test works on the bit pattern. kColorNone has top
    // byte 0x1F, so it would not pass as a system colour even without the early return.
    const auto bits = quint32(color);
    // Example: clHighlight, 0xFF00000D, has top byte 0xFF and low byte 13, which gives the
    // palette's Highlight colour. Bits between the top byte and the low byte are ignored.
    if ((bits & 0xFF000000u) == 0xFF000000u)
        return palette.color(systemColorRole(int(bits & 0xFFu)));
    // Every value whose top byte is not 0xFF ends up here, such as clRed at 0x0000FF.
    return datawidgets::colourOfStoredValue(bits);
}

QString scriptDeclarations()
{
    // TColor is declared as a plain Integer, matching the signed 32-bit values the const section
    // writes.
    QString text = QStringLiteral("type\n  TColor = Integer;\n");
    for (const EnumType *type : Enums::all()) {
        // For align() this writes "  TAlign = (alNone, alTop, ...);" with the identifiers in
        // ordinal order.
        text += QStringLiteral("  %1 = (%2);\n").arg(type->name, type->values.join(QStringLiteral(", ")));
        // The set line follows its enumeration directly because it names that enumeration, as in
        // "TAnchors = set of TAnchorKind".
        if (!type->setName.isEmpty())
            text += QStringLiteral("  %1 = set of %2;\n").arg(type->setName, type->name);
    }
    text += QStringLiteral("const\n");
    // Values print in decimal through arg(qint32), so clRed becomes 255 and system colours come
    // out negative, such as clHighlight = -16777203.
    for (const NamedColor &c : kColors)
        text += QStringLiteral("  %1 = %2;\n").arg(QLatin1String(c.name)).arg(c.value);
    return text;
}

} // namespace vintrak::platform::forms
