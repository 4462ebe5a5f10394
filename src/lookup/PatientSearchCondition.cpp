/*
 * Turns the finder's search text into a where-condition on patient and its values in placeholder
 * order. Blanks become colons first. A text of only ASCII digits is then taken as a card number, a
 * set of padded hn candidates, or one exact hn, by its length. Any other text gives prefix matches
 * on given name and surname, optionally OR-ed with prefix matches on their phonetic keys.
 * patientSearchStatement wraps any of these in the finder's select.
 */
#include "lookup/PatientSearchCondition.h"

#include "data/PatientRoutines.h"
#include "data/SmallRoutines.h"
#include "lookup/LikePattern.h"
#include "thai/ThaiSoundex.h"

#include <QStringList>

#include <algorithm>

namespace vintrak {

namespace {

    constexpr int kCardLength = 13;
    constexpr int kCandidateYears = 20;

    bool isAsciiDigits(const QString &text)
    {
        if (text.isEmpty())
            return false;
        for (const QChar c : text) {
            if (c < u'0' || c > u'9')
                return false;
        }
        return true;
    }

    QString placeholders(qsizetype count)
    {
        // One mark per value: 3 gives "?,?,?," and the chop removes the trailing comma to give
        // "?,?,?".
        QString marks = QStringLiteral("?,").repeated(count);
        marks.chop(1);
        return marks;
    }

    PatientSearchCondition oneOf(PatientSearchKind kind, const QString &sql, const QStringList &values)
    {
        // The marks fill %1 of the in-list, and the values follow in the same order.
        PatientSearchCondition condition { kind, sql.arg(placeholders(values.size())), {} };
        condition.values.reserve(values.size());
        for (const QString &value : values)
            condition.values << value;
        return condition;
    }

    QStringList hnCandidates(const QString &digits, int hnLength, int buddhistYear)
    {
        // Example: digits "123", hn length 9 and year 2567. Padded is "0000123", and the
        // candidates are "000000123", then "670000123" down to "480000123", and last
        // PadLeftZeros("123", 9). That makes 22 values in all.
        const QString padded = PadLeftZeros(digits, hnLength - 2);
        // Two digits of a year before the padded number, written in place: the finder makes
        // these at every keystroke.
        const auto withYear = [&padded](int year) {
            QString candidate(2 + padded.size(), Qt::Uninitialized);
            QChar *at = candidate.data();
            // The year is always 0..99 here, so each division gives one decimal digit.
            at[0] = QChar(u'0' + year / 10);
            at[1] = QChar(u'0' + year % 10);
            std::copy(padded.cbegin(), padded.cend(), at + 2);
            return candidate;
        };
        QStringList candidates;
        candidates.reserve(kCandidateYears + 2);
        candidates << withYear(0);
        for (int k = 0; k < kCandidateYears; ++k)
            candidates << withYear(((buddhistYear - k) % 100 + 100) % 100);
        candidates << PadLeftZeros(digits, hnLength);
        return candidates;
    }

    QStringList cardForms(const QString &digits)
    {
        QStringList forms { digits };
        // The stored cardno is matched in each of these spellings: as typed, as a formatted
        // citizen ID only when IsValidCID13 accepts the digits, and as FormatCode13 gives it.
        if (IsValidCID13(digits))
            forms << FormatCID13(digits);
        forms << FormatCode13(digits);
        return forms;
    }

    // Prefix matches joined by "and"; words left empty ask nothing. Typed % and _ keep their
    // wildcard meaning, but a backslash is a plain character (a\b does not find ab).
    struct Prefixes {
        QStringList parts;
        QVariantList values;

        void add(const QString &column, const QString &word)
        {
            if (word.isEmpty())
                return;
            parts << column + likeCondition();
            // Kept leaves a typed % or _ as a wildcard, and the trailing % makes the word a
            // prefix.
            values << likeText(word, LikeWildcards::Kept) + u'%';
        }
        QString sql() const { return parts.join(QStringLiteral(" and ")); }
    };

    PatientSearchCondition nameCondition(const QString &colons, bool phonetic)
    {
        // Text without a colon is one word, used whole as the given name.
        const bool twoWords = colons.contains(u':');
        // ColonToken gives a lone blank for a word the text cannot hold.
        const QString first = twoWords ? ColonToken(colons, 1).trimmed() : colons;
        const QString second = twoWords ? ColonToken(colons, 2).trimmed() : QString();

        Prefixes plain;
        plain.add(QStringLiteral("fname"), first);
        plain.add(QStringLiteral("lname"), second);
        // When both words are empty, this is the same Nothing condition as for empty text.
        if (plain.parts.isEmpty())
            return { PatientSearchKind::Nothing, QStringLiteral("fname = \"XXX\""), {} };

        if (!phonetic)
            return { PatientSearchKind::Name, plain.sql(), plain.values };
        const QString firstKey = ThaiSoundexCode(first);
        // Without a key for the given name the phonetic branch is skipped, even if the surname
        // would have one.
        if (firstKey.isEmpty())
            return { PatientSearchKind::Name, plain.sql(), plain.values };

        Prefixes sounds;
        sounds.add(QStringLiteral("fname_soundex"), firstKey);
        sounds.add(QStringLiteral("lname_soundex"), ThaiSoundexCode(second));
        // The sound values come before the plain ones because their placeholders come first in
        // "((sounds) or (plain))". An empty surname key adds neither a part nor a value.
        return { PatientSearchKind::Name, QStringLiteral("((%1) or (%2))").arg(sounds.sql(), plain.sql()),
            sounds.values + plain.values };
    }

} // namespace

PatientSearchCondition patientSearchCondition(
    const QString &text, int hnLength, int buddhistYear, bool phonetic)
{
    if (text.isEmpty())
        return { PatientSearchKind::Nothing, QStringLiteral("fname = \"XXX\""), {} };

    QString s = text;
    if (s.size() > 1 && s.at(0) == u' ' && s.at(1) != u' ')
        s.prepend(u' ');
    // After this step a text with any blank fails the digit test, so "12 34" is searched as a
    // name.
    s = ReplaceEvery(s, QStringLiteral(" "), QStringLiteral(":"));

    if (isAsciiDigits(s)) {
        // The card test comes before the hn tests, so 13 digits are a card number whatever the hn
        // length.
        if (s.size() == kCardLength)
            return oneOf(PatientSearchKind::CardNumber,
                QStringLiteral("hn in (select hn from ptcardno where cardno in (%1))"), cardForms(s));
        // Digits as long as an hn or longer fall through to an exact hn match.
        if (s.size() < hnLength)
            return oneOf(PatientSearchKind::HnCandidates, QStringLiteral("hn in (%1)"),
                hnCandidates(s, hnLength, buddhistYear));
        return { PatientSearchKind::Hn, QStringLiteral("hn = ?"), { s } };
    }
    return nameCondition(s, phonetic);
}

QString patientSearchStatement(const PatientSearchCondition &condition)
{
    // Each part of the name on its own, so that a missing part keeps the others.
    return QStringLiteral(
        "select hn as code,"
        " concat(ifnull(pname, \"\"), \" \", ifnull(fname, \"\"), \"  \", ifnull(lname, \"\")) as ptname,"
        " hn, fathername, mathername, admit"
        " from patient where %1 order by fname, lname")
        .arg(condition.sql);
}

QString patientSearchStatement(const PatientSearchCondition &condition, int rowLimit)
{
    // The limit is appended after the order by clause, so it keeps the first rows by given name
    // and surname.
    return patientSearchStatement(condition) + QStringLiteral(" limit %1").arg(rowLimit);
}

} // namespace vintrak
