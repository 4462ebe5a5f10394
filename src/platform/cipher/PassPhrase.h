#pragma once

#include <QString>

#include <stdexcept>

namespace vintrak::platform::cipher {

class PassPhraseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The settings pass phrase belongs to the deployment and lives in a file of its
// own (UTF-8, one line). There is no built-in phrase to fall back on, so a
// missing, unreadable or empty file is an error.
QString readPassPhrase(const QString &path);

} // namespace vintrak::platform::cipher
