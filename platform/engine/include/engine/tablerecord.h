// One record of an open table, filled value by value and appended whole: the
// fast way to fill a big table.
//
// The values follow the field components' rules (see field.h): a text is cut
// to its field's width and an empty text is blank; a date-time gives a date
// field its date and a time field its time of day, an invalid one is blank.
// They are kept in the table's own form, without the fields' per-value
// conversions and signals, and Append checks the required fields as Post
// does. The record may be changed and appended again and again.
//
//     TTableRecord label(labels);            // labels is open
//     label.SetText(call, "DL1ABC");
//     label.Append();                         // as Append, set, Post
#pragma once

#include <QDateTime>
#include <QString>

#include <memory>

namespace engine {

class TField;
class TTable;

class TTableRecord {
public:
    // `table` is open and stays open while the record is used; the fields
    // named later are among its fields.
    explicit TTableRecord(TTable& table);
    ~TTableRecord();
    TTableRecord(const TTableRecord&) = delete;
    TTableRecord& operator=(const TTableRecord&) = delete;

    void Clear();   // every value blank
    void SetText(const TField* field, const QString& text);
    void SetDateTime(const TField* field, const QDateTime& value);
    // The same as SetDateTime of the date at midnight UTC, and of the time
    // on the scale's zero day, without making the date-time.
    void SetDate(const TField* field, const QDate& date);
    void SetTime(const TField* field, const QTime& time);
    void SetInteger(const TField* field, qint64 value);
    void SetBoolean(const TField* field, bool value);
    void SetBlank(const TField* field);
    // A text field's value as it will be stored (cut to the field's width).
    QString Text(const TField* field) const;

    // Appends the record at the end of the table, completing a record in
    // progress first as Append does; the table then stands on it. Refused,
    // with Post's error, when a required field is blank.
    void Append();

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace engine
