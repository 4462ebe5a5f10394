#pragma once

// A visit of a registered patient, the SMI-V item catalogue and the program's own tables, for
// the psychiatric record windows and their logic.
#include "data/OwnTables.h"
#include "vintrak_test/DataModuleFixture.h"

namespace vintrak::test {

inline const QString kPsychVn = QStringLiteral("670105081500");
inline const QString kPsychHn = QStringLiteral("000054321");

class PsychTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        createOwnTables(dm());
        db().runScript(QStringLiteral(
            "insert into opdconfig (hospitalcode, hospitalname) values ('10670', 'Test hospital');"
            "insert into patient (hn, pname, fname, lname, sex, birthday) values "
            "  ('%2', 'นาย', 'สมชาย', 'ใจดี', '1', '1980-02-29');"
            "insert into ovst (vn, hn, vstdate, vsttime) values ('%1', '%2', '2024-01-05', '08:15:00');"
            "insert into vn_stat (vn, hn, sex, age_y, vstdate, pdx, dx0, dx1, dx2, dx3) values "
            "  ('%1', '%2', '1', 43, '2024-01-05', 'F200', 'F102', 'Z720', 'I10', NULL);"
            // Question 1 lists the items whose active is 5, questions 2 to 4 those of 2 to 4.
            "insert into psych_smi_type (psych_smi_type_id, psych_smi_type_name, active) values "
            "  (11, 'ผูกคอ', '5'), (12, 'กินยาเกินขนาด', '5'), (21, 'ทำร้ายร่างกาย', '2'), "
            "  (31, 'หูแว่ว', '3'), (41, 'ฆ่า', '4'), (90, 'ยกเลิกแล้ว', '9');")
                           .arg(kPsychVn, kPsychHn));
        session.vn = kPsychVn;
        session.hn = kPsychHn;
        session.loginName = QStringLiteral("nurse1");
        session.doctorCode = QStringLiteral("D09");
    }

    int count(const QString &sql) { return db().scalar(sql).toInt(); }
    QVariant scalar(const QString &sql) { return db().scalar(sql); }
};

} // namespace vintrak::test
