// vintrak-report LAYOUT [PIPELINE=PACKET.xml ...] [--data PACKET.xml] [--report NAME]
//                [--locale thai|english] [--code-page NAME] -o OUT.pdf|OUT.png
// Renders a report layout of either stream form to a PDF file or to PNG pages (OUT-1.png ...),
// reading each named pipeline from an XML (or binary) packet file; pipelines the layout names
// without a file are empty, and a name the layout does not have is refused. --data is the packet
// of the report's own pipeline, also of a report whose pipeline the program sets at run time.
// --report picks a report of a file that holds several (default: the first). Dates and numbers
// are written as a Thai workstation writes them unless --locale says english. Prints what the
// engine skipped ("skipped class TppCrossTab ...") and the files written. Exit status 1 when the
// layout or a packet cannot be read, 2 for usage.
#include "platform/dataset/PacketFile.h"
#include "platform/dfm/FormatError.h"
#include "platform/format/DateTime.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/reportdevices/FontTextMetrics.h"
#include "platform/reportdevices/PdfDevice.h"

#include <QGuiApplication>

#include <cstdio>

using namespace vintrak::platform;

namespace {

void print(FILE *to, const QString &text)
{
    const QByteArray bytes = (text + QChar('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), to);
}

int usage()
{
    print(stderr,
        QStringLiteral(
            "usage: vintrak-report LAYOUT [PIPELINE=PACKET.xml ...] [--data PACKET.xml] [--report NAME]\n"
            "                      [--locale thai|english] [--code-page NAME] -o OUT.pdf|OUT.png"));
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    // Fonts need a GUI application; a shell without a display still renders.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);

    QString layoutPath;
    QString output;
    QByteArray codePage = "CP874";
    QString reportName;
    QString ownPacket;
    QString locale = QStringLiteral("thai");
    QList<QPair<QString, QString>> packets;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg == QLatin1String("-o") && i + 1 < args.size())
            output = args[++i];
        else if (arg == QLatin1String("--code-page") && i + 1 < args.size())
            codePage = args[++i].toLatin1();
        else if (arg == QLatin1String("--report") && i + 1 < args.size())
            reportName = args[++i];
        else if (arg == QLatin1String("--data") && i + 1 < args.size())
            ownPacket = args[++i];
        else if (arg == QLatin1String("--locale") && i + 1 < args.size())
            locale = args[++i];
        else if (arg.contains(QChar('=')) && !layoutPath.isEmpty())
            packets.append({ arg.section(QChar('='), 0, 0), arg.section(QChar('='), 1) });
        else if (layoutPath.isEmpty() && !arg.startsWith(QChar('-')))
            layoutPath = arg;
        else
            return usage();
    }
    const bool png = output.endsWith(QLatin1String(".png"), Qt::CaseInsensitive);
    if (layoutPath.isEmpty() || !(png || output.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        || (locale != QLatin1String("thai") && locale != QLatin1String("english")))
        return usage();

    try {
        report::Report layout = report::Report::fromFile(layoutPath, codePage, reportName);
        const QStringList names = layout.pipelineNames();
        for (const auto &[name, file] : packets) {
            // A misspelt name would leave the report empty without a word.
            if (!names.contains(name, Qt::CaseInsensitive)) {
                print(stderr,
                    QStringLiteral("vintrak-report: the layout has no pipeline %1 (its pipelines: %2)")
                        .arg(name,
                            names.isEmpty() ? QStringLiteral("none") : names.join(QStringLiteral(", "))));
                return 1;
            }
        }
        for (const QString &name : names)
            layout.setPipeline(name, std::make_shared<report::PacketPipeline>(dataset::DataPacket()));
        for (const auto &[name, file] : packets)
            layout.setPipeline(name, std::make_shared<report::PacketPipeline>(dataset::readPacketFile(file)));
        if (!ownPacket.isEmpty())
            layout.setReportPipeline(
                std::make_shared<report::PacketPipeline>(dataset::readPacketFile(ownPacket)));

        report::GenerateOptions options;
        options.formatSettings = locale == QLatin1String("english")
            ? format::FormatSettings::usEnglish()
            : format::FormatSettings::thaiWorkstation();
        options.printedAt = format::fromQDateTime(QDateTime::currentDateTime());
        const reportdevices::FontTextMetrics metrics;
        const report::Document document = layout.generate(metrics, options);
        for (const QString &skipped : document.skipped)
            print(stdout, QStringLiteral("skipped ") + skipped);
        const QStringList files
            = png ? reportdevices::writePngPages(document, output) : QStringList { output };
        if (!png)
            reportdevices::writePdf(document, output);
        for (const QString &file : files)
            print(stdout, QStringLiteral("wrote ") + file);
    } catch (const dfm::FormatError &error) {
        print(stderr, QStringLiteral("vintrak-report: %1: %2").arg(layoutPath, error.text()));
        return 1;
    } catch (const error::Error &error) {
        print(stderr, QStringLiteral("vintrak-report: %1").arg(error.text()));
        return 1;
    }
    return 0;
}
