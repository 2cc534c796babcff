// The page list's spool. A page leaving the window is written once, as a
// data stream of its number, paper and items, at the end of a temporary
// file, and read back from its offset. When the file cannot be written the
// pages stay in memory: a preview that holds too much beats one that loses
// pages.
#include "report/draw/page.h"

#include <QDataStream>
#include <QDir>
#include <QIODevice>
#include <QTemporaryFile>

#include <algorithm>
#include <deque>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// Writer and reader both set this version, so the bytes mean the same on either side whatever Qt's
// default is.
constexpr auto kStreamVersion = QDataStream::Qt_6_0;

// The order and integer widths here must match operator>> below, as the stream carries no field
// names.
QDataStream& operator<<(QDataStream& out, const TppPageSetup& s)
{
    out << s.PaperName << qint32(s.PaperSize) << qint8(s.Orientation) << qint32(s.mmPaperWidth)
        << qint32(s.mmPaperHeight) << qint32(s.mmMarginLeft) << qint32(s.mmMarginTop) << qint32(s.mmMarginRight)
        << qint32(s.mmMarginBottom) << s.PrinterName << s.BinName << s.DocumentName;
    return out;
}

QDataStream& operator>>(QDataStream& in, TppPageSetup& s)
{
    qint32 size = 0, width = 0, height = 0, left = 0, top = 0, right = 0, bottom = 0;
    qint8 orientation = 0;
    in >> s.PaperName >> size >> orientation >> width >> height >> left >> top >> right >> bottom >> s.PrinterName
        >> s.BinName >> s.DocumentName;
    s.PaperSize = size;
    // Anything but 0 reads as landscape.
    s.Orientation = orientation == 0 ? draw::poPortrait : draw::poLandscape;
    s.mmPaperWidth = width;
    s.mmPaperHeight = height;
    s.mmMarginLeft = left;
    s.mmMarginTop = top;
    s.mmMarginRight = right;
    s.mmMarginBottom = bottom;
    return in;
}

// The head of a written page; answers how many items follow.
quint32 readHead(QDataStream& in, qint32& pageNo, TppPageSetup& setup)
{
    // Must be set before the first read, to match what writeOut() set.
    in.setVersion(kStreamVersion);
    quint32 count = 0;
    in >> pageNo >> setup >> count;
    return count;
}

}  // namespace

// Each page has one entry, in page order. An entry has its page in memory, its bytes in the file,
// or both: trim() lets a page go only once it is written.
struct TppPageList::Spool {
    struct Entry {
        std::shared_ptr<TppPage> page;  // while in the window
        qint64 offset = -1;             // once written
        qint64 size = 0;
        int tables = 0;
    };

    std::vector<Entry> entries;
    // Items are written without their tables, so the tables stay in memory and entries refer to
    // them by index.
    std::vector<std::shared_ptr<TppPageTables>> tables;
    std::deque<int> window;  // indexes in memory, the oldest first
    int windowSize = kDefaultWindow;
    std::unique_ptr<QTemporaryFile> file;
    // Where the next page goes: the end of the last page written in full.
    qint64 end = 0;
    bool fileFailed = false;

    // Only the last tables are compared, which is enough for runs of pages sharing one set. Pages
    // with tables A, A, B, A get indexes 0, 0, 1, 2; the repeat costs a slot but still points to
    // the right tables.
    int tablesIndex(const std::shared_ptr<TppPageTables>& t)
    {
        if (tables.empty() || tables.back() != t)
            tables.push_back(t);
        return int(tables.size()) - 1;
    }

    bool openFile()
    {
        if (file)
            return true;
        // A file that could not be opened is not tried again.
        if (fileFailed)
            return false;
        file = std::make_unique<QTemporaryFile>(QDir(QDir::tempPath()).filePath(QStringLiteral("korvel-pages-XXXXXX")));
        if (!file->open()) {
            file.reset();
            fileFailed = true;
            return false;
        }
        return true;
    }

