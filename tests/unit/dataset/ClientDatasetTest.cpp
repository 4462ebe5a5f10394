// The in-memory dataset: edit sequences and the net delta they leave, before-post
// hooks, merging, search, filter and the cursor.
#include "platform/dataset/ClientDataset.h"

#include "PacketDump.h"
#include "platform/dataset/Errors.h"
#include "platform/dataset/PacketXml.h"

#include <QSignalSpy>

#include <functional>
#include <gtest/gtest.h>

using namespace vintrak::platform::dataset;
using vintrak::test::dumpValue;

namespace {

// Builds a column definition whose origin is table "t" and a column of its own name. Only name,
// kind and key vary, so every other FieldDef member keeps its default.
FieldDef field(const char *name, FieldKind kind, bool key = false)
{
    FieldDef f;
    f.name = name;
    f.kind = kind;
    f.key = key;
    f.originTable = "t";
    f.originColumn = name;
    return f;
}

// id name qty: 1 a 5 / 2 b 6 / 3 NULL 7
DataPacket threeRows()
{
    DataPacket p;
    // The field order fixes the column indexes the helpers rely on: visibleIds reads column 0, and
    // describe takes oldValues[0] as the id of a modified row.
    p.fields = { field("id", FieldKind::Int32, true), field("name", FieldKind::WideString),
        field("qty", FieldKind::Int16) };
    // The third row's name is a null QVariant, so cases can tell a NULL apart from an empty text.
    p.rows = { { 1, "a", 5 }, { 2, "b", 6 }, { 3, QVariant(), 7 } };
    return p;
}

QString valueText(const QVariant &v)
{
    // The null test comes first, so a null variant prints NULL whatever type it holds. Only an
    // empty QString prints as '', which keeps "set to empty" and "set to NULL" apart in the
    // expected lines.
    if (v.isNull())
        return "NULL";
    if (v.metaType().id() == QMetaType::QString && v.toString().isEmpty())
        return "''";
    return v.toString();
}

// One line per change: "insert 4 d NULL", "modify 2 name=x", "delete 2 b 6".
QStringList describe(const Delta &delta)
{
    // Inserts list every new value and deletes every old value, both in field order. A modify
    // prints the record's loaded id and then only the fields whose isChanged flag is set, each
    // with its new value.
    QStringList lines;
    for (const Change &c : delta.changes) {
        QStringList parts;
        switch (c.kind) {
        case ChangeKind::Insert:
            parts << "insert";
            for (const QVariant &v : c.newValues)
                parts << valueText(v);
            break;
        case ChangeKind::Delete:
            parts << "delete";
            for (const QVariant &v : c.oldValues)
                parts << valueText(v);
            break;
        case ChangeKind::Modify:
            parts << "modify" << valueText(c.oldValues[0]);
            // Walking delta.fields puts changed fields in column order, not edit order: setting
            // name, then qty, then name again prints "modify 2 name=y qty=9".
            for (int f = 0; f < delta.fields.size(); ++f) {
                if (c.isChanged(f))
                    parts << delta.fields[f].name + '=' + valueText(c.newValues[f]);
            }
            break;
        }
        lines << parts.join(' ');
    }
    return lines;
}

QStringList visibleIds(ClientDataset &ds)
{
    // Reads column 0 for each row index from 0 to recordCount() - 1, so the list follows whatever
    // order, filter and pending insert the dataset currently shows.
    QStringList ids;
    for (int row = 0; row < ds.recordCount(); ++row)
        ids << ds.valueAt(row, 0).toString();
    return ids;
}

// One scenario: a name for SCOPED_TRACE, the edits to run on a freshly opened threeRows dataset,
// and the describe() lines its delta must give. An empty list means no net change.
struct EditCase {
    const char *name;
    std::function<void(ClientDataset &)> edits;
    QStringList delta;
};

} // namespace

