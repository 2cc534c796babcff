#include "report/generator/pagegenerator.h"

#include "bandlayout.h"

#include "report/model/components.h"
#include "report/model/report.h"

#include <algorithm>

namespace {

TppBand* shown(TppBand* band) { return band != nullptr && band->Visible() ? band : nullptr; }
int heightOf(const TppBand* band) { return band != nullptr ? band->mmHeight() : 0; }

bool printsPageCount(const QList<TppCustomComponent*>& elements)
{
    for (TppCustomComponent* element : elements) {
        const auto* variable = qobject_cast<TppSystemVariable*>(element);
        if (variable != nullptr
            && (variable->VarType() == ppm::vtPageCount || variable->VarType() == ppm::vtPageSet
                || variable->VarType() == ppm::vtPageSetDesc))
            return true;
        if (printsPageCount(element->ContainedComponents()))
            return true;
    }
    return false;
}

// Whether any element prints the page count, which needs a counting pass.
bool printsPageCount(const TppReport& report)
{
    for (TppBand* band : report.Bands())
        if (printsPageCount(band->Objects()))
            return true;
    return false;
}

}  // namespace

// One run over the report: the layout state between pages.
class TppPageGenerator::Run {
public:
    explicit Run(TppReport& report) : m_report(report) {}
    ~Run() { stop(); }

    TppPageSetup setup() const;
    std::unique_ptr<TppPage> next();

    QDateTime m_printDateTime;
    int m_pageCount = 0;

private:
    void start();
    void stop();
    void rewind();
    void advance();
    // Lays out the next page; prints onto `page` unless it is null (counting).
    void layOut(TppPage* page);
    void printBand(TppBand* band, int left, int top, TppPage* page);

    TppReport& m_report;
    bool m_started = false;
    bool m_stopped = false;
    bool m_openedPipeline = false;
    // Layout state.
    int m_pageNo = 0;
    bool m_recordsLeft = false;
    bool m_summaryDone = false;
    bool m_finished = false;
};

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
    if (!m_printDateTime.isValid())
        m_printDateTime = QDateTime::currentDateTime();
    m_report.setGenerating(true);
    if (TppDataPipeline* pipeline = m_report.DataPipeline(); pipeline != nullptr && !pipeline->Active()) {
        pipeline->Open();
        m_openedPipeline = true;
    }
    if (printsPageCount(m_report)) {
        rewind();
        int pages = 0;
        while (!m_finished) {
            layOut(nullptr);
            ++pages;
        }
        m_pageCount = pages;
    }
    rewind();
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

void TppPageGenerator::Run::rewind()
{
    m_pageNo = 0;
    m_summaryDone = shown(m_report.FindBand<TppSummaryBand>()) == nullptr;
    m_finished = false;
    if (TppDataPipeline* pipeline = m_report.DataPipeline()) {
        pipeline->First();
        m_recordsLeft = !pipeline->Eof();
    } else {
        // Without data the detail band prints once, whatever AutoStop says:
        // there is nothing that could stop it later.
        m_recordsLeft = true;
    }
}

void TppPageGenerator::Run::advance()
{
    if (TppDataPipeline* pipeline = m_report.DataPipeline()) {
        pipeline->Next();
        m_recordsLeft = !pipeline->Eof();
    } else {
        m_recordsLeft = false;
    }
}

void TppPageGenerator::Run::printBand(TppBand* band, int left, int top, TppPage* page)
{
    if (band != nullptr && page != nullptr)
        report::detail::printBand(*band, left, top, *page);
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

    TppBand* title = shown(m_report.FindBand<TppTitleBand>());
    TppBand* header = shown(m_report.FindBand<TppHeaderBand>());
    TppBand* columnHeader = shown(m_report.FindBand<TppColumnHeaderBand>());
    TppBand* detail = shown(m_report.FindBand<TppDetailBand>());
    TppBand* columnFooter = shown(m_report.FindBand<TppColumnFooterBand>());
    TppBand* footer = shown(m_report.FindBand<TppFooterBand>());
    TppBand* summary = shown(m_report.FindBand<TppSummaryBand>());

    const int left = paper.mmMarginLeft;
    const int footerTop = paper.mmPaperHeight - paper.mmMarginBottom - heightOf(footer);
    int top = paper.mmMarginTop;
    if (m_pageNo == 1 && title != nullptr) {
        printBand(title, left, top, page);
        top += heightOf(title);
    }
    printBand(header, left, top, page);
    top += heightOf(header);

    const int columns = std::max(1, m_report.Columns());
    const int printable = paper.mmPaperWidth - paper.mmMarginLeft - paper.mmMarginRight;
    const int columnWidth = m_report.mmColumnWidth() > 0 ? m_report.mmColumnWidth() : printable / columns;
    const QStringList positions = m_report.ColumnPositions();
    const int columnBottom = footerTop - heightOf(columnFooter);
    const int detailHeight = heightOf(detail);
    if (detail == nullptr || detailHeight <= 0)
        m_recordsLeft = false;  // nothing to show the records with

    int below = top;  // where the summary may start
    for (int column = 0; column < columns; ++column) {
        if (column > 0 && !m_recordsLeft)
            break;
        bool ok = false;
        const int x = column < positions.size() ? positions[column].trimmed().toInt(&ok) : 0;
        const int columnLeft = ok ? x : left + column * columnWidth;
        int y = top;
        printBand(columnHeader, columnLeft, y, page);
        y += heightOf(columnHeader);
        const int first = y;
        // A band taller than the whole column still prints, once per column,
        // so that the run always ends.
        while (m_recordsLeft && (y + detailHeight <= columnBottom || y == first)) {
            printBand(detail, columnLeft, y, page);
            y += detailHeight;
            advance();
        }
        printBand(columnFooter, columnLeft, columnBottom, page);
        below = y;
    }

    if (!m_recordsLeft && !m_summaryDone) {
        const bool fits = below + heightOf(summary) <= footerTop;
        // On a page of its own it prints whether it fits or not.
        if (fits || below == top + heightOf(columnHeader)) {
            printBand(summary, left, below, page);
            m_summaryDone = true;
        }
    }
    m_finished = !m_recordsLeft && m_summaryDone;
    printBand(footer, left, footerTop, page);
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
        auto page = std::make_unique<TppPage>();
        layOut(page.get());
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

TppPageGenerator::TppPageGenerator(TppReport& report) : m_run(std::make_unique<Run>(report)) {}

TppPageGenerator::~TppPageGenerator() = default;

TppPageSetup TppPageGenerator::setup() const { return m_run->setup(); }

std::unique_ptr<TppPage> TppPageGenerator::nextPage() { return m_run->next(); }

void TppPageGenerator::setPrintDateTime(const QDateTime& when) { m_run->m_printDateTime = when; }

int TppPageGenerator::pageCount() const { return m_run->m_pageCount; }
