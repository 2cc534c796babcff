/*
 * Ties an object to one dataset at a time: a change of dataset cuts the old signal links, makes
 * new ones and announces it; without a dataset the state reads as inactive.
 */
#include "engine/datasource.h"

namespace engine {

TDataSource::TDataSource(QObject* owner) : QObject(owner) {}

void TDataSource::SetDataSet(TDataSet* dataSet)
{
    if (dataSet == dataSet_)
        return;
    for (const QMetaObject::Connection& c : links_)
        disconnect(c);
    links_.clear();
    dataSet_ = dataSet;
    if (dataSet) {
        links_.append(connect(dataSet, &TDataSet::StateChanged, this, &TDataSource::StateChange));
        links_.append(connect(dataSet, &TDataSet::DataChanged, this, &TDataSource::DataChange));
    }
    emit DataSetChanged();
}

TDataSetState TDataSource::State() const
{
    return dataSet_ ? dataSet_->State() : TDataSetState::dsInactive;
}

}  // namespace engine
