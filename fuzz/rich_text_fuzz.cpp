// Any text as a rich-text value: the reader makes paragraphs of it and never crashes, hangs or
// reads outside its input; its plain text and a merge of its mail-merge tags hold together.
#include "platform/report/RichText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace vintrak::platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Stored values reach the reader as text already decoded from the layout stream.
    const QString rtf = QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size));
    const report::FontSpec base;
    const report::RichText rich = report::readRichText(rtf, base);
    for (const report::RichParagraph &paragraph : rich.paragraphs) {
        if (paragraph.runs.empty())
            std::abort(); // every paragraph has a run, if only to give its empty line a height
    }
    static const QRegularExpression tag(QStringLiteral("<dbtext\\b([^>]*)>(.*?)</dbtext>"));
    const report::RichText merged = report::replaceMatches(
        rich, tag, [](const QRegularExpressionMatch &) { return QStringLiteral("1"); });
    if (merged.paragraphs.size() != rich.paragraphs.size())
        std::abort();
    if (!rich.plainText().contains(QStringLiteral("<dbtext")) && !(merged == rich))
        std::abort();
    return 0;
}
