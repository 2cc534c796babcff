#include "report/generator/pagegenerator.h"

#include "bandlayout.h"
#include "checks.h"
#include "records.h"

#include "report/draw/errors.h"
#include "report/model/autosearch.h"
#include "report/model/components.h"
#include "report/model/group.h"
#include "report/model/limits.h"
#include "report/model/pipeline.h"
#include "report/model/report.h"

#include "engine/dataset.h"

#include <algorithm>

namespace generator {

namespace {

using generator::detail::addClamped;
using generator::detail::BandOccurrence;
using generator::detail::Job;

TppBand* shown(TppBand* band) { return band != nullptr && band->Visible() ? band : nullptr; }
int heightOf(const TppBand* band) { return band != nullptr ? std::max(0, band->mmHeight()) : 0; }

QList<TppBand*> allBands(const TppReport& report)
{
    QList<TppBand*> bands = report.Bands();
    for (TppGroup* group : GroupsOf(report)) {
        if (group->HeaderBand() != nullptr)
            bands.append(group->HeaderBand());
        if (group->FooterBand() != nullptr)
            bands.append(group->FooterBand());
    }
    return bands;
}

bool printsPageCount(const QList<TppCustomComponent*>& elements)
{
    for (TppCustomComponent* element : elements) {
        const auto* variable = qobject_cast<TppSystemVariable*>(element);
        if (variable != nullptr
            && (variable->VarType() == model::vtPageCount || variable->VarType() == model::vtPageSet
                || variable->VarType() == model::vtPageSetDesc))
            return true;
        if (printsPageCount(element->ContainedComponents()))
            return true;
    }
    return false;
}

// Whether any element prints the page count, which needs a counting pass.
bool printsPageCount(const TppReport& report)
{
    for (TppBand* band : allBands(report))
        if (printsPageCount(band->Objects()))
            return true;
    return false;
}

}  // namespace

// One run over the report: the layout state between pages.
class TppPageGenerator::Run {
public:
    explicit Run(TppReport& report) : m_report(report), m_records(report) {}
    ~Run() { stop(); }

    TppPageSetup setup() const;
    std::unique_ptr<TppPage> next();

    QDateTime m_printDateTime;
    int m_pageCount = 0;
    // Page by page, the source records of the details that printed whole.
    std::vector<QList<qint64>> m_printedRecords;
    QString m_recordTable;
    // One set of fonts and sources for every page of the run.
    std::shared_ptr<TppPageTables> m_tables = std::make_shared<TppPageTables>();

private:
    void start();
    void stop();
    void rewind(bool measuring);
    // Lays out the next page; prints onto `page` unless it is null (counting).
    void layOut(TppPage* page);
    // A band that prints once where it stands, cut to `room` when it
    // stretches (headers and footers).
    int printFixed(TppBand* band, int left, int top, int room);
    int columnLeft(int column) const;
    void startColumn();
    // Leaves the column; false when it was the page's last.
    bool nextColumn();
    // Prints the front job or its next piece; false when the page is full.
    bool printJob();
    // Across-then-down order: the next detail goes to the column beside,
    // or to the first column of the next row.
    bool acrossFirst() const { return m_report.ColumnTraversal() == model::ctLeftToRight && m_columns > 1; }
    void nextAcross(int height);
    // The first page leaves StartLabel detail places empty (a partly used
    // sheet of labels).
    void skipStartPlaces();
    bool pageHasContent() const { return m_column > 0 || !m_columnEmpty; }
    // The record the main pipeline's dataset stands on, as a place in its
    // table (TDataSet::SourceRecordPosition); -1 when it tells none.
    qint64 sourceRecord();

    TppReport& m_report;
    generator::detail::RecordStream m_records;
    bool m_started = false;
    bool m_stopped = false;
    bool m_openedPipeline = false;
    int m_pageNo = 0;
    bool m_finished = false;
    // The title, printed at the top of as many pages as it needs.
    std::unique_ptr<BandOccurrence> m_title;
    bool m_startPlacesSkipped = false;

