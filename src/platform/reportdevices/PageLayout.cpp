/*
 * Turns a layout's paper size, held in microns, into a Qt page layout with no margins.
 */
#include "platform/reportdevices/PageLayout.h"

#include <QPageSize>
#include <QSizeF>

namespace vintrak::platform::reportdevices {

QPageLayout pageLayoutOf(const report::PageSetup &page)
{
    const bool landscape = page.paperWidth > page.paperHeight;
    // The size is given short side first, with orientation apart: 297000 × 210000 gives 210 × 297
    // mm, landscape.
    const double shortSide = std::min(page.paperWidth, page.paperHeight) / 1000.0;
    const double longSide = std::max(page.paperWidth, page.paperHeight) / 1000.0;
    const QPageSize size(
        QSizeF(shortSide, longSide), QPageSize::Millimeter, page.paperName, QPageSize::ExactMatch);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
        QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

} // namespace vintrak::platform::reportdevices
