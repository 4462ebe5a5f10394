#pragma once

#include <QIcon>

namespace vintrak {

// The pictures of the main window's picture buttons, drawn here, each saying what its
// button opens.
enum class ButtonPicture {
    AllScreenings, // a clipboard of ticked lines: the checklist of every screening
    Elderly, // an old person with a cane
    Smoking, // a lit cigarette
    ChildDevelopment, // a child's building blocks
    Alcohol, // a bottle and a glass
    NcdRemission, // a heart with a pulse line
};

QIcon buttonPicture(ButtonPicture picture);

} // namespace vintrak
