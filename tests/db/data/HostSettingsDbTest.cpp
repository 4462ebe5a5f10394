// The host-settings load: the session values it reads, the workstation's department, the
// configuration block's failure rule, the image server, the program's own tables and the
// lookups.
#include "SessionFixture.h"
#include "data/DataError.h"
#include "data/HostSettings.h"
#include "data/OwnTables.h"
#include "data/SessionValues.h"

#include <QSqlQuery>

namespace vintrak::test {
namespace {

    using platform::dataset::ClientDataset;

    // The image server is named without a port, so "localhost" reaches the sandbox through its
    // socket, whose path the client library reads from the environment when it first starts.
    const bool kImageServerSocket = qputenv("MYSQL_UNIX_PORT", qgetenv("VINTRAK_TEST_DB_SOCKET"));

    // The configuration block's failure message. Tests count how often it was shown.
    const QString kConfigurationFailed = QStringLiteral("Error While Init Start HN and AN Number");

    // Fixture for the host-settings load. The tests below expect login "alice" to yield doctor
    // code D01 and drug access level 3.
    class HostSettingsTest : public SessionTest {
    protected:
        void SetUp() override
        {
            // kImageServerSocket is set during static initialisation. Asserting it here stops any
            // test if the socket variable could not be put into the environment before the client
            // library starts.
            ASSERT_TRUE(kImageServerSocket);
            SessionTest::SetUp();
            session.loginName = "alice";
        }

        // Hands LoadHostSettings the six lookup datasets in a fixed order: ICF levels, ICF types,
        // functional types, dependent types, community service types and check status.
        void load()
        {
            LoadHostSettings(
                dm(), { icfLevels, icfTypes, functionalTypes, dependentTypes, serviceTypes, checkStatus });
        }

        // replace into overwrites a row with the same key, so a test can set a value whether or
        // not the fixture data already holds that row.
        void setSysVar(const QString &name, const QString &value)
        {
            QSqlQuery q(connection());
            q.prepare("replace into sys_var (sys_name, sys_value) values (?, ?)");
            q.addBindValue(name);
            q.addBindValue(value);
            ASSERT_TRUE(q.exec());
        }

        // Returns 1 when the table exists in the current database and 0 otherwise.
        int tableCount(const QString &table)
        {
            return db()
                .scalar(QStringLiteral("select count(*) from information_schema.tables "
                                       "where table_schema = database() and table_name = '%1'")
                            .arg(table))
                .toInt();
        }

        // Joins messages and errors, so a single comparison with "" proves nothing at all was
        // shown.
        QString shown() const { return (messages.messages + messages.errors).join('\n'); }

        ClientDataset icfLevels;
        ClientDataset icfTypes;
        ClientDataset functionalTypes;
        ClientDataset dependentTypes;
        ClientDataset serviceTypes;
        ClientDataset checkStatus;
    };

    // An hn_digit of "9" gives an HN length of 9. Replication starts true and the load turns it
    // off when nothing marks the server as a replica.
    TEST_F(HostSettingsTest, ReadsTheSessionValues)
    {
        setSysVar("hn_digit", "9");
        ASSERT_TRUE(session.replication); // the data module's start value
        load();

        EXPECT_EQ(session.databaseKind, "MySQL");
        EXPECT_EQ(session.hospitalCode, "10670");
        EXPECT_EQ(session.provinceCode, "65");
        EXPECT_EQ(session.districtCode, "01");
        EXPECT_EQ(session.subdistrictCode, "07");
        EXPECT_EQ(session.doctorCode, "D01");
        EXPECT_EQ(session.drugAccessLevel, 3);
        EXPECT_EQ(session.hnLength, 9);
        EXPECT_FALSE(session.replication);
        EXPECT_FALSE(session.noNurseEditOtherUser);
        EXPECT_EQ(shown(), "");
    }

