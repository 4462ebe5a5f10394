// vintrak-report LAYOUT [PIPELINE=PACKET.xml ...] -o OUT.pdf|OUT.png [--code-page NAME]
// Renders a report layout of either stream form to a PDF file or to PNG pages (OUT-1.png ...),
// reading each named pipeline from an XML (or binary) packet file; pipelines the layout names
// without a file are empty. Prints what the engine skipped ("skipped class TppCrossTab ...")
// and the files written. Exit status 1 when the layout or a packet cannot be read, 2 for usage.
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
            "usage: vintrak-report LAYOUT [PIPELINE=PACKET.xml ...] -o OUT.pdf|OUT.png [--code-page NAME]"));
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
    QList<QPair<QString, QString>> packets;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg == QLatin1String("-o") && i + 1 < args.size())
            output = args[++i];
        else if (arg == QLatin1String("--code-page") && i + 1 < args.size())
            codePage = args[++i].toLatin1();
        else if (arg.contains(QChar('=')) && !layoutPath.isEmpty())
            packets.append({ arg.section(QChar('='), 0, 0), arg.section(QChar('='), 1) });
        else if (layoutPath.isEmpty() && !arg.startsWith(QChar('-')))
            layoutPath = arg;
        else
            return usage();
    }
    const bool png = output.endsWith(QLatin1String(".png"), Qt::CaseInsensitive);
    if (layoutPath.isEmpty() || !(png || output.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)))
        return usage();

    try {
        report::Report layout = report::Report::fromFile(layoutPath, codePage);
        for (const QString &name : layout.pipelineNames())
            layout.setPipeline(name, std::make_shared<report::PacketPipeline>(dataset::DataPacket()));
        for (const auto &[name, file] : packets)
            layout.setPipeline(name, std::make_shared<report::PacketPipeline>(dataset::readPacketFile(file)));

        report::GenerateOptions options;
        options.formatSettings = format::FormatSettings::thaiWorkstation();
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
