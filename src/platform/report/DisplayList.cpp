/*
 * Writes a Document as plain text, with a paper line and then one line per page. Under each page
 * there is one indented line per draw item, and the file ends with the skipped entries. The
 * helpers in the anonymous namespace each format one value type, so every item line reads as kind,
 * rectangle, component name and then kind-specific details. Fill and clip are appended last to any
 * kind.
 */
#include "platform/report/DisplayList.h"

#include "platform/report/RichText.h"

namespace vintrak::platform::report {

namespace {

    // Gives left,top followed by width x height, in microns. For example, {100, 200, 300, 40}
    // gives "100,200 300x40".
    QString rectText(const PageRect &r)
    {
        return QStringLiteral("%1,%2 %3x%4").arg(r.left).arg(r.top).arg(r.width).arg(r.height);
    }

    QString colorText(quint32 color)
    {
        // Writes base 16, zero-padded to at least six digits, so 0xFF gives "#0000ff".
        return QStringLiteral("#%1").arg(color, 6, 16, QChar('0'));
    }

    QString fontText(const FontSpec &font)
    {
        QString text = QStringLiteral("'%1' %2").arg(font.name).arg(font.size);
        if (font.bold)
            text += QStringLiteral(" bold");
        if (font.italic)
            text += QStringLiteral(" italic");
        if (font.underline)
            text += QStringLiteral(" underline");
        // A color of 0 is left out of the text.
        if (font.color != 0)
            text += QChar(' ') + colorText(font.color);
        return text;
    }

    QString alignmentText(TextAlignment alignment)
    {
        switch (alignment) {
        case TextAlignment::Left:
            return QStringLiteral("left");
        case TextAlignment::Center:
            return QStringLiteral("center");
        case TextAlignment::Right:
            return QStringLiteral("right");
        case TextAlignment::Justify:
            return QStringLiteral("justify");
        }
        // Reached only for a value outside the four named alignments, which gives an empty text.
        return {};
    }

    QString penText(const PenSpec &pen)
    {
        static const char *const styles[] = { "solid", "dash", "dot", "dashdot", "dashdotdot", "none" };
        return QStringLiteral("pen %1 %2 %3")
            .arg(pen.width)
            .arg(QLatin1String(styles[int(pen.style)]), colorText(pen.color));
    }

    QString quoted(QString text)
    {
        // Backslashes are doubled before newlines become backslash-n. Done the other way round,
        // the backslash each newline gains would be doubled too.
        text.replace(QChar('\\'), QLatin1String("\\\\")).replace(QChar('\n'), QLatin1String("\\n"));
        return QChar('"') + text + QChar('"');
    }

} // namespace

QString dumpDocument(const Document &document)
{
    // The margins come in the order left, top, right, bottom.
    QString out = QStringLiteral("paper %1x%2 margins %3 %4 %5 %6\n")
                      .arg(document.page.paperWidth)
                      .arg(document.page.paperHeight)
                      .arg(document.page.marginLeft)
                      .arg(document.page.marginTop)
                      .arg(document.page.marginRight)
                      .arg(document.page.marginBottom);
    for (size_t p = 0; p < document.pages.size(); ++p) {
        const Page &page = document.pages[p];
        // The first number is the page's position in the document. The second is its printed
        // number, which restarts after a page-number reset, so the two can differ.
        out += QStringLiteral("page %1 (number %2)\n").arg(p + 1).arg(page.number);
        for (const DrawItem &item : page.items) {
            out += QStringLiteral("  ");
            switch (item.kind) {
            case DrawItem::Kind::Text:
                out += QStringLiteral("text %1 %2 %3 %4 %5")
                           .arg(rectText(item.rect), item.component, quoted(item.text), fontText(item.font),
                               alignmentText(item.alignment));
                // Character wrapping wins over word wrapping, so only one of the two words is
                // printed.
                if (item.charWrap)
                    out += QStringLiteral(" charwrap");
                else if (item.wordWrap)
                    out += QStringLiteral(" wrap");
                if (!item.richText.isEmpty()) {
                    QString rich = describeRichText(item.richText);
                    rich.chop(1);
                    // Each newline left after the chop starts another indented rich line under the
                    // item's own line.
                    out += QStringLiteral("\n    rich ")
                        + rich.replace(QChar('\n'), QLatin1String("\n    rich "));
                }
                break;
            case DrawItem::Kind::Line:
                out += QStringLiteral("line %1 %2 %3")
                           .arg(rectText(item.rect), item.component, penText(item.pen));
                break;
            case DrawItem::Kind::Rectangle:
            case DrawItem::Kind::Ellipse:
            case DrawItem::Kind::RoundRect: {
                // The names are indexed by the Kind value. Rectangle, Ellipse and RoundRect are 2,
                // 3 and 4, so the two empty entries stand for Text and Line.
                static const char *const names[] = { "", "", "rectangle", "ellipse", "roundrect" };
                out += QStringLiteral("%1 %2 %3")
                           .arg(QLatin1String(names[int(item.kind)]), rectText(item.rect), item.component);
                if (item.kind == DrawItem::Kind::RoundRect)
                    out += QStringLiteral(" corner %1").arg(item.cornerRadius);
                if (item.outlined)
                    out += QChar(' ') + penText(item.pen);
                break;
            }
            case DrawItem::Kind::Image:
                // Only the size of the image data is shown, never its bytes.
                out += QStringLiteral("image %1 %2 %3 bytes")
                           .arg(rectText(item.rect), item.component)
                           .arg(item.imageFile.size());
                break;
            }
            // These are written for every kind, after its kind-specific part.
            if (item.filled)
                out += QStringLiteral(" fill ") + colorText(item.fillColor);
            if (item.clip)
                out += QStringLiteral(" clip ") + rectText(*item.clip);
            out += QChar('\n');
        }
    }
    // Skipped entries come after all pages, in the order they were noted.
    for (const QString &skipped : document.skipped)
        out += QStringLiteral("skipped %1\n").arg(skipped);
    return out;
}

} // namespace vintrak::platform::report
