#pragma once

#include "platform/dfm/DfmObject.h"
#include "platform/ini/CodePage.h"

#include <QByteArray>
#include <QByteArrayView>

namespace vintrak::platform::dfm {

struct DfmReadOptions;
struct DfmStreamItem;

// Reads the binary form ("TPF0"), with or without the old resource header in
// front. Whatever follows the root object is ignored.
class DfmBinaryReader {
public:
    // The first bytes of the resource header: 0xFF, then the resource type 10.
    static constexpr QByteArrayView kResourceHeaderStart { "\xFF\x0A\x00", 3 };

    DfmBinaryReader(const QByteArray &data, const DfmReadOptions &options);

    DfmObject read();
    std::vector<DfmStreamItem> readItemStream();

private:
    void skipResourceHeader();
    DfmObject readObject(int depth);
    std::vector<DfmProperty> readProperties(int depth);
    DfmValue readValue(int depth);
    DfmValue readValue(quint8 tag, int depth);
    qint64 readInteger(quint8 tag);
    QByteArray readShortString();
    QString readAnsi(qint64 size);
    QString readName();
    QByteArray readBytes(qint64 count);
    quint8 readByte();
    quint8 peekByte() const;
    qint64 readSigned(int size);
    quint64 readUnsigned(int size);
    void checkDepth(int depth) const;
    [[noreturn]] void fail(const QString &message) const; // at the current byte
    [[noreturn]] void failAt(qsizetype offset, const QString &message) const;

    QByteArray m_data;
    ini::CodePage m_codePage;
    qsizetype m_pos = 0;
    qsizetype m_end = 0;
};

} // namespace vintrak::platform::dfm