TEST(ClientDatasetDelta, EditSequencesLeaveTheirNetChange)
{
    // Record numbers passed to setRecNo count from 1, so editRow(ds, 2, ...) edits the row with id
    // 2. Each call ends with post, so it is one complete posted edit.
    const auto editRow = [](ClientDataset &ds, int recNo, const char *fieldName, const QVariant &value) {
        ds.setRecNo(recNo);
        ds.edit();
        ds.setValue(fieldName, value);
        ds.post();
    };
    const EditCase cases[] = {
        { "nothing", [](ClientDataset &) {}, {} },
        { "edit once", [&](ClientDataset &ds) { editRow(ds, 2, "name", "x"); }, { "modify 2 name=x" } },
        { "edited twice is one modify",
            [&](ClientDataset &ds) {
                // Three posted edits of one record collapse into a single modify carrying the last
                // name and the qty.
                editRow(ds, 2, "name", "x");
                editRow(ds, 2, "qty", 9);
                editRow(ds, 2, "name", "y");
            },
            { "modify 2 name=y qty=9" } },
        { "edited back to the loaded value",
            [&](ClientDataset &ds) {
                editRow(ds, 2, "name", "x");
                // Setting name back to its loaded "b" leaves no change at all: the net change is
                // measured against the loaded values, not by the number of edits made.
                editRow(ds, 2, "name", "b");
            },
            {} },
        { "set to NULL", [&](ClientDataset &ds) { editRow(ds, 1, "qty", QVariant()); },
            { "modify 1 qty=NULL" } },
        { "NULL set to empty text", [&](ClientDataset &ds) { editRow(ds, 3, "name", QString("")); },
            { "modify 3 name=''" } },
        { "empty text is not NULL", [&](ClientDataset &ds) { editRow(ds, 1, "name", QString("")); },
            { "modify 1 name=''" } },
        { "append",
            [](ClientDataset &ds) {
                // Fields never set stay NULL, hence the trailing NULL for qty in "insert 4 d
                // NULL".
                ds.append();
                ds.setValue("id", 4);
                ds.setValue("name", "d");
                ds.post();
            },
            { "insert 4 d NULL" } },
        { "appended then edited is one insert",
            [&](ClientDataset &ds) {
                ds.append();
                ds.setValue("id", 4);
                ds.post();
                // Record 4 is the appended row. Editing it after its post still leaves a single
                // insert, now carrying the new name.
                editRow(ds, 4, "name", "dd");
            },
            { "insert 4 dd NULL" } },
        { "inserted then deleted vanishes",
            [](ClientDataset &ds) {
                ds.append();
                ds.setValue("id", 4);
                ds.post();
                // After the post the cursor is on the new record, so the delete removes an unsaved
                // insert and leaves nothing to report.
                ds.deleteRecord();
            },
            {} },
        { "delete", [](ClientDataset &ds) { ds.setRecNo(2), ds.deleteRecord(); }, { "delete 2 b 6" } },
        { "edited then deleted keeps the loaded values",
            [&](ClientDataset &ds) {
                editRow(ds, 2, "name", "x");
                ds.setRecNo(2);
                // The delete reports the loaded name "b", not the posted "x", so the earlier
                // modify is replaced rather than kept beside the delete.
                ds.deleteRecord();
            },
            { "delete 2 b 6" } },
        { "cancelled append",
            [](ClientDataset &ds) {
                ds.append();
                ds.setValue("id", 4);
                ds.cancel();
            },
            {} },
        { "cancelled edit",
            [](ClientDataset &ds) {
                // Right after open the cursor is on record 1, so this edits id 1, and cancel
                // throws its buffer away.
                ds.edit();
                ds.setValue("name", "zz");
                ds.cancel();
            },
            {} },
        { "delete while inserting drops the new record",
            [](ClientDataset &ds) {
                // The inserted record is still unposted when deleteRecord runs. Only the new
                // record goes, and the loaded row it was placed before stays.
                ds.insert();
                ds.setValue("id", 9);
                ds.deleteRecord();
            },
            {} },
        { "moving posts the edit",
            [](ClientDataset &ds) {
                ds.edit();
                ds.setValue("qty", 50);
                // Moving with next() while editing posts the pending value, just as post would.
                ds.next();
            },
            { "modify 1 qty=50" } },
        { "changes in record order",
            [&](ClientDataset &ds) {
                ds.append();
                ds.setValue("id", 4);
                ds.post();
                editRow(ds, 3, "qty", 1);
                ds.setRecNo(1);
                // The expected lines follow record order (row 1, row 3, then the appended row),
                // though the changes were made insert first and delete last.
                ds.deleteRecord();
            },
            { "delete 1 a 5", "modify 3 qty=1", "insert 4 NULL NULL" } },
        { "cancel updates",
            [&](ClientDataset &ds) {
                editRow(ds, 1, "name", "x");
                ds.append();
                ds.setValue("id", 4);
                ds.post();
                ds.setRecNo(2);
                ds.deleteRecord();
                // One cancelUpdates call undoes the modify, the insert and the delete together.
                ds.cancelUpdates();
            },
            {} },
    };
    for (const EditCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a dataset of its own, so no edits carry over from the case before.
        ClientDataset ds;
        ds.open(threeRows());
        c.edits(ds);
        EXPECT_EQ(describe(ds.delta()), c.delta);
        EXPECT_EQ(ds.changeCount(), c.delta.size());
        // The change log survives a trip through a packet file.
        ClientDataset reloaded;
        // Packet, XML text and back: the row states and change log written by toPacket must
        // rebuild both the same delta and the same visible rows, so deleted records stay hidden
        // after the reload.
        reloaded.open(readPacketXml(writePacketXml(ds.toPacket())));
        EXPECT_EQ(describe(reloaded.delta()), c.delta);
        EXPECT_EQ(visibleIds(reloaded), visibleIds(ds));
    }
}

