#include "platform/reportdevices/FontTable.h"

#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <utility>

namespace vintrak::platform::reportdevices {

namespace {

    // What a QFont is made of: every field but the colour, which the pen carries.
    bool sameFont(const report::FontSpec &a, const report::FontSpec &b)
    {
        return a.size == b.size && a.bold == b.bold && a.italic == b.italic && a.underline == b.underline
            && a.strikeOut == b.strikeOut && a.name == b.name;
    }

    // Liberation Mono's advance, as Courier New's: 0.6 of the size.
    constexpr double kMonoAdvance = 0.6;

    // Chinese, Japanese and Korean text in any layout font (fonts-wqy-microhei).
    const char *const kCjkFamily = "WenQuanYi Micro Hei";

    // fonts-wine keeps its faces out of fontconfig's folders; its Tahoma has Tahoma's metrics.
    void addWineFacesOnce()
    {
        static const bool added = [] {
            const QDir folder(QStringLiteral("/usr/share/wine/fonts"));
            for (const QString &file : folder.entryList({ QStringLiteral("tahoma*.ttf") }, QDir::Files))
                QFontDatabase::addApplicationFont(folder.filePath(file));
            return true;
        }();
        (void)added;
    }

    // A Windows font Debian has no metric twin of stands in as the installed face whose width of a
    // test string comes closest to the Windows font's own, so its texts keep their boxes.
    struct MeasuredFont {
        const char *testString;
        double width; // the Windows font's, in ems
        double boldWidth; // the same, bold
        std::vector<const char *> candidates;
    };

    // Segoe UI sets "Net to pay" about a tenth narrower than DejaVu Sans (5.24 ems). Its bold, as
    // the boxes of auto-sized bold labels in stored layouts show it, about a fifth narrower than
    // DejaVu Sans Condensed's bold (5.27 ems), which is far wider than that face's regular.
    const MeasuredFont kSegoeUi { "Net to pay", 4.72, 4.29,
        { "DejaVu Sans", "DejaVu Sans Condensed", "Liberation Sans", "Carlito", "Tahoma", "Nimbus Sans" } };

    const char *closestInstalled(const MeasuredFont &measured, bool bold)
    {
        addWineFacesOnce();
        const char *closest = measured.candidates.front();
        double closestGap = std::numeric_limits<double>::max();
        const double target = bold ? measured.boldWidth : measured.width;
        for (const char *family : measured.candidates) {
            QFont font(QString::fromLatin1(family));
            font.setPixelSize(1000);
            font.setBold(bold);
            if (QFontInfo(font).family().compare(QLatin1String(family), Qt::CaseInsensitive) != 0)
                continue; // not installed
            const double width
                = QFontMetricsF(font).horizontalAdvance(QString::fromLatin1(measured.testString)) / 1000.0;
            if (std::abs(width - target) < closestGap) {
                closestGap = std::abs(width - target);
                closest = family;
            }
        }
        return closest;
    }

} // namespace

const std::vector<FontMapping> &fontTable()
{
    static const std::vector<FontMapping> table {
        { "Angsana New", "Kinnari", "Kinnari", 0.67, 0 },
        { "AngsanaUPC", "Kinnari", "Kinnari", 0.67, 0 },
        { "Browallia New", "Garuda", "Garuda", 0.68, 0 },
        { "BrowalliaUPC", "Garuda", "Garuda", 0.68, 0 },
        { "Cordia New", "Umpush", "Umpush", 0.65, 0 },
        { "CordiaUPC", "Umpush", "Umpush", 0.65, 0 },
        { "TH Sarabun New", "Laksaman", "Laksaman", 0.66, 0 },
        { "TH SarabunPSK", "Laksaman", "Laksaman", 0.66, 0 },
        { "Tahoma", "Tahoma", "Loma", 1.0, 0 },
        { "MS Sans Serif", "Liberation Sans", "Loma", 1.0, 0 },
        { "Microsoft Sans Serif", "Liberation Sans", "Loma", 1.0, 0 },
        { "Arial", "Liberation Sans", "Loma", 1.0, 0 },
        { "Arial Narrow", "Nimbus Sans Narrow", "Loma", 1.0, 0 },
        { "Times New Roman", "Liberation Serif", "Norasi", 1.0, 0 },
        { "Courier New", "Liberation Mono", "Tlwg Mono", 1.0, 0 },
        { "Verdana", "DejaVu Sans", "Loma", 1.0, 0 },
        { "Calibri", "Carlito", "Loma", 1.0, 0 },
        { "Segoe UI", closestInstalled(kSegoeUi, false), "Loma", 1.0, 0, closestInstalled(kSegoeUi, true) },
        { "Century Gothic", "URW Gothic", "Loma", 1.0, 0 },
        { "Comic Sans MS", "Comic Neue", "Loma", 1.0, 0 },
        { "Draft 10cpi", "Liberation Mono", "Tlwg Mono", 1.0, 10 },
        { "Draft 12cpi", "Liberation Mono", "Tlwg Mono", 1.0, 12 },
        { "Draft 15cpi", "Liberation Mono", "Tlwg Mono", 1.0, 15 },
        { "Draft 17cpi", "Liberation Mono", "Tlwg Mono", 1.0, 17 },
        { "Draft 20cpi", "Liberation Mono", "Tlwg Mono", 1.0, 20 },
    };
    return table;
}

FontMapping fontFor(const QString &windowsName)
{
    for (const FontMapping &mapping : fontTable()) {
        if (windowsName.compare(QLatin1String(mapping.windowsName), Qt::CaseInsensitive) == 0)
            return mapping;
    }
    return { nullptr, nullptr, nullptr, 1.0, 0 };
}

bool isDraftFace(const QString &windowsName)
{
    return fontFor(windowsName).charactersPerInch > 0;
}

QFont qtFont(const report::FontSpec &spec, double dotsPerInch)
{
    addWineFacesOnce();
    FontMapping mapping = fontFor(spec.name);
    QStringList families;
    if (!mapping.windowsName) {
        families.append(spec.name);
        mapping = fontFor(QStringLiteral("Arial"));
    }
    const char *latin = spec.bold && mapping.boldLatinFamily ? mapping.boldLatinFamily : mapping.latinFamily;
    families << QString::fromLatin1(latin) << QString::fromLatin1(mapping.thaiFamily)
             << QString::fromLatin1(kCjkFamily);
    QFont font;
    font.setFamilies(families);
    const double pixels = spec.size * mapping.scale * dotsPerInch / 72.0;
    font.setPixelSize(std::max(1, int(std::lround(pixels))));
    if (mapping.charactersPerInch > 0) {
        // The pitch is the printer's, whatever the size: the glyphs are narrowed or widened to it.
        const double advance = kMonoAdvance * font.pixelSize();
        font.setStretch(
            std::clamp(int(std::lround(100.0 * dotsPerInch / mapping.charactersPerInch / advance)), 1, 4000));
    }
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    font.setStrikeOut(spec.strikeOut);
    return font;
}

const QFont &layoutFont(const report::FontSpec &spec)
{
    // A look along the few fonts made so far costs less than a key made for every text; a deque,
    // so that the reference returned stays good.
    thread_local std::deque<std::pair<report::FontSpec, QFont>> fonts;
    for (const auto &[made, font] : fonts) {
        if (sameFont(made, spec))
            return font;
    }
    return fonts.emplace_back(spec, qtFont(spec, kDeviceDotsPerInch)).second;
}

} // namespace vintrak::platform::reportdevices