    // What the session load of the same start read is taken as it was handed on, not read again;
    // the doctor code only while the session still holds the login it was read for.
    TEST_F(HostSettingsTest, ValuesTheSessionLoadReadAreTakenAsHandedOn)
    {
        // Values of an earlier session load: login alice, hospital 10999,
        // province/district/subdistrict 10/20/30, doctor D77.
        const HospitalAndLogin read { "alice", "10999", "10", "20", "30", "D77" };
        // Hospital and area codes come from the handed-on values for both logins. For bob, whose
        // login differs from the one they were read for, the doctor code is read again (D02) and
        // the drug access level is 0.
        for (const char *login : { "alice", "bob" }) {
            session.loginName = login;
            LoadHostSettings(dm(),
                { icfLevels, icfTypes, functionalTypes, dependentTypes, serviceTypes, checkStatus }, read);
            EXPECT_EQ(session.hospitalCode, "10999") << login;
            EXPECT_EQ(QStringList({ session.provinceCode, session.districtCode, session.subdistrictCode })
                          .join('/'),
                "10/20/30")
                << login;
            EXPECT_EQ(session.doctorCode, QString(login) == "alice" ? "D77" : "D02") << login;
            EXPECT_EQ(session.drugAccessLevel, QString(login) == "alice" ? 3 : 0) << login;
        }
        EXPECT_EQ(shown(), "");
    }

    TEST_F(HostSettingsTest, DrugAccessLevelWithoutAWholeNumberIsZero)
    {
        // Neither login yields a whole-number drug access level, so the start value 5 becomes 0.
        // "nobody" also gets an empty doctor code.
        for (const char *login : { "bob", "nobody" }) {
            session.loginName = login;
            session.drugAccessLevel = 5;
            load();
            EXPECT_EQ(session.drugAccessLevel, 0) << login;
            EXPECT_EQ(session.doctorCode, QString(login) == "bob" ? "D02" : "") << login;
        }
    }

    TEST_F(HostSettingsTest, ReplicationFollowsReplicateSlave)
    {
        // One row in replicate_slave turns replication on. Dropping the table turns it off again
        // without showing a message.
        db().runScript("insert into replicate_slave values ('slave-1');");
        load();
        EXPECT_TRUE(session.replication);

        db().runScript("drop table replicate_slave;");
        load();
        EXPECT_FALSE(session.replication);
        EXPECT_EQ(shown(), "");
    }

    TEST_F(HostSettingsTest, NewWorkstationIsRegisteredOnceWithDepartment000)
    {
        // The first load registers WARD-3-PC with department 000. The second finds that row and
        // adds nothing, as the single entry in group_concat shows.
        load();
        EXPECT_EQ(session.departmentCode, "000");
        load();
        EXPECT_EQ(session.departmentCode, "000");
        EXPECT_EQ(db().scalar("select group_concat(concat(computer, '=', depcode)) from comdep").toString(),
            "WARD-3-PC=000");
    }

    TEST_F(HostSettingsTest, RegisteredWorkstationKeepsItsDepartment)
    {
        // An already registered workstation keeps department 123, and no second row is added.
        db().runScript("insert into comdep values ('WARD-3-PC', '123');");
        load();
        EXPECT_EQ(session.departmentCode, "123");
        EXPECT_EQ(db().scalar("select count(*) from comdep").toInt(), 1);
    }

    TEST_F(HostSettingsTest, EmptyDepartmentCountsAsNoneAndTheRefusedRowIsIgnored)
    {
        // An empty department code is taken as 000 without raising or showing anything. The stored
        // row is left empty.
        db().runScript("insert into comdep values ('WARD-3-PC', '');");
        EXPECT_NO_THROW(load());
        EXPECT_EQ(session.departmentCode, "000");
        EXPECT_EQ(db().scalar("select group_concat(concat(computer, '=', depcode)) from comdep").toString(),
            "WARD-3-PC=");
        EXPECT_EQ(shown(), "");
    }

    // One change to the configuration made before the load, with what the load must show
    // afterwards.
    struct ConfigurationCase {
        const char *name;
        const char *change; // SQL run before the load
        bool failed; // the block's message shown (once)
        bool noNurseEdit; // the switch after the load, its settings row being "Y"
    };

    // Makes googletest print the case's name, rather than its raw bytes, in failure output.
    void PrintTo(const ConfigurationCase &c, std::ostream *out)
    {
        *out << c.name;
    }

