// Placeholder bodies so that the interface links; replaced piece by piece.
#include "cursor.h"
#include "engine/engine.h"

namespace {
// Marked noreturn so that functions with a return value can consist of this call alone, without a
// return statement. Callers get an ordinary engine error of kind Other, which they can catch like
// any other.
[[noreturn]] void notYet()
{
    throw EDBEngineError(TEngineErrorKind::Other, QStringLiteral("Not implemented yet"));
}
}  // namespace

namespace engine {
// These throw before using an argument, so a failed call leaves the cursor and its table
// unchanged.
int Cursor::append(const Row&) { notYet(); }
int Cursor::update(int, const Row&) { notYet(); }
void Cursor::remove(int) { notYet(); }
void initEngine() { notYet(); }
void copyTable(DatabaseHandle, bool, const QString&, const QString&, const QString&) { notYet(); }
}  // namespace engine

// The data set becomes the QObject parent, so destroying it also deletes its fields. A field
// deleted earlier removes itself from the parent.
TField::TField(TDataSet* dataSet, const QString& fieldName, TFieldType type, int size)
    : QObject(dataSet), dataSet_(dataSet), fieldName_(fieldName), dataType_(type), size_(size) {}
TField::~TField() = default;
// The name and size setters only store the value; the data set is not told of the change.
void TField::SetFieldName(const QString& name) { fieldName_ = name; }
void TField::SetSize(int size) { size_ = size; }
// Answers -1 instead of throwing, whatever the field's position, so callers must not use the
// result as a subscript unchecked.
int TField::Index() const { return -1; }
bool TField::IsNull() const { notYet(); }
void TField::Clear() { notYet(); }
QVariant TField::Value() const { notYet(); }
void TField::SetValue(const QVariant&) { notYet(); }
QString TField::AsString() const { notYet(); }
void TField::SetAsString(const QString&) { notYet(); }
qint64 TField::AsInteger() const { notYet(); }
void TField::SetAsInteger(qint64) { notYet(); }
bool TField::AsBoolean() const { notYet(); }
void TField::SetAsBoolean(bool) { notYet(); }
double TField::AsFloat() const { notYet(); }
void TField::SetAsFloat(double) { notYet(); }
QDateTime TField::AsDateTime() const { notYet(); }
void TField::SetAsDateTime(const QDateTime&) { notYet(); }
QByteArray TField::AsBytes() const { notYet(); }
void TField::SetAsBytes(const QByteArray&) { notYet(); }
// Day zero of Delphi's TDateTime, at midnight. Fixing it to UTC keeps the value the same in any
// local time zone.
QDateTime TField::ZeroDateTime() { return QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC); }

TDataSet::TDataSet(QObject* owner) : QObject(owner) {}
// Does not call Close, which throws here: an exception leaving a destructor would end the program.
TDataSet::~TDataSet() = default;
void TDataSet::SetActive(bool) { notYet(); }
void TDataSet::Open() { notYet(); }
void TDataSet::Close() { notYet(); }
void TDataSet::First() { notYet(); }
void TDataSet::Next() { notYet(); }
void TDataSet::Prior() { notYet(); }
void TDataSet::Last() { notYet(); }
int TDataSet::MoveBy(int) { notYet(); }
bool TDataSet::IsEmpty() const { notYet(); }
int TDataSet::RecNo() const { notYet(); }
void TDataSet::SetRecNo(int) { notYet(); }
int TDataSet::RecordCount() const { notYet(); }
void TDataSet::Append() { notYet(); }
void TDataSet::Insert() { notYet(); }
void TDataSet::Edit() { notYet(); }
void TDataSet::Post() { notYet(); }
void TDataSet::Cancel() { notYet(); }
void TDataSet::Delete() { notYet(); }
void TDataSet::Refresh() { notYet(); }
TField* TDataSet::FieldByName(const QString&) const { notYet(); }
TField* TDataSet::FindField(const QString&) const { notYet(); }
QStringList TDataSet::FieldNames() const { notYet(); }
bool TDataSet::Locate(const QString&, const QVariant&, TLocateOptions) { notYet(); }
// Puts the component's object name before the message, so a data set named "Orders" reports
// "Orders: message". It throws in every case, so code after a call to it does not run.
void TDataSet::DatabaseError(const QString& message) const { throw EDatabaseError(objectName() + QStringLiteral(": ") + message); }
// Throws whatever the state, so a setter that calls it first cannot change its value.
void TDataSet::CheckInactive() const { notYet(); }

bool TSession::IsAlias(const QString&) const { notYet(); }
QStringList TSession::GetAliasNames() const { notYet(); }
QStringList TSession::GetAliasParams(const QString&) const { notYet(); }
void TSession::AddStandardAlias(const QString&, const QString&, const QString&) { notYet(); }
QString TSession::ConfigFileName() const { notYet(); }
QStringList TSession::GetDatabaseNames() const { notYet(); }
// The one session, built on the first call and shared by all callers. C++ makes that first
// construction safe when several threads arrive together.
TSession& Session() { static TSession session; return session; }

TDatabase::TDatabase(QObject* owner) : QObject(owner) {}
TDatabase::~TDatabase() = default;
// The setters for alias, name and parameters only store what they are given; no connection is
// looked up or opened.
void TDatabase::SetAliasName(const QString& name) { aliasName_ = name; }
void TDatabase::SetDatabaseName(const QString& name) { databaseName_ = name; }
void TDatabase::SetParams(const QStringList& params) { params_ = params; }
QString TDatabase::ParamValue(const QString&) const { notYet(); }
void TDatabase::SetParamValue(const QString&, const QString&) { notYet(); }
void TDatabase::SetConnected(bool) { notYet(); }
void TDatabase::Open() { notYet(); }
void TDatabase::Close() { notYet(); }
QString TDatabase::Directory() const { notYet(); }

TTable::TTable(QObject* owner) : TDataSet(owner) {}
TTable::~TTable() = default;
void TTable::SetDatabaseName(const QString& name) { databaseName_ = name; }
void TTable::SetTableName(const QString& name) { tableName_ = name; }
void TTable::SetIndexFieldNames(const QString& names) { indexFieldNames_ = names; }
void TTable::SetReadOnly(bool on) { readOnly_ = on; }
void TTable::EmptyTable() { notYet(); }
// Throws instead of answering false, so a caller cannot mistake the result for a missing table.
bool TTable::Exists() const { notYet(); }
QString TTable::FilePath() const { notYet(); }
engine::DatabaseHandle TTable::DBHandle() const { notYet(); }
std::unique_ptr<engine::Cursor> TTable::CreateCursor() { notYet(); }

TQuery::TQuery(QObject* owner) : TDataSet(owner) {}
TQuery::~TQuery() = default;
void TQuery::SetDatabaseName(const QString& name) { databaseName_ = name; }
// Replaces the whole statement text. It is neither parsed nor run here, so a mistake in the SQL
// does not show at this point.
void TQuery::SetSQL(const QStringList& lines) { sql_ = lines; }
void TQuery::ExecSQL() { notYet(); }
engine::DatabaseHandle TQuery::DBHandle() const { notYet(); }
std::unique_ptr<engine::Cursor> TQuery::CreateCursor() { notYet(); }

TDataSource::TDataSource(QObject* owner) : QObject(owner) {}
void TDataSource::SetDataSet(TDataSet* dataSet) { dataSet_ = dataSet; }
// With no data set attached the source reports dsInactive, so callers can ask for the state
// without testing for null.
TDataSetState TDataSource::State() const { return dataSet_ ? dataSet_->State() : TDataSetState::dsInactive; }
