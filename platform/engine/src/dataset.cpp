/*
 * Keeps one current record over the rows of a cursor and lets fields read and write it. Open
 * obtains the cursor and binds fields to its columns; moves change position_ and fill record_, or
 * leave it empty when the cursor reads on demand. Field writes go into record_ until Post hands it
 * to the cursor or Cancel reloads the stored row. Moves, appends, searches and refreshes first
 * complete a record in progress through checkBrowseMode. After a post, posted_ delays reading the
 * stored form back until something asks for it.
 */
#include "cursor.h"
#include "engine/dataset.h"
#include "engine/errors.h"

#include <exception>

#include <QCoreApplication>

namespace {
// The context of this file's texts for the translators.
struct EngineDatasetText {
    Q_DECLARE_TR_FUNCTIONS(EngineDatasetText)
};
}  // namespace

namespace engine {

// The default for cursors that cannot write. The default update and remove also end here, so a
// cursor with its own append needs its own versions of those two, or an update would add a row.
int Cursor::append(const Row&)
{
    throw EDBEngineError(TEngineErrorKind::Other,
        EngineDatasetText::tr("Cannot modify a read-only dataset: %1").arg(name()));
}

int Cursor::update(int, const Row& row)
{
    return append(row);
}

void Cursor::remove(int)
{
    append({});
}

namespace {

// Blank parts are dropped and the rest trimmed: "A; ;B;" gives A and B.
QStringList splitNames(const QString& names)
{
    QStringList out;
    for (const QString& n : names.split(u';', Qt::SkipEmptyParts))
        if (!n.trimmed().isEmpty())
            out.append(n.trimmed());
    return out;
}

}  // namespace

TDataSet::TDataSet(QObject* owner) : QObject(owner) {}

TDataSet::~TDataSet()
{
    // Fields are children; they must not call back into a half-destroyed dataset.
    for (TField* f : fields_)
        f->dataSet_ = nullptr;
    fields_.clear();
}

void TDataSet::DatabaseError(const QString& message) const
{
    throw EDatabaseError(objectName() + QStringLiteral(": ") + message);
}

void TDataSet::CheckInactive() const
{
    if (Active())
        DatabaseError(tr("Cannot perform this operation on an open dataset"));
}

void TDataSet::addField(TField* field)
{
    CheckInactive();
    fields_.append(field);
}

void TDataSet::removeField(TField* field)
{
    fields_.removeAll(field);
}

void TDataSet::SetActive(bool active)
{
    if (active)
        Open();
    else
        Close();
}

void TDataSet::Open()
{
    if (Active())
        return;
    // The cursor stays local until its column definitions have been read, so a failure up to there
    // leaves cursor_ untouched.
    std::unique_ptr<engine::Cursor> cursor = CreateCursor();
    fieldDefs_ = cursor->fieldDefs();
    cursor_ = std::move(cursor);
    // Binding throws on a missing column or a type mismatch, possibly after some fields are
    // already bound. The handler takes all of that back, so a failed open leaves no bound fields
    // and no cursor.
    try {
        bindFields();
    } catch (...) {
        unbindFields();
        cursor_.reset();
        fieldDefs_.clear();
        throw;
    }
    state_ = TDataSetState::dsBrowse;
    modified_ = false;
    // These are the values for a dataset without rows: no position, and both ends reached. When
    // row 0 exists, only the position and eof_ change, as the first row is also the beginning.
    position_ = -1;
    bof_ = true;
    eof_ = true;
    record_.clear();
    posted_ = false;
    if (readRow(0)) {
        position_ = 0;
        eof_ = false;
    }
    emit StateChanged();
    emit DataChanged(nullptr);
}

// Declared fields are matched to the columns by name (letter case ignored)
// and type family; without declared fields every column gets a field.
void TDataSet::bindFields()
{
    // Gives the index of the first column with this name, or -1.
    const auto columnOf = [this](const QString& name) {
        for (int i = 0; i < fieldDefs_.size(); ++i)
            if (fieldDefs_[i].Name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    if (fields_.isEmpty()) {
        for (int i = 0; i < fieldDefs_.size(); ++i) {
            const TFieldDef& def = fieldDefs_[i];
            TField* f = engine::createField(this, def.Name, def.DataType, def.Size);
            // Marks the field as generated, so that unbindFields deletes it and the next open can
            // create fields for whatever columns it finds then.
            f->persistent_ = false;
            f->required_ = def.Required;
            f->column_ = i;
        }
        return;
    }
    for (TField* f : fields_) {
        if (!f->persistent_)
            continue;
        const int column = columnOf(f->FieldName());
        if (column < 0)
            DatabaseError(QStringLiteral("Field '%1' not found").arg(f->FieldName()));
        const TFieldDef& def = fieldDefs_[column];
        if (!FieldTypesCompatible(f->DataType(), def.DataType))
            DatabaseError(QStringLiteral("Type mismatch for field '%1', expecting: %2 actual: %3")
                              .arg(f->FieldName(), FieldTypeName(f->DataType()), FieldTypeName(def.DataType)));
        f->column_ = column;
        // Widths are not compared: the field takes the column's as found.
        if (def.Size > 0)
            f->size_ = def.Size;
    }
}

// Declared fields survive a close and only lose their column; generated ones are removed and
// deleted.
void TDataSet::unbindFields()
{
    // A copy is walked because the loop removes entries from fields_.
    const QList<TField*> fields = fields_;
    for (TField* f : fields) {
        if (f->persistent_) {
            f->column_ = -1;
        } else {
            fields_.removeAll(f);
            f->dataSet_ = nullptr;
            delete f;
        }
    }
}

bool TDataSet::Busy() const
{
    return cursor_ && cursor_->running();
}

void TDataSet::Close()
{
    if (!Active())
        return;
    // The rows cannot go from under the call that reads them.
    if (Busy())
        DatabaseError(QStringLiteral("The query is still running"));
    // Posted records still kept for a batched write are written; the dataset
    // closes even when that write fails, and the failure is reported.
    std::exception_ptr unwritten;
    try {
        cursor_->flush();
    } catch (...) {
        unwritten = std::current_exception();
    }
    // A record in progress is discarded, never posted.
    unbindFields();
    cursor_.reset();
    fieldDefs_.clear();
    record_.clear();
    posted_ = false;
    position_ = -1;
    bof_ = eof_ = true;
    modified_ = false;
    state_ = TDataSetState::dsInactive;
    emit StateChanged();
    emit DataChanged(nullptr);
    // Rethrown last, when the state is reset and the signals are sent, so the caller who gets the
    // error has a dataset that is fully closed.
    if (unwritten)
        std::rethrow_exception(unwritten);
}

void TDataSet::setState(TDataSetState state)
{
    if (state_ == state)
        return;
    state_ = state;
    emit StateChanged();
}

// Reads the row at position_ again and falls back to -1 when it is gone. The flags bof_ and eof_
// are left to the callers, which know where the position came from.
void TDataSet::loadCurrent()
{
    posted_ = false;
    record_.clear();
    if (position_ >= 0 && !readRow(position_))
        position_ = -1;
    emit DataChanged(nullptr);
}

void TDataSet::checkActive() const
{
    if (!Active())
        DatabaseError(tr("Cannot perform this operation on a closed dataset"));
}

// Completes a record in progress before a move or a new record: posted when
// any field was written, discarded otherwise.
void TDataSet::checkBrowseMode()
{
    checkActive();
    if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert) {
        if (modified_)
            Post();
        else
            Cancel();
    }
}

void TDataSet::First()
{
    checkBrowseMode();
    bof_ = true;
    if (readRow(0)) {
        position_ = 0;
        eof_ = false;
    } else {
        position_ = -1;
        record_.clear();
        eof_ = true;
    }
    emit DataChanged(nullptr);
}

void TDataSet::Next()
{
    checkBrowseMode();
    // A failed move past the end keeps the position and sends no signal. With 3 rows at position
    // 2, readRow(3) fails, so position_ stays 2 and eof_ becomes true.
    if (position_ >= 0 && readRow(position_ + 1)) {
        ++position_;
        bof_ = false;
        eof_ = false;
        emit DataChanged(nullptr);
    } else {
        eof_ = true;
    }
}

void TDataSet::Prior()
{
    checkBrowseMode();
    // At position 0 there is nothing to read: only bof_ is set and the record stays.
    if (position_ > 0 && readRow(position_ - 1)) {
        --position_;
        bof_ = false;
        eof_ = false;
        emit DataChanged(nullptr);
    } else {
        bof_ = true;
    }
}

void TDataSet::Last()
{
    checkBrowseMode();
    const int n = cursor_->count();
    // With 3 rows the position becomes 2 and bof_ is false. With one row it is 0 and with none it
    // is -1; in both cases bof_ and eof_ end up true.
    position_ = n - 1;
    loadCurrent();
    eof_ = true;
    bof_ = position_ <= 0;
}

// Returns the signed number of rows really moved, not the distance asked for. With 3 rows at
// position 1, MoveBy(5) reaches position 2, then meets the end on the second Next, which is not
// counted, and returns 1.
int TDataSet::MoveBy(int distance)
{
    int moved = 0;
    while (distance > 0 && !Eof()) {
        Next();
        if (!Eof())
            ++moved;
        --distance;
    }
    while (distance < 0 && !Bof()) {
        Prior();
        if (!Bof())
            --moved;
        ++distance;
    }
    return moved;
}

bool TDataSet::IsEmpty() const
{
    if (!Active())
        return true;
    // A record being inserted counts as content, even when the cursor has no rows yet.
    return position_ < 0 && state_ != TDataSetState::dsInsert;
}

qint64 TDataSet::SourceRecordPosition() const
{
    if (!Active() || state_ == TDataSetState::dsInsert || position_ < 0 || (eof_ && bof_))
        return -1;
    return cursor_->sourcePosition(position_);
}

QString TDataSet::SourceTable() const
{
    return Active() ? cursor_->sourceTable() : QString();
}

// Record numbers start at 1 while positions start at 0. Zero means closed, inserting or no current
// row; the last follows from -1 + 1.
int TDataSet::RecNo() const
{
    if (!Active() || state_ == TDataSetState::dsInsert)
        return 0;
    return position_ + 1;
}

void TDataSet::SetRecNo(int recNo)
{
    checkBrowseMode();
    // A number outside the rows is ignored without an error, and the position stays.
    if (recNo >= 1 && readRow(recNo - 1)) {
        position_ = recNo - 1;
        bof_ = eof_ = false;
        emit DataChanged(nullptr);
    }
}

int TDataSet::RecordCount() const
{
    return Active() ? cursor_->count() : 0;
}

void TDataSet::Append()
{
    checkBrowseMode();
    if (!cursor_->canModify())
        DatabaseError(tr("Cannot modify a read-only dataset"));
    // One blank value per column is needed because setFieldValue refuses a column beyond the size
    // of the buffer. The position is left alone, so that Cancel can return to the record that was
    // current before.
    record_.fill(QVariant(), fieldDefs_.size());
    posted_ = false;
    modified_ = false;
    eof_ = true;
    setState(TDataSetState::dsInsert);
    emit DataChanged(nullptr);
}

// A whole record appended through TTableRecord: the record in progress is
// completed first, as Append does, and the dataset then stands on the new
// one, read back only when asked for.
void TDataSet::beginRecordAppend()
{
    checkBrowseMode();
    if (!cursor_->canModify())
        DatabaseError(tr("Cannot modify a read-only dataset"));
}

// Nothing is read and no signal is sent here. Setting posted_ makes the next field access fetch
// the row, so a run of appended records costs no reading back in between.
void TDataSet::endRecordAppend(int position)
{
    position_ = position;
    bof_ = eof_ = false;
    modified_ = false;
    posted_ = true;
}

// The same as Append, since Post gives every new record to the cursor's append and takes the
// position from its answer; the current row has no influence on where it goes.
void TDataSet::Insert()
{
    Append();
}

void TDataSet::Edit()
{
    checkActive();
    if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert)
        return;
    if (!cursor_->canModify())
        DatabaseError(tr("Cannot modify a read-only dataset"));
    // The edit has to start from the stored form of a record just posted, not from the values as
    // they were typed. If that row can no longer be read, the position becomes -1 and the edit
    // turns into an append.
    readPosted();
    if (position_ < 0) {
        Append();
        return;
    }
    modified_ = false;
    setState(TDataSetState::dsEdit);
}

void TDataSet::Post()
{
    checkActive();
    if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert)
        DatabaseError(tr("Dataset not in edit or insert mode"));
    // Checked before BeforePost and before the cursor is touched, so a refusal leaves the record
    // in progress to be corrected. Auto-increment fields may be blank.
    for (TField* f : fields_)
        if (f->Required() && f->DataType() != TFieldType::ftAutoInc && f->IsNull())
            throw EDatabaseError(tr("Field '%1' must have a value").arg(f->FieldName()));
    emit BeforePost();
    // The cursor answers with the position where the record now stands, which need not be the old
    // one. If it throws, the state, the buffer and modified_ are still those of the record in
    // progress. Changes that BeforePost handlers make to fields are included, as record_ is passed
    // after the signal.
    if (state_ == TDataSetState::dsInsert)
        position_ = cursor_->append(record_);
    else
        position_ = cursor_->update(position_, record_);
    modified_ = false;
    bof_ = eof_ = false;
    setState(TDataSetState::dsBrowse);
    posted_ = true;   // the buffer keeps its storage for the next record
    emit DataChanged(nullptr);
    emit AfterPost();
}

