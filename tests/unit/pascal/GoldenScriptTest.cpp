// Every script in scripts/ states its expected output inline: one "// expect: TEXT" comment per
// output line, in order, and "// expect-error: LINE:COLUMN MESSAGE" when the run must end with
// that error. ShowMessage and MessageDlg print "ShowMessage: TEXT" and "MessageDlg: TEXT";
// MessageDlg answers mrYes when it offers mbYes, else mrOk. The clock stands at 2024-03-15 10:30:45.
#include "platform/format/Clock.h"
#include "platform/pascal/Engine.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace vintrak::platform::pascal {
namespace {

    struct Expectation {
        QStringList lines;
        QString error; // "LINE:COLUMN MESSAGE", empty when the script must succeed
    };

    Expectation expectationsOf(const QString &source)
    {
        Expectation expected;
        static const QRegularExpression marker(QStringLiteral("//\\s*expect(-error)?: ?(.*)$"));
        for (const QString &line : source.split(u'\n')) {
            const QRegularExpressionMatch match = marker.match(line);
            if (!match.hasMatch())
                continue;
            const QString text = match.captured(2).chopped(match.captured(2).endsWith(u'\r') ? 1 : 0);
            if (match.captured(1).isEmpty())
                expected.lines.append(text);
            else
                expected.error = text;
        }
        return expected;
    }

    std::vector<std::string> scriptNames()
    {
        std::vector<std::string> names;
        for (const QString &name : QDir(QStringLiteral(PASCAL_SCRIPTS))
                                       .entryList({ QStringLiteral("*.pas") }, QDir::Files, QDir::Name))
            names.push_back(name.toStdString());
        return names;
    }

    class GoldenScript : public ::testing::TestWithParam<std::string> { };

    TEST_P(GoldenScript, PrintsWhatItExpects)
    {
        QFile file(QStringLiteral(PASCAL_SCRIPTS) + u'/' + QString::fromStdString(GetParam()));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString source = QString::fromUtf8(file.readAll());
        const Expectation expected = expectationsOf(source);

        QString output;
        // The moment the scripts' expected Now, Date and Time were written at.
        const format::FakeClock clock { QDateTime(QDate(2024, 3, 15), QTime(10, 30, 45)) };
        Engine engine { clock };
        engine.setOutputHandler([&](const QString &text) { output += text; });
        engine.setDialogHandler([&](const DialogRequest &request) {
            if (request.kind == DialogRequest::Kind::ShowMessage) {
                output += QStringLiteral("ShowMessage: ") + request.text + u'\n';
                return 1;
            }
            output += QStringLiteral("MessageDlg: ") + request.text + u'\n';
            return (request.buttons & 1u) ? 6 : 1;
        });
        QString error;
        try {
            engine.load(source);
            engine.run();
        } catch (const ScriptError &e) {
            error = QStringLiteral("%1:%2 %3").arg(e.line()).arg(e.column()).arg(e.message());
        }
        QStringList lines = output.split(u'\n');
        if (lines.last().isEmpty())
            lines.removeLast();
        EXPECT_EQ(lines.join(u'\n').toStdString(), expected.lines.join(u'\n').toStdString());
        EXPECT_EQ(error.toStdString(), expected.error.toStdString());
    }

    INSTANTIATE_TEST_SUITE_P(Scripts, GoldenScript, ::testing::ValuesIn(scriptNames()),
        [](const ::testing::TestParamInfo<std::string> &info) {
            std::string name = info.param.substr(0, info.param.size() - 4);
            for (char &c : name) {
                if (!std::isalnum(static_cast<unsigned char>(c)))
                    c = '_';
            }
            return name;
        });

} // namespace
} // namespace vintrak::platform::pascal
