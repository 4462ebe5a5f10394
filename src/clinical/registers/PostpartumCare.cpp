/*
 * Records one postpartum check of a pregnancy and, when the check's location is 1 and the
 * NO_PCU_NEW_VISIT setting is not "Y", ties it to an outpatient visit of the patient.
 * findPostpartumMother resolves the patient's newest pregnancy before a window opens. The
 * constructor fills the fixed lookup lists and hooks the check row so every post stamps it with
 * the check and pregnancy ids, and open loads the row or starts a new one. save checks date and
 * time, confirms the register's hn against the patient's card number, then either stores the check
 * alone or finds or makes a visit and stores visit, diagnosis and check together, trying new visit
 * numbers while other workstations take them. Each attempt closes and reloads the data module's
 * shared ovstcds and OvstDiagCDS, so their earlier contents are lost.
 */
#include "clinical/registers/PostpartumCare.h"

#include "data/Counters.h"
#include "data/SettingsRows.h"
#include "data/SmallRoutines.h"
#include "data/UserMessages.h"
#include "data/YarvDM.h"
#include "platform/format/Clock.h"
#include "thai/ThaiDate.h"

#include <QLocale>

#include <algorithm>

namespace vintrak {

using platform::dataset::ClientDataset;
using platform::dataset::DataPacket;
using platform::dataset::FieldDef;
using platform::dataset::FieldKind;

namespace {

    // The check rows of one pregnancy, as checkSource hands them to a save.
    const QString kCheckRows = QStringLiteral("select * from person_anc_preg_care where person_anc_id = ?");
    const QString kVisitRow = QStringLiteral("select * from ovst where vn = ?");
    const QString kVisitDiagnoses = QStringLiteral("select * from ovstdiag where vn = ?");
    const QString kVisitNumberFormat = QStringLiteral("eemmddhhnnss");
    // A care date more than this many days before today may not get a new visit made at the
    // current time.
    constexpr int kLateVisitDays = 30;
    // How many new visit numbers a save tries when other workstations keep taking them.
    constexpr int kVisitNumberTries = 5;
    const QString kDuplicateKey = QStringLiteral("1062"); // MariaDB's error number

    // Builds an in-memory packet with two wide-string columns, lookup_id of width 10 and
    // lookup_name of width 20, holding one row per pair in the given order.
    DataPacket fixedList(const QList<std::pair<QString, QString>> &items)
    {
        const auto text = [](const char *name, int width) {
            FieldDef field;
            field.name = QString::fromLatin1(name);
            field.kind = FieldKind::WideString;
            field.size = width;
            return field;
        };
        DataPacket packet;
        packet.fields = { text("lookup_id", 10), text("lookup_name", 20) };
        for (const auto &[id, name] : items)
            packet.rows << platform::dataset::Row { id, name };
        return packet;
    }

    // The query's single value as an int; a null value reads as 0, so a count that yields no value
    // counts as none.
    int count(TYarvDM &dm, const QString &sql, const QVariantList &values)
    {
        return dm.GetSQLValue(sql, values).toInt();
    }

