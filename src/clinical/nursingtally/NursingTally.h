#pragma once

#include "platform/dataset/ClientDataset.h"
#include "platform/dataset/DataPacket.h"

#include <QDate>
#include <QString>

#include <optional>

namespace vintrak {

class TYarvDM;

// Why the tally does not open: its tables are on the image server, which is not connected.
inline const QString kNoImageServer = QStringLiteral(
    "เปิดระบบบันทึกกิจกรรมผู้ป่วยในไม่ได้ เพราะยังไม่ได้เชื่อมต่อเซิร์ฟเวอร์รูปภาพ (image server) "
    "ตามค่าตั้ง SEPARATE_IMAGE_SERVER และ SEPARATE_IMAGE_DATABASE ส่วนอื่นของโปรแกรมยังบันทึกได้ตามปกติ");

// The wards of the hospital (main connection), for the ward boxes of the tally and its catalogue.
platform::dataset::DataPacket wardList(TYarvDM &dm);

// A ward's daily tally of nursing activities on the image server: one head per ward and date,
// one count row per activity of the ward. Database errors raise DataError; a change that the
// database refuses raises DataError with the failure report and stays pending.
class NursingTally {
public:
    explicit NursingTally(TYarvDM &dm);

    // The head of the ward and date; the first time, a new head with a zero row for each
    // activity that the ward has in the catalogue, stored at once and together. Then the
    // head's rows, the first one in edit and stamped with the moment of loading. Counts still
    // pending for the head loaded before are stored first.
    void load(const QDate &date, const QString &ward);
    // The head loaded last; none before the first load.
    std::optional<int> headId() const { return m_head; }
    // The count rows; each post recomputes the row's total.
    platform::dataset::ClientDataset &orders() { return m_orders; }

    // Posts a pending edit and stores the changes of the count rows. Nothing loaded, nothing sent.
    void save();
    void close() { m_orders.close(); }
    // Lets the counts not yet stored go.
    void discard();

private:
    int createHead(const platform::dataset::DataPacket &noHead, const QString &day, const QDate &date,
        const QString &ward);

    TYarvDM &m_dm;
    std::optional<int> m_head;
    platform::dataset::ClientDataset m_orders;
};

// The whole catalogue of nursing activities, every ward's, on the image server.
class NursingCatalogue {
public:
    explicit NursingCatalogue(TYarvDM &dm);

    void open();
    platform::dataset::ClientDataset &activities() { return m_activities; }
    platform::dataset::ClientDataset &wards() { return m_wards; }
    // Posts a pending edit and stores the changes.
    void save();

private:
    TYarvDM &m_dm;
    platform::dataset::ClientDataset m_activities;
    platform::dataset::ClientDataset m_wards;
};

} // namespace vintrak
