#pragma once

#include "platform/report/DisplayList.h"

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
    // Where each line of a text item ends, from its top, as the devices lay it out in its box's
    // width: broken between words, or characters, when it wraps, rich text in its own fonts. A
    // text that runs over pages breaks between these lines.
    virtual std::vector<qint64> lineBottoms(const DrawItem &item) const = 0;
    // The height of those lines.
    qint64 textHeight(const DrawItem &item) const;
    // A face whose printer sets its own pitch, which the designer's boxes show better than the
    // face's nominal one: its texts are drawn to their boxes, so one sized to its text keeps its box.
    virtual bool drawnToItsBox(const FontSpec &) const { return false; }
};

// Every character as wide as half the font's size, every line as high as the size: fixed
// numbers for tests and for the fuzz target.
class FixedTextMetrics final : public TextMetrics {
public:
    qint64 textWidth(const QString &text, const FontSpec &font) const override;
    qint64 lineHeight(const FontSpec &font) const override;
    std::vector<qint64> lineBottoms(const DrawItem &item) const override;
};

} // namespace vintrak::platform::report
