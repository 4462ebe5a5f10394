// Report access rules on the real server, at moments of a fake clock.
#include "data/DataError.h"
#include "reports/ReportAccess.h"
#include "vintrak_test/DataModuleFixture.h"
#include "vintrak_test/QtPrinters.h"

using namespace vintrak;
using namespace vintrak::test;

namespace {

// This is the plain refusal. The two messages below add a tag saying whether a user rule's or a
// group rule's time window refused.
const QString kRefused = QStringLiteral("คุณไม่ได้รับอนุญาตให้ทำรายงานนี้");
const QString kUserTime = QStringLiteral("คุณไม่ได้รับอนุญาตให้ทำรายงานนี้ในช่วงเวลานี้(user time strict)");
const QString kGroupTime = QStringLiteral("คุณไม่ได้รับอนุญาตให้ทำรายงานนี้ในช่วงเวลานี้(group time strict)");

// Rule ids are chosen so that a test can see which rule comes first.
const char *const kRules = R"sql(
insert into report_access_rule values
  (10, 'day_user',    'USER',  'nurse1', 'Y'),
  (20, 'others_only', 'USER',  'doctor9', NULL),
  (21, 'others_only', 'GROUP', 'pharmacy', NULL),
  (30, 'midnight',    'USER',  'nurse1', 'Y'),
  (40, 'no_windows',  'GROUP', 'ward', 'Y'),
  (50, 'lower_y',     'USER',  'nurse1', 'y'),
  (60, 'both',        'USER',  'nurse1', 'N'),
  (61, 'both',        'GROUP', 'ward', 'Y'),
  (70, 'both_strict', 'USER',  'nurse1', 'Y'),
  (71, 'both_strict', 'GROUP', 'ward', 'Y'),
  (80, 'group_only',  'GROUP', 'ward', NULL),
  (90, 'first_wins',  'USER',  'nurse1', 'N'),
  (91, 'first_wins',  'USER',  'nurse1', 'Y'),
  (95, 'blank_names', 'USER',  '', NULL),
  (96, 'blank_names', 'GROUP', '', NULL);
insert into report_access_time values
  (1, 10, '08:00:00', '16:00:00'),
  (2, 30, '22:00:00', '06:00:00'),
  (3, 61, '13:00:00', '14:00:00'),
  (4, 70, '08:00:00', '16:00:00'),
  (5, 71, '12:00:00', '12:30:00'),
  (6, 71, '15:00:00', '15:30:00');
)sql";

// The fixture loads kRules and logs in as nurse1 of group ward, the names that most rules are
// written for.
class ReportAccessTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        db().runScript(QString::fromUtf8(kRules));
        session.loginName = QStringLiteral("nurse1");
        session.groupName = QStringLiteral("ward");
    }

    // The answer at hh:mm:ss, and the one message it showed ("" for none).
    std::pair<bool, QString> checkAt(const QString &report, const QString &time)
    {
        // The fake clock is set to 5 January 2024 at the given time, which is the moment the
        // window rules are checked against.
        clock.setNow(QDateTime(QDate(2024, 1, 5), QTime::fromString(time, QStringLiteral("HH:mm:ss"))));
        // Messages from earlier checks are cleared so that only this call's message is returned.
        messages.messages.clear();
        const bool allowed = CheckReportAccess(dm(), report);
        EXPECT_LE(messages.messages.size(), 1);
        EXPECT_TRUE(messages.errors.isEmpty());
        // value(0) yields an empty string when no message was shown.
        return { allowed, messages.messages.value(0) };
    }
};

// A null refusal means no message is expected. Otherwise the message must be the refusal text, a
// carriage return, and then the report name.
struct Case {
    const char *what;
    const char *report;
    const char *time;
    bool allowed;
    const QString *refusal;
};

// Windows include both ends. Rule 10 allows 08:00:00 and 16:00:00 but refuses 16:00:01 with the
// user-time message. Rule 30's 22:00 to 06:00 window admits neither 23:00 nor 01:00. Rules 90 and
// 91 give nurse1 both 'N' and 'Y' on first_wins, and the lower id's 'N' decides, so 03:00 is
// allowed.
TEST_F(ReportAccessTest, RulesDecideInOrder)
{
    const Case cases[] = {
        { "no rule: open to all", "unruled", "03:00:00", true, nullptr },
        { "rules name only others", "others_only", "10:00:00", false, &kRefused },
        { "window start is inclusive", "day_user", "08:00:00", true, nullptr },
        { "window end is inclusive", "day_user", "16:00:00", true, nullptr },
        { "one second after the window", "day_user", "16:00:01", false, &kUserTime },
        { "before the window", "day_user", "07:59:59", false, &kUserTime },
        { "crossing midnight, late", "midnight", "23:00:00", false, &kUserTime },
        { "crossing midnight, early", "midnight", "01:00:00", false, &kUserTime },
        { "strict without windows", "no_windows", "12:00:00", false, &kGroupTime },
        { "lower-case y is not strict", "lower_y", "03:00:00", true, nullptr },
        { "open user rule, strict group outside", "both", "10:00:00", false, &kGroupTime },
        { "open user rule, strict group inside", "both", "13:30:00", true, nullptr },
        { "user window passes, group window fails", "both_strict", "10:00:00", false, &kGroupTime },
        { "both windows pass", "both_strict", "15:15:00", true, nullptr },
        { "group rule alone, not strict", "group_only", "03:00:00", true, nullptr },
        { "the lowest id decides strictness", "first_wins", "03:00:00", true, nullptr },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto [allowed, shown] = checkAt(QString::fromUtf8(c.report), QString::fromUtf8(c.time));
        EXPECT_EQ(allowed, c.allowed);
        EXPECT_EQ(shown, c.refusal ? *c.refusal + u'\r' + QString::fromUtf8(c.report) : QString());
    }
}

// An empty login or group does not match the rules whose name is blank. Both blank_names and
// group_only then fall to the plain refusal, not to open access.
TEST_F(ReportAccessTest, EmptyLoginOrGroupMatchesNoBlankRule)
{
    session.loginName.clear();
    session.groupName.clear();
    EXPECT_EQ(checkAt("blank_names", "10:00:00"), std::make_pair(false, kRefused + "\rblank_names"));
    EXPECT_EQ(checkAt("group_only", "10:00:00"), std::make_pair(false, kRefused + "\rgroup_only"));
}

// A report name and a login containing quotes and carets still match their stored rule. A login
// made of quote and or-clause text is compared as plain text, so it matches no rule and is
// refused.
TEST_F(ReportAccessTest, NamesAreBoundNotSpliced)
{
    db().runScript(
        "insert into report_access_rule values (100, 'it''s \"odd\" ^^', 'USER', 'o''brien', NULL);");
    session.loginName = QStringLiteral("o'brien");
    EXPECT_TRUE(checkAt(QStringLiteral("it's \"odd\" ^^"), "10:00:00").first);
    session.loginName = QStringLiteral("x' or '1'='1");
    EXPECT_FALSE(checkAt(QStringLiteral("it's \"odd\" ^^"), "10:00:00").first);
}

// Dropping report_access_time makes the check throw DataError instead of showing any refusal
// message.
TEST_F(ReportAccessTest, DatabaseErrorReachesTheCaller)
{
    db().runScript("drop table report_access_time;");
    clock.setNow(QDateTime(QDate(2024, 1, 5), QTime(10, 0)));
    EXPECT_THROW(CheckReportAccess(dm(), QStringLiteral("day_user")), DataError);
    EXPECT_TRUE(messages.messages.isEmpty());
}

} // namespace
