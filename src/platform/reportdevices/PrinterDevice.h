#pragma once

#include "platform/os/PrinterList.h"
#include "platform/report/DisplayList.h"

#include <QString>
#include <QStringList>

namespace vintrak::platform::reportdevices {

// The printers of the workstation as the printing system (CUPS) knows them.
class QtPrinterList final : public os::PrinterList {
public:
    QStringList printerNames() const override;
    QString defaultPrinterName() const;
};

// The printer a report goes to: the named one when it is installed (its name matched without
// regard to case, as the printing system matches it), otherwise (a missing or a blank name) the
// default one, or the first installed when none is the default. Empty when no printer is
// installed at all.
QString choosePrinter(const QString &requested, const QStringList &installed, const QString &defaultPrinter);

// Prints the pages on the printer that choosePrinter gives and returns its name. Throws
// ReportError when no printer is installed, the printer does not accept jobs now, or the job
// cannot be started.
QString printDocument(const report::Document &document, const QString &printerName);

} // namespace vintrak::platform::reportdevices
