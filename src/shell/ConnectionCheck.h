#pragma once

#include "data/YarvDM.h"

#include <QString>

namespace vintrak {

class ConnectionSettingsFile;

// Opens a connection of its own with the values and closes it again. The server's reason
// when it does not open, with the password blotted out; empty when it opened.
QString connectionFailure(const ConnectionValues &values);

// The connection dialog's check after it saved the file: use_UTF8 and hn_length go to the
// session (hn_length also to the data module), then the values just entered are tried. A
// failure is shown; the data module's own connections are left as they are (saved values
// take effect at the next start). Throws format::ConvertError when hn_length is no whole
// number.
void CheckConnection_qiv(TYarvDM &dm, const ConnectionSettingsFile &file, const ConnectionValues &entered);

} // namespace vintrak