TEST(ClientDatasetDelta, CancelUpdatesRestoresTheLoadedRows)
{
    ClientDataset ds;
    ds.open(threeRows());
    // The cursor starts on record 1, so this renames id 1. last() then puts the delete on id 3,
    // and cancelUpdates must bring back both that row and the loaded name.
    ds.edit();
    ds.setValue("name", "x");
    ds.post();
    ds.last();
    ds.deleteRecord();
    ds.cancelUpdates();
    EXPECT_EQ(visibleIds(ds), QStringList({ "1", "2", "3" }));
    EXPECT_EQ(ds.valueAt(0, 1).toString(), "a");
}

TEST(ClientDatasetDelta, InsertGoesBeforeTheCurrentRecord)
{
    ClientDataset ds;
    ds.open(threeRows());
    ds.setRecNo(2);
    // The new record takes number 2, and id 2, which held that number, moves to 3.
    ds.insert();
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_EQ(ds.recordCount(), 4); // the record being inserted is shown
    ds.setValue("id", 9);
    ds.post();
    EXPECT_EQ(visibleIds(ds), QStringList({ "1", "9", "2", "3" }));
    EXPECT_EQ(describe(ds.delta()), QStringList({ "insert 9 NULL NULL" }));
}

TEST(ClientDatasetHooks, BeforePostKnowsNewRecordsAndMayReplaceValues)
{
    ClientDataset ds;
    ds.open(threeRows());
    QList<bool> calls;
    int nextId = 100;
    // The hook gets the dataset and whether the record being posted is new. It runs once per post,
    // including the post a move triggers, so two explicit posts and one move give three calls.
    ds.setBeforePost([&](ClientDataset &d, bool isNew) {
        calls << isNew;
        if (isNew)
            d.setValue("id", nextId++);
    });
    ds.append();
    // The hook runs after these assignments and before the record is stored, so its id 100
    // replaces the 1. The second insert gets 101.
    ds.setValue("id", 1); // replaced by the hook
    ds.setValue("name", "new");
    ds.post();
    ds.first();
    ds.edit();
    ds.setValue("qty", 1);
    ds.post();
    ds.append(); // posted by the move below
    ds.first();
    EXPECT_EQ(calls, QList<bool>({ true, false, true }));
    // The modify of row 1 comes before both inserts because the delta is in record order.
    EXPECT_EQ(describe(ds.delta()),
        QStringList({ "modify 1 qty=1", "insert 100 new NULL", "insert 101 NULL NULL" }));
}

