#pragma once

#include <QString>

namespace vintrak::platform::os {

using KeyboardLayoutHandle = quintptr;

inline constexpr auto kThaiLayoutId = "0000041e";
inline constexpr auto kUsEnglishLayoutId = "00000409";

// The two layouts the program switches between, as loaded at start-up.
struct InputLanguageLayouts {
    KeyboardLayoutHandle thai = 0;
    KeyboardLayoutHandle usEnglish = 0;
};

// Switching the keyboard layout of the workstation.
class KeyboardLayouts {
public:
    virtual ~KeyboardLayouts() = default;

    // Loads the layout named by its identifier ("0000041e") and makes it the
    // active one; 0 when the system keeps no such layout.
    virtual KeyboardLayoutHandle load(const QString &identifier) = 0;
    virtual void activate(KeyboardLayoutHandle layout) = 0;
};

// On a Linux desktop the session owns the layouts and the user switches them
// there; the program leaves them as they are.
class SystemKeyboardLayouts final : public KeyboardLayouts {
public:
    KeyboardLayoutHandle load(const QString &) override { return 0; }
    void activate(KeyboardLayoutHandle) override { }
};

} // namespace vintrak::platform::os
