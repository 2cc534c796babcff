/*
 * Collects draw commands into pages and pages into a list. A page owns its commands, and their
 * order is the painting order, so later ones lie on top.
 */
#include "report/draw/page.h"

TppPage::TppPage(QObject* parent) : QObject(parent) {}

TppPage::~TppPage() = default;

void TppPage::addDrawCommand(TppDrawCommand* command)
{
    // The parent is compared first, so the list is searched only for commands already owned here.
    if (command == nullptr || (command->parent() == this && m_commands.contains(command)))
        return;
    command->setParent(this);
    m_commands.append(command);
}

void TppPage::clear()
{
    qDeleteAll(m_commands);
    m_commands.clear();
}

TppDrawCommand* TppPage::commandAt(int left, int top) const
{
    // Searched from the end, so the topmost of overlapping commands wins.
    for (auto it = m_commands.crbegin(); it != m_commands.crend(); ++it) {
        const QRect r = (*it)->rect();
        // Right and bottom edges are excluded: left 10 with width 5 covers 10 to 14, and 15
        // belongs to a neighbour.
        if (left >= r.left() && left < r.left() + r.width() && top >= r.top() && top < r.top() + r.height())
            return *it;
    }
    return nullptr;
}

TppPageSource::~TppPageSource() = default;

TppPageList::TppPageList(TppPageSetup setup) : m_setup(std::move(setup)) {}
TppPageList::TppPageList(TppPageList&&) noexcept = default;
TppPageList& TppPageList::operator=(TppPageList&&) noexcept = default;
TppPageList::~TppPageList() = default;

TppPageList TppPageList::collect(TppPageSource& source)
{
    TppPageList list(source.setup());
    // A null page ends the source.
    while (auto page = source.nextPage())
        list.append(std::move(page));
    return list;
}

const TppPage* TppPageList::page(int index) const
{
    return index >= 0 && index < count() ? m_pages[std::size_t(index)].get() : nullptr;
}

TppPage* TppPageList::page(int index)
{
    return index >= 0 && index < count() ? m_pages[std::size_t(index)].get() : nullptr;
}

void TppPageList::append(std::unique_ptr<TppPage> page)
{
    if (page)
        m_pages.push_back(std::move(page));
}
