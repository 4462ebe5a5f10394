/*
 * Writes one stream as a compound file, laid out as the header, the stream's data from sector 0,
 * one directory sector, then the mini FAT, FAT and DIFAT sectors in that order. The code first
 * sizes each region, then builds the FAT chains, the header and the two directory entries, and
 * writes everything in file order. A stream under 4,096 bytes is counted in 64-byte mini sectors,
 * so the data region then holds the root entry's mini stream. The first short write makes the
 * result false and skips the writes after it.
 */
#include "platform/xls/CompoundFile.h"

#include <QIODevice>
#include <QList>
#include <QtEndian>

namespace vintrak::platform::xls {

namespace {

    constexpr quint32 kFreeSector = 0xFFFFFFFF;
    constexpr quint32 kEndOfChain = 0xFFFFFFFE;
    constexpr quint32 kFatSector = 0xFFFFFFFD;
    constexpr quint32 kDifatSector = 0xFFFFFFFC;
    constexpr quint32 kNoEntry = 0xFFFFFFFF;

    constexpr int kSectorSize = 512;
    constexpr int kMiniSectorSize = 64;
    constexpr int kMiniStreamCutoff = 4096;
    constexpr int kIdsPerSector = kSectorSize / 4;
    constexpr int kHeaderDifatIds = 109;
    constexpr int kDirectoryEntrySize = 128;

    int unitsFor(qint64 bytes, int unit)
    {
        // Rounds up, so unitsFor(100, 64) is 2 and unitsFor(0, 64) is 0.
        return int((bytes + unit - 1) / unit);
    }

    void put16(QByteArray &bytes, int offset, quint16 value)
    {
        qToLittleEndian(value, bytes.data() + offset);
    }
    void put32(QByteArray &bytes, int offset, quint32 value)
    {
        qToLittleEndian(value, bytes.data() + offset);
    }

    // A sector of ids, unused ones free.
    QByteArray idSector(const QList<quint32> &ids, int first)
    {
        // The fill of 0xFF bytes leaves every slot past the end of ids reading as kFreeSector.
        QByteArray sector(kSectorSize, '\xFF');
        for (int i = 0; i < kIdsPerSector && first + i < ids.size(); ++i)
            put32(sector, i * 4, ids[first + i]);
        return sector;
    }

    // A chain of count sectors from first, ending the chain, written into a table of ids.
    void chain(QList<quint32> &table, int first, int count)
    {
        // For example, chain(t, 5, 3) sets t[5]=6, t[6]=7 and t[7]=kEndOfChain; a count of 0
        // writes nothing.
        for (int i = 0; i < count; ++i)
            table[first + i] = i + 1 < count ? quint32(first + i + 1) : kEndOfChain;
    }

    void putEntry(QByteArray &sector, int index, const QString &name, quint8 type, quint32 child,
        quint32 start, quint32 size)
    {
        const int base = index * kDirectoryEntrySize;
        for (int i = 0; i < name.size(); ++i)
            put16(sector, base + i * 2, name[i].unicode());
        // The length counts the terminating null in bytes, so "Root Entry" (10 characters) gives
        // 22; the zero-filled sector already holds that null.
        put16(sector, base + 64, quint16((name.size() + 1) * 2));
        sector[base + 66] = char(type);
        sector[base + 67] = 1; // black: a tree of one node per level needs no balancing
        put32(sector, base + 68, kNoEntry);
        put32(sector, base + 72, kNoEntry);
        put32(sector, base + 76, child);
        put32(sector, base + 116, start);
        put32(sector, base + 120, size);
    }

    // A name and type of zero come from the zero-filled sector; only the sibling and child links
    // need kNoEntry.
    void putEmptyEntry(QByteArray &sector, int index)
    {
        const int base = index * kDirectoryEntrySize;
        put32(sector, base + 68, kNoEntry);
        put32(sector, base + 72, kNoEntry);
        put32(sector, base + 76, kNoEntry);
    }

