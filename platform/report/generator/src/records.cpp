/*
 * Turns the report's records into a queue of band jobs and keeps the data pipeline and the DB
 * calcs in step with it. After rewind(), a caller works on front() until done(), with begin()
 * before a job prints and finish() after it. Finishing a detail steps to the next record, compares
 * group values and queues what comes before the summary. m_current mirrors the pipeline's
 * position, so later moves go through moveTo(). Page totals take two passes: endPage() stores them
 * while measuring, and startPage() puts them back after rewind(false).
 */
#include "records.h"

#include "bandlayout.h"

#include "report/model/group.h"
#include "report/model/report.h"

#include <algorithm>

namespace generator {

using generator::detail::Job;
using generator::detail::PlacedCalc;
using generator::detail::RecordStream;
using generator::detail::resetsWith;

RecordStream::RecordStream(TppReport& report)
    : m_report(report), m_pipeline(report.DataPipeline()), m_groups(GroupsOf(report)), m_calcs(placedCalcs(report))
{
    // This count is also the stride of m_pageTotals: each measured page adds that many entries, in
    // the order of m_calcs.
    m_pageTotalCalcs = size_t(std::count_if(m_calcs.begin(), m_calcs.end(),
                                            [](const PlacedCalc& placed) { return placed.shows == PlacedCalc::PageTotal; }));
}

void RecordStream::rewind(bool measuring)
{
    m_measuring = measuring;
    // Kept when the printing pass starts, because startPage() reads what the measuring pass
    // stored.
    if (measuring)
        m_pageTotals.clear();
    m_jobs.clear();
    m_groupValues.assign(size_t(m_groups.size()), QString());
    m_open.assign(size_t(m_groups.size()), false);
    for (const PlacedCalc& placed : std::as_const(m_calcs))
        placed.calc->Reset();
    m_current = 0;
    bool records = true;
    if (m_pipeline != nullptr) {
        m_pipeline->First();
        records = !m_pipeline->Eof();
    }
    // Must follow the resets and First(): reading ahead accumulates from m_current onwards and
    // would add to old figures otherwise.
    if (!measuring)
        readAhead(nullptr);
    // Without a pipeline the detail band prints once.
    if (records) {
        for (int g = 0; g < m_groups.size(); ++g)
            m_jobs.push_back({Job::GroupStart, g, 0});
        m_jobs.push_back({Job::Detail, -1, 0});
    }
    m_jobs.push_back({Job::Summary, -1, 0});
}

TppBand* RecordStream::bandOf(const Job& job) const
{
    switch (job.kind) {
    case Job::GroupStart: return m_groups[job.group]->HeaderBand();
    case Job::GroupEnd: return m_groups[job.group]->FooterBand();
    case Job::Detail: return m_report.FindBand<TppDetailBand>();
    case Job::Summary: return m_report.FindBand<TppSummaryBand>();
    }
    return nullptr;
}

void RecordStream::moveTo(int record)
{
    if (m_pipeline == nullptr || record == m_current)
        return;
    // Going one record forward is the usual case and takes a plain Next(); a jump, such as the
    // return after reading ahead, needs MoveTo().
    if (record == m_current + 1)
        m_pipeline->Next();
    else
        m_pipeline->MoveTo(record);
    m_current = record;
}

void RecordStream::begin()
{
    const Job& job = front();
    moveTo(job.record);
    if (job.kind == Job::GroupStart) {
        // Stored before readAhead(), which finds the end of the run by comparing later records
        // with these values. Outer groups start first, so theirs are already in place.
        m_groupValues[size_t(job.group)] = breakValue(job.group);
        m_open[size_t(job.group)] = true;
        const TppGroup* group = m_groups[job.group];
        for (const PlacedCalc& placed : std::as_const(m_calcs))
            if (resetsWith(*placed.calc, TppDBCalc::rtGroup, group))
                placed.calc->Reset();
        if (!m_measuring)
            readAhead(group);
    } else if (job.kind == Job::Detail) {
        // A total found ahead already covers this record; the first pass
        // runs every figure to find the page totals.
        for (const PlacedCalc& placed : std::as_const(m_calcs))
            if (placed.shows == PlacedCalc::Running || m_measuring)
                placed.calc->Accumulate();
    }
}

// Accumulates the matching calcs over one run and returns to its first record. With group values
// A, A, B and a start at record 0, records 0 and 1 are added, record 2 ends the loop, and the
// pipeline goes back to 0.
void RecordStream::readAhead(const TppGroup* group)
{
    const PlacedCalc::Shows shows = group != nullptr ? PlacedCalc::GroupTotal : PlacedCalc::ReportTotal;
    QList<TppDBCalc*> calcs;
    for (const PlacedCalc& placed : std::as_const(m_calcs))
        if (placed.shows == shows && placed.group == group)
            calcs.append(placed.calc);
    if (calcs.isEmpty())
        return;
    // For the whole report the level is -1, which leaves breaksWithin() nothing to compare, so the
    // run lasts until the end of the data.
    const int level = group != nullptr ? int(m_groups.indexOf(group)) : -1;
    const int start = m_current;
    for (int record = start;; ++record) {
        moveTo(record);
        // Without a pipeline there is one pass, matching the single detail band.
        const bool past = m_pipeline != nullptr ? m_pipeline->Eof() : record > start;
        if (past || (record > start && breaksWithin(level)))
            break;
        for (TppDBCalc* calc : std::as_const(calcs))
            calc->Accumulate();
    }
    moveTo(start);
}

bool RecordStream::needsFirstPass() const { return m_pageTotalCalcs > 0; }

void RecordStream::startPage(int pageNo)
{
    for (const PlacedCalc& placed : std::as_const(m_calcs))
        if (resetsWith(*placed.calc, TppDBCalc::rtPage))
            placed.calc->Reset();
    // Index of the page's first stored figure: with 2 page totals, page 3 starts at entry 4 and
    // takes 4 and 5. A page beyond those measured keeps the figures just reset.
    size_t i = size_t(std::max(0, pageNo - 1)) * m_pageTotalCalcs;
    if (m_measuring || pageNo < 1 || i + m_pageTotalCalcs > m_pageTotals.size())
        return;
    for (const PlacedCalc& placed : std::as_const(m_calcs))
        if (placed.shows == PlacedCalc::PageTotal)
            placed.calc->RestoreFigures(m_pageTotals[i++]);
}

void RecordStream::endPage()
{
    if (!m_measuring)
        return;
    for (const PlacedCalc& placed : std::as_const(m_calcs))
        if (placed.shows == PlacedCalc::PageTotal)
            m_pageTotals.push_back(placed.calc->CurrentFigures());
}

void RecordStream::finish()
{
    // A copy, since pop_front() destroys the job that front() refers to.
    const Job job = front();
    m_jobs.pop_front();
    if (job.kind == Job::GroupEnd)
        m_open[size_t(job.group)] = false;
    if (job.kind == Job::Detail)
        advance(job.record);
}

// After the detail of `record`: the bands up to the next record's detail.
void RecordStream::advance(int record)
{
    const int next = record + 1;
    // Something may have moved the pipeline since the detail began; from here the next move is a
    // single step.
    moveTo(record);
    bool more = false;
    if (m_pipeline != nullptr) {
        moveTo(next);
        more = !m_pipeline->Eof();
    }
    std::deque<Job> jobs;
    // At the end of the data level 0 closes all groups; -1 means no group breaks. With three
    // groups and a break at 1, the queue gets the ends of 2 and 1, the starts of 1 and 2, then the
    // detail. The ends carry the old record, so begin() moves back for them.
    const int level = more ? breakLevel(m_groupValues) : 0;
    if (level >= 0) {
        for (int g = int(m_groups.size()) - 1; g >= level; --g)
            jobs.push_back({Job::GroupEnd, g, record});
        if (more)
            for (int g = level; g < m_groups.size(); ++g)
                jobs.push_back({Job::GroupStart, g, next});
    }
    if (more)
        jobs.push_back({Job::Detail, -1, next});
    // The summary stays last; it prints with the pipeline at its end.
    if (!m_jobs.empty() && m_jobs.back().kind == Job::Summary)
        m_jobs.back().record = next;
    m_jobs.insert(m_jobs.begin(), jobs.begin(), jobs.end());
}

QString RecordStream::breakValue(int group) const { return m_groups[group]->BreakValue(); }

bool RecordStream::breaksWithin(int group) const
{
    for (int g = 0; g <= group; ++g)
        if (breakValue(g) != m_groupValues[size_t(g)])
            return true;
    return false;
}

// Stops at the outermost difference. Groups inside it restart too, even if their own values are
// unchanged.
int RecordStream::breakLevel(const std::vector<QString>& held) const
{
    for (int g = 0; g < m_groups.size(); ++g)
        if (breakValue(g) != held[size_t(g)])
            return g;
    return -1;
}

QList<int> RecordStream::openGroups() const
{
    QList<int> out;
    for (int g = 0; g < m_groups.size(); ++g)
        if (m_open[size_t(g)])
            out.append(g);
    return out;
}

// Walks the records as printing would, but adds up heights and leaves the job queue and
// m_groupValues alone. It gives up once the total passes the budget.
int RecordStream::measureGroup(int group, int budget)
{
    const int start = front().record;
    const PieceTarget nowhere;
    auto heightOf = [&](TppBand* band, int room) {
        BandOccurrence occurrence(band);
        const int h = occurrence.printPiece(0, 0, room, false, nowhere);
        return occurrence.finished() ? h : budget + 1;
    };
    moveTo(start);
    // The front job may not have begun, so values from `group` inwards come from its record; the
    // outer ones are those already held.
    std::vector<QString> held = m_groupValues;
    for (int g = group; g < m_groups.size(); ++g)
        held[size_t(g)] = breakValue(g);
    int total = 0;
    const auto add = [&](TppBand* band) {
        // The room is one unit more than what is left: with a budget of 100 and 70 used, a band
        // gets 31. One that fills it brings the total to 101, and one that does not finish counts
        // as budget + 1.
        if (total <= budget)
            total = addClamped(total, heightOf(band, addClamped(addClamped(budget, -(long long)total), 1)));
    };
    for (int g = group; g < m_groups.size(); ++g)
        add(m_groups[g]->HeaderBand());
    int record = start;
    while (total <= budget) {
        add(m_report.FindBand<TppDetailBand>());
        bool more = false;
        if (m_pipeline != nullptr) {
            moveTo(record + 1);
            more = !m_pipeline->Eof();
        }
        const int level = more ? breakLevel(held) : 0;
        if (level >= 0) {
            // Footers of groups around the measured one are not part of its height, hence the
            // lower bound.
            for (int g = int(m_groups.size()) - 1; g >= std::max(level, group); --g)
                add(m_groups[g]->FooterBand());
            if (level <= group || !more)
                break;
            for (int g = level; g < m_groups.size(); ++g) {
                held[size_t(g)] = breakValue(g);
                add(m_groups[g]->HeaderBand());
            }
        }
        if (!more)
            break;
        ++record;
    }
    moveTo(start);
    return total;
}

}  // namespace generator
