// Generates the pages of a report from its bands and its data pipeline, one
// page at a time: the title band at the top of the first page (going on at
// the top of the next ones while it stretches), the page header on every
// page (cut where it stretches past its room, as it starts afresh on each),
// the column header and footer in every column, the detail band once per
// record down each column and across the columns, the page footer at the
// bottom of every page, the summary band after the last record. Groups
// frame the runs of records with equal break values in their header and
// footer bands (a new page or column, or the whole group kept together, as
// each group asks). A band whose elements stretch (memos, rich texts, and
// regions holding them) grows with them and, when the column ends first,
// goes on at the top of the next one. A DB calc in the band that opens the
// run of records it resets with (the title, a page header, its group's
// header) shows that run's total; elsewhere the figure so far.
//
// Made for a report whose data views have auto-search conditions, it asks
// the report's asker for their values first (autosearch.h), and throws
// draw::Cancelled when the user cancels.
//
// Before the first page, a report naming a data pipeline that was not found
// when its template loaded is refused with EReportError naming it.
//
// Every printed element gets one draw command of its draw-command class,
// placed by the layout rectangle of its print pass: OnPrint fires, the
// element fills the command, OnDrawCommandCreate fires, the command goes on
// the page. The report answers IsReportGenerating with True from the first
// page asked for until the last has been made (or the generator is gone).
#pragma once

#include "report/draw/page.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

class TppReport;

namespace generator {

class TppPageGenerator : public TppPageSource {
public:
    explicit TppPageGenerator(TppReport& report);
    ~TppPageGenerator() override;

    TppPageSetup setup() const override;
    std::unique_ptr<TppPage> nextPage() override;

    // The moment printing began (vtPrintDateTime); now unless set before the
    // first page.
    void setPrintDateTime(const QDateTime& when);

    // Pages the run will make. Known before the first page when the layout
    // prints the page count (a counting pass runs first), otherwise only once
    // the last page is made; 0 until then.
    int pageCount() const;

    // For each page handed out so far, the records of the detail bands that
    // printed whole on it, in print order, as places in the table of the
    // main pipeline's dataset (TDataSet::SourceRecordPosition; -1 where it
    // tells none). A detail that goes on over a page counts on its last.
    const std::vector<QList<qint64>>& printedRecords() const;
    // The file of that table; empty when the dataset tells no places.
    QString recordTable() const;

private:
    class Run;
    std::unique_ptr<Run> m_run;
};

}  // namespace generator
