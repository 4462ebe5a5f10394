/*
 * Runs the patient finder's queries through the data module. A prepared condition is run with a
 * row limit, a found patient's details line is built from their birth date and citizen card, and
 * an address search turns typed name prefixes into thaiaddress codes. For the address search, any
 * part that cannot be resolved falls back on the session's province and district, or on
 * subdistrict "01". The address condition then matches the concatenated address codes of each
 * patient.
 */
#include "lookup/PatientFinder.h"

#include "data/PatientRoutines.h"
#include "data/SmallRoutines.h"
#include "data/YarvDM.h"
#include "platform/dataset/Errors.h"

#include <QLocale>
#include <QRegularExpression>

namespace vintrak {

namespace {

    const QString kBirthday = QStringLiteral("select birthday from patient where hn = ?");
    const QString kCitizenCard
        = QStringLiteral("select cardno from ptcardno where hn = ? and cardtype = \"01\"");

    // Borrows from the month before today when days go negative. Example: birthday 2000-03-31,
    // today 2024-03-05 gives days 5−31 = −26, then +29 (February 2024) = 3 with months −1. Months
    // then become 11 with years 23: "23 ปี 11 เดือน 3 วัน".
    QString ageText(const QDate &birthday, const QDate &today)
    {
        int years = today.year() - birthday.year();
        int months = today.month() - birthday.month();
        int days = today.day() - birthday.day();
        if (days < 0) {
            --months;
            days += today.addMonths(-1).daysInMonth();
        }
        if (months < 0) {
            --years;
            months += 12;
        }
        return QStringLiteral("%1 ปี %2 เดือน %3 วัน").arg(years).arg(months).arg(days);
    }

    struct AddressPart {
        QString code;
        QString name;
    };

    // The first thaiaddress row of a type whose name begins with the typed part.
    std::optional<AddressPart> addressByName(TYarvDM &dm, const QString &codeType, const QString &name,
        const QString &idPrefix, const QString &codeColumn)
    {
        // An empty part returns none, so the caller uses the session's default instead of the
        // first row of that type.
        if (name.isEmpty())
            return std::nullopt;
        // The name is a prefix match, and addressid must begin with the parent area's codes; an
        // empty prefix lets any addressid match.
        const auto packet = requireRows(dm.GetCDSData(
            QStringLiteral(
                "select %1, name from thaiaddress where codetype = ? and name like ? and addressid like ?"
                " limit 1")
                .arg(codeColumn),
            { codeType, name + u'%', idPrefix + u'%' }));
        if (packet.rows.isEmpty())
            return std::nullopt;
        return AddressPart { packet.rows.first().at(0).toString(), packet.rows.first().at(1).toString() };
    }

} // namespace

platform::dataset::DataPacket findPatients(TYarvDM &dm, const PatientSearchCondition &condition, int rowLimit)
{
    return requireRows(dm.GetCDSData(patientSearchStatement(condition, rowLimit), condition.values));
}

std::optional<PatientDetails> patientDetails(TYarvDM &dm, const QString &hn, const QDate &today)
{
    try {
        // The birth date is read first; an invalid date gives none before the card number is asked
        // for.
        const QDate birthday = dm.GetSQLValue(kBirthday, { hn }).toDate();
        if (!birthday.isValid())
            return std::nullopt;
        const QString card = dm.GetSQLValue(kCitizenCard, { hn }).toString();
        const QString born = FormatDateTimeEx(QStringLiteral("dd-mm-eeee"), QDateTime(birthday, QTime()),
            workstationFormatSettings(QLocale::system(), true));
        return PatientDetails { born + QStringLiteral(" : ") + card, ageText(birthday, today) };
    } catch (const platform::dataset::DataError &) {
        return std::nullopt;
    }
}

AddressSearch searchPatientsByAddress(TYarvDM &dm, const QString &text)
{
    // Runs of blanks collapse to one before blanks become colons, so "12  5 x" splits into the
    // fields 12, 5 and x.
    static const QRegularExpression blanks(QStringLiteral(" +"));
    const QString colons = QString(text).replace(blanks, QStringLiteral(" ")).replace(u' ', u':');
    QStringList fields;
    // Five fields are always taken; a word missing from the text comes back as a blank, which the
    // trims below empty out.
    for (int n = 1; n <= 5; ++n)
        fields << ColonToken(colons, n);
    const QString house = fields[0].trimmed();
    const QString village = fields[1].trimmed();

    const SessionState &session = dm.session();
    // The province is resolved first because its code prefixes the district lookup, and province
    // plus district codes prefix the subdistrict lookup.
    const AddressPart province
        = addressByName(dm, QStringLiteral("1"), fields[4].trimmed(), {}, QStringLiteral("chwpart"))
              .value_or(AddressPart { session.provinceCode, ProvinceName(dm, session.provinceCode) });
    const AddressPart district = addressByName(
        dm, QStringLiteral("2"), fields[3].trimmed(), province.code, QStringLiteral("amppart"))
                                     .value_or(AddressPart { session.districtCode,
                                         DistrictName(dm, session.districtCode, province.code) });
    const QString subdistrictPrefix = province.code + district.code;
    const AddressPart subdistrict
        = addressByName(
            dm, QStringLiteral("3"), fields[2].trimmed(), subdistrictPrefix, QStringLiteral("tmbpart"))
              .value_or(AddressPart { QStringLiteral("01"),
                  SubdistrictName(dm, QStringLiteral("01"), district.code, province.code) });

    AddressSearch result;
    // Shows the three codes, the raw fields joined by commas, and the resolved names, so the user
    // can see what each typed part was taken for.
    result.statusText = QStringLiteral("Search : %1-%2-%3 (%4) = %5 %6 %7")
                            .arg(subdistrict.code, district.code, province.code, fields.join(u','),
                                subdistrict.name, district.name, province.name);

    // The key is the typed village text followed by the subdistrict, district and province codes.
    // It must equal the concatenated moopart, tmbpart, amppart and chwpart of a patient exactly,
    // so the village is not a prefix match.
    PatientSearchCondition condition { PatientSearchKind::Name,
        QStringLiteral("concat(ifnull(moopart, \"\"), ifnull(tmbpart, \"\"), ifnull(amppart, \"\"),"
                       " ifnull(chwpart, \"\")) = ?"),
        { village + subdistrict.code + district.code + province.code } };
    // A house typed as "-" searches the whole village.
    if (house != QStringLiteral("-")) {
        condition.sql += QStringLiteral(" and addrpart = ?");
        condition.values << house;
    }
    // The statement is run without a row limit here, unlike findPatients.
    result.patients = requireRows(dm.GetCDSData(patientSearchStatement(condition), condition.values));
    return result;
}

} // namespace vintrak
