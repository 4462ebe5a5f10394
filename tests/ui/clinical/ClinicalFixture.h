/*
 * Shared fixture for the clinical UI tests: fixed visit keys, a ChecklistTarget over the visit's
 * pp_special and ovst_community_service rows, and a data-module test that seeds one hospital and
 * one visit and points the session at that visit. VisitTarget reads both tables in its
 * constructor, so it must be built after the test has inserted the visit's stored rows. Its
 * before-post steps stamp each new row with the next serial id, the visit number and the target's
 * public staff, place and date values. Those values are read when the row posts, so a test may
 * change them before confirming a checklist. Setting failingType makes posting a new pp row of
 * that type throw.
 */
#pragma once

#include "clinical/checklists/ChecklistTarget.h"
#include "data/Counters.h"
#include "data/DataError.h"
#include "platform/datawidgets/ErrorGuard.h"
#include "vintrak_test/AnsweringQuestions.h"
#include "vintrak_test/DataModuleFixture.h"
#include "vintrak_test/WidgetTest.h"

namespace vintrak::test {

using platform::dataset::ClientDataset;

// Visit key bound into VisitTarget's queries, the ovst rows the fixtures insert and the session's
// vn.
inline const QString kVn = QStringLiteral("670105080000");
inline const QString kHn = QStringLiteral("000012345");
// Default entry_datetime of every appended row; the checklist tests compare appended rows against
// it.
inline const QDateTime kServiceDate(QDate(2024, 1, 5), QTime(9, 30));

// The main window as the checklists see it: the visit's rows, with before-post steps that
// give new rows their id and the visit's values, and the boxes' values.
class VisitTarget : public ChecklistTarget {
public:
    // Both datasets are filled once here from dm, so rows inserted afterwards are not seen;
    // ChecklistWindowTest builds its target only after its own inserts for this reason.
    explicit VisitTarget(TYarvDM &dm)
        : m_dm(dm)
    {
        pp.open(requireRows(dm.GetCDSData(QStringLiteral("select * from pp_special where vn=?"), { kVn })));
        pp.setBeforePost([this](ClientDataset &row, bool isNew) {
            // Only appended rows are stamped; a stored row that is edited and posted keeps its own
            // id and values.
            if (!isNew)
                return;
            // Checked before GetSerialNumber is called, so a refused row draws no serial number.
            if (row.value(QStringLiteral("pp_special_type_id")) == failingType)
                throw DataError(QStringLiteral("refused type"));
            // Each call takes the next number of the named serial: with pp_special_id seeded at
            // 40, the checklist tests expect ids 41, 42 and 43.
            row.setValue(
                QStringLiteral("pp_special_id"), GetSerialNumber(m_dm, QStringLiteral("pp_special_id")));
            row.setValue(QStringLiteral("vn"), kVn);
            row.setValue(QStringLiteral("dest_hospcode"), m_dm.session().hospitalCode);
            // staff, place and date are read when the row posts, not captured at construction.
            row.setValue(QStringLiteral("doctor"), staff);
            row.setValue(QStringLiteral("pp_special_service_place_type_id"), place);
            row.setValue(QStringLiteral("entry_datetime"), date);
        });
        // When the visit has stored rows, the current one is left in Edit with hn set;
        // ClosingWithoutConfirmingAppendsNothing checks that a closed checklist leaves this edit
        // as it was.
        if (!pp.isEmpty()) {
            pp.edit();
            pp.setValue(QStringLiteral("hn"), kHn);
        }
        community.open(requireRows(
            dm.GetCDSData(QStringLiteral("select * from ovst_community_service where vn=?"), { kVn })));
        // Community rows get an id, the visit and the date here, but no doctor; the tests expect
        // communityStaff (D02), not staff, as their doctor.
        community.setBeforePost([this](ClientDataset &row, bool isNew) {
            if (!isNew)
                return;
            row.setValue(QStringLiteral("ovst_community_service_id"),
                GetSerialNumber(m_dm, QStringLiteral("ovst_community_service_id")));
            row.setValue(QStringLiteral("vn"), kVn);
            row.setValue(QStringLiteral("entry_datetime"), date);
        });
    }

    // Each getter returns a public field, so a test changes what the checklist uses by assigning
    // the field before opening a window.
    ClientDataset &ppSpecialDataset() override { return pp; }
    ClientDataset &communityServiceDataset() override { return community; }
    QVariant staffKey() const override { return staff; }
    QVariant placeKey() const override { return place; }
    QVariant serviceDate() const override { return date; }
    QVariant communityStaffKey() const override { return communityStaff; }

    ClientDataset pp;
    ClientDataset community;
    QVariant staff = QStringLiteral("D01");
    QVariant place = 2;
    QVariant date = kServiceDate;
    QVariant communityStaff = QStringLiteral("D02");
    QVariant failingType; // a type whose new row the before-post step refuses

private:
    // Held by reference: the data module must outlive the target, and the before-post lambdas
    // reach it through this member.
    TYarvDM &m_dm;
};

// A data module on a database with the checklist catalogue and one visit, a session on that
// visit, and a recorder in place of the error box.
class ClinicalTest : public DataModuleTest {
protected:
    QStringList extraFixtures() const override { return { QStringLiteral("checklist_catalogue.sql") }; }

    // The base SetUp runs first so db() exists; the session's vn, hn and hospital code then match
    // the rows just inserted.
    void SetUp() override
    {
        DataModuleTest::SetUp();
        db().runScript(QStringLiteral(
            "insert into opdconfig (hospitalcode, hospitalname) values ('10670', 'Test hospital');"
            "insert into ovst (vn, hn, vstdate, vsttime) values ('%1', '%2', '2024-01-05', '08:15:00');")
                           .arg(kVn, kHn));
        session.vn = kVn;
        session.hn = kHn;
        session.hospitalCode = QStringLiteral("10670");
        // Differs from VisitTarget's staff of D01, so an appended row whose doctor is D01 took it
        // from the target, not from the session.
        session.doctorCode = QStringLiteral("D09");
    }

    // Looks up <table>_id by code through plain string substitution; binary makes the comparison
    // case-sensitive, and no match gives a null scalar that toInt turns into 0. Example:
    // ppType("1B0030") runs select pp_special_type_id from pp_special_type where binary
    // pp_special_code = '1B0030'.
    int typeId(const QString &table, const QString &codeField, const QString &code)
    {
        return db()
            .scalar(QStringLiteral("select %1_id from %1 where binary %2 = '%3'").arg(table, codeField, code))
            .toInt();
    }
    int ppType(const QString &code)
    {
        return typeId(QStringLiteral("pp_special_type"), QStringLiteral("pp_special_code"), code);
    }
    int communityType(const QString &code)
    {
        return typeId(QStringLiteral("ovst_community_service_type"),
            QStringLiteral("ovst_community_service_type_code"), code);
    }

    // errors is declared before errorRecorder because the recorder is built from it, and members
    // initialize in declaration order.
    QStringList errors;
    ErrorRecorder errorRecorder { errors };
    AnsweringQuestions questions;
};

} // namespace vintrak::test