void TDataSet::Cancel()
{
    if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert)
        return;
    modified_ = false;
    setState(TDataSetState::dsBrowse);
    // Reading the stored row again is what throws the edited values away. After an abandoned
    // append it brings back the record at the kept position.
    loadCurrent();
    eof_ = position_ < 0;
}

void TDataSet::Delete()
{
    checkActive();
    // A record being inserted is not in the cursor yet, so deleting it means no more than
    // cancelling it.
    if (state_ == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    if (state_ == TDataSetState::dsEdit)
        Cancel();
    if (position_ < 0)
        DatabaseError(tr("Cannot perform this operation on an empty dataset"));
    cursor_->remove(position_);
    // The same position now names the row that followed the deleted one. After the last of 3 rows
    // goes, n is 2 and position 2 moves back to 1; after the only row goes, n is 0 and the
    // position becomes -1.
    const int n = cursor_->count();
    if (position_ >= n)
        position_ = n - 1;
    loadCurrent();
    eof_ = position_ < 0;
    bof_ = position_ <= 0;
}

void TDataSet::Refresh()
{
    checkBrowseMode();
    cursor_->reload();
    // The position is kept by number, not by record: it is cut back when there are now fewer rows,
    // and an empty dataset that gained rows moves to the first.
    const int n = cursor_->count();
    if (position_ >= n)
        position_ = n - 1;
    if (position_ < 0 && n > 0)
        position_ = 0;
    loadCurrent();
    eof_ = position_ < 0;
}

TField* TDataSet::FindField(const QString& fieldName) const
{
    for (TField* f : fields_)
        if (f->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return f;
    return nullptr;
}

TField* TDataSet::FieldByName(const QString& fieldName) const
{
    TField* f = FindField(fieldName);
    if (!f)
        DatabaseError(QStringLiteral("Field '%1' not found").arg(fieldName));
    return f;
}

QStringList TDataSet::FieldNames() const
{
    QStringList names;
    for (TField* f : fields_)
        names.append(f->FieldName());
    return names;
}

// Reads the row at `position` into the record buffer, or, for a cursor that
// reads on demand, only moves there; the buffer is kept when there is no row.
// The record just posted, read back in its stored form.
void TDataSet::readPosted() const
{
    if (!posted_)
        return;
    posted_ = false;
    // Reading a field is const for its callers, yet the delayed read has to change the buffer and
    // perhaps the position.
    auto* self = const_cast<TDataSet*>(this);
    if (self->position_ >= 0 && !self->readRow(self->position_))
        self->position_ = -1;
}

bool TDataSet::readRow(int position)
{
    posted_ = false;
    if (cursor_->onDemand()) {
        if (!cursor_->seek(position))
            return false;
        // An empty buffer is the sign for fieldValue to ask the cursor for single values.
        record_.clear();
        return true;
    }
    // Fetched into a local row first, so that a failed read leaves record_ as it was; Next and
    // Prior count on this at the ends.
    engine::Row row;
    if (!cursor_->fetch(position, row))
        return false;
    record_ = std::move(row);
    return true;
}

QVariant TDataSet::fieldValue(int column) const
{
    // An unbound field has column -1 and reads as blank.
    if (column < 0)
        return {};
    readPosted();
    if (column < record_.size())
        return record_[column];
    // Only browsing goes to the cursor value by value; in the other states a column missing from
    // the buffer is blank.
    if (record_.isEmpty() && state_ == TDataSetState::dsBrowse && position_ >= 0 && cursor_->onDemand())
        return cursor_->value(position_, column);
    return {};
}

void TDataSet::setFieldValue(TField* field, const QVariant& value)
{
    if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert)
        DatabaseError(tr("Dataset not in edit or insert mode"));
    if (field->column_ < 0 || field->column_ >= record_.size())
        DatabaseError(tr("Field '%1' is not bound to a column").arg(field->FieldName()));
    record_[field->column_] = value;
    modified_ = true;
    // A field pointer announces a change of that one value; nullptr, as sent by the moves, means
    // the whole record.
    emit DataChanged(field);
}

// Values are compared in the field's stored form: text by its characters
// (letter case ignored with loCaseInsensitive, the front only with
// loPartialKey), numbers by value, a blank only with a blank.
bool TDataSet::Locate(const QString& keyFields, const QVariant& keyValues, TLocateOptions options)
{
    checkBrowseMode();
    const QStringList names = splitNames(keyFields);
    if (names.isEmpty())
        return false;
    QVariantList values;
    // A single field accepts a bare value; several fields need a list with exactly one value for
    // each.
    if (names.size() == 1 && keyValues.typeId() != QMetaType::QVariantList)
        values.append(keyValues);
    else
        values = keyValues.toList();
    if (values.size() != names.size())
        DatabaseError(tr("Locate needs one value for each of the fields %1").arg(keyFields));

    QList<int> columns;
    QList<QVariant> wanted;
    for (int i = 0; i < names.size(); ++i) {
        TField* f = FieldByName(names[i]);
        columns.append(f->column_);
        const QVariant& v = values[i];
        // An invalid value, a null and an empty string all count as blank and are kept as an
        // invalid QVariant, which the comparison below tests for.
        const bool blank = !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
        if (blank) {
            wanted.append(QVariant());
        } else if (f->DataType() == TFieldType::ftString || f->DataType() == TFieldType::ftMemo ||
                   f->DataType() == TFieldType::ftFixedChar || f->DataType() == TFieldType::ftWideString) {
            // Text skips convertForStore and stays a string, which later selects the string
            // comparison and makes partial keys possible.
            wanted.append(v.toString());
        } else {
            wanted.append(f->convertForStore(v));
        }
    }
    const Qt::CaseSensitivity cs = (options & loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const auto matches = [&](const engine::Row& row) {
        for (int i = 0; i < columns.size(); ++i) {
            // A row shorter than the column index counts as blank there.
            const QVariant& have = columns[i] < row.size() ? row[columns[i]] : QVariant();
            const QVariant& want = wanted[i];
            if (!want.isValid()) {
                if (have.isValid())
                    return false;
                continue;
            }
            if (!have.isValid())
                return false;
            if (want.typeId() == QMetaType::QString) {
                const QString h = have.toString();
                const QString w = want.toString();
                // With both options set, "sm" finds "Smith"; with loCaseInsensitive alone it does
                // not, as the whole text must then be equal.
                if ((options & loPartialKey) ? !h.startsWith(w, cs) : h.compare(w, cs) != 0)
                    return false;
            } else if (QVariant::compare(have, want) != QPartialOrdering::Equivalent) {
                return false;
            }
        }
        return true;
    };
    // The search runs from the first row, whatever the current one is, and reads into its own row.
    // When nothing matches, the position and the buffer are therefore not disturbed.
    engine::Row row;
    for (int pos = 0; cursor_->fetch(pos, row); ++pos) {
        if (matches(row)) {
            position_ = pos;
            record_ = row;
            posted_ = false;
            bof_ = eof_ = false;
            emit DataChanged(nullptr);
            return true;
        }
    }
    return false;
}

}  // namespace engine
