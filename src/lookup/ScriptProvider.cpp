#include "lookup/ScriptProvider.h"

#include "data/DataSetProvider.h"
#include "data/YarvDM.h"

namespace vintrak {

DataSetProvider &addScriptProvider(TYarvDM &dm, QObject &window)
{
    auto *provider = new DataSetProvider(&window);
    provider->setObjectName(QStringLiteral("DataSetProvider1"));
    dm.BindScriptProvider(window);
    provider->setRequestHandler(
        [&dm, provider](const QVariant &request) { dm.ScriptProviderDataRequest(*provider, request); });
    return *provider;
}

} // namespace vintrak
