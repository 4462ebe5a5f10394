#pragma once

#include "platform/error/Error.h"

#include <QString>

namespace vintrak::platform::cipher {

class PassPhraseError : public error::Error {
public:
    using Error::Error;
};

// The settings pass phrase belongs to the deployment and lives in a file of its
// own (UTF-8, one line). Blanks and the line break at its end are not part of it:
// an editor that leaves a space there must not derive another key. There is no
// built-in phrase to fall back on, so a missing or unreadable file, or one that
// holds nothing else, is an error naming the file.
QString readPassPhrase(const QString &path);

// A phrase as it was typed or stored: without its trailing blanks and line break.
QString trimmedPassPhrase(QString phrase);

} // namespace vintrak::platform::cipher
