// Layouts for the model tests: the two-column contacts log book in full, and
// one holding every component class with settings away from their defaults.
#pragma once

#include "report/model/band.h"
#include "report/model/components.h"
#include "report/model/dataview.h"
#include "report/model/report.h"

namespace fixture {

// Fills `report` with the contacts log book: page setup, six bands, labels,
// data texts, lines, system variables, the data module with its query data
// view, pipeline fields, SQL text, field and table entries.
void buildLogBook(TppReport& report);

// Fills `report` with one of every printable class and every band, each
// with non-default settings, plus a data view.
void buildEveryClass(TppReport& report);

// The contacts query's SQL text, line by line, trailing blanks included.
QStringList contactsSql();

}  // namespace fixture