    bool writeOut(Entry& e)
    {
        // A page read back and leaving the window again needs no second write, so changes made to
        // it after the first would not reach the file.
        if (e.offset >= 0)
            return true;
        if (!openFile())
            return false;
        // The page is put together in memory first, so its size is known and a short write can be
        // told from a full one.
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out.setVersion(kStreamVersion);
            const auto& items = e.page->items();
            out << qint32(e.page->PageNo()) << e.page->setup() << quint32(items.size());
            for (const draw::DrawItem& item : items)
                out << item;
        }
        // On failure the end stays put, so a later attempt starts at the same offset and
        // overwrites the partial bytes.
        if (!file->seek(end) || file->write(bytes) != bytes.size()) {
            fileFailed = true;
            return false;
        }
        e.offset = end;
        e.size = bytes.size();
        end += bytes.size();
        return true;
    }

    // Gives no bytes when there is no file or the seek fails; the reader's stream then reports its
    // end and no items follow.
    QByteArray readBytes(const Entry& e) const
    {
        if (!file || !file->seek(e.offset))
            return {};
        return file->read(e.size);
    }

    std::shared_ptr<TppPage> readPage(const Entry& e) const
    {
        // The page must get the tables its items were made with, as the items are read back as
        // they were written.
        auto page = std::make_shared<TppPage>(tables[std::size_t(e.tables)]);
        QDataStream in(readBytes(e));
        qint32 pageNo = 0;
        TppPageSetup setup;
        const quint32 count = readHead(in, pageNo, setup);
        page->setPageNo(pageNo);
        page->setSetup(setup);
        // The status check stops the loop when the bytes run out before the count does.
        for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
            draw::DrawItem item;
            in >> item;
            page->addItem(std::move(item));
        }
        return page;
    }

    // Keeps the window to its size, writing out what leaves it.
    void trim()
    {
        while (int(window.size()) > windowSize) {
            Entry& oldest = entries[std::size_t(window.front())];
            // The page stays in memory and in the window, which may now exceed its size; the next
            // page to enter tries again.
            if (!writeOut(oldest))
                return;
            // Drops only the list's own hold: a caller still holding the page keeps it alive.
            oldest.page.reset();
            window.pop_front();
        }
    }

    // The index must not be in the window yet. It goes to the back, so trimming takes older pages
    // first.
    void enter(int index)
    {
        window.push_back(index);
        trim();
    }

    // Moves a used page to the back, so the least recently used leaves first: touching 3 in 3, 4,
    // 5 gives 4, 5, 3.
    void touch(int index)
    {
        const auto it = std::find(window.begin(), window.end(), index);
        if (it != window.end() && it + 1 != window.end()) {
            window.erase(it);
            window.push_back(index);
        }
    }
};

TppPageList::TppPageList(TppPageSetup setup) : m_setup(std::move(setup)), m_spool(std::make_unique<Spool>()) {}
// Defaulted here and not in the class, because moving and destroying the spool pointer needs
// Spool's full definition. A moved-from list has no spool, which the methods below allow for.
TppPageList::TppPageList(TppPageList&&) noexcept = default;
TppPageList& TppPageList::operator=(TppPageList&&) noexcept = default;
TppPageList::~TppPageList() = default;

TppPageList TppPageList::collect(TppPageSource& source)
{
    TppPageList list(source.setup());
    // The source ends by giving a null page. Pages spill to the file as they arrive, so a long
    // report need not fit in memory.
    while (auto page = source.nextPage())
        list.append(std::move(page));
    return list;
}

int TppPageList::count() const { return m_spool ? int(m_spool->entries.size()) : 0; }

std::shared_ptr<const TppPage> TppPageList::page(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    // The reference stays good through enter(), which changes the window but never the number of
    // entries.
    Spool::Entry& e = m_spool->entries[std::size_t(index)];
    if (e.page) {
        m_spool->touch(index);
        return e.page;
    }
    e.page = m_spool->readPage(e);
    std::shared_ptr<const TppPage> page = e.page;
    m_spool->enter(index);
    return page;
}

void TppPageList::append(std::unique_ptr<TppPage> page)
{
    if (!page)
        return;
    if (!m_spool)
        m_spool = std::make_unique<Spool>();
    Spool::Entry e;
    // Asked for before the page is moved into the entry.
    e.tables = m_spool->tablesIndex(page->sharedTables());
    e.page = std::move(page);
    m_spool->entries.push_back(std::move(e));
    m_spool->enter(count() - 1);
}

// A new spool also resets the window to its default size, and the old temporary file goes with the
// old spool.
void TppPageList::clear() { m_spool = std::make_unique<Spool>(); }

// Goes through the pages in order. Written pages are streamed from the file without entering the
// window, so a full pass evicts nothing.
void TppPageList::forEachItem(
    const std::function<void(int, const draw::DrawItem&, const TppPageTables&)>& visit) const
{
    for (int p = 0; p < count(); ++p) {
        const Spool::Entry& e = m_spool->entries[std::size_t(p)];
        const TppPageTables& tables = *m_spool->tables[std::size_t(e.tables)];
        if (e.page) {
            for (const draw::DrawItem& item : e.page->items())
                visit(p, item, tables);
            continue;
        }
        QDataStream in(m_spool->readBytes(e));
        qint32 pageNo = 0;
        TppPageSetup setup;
        const quint32 items = readHead(in, pageNo, setup);
        // One item is reused for the whole page, so a visitor must copy what it wants to keep.
        draw::DrawItem item;
        for (quint32 i = 0; i < items && in.status() == QDataStream::Ok; ++i) {
            in >> item;
            visit(p, item, tables);
        }
    }
}

void TppPageList::setWindow(int pages)
{
    if (!m_spool)
        m_spool = std::make_unique<Spool>();
    // At least one page stays, so the page just entered is not the one trimmed. A smaller window
    // takes effect at once.
    m_spool->windowSize = std::max(1, pages);
    m_spool->trim();
}

int TppPageList::pagesInMemory() const { return m_spool ? int(m_spool->window.size()) : 0; }

void draw::returnFreedMemory()
{
#if defined(__GLIBC__)
    // Hands free heap memory back to the system; with other C libraries this function does
    // nothing.
    malloc_trim(0);
#endif
}
