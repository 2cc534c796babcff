// The record layouts the program fixes: the QSO record of a Korvel log (and of
// its working copy and the label query) and the label record of QSLLabels.DB.
#pragma once

#include "engine/fieldtypes.h"

#include <paradox/table.h>

#include <QList>
#include <QString>

#include <vector>

namespace engine {
class TDataSet;
class TField;
}

namespace labels {

struct TRecordField {
    QString Name;
    engine::TFieldType Type = engine::TFieldType::ftString;
    int Size = 0;          // width of text fields, in-record size of the memo
    bool Required = false;
};

// The 60 fields of a QSO, in the order the query declares them.
const QList<TRecordField>& QsoRecord();

// The 28 fields of a label record, in the order of QSLLabels.DB.
const QList<TRecordField>& LabelRecord();

// The fields of a row of the companion table QSLLabelInfo.DB, which holds
// for every label record (row n: label n) what the builder knows beyond the
// label itself: the build that wrote it, the whole callsign, and for each
// QSO slot the QSO's record position in the log with its key fields; then
// the columns of the card's route to the bureau, and the route of the
// label's Via line whole.
const QList<TRecordField>& LabelInfoRecord();

// Declares the record's fields on a closed dataset, each a field component
// named after the dataset followed by the field name (wwQuery1Call).
QList<engine::TField*> DeclareRecordFields(engine::TDataSet* dataSet, const QList<TRecordField>& record);

// A record layout as the columns of a Paradox table.
std::vector<paradox::FieldDef> ParadoxFields(const QList<TRecordField>& record);

}  // namespace labels
