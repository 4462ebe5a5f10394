#pragma once

#include "platform/dfm/DfmObject.h"
#include "platform/dfm/FormatError.h"

#include <QByteArray>

namespace vintrak::platform::dfm {

struct DfmReadOptions {
    // The code page of ANSI bytes (an iconv name): raw bytes inside quotes of old
    // text files and the String values of the binary form. Bytes that are no text in
    // it are refused. A text file with a UTF-8 byte-order mark is read as UTF-8
    // whatever this says.
    QByteArray codePage = "CP874";
};

// One item of a stream nested in a binary value, as a layout's ProgramStream holds its programs.
struct DfmStreamItem {
    QString className;
    std::vector<DfmProperty> properties;
};

// The binary form starts with "TPF0" or with the resource header in front of it.
bool isBinaryDfm(const QByteArray &data);

// Reads either form into one object tree; throws FormatError.
DfmObject readDfm(const QByteArray &data, const DfmReadOptions &options = {});
DfmObject readDfmText(const QByteArray &data, const DfmReadOptions &options = {});
DfmObject readDfmBinary(const QByteArray &data, const DfmReadOptions &options = {});
// items -> {01 string-value properties} 00, in the binary form's tags; offsets count from the
// value's first byte.
std::vector<DfmStreamItem> readDfmItemStream(const QByteArray &data, const DfmReadOptions &options = {});

// The bytes of a text file that the readers of both stream forms' text and of script units take
// back as `text`: UTF-8, with its byte-order mark when the text needs more than ASCII, since
// unmarked bytes above ASCII are read in the workstation's code page.
QByteArray markedUtf8(const QString &text);

} // namespace vintrak::platform::dfm
