/*
 * Builds and stores the rabies exposure report of one visit. open() reads the patient row, a fixed
 * list of eight body positions, the visit's header row and that header's position rows. When none
 * are stored, it makes a header and eight position rows in memory, each with a fresh counter id.
 * The flags m_createdHeader and m_createdDetails carry into save(), which runs inside
 * saveOneRecord, takes up rows another workstation stored meanwhile, and then writes both
 * datasets. The static choice and exposure tables describe the header's radio columns and the
 * grid's check columns for the window.
 */
#include "clinical/rabies/RabiesReport.h"

#include "data/Counters.h"
#include "data/YarvDM.h"
#include "platform/format/Clock.h"

namespace vintrak {

using platform::dataset::ClientDataset;
using platform::dataset::DataPacket;

namespace {

    // One row per hn: the name is pname and fname run together, a space, then lname; the age is
    // whole years from birthday to today.
    const QString kPatient = QStringLiteral(R"(select concat(pname,fname," ",lname)as ptname ,  )"
                                            R"(timestampdiff(year,birthday,curdate()) as age_year )"
                                            R"(from patient where hn=?)");
    // The body positions, a fixed list.
    const QString kPositions = QStringLiteral(
        R"(select "1"as code,"ศรีษะ" as name  union  select "2"as code,"หน้า" as name  union  )"
        R"(select "3"as code,"ลำคำ" as name  union  select "4"as code,"มือ" as name  union  )"
        R"(select "5"as code,"แขน" as name  union  select "6"as code,"ลำตัว" as name  union  )"
        R"(select "7"as code,"ขา" as name  union  select "8"as code,"เท้า" as name)");
    // Looked up by visit, unlike the position and print queries, which go by header id.
    const QString kHeader = QStringLiteral("select * from yarv_opdscreen_rabies_36  where vn=?");
    // The positions of the header the window took: a visit that another program stored twice
    // has a header too many, each with its positions.
    const QString kDetails = QStringLiteral(
        "select * from yarv_opdscreen_rabies_36_detail  where yarv_opdscreen_rabies_36_id=?");
    // The left outer join keeps the header even when it has no positions; otherwise it gives one
    // row per position.
    const QString kPrintRows = QStringLiteral(
        "select * from yarv_opdscreen_rabies_36  r  left outer join yarv_opdscreen_rabies_36_detail rd "
        "on rd.yarv_opdscreen_rabies_36_id=r.yarv_opdscreen_rabies_36_id  where "
        "r.yarv_opdscreen_rabies_36_id = ?");