TEST(ClientDatasetHooks, AThrowingHookKeepsTheEditOpen)
{
    ClientDataset ds;
    ds.open(threeRows());
    // A hook that throws vetoes the post. The DataError reaches the caller, the record stays in
    // Insert state with its typed id, and nothing reaches the change log. A later post with a name
    // succeeds.
    ds.setBeforePost([](ClientDataset &d, bool) {
        if (d.value("name").isNull())
            throw DataError("name is required");
    });
    ds.append();
    ds.setValue("id", 4);
    EXPECT_THROW(ds.post(), DataError);
    EXPECT_EQ(ds.state(), ClientDataset::State::Insert);
    EXPECT_EQ(ds.changeCount(), 0);
    ds.setValue("name", "ok");
    ds.post();
    EXPECT_EQ(describe(ds.delta()), QStringList({ "insert 4 ok NULL" }));
}

TEST(ClientDatasetMerge, MergedChangesAreNoLongerInTheDelta)
{
    ClientDataset ds;
    ds.open(threeRows());
    ds.edit();
    ds.setValue("name", "x");
    ds.post();
    ds.append();
    ds.setValue("id", 4);
    ds.post();
    ds.setRecNo(2);
    ds.deleteRecord();
    ASSERT_EQ(ds.changeCount(), 3);

    // A save that stored only the insert and the delete merges those two.
    const Delta delta = ds.delta();
    // Passing row ids merges only those changes. In record order the delta is row 1, row 2, then
    // the appended row, so indexes 1 and 2 are the delete and the insert, and only the modify is
    // left.
    ds.mergeChangeLog({ delta.changes[1].rowId, delta.changes[2].rowId });
    EXPECT_EQ(describe(ds.delta()), QStringList({ "modify 1 name=x" }));

    // With no arguments every remaining change is merged. The edited value becomes the loaded one,
    // as oldValue shows, and cancelUpdates has nothing to roll back to.
    ds.mergeChangeLog();
    EXPECT_EQ(ds.changeCount(), 0);
    EXPECT_EQ(visibleIds(ds), QStringList({ "1", "3", "4" }));
    EXPECT_EQ(ds.valueAt(0, 1).toString(), "x");
    ds.first();
    EXPECT_EQ(ds.oldValue("name").toString(), "x");
    ds.cancelUpdates(); // nothing left to undo
    EXPECT_EQ(visibleIds(ds), QStringList({ "1", "3", "4" }));
}

TEST(ClientDatasetSearch, IndexOrdersAndFindKeyFinds)
{
    DataPacket p = threeRows();
    p.rows = { { 1, "pear", 5 }, { 2, "apple", 6 }, { 3, QVariant(), 7 }, { 4, "apple", 1 } };
    ClientDataset ds;
    ds.open(p);
    // Field names are separated by ";". Rows sort by name with NULL first, and the two "apple"
    // rows are ordered by qty: 1 (id 4) before 6 (id 2).
    ds.setIndexFieldNames("name;qty");
    EXPECT_EQ(visibleIds(ds), QStringList({ "3", "4", "2", "1" })); // NULL first
    // A key shorter than the index matches on its leading fields and lands on the first match in
    // index order, id 4.
    EXPECT_TRUE(ds.findKey({ "apple" }));
    EXPECT_EQ(ds.value("id").toInt(), 4);
    EXPECT_TRUE(ds.findKey({ "apple", 6 }));
    EXPECT_EQ(ds.value("id").toInt(), 2);
    // The comparison is case-sensitive, so "Apple" finds nothing.
    EXPECT_FALSE(ds.findKey({ "Apple" }));
    EXPECT_EQ(ds.value("id").toInt(), 2); // the cursor stays
    EXPECT_TRUE(ds.findKey({ QVariant() }));
    EXPECT_EQ(ds.value("id").toInt(), 3);

    // A posted change moves the record to its place in the index.
    ds.findKey({ "pear" });
    // "banana" still sorts after both apples, so the order is unchanged and the cursor stays with
    // id 1 at record 4.
    ds.edit();
    ds.setValue("name", "banana");
    ds.post();
    EXPECT_EQ(visibleIds(ds), QStringList({ "3", "4", "2", "1" }));
    EXPECT_EQ(ds.value("id").toInt(), 1);
    EXPECT_EQ(ds.recNo(), 4);

    // An empty list returns to load order. With no index fields findKey throws, and naming an
    // unknown field throws too.
    ds.setIndexFieldNames("");
    EXPECT_EQ(visibleIds(ds), QStringList({ "1", "2", "3", "4" }));
    EXPECT_THROW(ds.findKey({ "x" }), DataError);
    EXPECT_THROW(ds.setIndexFieldNames("nosuch"), DataError);
}