    bool write(QIODevice &out, QByteArrayView bytes)
    {
        // A partial write counts as a failure.
        return out.write(bytes.data(), bytes.size()) == bytes.size();
    }

} // namespace

bool writeCompoundFile(QIODevice &out, const QString &streamName, const QList<QByteArrayView> &pieces)
{
    // The name field is 64 bytes, so 31 UTF-16 characters leave room for the null.
    Q_ASSERT(!streamName.isEmpty() && streamName.size() <= 31);
    qint64 streamSize = 0;
    for (QByteArrayView piece : pieces)
        streamSize += piece.size();

    // For example, 1,000 bytes gives 16 mini sectors, 1,024 data bytes, 2 data sectors and 1 mini
    // FAT sector; 5,000 bytes gives no mini sectors and 10 data sectors.
    const bool mini = streamSize < kMiniStreamCutoff;
    const int miniSectors = mini ? unitsFor(streamSize, kMiniSectorSize) : 0;
    const qint64 dataBytes = mini ? qint64(miniSectors) * kMiniSectorSize : streamSize;
    const int dataSectors = unitsFor(dataBytes, kSectorSize);
    const int miniFatSectors = unitsFor(miniSectors, kIdsPerSector);
    const int directorySectors = 1;

    // The FAT maps every sector, its own included, so its size is found by iteration.
    int fatSectors = 0;
    int difatSectors = 0;
    // In the 1,000-byte case the first pass counts 4 sectors and gets 1 FAT sector; the second
    // pass counts 5, still 1, and stops.
    for (;;) {
        const int total = dataSectors + directorySectors + miniFatSectors + fatSectors + difatSectors;
        const int fat = unitsFor(total, kIdsPerSector);
        // Each DIFAT sector holds 127 FAT ids, because its last slot links to the next DIFAT
        // sector.
        const int difat = fat > kHeaderDifatIds ? unitsFor(fat - kHeaderDifatIds, kIdsPerSector - 1) : 0;
        if (fat == fatSectors && difat == difatSectors)
            break;
        fatSectors = fat;
        difatSectors = difat;
    }
    const int directoryStart = dataSectors;
    const int miniFatStart = directoryStart + directorySectors;
    const int fatStart = miniFatStart + miniFatSectors;
    const int difatStart = fatStart + fatSectors;

    // The FAT spans whole sectors, so entries past the last sector stay free.
    QList<quint32> fat(fatSectors * kIdsPerSector, kFreeSector);
    // In the mini case this chain is the root's mini stream, not the stream itself.
    chain(fat, 0, dataSectors);
    chain(fat, directoryStart, directorySectors);
    chain(fat, miniFatStart, miniFatSectors);
    for (int i = 0; i < fatSectors; ++i)
        fat[fatStart + i] = kFatSector;
    for (int i = 0; i < difatSectors; ++i)
        fat[difatStart + i] = kDifatSector;

    QByteArray header(kSectorSize, '\0');
    put32(header, 0, 0xE011CFD0); // the signature D0 CF 11 E0 A1 B1 1A E1
    put32(header, 4, 0xE11AB1A1);
    put16(header, 24, 0x003E);
    put16(header, 26, 0x0003);
    put16(header, 28, 0xFFFE);
    put16(header, 30, 9); // 512-byte sectors
    put16(header, 32, 6); // 64-byte mini sectors
    put32(header, 44, fatSectors);
    put32(header, 48, directoryStart);
    put32(header, 56, kMiniStreamCutoff);
    put32(header, 60, miniFatSectors ? quint32(miniFatStart) : kEndOfChain);
    put32(header, 64, miniFatSectors);
    put32(header, 68, difatSectors ? quint32(difatStart) : kEndOfChain);
    put32(header, 72, difatSectors);
    // The header lists only the first 109 FAT sectors; the DIFAT sectors list the rest.
    for (int i = 0; i < kHeaderDifatIds; ++i)
        put32(header, 76 + i * 4, i < fatSectors ? quint32(fatStart + i) : kFreeSector);

    QByteArray directory(kSectorSize, '\0');
    const quint32 miniStreamSize = mini ? quint32(dataBytes) : 0;
    // Root is type 5, and its child, entry 1, is the stream; the root starts at sector 0 only when
    // a mini stream exists.
    putEntry(
        directory, 0, QStringLiteral("Root Entry"), 5, 1, miniStreamSize ? 0 : kEndOfChain, miniStreamSize);
    // Start 0 is sector 0, or mini sector 0 for a small stream; an empty stream has no mini
    // sectors and gets kEndOfChain.
    putEntry(directory, 1, streamName, 2, kNoEntry, streamSize == 0 ? kEndOfChain : 0, quint32(streamSize));
    for (int i = 2; i < kSectorSize / kDirectoryEntrySize; ++i)
        putEmptyEntry(directory, i);

    bool written = write(out, header);
    for (QByteArrayView piece : pieces)
        written = written && write(out, piece);
    // Zeros fill out the last data sector, for example 2 × 512 − 1,000 = 24 bytes; the writes must
    // follow the region order above.
    written = written && write(out, QByteArray(qsizetype(dataSectors) * kSectorSize - streamSize, '\0'))
        && write(out, directory);
    // The stream's mini sectors are chained in order from 0.
    QList<quint32> miniFat(miniFatSectors * kIdsPerSector, kFreeSector);
    chain(miniFat, 0, miniSectors);
    for (int i = 0; i < miniFatSectors; ++i)
        written = written && write(out, idSector(miniFat, i * kIdsPerSector));
    for (int i = 0; i < fatSectors; ++i)
        written = written && write(out, idSector(fat, i * kIdsPerSector));

    // Each DIFAT sector lists the FAT sectors after the header's 109, then the next DIFAT sector.
    for (int i = 0; i < difatSectors; ++i) {
        QList<quint32> ids(kIdsPerSector, kFreeSector);
        for (int k = 0; k < kIdsPerSector - 1; ++k) {
            const int fatIndex = kHeaderDifatIds + i * (kIdsPerSector - 1) + k;
            if (fatIndex < fatSectors)
                ids[k] = fatStart + fatIndex;
        }
        // The last slot chains to the next DIFAT sector, or ends the chain.
        ids[kIdsPerSector - 1] = i + 1 < difatSectors ? quint32(difatStart + i + 1) : kEndOfChain;
        written = written && write(out, idSector(ids, 0));
    }
    return written;
}

} // namespace vintrak::platform::xls
