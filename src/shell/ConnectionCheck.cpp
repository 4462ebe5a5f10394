#include "shell/ConnectionCheck.h"

#include "data/UserMessages.h"
#include "platform/dataset/MysqlSession.h"
#include "platform/format/IntText.h"
#include "shell/ConnectionSettingsFile.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QUuid>

namespace vintrak {

QString connectionFailure(const ConnectionValues &values)
{
    const QString name = QStringLiteral("connection-check-") + QUuid::createUuid().toString(QUuid::Id128);
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
        db.setHostName(values.server);
        db.setDatabaseName(values.database);
        db.setUserName(values.user);
        db.setPassword(values.password);
        db.setPort(values.port.toInt());
        db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=5"));
        if (!db.open()) {
            failure = db.lastError().text();
            if (failure.isEmpty())
                failure = QStringLiteral("The server could not be reached.");
        } else if (!platform::dataset::refuseStackedStatements(db)) {
            failure = QStringLiteral("The session refused to run one statement at a time.");
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return withoutPassword(failure, values.password);
}

void CheckConnection_qiv(TYarvDM &dm, const ConnectionSettingsFile &file, const ConnectionValues &entered)
{
    SessionState &session = dm.session();
    session.useUtf8 = file.useUtf8();
    dm.hn_length = file.hnLength();
    session.hnLength = platform::format::strToInt(dm.hn_length);
    const QString failure = connectionFailure(entered);
    if (!failure.isEmpty()) {
        dm.messages().showMessage(QStringLiteral("Connect zenvir Error  :") + entered.database
            + QStringLiteral(" !!!") + u'\r' + failure);
        return;
    }
    // Values that connect are used from now on, without a restart.
    dm.CheckConnection(entered);
}

QString withoutPassword(QString text, const QString &password)
{
    if (!password.isEmpty())
        text.replace(password, QStringLiteral("****"));
    return text;
}

} // namespace vintrak
