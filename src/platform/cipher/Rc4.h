#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace vintrak::platform::cipher {

// RC4 from the first keystream byte: every call starts a fresh keystream, so
// the same key and data always give the same result. Enciphers and deciphers.
QByteArray rc4(QByteArrayView key, QByteArrayView data);

} // namespace vintrak::platform::cipher
