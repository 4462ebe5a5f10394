// Patient names and Thai address lines.
#include "data/PatientRoutines.h"
#include "vintrak_test/DataModuleFixture.h"

namespace vintrak::test {
namespace {

    class PatientRoutinesTest : public DataModuleTest {
    protected:
        void SetUp() override
        {
            // The base SetUp has to run first so that db() is ready before the seed script runs
            // against it.
            DataModuleTest::SetUp();
            // The address rows come at three levels: codes ending in '00' '00' carry codetype 1,
            // those ending in '00' alone carry 2, and the rest carry 3. The patients cover padded
            // names, NULL and empty parts, a subdistrict code ('02') that is absent under an
            // existing district, and codes ('99', '09') that name nothing.
            db().runScript(R"(
insert into thaiaddress (addressid, chwpart, amppart, tmbpart, codetype, name) values
  ('400000', '40', '00', '00', '1', 'ขอนแก่น'),
  ('400100', '40', '01', '00', '2', 'เมืองขอนแก่น'),
  ('400101', '40', '01', '01', '3', 'ในเมือง'),
  ('100000', '10', '00', '00', '1', 'กรุงเทพมหานคร'),
  ('100100', '10', '01', '00', '2', 'พระนคร'),
  ('100101', '10', '01', '01', '3', 'พระบรมมหาราชวัง');
insert into patient (hn, pname, fname, midname, lname, addrpart, moopart, road, tmbpart, amppart, chwpart) values
  ('0000001', 'นาย', 'สมชาย  ', null, 'ใจดี ', '12/3', '4', ' มิตรภาพ ', '01', '01', '40'),
  ('0000002', 'นาง', 'สมหญิง', ' กลาง ', 'ใจงาม', '99', null, null, '01', '01', '10'),
  ('0000003', null, null, '  ', null, null, '', '', '02', '01', '40'),
  ('0000004', 'ด.ช.', 'เล็ก', '', 'น้อย', '1', '2', '', '09', '09', '99');
)");
        }
    };

    TEST_F(PatientRoutinesTest, DisplayNames)
    {
        // The expected strings pin the exact spacing, including the runs of two spaces. The
        // trailing space of the stored last name does not appear in the result.
        EXPECT_EQ(GetPatientName(dm(), "0000001"), "นายสมชาย  ใจดี");
        EXPECT_EQ(GetPatientName(dm(), "0000002"), "นางสมหญิง  กลาง  ใจงาม");
        EXPECT_EQ(GetPatientName(dm(), "0000003"), "  ");
        // An hn with no patient row gives an empty string, not an error.
        EXPECT_EQ(GetPatientName(dm(), "9999999"), "");
        // The hn is matched as a plain value. Text carrying quotes and an always-true condition
        // finds no patient and so gives an empty string.
        EXPECT_EQ(GetPatientName(dm(), "0000001' or '1'='1"), "");
        // Patient 0000004 exists even though none of its address codes name a row.
        EXPECT_TRUE(PatientExists(dm(), "0000004"));
        EXPECT_FALSE(PatientExists(dm(), "0000005"));
    }

    TEST_F(PatientRoutinesTest, AddressLines)
    {
        // Each line is number, village, road, subdistrict, district and province. Road is left out
        // when NULL or empty: patient 1 has ' มิตรภาพ ', which reads trimmed after the road
        // prefix. Patient 2, in province 10, gets the other prefixes, and no road appears since
        // road is NULL. A missing address code gives Unknown at its level, while the higher levels
        // that do exist are still named.
        const struct {
            const char *hn;
            const char *address;
        } cases[] = {
            { "0000001", "12/3 หมู่ 4 ถ.มิตรภาพ ต.ในเมือง  อ.เมืองขอนแก่น จ.ขอนแก่น" },
            { "0000002", "99 หมู่  แขวง พระบรมมหาราชวัง  พระนคร จ.กรุงเทพมหานคร" },
            // NULL parts read as empty; codes that name nothing read as Unknown.
            { "0000003", " หมู่  ต.Unknown  อ.เมืองขอนแก่น จ.ขอนแก่น" },
            { "0000004", "1 หมู่ 2 ต.Unknown  อ.Unknown จ.Unknown" },
            { "9999999", "" },
        };
        // Expected texts are decoded from UTF-8 before comparing, and the hn is streamed so that a
        // failing case can be identified.
        for (const auto &c : cases)
            EXPECT_EQ(PatientAddressText(dm(), c.hn), QString::fromUtf8(c.address)) << c.hn;
    }

    TEST_F(PatientRoutinesTest, AddressCodeNames)
    {
        EXPECT_EQ(ProvinceName(dm(), "40"), "ขอนแก่น");
        // A province code with no row gives the text Unknown rather than an empty string.
        EXPECT_EQ(ProvinceName(dm(), "41"), "Unknown");
        EXPECT_EQ(DistrictName(dm(), "01", "40"), "เมืองขอนแก่น");
        // The district is looked up under its province, so district '01' of an absent province is
        // Unknown.
        EXPECT_EQ(DistrictName(dm(), "01", "41"), "Unknown");
        EXPECT_EQ(SubdistrictName(dm(), "01", "01", "40"), "ในเมือง");
        EXPECT_TRUE(IsValidSubdistrict(dm(), "01", "01", "40"));
        // Subdistrict '02' has no row under district 01 of province 40, so it is not valid even
        // though that district exists.
        EXPECT_FALSE(IsValidSubdistrict(dm(), "02", "01", "40"));
        // Codes must match exactly as stored: one digit too few ('1') or too many ('010') fails,
        // with no padding or trimming.
        EXPECT_FALSE(IsValidSubdistrict(dm(), "1", "01", "40"));
        EXPECT_FALSE(IsValidSubdistrict(dm(), "010", "01", "40"));
        EXPECT_EQ(SubdistrictName(dm(), "010", "01", "40"), "Unknown");
        // A code padded with a space, in either the district or the province place, is not taken
        // as its trimmed form.
        EXPECT_FALSE(IsValidSubdistrict(dm(), "01", "0 ", "40"));
        EXPECT_FALSE(IsValidSubdistrict(dm(), "01", "01", " 4"));
    }

} // namespace
} // namespace vintrak::test
