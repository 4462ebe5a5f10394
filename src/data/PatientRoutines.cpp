#include "data/PatientRoutines.h"

#include "data/YarvDM.h"

#include <initializer_list>

namespace vintrak {

namespace {

    using platform::dataset::DataPacket;

    const QString kUnknown = QStringLiteral("Unknown");
    const QString kBangkok = QStringLiteral("10");

    // Address parts as the address line writes them.
    const QString kRoad = QStringLiteral(" ถ.");
    const QString kVillage = QStringLiteral(" หมู่ ");
    const QString kSubdistrict = QStringLiteral(" ต.");
    const QString kDistrict = QStringLiteral("  อ.");
    const QString kProvince = QStringLiteral(" จ.");
    const QString kBangkokSubdistrict = QStringLiteral(" แขวง ");

    // The first row of a statement, or none.
    std::optional<platform::dataset::Row> firstRow(
        TYarvDM &dm, const QString &sql, const QVariantList &values)
    {
        DataPacket packet = requireRows(dm.GetCDSData(sql, values));
        if (packet.rows.isEmpty())
            return std::nullopt;
        return packet.rows.first();
    }

    QString text(const platform::dataset::Row &row, int field)
    {
        return row.at(field).toString();
    }

    QString withoutTrailingBlanks(const QString &text)
    {
        qsizetype end = text.size();
        while (end > 0 && text.at(end - 1).unicode() <= u' ')
            --end;
        return text.left(end);
    }

    QString addressName(TYarvDM &dm, const QString &sql, const QVariantList &codes)
    {
        const auto row = firstRow(dm, sql, codes);
        return row ? text(*row, 0) : kUnknown;
    }

    bool holdsBlank(const QString &text)
    {
        return text.contains(u' ');
    }

    QString dashed(const QString &text, std::initializer_list<int> groups)
    {
        if (text.size() == 17)
            return text;
        if (text.size() != 13)
            return {};
        QStringList parts;
        int from = 0;
        for (int length : groups) {
            parts << text.mid(from, length);
            from += length;
        }
        return parts.join(u'-');
    }

    int asciiDigit(QChar c)
    {
        return c >= u'0' && c <= u'9' ? c.unicode() - u'0' : -1;
    }

} // namespace

QString GetPatientName(TYarvDM &dm, const QString &hn)
{
    const auto row
        = firstRow(dm, QStringLiteral("select pname, fname, midname, lname from patient where hn=?"), { hn });
    if (!row)
        return {};
    const QString title = withoutTrailingBlanks(text(*row, 0));
    const QString given = withoutTrailingBlanks(text(*row, 1));
    const QString middle = text(*row, 2);
    const QString surname = withoutTrailingBlanks(text(*row, 3));
    if (!middle.trimmed().isEmpty())
        return title + given + u' ' + middle + u' ' + surname;
    return title + given + QStringLiteral("  ") + surname;
}

bool PatientExists(TYarvDM &dm, const QString &hn)
{
    return dm.GetSQLValue(QStringLiteral("select count(*) from patient where hn=?"), { hn }).toLongLong() > 0;
}

QString ProvinceName(TYarvDM &dm, const QString &province)
{
    return addressName(
        dm, QStringLiteral("select name from thaiaddress where chwpart=? and codetype=\"1\""), { province });
}

QString DistrictName(TYarvDM &dm, const QString &district, const QString &province)
{
    return addressName(dm,
        QStringLiteral("select name from thaiaddress where amppart=? and chwpart=? and codetype=\"2\""),
        { district, province });
}

bool IsValidSubdistrict(
    TYarvDM &dm, const QString &subdistrict, const QString &district, const QString &province)
{
    if (holdsBlank(subdistrict) || holdsBlank(district) || holdsBlank(province) || subdistrict.size() != 2)
        return false;
    return dm.GetSQLValue(QStringLiteral("select count(*) from thaiaddress "
                                         "where tmbpart=? and amppart=? and chwpart=? and codetype=\"3\""),
                 { subdistrict, district, province })
               .toLongLong()
        > 0;
}

QString SubdistrictName(
    TYarvDM &dm, const QString &subdistrict, const QString &district, const QString &province)
{
    if (!IsValidSubdistrict(dm, subdistrict, district, province))
        return kUnknown;
    return addressName(dm,
        QStringLiteral("select name from thaiaddress "
                       "where tmbpart=? and amppart=? and chwpart=? and codetype=\"3\""),
        { subdistrict, district, province });
}

QString PatientAddressText(TYarvDM &dm, const QString &hn)
{
    const auto row = firstRow(dm,
        QStringLiteral("select addrpart, road, moopart, tmbpart, amppart, chwpart from patient where hn=?"),
        { hn });
    if (!row)
        return {};
    const QString road = text(*row, 1).trimmed();
    const QString roadPart = road.isEmpty() ? QString() : kRoad + road;
    const QString subdistrict = text(*row, 3);
    const QString district = text(*row, 4);
    const QString province = text(*row, 5);
    const QString subdistrictName = SubdistrictName(dm, subdistrict, district, province);
    const QString districtName = DistrictName(dm, district, province);
    const QString provinceName = ProvinceName(dm, province);
    QString address = text(*row, 0) + kVillage + text(*row, 2) + roadPart;
    if (province == kBangkok)
        address += kBangkokSubdistrict + subdistrictName + QStringLiteral("  ") + districtName;
    else
        address += kSubdistrict + subdistrictName + kDistrict + districtName;
    return address + kProvince + provinceName;
}

QString FormatCID13(const QString &text)
{
    return dashed(text, { 1, 4, 5, 2, 1 });
}

QString FormatCode13(const QString &text)
{
    return dashed(text, { 2, 4, 6, 1 });
}

bool IsValidCID13(const QString &text)
{
    if (text.size() < 13)
        return false;
    int sum = 0;
    for (int i = 0; i < 12; ++i) {
        const int digit = asciiDigit(text.at(i));
        if (digit < 0)
            return false;
        sum += digit * (13 - i);
    }
    return asciiDigit(text.at(12)) == (11 - sum % 11) % 10;
}

} // namespace vintrak
