/*
 * Gives reports one way to step through records and read fields. The base pipeline holds field
 * descriptions, answers reads with empty values and refuses writes. TppBDEPipeline passes the
 * calls on to the dataset behind its data source, and TppChildBDEPipeline has its parent data view
 * run the query first. Without an active dataset, reads come back empty and moves do nothing, but
 * opening or editing with no dataset connected throws. Engine errors caught by guarded leave as
 * EDataError, so callers need not know the engine's exceptions.
 */
#include "report/model/pipeline.h"

#include "assign.h"

#include "report/model/dataview.h"
#include "report/model/errors.h"

#include "engine/dataset.h"
#include "engine/datasource.h"
#include "engine/errors.h"
#include "engine/field.h"

#include <QCoreApplication>

namespace {
// The context of this file's texts for the translators.
struct ModelPipelineText {
    Q_DECLARE_TR_FUNCTIONS(ModelPipelineText)
};
}  // namespace

using model::detail::assign;

TppField::TppField(QObject* owner) : TppComponent(owner) {}

// Each setter generated here calls TppField::PropertyChanged when assign reports a change, which
// also notifies the pipeline the field stands in.
#define KORVEL_FIELD_SETTER(Setter, Type, Member) \
    void TppField::Setter(Type v)                 \
    {                                             \
        if (assign(Member, v))                    \
            PropertyChanged();                    \
    }

KORVEL_FIELD_SETTER(setAutoSearch, bool, m_autoSearch)
KORVEL_FIELD_SETTER(setDataType, model::TppDataType, m_dataType)
KORVEL_FIELD_SETTER(setDisplayWidth, int, m_displayWidth)
KORVEL_FIELD_SETTER(setFieldAlias, const QString&, m_fieldAlias)
KORVEL_FIELD_SETTER(setFieldLength, int, m_fieldLength)
KORVEL_FIELD_SETTER(setFieldName, const QString&, m_fieldName)
KORVEL_FIELD_SETTER(setLinkable, bool, m_linkable)
KORVEL_FIELD_SETTER(setMandatory, bool, m_mandatory)
KORVEL_FIELD_SETTER(setPosition, int, m_position)
KORVEL_FIELD_SETTER(setSearchable, bool, m_searchable)
KORVEL_FIELD_SETTER(setSelectOrder, int, m_selectOrder)
KORVEL_FIELD_SETTER(setSortable, bool, m_sortable)
KORVEL_FIELD_SETTER(setTableName, const QString&, m_tableName)

#undef KORVEL_FIELD_SETTER

void TppField::PropertyChanged()
{
    TppComponent::PropertyChanged();
    // A field outside a pipeline notifies no one, so it can be filled in quietly before it is
    // added.
    if (auto* pipeline = qobject_cast<TppDataPipeline*>(ParentComponent()))
        emit pipeline->FieldsChanged();
}

TppDataPipeline::TppDataPipeline(QObject* owner) : TppComponent(owner) {}

void TppDataPipeline::setAutoCreateFields(bool v)
{
    if (assign(m_autoCreateFields, v))
        PropertyChanged();
}

void TppDataPipeline::setVisible(bool v)
{
    if (assign(m_visible, v))
        PropertyChanged();
}

void TppDataPipeline::ChildAdded(TppComponent*)
{
    emit FieldsChanged();
}

void TppDataPipeline::ChildDetached(TppComponent*)
{
    emit FieldsChanged();
}

bool TppDataPipeline::CanHold(const TppComponent* child) const
{
    return qobject_cast<const TppField*>(child) != nullptr;
}

QList<TppComponent*> TppDataPipeline::StreamedChildren() const
{
    QList<TppComponent*> out;
    for (TppComponent* child : Children()) {
        auto* field = qobject_cast<TppField*>(child);
        // Fields made from a dataset aren't stored: CreateFieldsFrom builds them again when the
        // pipeline opens.
        if (!field || !field->AutoCreated())
            out.append(child);
    }
    return out;
}

