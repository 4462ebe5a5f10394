#pragma once

#include <QColor>

namespace vintrak::platform::datawidgets {

// A colour as stored forms and Zenvir's tables hold it: an integer $00BBGGRR, red in the
// lowest byte. The high byte is not read (system and special colours are the forms' own).
inline QColor colourOfStoredValue(quint32 value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

} // namespace vintrak::platform::datawidgets