    // A null value comes back as an empty string, so callers need only test isEmpty.
    QString text(TYarvDM &dm, const QString &sql, const QVariantList &values)
    {
        const QVariant value = dm.GetSQLValue(sql, values);
        return value.isNull() ? QString() : value.toString();
    }

} // namespace

// Refuses in order: no person row for the hn gives kNotInPersonRegister, then no pregnancy under
// any of its person rows gives kNotInPregnancyRegister.
PostpartumMother findPostpartumMother(TYarvDM &dm, const QString &hn)
{
    if (count(dm, QStringLiteral("select count(*)as cc from person where patient_hn=?"), { hn }) <= 0)
        return { .refusal = kNotInPersonRegister };
    // A mother of two pregnancies is checked after the newer one, whichever of the patient's
    // person rows (a second, older one may stand beside it) holds it.
    const QVariant ancId = dm.GetSQLValue(
        QStringLiteral("select a.person_anc_id from person_anc a join person p on p.person_id=a.person_id "
                       "where p.patient_hn=? order by a.person_anc_id desc limit 1"),
        { hn });
    if (ancId.isNull())
        return { .refusal = kNotInPregnancyRegister };
    // The pregnancy row is read again by its id; if it is gone by then, the same pregnancy refusal
    // is returned.
    ClientDataset anc;
    anc.open(requireRows(
        dm.GetCDSData(QStringLiteral("select * from person_anc where person_anc_id=?"), { ancId })));
    if (anc.isEmpty())
        return { .refusal = kNotInPregnancyRegister };
    // An empty refusal, then the person id and pregnancy id taken from the row read just above.
    return { {}, anc.value(QStringLiteral("person_id")).toInt(),
        anc.value(QStringLiteral("person_anc_id")).toInt() };
}

PostpartumCare::PostpartumCare(TYarvDM &dm, int personId, int personAncId, int pregCareId)
    : m_dm(dm)
    , m_personId(personId)
    , m_personAncId(personAncId)
    , m_pregCareId(pregCareId)
{
    // The two fixed entries of the normal and abnormal boxes.
    lcds.open(fixedList({ { QStringLiteral("Y"), QStringLiteral("ปกติ") },
        { QStringLiteral("N"), QStringLiteral("ผิดปกติ") } }));
    // Each level is both id and name, so the stored value is the text shown.
    QList<std::pair<QString, QString>> levels;
    for (const QString &level :
        { QStringLiteral("ปกติ"), QStringLiteral("+1"), QStringLiteral("+2"), QStringLiteral("Trace") })
        levels.append({ level, level });
    levelcds.open(fixedList(levels));
    // Runs on every post, new or edited, so the row always carries the window's check id and
    // pregnancy. The check id is read through this at post time, which is why a value open takes
    // from the counter still arrives.
    cds.setBeforePost([this](ClientDataset &row, bool) {
        row.setValue(QStringLiteral("person_anc_preg_care_id"), m_pregCareId);
        row.setValue(QStringLiteral("person_anc_id"), m_personAncId);
    });
}

void PostpartumCare::open()
{
    LocationCDs.open(requireRows(m_dm.GetCDSData(QStringLiteral("select * from anc_preg_care_location"))));
    // Zero means a new check: a counter serial is taken first, so the query below finds no row and
    // the append branch runs.
    if (m_pregCareId == 0)
        m_pregCareId = GetSerialNumber(m_dm, QStringLiteral("person_anc_preg_care_id"));
    cds.open(requireRows(m_dm.GetCDSData(
        QStringLiteral("select * from person_anc_preg_care where person_anc_preg_care_id = ?"),
        { m_pregCareId })));
    // An existing check opens straight into editing with its stored values.
    if (!cds.isEmpty()) {
        cds.edit();
        return;
    }
    // The new check's number follows the pregnancy's stored checks: with 2 stored, it gets 3.
    const int stored = count(m_dm,
        QStringLiteral("select count(*) as cc from person_anc_preg_care where person_anc_id = ?"),
        { m_personAncId });
    cds.append();
    cds.setValue(QStringLiteral("real_preg_care"), QStringLiteral("Y"));
    cds.setValue(QStringLiteral("care_date"), m_dm.clock().now().date());
    cds.setValue(QStringLiteral("preg_care_number"), stored + 1);
}

SaveSource PostpartumCare::checkSource()
{
    return { .dataset = &cds,
        .sql = kCheckRows,
        .values = { m_personAncId },
        .target = { QStringLiteral("person_anc_preg_care"), { QStringLiteral("person_anc_preg_care_id") } } };
}

// Refusals come in order: no row or an invalid date gives kInvalidCareDate, then a null time gives
// kInvalidCareTime, and nothing is posted before these pass.
CareOutcome PostpartumCare::save(const VisitChooser &chooseVisit)
{
    if (!cds.isActive() || cds.isEmpty())
        return { .message = kInvalidCareDate };
    const QDate careDate = cds.value(QStringLiteral("care_date")).toDate();
    if (!careDate.isValid())
        return { .message = kInvalidCareDate };
    const QVariant careTimeValue = cds.value(QStringLiteral("care_time"));
    if (careTimeValue.isNull())
        return { .message = kInvalidCareTime };
    const QTime careTime = careTimeValue.toTime();
    // Posting here runs the id hook and makes the typed values what every save below sends.
    if (cds.state() != ClientDataset::State::Browse)
        cds.post();

    // Every refusal below keeps the window open with the check as typed.
    const QString hn = registerHn();
    if (hn.isEmpty())
        return { .message = kInvalidHn };

    // Cleared first so visitNumber stays empty unless a save with a visit succeeds.
    m_vn.clear();
    // Only location 1 makes a visit, and only while the setting allows new visits; any other check
    // is stored on its own.
    const bool makesVisit = GetSysVar(m_dm, QStringLiteral("NO_PCU_NEW_VISIT")) != QStringLiteral("Y")
        && cds.value(QStringLiteral("anc_preg_care_location_id")).toInt() == 1;
    if (!makesVisit) {
        const SaveResult result = saveDatasets(m_dm, { checkSource() }, SaveScope::OneTransaction);
        return result.ok() ? CareOutcome { .close = true } : CareOutcome { .message = result.message() };
    }

    Visit visit = findOrMakeVisit(hn, careDate, careTime, chooseVisit);
    // At most kVisitNumberTries saves. A duplicate visit number on attempt 1 takes a new number
    // and tries again; a fifth failure of that kind ends with kSendAgain.
    for (int attempt = 1;; ++attempt) {
        if (!visit.stopMessage.isEmpty())
            return { .message = visit.stopMessage };
        // Another workstation took the new number after it was looked up, for another patient
        // (found when the visit row is read) or at the insert: the next one.
        const std::optional<SaveResult> result = saveWithVisit(visit, hn);
        if (result && result->ok()) {
            m_vn = visit.vn;
            ResyncVisit(m_vn);
            return { .close = true };
        }
        // With a chosen visit, no result means the chosen number now reads as another patient's
        // visit, so no other number is tried.
        if (!result && visit.stamp == Visit::Stamp::Chosen)
            return { .message = kInvalidVn }; // the chooser offers the patient's visits only
        // A retry is only for a new number: either its visit row turned out to be another
        // patient's, or the insert failed with a duplicate key in the result's first dataset. Any
        // other failure shows its own message.
        const bool numberTaken = !result
            || (visit.stamp != Visit::Stamp::Chosen
                && std::any_of(result->datasets.first().resolved.failures.cbegin(),
                    result->datasets.first().resolved.failures.cend(),
                    [](const platform::dataset::ChangeError &e) { return e.errorNumber == kDuplicateKey; }));
        if (!numberTaken)
            return { .message = result->message() };
        if (attempt == kVisitNumberTries)
            return { .message = kSendAgain };
        // Continues from the visit's moment and step, so a retry never reuses a number already
        // tried.
        takeFreeNumber(visit);
    }
}

QString PostpartumCare::registerHn()
{
    // The register names its patient; a card number that two patients share (a record made
    // in error, a newborn under the mother's number) must not give the visit to the other.
    const QVariantList person { m_personId };
    const QString hn
        = text(m_dm, QStringLiteral("select patient_hn from person where person_id = ?"), person);
    const QString cid = text(m_dm, QStringLiteral("select cid from person where person_id = ?"), person);
    // A missing hn or card number gives an empty result, which save refuses with kInvalidHn.
    if (hn.isEmpty() || cid.isEmpty())
        return {};
    // The hn is returned only when the patient row under that hn has the same card number as the
    // person row.
    return text(m_dm, QStringLiteral("select cid from patient where hn = ?"), { hn }) == cid ? hn : QString();
}

std::optional<SaveResult> PostpartumCare::saveWithVisit(const Visit &visit, const QString &hn)
{
    // A visit found under the number is used only when it is the mother's own.
    if (!prepareVisitRows(visit.vn, hn, visit.moment))
        return std::nullopt;
    // The visit, its diagnoses and the check are all read by the one visit number.
    const QVariantList byVisit { visit.vn };
    const QList<SaveSource> visitAndCheck {
        { .dataset = &m_dm.ovstcds,
            .sql = kVisitRow,
            .values = byVisit,
            .target = { QStringLiteral("ovst"), { QStringLiteral("vn") } } },
        checkSource(),
    };
    // The routine diagnosis goes only to a visit that has none, also when another workstation
    // gave it one meanwhile.
    const VisitRowSet diagnoses { .source
        = { .dataset = &m_dm.OvstDiagCDS,
            .sql = kVisitDiagnoses,
            .values = byVisit,
            .target = { QStringLiteral("ovstdiag"), { QStringLiteral("ovst_diag_id") } } },
        .visit = visit.vn,
        .codeField = QStringLiteral("icd10"),
        .fitAdded = [](const platform::dataset::DataPacket &stored, QList<platform::dataset::Row> &added) {
            // When the visit already has stored diagnoses at saving time, the routine one prepared
            // earlier is dropped.
            if (!stored.rows.isEmpty())
                added.clear();
        } };
    // The check takes the visit's number; this post also runs the id hook again.
    cds.edit();
    cds.setValue(QStringLiteral("vn"), visit.vn);
    cds.post();
    // The visit, its diagnosis and the check stand or fall together.
    return saveVisitRows(m_dm, diagnoses, visitAndCheck);
}

bool PostpartumCare::visitNumberTaken(const QString &vn)
{
    // A number counts as taken when either the lock table or a visit row holds it.
    return count(m_dm, QStringLiteral("select count(*) as cc from vn_lock where vn = ?"), { vn }) != 0
        || count(m_dm, QStringLiteral("select count(*) as cc from ovst where vn = ?"), { vn }) != 0;
}

void PostpartumCare::takeFreeNumber(Visit &visit)
{
    const platform::format::FormatSettings settings = workstationFormatSettings(QLocale::system(), true);
    const ErrorMessageSink showError = [this](const QString &message) { m_dm.messages().showError(message); };
    // Repeats until visitNumberTaken finds the number free, so the number it leaves is free as of
    // that check.
    do {
        // The steps add up from the care time t: the numbers come from t, t+1, t+3, t+6 seconds as
        // step runs 0, 1, 2, 3.
        if (visit.stamp == Visit::Stamp::CareTime) {
            // The care time, then each number 1, 2, 3 ... seconds later than the one before.
            visit.moment = visit.moment.addSecs(visit.step++);
            visit.vn = FormatThaiDateTime(kVisitNumberFormat, visit.moment, showError, settings);
        } else {
            // Now. A number taken within this second moves on to the next second rather than
            // waiting for the clock with the window frozen.
            const QDateTime now = m_dm.clock().now();
            // The first number uses now; each later one uses now or one second past the previous
            // moment, whichever is later.
            visit.moment = visit.step++ == 0 ? now : std::max(now, visit.moment.addSecs(1));
            visit.vn = FormatDateTimeEx(kVisitNumberFormat, visit.moment, settings);
        }
    } while (visitNumberTaken(visit.vn));
}

PostpartumCare::Visit PostpartumCare::findOrMakeVisit(
    const QString &hn, const QDate &careDate, const QTime &careTime, const VisitChooser &chooseVisit)
{
    const platform::format::FormatSettings settings = workstationFormatSettings(QLocale::system(), true);
    // Counts the patient's visits on the care date, with the date given as text in the form
    // yyyy-mm-dd.
    const int visitsThatDay = count(m_dm,
        QStringLiteral("select count(*) as cc from ovst where hn = ? and vstdate=?"),
        { hn, FormatDateTimeEx(QStringLiteral("yyyy-mm-dd"), QDateTime(careDate, QTime(0, 0)), settings) });

    Visit visit;
    // No visit that day: a new number starting from the care date and time.
    if (visitsThatDay == 0) {
        visit.stamp = Visit::Stamp::CareTime;
        visit.moment = QDateTime(careDate, careTime);
        takeFreeNumber(visit);
    } else if (const VisitChoice choice = chooseVisit(hn, careDate); choice.confirmed) {
        visit.vn = choice.vn;
        if (!visit.vn.isEmpty()) {
            const QDate date
                = m_dm.GetSQLValue(QStringLiteral("select vstdate from ovst where vn = ?"), { visit.vn })
                      .toDate();
            const QTime time
                = m_dm.GetSQLValue(QStringLiteral("select vsttime from ovst where vn = ?"), { visit.vn })
                      .toTime();
            visit.moment = QDateTime(date, time);
        }
    } else if (careDate.daysTo(m_dm.clock().now().date()) > kLateVisitDays) {
        visit.stopMessage = kNoLateVisit;
    } else if (GetSysVar(m_dm, QStringLiteral("NO_PCU_NEW_VISIT")) == QStringLiteral("Y")) {
        visit.stopMessage = kNewVisitRefused;
    } else {
        // The new visit is stamped with the current time, not the care time.
        visit.stamp = Visit::Stamp::Now;
        takeFreeNumber(visit);
    }
    // Every path that leaves neither a message nor a number ends here with kInvalidVn.
    if (visit.stopMessage.isEmpty() && visit.vn.isEmpty())
        visit.stopMessage = kInvalidVn;
    return visit;
}

bool PostpartumCare::prepareVisitRows(const QString &vn, const QString &hn, const QDateTime &moment)
{
    ClientDataset &ovst = m_dm.ovstcds;
    // Closed and reloaded so rows from an earlier attempt or another window do not carry over.
    ovst.close();
    ovst.open(requireRows(m_dm.GetCDSData(kVisitRow, { vn })));
    if (!ovst.isEmpty()) {
        // Another patient's visit under the number: the dataset is left closed and nothing is
        // prepared.
        if (ovst.value(QStringLiteral("hn")).toString() != hn) {
            ovst.close();
            return false;
        }
        ovst.edit(); // an existing visit is left as it is
    } else {
        // A new visit row takes the moment's date and time, the hn, a fresh GUID and the session's
        // department.
        ovst.append();
        ovst.setValue(QStringLiteral("vn"), vn);
        ovst.setValue(QStringLiteral("vstdate"), moment.date());
        ovst.setValue(QStringLiteral("vsttime"), moment.time());
        ovst.setValue(QStringLiteral("hn"), hn);
        ovst.setValue(QStringLiteral("hos_guid"), NewGUIDString());
        ovst.setValue(QStringLiteral("cur_dep"), m_dm.session().departmentCode);
        ovst.setValue(QStringLiteral("pt_subtype"), 0);
        ovst.post();
    }

    ClientDataset &diagnoses = m_dm.OvstDiagCDS;
    diagnoses.close();
    diagnoses.open(requireRows(m_dm.GetCDSData(kVisitDiagnoses, { vn })));
    // A routine diagnosis is prepared only for a visit that has none; saveWithVisit drops it again
    // if one appears by saving time.
    if (diagnoses.isEmpty()) {
        diagnoses.append();
        diagnoses.setValue(
            QStringLiteral("ovst_diag_id"), GetSerialNumber(m_dm, QStringLiteral("ovst_diag_id")));
        diagnoses.setValue(QStringLiteral("vn"), vn);
        diagnoses.setValue(QStringLiteral("hn"), hn);
        diagnoses.setValue(QStringLiteral("icd10"), QStringLiteral("Z392"));
        diagnoses.setValue(QStringLiteral("diagtype"), QStringLiteral("1"));
        diagnoses.post();
    }
    return true;
}

CareOutcome PostpartumCare::remove()
{
    // Nothing shown to delete: the window closes without touching the database.
    if (!cds.isActive() || cds.isEmpty())
        return { .close = true };
    // The deletion is sent at once with the default save scope; a failure keeps the window open
    // with its message.
    cds.deleteRecord();
    const SaveResult result = saveDatasets(m_dm, { checkSource() });
    if (!result.ok())
        return { .message = result.message() };
    return { .close = true };
}

} // namespace vintrak
