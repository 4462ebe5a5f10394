#pragma once

#include "platform/error/Error.h"

#include <QString>

namespace vintrak::platform::cipher {

class PassPhraseError : public error::Error {
public:
    using Error::Error;
};

// The settings pass phrase belongs to the deployment and lives in a file of its
// own (UTF-8, one line). There is no built-in phrase to fall back on, so a
// missing, unreadable or empty file is an error.
QString readPassPhrase(const QString &path);

} // namespace vintrak::platform::cipher