    // Every case except "Complete" makes the block fail exactly once. The switch ends true only
    // when the block completes, or when it fails after the switch was read.
    const ConfigurationCase kConfigurationCases[] = {
        { "Complete", "", false, true },
        { "EmptyAnStartNumber", "update opdconfig set anstartnumber = '';", true, false },
        { "HnStartNumberNotAWholeNumber", "update opdconfig set hnstartnumber = '10a';", true, false },
        { "MissingDepartmentColumn", "alter table opdconfig drop column rxdepcode;", true, false },
        { "NoConfigurationRow", "delete from opdconfig;", true, false },
        { "IncomeTableMissing", "drop table income;", true, false },
        // The switch is read before the income list fails, and keeps what it read.
        { "IncomeListFailsAfterTheSwitch", "alter table income drop column income_group;", true, true },
    };

    class ConfigurationBlock : public HostSettingsTest,
                               public ::testing::WithParamInterface<ConfigurationCase> { };

    TEST_P(ConfigurationBlock, FailsAsOneMessageAndTheLoadGoesOn)
    {
        const ConfigurationCase &c = GetParam();
        // The switch is set to "Y" before each change, so noNurseEditOtherUser shows whether the
        // block got as far as reading it.
        setSysVar("no_nurse_edit_other_user_cc", "Y");
        // "Complete" has an empty change, so no script runs for it.
        if (*c.change)
            db().runScript(c.change);
        // A service-type row, so that serviceTypes holding one record proves the load went on past
        // the failed block.
        db().runScript("insert into ovst_community_service_type values (1, 'C1', 'เยี่ยมบ้าน');");

        load();

        // The block's message appears once or not at all. Doctor code D01 and the service type
        // show that the rest of the load ran either way.
        EXPECT_EQ(messages.messages.count(kConfigurationFailed), c.failed ? 1 : 0) << shown().toStdString();
        EXPECT_EQ(session.noNurseEditOtherUser, c.noNurseEdit);
        EXPECT_EQ(session.doctorCode, "D01");
        EXPECT_EQ(serviceTypes.recordCount(), 1);
    }

    INSTANTIATE_TEST_SUITE_P(HostSettings, ConfigurationBlock, ::testing::ValuesIn(kConfigurationCases),
        [](const auto &info) { return std::string(info.param.name); });

    // The query returns the listed sys_var names that are still missing after a complete load, and
    // it must return none. The ADMIN right must be registered as Access_ADMIN.
    TEST_F(HostSettingsTest, CompleteConfigurationCreatesItsRowsAndRegistersTheAdminRight)
    {
        load();
        const QString missing = db().scalar(R"(
        select group_concat(n.name) from (
            select 'depcode_ipd_rx' as name union select 'home_income' union select 'finance_style'
            union select 'opd_transfer_drug_income' union select 'lab_link_bloodgr' union select 'vn_lock_timeout'
            union select 'SEPARATE_IMAGE_SERVER' union select 'SEPARATE_IMAGE_DATABASE' union select 'hn_digit') n
        where n.name not in (select sys_name from sys_var))")
                                    .toString();
        EXPECT_EQ(missing, "");
        EXPECT_EQ(db().scalar("select accessname from accessoperation where rightname = 'ADMIN'").toString(),
            "Access_ADMIN");
    }

    TEST_F(HostSettingsTest, ErrorOutsideTheBlockEndsTheLoadWithTheListsSoFar)
    {
        // Dropping opduser makes a step outside the block fail, so the load raises DataError.
        // Check status already holds its row while service types were never opened, which shows
        // one list is loaded before the failing step and the other after it.
        db().runScript("insert into pttype_check_status values (1, 'checked');"
                       "insert into ovst_community_service_type values (1, 'C1', 'เยี่ยมบ้าน');"
                       "drop table opduser;");
        EXPECT_THROW(load(), DataError);
        EXPECT_EQ(messages.messages.count(kConfigurationFailed), 1);
        EXPECT_EQ(checkStatus.recordCount(), 1);
        EXPECT_FALSE(serviceTypes.isActive());
    }

