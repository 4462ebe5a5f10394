#pragma once

class QObject;

namespace vintrak {

class DataSetProvider;
class TYarvDM;

// Gives a window that scripts may use its provider "DataSetProvider1": bound to the data
// module's script query (BindScriptProvider), its data requests answered by
// ScriptProviderDataRequest. The window's own lists do not load through it.
DataSetProvider &addScriptProvider(TYarvDM &dm, QObject &window);

} // namespace vintrak
