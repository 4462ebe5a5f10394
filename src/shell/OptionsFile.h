#pragma once

#include <QString>

#include <optional>

namespace vintrak {

// The four option boxes of the main window.
struct StartOptions {
    bool Auto_close = false;
    bool CVD_Risk_show = false;
    bool CVD_Risk_show2 = false;
    bool ipt_oper_show = false;

    bool operator==(const StartOptions &) const = default;
};

// The options file MORVIK.ini of the workstation's user, section BEGIN. Once the file
// exists Auto_close is on at every start, whatever its key says (the close always stores
// "Y"); the other boxes are on only for the exact text "Y".
class OptionsFile {
public:
    explicit OptionsFile(QString path);

    QString path() const { return m_path; }

    // The boxes as the file sets them; none when there is no file.
    std::optional<StartOptions> read() const;
    // Stores the boxes; other keys and lines of the file stay. Throws ini::IniError when
    // the file cannot be written.
    void write(const StartOptions &options) const;

private:
    QString m_path;
};

} // namespace vintrak
