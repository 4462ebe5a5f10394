#pragma once

#include <QString>

namespace vintrak {

// A phonetic key of a Thai given name or surname, so that names written differently but spoken
// alike share it: the sound group of the first consonant, then one code per further letter and
// mark. Empty for an empty or blank name.
QString ThaiSoundexCode(const QString &name);

} // namespace vintrak
