// Every item-finder mode's statement runs on the Zenvir schema and finds its entries, with
// the text and the opener's inputs bound.
#include "lookup/ItemFinderModes.h"
#include "vintrak_test/DataModuleFixture.h"
#include "vintrak_test/QtPrinters.h"

#include <QSet>

using namespace vintrak;
using namespace vintrak::test;

namespace {

// Adds the item_finder.sql fixture to the base data module fixture's data through the
// extraFixtures override.
class ItemFinderModesTest : public DataModuleTest {
protected:
    QStringList extraFixtures() const override { return { QStringLiteral("item_finder.sql") }; }

    // Builds the statement for a mode, runs its SQL with the bound values through GetCDSData, and
    // returns the values of the column called name, sorted. When itemSearchStatement gives
    // nothing, it records a test failure and returns an empty list, so a caller that expects rows
    // fails as well.
    QStringList names(int mode, const QString &text, ItemSearchInputs inputs = standardInputs(),
        const QString &template888 = {})
    {
        const auto statement = itemSearchStatement(mode, text, inputs, template888);
        // Mode 999 in the last test is the case where itemSearchStatement gives no statement.
        if (!statement) {
            ADD_FAILURE() << "no statement for mode " << mode;
            return {};
        }
        const platform::dataset::DataPacket packet
            = requireRows(dm().GetCDSData(statement->sql, statement->values));
        QStringList found;
        // The index stays -1 when no field is called name; if several are, the last one wins.
        int field = -1;
        for (int i = 0; i < packet.fields.size(); ++i)
            if (packet.fields.at(i).name == QStringLiteral("name"))
                field = i;
        EXPECT_GE(field, 0) << "mode " << mode << " gives no name column";
        for (const auto &row : packet.rows)
            found << row.at(field).toString();
        // Sorting makes the comparison independent of any ORDER BY in the mode's statement, so
        // expected lists are written alphabetically.
        found.sort();
        return found;
    }

    // These are the inputs every case uses unless it overrides one: login nurse1, doctor D01 and
    // drug access level 5. The fixture rows are matched against these values.
    static ItemSearchInputs standardInputs()
    {
        ItemSearchInputs inputs;
        inputs.loginName = QStringLiteral("nurse1");
        inputs.doctorCode = QStringLiteral("D01");
        inputs.drugAccessLevel = 5;
        return inputs;
    }
};

TEST_F(ItemFinderModesTest, EveryModeFindsItsEntries)
{
    // Every mode from itemFinderModes must return at least one row with the standard inputs. The
    // exceptions are modes 2 and 3, which are also given a preText.
    for (const ItemFinderMode &mode : itemFinderModes()) {
        ItemSearchInputs inputs = standardInputs();
        if (mode.mode == 2)
            inputs.preText = QStringLiteral("Paracetamol test");
        if (mode.mode == 3)
            inputs.preText = QStringLiteral("Paracetamol test:tab");
        // The typed text follows the mode's leading mark: "test" when the mark is null,
        // ">analgesic" when it is '>', and ".test" for any other mark. For example, mode 4 is
        // searched with ".test" and ">analgesic" in the next test.
        const QString text = mode.leadingMark.isNull() ? QStringLiteral("test")
            : mode.leadingMark == u'>'                 ? QStringLiteral(">analgesic")
                                                       : QStringLiteral(".test");
        EXPECT_FALSE(names(mode.mode, text, inputs).isEmpty())
            << "mode " << mode.mode << " " << text.toStdString();
    }
}

// Each row gives a mode, the typed text and the exact sorted names expected with the standard
// inputs.
TEST_F(ItemFinderModesTest, FiltersOfTheModesHold)
{
    const struct {
        int mode;
        QString text;
        QStringList expected;
    } cases[] = {
        // Active drugs within the user's level only.
        { 1, "test", { "Gauze test", "Paracetamol test" } },
        { 4, "test", { "Gauze test  piece", "Paracetamol test 500 mg tab" } },
        { 4, ".test", { "test formula" } },
        { 4, ">analgesic", { "Paracetamol test 120 mg syrup", "Paracetamol test 500 mg tab" } },
        { 9, "test", { "Dr. test one", "Dr. test two" } },
        { 65, "test", { "Dr. test three" } },
        { 50, "test", { "PE code test", "PE test mine" } },
        { 58, "test", { "Dressing test" } },
        { 66, "test", { "Dressing test" } },
        { 73, "headache", { "HEADACHE 2 DAYS", "HEADACHE WITH FEVER" } },
        { 74, "headache", { "HEADACHE SINCE CHILDHOOD" } },
        { 81, "test", { "test01" } },
        { 400, "test", { "Gauze test", "Paracetamol test" } },
    };
    for (const auto &c : cases)
        EXPECT_EQ(names(c.mode, c.text), c.expected) << c.mode << " " << c.text.toStdString();

    // Setting onlyDrugs leaves the mode 4 result the same as in the table above.
    ItemSearchInputs onlyDrugs = standardInputs();
    onlyDrugs.onlyDrugs = true;
    EXPECT_EQ(
        names(4, "test", onlyDrugs), (QStringList { "Gauze test  piece", "Paracetamol test 500 mg tab" }));
    // With onlyActiveDrugs also off, mode 1 adds "Inactive test" to the two names that the table
    // expects with the standard inputs.
    onlyDrugs.onlyActiveDrugs = false;
    EXPECT_EQ(
        names(1, "test", onlyDrugs), (QStringList { "Gauze test", "Inactive test", "Paracetamol test" }));
    ItemSearchInputs syrups = standardInputs();
    // A preset dosage form of SYRUP narrows the mode 16 search for "Paracetamol" to the syrup
    // entry only.
    syrups.presetDosageForm = QStringLiteral("SYRUP");
    EXPECT_EQ(names(16, "Paracetamol", syrups), QStringList { "Paracetamol test 120 mg syrup" });
    ItemSearchInputs someUsages = standardInputs();
    // A comma-separated usage list limits mode 15 to the entries with those usage codes.
    someUsages.drugusageList = QStringLiteral("U2,U9");
    EXPECT_EQ(names(15, "test", someUsages), QStringList { "test 1x1 hs" });
}

// Mode 888 takes its SQL from the given template. Each %1 becomes a ? placeholder, and the text is
// bound once per placeholder, so two %1 give two copies of "FEVER%" in values. The "%" stays a
// LIKE wildcard.
TEST_F(ItemFinderModesTest, TheTextIsBoundInEveryPlaceOfTheTemplateAndAnUnknownModeHasNoStatement)
{
    const QString phrases = QStringLiteral("select history_list_name as name from history_list where "
                                           "history_list_name like %1 or history_section = %1");
    const auto statement = itemSearchStatement(888, QStringLiteral("FEVER%"), standardInputs(), phrases);
    ASSERT_TRUE(statement);
    EXPECT_EQ(statement->sql,
        "select history_list_name as name from history_list where history_list_name like ? or "
        "history_section = ?");
    EXPECT_EQ(statement->values, (QVariantList { "FEVER%", "FEVER%" }));
    EXPECT_EQ(
        names(888, QStringLiteral("FEVER%"), standardInputs(), phrases), QStringList { "FEVER 3 DAYS" });
    EXPECT_FALSE(itemSearchStatement(999, QStringLiteral("test"), standardInputs()));
    // Quotes in a contains search stay the user's text.
    EXPECT_TRUE(names(73, QStringLiteral("o'\"\\")).isEmpty());
}

} // namespace
