#pragma once

#include "data/SaveCommand.h"
#include "platform/dataset/ClientDataset.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace vintrak {

class TYarvDM;

// Where the rabies window keeps the state of its print box in the settings storage.
inline const QString kRabiesPrintSetting = QStringLiteral("rabies_36_f\\printReport");

// One radio of the report: the header column it stores (also the radio's name), its title,
// how many columns it is laid out in, and its captions in the order of their stored values
// 1, 2, ...
struct RabiesChoice {
    QString field;
    QString title;
    int columns = 1;
    QStringList captions;
};
// Every radio of the header, in the order the window shows them.
const QList<RabiesChoice> &rabiesChoices();

// One exposure column of the position grid.
struct RabiesExposure {
    QString field;
    QString band; // the grid's band above the column
    QString caption;
};
const QList<RabiesExposure> &rabiesExposures();

// The rabies exposure report of one visit: its header row, its eight body-position rows,
// the patient's name and age, and the list of positions. The rows exist in memory from the
// opening and reach the database only through save(); the counters drawn for a report that
// is never saved stay drawn.
class RabiesReport {
public:
    RabiesReport(TYarvDM &dm, QString vn, QString hn);

    // Reads the patient, the positions and the visit's stored rows. A visit without a
    // header gets a new one (with its counter id, the visit, hn and today's date); a visit
    // without positions gets the eight rows, each with its counter id. The header is left
    // in edit, stamped with the moment of opening. Raises DataError when a select fails
    // (the report then stays unopened).
    void open();
    bool isOpen() const { return m_open; }

    // Ends pending edits and stores the header and its positions in one transaction; a report
    // that another workstation stored for the visit meanwhile is taken and updated, never
    // stored twice. With a failure nothing is stored and every change stays pending for the
    // next save.
    SaveResult save();
    // The visit's header joined with its positions, as the print box asks for them.
    void loadPrintRows();

    QString vn() const { return m_vn; }
    QString hn() const { return m_hn; }
    int headerId() const { return m_headerId; }
    QString patientName() const;
    QVariant ageYears() const; // null when the patient or the birthday is not known

    platform::dataset::ClientDataset &header() { return m_header; }
    platform::dataset::ClientDataset &details() { return m_details; }
    platform::dataset::ClientDataset &positions() { return m_positions; }
    platform::dataset::ClientDataset &patient() { return m_patient; }
    platform::dataset::ClientDataset &printRows() { return m_printRows; }

private:
    void openHeader();
    void openDetails();

    TYarvDM &m_dm;
    QString m_vn;
    QString m_hn;
    int m_headerId = 0;
    bool m_open = false;
    bool m_createdHeader = false; // not stored yet: made at the opening
    bool m_createdDetails = false;
    platform::dataset::ClientDataset m_patient;
    platform::dataset::ClientDataset m_positions;
    platform::dataset::ClientDataset m_header;
    platform::dataset::ClientDataset m_details;
    platform::dataset::ClientDataset m_printRows;
};

} // namespace vintrak
