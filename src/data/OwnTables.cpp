#include "data/OwnTables.h"

#include "data/DataError.h"
#include "data/SettingsRows.h"
#include "data/UserMessages.h"
#include "data/YarvDM.h"

#include <QSet>

namespace vintrak {

namespace {

    struct OwnTable {
        const char *name;
        const char *definition;
    };

    // In the order of creation; the windows that use them rely on these exact definitions.
    const OwnTable kOwnTables[] = {
        { "yarv_opdscreen_rabies_36", R"(CREATE TABLE `yarv_opdscreen_rabies_36` (
  `yarv_opdscreen_rabies_36_id` int(11) NOT NULL DEFAULT '0',
  `vn` varchar(13) DEFAULT NULL,
  `screen_date` date DEFAULT NULL,
  `hn` varchar(9) DEFAULT NULL,
  `choice2_1` varchar(2) DEFAULT NULL,
  `choice2_2` varchar(2) DEFAULT NULL,
  `choice3_1` int(11) DEFAULT NULL,
  `choice3_1_specify` varchar(150) DEFAULT NULL,
  `choice3_1_1` int(11) DEFAULT NULL,
  `choice3_2` int(11) DEFAULT NULL,
  `choice3_3` int(11) DEFAULT NULL,
  `choice3_4` int(11) DEFAULT NULL,
  `choice3_5` int(11) DEFAULT NULL,
  `choice3_5_1` int(11) DEFAULT NULL,
  `choice3_5_specify` varchar(150) DEFAULT NULL,
  `choice3_6` int(11) DEFAULT NULL,
  `choice3_6_specify` varchar(150) DEFAULT NULL,
  `choice4_1` int(11) DEFAULT NULL,
  `choice4_1_1` int(11) DEFAULT NULL,
  `choice4_1_specify` varchar(150) DEFAULT NULL,
  `choice4_2` int(11) DEFAULT NULL,
  `choice4_2_1` int(11) DEFAULT NULL,
  `choice4_2_specify` varchar(150) DEFAULT NULL,
  `choice4_3` int(11) DEFAULT NULL,
  `last_update` datetime DEFAULT NULL,
  PRIMARY KEY (`yarv_opdscreen_rabies_36_id`),
  UNIQUE KEY `x_vn` (`vn`),
  KEY `x_hn` (`hn`)
) ENGINE=InnoDB DEFAULT CHARSET=tis620)" },
        { "yarv_opdscreen_rabies_36_detail", R"(CREATE TABLE `yarv_opdscreen_rabies_36_detail` (
  `yarv_opdscreen_rabies_36_detail_id` int(11) NOT NULL DEFAULT '0',
  `yarv_opdscreen_rabies_36_id` int(11) NOT NULL DEFAULT '0',
  `vn` varchar(13) DEFAULT NULL,
  `number` varchar(2) DEFAULT NULL,
  `bitten_bleeding` varchar(2) DEFAULT NULL,
  `bitten_no_bleeding` varchar(2) DEFAULT NULL,
  `scratched_bleeding` varchar(2) DEFAULT NULL,
  `scratched_no_bleeding` varchar(2) DEFAULT NULL,
  `licked_bleeding` varchar(2) DEFAULT NULL,
  `licked_no_bleeding` varchar(2) DEFAULT NULL,
  `last_update` datetime DEFAULT NULL,
  PRIMARY KEY (`yarv_opdscreen_rabies_36_detail_id`),
  KEY `x_yarv_opdscreen_rabies_36_id` (`yarv_opdscreen_rabies_36_id`),
  KEY `x_vn` (`vn`)
) ENGINE=InnoDB DEFAULT CHARSET=tis620)" },
        { "cgi", R"(CREATE TABLE `cgi` (
  `id` int(11) NOT NULL DEFAULT '0',
  `hcode` varchar(5) NOT NULL DEFAULT '0',
  `vdate` date DEFAULT NULL,
  `vn` varchar(13) DEFAULT NULL,
  `hn` varchar(13) DEFAULT NULL,
  `sex` varchar(2) DEFAULT NULL,
  `dob` date DEFAULT NULL,
  `pdx` varchar(6) DEFAULT NULL,
  `dx0` varchar(6) DEFAULT NULL,
  `dx1` varchar(6) DEFAULT NULL,
  `dx2` varchar(6) DEFAULT NULL,
  `dx3` varchar(6) DEFAULT NULL,
  `cgis_score` int(5) DEFAULT NULL,
  `clinic` varchar(5) DEFAULT NULL,
  `user` varchar(150) DEFAULT NULL,
  `dupdate` datetime DEFAULT NULL,
  PRIMARY KEY (`id`),
  KEY `x_id` (`id`),
  UNIQUE KEY `x_vn` (`vn`),
  KEY `x_hn` (`hn`)
) ENGINE=InnoDB DEFAULT CHARSET=tis620)" },
    };

    // Those of the tables that the database holds, in one statement. Exact names: a pattern
    // match would let the underscores stand for any character.
    QSet<QString> existingTables(TYarvDM &dm)
    {
        QVariantList names;
        QStringList marks;
        for (const OwnTable &table : kOwnTables) {
            names << QString::fromLatin1(table.name);
            marks << QStringLiteral("?");
        }
        const platform::dataset::DataPacket rows = requireRows(
            dm.GetCDSData(QStringLiteral("select table_name from information_schema.tables "
                                         "where table_schema = database() and table_name in (%1)")
                              .arg(marks.join(u',')),
                names));
        QSet<QString> existing;
        for (const platform::dataset::Row &row : rows.rows)
            existing.insert(row.at(0).toString().toLower());
        return existing;
    }

} // namespace

void createOwnTables(TYarvDM &dm)
{
    createOwnTables(dm, GetSysVars(dm, { kOwnTablesCheckedRow }));
}

void createOwnTables(TYarvDM &dm, const SettingsValues &settings)
{
    const QString server = dm.serverVersion(Connection::Main);
    if (!server.isEmpty() && settings.value(kOwnTablesCheckedRow) == server)
        return;
    bool complete = true;
    try {
        const QSet<QString> existing = existingTables(dm);
        for (const OwnTable &table : kOwnTables) {
            try {
                if (!existing.contains(QString::fromLatin1(table.name)))
                    dm.execute(Connection::Main, QString::fromLatin1(table.definition));
            } catch (const DataError &error) {
                complete = false;
                dm.messages().showError(error.message());
            }
        }
        if (complete && !server.isEmpty())
            SetSysVar(dm, kOwnTablesCheckedRow, server);
    } catch (const DataError &error) {
        // Looked for again at the next start.
        dm.messages().showError(error.message());
    }
}

} // namespace vintrak
