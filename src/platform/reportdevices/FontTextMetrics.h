#pragma once

#include "platform/report/TextMetrics.h"

namespace vintrak::platform::reportdevices {

// Measures with the fonts the devices draw with (the font table's), at the PDF device's
// resolution, so what generation lays out is what the pages show. Needs a QGuiApplication.
class FontTextMetrics final : public report::TextMetrics {
public:
    qint64 textWidth(const QString &text, const report::FontSpec &font) const override;
    qint64 lineHeight(const report::FontSpec &font) const override;
    std::vector<qint64> lineBottoms(const report::DrawItem &item) const override;
    bool drawnToItsBox(const report::FontSpec &font) const override;
};

} // namespace vintrak::platform::reportdevices
