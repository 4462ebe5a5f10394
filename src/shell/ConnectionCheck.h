#pragma once

#include "data/YarvDM.h"

#include <QString>

namespace vintrak {

class ConnectionSettingsFile;

// Opens a connection of its own with the values and closes it again. The server's reason
// when it does not open, with the password blotted out; empty when it opened.
QString connectionFailure(const ConnectionValues &values);

// The connection dialog's check after it saved the file: use_UTF8 and hn_length go to the
// session (hn_length also to the data module), then the values just entered are tried on a
// connection of their own. Values that connect become the data module's from then on; a
// failure is shown and leaves the data module's connections as they were. Throws
// format::ConvertError when hn_length is no whole number.
void CheckConnection_qiv(TYarvDM &dm, const ConnectionSettingsFile &file, const ConnectionValues &entered);

// A server's message with the password, should it hold it, blotted out.
QString withoutPassword(QString text, const QString &password);

} // namespace vintrak
