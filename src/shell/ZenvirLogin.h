#pragma once

#include <QString>

namespace vintrak {

class TYarvDM;

// The lower-case hexadecimal MD5 digest of a password, as Zenvir stores it in opduser.passweb.
QString passwebDigest(const QString &password);

enum class LoginResult { UnknownUser, WrongPassword, LoggedIn };

struct LoginAttempt {
    LoginResult result = LoginResult::UnknownUser;
    QString fullName; // opduser.name of a login that succeeded
};

// Checks a Zenvir login name and web password. The password travels only as its digest, and
// both values are bound. The database finds the row without regard to letter case; the stored
// digest must then equal ours exactly. A login that succeeds becomes the session's login (the
// row's loginname, not the typed text) with its full name, the hospital code and, when Zenvir
// has one for it, its online id. Raises DataError when the user's row or the hospital code
// cannot be read.
LoginAttempt logIn(TYarvDM &dm, const QString &loginName, const QString &password);

} // namespace vintrak
