#include "platform/reportdevices/FontTable.h"

#include <cmath>

namespace vintrak::platform::reportdevices {

const std::vector<FontMapping> &fontTable()
{
    static const std::vector<FontMapping> table {
        { "Angsana New", "Kinnari", 0.67 },
        { "AngsanaUPC", "Kinnari", 0.67 },
        { "Browallia New", "Garuda", 0.68 },
        { "BrowalliaUPC", "Garuda", 0.68 },
        { "Cordia New", "Umpush", 0.65 },
        { "CordiaUPC", "Umpush", 0.65 },
        { "TH Sarabun New", "Laksaman", 0.66 },
        { "TH SarabunPSK", "Laksaman", 0.66 },
        { "Tahoma", "Loma", 1.0 },
        { "MS Sans Serif", "Loma", 1.0 },
        { "Microsoft Sans Serif", "Loma", 1.0 },
        { "Arial", "Garuda", 1.0 },
        { "Times New Roman", "Norasi", 1.0 },
        { "Courier New", "Tlwg Mono", 1.0 },
    };
    return table;
}

FontMapping fontFor(const QString &windowsName)
{
    for (const FontMapping &mapping : fontTable()) {
        if (windowsName.compare(QLatin1String(mapping.windowsName), Qt::CaseInsensitive) == 0)
            return mapping;
    }
    return { nullptr, nullptr, 1.0 };
}

QFont qtFont(const report::FontSpec &spec, double dotsPerInch)
{
    const FontMapping mapping = fontFor(spec.name);
    QFont font(mapping.family ? QString::fromLatin1(mapping.family) : spec.name);
    font.setPixelSize(std::max(1, int(std::lround(spec.size * mapping.scale * dotsPerInch / 72.0))));
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    font.setStrikeOut(spec.strikeOut);
    // Shaped Thai marks become glyphs that PDF text has no character for, so a PDF reader would
    // lose the tone marks of searched and copied text; unshaped, they stay text.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

} // namespace vintrak::platform::reportdevices
