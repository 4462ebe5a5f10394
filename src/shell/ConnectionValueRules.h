#pragma once

#include "platform/error/Error.h"

#include <QList>
#include <QString>

namespace vintrak {

// The shape an enciphered connection value must have. A value deciphered under another pass
// phrase is random bytes, which seldom take these shapes, so they tell a wrong phrase from a
// right one. The password has no shape: any text may be one, and the server judges it.
enum class ValueShape {
    Typed, // what a person types in a one-line box: no control character, Thai marks on a consonant
    Digits, // one or more of 0-9
    Any,
};

struct EncipheredKey {
    QString key; // as the file names it
    QString label; // the connection dialog's box
    ValueShape shape;
};

// The five enciphered values, in the order the program has always read them: password,
// user, host, database, port.
const QList<EncipheredKey> &encipheredKeys();

bool hasShape(ValueShape shape, const QString &value);

// A value that the settings file could not give back as it was entered.
class RefusedSettingError : public platform::error::Error {
public:
    using Error::Error;
};

// Throws RefusedSettingError naming `label` for a value that would not read back: a line
// break in any value (the file holds one line per key), a character outside code page 874,
// or a value without its shape.
void checkStorable(const QString &label, ValueShape shape, const QString &value);

} // namespace vintrak
