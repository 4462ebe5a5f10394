#include "platform/cipher/Rc4.h"

#include <array>
#include <numeric>
#include <stdexcept>
#include <utility>

namespace vintrak::platform::cipher {

QByteArray rc4(QByteArrayView key, QByteArrayView data)
{
    if (key.isEmpty())
        throw std::invalid_argument("RC4 needs a key of at least one byte");
    std::array<quint8, 256> state;
    std::iota(state.begin(), state.end(), 0);
    quint8 j = 0;
    for (int i = 0; i < 256; ++i) {
        j += state[i] + quint8(key[i % key.size()]);
        std::swap(state[i], state[j]);
    }

    QByteArray result(data.size(), Qt::Uninitialized);
    quint8 i = 0;
    j = 0;
    for (qsizetype n = 0; n < data.size(); ++n) {
        ++i;
        j += state[i];
        std::swap(state[i], state[j]);
        result[n] = char(quint8(data[n]) ^ state[quint8(state[i] + state[j])]);
    }
    return result;
}

} // namespace vintrak::platform::cipher
