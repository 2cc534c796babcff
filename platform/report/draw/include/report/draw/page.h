// A generated page: its paper and the ordered draw commands it owns, and the
// page sources that hand pages to the output devices one at a time.
#pragma once

#include "report/draw/drawcommand.h"
#include "report/draw/drawitem.h"
#include "report/draw/types.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

// The paper of a page, as oriented: width and height as it prints.
struct TppPageSetup {
    QString PaperName = QStringLiteral("Letter");
    int PaperSize = 1;  // the Windows paper-size code
    draw::TPrinterOrientation Orientation = draw::poPortrait;
    int mmPaperWidth = 215900;
    int mmPaperHeight = 279400;
    int mmMarginLeft = 6350;
    int mmMarginTop = 6350;
    int mmMarginRight = 6350;
    int mmMarginBottom = 6350;
    QString PrinterName = QStringLiteral("Default");
    QString BinName = QStringLiteral("Default");
    QString DocumentName = QStringLiteral("Report");
};

// The commands of a page are kept as items (drawitem.h): plain values that
// point into tables shared by every page of one run.
class TppPage : public QObject {
    Q_OBJECT
    Q_PROPERTY(int PageNo READ PageNo WRITE setPageNo)

public:
    // A page with tables of its own, or sharing those given.
    explicit TppPage(std::shared_ptr<TppPageTables> tables = {}, QObject* parent = nullptr);
    ~TppPage() override;

    int PageNo() const { return m_pageNo; }  // 1 for the first page
    void setPageNo(int n) { m_pageNo = n; }

    const TppPageSetup& setup() const { return m_setup; }
    void setSetup(const TppPageSetup& s) { m_setup = s; }

    const TppPageTables& tables() const { return *m_tables; }
    TppPageTables& tables() { return *m_tables; }
    const std::shared_ptr<TppPageTables>& sharedTables() const { return m_tables; }

    // The items in the order they were added, drawn in that order.
    const std::vector<draw::DrawItem>& items() const;
    void addItem(draw::DrawItem item);
    // Stores the command as an item and deletes it.
    void addDrawCommand(TppDrawCommand* command);
    // A command to fill by hand (tests, fixed pages): it becomes an item when
    // the page is next read.
    template <class T> T* add()
    {
        auto c = std::make_unique<T>();
        T* t = c.get();
        m_pending.push_back(std::move(c));
        return t;
    }
    void clear();

    // The items as full commands, made when first asked for and kept with
    // the page until it changes: for a reader of a few pages, not for
    // drawing.
    const QList<TppDrawCommand*>& drawCommands() const;
    // The topmost command whose rectangle holds the point, nullptr if none.
    TppDrawCommand* commandAt(int left, int top) const;

    // The data records whose detail bands printed whole on the page, in
    // print order, as places in the table file `recordTable()` (the page
    // generator's printedRecords); an empty table name: not known.
    const QList<qint64>& records() const { return m_records; }
    const QString& recordTable() const { return m_recordTable; }
    void setRecords(const QString& table, const QList<qint64>& records)
    {
        m_recordTable = table;
        m_records = records;
    }

private:
    void storePending() const;
    void dropCommands() const;

    int m_pageNo = 1;
    TppPageSetup m_setup;
    std::shared_ptr<TppPageTables> m_tables;
    mutable std::vector<draw::DrawItem> m_items;
    mutable std::vector<std::unique_ptr<TppDrawCommand>> m_pending;
    mutable QList<TppDrawCommand*> m_commands;
    mutable bool m_commandsMade = false;
    QString m_recordTable;
    QList<qint64> m_records;
};

// Pages one after another. A device takes each, renders it and drops it, so
// that printing keeps one page in memory at a time.
class TppPageSource {
public:
    virtual ~TppPageSource();
    // The paper of the document, known before the first page.
    virtual TppPageSetup setup() const = 0;
    // The next page, or nullptr after the last one.
    virtual std::unique_ptr<TppPage> nextPage() = 0;
};

// Pages kept for the preview: the few read or made last in memory, every
// other one written to a temporary file when it leaves that window and read
// back when asked for, so that memory holds the same whatever the number of
// pages. What a source yields when drained, too.
class TppPageList {
public:
    // Pages held in memory unless set otherwise.
    static constexpr int kDefaultWindow = 16;

    explicit TppPageList(TppPageSetup setup = {});
    TppPageList(TppPageList&&) noexcept;
    TppPageList& operator=(TppPageList&&) noexcept;
    ~TppPageList();

    // Takes every page the source yields.
    static TppPageList collect(TppPageSource& source);

    const TppPageSetup& setup() const { return m_setup; }
    void setSetup(const TppPageSetup& s) { m_setup = s; }
    int count() const;
    // Pages are numbered from 0 here; nullptr outside the list. A page read
    // back from the file is a new object each time it has left the window
    // in between: changes made to a page after it was added are not kept.
    std::shared_ptr<const TppPage> page(int index) const;
    void append(std::unique_ptr<TppPage> page);
    void clear();

    // Calls `visit` with every item of every page in order, reading the
    // pages on file one after another without bringing them into the window.
    void forEachItem(const std::function<void(int pageIndex, const draw::DrawItem& item,
                                              const TppPageTables& tables)>& visit) const;

    // How many pages memory holds at most (1 or more).
    void setWindow(int pages);
    int pagesInMemory() const;

private:
    struct Spool;
    TppPageSetup m_setup;
    std::unique_ptr<Spool> m_spool;
};

namespace draw {

// Hands memory the program has freed back to the system (after a large
// preview closes), where the C library can.
void returnFreedMemory();

}  // namespace draw
