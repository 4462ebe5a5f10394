/*
 * Decides from the report_access_rule and report_access_time tables whether the session may print
 * a report. A report with no rules at all is admitted. Otherwise the session needs at least one
 * USER rule naming its login or one GROUP rule naming its group. Then, for each kind, a strict
 * first rule requires the current time to lie inside a window of some rule of that kind. Each
 * refusal is shown with the report name before false is returned.
 */
#include "reports/ReportAccess.h"

#include "data/SmallRoutines.h"
#include "data/UserMessages.h"
#include "data/YarvDM.h"
#include "platform/format/Clock.h"

namespace vintrak {

namespace {

    // One kind of rule: whom it names, and what a strict rule of it says when it refuses.
    struct RuleKind {
        QString accessType;
        QString who;
        QString timeRefusal;
    };

    // An empty login or group must not match a rule whose user_name is blank.
    const QString kRulesOfKind
        = QStringLiteral("from report_access_rule r where r.report_name = ? and r.access_type = ? "
                         "and r.user_name = ? and r.user_name <> \"\"");

    bool isStrict(TYarvDM &dm, const QString &name, const RuleKind &kind)
    {
        // When a kind has several rules for the same report and name, only the one with the lowest
        // id decides strictness. Rules 4 with "N" and 9 with "Y" give not strict.
        const QVariant strict = dm.GetSQLValue(QStringLiteral("select r.strict_time ") + kRulesOfKind
                + QStringLiteral(" order by r.report_access_rule_id limit 1"),
            { name, kind.accessType, kind.who });
        // With no matching rule the value is null, which is not "Y", so a kind without rules never
        // refuses on time.
        return strict.toString() == QLatin1String("Y");
    }

    bool withinAWindow(TYarvDM &dm, const QString &name, const RuleKind &kind, const QString &time)
    {
        // Windows of every rule of the kind count, not only those of the rule that made it strict.
        // Both bounds are compared with the hh:nn:ss text built below, so now "08:00:00" lies
        // inside a window from "08:00:00" to "12:00:00".
        return dm.GetSQLValue(QStringLiteral("select count(*) from report_access_time t where "
                                             "t.time_begin <= ? and t.time_end >= ? and "
                                             "t.report_access_rule_id in (select r.report_access_rule_id ")
                         + kRulesOfKind + u')',
                     { time, time, name, kind.accessType, kind.who })
                   .toInt()
            > 0;
    }

    void refuse(TYarvDM &dm, const QString &message, const QString &name)
    {
        dm.messages().showMessage(message + u'\r' + name);
    }

} // namespace

bool CheckReportAccess(TYarvDM &dm, const QString &name)
{
    const int rules
        = dm.GetSQLValue(
                QStringLiteral("select count(*) from report_access_rule where report_name = ?"), { name })
              .toInt();
    if (rules <= 0)
        return true;

    const SessionState &session = dm.session();
    const RuleKind kinds[] = {
        { QStringLiteral("USER"), session.loginName,
            QStringLiteral("คุณไม่ได้รับอนุญาตให้ทำรายงานนี้ในช่วงเวลานี้(user time strict)") },
        { QStringLiteral("GROUP"), session.groupName,
            QStringLiteral("คุณไม่ได้รับอนุญาตให้ทำรายงานนี้ในช่วงเวลานี้(group time strict)") },
    };

    // Only the total matters here: one USER rule alone, or one GROUP rule alone, gets past this
    // step.
    int named = 0;
    for (const RuleKind &kind : kinds)
        named += dm.GetSQLValue(
                       QStringLiteral("select count(*) ") + kRulesOfKind, { name, kind.accessType, kind.who })
                     .toInt();
    if (named == 0) {
        refuse(dm, QStringLiteral("คุณไม่ได้รับอนุญาตให้ทำรายงานนี้"), name);
        return false;
    }

    // Only the time of day is kept, so the same windows apply on every day.
    const QString now = FormatDateTimeEx(
        QStringLiteral("hh:nn:ss"), dm.clock().now(), workstationFormatSettings(QLocale::system(), false));
    // USER is checked before GROUP, so a session failing both kinds sees the user refusal.
    for (const RuleKind &kind : kinds) {
        if (isStrict(dm, name, kind) && !withinAWindow(dm, name, kind, now)) {
            refuse(dm, kind.timeRefusal, name);
            return false;
        }
    }
    return true;
}

} // namespace vintrak
