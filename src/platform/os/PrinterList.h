#pragma once

#include <QStringList>

namespace vintrak::platform::os {

// The names of the printers installed on the workstation. The report devices,
// which may use the printing module, provide it.
class PrinterList {
public:
    virtual ~PrinterList() = default;

    virtual QStringList printerNames() const = 0;
};

} // namespace vintrak::platform::os
