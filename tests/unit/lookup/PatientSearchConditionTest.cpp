// The patient finder's condition: what each kind of typed text looks for, with every typed
// value bound.
#include "lookup/PatientSearchCondition.h"

#include "thai/ThaiSoundex.h"

#include <gtest/gtest.h>

using namespace vintrak;

namespace {

// A typed number with at least this many digits is looked up as one HN; a shorter one gives HN
// candidates.
constexpr int kHnLength = 7;
// Only the last two digits of the year matter here: they start the short-HN year prefixes, so 2567
// starts at 67.
constexpr int kYear2567 = 2567;

// Turns the bound values into strings so the whole list can be compared in one check.
QStringList texts(const QVariantList &values)
{
    QStringList list;
    for (const QVariant &value : values)
        list << value.toString();
    return list;
}

// Expected candidates for a short HN: the padded digits after 00, then after each of the twenty
// year prefixes, then 0000123. That gives 1 + 20 + 1 = 22 values, one for each ? in the condition.
// The last entry is the typed 123 padded to seven digits, so it holds for that input only.
QStringList shortHnCandidates(const QString &padded, const QStringList &years)
{
    QStringList candidates { QStringLiteral("00") + padded };
    for (const QString &year : years)
        candidates << year + padded;
    candidates << QStringLiteral("0000123");
    return candidates;
}

// Twenty two-digit year prefixes counting down from from. The double modulo keeps the result in
// 0..99 past zero: with from 3 and k 5, (-2 % 100 + 100) % 100 = 98.
QStringList yearsDown(int from)
{
    QStringList years;
    for (int k = 0; k < 20; ++k)
        years << QString::number(((from - k) % 100 + 100) % 100).rightJustified(2, u'0');
    return years;
}

struct Case {
    const char *name;
    QString text;
    int year;
    PatientSearchKind kind;
    QString sql;
    QStringList values;
};

class PatientSearchConditionTable : public ::testing::TestWithParam<Case> { };

TEST_P(PatientSearchConditionTable, BuildsTheConditionAndItsValues)
{
    const Case &c = GetParam();
    const PatientSearchCondition condition = patientSearchCondition(c.text, kHnLength, c.year);
    EXPECT_EQ(condition.kind, c.kind);
    EXPECT_EQ(condition.sql, c.sql);
    EXPECT_EQ(texts(condition.values), c.values);
}

// With a valid check digit, the card is searched as typed and in two dashed layouts. An invalid
// one drops the 1-4-5-2-1 layout and keeps the 2-4-6-1 one.
const QString kCid = QStringLiteral("1101700203450"); // a valid check digit
// The same digits with the last one changed, so the check digit fails.
const QString kNotCid = QStringLiteral("1101700203451");

// Digits shorter than the HN length give candidates. Longer digits give one HN bound as typed, so
// ten digits go past the 32-bit range. Words split at single blanks: the first is fname, the
// second lname, a third is ignored, and an empty part adds no clause. Thirteen digits are a card
// number, and anything with a character other than an ASCII digit is a name. Empty or blank text
// gives the fixed fname = "XXX" condition with no values. Each value has % appended, and any ! in
// it is doubled because ! is the LIKE escape.
INSTANTIATE_TEST_SUITE_P(Texts, PatientSearchConditionTable,
    ::testing::Values(Case { "ShortHn", "123", kYear2567, PatientSearchKind::HnCandidates,
                          "hn in (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                          shortHnCandidates("00123", yearsDown(67)) },
        Case { "ShortHnYearsWrapPastZero", "123", 2603, PatientSearchKind::HnCandidates,
            "hn in (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
            shortHnCandidates("00123",
                { "03", "02", "01", "00", "99", "98", "97", "96", "95", "94", "93", "92", "91", "90", "89",
                    "88", "87", "86", "85", "84" }) },
        Case { "FullHn", "1234567", kYear2567, PatientSearchKind::Hn, "hn = ?", { "1234567" } },
        Case { "LongerThanAnHn", "123456789", kYear2567, PatientSearchKind::Hn, "hn = ?", { "123456789" } },
        Case { "NoThirtyTwoBitLimit", "9999999999", kYear2567, PatientSearchKind::Hn, "hn = ?",
            { "9999999999" } },
        Case {
            "OneWord", "som", kYear2567, PatientSearchKind::Name, "fname like ? escape \"!\"", { "som%" } },
        Case { "LeadingBlankIsASurname", " jai", kYear2567, PatientSearchKind::Name,
            "lname like ? escape \"!\"", { "jai%" } },
        Case { "TwoWords", "som jai", kYear2567, PatientSearchKind::Name,
            "fname like ? escape \"!\" and lname like ? escape \"!\"", { "som%", "jai%" } },
        Case { "ThirdWordIgnored", "som jai dee", kYear2567, PatientSearchKind::Name,
            "fname like ? escape \"!\" and lname like ? escape \"!\"", { "som%", "jai%" } },
        Case { "TwoBlanksLeaveTheSurnameEmpty", "som  jai", kYear2567, PatientSearchKind::Name,
            "fname like ? escape \"!\"", { "som%" } },
        Case { "TrailingBlank", "som ", kYear2567, PatientSearchKind::Name, "fname like ? escape \"!\"",
            { "som%" } },
        Case { "ValidCitizenId", kCid, kYear2567, PatientSearchKind::CardNumber,
            "hn in (select hn from ptcardno where cardno in (?,?,?))",
            { kCid, "1-1017-00203-45-0", "11-0170-020345-0" } },
        Case { "InvalidCitizenIdSkipsItsDashedForm", kNotCid, kYear2567, PatientSearchKind::CardNumber,
            "hn in (select hn from ptcardno where cardno in (?,?))", { kNotCid, "11-0170-020345-1" } },
        Case { "ThirteenLettersAreAName", "Somchaisakdee", kYear2567, PatientSearchKind::Name,
            "fname like ? escape \"!\"", { "Somchaisakdee%" } },
        Case { "HexIsAName", "$1F", kYear2567, PatientSearchKind::Name, "fname like ? escape \"!\"",
            { "$1F%" } },
        Case { "SignedIsAName", "-5", kYear2567, PatientSearchKind::Name, "fname like ? escape \"!\"",
            { "-5%" } },
        Case { "ThaiDigitsAreAName", "๑๒๓", kYear2567, PatientSearchKind::Name, "fname like ? escape \"!\"",
            { "๑๒๓%" } },
        Case { "Empty", "", kYear2567, PatientSearchKind::Nothing, "fname = \"XXX\"", {} },
        Case { "OnlyBlanks", "  ", kYear2567, PatientSearchKind::Nothing, "fname = \"XXX\"", {} },
        Case { "QuotesAndWildcardsAreBound", "o'b\"%\\", kYear2567, PatientSearchKind::Name,
            "fname like ? escape \"!\"", { "o'b\"%\\%" } },
        Case { "TheEscapeCharacterIsDoubled", "a!b", kYear2567, PatientSearchKind::Name,
            "fname like ? escape \"!\"", { "a!!b%" } }),
    [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

TEST(PatientSearchCondition, PhoneticSearchAcceptsEitherKeysOrPlainPrefixes)
{
    const QString first = QStringLiteral("สมชาย");
    const QString last = QStringLiteral("ใจดี");
    // The phonetic form depends on the word having a key, so the test stops here if the soundex
    // gives none.
    ASSERT_FALSE(ThaiSoundexCode(first).isEmpty());

    // With the phonetic flag set, each name part may match either its soundex key or its plain
    // prefix, and the key values are bound first.
    const PatientSearchCondition one = patientSearchCondition(first, kHnLength, kYear2567, true);
    EXPECT_EQ(one.sql, "((fname_soundex like ? escape \"!\") or (fname like ? escape \"!\"))");
    EXPECT_EQ(texts(one.values), (QStringList { ThaiSoundexCode(first) + '%', first + '%' }));

    const PatientSearchCondition two = patientSearchCondition(first + ' ' + last, kHnLength, kYear2567, true);
    EXPECT_EQ(two.sql,
        "((fname_soundex like ? escape \"!\" and lname_soundex like ? escape \"!\") or (fname like ? escape "
        "\"!\" and lname like ? escape \"!\"))");
    EXPECT_EQ(texts(two.values),
        (QStringList { ThaiSoundexCode(first) + '%', ThaiSoundexCode(last) + '%', first + '%', last + '%' }));

    // With the flag off, the same Thai word gives only the plain prefix search.
    EXPECT_EQ(patientSearchCondition(first, kHnLength, kYear2567, false).sql, "fname like ? escape \"!\"");
    // A word without a key (digits, Latin letters) keeps the plain search.
    EXPECT_EQ(patientSearchCondition(QStringLiteral("-5"), kHnLength, kYear2567, true).sql,
        "fname like ? escape \"!\"");
}

TEST(PatientSearchCondition, StatementKeepsEachNamePartAndLimitsOnlyWhenAsked)
{
    const PatientSearchCondition condition
        = patientSearchCondition(QStringLiteral("som"), kHnLength, kYear2567);
    // The statement joins pname, fname and lname with one blank and then two, turns each null part
    // into an empty string, and orders by fname and then lname.
    const QString statement = patientSearchStatement(condition);
    EXPECT_TRUE(
        statement.contains("ifnull(pname, \"\"), \" \", ifnull(fname, \"\"), \"  \", ifnull(lname, \"\")"))
        << statement.toStdString();
    EXPECT_TRUE(statement.endsWith("where fname like ? escape \"!\" order by fname, lname"))
        << statement.toStdString();
    // A row limit appends exactly " limit 20" and changes nothing else in the statement.
    EXPECT_EQ(patientSearchStatement(condition, 20), statement + " limit 20");
}

} // namespace
