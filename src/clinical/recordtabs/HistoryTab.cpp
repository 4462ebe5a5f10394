/*
 * Reads the visit's screening row and splits its hpi text into lines for the memo. Its other
 * methods are the rules HistoryPage applies: lines starting with "|" are protected, the caret's
 * line is read-only only under the session's flag, phrases are added unless present, and short
 * texts are checked against stored HPI phrases.
 */
#include "clinical/recordtabs/HistoryTab.h"

#include "data/YarvDM.h"

#include <QRegularExpression>

namespace vintrak {

namespace {

    bool isProtected(const QString &line)
    {
        return line.startsWith(u'|');
    }

} // namespace

HistoryTab::HistoryTab(TYarvDM &dm)
    : m_dm(dm)
{
}

std::optional<QStringList> HistoryTab::show()
{
    // Closing first makes each show read the row anew.
    m_screening.close();
    m_screening.open(requireRows(
        m_dm.GetCDSData(QStringLiteral("select * from opdscreen where vn = ?"), { m_dm.session().vn })));
    // No row gives nothing; a row with empty hpi gives an empty list.
    if (m_screening.isEmpty())
        return std::nullopt;
    const QString text = m_screening.value(QStringLiteral("hpi")).toString();
    if (text.isEmpty())
        return QStringList();
    // Any of CRLF, LF or CR ends a line: "a\r\nb\n" splits to "a", "b", "", and the last empty
    // part is dropped.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(lineBreak);
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast(); // a closing line break ends the last line
    return lines;
}

bool HistoryTab::memoReadOnlyAt(const QString &caretLine) const
{
    return m_dm.session().noNurseEditOtherUser && isProtected(caretLine);
}

bool HistoryTab::needsLineUnderProtected(const QStringList &lines)
{
    return !lines.isEmpty() && isProtected(lines.last());
}

bool HistoryTab::addPhrase(QStringList &lines, const QString &phrase)
{
    // "Fever" is refused when "fever" is a line already.
    if (lines.contains(phrase, Qt::CaseInsensitive))
        return false;
    lines << phrase;
    return true;
}

bool HistoryTab::isStoredPhrase(const QString &text)
{
    // A non-null value means a phrase with exactly this text exists in the HPI section.
    return !m_dm.GetSQLValue(QStringLiteral("select history_list_name from history_list "
                                            "where history_list_name = ? and history_section = ?"),
                    { text, QStringLiteral("HPI") })
                .isNull();
}

} // namespace vintrak
