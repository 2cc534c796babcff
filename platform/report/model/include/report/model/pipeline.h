// Data pipelines: the report's view of a dataset. A pipeline navigates its
// records and hands out the fields of the current one; its TppField children
// describe the fields (stored in templates unless created from the open
// dataset by AutoCreateFields).
#pragma once

#include "report/model/component.h"
#include "report/model/types.h"

#include "engine/datasource.h"

#include "report/draw/textlayout.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <memory>


class TppField : public TppComponent {
    Q_OBJECT
    Q_PROPERTY(bool AutoSearch READ AutoSearch WRITE setAutoSearch)
    Q_PROPERTY(model::TppDataType DataType READ DataType WRITE setDataType)
    Q_PROPERTY(int DisplayWidth READ DisplayWidth WRITE setDisplayWidth)
    Q_PROPERTY(QString FieldAlias READ FieldAlias WRITE setFieldAlias)
    Q_PROPERTY(int FieldLength READ FieldLength WRITE setFieldLength)
    Q_PROPERTY(QString FieldName READ FieldName WRITE setFieldName)
    Q_PROPERTY(bool Linkable READ Linkable WRITE setLinkable)
    Q_PROPERTY(bool Mandatory READ Mandatory WRITE setMandatory)
    Q_PROPERTY(int Position READ Position WRITE setPosition)
    Q_PROPERTY(bool Searchable READ Searchable WRITE setSearchable)
    Q_PROPERTY(int SelectOrder READ SelectOrder WRITE setSelectOrder)
    Q_PROPERTY(bool Sortable READ Sortable WRITE setSortable)
    Q_PROPERTY(QString TableName READ TableName WRITE setTableName)

public:
    Q_INVOKABLE explicit TppField(QObject* owner = nullptr);

    bool AutoSearch() const { return m_autoSearch; }
    void setAutoSearch(bool v);
    model::TppDataType DataType() const { return m_dataType; }
    void setDataType(model::TppDataType v);
    int DisplayWidth() const { return m_displayWidth; }
    void setDisplayWidth(int v);
    QString FieldAlias() const { return m_fieldAlias; }
    void setFieldAlias(const QString& v);
    int FieldLength() const { return m_fieldLength; }
    void setFieldLength(int v);
    QString FieldName() const { return m_fieldName; }
    void setFieldName(const QString& v);
    bool Linkable() const { return m_linkable; }
    void setLinkable(bool v);
    bool Mandatory() const { return m_mandatory; }
    void setMandatory(bool v);
    int Position() const { return m_position; }
    void setPosition(int v);
    bool Searchable() const { return m_searchable; }
    void setSearchable(bool v);
    int SelectOrder() const { return m_selectOrder; }
    void setSelectOrder(int v);
    bool Sortable() const { return m_sortable; }
    void setSortable(bool v);
    QString TableName() const { return m_tableName; }
    void setTableName(const QString& v);

    // True for a field made from the open dataset (never stored).
    bool AutoCreated() const { return m_autoCreated; }
    void setAutoCreated(bool v) { m_autoCreated = v; }

protected:
    // Also tells the pipeline, whose FieldsChanged the designer follows.
    void PropertyChanged() override;

private:
    bool m_autoSearch = false;
    model::TppDataType m_dataType = model::dtString;
    int m_displayWidth = 0;
    QString m_fieldAlias;
    int m_fieldLength = 0;
    QString m_fieldName;
    bool m_linkable = true;
    bool m_mandatory = false;
    int m_position = 0;
    bool m_searchable = true;
    int m_selectOrder = -1;
    bool m_sortable = true;
    QString m_tableName;
    bool m_autoCreated = false;
};

// The pipeline interface the report, its components and the template storage
// use. The base class has no data: it is closed and empty.
class TppDataPipeline : public TppComponent {
    Q_OBJECT
    Q_PROPERTY(bool AutoCreateFields READ AutoCreateFields WRITE setAutoCreateFields)
    Q_PROPERTY(bool Visible READ Visible WRITE setVisible)

public:
    Q_INVOKABLE explicit TppDataPipeline(QObject* owner = nullptr);