    const QString kHeaderId = QStringLiteral("yarv_opdscreen_rabies_36_id");
    const QString kDetailId = QStringLiteral("yarv_opdscreen_rabies_36_detail_id");
    const QString kLastUpdate = QStringLiteral("last_update");
    // Matches the eight codes of kPositions: openDetails numbers its rows "1" to "8", so each row
    // joins one code.
    constexpr int kPositionCount = 8;

} // namespace

// Each captions list maps to the stored values 1..n in order, so reordering captions changes what
// rows already stored mean.
const QList<RabiesChoice> &rabiesChoices()
{
    // A function-local static, built once on the first call.
    static const QList<RabiesChoice> choices {
        { QStringLiteral("choice3_1"), QStringLiteral("ชนิดสัตว์นำโรค"), 2,
            { QStringLiteral("สุนัข"), QStringLiteral("แมว"), QStringLiteral("ลิง"), QStringLiteral("ชะนี"),
                QStringLiteral("หนู"), QStringLiteral("อื่นๆ (โปรดระบุ)") } },
        { QStringLiteral("choice3_1_1"), QStringLiteral("อายุสัตว์"), 2,
            { QStringLiteral("น้อยกว่า 3 เดือน"), QStringLiteral("3-6 เดือน"), QStringLiteral("6-12 เดือน"),
                QStringLiteral("มากกว่า 1 ปี"), QStringLiteral("ไม่ทราบ") } },
        { QStringLiteral("choice3_2"), QStringLiteral("3.2 สถานภาพสัตว์"), 1,
            { QStringLiteral("มีเจ้าของ"), QStringLiteral("ไม่มีเจ้าของ"), QStringLiteral("ไม่ทราบ") } },
        { QStringLiteral("choice3_3"), QStringLiteral("3.3 การกักขังติดตามดูอาการสัตว์"), 2,
            { QStringLiteral("กักขังได้ / ติดตามได้"), QStringLiteral("กักขังไม่ได้"),
                QStringLiteral("ตายเองภายใน 10 วัน"), QStringLiteral("ไม่ตายภายใน 10 วัน"),
                QStringLiteral("ถูกฆ่าตาย"), QStringLiteral("หนีหาย / จำไม่ได้") } },
        { QStringLiteral("choice3_4"), QStringLiteral("3.4 ประวัติการฉีดวัคซีนป้องกันโรคพิษสุขนัขบ้า"), 3,
            { QStringLiteral("ไม่ทราบ"), QStringLiteral("เคยฉีดเกิน 1 ครั้ง ครั้งสุดท้าย"), QStringLiteral("ไม่เคยฉีด"),
                QStringLiteral("เคยฉีด 1 ครั้ง"), QStringLiteral("ภายใน 1 ปี"), QStringLiteral("เกิน 1 ปี") } },
        { QStringLiteral("choice3_5"), QStringLiteral("3.5 สาเหตุที่ถูกกัด"), 1,
            { QStringLiteral("ถูกกัดโดยไม่มีสาเหตุโน้มนำ"), QStringLiteral("ถูกกัดโดยมีสาเหตุโน้มนำ (ระบุ)") } },
        { QStringLiteral("choice3_5_1"), QStringLiteral("ระบุ"), 2,
            { QStringLiteral("ทำร้าย , แกล้งสัตว์ หรือ ทำให้ตกใจ"), QStringLiteral("พยายามแยกสัตว์ที่กำลังต่อสู้กัน"),
                QStringLiteral("เข้าใกล้สัตว์แม่ลูกอ่อน"), QStringLiteral("รบกวนสัตว์ขณะกินอาหาร"),
                QStringLiteral("เข้าไปบริเวณที่เป็นเจ้าของ"), QStringLiteral("อื่นๆ (โปรดระบุ)") } },
        { QStringLiteral("choice3_6"), QStringLiteral("3.6 การส่งหัวสัตว์ตรวจ"), 1,
            { QStringLiteral("ไม่ได้ส่งตรวจ"), QStringLiteral("ส่งที่ (โปรดระบุ)"), QStringLiteral("พบเชื้อ"),
                QStringLiteral("ไม่พบเชื่อ") } },
        { QStringLiteral("choice4_1"), QStringLiteral("4.1 การล้างแผลก่อนพบเจ้าหน้าที่สาธารณสุข"), 1,
            { QStringLiteral("ไม่ได้ล้าง"), QStringLiteral("ล้างด้วย") } },
        { QStringLiteral("choice4_1_1"), QStringLiteral("ระบุ"), 1,
            { QStringLiteral("น้ำ"), QStringLiteral("น้ำและสบู่ / ผงซักฟอก"), QStringLiteral("อื่นๆ (โปรดระบุ)") } },
        { QStringLiteral("choice4_2"), QStringLiteral("4.2 การใส่ยาฆ่าเชื้อก่อนพบเจ้าหน้าที่สาธารณสุข"), 1,
            { QStringLiteral("ไม่ได้ใส่ยา"), QStringLiteral("ใส่ยา") } },
        { QStringLiteral("choice4_2_1"), QStringLiteral("ระบุ"), 1,
            { QStringLiteral("สารละลายไอโอดีน ที่ไม่มีแอลกอฮอล์ เช่น โพวีดีน เลตาดีน"),
                QStringLiteral("ทิงเจอร์ไอโอดีน / แอลกอฮอล์"), QStringLiteral("อื่นๆ (โปรดระบุ)") } },
        { QStringLiteral("choice4_3"), QStringLiteral("4.3 ประวัติการฉีดวัคซีนป้องกันโรคพิษสุนัขบ้าหรือสงสัยว่าสัมผัส"), 1,
            { QStringLiteral("ไม่เคยฉีดหรือเคยฉีดไม่ถึง 3 เข็ม"), QStringLiteral("เคยฉีด 3 เข็มหรือมากกว่า"),
                QStringLiteral("ภายใน 6 เดือน"), QStringLiteral("เกิน 6 เดือน") } },

    };
    return choices;
}

// Each field is a detail column that the window's check columns store as Y or N; neighbouring
// entries with the same band caption share one band.
const QList<RabiesExposure> &rabiesExposures()
{
    static const QList<RabiesExposure> exposures {
        { QStringLiteral("bitten_bleeding"), QStringLiteral("ถูกกัด"), QStringLiteral("ถูกกัด มีเลือดออก") },
        { QStringLiteral("bitten_no_bleeding"), QStringLiteral("ถูกกัด"), QStringLiteral("ถูกกัด ไม่มีเลือด") },
        { QStringLiteral("scratched_bleeding"), QStringLiteral("ถูกข่วน"), QStringLiteral("ถูกข่วน มีเลือดออก") },
        { QStringLiteral("scratched_no_bleeding"), QStringLiteral("ถูกข่วน"),
            QStringLiteral("ถูกข่วน ไม่มีเลือดออก") },
        { QStringLiteral("licked_bleeding"), QStringLiteral("ถูกเลีย/ถูกน้ำลาย"),
            QStringLiteral("ถูกเลีย มีเลือดออก") },
        { QStringLiteral("licked_no_bleeding"), QStringLiteral("ถูกเลีย/ถูกน้ำลาย"),
            QStringLiteral("ถูกเลีย ไม่มีเลือด") },
    };
    return exposures;
}

RabiesReport::RabiesReport(TYarvDM &dm, QString vn, QString hn)
    : m_dm(dm)
    , m_vn(std::move(vn))
    , m_hn(std::move(hn))
{
    // An edited position carries the moment of its last change.
    m_details.setBeforePost([this](ClientDataset &row, bool isNew) {
        if (!isNew)
            row.setValue(kLastUpdate, m_dm.clock().now());
    });
}

void RabiesReport::open()
{
    // Cleared first, so an exception from any requireRows leaves isOpen() false, and the window's
    // save then does nothing.
    m_open = false;
    m_patient.open(requireRows(m_dm.GetCDSData(kPatient, { m_hn })));
    m_positions.open(requireRows(m_dm.GetCDSData(kPositions)));
    // Indexed by code, the column that the grid's position lookup matches against each row's
    // number.
    m_positions.setIndexFieldNames(QStringLiteral("code"));
    openHeader();
    openDetails();
    m_open = true;
}

void RabiesReport::openHeader()
{
    m_header.open(requireRows(m_dm.GetCDSData(kHeader, { m_vn })));
    const QDateTime now = m_dm.clock().now();
    // Kept for save(): a header made here is not in the database yet and may clash with one stored
    // meanwhile.
    m_createdHeader = m_header.isEmpty();
    if (m_createdHeader) {
        // The id is drawn from the counter named by kHeaderId when the report opens, not when it
        // is saved.
        m_headerId = GetSerialNumber(m_dm, kHeaderId);
        m_header.append();
        m_header.setValue(kHeaderId, m_headerId);
        m_header.setValue(QStringLiteral("vn"), m_vn);
        m_header.setValue(QStringLiteral("hn"), m_hn);
        // screen_date is set only on creation, so reopening a visit keeps its first screening
        // date.
        m_header.setValue(QStringLiteral("screen_date"), now.date());
    } else {
        m_header.edit();
        // The stored id is needed next by openDetails, which looks up positions by header id.
        m_headerId = m_header.value(kHeaderId).toInt();
    }
    // Stamped in both branches, before the window snapshots its values, so the stamp alone does
    // not count as an unsaved change.
    m_header.setValue(kLastUpdate, now);
}

void RabiesReport::openDetails()
{
    // Depends on m_headerId, so openHeader must run first.
    m_details.open(requireRows(m_dm.GetCDSData(kDetails, { m_headerId })));
    // number holds one-digit strings, so text order matches position order "1" to "8".
    m_details.setIndexFieldNames(QStringLiteral("number"));
    m_createdDetails = m_details.isEmpty();
    // Stored rows are used as they are; their count is not checked against eight.
    if (!m_createdDetails) {
        m_details.first();
        return;
    }
    // For example, position 3 gets number "3", which the grid's lookup joins to code "3" in
    // kPositions.
    for (int position = 1; position <= kPositionCount; ++position) {
        const int id = GetSerialNumber(m_dm, kDetailId);
        m_details.append();
        m_details.setValue(kDetailId, id);
        m_details.setValue(kHeaderId, m_headerId);
        m_details.setValue(QStringLiteral("vn"), m_vn);
        m_details.setValue(QStringLiteral("number"), QString::number(position));
        m_details.setValue(kLastUpdate, m_dm.clock().now());
        // post runs the beforePost hook with isNew true, so the last_update set just above stays.
        m_details.post();
    }
    // Leaves the cursor on position "1".
    m_details.first();
}

SaveResult RabiesReport::save()
{
    // Another workstation may have stored the visit's report since this one was opened: its
    // header and positions are taken, and what the nurse gave here updates them.
    const auto takeStored = [this] {
        bool took = false;
        // Only a header made at opening can clash, because a header that was read already carries
        // its stored id.
        if (m_createdHeader) {
            const DataPacket stored = requireRows(m_dm.GetCDSData(kHeader, { m_vn }));
            if (!stored.rows.isEmpty()) {
                takeStoredRows(
                    m_header, stored, QStringLiteral("vn"), { kHeaderId, QStringLiteral("screen_date") });
                // The stored id replaces the one drawn at opening, and the position query and rows
                // below use it.
                m_headerId = m_header.value(kHeaderId).toInt();
                m_createdHeader = false;
                took = true;
            }
        }
        if (m_createdDetails) {
            const DataPacket stored = requireRows(m_dm.GetCDSData(kDetails, { m_headerId }));
            // took forces this step even with no stored positions. Example: opened with id 101
            // while another workstation stored header 100 without positions; the eight rows are
            // moved to header 100 and m_createdDetails stays true.
            if (took || !stored.rows.isEmpty()) {
                takeStoredRows(m_details, stored, QStringLiteral("number"), { kDetailId },
                    { { kHeaderId, m_headerId } });
                m_createdDetails = stored.rows.isEmpty();
                took = true;
            }
        }
        return took;
    };
    // The source list is built in a lambda, so m_headerId is read when the lambda is called and
    // reflects any header takeStored adopted.
    return saveOneRecord(m_dm, { QStringLiteral("yarv_opdscreen_rabies_36"), m_vn }, takeStored, [this] {
        return QList<SaveSource> { { .dataset = &m_header, .sql = kHeader, .values = { m_vn } },
            { .dataset = &m_details, .sql = kDetails, .values = { m_headerId } } };
    });
}

void RabiesReport::loadPrintRows()
{
    // Keyed by header id, so after a save that took a stored header it prints that header.
    m_printRows.open(requireRows(m_dm.GetCDSData(kPrintRows, { m_headerId })));
}

QString RabiesReport::patientName() const
{
    // An unknown hn leaves m_patient empty, giving an empty name instead of a read from a missing
    // row.
    return m_patient.isEmpty() ? QString() : m_patient.value(QStringLiteral("ptname")).toString();
}

QVariant RabiesReport::ageYears() const
{
    return m_patient.isEmpty() ? QVariant() : m_patient.value(QStringLiteral("age_year"));
}

} // namespace vintrak
