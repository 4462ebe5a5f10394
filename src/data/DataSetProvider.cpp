#include "data/DataSetProvider.h"

namespace vintrak {

DataSetProvider::DataSetProvider(QObject *parent)
    : QObject(parent)
{
}

} // namespace vintrak
