// Who works on this computer (its Zenvir session, else a login file that Zenvir's users
// confirm) and the session values loaded for that user.
#include "SessionFixture.h"
#include "data/DataError.h"
#include "data/UserDetection.h"

namespace vintrak::test {
namespace {

    using platform::dataset::ClientDataset;

    // Checks how the login for a computer is detected and how the session values that follow are
    // loaded. `detect` puts the login file path on `dm()` and then calls `check_YarvH` with the
    // computer name and the three lookup datasets, which `check_YarvH` fills. Detection prefers an
    // `onlineuser` row for the computer that has a non-blank login, taking the highest `onlineid`,
    // and falls back to the `[LOGIN]` `USERNAME` of the file. A name counts only if a user row
    // exists. `LoadSessionInfoTest` calls `LoadSessionInfo` directly, with a login already set, to
    // check the settings rows it reads and creates.
    class UserDetectionTest : public SessionTest {
    protected:
        // The login file path reaches `check_YarvH` only through `dm().applogin_ini_file`, so it
        // is set before the call. The three datasets are handed over as one list, in the order
        // `placeTypes`, `doctors`, `codes`.
        void detect(const QString &computer, const QString &loginFile)
        {
            dm().applogin_ini_file = loginFile;
            check_YarvH(dm(), computer, { placeTypes, doctors, codes });
        }

        // These are filled by detection. `LoadsTheSessionAndTheStaffLookups` inserts two doctors,
        // one active ('Y') and one not ('N'), and expects only the active one here.
        // `StatementErrorEndsTheDetection` expects this dataset to stay closed when detection
        // throws.
        ClientDataset placeTypes;
        ClientDataset doctors;
        ClientDataset codes;
    };

    // Holds one row of the matrix. An empty expected login, full name or group means that no user
    // was detected. A login with an empty full name and group means the login was taken from
    // `onlineuser` but no user row matched it.
    struct DetectionCase {
        const char *name;
        const char *onlineRows; // values of onlineuser (onlineid, zqvloginname, servername); "" for none
        const char *loginFile; // content of AppLogin.INI; nullptr when there is none
        const char *computer;
        const char *login;
        const char *fullName;
        const char *group;
    };

    // googletest uses this to print the parameter, so failure messages show the case name instead
    // of raw bytes.
    void PrintTo(const DetectionCase &c, std::ostream *out)
    {
        *out << c.name;
    }

    // The cases cover online rows of this or another computer, blank, NULL or all-space logins,
    // several rows told apart by `onlineid`, and login files with other cases, spacing, sections
    // and unknown names. The case named `OnlineUserWithoutOpduserRow` shows that a found online
    // login is kept and the login file is not consulted, even when its user row is missing.
    const DetectionCase kDetectionCases[] = {
        { "OnlineUserOfThisComputer", "(1,'alice','ward-3-pc')", nullptr, "ward-3-pc", "alice", "Alice Anan",
            "nurse" },
        { "OnlineUserBeforeLoginFile", "(1,'alice','ward-3-pc')", "[LOGIN]\r\nUSERNAME=bob\r\n", "ward-3-pc",
            "alice", "Alice Anan", "nurse" },
        { "OnlineUserWithoutOpduserRow", "(1,'ghost','ward-3-pc')", "[LOGIN]\r\nUSERNAME=bob\r\n",
            "ward-3-pc", "ghost", "", "" },
        { "OnlineRowOfAnotherComputer", "(1,'alice','ward-4-pc')", nullptr, "ward-3-pc", "", "", "" },
        { "EmptyOnlineLoginFallsBackToFile", "(1,'','ward-3-pc')", "[LOGIN]\r\nUSERNAME=bob\r\n", "ward-3-pc",
            "bob", "Bob Boon", "doctor" },
        { "NullOnlineLoginFallsBackToFile", "(1,null,'ward-3-pc')", "[LOGIN]\r\nUSERNAME=bob\r\n",
            "ward-3-pc", "bob", "Bob Boon", "doctor" },
        // The server returns the rows in key order, the older session first.
        { "StaleSessionOfAnotherUserBeforeTheNewest", "(3,'bob','ward-3-pc'),(7,'alice','ward-3-pc')",
            nullptr, "ward-3-pc", "alice", "Alice Anan", "nurse" },
        { "OlderRowWithoutLoginBeforeTheNewest", "(3,'','ward-3-pc'),(7,'alice','ward-3-pc')",
            "[LOGIN]\r\nUSERNAME=bob\r\n", "ward-3-pc", "alice", "Alice Anan", "nurse" },
        { "NewestRowWithoutLoginLeavesTheNamedOne", "(3,'alice','ward-3-pc'),(7,'','ward-3-pc')",
            "[LOGIN]\r\nUSERNAME=bob\r\n", "ward-3-pc", "alice", "Alice Anan", "nurse" },
        { "OnlyRowsWithoutLoginFallBackToFile",
            "(3,'','ward-3-pc'),(7,null,'ward-3-pc'),(9,'  ','ward-3-pc')", "[LOGIN]\r\nUSERNAME=bob\r\n",
            "ward-3-pc", "bob", "Bob Boon", "doctor" },
        { "LoginFileNamingKnownUser", "", "[LOGIN]\r\nUSERNAME=bob\r\n", "ward-3-pc", "bob", "Bob Boon",
            "doctor" },
        { "LoginFileNamesAreCaseInsensitive", "", "[login]\nusername = bob\n", "ward-3-pc", "bob", "Bob Boon",
            "doctor" },
        // Every record and audit row carries the login as Zenvir spells it.
        { "LoginFileInAnotherCaseGivesOpdusersSpelling", "", "[LOGIN]\r\nUSERNAME=BoB\r\n", "ward-3-pc",
            "bob", "Bob Boon", "doctor" },
        { "LoginFileNamingUnknownUser", "", "[LOGIN]\r\nUSERNAME=mallory\r\n", "ward-3-pc", "", "", "" },
        { "LoginFileNamingAnInjection", "", "[LOGIN]\r\nUSERNAME=x' or '1'='1\r\n", "ward-3-pc", "", "", "" },
        { "LoginFileWithoutLoginSection", "", "[OTHER]\r\nUSERNAME=bob\r\n", "ward-3-pc", "", "", "" },
        { "NoLoginFile", "", nullptr, "ward-3-pc", "", "", "" },
        { "ComputerNameCaseFollowsTheCollation", "(1,'alice','WARD-3-PC')", nullptr, "ward-3-pc", "alice",
            "Alice Anan", "nurse" },
    };

