#pragma once

#include "platform/report/ReportLayout.h"

#include <QPageLayout>

namespace vintrak::platform::reportdevices {

// The paper of a layout as Qt describes it, without margins: the pages carry their own.
QPageLayout pageLayoutOf(const report::PageSetup &page);

} // namespace vintrak::platform::reportdevices
