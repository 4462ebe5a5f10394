#pragma once

#include "platform/report/ReportLayout.h"

#include <QString>

#include <vector>

namespace vintrak::platform::report {

// How much room a text takes in a font, in microns. The devices measure with the fonts they
// draw with; tests use a fixed-width measure so their display lists never depend on font files.
class TextMetrics {
public:
    virtual ~TextMetrics() = default;

    virtual qint64 textWidth(const QString &text, const FontSpec &font) const = 0;
    virtual qint64 lineHeight(const FontSpec &font) const = 0;
    // The height of the text broken into lines no wider than width.
    virtual qint64 wrappedHeight(const QString &text, const FontSpec &font, qint64 width) const = 0;
    // Where each of those lines ends, from the text's top; the last is wrappedHeight. A text that
    // runs over pages breaks between them. By default every line is one lineHeight.
    virtual std::vector<qint64> lineBottoms(const QString &text, const FontSpec &font, qint64 width) const;
};

// Every character as wide as half the font's size, every line as high as the size: fixed
// numbers for tests and for the fuzz target.
class FixedTextMetrics final : public TextMetrics {
public:
    qint64 textWidth(const QString &text, const FontSpec &font) const override;
    qint64 lineHeight(const FontSpec &font) const override;
    qint64 wrappedHeight(const QString &text, const FontSpec &font, qint64 width) const override;
};

} // namespace vintrak::platform::report
