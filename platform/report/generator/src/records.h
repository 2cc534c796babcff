// The bands a report prints between its page headers and footers, in order:
// for every record its group footers and headers where groups break, then
// its detail band; after the last record the open groups' footers and the
// summary. The data pipeline is moved to the record each band belongs to
// (a group footer prints with the last record of its group). The DB calcs
// follow the records: see totals.h for which figure each one shows.
#pragma once

#include "totals.h"

#include <QList>
#include <QString>

#include <deque>
#include <vector>

class TppBand;
class TppDataPipeline;
class TppGroup;
class TppReport;

namespace generator {

namespace detail {

struct Job {
    enum Kind { GroupStart, Detail, GroupEnd, Summary };
    Kind kind = Detail;
    int group = -1;  // the group's index, outermost 0, for group jobs
    int record = 0;
};

class RecordStream {
public:
    explicit RecordStream(TppReport& report);

    // Starts over; `measuring` for a first pass that lays the pages out
    // without printing, which finds the page totals.
    void rewind(bool measuring);
    bool done() const { return m_jobs.empty(); }
    const Job& front() const { return m_jobs.front(); }
    // The band the front job prints, nullptr when none.
    TppBand* bandOf(const Job& job) const;
    // Positions the pipeline and brings the figures up to date for the front
    // job, before its first piece prints.
    void begin();
    // The front job has printed whole: the next ones follow.
    void finish();

    const QList<TppGroup*>& groups() const { return m_groups; }
    // Groups whose header has printed and whose footer has not, outermost first.
    QList<int> openGroups() const;
    // Resets the figures of the DB calcs that start again with each page,
    // and puts back the page totals the first pass found for page `pageNo`.
    void startPage(int pageNo);
    // The page is laid out: a first pass keeps its totals.
    void endPage();
    // Whether a calc shows a page total, which needs a first pass.
    bool needsFirstPass() const;
    // Moves the pipeline to a record (no-op without one).
    void moveTo(int record);
    int current() const { return m_current; }

    // The height group `group` starting at the front job would take, measured
    // no further than `budget` (a larger value means it does not fit).
    int measureGroup(int group, int budget);

private:
    void advance(int record);
    QString breakValue(int group) const;
    // The outermost group that breaks between the values held and the
    // current record's; -1 when none does.
    int breakLevel(const std::vector<QString>& held) const;
    // Whether group `group` or one around it breaks at the current record.
    bool breaksWithin(int group) const;
    // Reads ahead over the records of the run starting at the current one
    // (of `group`, or the whole report for nullptr) and brings the calcs
    // that show its total to it.
    void readAhead(const TppGroup* group);

    TppReport& m_report;
    TppDataPipeline* m_pipeline;
    QList<TppGroup*> m_groups;
    QList<PlacedCalc> m_calcs;
    bool m_measuring = false;
    // Page after page, the figures of the calcs that show a page total.
    std::vector<TppDBCalc::Figures> m_pageTotals;
    size_t m_pageTotalCalcs = 0;
    std::deque<Job> m_jobs;
    std::vector<QString> m_groupValues;
    std::vector<bool> m_open;
    int m_current = 0;
};

}  // namespace detail

}  // namespace generator
