// vintrak-demo-shot PROGRAM_FOLDER PICTURE [consent-form]: starts the main window as the
// program does, with the settings file of PROGRAM_FOLDER, waits until the visit's records are
// loaded, presses "คัดกรองทั้งหมด" and saves a picture of the checklist window that it opens to
// PICTURE. With "consent-form", it then saves the counselling tab with "พิมพ์ใบให้การปรึกษา"
// ticked, which prints the consent form to the tab's first printer.

#include "clinical/checklists/ChecklistWindow.h"
#include "data/SmallRoutines.h"
#include "shell/ApplicationServices.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    using namespace vintrak;
    using namespace std::chrono_literals;

    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    const bool printConsentForm = arguments.size() == 4 && arguments[3] == QLatin1String("consent-form");
    if (arguments.size() != 3 && !printConsentForm) {
        std::fprintf(stderr, "usage: vintrak-demo-shot PROGRAM_FOLDER PICTURE [consent-form]\n");
        return 2;
    }
    const QString programFolder = arguments[1];
    const QString picture = arguments[2];

    ApplicationServices services([&] { return StartupFiles::in(programFolder, GetTempFolder()); });
    Tstart_f window(services.mainWindowServices());
    int status = 1;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &application, [] {
        std::fprintf(stderr, "vintrak-demo-shot: no checklist window or printout in time\n");
        QApplication::exit(1);
    });
    deadline.start(60s);

    // The counselling tab saved with its consent form to print: the print runs inside the click.
    const auto printTheConsentForm = [&] {
        auto *pages = window.findChild<QTabWidget *>(QStringLiteral("cxPageControl1"));
        pages->setCurrentWidget(window.findChild<QWidget *>(QStringLiteral("cxTabSheet3")));
        auto *printers = window.findChild<QComboBox *>(QStringLiteral("printerComboBox"));
        if (printers->currentText().isEmpty()) {
            std::fprintf(stderr, "vintrak-demo-shot: no printer to print the consent form on\n");
            QApplication::exit(1);
            return;
        }
        // One answer, so that the record is stored and the form has a row to print.
        const auto answers
            = window.findChild<QWidget *>(QStringLiteral("riskTestGroup"))->findChildren<QRadioButton *>();
        if (!answers.isEmpty())
            answers.first()->click();
        window.findChild<QCheckBox *>(QStringLiteral("check_print"))->setChecked(true);
        window.findChild<QPushButton *>(QStringLiteral("cxButton6"))->click();
        std::printf("vintrak-demo-shot: the consent form went to %s\n", qPrintable(printers->currentText()));
        QApplication::exit(0);
    };

    // The checklist is modal: a timer of the event loop inside it takes the picture.
    QTimer checklistShown;
    QObject::connect(&checklistShown, &QTimer::timeout, &application, [&] {
        auto *checklist = qobject_cast<ChecklistWindow *>(QApplication::activeModalWidget());
        if (!checklist)
            return;
        checklistShown.stop();
        QTimer::singleShot(500ms, checklist, [&, checklist] {
            status = checklist->grab().save(picture) ? 0 : 1;
            checklist->reject();
            QTimer::singleShot(0, &application, [&] {
                if (status == 0 && printConsentForm)
                    printTheConsentForm();
                else
                    QApplication::exit(status);
            });
        });
    });

    QTimer recordsLoaded;
    QObject::connect(&recordsLoaded, &QTimer::timeout, &application, [&] {
        if (!window.datasets().pp_special_cds.isActive())
            return;
        recordsLoaded.stop();
        checklistShown.start(50);
        QTimer::singleShot(
            0, &window, [&] { window.findChild<QPushButton *>(QStringLiteral("cxButton4"))->click(); });
    });
    recordsLoaded.start(100);

    window.show();
    const int result = application.exec();
    window.hide(); // no close: the demo's options file stays as the program left it
    return result;
}
