#pragma once

#include "platform/report/DisplayList.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

namespace vintrak {

class TPrintStatusForm;

// Where the report runner sends a run's pages: the screen and the printers for the program,
// a recorder for tests.
class ReportOutput {
public:
    virtual ~ReportOutput() = default;

    // Shows the pages in a modal preview and returns when it closes. Its Print asks `mayPrint`
    // first and prints nothing when that answers false.
    virtual void preview(const platform::report::Document &document, const std::function<bool()> &mayPrint)
        = 0;
    // Prints the pages on the named printer (missing or blank: the default one). Throws
    // ReportError when there is no printer or the job cannot start.
    virtual void print(const platform::report::Document &document, const QString &printerName) = 0;

    // The print status popup naming the printer a print on `printerName` goes to, on top of
    // everything while a printing attempt works. Each print has its own: a print started inside
    // another opens one more, and closePrintStatus closes the newest (harmless when none is shown).
    virtual void showPrintStatus(const QString &printerName) = 0;
    virtual void closePrintStatus() = 0;
};

// The program's output: the preview dialog, the printers of the workstation and the popup.
class ScreenReportOutput final : public ReportOutput {
public:
    ScreenReportOutput();
    ~ScreenReportOutput() override;

    void preview(const platform::report::Document &document, const std::function<bool()> &mayPrint) override;
    void print(const platform::report::Document &document, const QString &printerName) override;
    void showPrintStatus(const QString &printerName) override;
    void closePrintStatus() override;

private:
    std::vector<QPointer<TPrintStatusForm>> m_popups; // the newest last
};

} // namespace vintrak
