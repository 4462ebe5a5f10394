// Free Pascal's Classes unit converts the text fixtures to the binary form, to the
// resource form and back to text; our reader must give the same tree from each.
// Trees are compared with string storage types set aside: fpc stores non-ASCII
// text as WString where the platform stores UTF8String.
// Left out, because fpc differs from the platform there: float suffixes and
// "item [n]" (delphi_only.dfm); tags 15, 16, 17 and 21 and ordered collection items
// (resource_form.hex); and fpc's text output of ANSI bytes, written as the #codes
// of the bytes (legacy_cp874.dfm, utf8_bom.dfm are compared text to binary only).
#include "platform/dfm/DfmReader.h"
#include "platform/dfm/DfmTreeDump.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vintrak::platform::dfm;

namespace {

DfmValue withoutStringType(const DfmValue &value);

std::vector<DfmProperty> withoutStringTypes(const std::vector<DfmProperty> &properties)
{
    std::vector<DfmProperty> result;
    for (const DfmProperty &property : properties)
        result.push_back({ property.name, withoutStringType(property.value) });
    return result;
}

DfmValue withoutStringType(const DfmValue &value)
{
    switch (value.kind()) {
    case DfmValueKind::String:
        return DfmValue::string(value.text(), DfmStringType::Ansi);
    case DfmValueKind::List: {
        std::vector<DfmValue> items;
        for (const DfmValue &item : value.listItems())
            items.push_back(withoutStringType(item));
        return DfmValue::list(std::move(items));
    }
    case DfmValueKind::Collection: {
        std::vector<DfmCollectionItem> items;
        for (const DfmCollectionItem &item : value.collectionItems())
            items.push_back({ item.order, withoutStringTypes(item.properties) });
        return DfmValue::collection(std::move(items));
    }
    default:
        return value;
    }
}

DfmObject withoutStringTypes(DfmObject object)
{
    object.properties = withoutStringTypes(object.properties);
    for (DfmObject &child : object.children)
        child = withoutStringTypes(std::move(child));
    return object;
}

std::string comparableDump(const DfmObject &object)
{
    return dumpTree(withoutStringTypes(object)).toStdString();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

struct OracleCase {
    const char *fixture;
    const char *binaryCodePage; // fpc copies raw bytes inside quotes into String values
};

void PrintTo(const OracleCase &c, std::ostream *os)
{
    *os << c.fixture;
}

class DfmOracleTest : public ::testing::TestWithParam<OracleCase> {
protected:
    QString fixturePath() const
    {
        return QStringLiteral(VINTRAK_FIXTURES "/dfm/%1.dfm").arg(GetParam().fixture);
    }

    // Runs the fpc converter and returns what it wrote.
    QByteArray convert(const QString &mode, const QString &input)
    {
        const QString output = m_dir.filePath(mode);
        QProcess process;
        process.start(QStringLiteral(DFM_CONVERTER), { mode, input, output });
        const bool finished = process.waitForFinished(30000);
        EXPECT_TRUE(finished && process.exitCode() == 0)
            << mode.toStdString() << ": " << process.readAllStandardError().toStdString();
        return readFile(output);
    }

    DfmReadOptions binaryOptions() const
    {
        DfmReadOptions options;
        options.codePage = GetParam().binaryCodePage;
        return options;
    }

    QTemporaryDir m_dir;
};

TEST_P(DfmOracleTest, BinaryFormGivesTheTreeOfTheText)
{
    const DfmObject fromText = readDfmText(readFile(fixturePath()));
    const QByteArray binary = convert(QStringLiteral("txt2bin"), fixturePath());
    ASSERT_TRUE(binary.startsWith("TPF0"));
    EXPECT_EQ(comparableDump(readDfmBinary(binary, binaryOptions())), comparableDump(fromText));
}

TEST_P(DfmOracleTest, ResourceFormGivesTheTreeOfTheText)
{
    const DfmObject fromText = readDfmText(readFile(fixturePath()));
    const QByteArray resource = convert(QStringLiteral("txt2res"), fixturePath());
    ASSERT_TRUE(isBinaryDfm(resource));
    ASSERT_FALSE(resource.startsWith("TPF0"));
    EXPECT_EQ(comparableDump(readDfm(resource, binaryOptions())), comparableDump(fromText));
}

// Fixtures without raw ANSI bytes, whose text fpc writes back faithfully.
class DfmOracleRoundTripTest : public DfmOracleTest { };

TEST_P(DfmOracleRoundTripTest, TextWrittenByFpcGivesTheSameTree)
{
    const DfmObject fromText = readDfmText(readFile(fixturePath()));
    convert(QStringLiteral("txt2bin"), fixturePath());
    const QByteArray text = convert(QStringLiteral("bin2txt"), m_dir.filePath(QStringLiteral("txt2bin")));
    EXPECT_EQ(comparableDump(readDfmText(text)), comparableDump(fromText));
}

const OracleCase kScriptForm { "script_form", "CP874" };
const OracleCase kReportLayout { "report_layout", "CP874" };
const OracleCase kInheritedFrame { "inherited_frame", "CP874" };

std::string caseName(const ::testing::TestParamInfo<OracleCase> &info)
{
    return info.param.fixture;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DfmOracleTest,
    ::testing::Values(kScriptForm, kReportLayout, kInheritedFrame, OracleCase { "legacy_cp874", "CP874" },
        OracleCase { "utf8_bom", "UTF-8" }),
    caseName);

INSTANTIATE_TEST_SUITE_P(Fixtures, DfmOracleRoundTripTest,
    ::testing::Values(kScriptForm, kReportLayout, kInheritedFrame), caseName);

} // namespace
