#pragma once

#include <QObject>
#include <QVariant>

#include <functional>
#include <variant>

namespace vintrak {

namespace platform::dataset {
    class ClientDataset;
}

class QueryObject;

// A form's dataset provider: the dataset whose statement a client's data requests set, and
// how the client's changes would be stored. Forms that scripts may use hold one named
// "DataSetProvider1", which BindScriptProvider ties to the data module.
class DataSetProvider final : public QObject {
    Q_OBJECT
public:
    using Dataset = std::variant<std::monostate, QueryObject *, platform::dataset::ClientDataset *>;
    // Which fields locate a changed row: its key fields, or all of them.
    enum class UpdateMode { KeyFields, AllFields };

    explicit DataSetProvider(QObject *parent = nullptr);

    Dataset dataset() const { return m_dataset; }
    void setDataset(Dataset dataset) { m_dataset = dataset; }
    // False: changes are stored by statements the provider writes, not through the dataset.
    bool resolvesThroughDataset() const { return m_resolvesThroughDataset; }
    void setResolvesThroughDataset(bool through) { m_resolvesThroughDataset = through; }
    UpdateMode updateMode() const { return m_updateMode; }
    void setUpdateMode(UpdateMode mode) { m_updateMode = mode; }

    // A client's data request (a statement text) goes to the handler that the owning form
    // sets; without one it does nothing. The handler's errors reach the client.
    using RequestHandler = std::function<void(const QVariant &request)>;
    void setRequestHandler(RequestHandler handler) { m_requestHandler = std::move(handler); }
    void requestData(const QVariant &request) const
    {
        if (m_requestHandler)
            m_requestHandler(request);
    }

private:
    Dataset m_dataset;
    RequestHandler m_requestHandler;
    bool m_resolvesThroughDataset = true;
    UpdateMode m_updateMode = UpdateMode::KeyFields;
};

} // namespace vintrak
