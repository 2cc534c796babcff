// The dataset: a cursor over rows with a current record, its fields and states.
//
// States: inactive (closed), browse, edit, insert. Rules the program relies on:
// - SetActive with the value it has does nothing; Open on an open dataset too.
// - Append and Insert first complete the record in progress: it is posted when
//   any of its fields was written, discarded otherwise. So do the moves
//   (First, Next, Prior, Last, MoveBy, Locate). Close discards it.
// - Insert behaves as Append: a Paradox table keeps no order of its own; the
//   new record takes its place by the table's IndexFieldNames, or at the end.
// - Writing a field outside edit or insert state fails with
//   "<name>: Dataset not in edit or insert mode"; posting a record whose
//   required field is blank fails with "Field '<field>' must have a value".
// - Eof is true when a move went past the last row, or at once when the open
//   dataset has no row; Bof likewise at the front.
#pragma once

#include "engine/field.h"
#include "engine/fieldtypes.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace engine {

class Cursor;


enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

enum TLocateOption { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = int;

class TDataSet : public QObject {
    Q_OBJECT
public:
    explicit TDataSet(QObject* owner = nullptr);
    ~TDataSet() override;

    bool Active() const { return state_ != TDataSetState::dsInactive; }
    void SetActive(bool active);
    void Open();
    void Close();
    TDataSetState State() const { return state_; }
    // Whether a call on the open rows is running still (a query whose step
    // lets events happen, see engine::SqlWatch). A reader that comes then
    // (a repaint) must wait for its end: every call on the rows fails
    // meanwhile with "<name>: The query is still running", and so does Close.
    bool Busy() const;

    void First();
    void Next();
    void Prior();
    void Last();
    int MoveBy(int distance);   // returns the distance actually moved
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    bool IsEmpty() const;
    int RecNo() const;          // 1-based position of the current record; 0 when none
    void SetRecNo(int recNo);
    // The 0-based place in its table's own order of the record the current
    // row comes from, for a table, for a query that gives one table's rows
    // as it reads them, and for a query that selects one table's bare rowid
    // (whatever it joins or sorts: the place in that table); -1 otherwise,
    // and when there is no current row.
    qint64 SourceRecordPosition() const;
    // The file of that table while open; empty where the rows tell no place.
    QString SourceTable() const;
    int RecordCount() const;

    void Append();
    void Insert();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    bool Modified() const { return modified_; }
    void Refresh();             // re-reads the rows, staying near the current one

    // FieldByName fails with "<name>: Field '<field>' not found".
    TField* FieldByName(const QString& fieldName) const;
    TField* FindField(const QString& fieldName) const;   // nullptr when absent
    const QList<TField*>& Fields() const { return fields_; }
    int FieldCount() const { return int(fields_.size()); }
    QStringList FieldNames() const;
    // The columns found when the dataset opened (empty while closed).
    const QList<TFieldDef>& FieldDefs() const { return fieldDefs_; }

    // Finds the first row, from the first, whose fields (names separated by
    // ";") equal the values (one QVariant, or a QVariantList for several);
    // loCaseInsensitive compares text without regard to letter case,
    // loPartialKey lets a text value match the front of the field. Makes the
    // found row current and answers true, or answers false and stays put.
    bool Locate(const QString& keyFields, const QVariant& keyValues, TLocateOptions options = 0);

    // The data layer's error for this component: "<objectName>: <message>".
    [[noreturn]] void DatabaseError(const QString& message) const;

signals:
    void StateChanged();                 // open, close, edit, insert, post, cancel
    void DataChanged(TField* field);     // a field was written; nullptr: another record is current
    void BeforePost();
    void AfterPost();

protected:
    // Opens the engine cursor over the rows; the dataset is inactive still.
    virtual std::unique_ptr<engine::Cursor> CreateCursor() = 0;
    // "<name>: Cannot perform this operation on an open dataset" when open.
    void CheckInactive() const;
    // The engine cursor while open; nullptr while closed.
    engine::Cursor* OpenCursor() const { return cursor_.get(); }

private:
    friend class TField;
    friend class TTableRecord;
    void beginRecordAppend();
    void endRecordAppend(int position);
    void addField(TField* field);
    void removeField(TField* field);
    void bindFields();
    void unbindFields();
    void checkActive() const;
    void checkBrowseMode();
    void loadCurrent();
    bool readRow(int position);
    void readPosted() const;
    void setState(TDataSetState state);
    QVariant fieldValue(int column) const;
    void setFieldValue(TField* field, const QVariant& value);

    std::unique_ptr<engine::Cursor> cursor_;
    TDataSetState state_ = TDataSetState::dsInactive;
    QList<TField*> fields_;
    QList<TFieldDef> fieldDefs_;
    // The current record. After a post it is read back only when a value is
    // asked for (`posted_`): a bulk fill posts far more than it reads.
    mutable QList<QVariant> record_;
    mutable bool posted_ = false;
    int position_ = -1;         // 0-based row of the current record; -1 when none
    bool bof_ = true;
    bool eof_ = true;
    bool modified_ = false;
};

}  // namespace engine
