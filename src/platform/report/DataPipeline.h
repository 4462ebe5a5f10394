#pragma once

#include "platform/dataset/DataPacket.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace vintrak::platform::report {

// The cursor a report reads its rows through; layouts name pipelines by user name
// ("DBPipeline", "DBPipeLineLink1").
class DataPipeline {
public:
    virtual ~DataPipeline() = default;

    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    // The row a look-ahead returns to.
    virtual qsizetype position() const = 0;
    virtual void setPosition(qsizetype row) = 0;
    virtual bool hasField(const QString &field) const = 0;
    virtual QStringList fieldNames() const = 0;
    // The current row's value; an invalid QVariant for an unknown field or past the end.
    virtual QVariant value(const QString &field) const = 0;
};

// The rows of a data packet (a query result or a packet file), without regard to letter case in
// field names.
class PacketPipeline final : public DataPipeline {
public:
    explicit PacketPipeline(dataset::DataPacket packet);

    void first() override { m_row = 0; }
    void next() override { ++m_row; }
    bool eof() const override { return m_row >= m_packet.rows.size(); }
    qsizetype position() const override { return m_row; }
    void setPosition(qsizetype row) override { m_row = row; }
    bool hasField(const QString &field) const override { return m_packet.fieldIndex(field) >= 0; }
    QStringList fieldNames() const override;
    QVariant value(const QString &field) const override;

private:
    dataset::DataPacket m_packet;
    qsizetype m_row = 0;
};

} // namespace vintrak::platform::report