TppField* TppDataPipeline::FieldForName(const QString& fieldName) const
{
    // Matches the field name without regard to case and returns the first hit. The alias isn't
    // considered.
    for (TppField* field : Fields())
        if (field->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return field;
    return nullptr;
}

QStringList TppDataPipeline::FieldNames() const
{
    QStringList names;
    for (TppField* field : Fields())
        names.append(field->FieldName());
    return names;
}

QString TppDataPipeline::GetFieldAsString(const QString&) const
{
    return {};
}

QVariant TppDataPipeline::GetFieldValue(const QString&) const
{
    return {};
}

std::shared_ptr<const TppTextSource> TppDataPipeline::GetFieldTextSource(const QString& fieldName) const
{
    // Wraps the string form, so a pipeline that overrides just GetFieldAsString also gets a text
    // source, and the result is not null.
    return std::make_shared<TppStringSource>(GetFieldAsString(fieldName));
}

void TppDataPipeline::MoveTo(int index)
{
    // The index counts from 0 and is reached by stepping from the first record. Index 5 over three
    // records stops at the end, and a negative index stays on the first.
    First();
    for (int i = 0; i < index && !Eof(); ++i)
        Next();
}

model::TppDataType TppDataPipeline::GetFieldDataType(const QString& fieldName) const
{
    const TppField* field = FieldForName(fieldName);
    return field ? field->DataType() : model::dtNotKnown;
}

// Edit, Append, Post and SetFieldValue throw in the base class, so a write to a pipeline that
// can't store it doesn't pass unnoticed.
void TppDataPipeline::Edit()
{
    //: %1 is the name of a data pipeline.
    throw EDataError(ModelPipelineText::tr("%1: the pipeline has no data to edit").arg(Name()));
}

void TppDataPipeline::Append()
{
    throw EDataError(ModelPipelineText::tr("%1: the pipeline has no data to append to").arg(Name()));
}

void TppDataPipeline::Post()
{
    throw EDataError(ModelPipelineText::tr("%1: the pipeline has no data to post").arg(Name()));
}

void TppDataPipeline::SetFieldValue(const QString&, const QVariant&)
{
    throw EDataError(ModelPipelineText::tr("%1: the pipeline has no data to write").arg(Name()));
}

void TppDataPipeline::RemoveAutoCreatedFields()
{
    for (TppField* field : Fields())
        if (field->AutoCreated()) {
            // RemoveChild only detaches the field, so it must be deleted here.
            RemoveChild(field);
            delete field;
        }
}

void TppDataPipeline::CreateFieldsFrom(engine::TDataSet* dataSet)
{
    // Old automatic fields go even when there is no dataset, so passing null just clears them.
    // Fields added by hand stay.
    RemoveAutoCreatedFields();
    if (!dataSet)
        return;
    // Positions follow the dataset's order from 0: three columns get 0, 1 and 2.
    int position = 0;
    for (engine::TField* source : dataSet->Fields()) {
        // Filled in before AddChild, so these setters don't raise FieldsChanged on the pipeline
        // one by one.
        auto* field = new TppField;
        field->setAutoCreated(true);
        field->setFieldName(source->FieldName());
        field->setFieldAlias(source->FieldName());
        field->setDataType(ppDataTypeOf(int(source->DataType())));
        field->setFieldLength(source->Size());
        field->setDisplayWidth(source->Size());
        field->setPosition(position++);
        AddChild(field);
    }
}

// Maps the engine's field types to the coarser report types. OLE, formatted memo and raw byte
// fields all become dtBLOB, while a plain memo keeps its own type.
model::TppDataType ppDataTypeOf(int engineFieldType)
{
    switch (engine::TFieldType(engineFieldType)) {
    case engine::TFieldType::ftString:
    case engine::TFieldType::ftFixedChar:
    case engine::TFieldType::ftWideString: return model::dtString;
    case engine::TFieldType::ftSmallint:
    case engine::TFieldType::ftWord:
    case engine::TFieldType::ftAutoInc: return model::dtInteger;
    case engine::TFieldType::ftInteger:
    case engine::TFieldType::ftLargeint: return model::dtLongint;
    case engine::TFieldType::ftBoolean: return model::dtBoolean;
    case engine::TFieldType::ftFloat:
    case engine::TFieldType::ftBCD: return model::dtDouble;
    case engine::TFieldType::ftCurrency: return model::dtCurrency;
    case engine::TFieldType::ftDate: return model::dtDate;
    case engine::TFieldType::ftTime: return model::dtTime;
    case engine::TFieldType::ftDateTime: return model::dtDateTime;
    case engine::TFieldType::ftMemo: return model::dtMemo;
    case engine::TFieldType::ftGraphic: return model::dtGraphic;
    case engine::TFieldType::ftBlob:
    case engine::TFieldType::ftFmtMemo:
    case engine::TFieldType::ftParadoxOle:
    case engine::TFieldType::ftDBaseOle:
    case engine::TFieldType::ftTypedBinary:
    case engine::TFieldType::ftBytes:
    case engine::TFieldType::ftVarBytes: return model::dtBLOB;
    case engine::TFieldType::ftUnknown: break;
    }
    // Reached by ftUnknown and by any number outside the enumeration, as the switch has no
    // default.
    return model::dtNotKnown;
}

TppBDEPipeline::TppBDEPipeline(QObject* owner) : TppDataPipeline(owner) {}

void TppBDEPipeline::setDataSource(engine::TDataSource* source)
{
    m_dataSource = source;
}

engine::TDataSet* TppBDEPipeline::DataSet() const
{
    // Null covers both a missing data source and one without a dataset, so callers test the result
    // once.
    return m_dataSource ? m_dataSource->DataSet() : nullptr;
}

template <class F> auto TppBDEPipeline::guarded(F&& f) const -> decltype(f())
{
    // Translates engine errors only; any other exception passes through unchanged. The result of
    // f, void included, is handed back as it is.
    try {
        return f();
    } catch (const engine::EDatabaseError& e) {
        throw EDataError(e.Message());
    }
}

// For operations that make no sense without a dataset. Close and Cancel call DataSet() instead and
// do nothing when it is null.
engine::TDataSet* TppBDEPipeline::requireDataSet() const
{
    engine::TDataSet* dataSet = DataSet();
    if (!dataSet)
        throw EDataError(ModelPipelineText::tr("%1: no dataset is connected").arg(Name()));
    return dataSet;
}

engine::TField* TppBDEPipeline::field(const QString& fieldName) const
{
    engine::TDataSet* dataSet = DataSet();
    if (!dataSet || !dataSet->Active())
        return nullptr;
    // Every record asks for the same few names: the last place of each is
    // tried first, and checked, so a changed field list still finds the field.
    const QList<engine::TField*>& fields = dataSet->Fields();
    // The stored place is a hint. If "Total" was at place 4 and that place now holds "City", the
    // name check fails, FindField searches again and the new place replaces the old. The size test
    // covers a list that has become shorter.
    if (auto it = m_fieldPlaces.constFind(fieldName); it != m_fieldPlaces.constEnd() && *it < fields.size()) {
        engine::TField* known = fields.at(*it);
        if (known->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return known;
    }
    engine::TField* found = dataSet->FindField(fieldName);
    // Just hits are remembered, so a name that isn't found is searched for again on the next call.
    if (found)
        m_fieldPlaces.insert(fieldName, fields.indexOf(found));
    return found;
}

void TppBDEPipeline::Open()
{
    engine::TDataSet* dataSet = requireDataSet();
    guarded([&] { dataSet->Open(); });
    // Runs after the dataset has opened, so the descriptions match the fields of the result now in
    // hand.
    if (AutoCreateFields())
        CreateFieldsFrom(dataSet);
}

void TppBDEPipeline::Close()
{
    if (engine::TDataSet* dataSet = DataSet())
        guarded([&] { dataSet->Close(); });
}

bool TppBDEPipeline::Active() const
{
    engine::TDataSet* dataSet = DataSet();
    return dataSet && dataSet->Active();
}

void TppBDEPipeline::First()
{
    if (Active())
        guarded([&] { DataSet()->First(); });
}

void TppBDEPipeline::Next()
{
    if (Active())
        guarded([&] { DataSet()->Next(); });
}

void TppBDEPipeline::MoveTo(int index)
{
    if (!Active())
        return;
    // Past the last record is the end, as stepping there would be.
    guarded([&] {
        engine::TDataSet* data = DataSet();
        // The index counts from 0 but SetRecNo from 1, so index 0 is record 1. With three records,
        // index 3 goes to the last one and steps past it.
        if (index >= data->RecordCount()) {
            data->Last();
            data->Next();
        } else {
            data->SetRecNo(index + 1);
        }
    });
}

bool TppBDEPipeline::Eof() const
{
    // An inactive pipeline is at its end and its beginning at once, so a loop that runs until Eof
    // stops immediately.
    return !Active() || DataSet()->Eof();
}

bool TppBDEPipeline::Bof() const
{
    return !Active() || DataSet()->Bof();
}

int TppBDEPipeline::RecordCount() const
{
    return Active() ? guarded([&] { return DataSet()->RecordCount(); }) : 0;
}

QStringList TppBDEPipeline::FieldNames() const
{
    // An active dataset names its own columns; otherwise the field descriptions held as children
    // answer.
    if (Active())
        return DataSet()->FieldNames();
    return TppDataPipeline::FieldNames();
}

QString TppBDEPipeline::GetFieldAsString(const QString& fieldName) const
{
    engine::TField* f = field(fieldName);
    return f ? guarded([&] { return f->AsString(); }) : QString();
}

QVariant TppBDEPipeline::GetFieldValue(const QString& fieldName) const
{
    engine::TField* f = field(fieldName);
    // An unknown field or an inactive dataset gives an invalid variant, which
    // TppDBCalc::Accumulate passes over as no value.
    return f ? guarded([&] { return f->Value(); }) : QVariant();
}

namespace {

// A memo's text read a piece at a time from the bytes its table holds.
class MemoTextSource : public TppTextSource {
public:
    explicit MemoTextSource(engine::TMemoText memo) : m_memo(std::move(memo)) {}
    qsizetype size() const override { return m_memo.size(); }
    QString read(qsizetype from, qsizetype count) const override { return m_memo.mid(from, count); }

private:
    engine::TMemoText m_memo;
};

}  // namespace

std::shared_ptr<const TppTextSource> TppBDEPipeline::GetFieldTextSource(const QString& fieldName) const
{
    if (engine::TField* f = field(fieldName)) {
        engine::TMemoText memo = guarded([&] { return f->AsMemoText(); });
        // A null memo, like a missing field, falls through to the base class, which wraps the
        // field's string form instead.
        if (!memo.isNull())
            return std::make_shared<MemoTextSource>(std::move(memo));
    }
    return TppDataPipeline::GetFieldTextSource(fieldName);
}

model::TppDataType TppBDEPipeline::GetFieldDataType(const QString& fieldName) const
{
    // The live field decides the type. The stored description serves when the dataset is inactive
    // or lacks the field.
    if (engine::TField* f = field(fieldName))
        return ppDataTypeOf(int(f->DataType()));
    return TppDataPipeline::GetFieldDataType(fieldName);
}

void TppBDEPipeline::Edit()
{
    // Called outside guarded, as its own error is already an EDataError that names the pipeline.
    engine::TDataSet* dataSet = requireDataSet();
    guarded([&] { dataSet->Edit(); });
}

void TppBDEPipeline::Append()
{
    engine::TDataSet* dataSet = requireDataSet();
    guarded([&] { dataSet->Append(); });
}

void TppBDEPipeline::Post()
{
    engine::TDataSet* dataSet = requireDataSet();
    guarded([&] { dataSet->Post(); });
}

void TppBDEPipeline::Cancel()
{
    // Cancelling with no dataset is harmless and does nothing, whereas Edit, Append and Post
    // throw.
    if (engine::TDataSet* dataSet = DataSet())
        guarded([&] { dataSet->Cancel(); });
}

void TppBDEPipeline::SetFieldValue(const QString& fieldName, const QVariant& value)
{
    engine::TDataSet* dataSet = requireDataSet();
    // The lookup by name runs inside guarded too, so an engine error from it is translated like
    // one from the write.
    guarded([&] { dataSet->FieldByName(fieldName)->SetValue(value); });
}

TppChildBDEPipeline::TppChildBDEPipeline(QObject* owner) : TppBDEPipeline(owner) {}

void TppChildBDEPipeline::Open()
{
    if (auto* view = qobject_cast<TdaDataView*>(ParentComponent())) {
        // The view runs its SQL on the query it owns. DataSet() then reaches that query through
        // the data source the view handed over in ChildAdded, so the fields must be created after
        // this call.
        view->OpenData();
        if (AutoCreateFields())
            CreateFieldsFrom(DataSet());
        return;
    }
    // Without a data view as parent it opens its own dataset, like a plain pipeline.
    TppBDEPipeline::Open();
}