    // The page being laid out.
    generator::detail::PieceTarget m_target;
    int m_left = 0;
    int m_top = 0;  // below the page header
    int m_footerTop = 0;
    int m_columnBottom = 0;
    int m_columns = 1;
    int m_columnWidth = 0;
    int m_column = 0;
    int m_y = 0;
    int m_columnTop = 0;
    bool m_columnEmpty = true;
    bool m_columnFooterDone = false;
    // Across-then-down: the top of the row of details and its tallest one.
    int m_rowTop = 0;
    int m_rowHeight = 0;
    // The front job while it prints.
    std::unique_ptr<BandOccurrence> m_occurrence;
    bool m_begun = false;
    bool m_recording = false;   // laying out a page that is handed out
    qint64 m_jobRecord = -1;    // sourceRecord() of the detail being printed
};

qint64 TppPageGenerator::Run::sourceRecord()
{
    const auto* pipeline = qobject_cast<TppBDEPipeline*>(m_report.DataPipeline());
    const engine::TDataSet* dataSet = pipeline != nullptr ? pipeline->DataSet() : nullptr;
    if (dataSet == nullptr)
        return -1;
    if (m_recordTable.isEmpty())
        m_recordTable = dataSet->SourceTable();
    return dataSet->SourceRecordPosition();
}

TppPageSetup TppPageGenerator::Run::setup() const
{
    const TppPrinterSetup* ps = m_report.PrinterSetup();
    TppPageSetup s;
    s.PaperName = ps->PaperName();
    s.PaperSize = ps->PaperSize();
    s.Orientation = ps->Orientation();
    s.mmPaperWidth = ps->mmPaperWidth();
    s.mmPaperHeight = ps->mmPaperHeight();
    s.mmMarginLeft = ps->mmMarginLeft();
    s.mmMarginTop = ps->mmMarginTop();
    s.mmMarginRight = ps->mmMarginRight();
    s.mmMarginBottom = ps->mmMarginBottom();
    s.PrinterName = ps->PrinterName();
    s.BinName = ps->BinName();
    s.DocumentName = ps->DocumentName();
    return s;
}

void TppPageGenerator::Run::start()
{
    m_started = true;
    generator::detail::checkPipelines(m_report);
    if (!m_printDateTime.isValid())
        m_printDateTime = QDateTime::currentDateTime();
    m_report.setGenerating(true);
    m_report.ClipLog().clear();
    if (TppDataPipeline* pipeline = m_report.DataPipeline(); pipeline != nullptr && !pipeline->Active()) {
        pipeline->Open();
        m_openedPipeline = true;
    }
    const bool counts = printsPageCount(m_report);
    if (counts || m_records.needsFirstPass()) {
        rewind(true);
        int pages = 0;
        while (!m_finished) {
            layOut(nullptr);
            ++pages;
        }
        if (counts)
            m_pageCount = pages;
    }
    rewind(false);
}

void TppPageGenerator::Run::stop()
{
    if (!m_started || m_stopped)
        return;
    m_stopped = true;
    m_report.setGenerating(false);
    if (m_openedPipeline && m_report.DataPipeline() != nullptr)
        m_report.DataPipeline()->Close();
}

void TppPageGenerator::Run::rewind(bool measuring)
{
    m_pageNo = 0;
    m_finished = false;
    m_occurrence.reset();
    m_begun = false;
    m_records.rewind(measuring);
    m_title = std::make_unique<BandOccurrence>(shown(m_report.FindBand<TppTitleBand>()));
    m_startPlacesSkipped = false;
}

int TppPageGenerator::Run::printFixed(TppBand* band, int left, int top, int room)
{
    if (band == nullptr)
        return 0;
    BandOccurrence occurrence(band);
    return occurrence.printPiece(left, top, std::max(room, heightOf(band)), true, m_target);
}

int TppPageGenerator::Run::columnLeft(int column) const
{
    const QStringList positions = m_report.ColumnPositions();
    bool ok = false;
    const int x = column < positions.size() ? positions[column].trimmed().toInt(&ok) : 0;
    return ok ? x : addClamped(m_left, (long long)column * m_columnWidth);
}

void TppPageGenerator::Run::startColumn()
{
    m_y = m_top;
    TppBand* columnHeader = shown(m_report.FindBand<TppColumnHeaderBand>());
    m_y = addClamped(m_y, printFixed(columnHeader, columnLeft(m_column), m_y, heightOf(columnHeader)));
    m_columnTop = m_y;
    m_columnEmpty = true;
    m_columnFooterDone = false;
    // Groups that go on in this column show their headers again, but for a
    // header still going on itself; the column still counts as empty, so
    // that what follows always gets printed.
    const bool headerGoesOn = m_occurrence && m_records.front().kind == Job::GroupStart;
    for (int g : m_records.openGroups()) {
        TppGroup* group = m_records.groups()[g];
        if (!group->ReprintOnSubsequentPage() || shown(group->HeaderBand()) == nullptr
            || (headerGoesOn && m_records.front().group == g))
            continue;
        m_y = addClamped(m_y, printFixed(group->HeaderBand(), columnLeft(m_column), m_y, heightOf(group->HeaderBand())));
    }
}

bool TppPageGenerator::Run::nextColumn()
{
    TppBand* columnFooter = shown(m_report.FindBand<TppColumnFooterBand>());
    printFixed(columnFooter, columnLeft(m_column), m_columnBottom, heightOf(columnFooter));
    m_columnFooterDone = true;
    if (m_column + 1 >= m_columns)
        return false;
    ++m_column;
    startColumn();
    return true;
}

bool TppPageGenerator::Run::printJob()
{
    const Job job = m_records.front();
    const bool summary = job.kind == Job::Summary;
    const int left = summary ? m_left : columnLeft(m_column);
    const int bottom = summary ? m_footerTop : m_columnBottom;
    if (!m_occurrence) {
        // Across first (labels), the summary starts a page of its own rather
        // than printing over the sheet's places that are left.
        if (summary && acrossFirst() && pageHasContent() && shown(m_records.bandOf(job)) != nullptr)
            return false;
        if (job.kind == Job::GroupStart) {
            TppGroup* group = m_records.groups()[job.group];
            if (group->NewPage() && pageHasContent())
                return false;
            if (group->NewColumn() && !m_columnEmpty)
                return nextColumn();
            if (group->KeepTogether() && !m_columnEmpty) {
                const int whole = addClamped(m_columnBottom, -(long long)m_columnTop);
                const int need = m_records.measureGroup(job.group, whole);
                if (need > addClamped(m_columnBottom, -(long long)m_y) && need <= whole)
                    return nextColumn();
            }
        }
        m_occurrence = std::make_unique<BandOccurrence>(shown(m_records.bandOf(job)));
        m_begun = false;
    }
    const int design = m_occurrence->designHeight();
    if (!m_begun && !m_columnEmpty && (design > 0 || m_occurrence->stretches()) && addClamped(m_y, design) > bottom) {
        // The summary goes to a page of its own rather than to a column.
        if (summary || acrossFirst())
            return false;
        return nextColumn();
    }
    if (!m_begun) {
        m_records.begin();
        m_begun = true;
    } else {
        m_records.moveTo(job.record);
    }
    if (m_recording && job.kind == Job::Detail)
        m_jobRecord = sourceRecord();
    const int height = m_occurrence->printPiece(left, m_y, addClamped(bottom, -(long long)m_y), m_columnEmpty, m_target);
    m_y = addClamped(m_y, height);
    if (height > 0)
        m_columnEmpty = false;
    if (!m_occurrence->finished())
        return summary || acrossFirst() ? false : nextColumn();
    m_occurrence.reset();
    m_begun = false;
    if (m_recording && job.kind == Job::Detail)
        m_printedRecords.back().append(m_jobRecord);
    m_records.finish();
    // Across first (labels), a group header takes a place of its own, as a
    // detail does.
    if (acrossFirst() && (job.kind == Job::Detail || (job.kind == Job::GroupStart && height > 0)))
        nextAcross(height);
    return true;
}

void TppPageGenerator::Run::nextAcross(int height)
{
    m_rowHeight = std::max(m_rowHeight, height);
    if (m_column + 1 < m_columns) {
        ++m_column;
    } else {
        m_column = 0;
        m_rowTop = addClamped(m_rowTop, m_rowHeight);
        m_rowHeight = 0;
    }
    m_y = m_rowTop;
}

void TppPageGenerator::Run::skipStartPlaces()
{
    TppBand* detail = shown(m_report.FindBand<TppDetailBand>());
    const int pitch = heightOf(detail);
    if (pitch <= 0 || m_report.StartLabel() <= 0)
        return;
    for (int place = 0; place < m_report.StartLabel(); ++place) {
        if (acrossFirst()) {
            m_rowHeight = pitch;
            nextAcross(pitch);
            if (addClamped(m_y, pitch) > m_columnBottom)
                return;
        } else if (addClamped(m_y, 2LL * pitch) <= m_columnBottom) {
            m_y = addClamped(m_y, pitch);
        } else if (m_column + 1 < m_columns) {
            ++m_column;
            m_y = m_columnTop;
        } else {
            return;
        }
    }
    m_columnEmpty = false;
}

void TppPageGenerator::Run::layOut(TppPage* page)
{
    const TppPageSetup paper = setup();
    ++m_pageNo;
    if (page != nullptr) {
        page->setPageNo(m_pageNo);
        page->setSetup(paper);
        TppSystemValues values;
        values.PageNo = m_pageNo;
        values.PageCount = m_pageCount;
        values.PrintDateTime = m_printDateTime;
        values.DocumentName = paper.DocumentName;
        m_report.setSystemValues(values);
    }
    m_records.startPage(m_pageNo);

    TppBand* columnHeader = shown(m_report.FindBand<TppColumnHeaderBand>());
    TppBand* header = shown(m_report.FindBand<TppHeaderBand>());
    TppBand* columnFooter = shown(m_report.FindBand<TppColumnFooterBand>());
    TppBand* footer = shown(m_report.FindBand<TppFooterBand>());

    m_left = paper.mmMarginLeft;
    m_footerTop = addClamped(addClamped(paper.mmPaperHeight, -(long long)paper.mmMarginBottom), -(long long)heightOf(footer));
    m_target.page = page;
    m_target.pageRight = addClamped(paper.mmPaperWidth, -(long long)paper.mmMarginRight);
    m_target.pageBottom = addClamped(paper.mmPaperHeight, -(long long)paper.mmMarginBottom);
    // The title stretches down to the page header's place above the page
    // footer and goes on at the top of the next page, until it has printed
    // whole; only then do the records start.
    int top = paper.mmMarginTop;
    if (!m_title->finished()) {
        const int room = std::max(0, addClamped(addClamped(m_footerTop, -(long long)top), -(long long)heightOf(header)));
        top = addClamped(top, m_title->printPiece(m_left, top, room, true, m_target));
    }
    const bool titleGoesOn = !m_title->finished();
    // The page header starts afresh on every page, so what it cannot show
    // would never print: it is cut where it would leave no room for a row
    // of details under its column header and above the column footer.
    const long long rowRoom = (long long)heightOf(columnHeader) + heightOf(shown(m_report.FindBand<TppDetailBand>()))
                              + heightOf(columnFooter);
    top = addClamped(top, printFixed(header, m_left, top, addClamped(addClamped(m_footerTop, -(long long)top), -rowRoom)));
    m_top = top;

    m_columns = std::clamp(m_report.Columns(), 1, model::kMostColumns);
    const int printable = addClamped(addClamped(paper.mmPaperWidth, -(long long)paper.mmMarginLeft), -(long long)paper.mmMarginRight);
    m_columnWidth = m_report.mmColumnWidth() > 0 ? m_report.mmColumnWidth() : printable / m_columns;
    m_columnBottom = addClamped(m_footerTop, -(long long)heightOf(columnFooter));

    m_column = 0;
    if (!titleGoesOn) {
        startColumn();
        m_rowTop = m_y;
        m_rowHeight = 0;
        if (!m_startPlacesSkipped) {
            m_startPlacesSkipped = true;
            skipStartPlaces();
        }
        while (!m_records.done() && printJob()) {
        }
        if (!m_columnFooterDone)
            printFixed(columnFooter, columnLeft(m_column), m_columnBottom, heightOf(columnFooter));
    }
    m_finished = m_records.done();
    printFixed(footer, m_left, m_footerTop, heightOf(footer));
    m_records.endPage();
}

std::unique_ptr<TppPage> TppPageGenerator::Run::next()
{
    if (m_stopped)
        return nullptr;
    try {
        if (!m_started)
            start();
        if (m_finished) {
            stop();
            return nullptr;
        }
        auto page = std::make_unique<TppPage>(m_tables);
        m_printedRecords.emplace_back();
        m_recording = true;
        layOut(page.get());
        m_recording = false;
        page->setRecords(m_recordTable, m_printedRecords.back());
        if (m_finished) {
            if (m_pageCount == 0)
                m_pageCount = m_pageNo;
            stop();
        }
        return page;
    } catch (...) {
        // A failed run is over: the report is no longer generating.
        m_started = true;
        stop();
        throw;
    }
}

TppPageGenerator::TppPageGenerator(TppReport& report) : m_run(std::make_unique<Run>(report))
{
    // The auto-search answers go into the queries before anything opens.
    if (!AskAutoSearchValues(report))
        throw draw::Cancelled();
}

TppPageGenerator::~TppPageGenerator() = default;

TppPageSetup TppPageGenerator::setup() const { return m_run->setup(); }

std::unique_ptr<TppPage> TppPageGenerator::nextPage() { return m_run->next(); }

void TppPageGenerator::setPrintDateTime(const QDateTime& when) { m_run->m_printDateTime = when; }

int TppPageGenerator::pageCount() const { return m_run->m_pageCount; }

const std::vector<QList<qint64>>& TppPageGenerator::printedRecords() const { return m_run->m_printedRecords; }

QString TppPageGenerator::recordTable() const { return m_run->m_recordTable; }

}  // namespace generator
