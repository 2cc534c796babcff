// The main window's components over the log, its working copy and the labels.
#pragma once

#include <QStringList>

class QObject;
namespace engine {
class TTable;
class TwwQuery;
class TwwTable;
}

namespace labels {

// Table1: the log the user chooses, by its full path; no table name at start.
engine::TTable* MakeLogTable(QObject* owner);

// wwQuery1: every QSO of the working copy whose card has not been sent, as
// QSO records, sorted by callsign.
engine::TwwQuery* MakeLabelQuery(QObject* owner);
QStringList LabelQueryText();

// tbQSLLabels: QSLLabels.DB with the label record's fields.
engine::TwwTable* MakeLabelTable(QObject* owner);

}  // namespace labels