    class DetectionMatrix : public UserDetectionTest, public ::testing::WithParamInterface<DetectionCase> { };

    TEST_P(DetectionMatrix, FindsTheUser)
    {
        const DetectionCase &c = GetParam();
        // An empty `onlineRows` string skips the insert entirely, since "values ;" is not a
        // statement.
        if (*c.onlineRows)
            db().runScript(
                QStringLiteral("insert into onlineuser (onlineid, zqvloginname, servername) values %1;")
                    .arg(QLatin1String(c.onlineRows)));
        // A null `loginFile` gives a path that names no file, which exercises the "no login file"
        // branch.
        const QString loginFile = c.loginFile ? writeLoginFile(c.loginFile) : missingLoginFile();
        // Stale values are seeded so each case proves that detection overwrites or clears them,
        // rather than leaving what an earlier session held.
        session.groupName = "stale";
        session.doctorCode = "stale";

        detect(c.computer, loginFile);

        EXPECT_EQ(session.loginName, c.login);
        EXPECT_EQ(session.fullName, c.fullName);
        EXPECT_EQ(session.groupName, c.group);
        // Only the cases that expect no group check that the doctor code was cleared. Found users
        // get no doctor rows in this matrix, so their code is not pinned.
        if (!*c.group) {
            EXPECT_EQ(session.doctorCode, "");
        }
    }

    // The generated test names come from `DetectionCase::name`, so those names must be unique and
    // valid identifiers.
    INSTANTIATE_TEST_SUITE_P(UserDetection, DetectionMatrix, ::testing::ValuesIn(kDetectionCases),
        [](const auto &info) { return std::string(info.param.name); });

    // Inserted newest first: the order of the statement decides, not the order of the rows.
    TEST_F(UserDetectionTest, SeveralOnlineRowsGiveTheNewestSession)
    {
        // The row with `onlineid` 7 is inserted before the row with 3, yet its login is expected.
        // So the pick follows the key, not the insertion order.
        db().runScript("insert into onlineuser (onlineid, zqvloginname, servername) "
                       "values (7, 'bob', 'ward-3-pc'), (3, 'alice', 'ward-3-pc');");
        detect("ward-3-pc", missingLoginFile());
        EXPECT_EQ(session.loginName, "bob");
        EXPECT_EQ(session.groupName, "doctor");
    }

    TEST_F(UserDetectionTest, LoadsTheSessionAndTheStaffLookups)
    {
        db().runScript(R"(
        insert into onlineuser (onlineid, zqvloginname, servername) values (1, 'alice', 'ward-3-pc');
        insert into doctor (code, name, active) values ('D01', 'Alice Anan', 'Y'), ('D09', 'Retired', 'N');
        insert into pp_special_service_place_type values (1, 'ในสถานบริการ'), (2, 'นอกสถานบริการ');
        insert into pp_special_code (code, name) values ('1B0030', 'ตรวจคัดกรอง');
    )");
        detect("ward-3-pc", missingLoginFile());

        EXPECT_EQ(session.hospitalCode, "10670");
        EXPECT_EQ(session.provinceCode, "65");
        EXPECT_EQ(session.districtCode, "01");
        EXPECT_EQ(session.subdistrictCode, "07");
        EXPECT_EQ(session.doctorCode, "D01");
        EXPECT_EQ(session.databaseKind, "MySQL");
        EXPECT_EQ(session.hnLength, 7);
        EXPECT_TRUE(session.serialFunction);
        // The collected messages are joined into the failure output, so any unexpected warning is
        // shown in full.
        EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join('\n').toStdString();

        // `ASSERT` is used rather than `EXPECT`, so that `value("code")` is never read from an
        // empty dataset.
        ASSERT_EQ(doctors.recordCount(), 1);
        EXPECT_EQ(doctors.value("code").toString(), "D01");
        EXPECT_EQ(placeTypes.recordCount(), 2);
        ASSERT_EQ(codes.recordCount(), 1);
        EXPECT_EQ(codes.value("name").toString(), "ตรวจคัดกรอง");
    }