    bool AutoCreateFields() const { return m_autoCreateFields; }
    void setAutoCreateFields(bool v);
    // False: not offered to the user as data for reports.
    bool Visible() const { return m_visible; }
    void setVisible(bool v);

    bool CanHold(const TppComponent* child) const override;
    QList<TppComponent*> StreamedChildren() const override;
    QList<TppField*> Fields() const { return ChildrenOfType<TppField>(); }
    // The pipeline field describing `fieldName` (letter case ignored), or nullptr.
    TppField* FieldForName(const QString& fieldName) const;

    // Navigation. Open and Close may fail with EDataError.
    virtual void Open() {}
    virtual void Close() {}
    virtual bool Active() const { return false; }
    virtual void First() {}
    virtual void Next() {}
    virtual bool Eof() const { return true; }
    virtual bool Bof() const { return true; }
    virtual int RecordCount() const { return 0; }

    // Names of the fields the pipeline can supply (of the open dataset, or the
    // stored fields while closed).
    virtual QStringList FieldNames() const;
    // The current record's value as text; empty when the pipeline cannot
    // supply the field; EDataError when the data layer fails.
    virtual QString GetFieldAsString(const QString& fieldName) const;
    // The current record's value; invalid when the field cannot be supplied.
    virtual QVariant GetFieldValue(const QString& fieldName) const;
    // The field's data type; dtNotKnown when there is no such field.
    virtual model::TppDataType GetFieldDataType(const QString& fieldName) const;
    // The current record's value as a text read in pieces, for long memos
    // (by default over GetFieldAsString).
    virtual std::shared_ptr<const TppTextSource> GetFieldTextSource(const QString& fieldName) const;
    // Goes to the record `index` steps after the first (by default from the
    // first, one step at a time).
    virtual void MoveTo(int index);

    // Writing, for the template storage. The base refuses with EDataError.
    virtual void Edit();
    virtual void Append();
    virtual void Post();
    virtual void Cancel() {}
    virtual void SetFieldValue(const QString& fieldName, const QVariant& value);

signals:
    // A field was added, removed or changed.
    void FieldsChanged();

protected:
    void ChildAdded(TppComponent* child) override;
    void ChildDetached(TppComponent* child) override;
    // Replaces the auto-created fields by those of the open dataset.
    void CreateFieldsFrom(engine::TDataSet* dataSet);
    void RemoveAutoCreatedFields();

private:
    bool m_autoCreateFields = true;
    bool m_visible = true;
};

// A pipeline over a data source of the engine.
class TppBDEPipeline : public TppDataPipeline {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TppBDEPipeline(QObject* owner = nullptr);

    engine::TDataSource* DataSource() const { return m_dataSource; }
    void setDataSource(engine::TDataSource* source);
    engine::TDataSet* DataSet() const;

    void Open() override;
    void Close() override;
    bool Active() const override;
    void First() override;
    void Next() override;
    bool Eof() const override;
    bool Bof() const override;
    int RecordCount() const override;
    QStringList FieldNames() const override;
    QString GetFieldAsString(const QString& fieldName) const override;
    QVariant GetFieldValue(const QString& fieldName) const override;
    model::TppDataType GetFieldDataType(const QString& fieldName) const override;
    // A long memo is read in pieces from the bytes its table holds.
    std::shared_ptr<const TppTextSource> GetFieldTextSource(const QString& fieldName) const override;
    void Edit() override;
    void Append() override;
    void Post() override;
    void Cancel() override;
    void SetFieldValue(const QString& fieldName, const QVariant& value) override;
    void MoveTo(int index) override;

protected:
    // Runs a data layer call, turning its failures into EDataError.
    template <class F> auto guarded(F&& f) const -> decltype(f());
    engine::TField* field(const QString& fieldName) const;
    engine::TDataSet* requireDataSet() const;

private:
    QPointer<engine::TDataSource> m_dataSource;
    // Where each field asked for by name was last found in the dataset.
    mutable QHash<QString, qsizetype> m_fieldPlaces;
};

// The pipeline of a query data view: opening it opens the view's query.
class TppChildBDEPipeline : public TppBDEPipeline {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TppChildBDEPipeline(QObject* owner = nullptr);

    void Open() override;
};

// Maps the engine's field types to the pipeline data types.
model::TppDataType ppDataTypeOf(int engineFieldType);