TEST(ClientDatasetSearch, LocateWithOptions)
{
    DataPacket p = threeRows();
    p.rows = { { 1, "Somchai", 5 }, { 2, "somsak", 6 }, { 3, QVariant(), 7 } };
    ClientDataset ds;
    ds.open(p);
    using O = ClientDataset::LocateOption;
    // fields is a ";" list, values holds one value per field, and id is the record the cursor
    // should reach.
    struct Case {
        const char *fields;
        QVariantList values;
        ClientDataset::LocateOptions options;
        int id; // 0: not found
    } cases[] = {
        { "name", { "somsak" }, {}, 2 },
        { "name", { "SOMSAK" }, {}, 0 },
        { "name", { "SOMSAK" }, O::CaseInsensitive, 2 },
        { "name", { "som" }, O::PartialKey, 2 },
        { "name", { "som" }, O::PartialKey | O::CaseInsensitive, 1 },
        { "name", { "som" }, {}, 0 },
        { "name", { QVariant() }, {}, 3 },
        { "name", { "" }, {}, 0 },
        { "qty", { "6" }, {}, 2 }, // the value is taken as the field's kind
        { "name;qty", { "Somchai", 6 }, {}, 0 },
        { "NAME;Qty", { "Somchai", 5 }, {}, 1 },
    };
    for (const Case &c : cases) {
        // The trace shows the fields and the first value; a null value shows as nothing after the
        // space.
        SCOPED_TRACE(std::string(c.fields) + " " + c.values.value(0).toString().toStdString());
        // Every case starts on record 3 (id 3), so a failed locate is checked by the cursor still
        // being on id 3.
        ds.setRecNo(3);
        // With PartialKey alone, "som" matches only "somsak" (id 2), since "Somchai" begins with a
        // capital; adding CaseInsensitive finds id 1, the first match in record order. An empty
        // text does not match the NULL name, and "6" is converted to qty's kind before comparing.
        EXPECT_EQ(ds.locate(c.fields, c.values, c.options), c.id != 0);
        EXPECT_EQ(ds.value("id").toInt(), c.id != 0 ? c.id : 3);
    }
    // Text that cannot be converted to the field's kind throws rather than returning false.
    EXPECT_THROW(ds.locate("qty", QVariant("many")), DataError);
}

TEST(ClientDatasetFilter, HidesRecordsWhileOn)
{
    ClientDataset ds;
    ds.open(threeRows());
    // The predicate reads the record through RecordRef. It takes effect only once
    // setFiltered(true) is called.
    ds.setFilter([](const RecordRef &r) { return r.value("qty").toInt() >= 6; });
    EXPECT_EQ(ds.recordCount(), 3); // not on yet
    ds.setFiltered(true);
    EXPECT_EQ(visibleIds(ds), QStringList({ "2", "3" }));
    // Under the filter, record 1 is id 2, the first row whose qty is at least 6.
    ds.first();
    ds.edit();
    ds.setValue("qty", 1); // no longer passes
    ds.post();
    // After the post the record no longer passes, so it drops out, and the cursor moves to id 3,
    // the next visible record.
    EXPECT_EQ(visibleIds(ds), QStringList({ "3" }));
    EXPECT_EQ(ds.value("id").toInt(), 3);
    EXPECT_FALSE(ds.locate("id", 1)); // hidden records are not found
    // The hidden record's change still counts in the delta.
    EXPECT_EQ(describe(ds.delta()), QStringList({ "modify 2 qty=1" }));
    ds.setFiltered(false);
    EXPECT_EQ(visibleIds(ds), QStringList({ "1", "2", "3" }));
}