    TEST_F(UserDetectionTest, StatementErrorEndsTheDetection)
    {
        // Dropping the table makes the first detection query fail. The `DataError` must reach the
        // caller, and the lookups must not be opened afterwards.
        db().runScript("drop table onlineuser;");
        EXPECT_THROW(detect("ward-3-pc", missingLoginFile()), DataError);
        EXPECT_FALSE(doctors.isActive());
    }

    TEST_F(UserDetectionTest, UnreadableLoginFileNamesNobody)
    {
        QTemporaryDir folder;
        // Both a path that is a folder and a file whose `USERNAME` bytes do not read as text give
        // an empty name, not an error.
        EXPECT_EQ(CheckApplogin(folder.path()), ""); // a folder, not a file
        EXPECT_EQ(CheckApplogin(writeLoginFile("[LOGIN]\r\nUSERNAME=\xDB\xFF\r\n")), "");
    }

    // Each test starts with a non-empty login name, so `LoadSessionInfo` takes the path that loads
    // user values.
    class LoadSessionInfoTest : public SessionTest {
    protected:
        void SetUp() override
        {
            SessionTest::SetUp();
            session.loginName = "alice";
        }
    };

    TEST_F(LoadSessionInfoTest, HnLengthIsTheWholeNumberOfHnDigit)
    {
        // Only a value made wholly of digits sets the length. For example "9" gives 9, while "9x",
        // "nine", "" and a missing row all give 7.
        const struct {
            const char *stored; // nullptr: no row
            int length;
        } cases[] = { { nullptr, 7 }, { "9", 9 }, { "nine", 7 }, { "", 7 }, { "9x", 7 } };
        for (const auto &c : cases) {
            db().runScript(c.stored
                    ? QStringLiteral("replace into sys_var values ('hn_digit', '%1');").arg(c.stored)
                    : QStringLiteral("delete from sys_var where sys_name = 'hn_digit';"));
            // The length is reset to 0 before each iteration, so every case proves that
            // `LoadSessionInfo` wrote the value instead of keeping the previous one.
            session.hnLength = 0;
            LoadSessionInfo(dm());
            EXPECT_EQ(session.hnLength, c.length) << (c.stored ? c.stored : "(no row)");
        }
    }

    TEST_F(LoadSessionInfoTest, SettingsRowsAreCreatedOnceAndExistingValuesKept)
    {
        db().runScript("insert into sys_var values ('applicationversion', '3690616');");
        LoadSessionInfo(dm());
        // Two calls show that the rows are created only once. The count of 5 is the pre-existing
        // `applicationversion` row plus the four rows created with NULL values.
        LoadSessionInfo(dm());

        EXPECT_EQ(db().scalar("select group_concat(sys_name order by sys_name) from sys_var "
                              "where sys_value is null")
                      .toString(),
            "dm_clinic_code,hn_digit,non_drug_account_income,NURSE_SERVICE_INCOME");
        EXPECT_EQ(
            db().scalar("select sys_value from sys_var where sys_name = 'applicationversion'").toString(),
            "3690616");
        EXPECT_EQ(db().scalar("select count(*) from sys_var").toInt(), 5);
    }

    TEST_F(LoadSessionInfoTest, HospitalWithoutHospcodeRowKeepsTheAddressCodes)
    {
        // With no `hospcode` row, the hospital code still loads, and the address codes set
        // beforehand must survive untouched.
        db().runScript("delete from hospcode;");
        session.provinceCode = "10";
        session.districtCode = "02";
        session.subdistrictCode = "03";
        LoadSessionInfo(dm());
        EXPECT_EQ(session.hospitalCode, "10670");
        EXPECT_EQ(session.provinceCode, "10");
        EXPECT_EQ(session.districtCode, "02");
        EXPECT_EQ(session.subdistrictCode, "03");
    }

    TEST_F(LoadSessionInfoTest, EmptyLoginLeavesTheUserValuesEmpty)
    {
        // With an empty login, the user-specific group and doctor code are cleared, while
        // hospital-level values such as `hospitalCode` still load.
        session.loginName.clear();
        session.groupName = "nurse";
        session.doctorCode = "D01";
        LoadSessionInfo(dm());
        EXPECT_EQ(session.groupName, "");
        EXPECT_EQ(session.doctorCode, "");
        EXPECT_EQ(session.hospitalCode, "10670");
    }

} // namespace
} // namespace vintrak::test
