#pragma once

#include "platform/report/ReportLayout.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vintrak::platform::report {

// A rectangle on the page in microns from the paper's top-left corner.
struct PageRect {
    qint64 left = 0;
    qint64 top = 0;
    qint64 width = 0;
    qint64 height = 0;
    bool operator==(const PageRect &) const = default;
};

// One thing a device draws. Texts are final: formats applied, page numbers filled in.
struct DrawItem {
    enum class Kind { Text, Line, Rectangle, Ellipse, RoundRect, Image };

    Kind kind = Kind::Text;
    PageRect rect;
    QString component; // the layout component it came from
    // Text
    QString text;
    FontSpec font;
    TextAlignment alignment = TextAlignment::Left;
    VerticalAlignment verticalAlignment = VerticalAlignment::Top;
    bool wordWrap = false;
    bool charWrap = false; // lines break between any two characters
    RichText richText; // when it holds paragraphs, the text drawn, with its own fonts
    bool sizedToText = false; // an auto-sized text: the box is measured, so glyphs may reach past it
    // Background of a text, fill of a shape; none when transparent
    bool filled = false;
    quint32 fillColor = 0xFFFFFF;
    // Line and shape outline; a line runs along the rectangle's top (horizontal) or left edge
    PenSpec pen;
    bool outlined = true;
    qint64 cornerRadius = 0; // RoundRect
    // Image
    QByteArray imageFile;
    bool stretch = false;
    bool maintainAspectRatio = true;
    // Only this part of the item prints: a text running over pages is laid out whole on each of
    // them, from above the page's top or down past its bottom, and shows the lines that fall here.
    std::optional<PageRect> clip;
};

struct Page {
    int number = 1; // as printed, restarted by a group that resets page numbers
    std::vector<DrawItem> items;
};

// What a report generates: the pages in order with the paper they are printed on.
struct Document {
    PageSetup page;
    QString title; // the document name printers and PDF files carry
    std::vector<Page> pages;
    QStringList skipped; // classes, events and pipelines the layout named that were not printed
};

// A plain text of the pages, one line per item, for golden tests and for looking at by hand.
QString dumpDocument(const Document &document);

} // namespace vintrak::platform::report