TEST(ClientDatasetCursor, EofAndBofFollowTheMoves)
{
    ClientDataset ds;
    ds.open(threeRows());
    EXPECT_TRUE(ds.bof());
    EXPECT_FALSE(ds.eof());
    QStringList seen;
    // The forward loop stops once next() passes the last record. recNo stays 3 there, so eof is a
    // flag past the last record rather than a fourth position.
    for (ds.first(); !ds.eof(); ds.next())
        seen << ds.value("id").toString();
    EXPECT_EQ(seen, QStringList({ "1", "2", "3" }));
    EXPECT_EQ(ds.recNo(), 3);
    seen.clear();
    for (ds.last(); !ds.bof(); ds.prior())
        seen << ds.value("id").toString();
    EXPECT_EQ(seen, QStringList({ "3", "2", "1" }));

    DataPacket empty = threeRows();
    empty.rows.clear();
    // Opening again replaces the loaded rows. With no rows both eof and bof hold and recNo is 0.
    ds.open(empty);
    EXPECT_TRUE(ds.eof());
    EXPECT_TRUE(ds.bof());
    EXPECT_EQ(ds.recNo(), 0);
    EXPECT_TRUE(ds.value("name").isNull()); // an empty dataset reads as NULL
    // Neither edit nor delete has a record to act on, so both throw.
    EXPECT_THROW(ds.edit(), DataError);
    EXPECT_THROW(ds.deleteRecord(), DataError);
}

TEST(ClientDatasetCursor, MisuseIsRefusedWithAMessage)
{
    ClientDataset ds;
    EXPECT_THROW(ds.first(), DataError); // closed
    DataPacket p = threeRows();
    // Only id becomes read-only; the other two fields stay editable.
    p.fields[0].readOnly = true;
    ds.open(p);
    // setValue needs an edit or insert in progress.
    EXPECT_THROW(ds.setValue("name", "x"), DataError); // not editing
    ds.edit();
    EXPECT_THROW(ds.setValue("nosuch", 1), DataError);
    EXPECT_THROW(ds.setValue("id", 5), DataError); // read-only
    EXPECT_THROW(ds.setValue("qty", "abc"), DataError);
    EXPECT_THROW(ds.setValue("qty", 70000), DataError); // wider than i2
    try {
        // The same call again, caught here to check the exact message text.
        ds.setValue("qty", "abc");
    } catch (const DataError &e) {
        EXPECT_EQ(e.message().toStdString(), "'abc' is not a valid whole number for field 'qty'");
    }
    ds.setValue("QTY", "12"); // names match without regard to case; text is converted
    // The text "12" is stored as an int, as the type prefix from dumpValue shows.
    EXPECT_EQ(dumpValue(ds.value("qty")).toStdString(), "int:12");
    // Only three records exist, so record 7 is out of range.
    EXPECT_THROW(ds.setRecNo(7), DataError);
}

TEST(ClientDatasetSignals, ViewsHearInsertsRemovalsAndChanges)
{
    ClientDataset ds;
    ds.open(threeRows());
    // Signal rows count from 0, unlike record numbers: the appended fourth record is reported as
    // row 3.
    QSignalSpy inserted(&ds, &ClientDataset::rowInserted);
    QSignalSpy removed(&ds, &ClientDataset::rowRemoved);
    QSignalSpy changed(&ds, &ClientDataset::rowChanged);
    ds.append();
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted.at(0).at(0).toInt(), 3);
    ds.setValue("name", "typed");
    EXPECT_EQ(ds.valueAt(3, 1).toString(), "typed"); // the grid shows the edit buffer
    EXPECT_GE(changed.count(), 1);
    // Cancelling the unposted append removes its row again, also reported as row 3.
    ds.cancel();
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.at(0).at(0).toInt(), 3);
    EXPECT_EQ(ds.recordCount(), 3);
}

