// Which figure a DB calc shows follows from where it is placed:
//
//   placed in                    resets per   shows
//   the title band               report       the report's total
//   the title band, page header  page         the total of the page's records
//   the header band of group G   group G      the total of that run of G, also
//                                             where the header prints again
//   anywhere else                any          the running figure over the records
//                                             printed so far: in the detail a
//                                             running total, in a footer or the
//                                             summary the total of what it closes
//
// A group's or the report's total is read ahead over its records when it
// starts, and the pipeline goes back, so memory stays flat however many
// records there are. A page's records are known only from the layout: a
// first pass lays the pages out without printing and keeps one set of
// figures per page. A calc over another pipeline than the report's shows
// the figure so far wherever it is placed, as reading ahead moves the
// report's pipeline only.
#pragma once

#include "report/model/dbcalc.h"

#include <QList>

class TppReport;

namespace generator {

namespace detail {

struct PlacedCalc {
    enum Shows { Running, ReportTotal, PageTotal, GroupTotal };
    TppDBCalc* calc = nullptr;
    Shows shows = Running;
    const TppGroup* group = nullptr;  // the group whose total it shows
};

// Every DB calc of the report, in regions too, with the figure it shows.
QList<PlacedCalc> placedCalcs(const TppReport& report);

// Whether the calc starts again with a start of `type` (of `group`).
bool resetsWith(const TppDBCalc& calc, TppDBCalc::TppResetType type, const TppGroup* group = nullptr);

}  // namespace detail

}  // namespace generator
