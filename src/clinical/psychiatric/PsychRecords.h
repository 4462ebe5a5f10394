#pragma once

#include "data/SaveCommand.h"
#include "platform/dataset/ClientDataset.h"

#include <QString>

#include <array>

namespace vintrak {

class TYarvDM;

// "ชื่อ - สกุล <name> อายุ : <age>": the heading of the psychiatric record windows.
QString psychPatientHeading(TYarvDM &dm, const QString &hn, const QString &vn);

// Brings the named counter up to the largest id of `table`, so that the next number it gives
// is free even when rows were written without it. A counter never goes down (another
// workstation may hold a number above the largest stored id) and a missing counter row is
// made at that value. Nothing happens while the table is empty; errors are ignored, as the
// counter itself still works.
void resyncCounterToTable(TYarvDM &dm, const QString &table, const QString &idColumn, const QString &counter);

// The visit's CGI-S row in the program's own table `cgi`: the stored one, in edit with a
// fresh `dupdate`, or a new one filled from the visit, the patient and the session.
class CgiRecord {
public:
    CgiRecord(TYarvDM &dm, QString vn, QString hn);

    void open();
    platform::dataset::ClientDataset &dataset() { return m_row; }

    // Posts and stores the row (the visit's row that another workstation stored meanwhile, when
    // there is one); the result tells what the database refused, which stays pending.
    SaveResult save();
    // Drops a row that was never stored; a stored one is deleted. A refused delete gives the
    // row back as stored, in edit, so that no later save carries the delete out.
    SaveResult remove();

private:
    SaveSource source();

    TYarvDM &m_dm;
    QString m_vn;
    QString m_hn;
    bool m_created = false; // not stored yet: made at the opening
    platform::dataset::ClientDataset m_row;
};

// The SMI-V screening of a visit: its header in `psych_smi`, the four questions' item lists
// from `psych_smi_type` (whose `active` column serves as the tick box) and the header's
// detail rows, one per ticked item.
class SmiRecord {
public:
    static constexpr int kQuestionCount = 4;
    static const QString kTicked; // "1"
    static const QString kUnticked; // "0"

    explicit SmiRecord(TYarvDM &dm);

    // Loads the item lists, then the visit's header (a new one when the visit has none); the
    // items of a stored header are ticked as its details say.
    void open(const QString &vn, const QString &hn);
    bool isStoredHeader() const { return m_storedHeader; }
    QString headerId() const { return m_headerId; }
    platform::dataset::ClientDataset &header() { return m_header; }
    platform::dataset::ClientDataset &items(int question) { return m_items.at(question); }
    platform::dataset::ClientDataset &details() { return m_details; }

    // True while the header answers "มี" (all four questions share the answer).
    bool answeredYes() const;

    // Sets every item to unticked, then ticks those that the header's details name.
    void markItems();

    // With "มี": a detail per ticked item (a new one, or the stored one with a new time) and
    // no detail for an item that is not ticked; then the header. Both in one transaction, on
    // the visit's header that another workstation stored meanwhile when there is one.
    SaveResult save();

private:
    void loadDetails();
    void updateDetails();

    TYarvDM &m_dm;
    QString m_vn;
    QString m_hn;
    QString m_headerId;
    bool m_storedHeader = false;
    platform::dataset::ClientDataset m_header;
    platform::dataset::ClientDataset m_details;
    std::array<platform::dataset::ClientDataset, kQuestionCount> m_items;
};

} // namespace vintrak