    // Each lookup dataset must hold exactly the rows inserted for it. The service type's name is
    // read from its current row.
    TEST_F(HostSettingsTest, LoadsTheLookups)
    {
        db().runScript(R"(
        insert into ovst_icf_level_type values (0, 'ไม่มีปัญหา'), (1, 'เล็กน้อย');
        insert into ovst_icf_type values (1, 'b1');
        insert into ovst_functional_type values (1, 'ADL');
        insert into ovst_functional_dependent_type values (1, 'ติดบ้าน'), (2, 'ติดเตียง');
        insert into ovst_community_service_type values (1, 'C1', 'เยี่ยมบ้าน');
        insert into pttype_check_status values (1, 'checked');
    )");
        load();
        EXPECT_EQ(icfLevels.recordCount(), 2);
        EXPECT_EQ(icfTypes.recordCount(), 1);
        EXPECT_EQ(functionalTypes.recordCount(), 1);
        EXPECT_EQ(dependentTypes.recordCount(), 2);
        ASSERT_EQ(serviceTypes.recordCount(), 1);
        EXPECT_EQ(serviceTypes.value("ovst_community_service_type_name").toString(), "เยี่ยมบ้าน");
        EXPECT_EQ(checkStatus.recordCount(), 1);
    }

    // --- Image server

    struct ImageServerCase {
        const char *name;
        const char *separate;
        const char *database; // %1 database, %2 user, %3 password
        bool opened;
    };

    void PrintTo(const ImageServerCase &c, std::ostream *out)
    {
        *out << c.name;
    }

    // Only "FourFields" opens. The switch must be an uppercase "Y", the colon-separated fields are
    // used untrimmed, and a fourth field, the password, must be present and neither empty nor
    // blank.
    const ImageServerCase kImageServerCases[] = {
        { "FourFields", "Y", "localhost:%1:%2:%3", true },
        { "BlanksKept", "Y", " localhost :%1:%2:%3", false }, // no server " localhost "
        { "SwitchInLowerCase", "y", "localhost:%1:%2:%3", false },
        { "SwitchOff", "N", "localhost:%1:%2:%3", false },
        { "EmptyPassword", "Y", "localhost:%1:%2:", false },
        { "BlankPassword", "Y", "localhost:%1:%2:  ", false },
        { "NoFourthField", "Y", "localhost:%1:%2", false },
    };

    class ImageServer : public HostSettingsTest, public ::testing::WithParamInterface<ImageServerCase> { };

    // The address is filled with the test server's database, user and password. When the
    // connection opens, it must be on that database. On failure the log lines are printed.
    TEST_P(ImageServer, OpensOnlyWhenSwitchedOnWithAPassword)
    {
        const ImageServerCase &c = GetParam();
        const ServerAddress &server = db().server();
        setSysVar("SEPARATE_IMAGE_SERVER", c.separate);
        setSysVar(
            "SEPARATE_IMAGE_DATABASE", QString(c.database).arg(db().name(), server.user, server.password));

        load();

        EXPECT_EQ(dm().isOpen(Connection::ImageServer), c.opened) << log.lines.join('\n').toStdString();
        if (c.opened) {
            QSqlQuery q = dm().execute(Connection::ImageServer, "select database()");
            ASSERT_TRUE(q.next());
            EXPECT_EQ(q.value(0).toString(), db().name());
        }
        EXPECT_EQ(shown(), "");
    }

    INSTANTIATE_TEST_SUITE_P(HostSettings, ImageServer, ::testing::ValuesIn(kImageServerCases),
        [](const auto &info) { return std::string(info.param.name); });

    TEST_F(HostSettingsTest, UnreachableImageServerIsLoggedWithoutItsPassword)
    {
        // With a wrong password the load neither raises nor shows anything, and the image
        // connection stays closed. Exactly one log line names the image server without containing
        // the password.
        const QString password = "Wr0ng-image-pass";
        setSysVar("SEPARATE_IMAGE_SERVER", "Y");
        setSysVar("SEPARATE_IMAGE_DATABASE",
            "localhost:" + db().name() + ":" + db().server().user + ":" + password);

        EXPECT_NO_THROW(load());

        EXPECT_FALSE(dm().isOpen(Connection::ImageServer));
        ASSERT_EQ(log.lines.size(), 1);
        EXPECT_TRUE(log.lines.first().contains("image server")) << log.lines.first().toStdString();
        EXPECT_FALSE(log.lines.first().contains(password)) << log.lines.first().toStdString();
        EXPECT_EQ(shown(), "");
        // The rest of the load still ran.
        EXPECT_EQ(tableCount("cgi"), 1);
    }

    // --- Own tables