TEST(ClientDatasetPacket, CurrentRowsLeaveOutDeletedRecords)
{
    ClientDataset ds;
    ds.open(threeRows());
    // The cursor is on record 1 after open, so id 1 is deleted.
    ds.deleteRecord();
    // CurrentRows gives a plain snapshot of the surviving rows, without the row states and change
    // log that the default toPacket carries for the round trip.
    const DataPacket rows = ds.toPacket(ClientDataset::PacketContent::CurrentRows);
    EXPECT_EQ(rows.rows.size(), 2);
    EXPECT_TRUE(rows.rowStates.isEmpty());
    EXPECT_TRUE(rows.changeLog.isEmpty());
}

TEST(DeltaXml, ADeltaReadsBackAsTheSameChanges)
{
    ClientDataset ds;
    ds.open(threeRows());
    ds.edit();
    ds.setValue("qty", QVariant());
    // The "&" must come out escaped in the XML.
    ds.setValue("name", "ก & ข");
    ds.post();
    ds.append();
    ds.setValue("id", 4);
    ds.post();
    // Record 3 is still id 3, since the append went after it.
    ds.setRecNo(3);
    ds.deleteRecord();
    const QByteArray xml = writeDeltaXml(ds.delta());
    EXPECT_TRUE(xml.contains("DATASET_DELTA=\"1\""));
    // A modify is written as two adjacent ROW elements, the loaded values first and then the new
    // ones. qty, set to NULL, has no attribute in the second.
    EXPECT_TRUE(
        xml.contains("<ROW RowState=\"1\" id=\"1\" name=\"a\" qty=\"5\"/>\n<ROW RowState=\"8\" id=\"1\" "
                     "name=\"ก &amp; ข\"/>"));
    EXPECT_EQ(describe(readDeltaXml(xml)), describe(ds.delta()));
    // Reading the XML back gives the same changes, in the same order, as the dataset's own delta.
    EXPECT_EQ(describe(readDeltaXml(xml)),
        QStringList({ "modify 1 name=ก & ข qty=NULL", "delete 3 NULL 7", "insert 4 NULL NULL" }));
}

TEST(PacketXmlNames, FieldNamesThatAreNoXmlNamesRoundTrip)
{
    DataPacket p;
    // Each name breaks the XML name rules in its own way: punctuation, a space, a leading digit,
    // the RowState attribute name, a literal "_x" and a colon. "ok" needs no change.
    for (const char *name : { "count(*)", "จำนวน ทั้งหมด", "2nd", "RowState", "tax_x", "a:b", "ok" })
        p.fields.append(field(name, FieldKind::Int32));
    p.rows = { { 1, 2, 3, 4, 5, 6, 7 } };
    const QByteArray xml = writePacketXml(p);
    // Characters an XML name can't hold are written as _xHHHH_ escapes. The "_" of "tax_x" is
    // escaped too, so it can't be read as the start of an escape, while the Thai letters stay as
    // they are.
    EXPECT_TRUE(xml.contains(" count_x0028__x002A__x0029_=\"1\" จำนวน_x0020_ทั้งหมด=\"2\" _x0032_nd=\"3\" "
                             "_x0052_owState=\"4\" tax_x005F_x=\"5\" a_x003A_b=\"6\" ok=\"7\"/>"))
        << xml.toStdString();
    const DataPacket back = readPacketXml(xml);
    // Comparing the dumps checks every field's name, kind and flags, and each value's type, after
    // the round trip.
    EXPECT_EQ(vintrak::test::dumpPacket(back).toStdString(), vintrak::test::dumpPacket(p).toStdString());
}
