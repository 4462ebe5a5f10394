#pragma once

#include "platform/dataset/ClientDataset.h"
#include "vintrak_test/DataModuleFixture.h"

#include <QFile>
#include <QTemporaryDir>

namespace vintrak::test {

// A data module on a fresh Zenvir database with a hospital, its hospcode row and the
// settings that a complete configuration block needs.
class SessionTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        session.computerName = QStringLiteral("ward-3-pc");
        db().runScript(R"(
            insert into opdconfig (hospitalcode, hospitalname, searchopdcard, anstartnumber, hnstartnumber,
                                   opddepcode, erdepcode, screendepcode, xraydepcode, rxdepcode)
                values ('10670', 'Test Hospital', 'N', '650001', '100', '001', '002', '003', '004', '005');
            insert into hospcode (hospcode, name, chwpart, amppart, tmbpart) values ('10670', 'Test Hospital', '65', '01', '07');
            insert into opduser (loginname, name, groupname, doctorcode, drug_access_level)
                values ('alice', 'Alice Anan', 'nurse', 'D01', 3), ('bob', 'Bob Boon', 'doctor', 'D02', null);
        )");
    }

    // The login file the Zenvir client leaves behind, naming the user.
    QString writeLoginFile(const QByteArray &content)
    {
        const QString path = m_temp.filePath(QStringLiteral("AppLogin.INI"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(content);
        return path;
    }
    QString missingLoginFile() const { return m_temp.filePath(QStringLiteral("AppLogin.INI")); }

private:
    QTemporaryDir m_temp;
};

} // namespace vintrak::test