    TEST_F(HostSettingsTest, OwnTablesAreCreatedInTis620)
    {
        // The program's own tables get the tis620_thai_ci collation, 25 and 11 columns for the
        // rabies header and detail, and cgi's columns in a fixed order.
        load();
        EXPECT_EQ(
            db().scalar("select group_concat(concat(table_name, ':', table_collation) order by table_name) "
                        "from information_schema.tables where table_schema = database() "
                        "and table_name in ('cgi', 'yarv_opdscreen_rabies_36', "
                        "'yarv_opdscreen_rabies_36_detail')")
                .toString(),
            "cgi:tis620_thai_ci,yarv_opdscreen_rabies_36:tis620_thai_ci,"
            "yarv_opdscreen_rabies_36_detail:tis620_thai_ci");
        EXPECT_EQ(
            db().scalar("select count(*) from information_schema.columns where table_schema = database() "
                        "and table_name = 'yarv_opdscreen_rabies_36'")
                .toInt(),
            25);
        EXPECT_EQ(
            db().scalar("select count(*) from information_schema.columns where table_schema = database() "
                        "and table_name = 'yarv_opdscreen_rabies_36_detail'")
                .toInt(),
            11);
        EXPECT_EQ(db().scalar("select group_concat(column_name order by ordinal_position) from "
                              "information_schema.columns "
                              "where table_schema = database() and table_name = 'cgi'")
                      .toString(),
            "id,hcode,vdate,vn,hn,sex,dob,pdx,dx0,dx1,dx2,dx3,cgis_score,clinic,user,dupdate");
        // The rabies window's Thai text fits the tis620 columns.
        db().runScript(
            "insert into yarv_opdscreen_rabies_36 (yarv_opdscreen_rabies_36_id, choice3_1_specify) "
            "values (1, 'สุนัขจรจัด');");
        EXPECT_EQ(
            db().scalar("select choice3_1_specify from yarv_opdscreen_rabies_36").toString(), "สุนัขจรจัด");
        EXPECT_EQ(shown(), "");
    }

    TEST_F(HostSettingsTest, ExistingOwnTablesAreNeverAltered)
    {
        // A cgi table that already exists, with one column and utf8mb4, survives two loads with
        // its column and its row intact. The two rabies tables are still created.
        db().runScript("create table cgi (id int not null primary key) default charset=utf8mb4;"
                       "insert into cgi values (42);");
        load();
        load();
        EXPECT_EQ(db().scalar("select group_concat(column_name) from information_schema.columns "
                              "where table_schema = database() and table_name = 'cgi'")
                      .toString(),
            "id");
        EXPECT_EQ(db().scalar("select id from cgi").toInt(), 42);
        EXPECT_EQ(tableCount("yarv_opdscreen_rabies_36"), 1);
        EXPECT_EQ(tableCount("yarv_opdscreen_rabies_36_detail"), 1);
        EXPECT_EQ(shown(), "");
    }

    // Found complete once, they are not looked for again until the server's version changes.
    TEST_F(HostSettingsTest, OwnTablesAreLookedForOncePerServerVersion)
    {
        // After a load, the checked row in sys_var holds the server's version. A dropped cgi is
        // then not recreated while the version matches. Setting the row to another value makes the
        // next load look again, recreate cgi and store the current version.
        load();
        const QString version = db().scalar("select version()").toString();
        const QString checked
            = QStringLiteral("select sys_value from sys_var where sys_name = '%1'").arg(kOwnTablesCheckedRow);
        EXPECT_EQ(db().scalar(checked).toString(), version);

        db().runScript("drop table cgi;");
        load();
        EXPECT_EQ(tableCount("cgi"), 0);

        setSysVar(kOwnTablesCheckedRow, QStringLiteral("10.0.0-older"));
        load();
        EXPECT_EQ(tableCount("cgi"), 1);
        EXPECT_EQ(db().scalar(checked).toString(), version);
        EXPECT_EQ(shown(), "");
    }

    TEST_F(HostSettingsTest, TableNamesAreMatchedExactly)
    {
        // With a pattern match this table would pass for the rabies header (underscores as wildcards).
        db().runScript("create table yarv_opdscreen_rabiesX36 (id int not null primary key);");
        // Despite the look-alike table, the real rabies header is still created.
        load();
        EXPECT_EQ(tableCount("yarv_opdscreen_rabies_36"), 1);
    }

} // namespace
} // namespace vintrak::test
