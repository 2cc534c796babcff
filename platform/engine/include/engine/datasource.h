// Links data-aware consumers (pipelines, controls) to a dataset.
#pragma once

#include "engine/dataset.h"

#include <QObject>
#include <QPointer>

namespace engine {

class TDataSource : public QObject {
    Q_OBJECT
public:
    explicit TDataSource(QObject* owner = nullptr);

    TDataSet* DataSet() const { return dataSet_; }
    void SetDataSet(TDataSet* dataSet);
    TDataSetState State() const;    // dsInactive when no dataset

signals:
    void StateChange();             // the dataset opened, closed or changed state
    void DataChange(TField* field); // a field changed (nullptr: another record or all of it)
    void DataSetChanged();          // another dataset was assigned

private:
    QPointer<TDataSet> dataSet_;
    QList<QMetaObject::Connection> links_;
};

}  // namespace engine
