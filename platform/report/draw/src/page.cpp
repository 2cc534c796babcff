/*
 * Keeps a page's content as draw items and makes command objects from them only when asked.
 * Pending commands become items before items are read or added, which keeps their order. The
 * command list is a cache that a new item or clear() drops and drawCommands() rebuilds.
 */
#include "report/draw/page.h"

TppPage::TppPage(std::shared_ptr<TppPageTables> tables, QObject* parent)
    : QObject(parent), m_tables(tables ? std::move(tables) : std::make_shared<TppPageTables>())
{
}

TppPage::~TppPage() { dropCommands(); }

void TppPage::storePending() const
{
    if (m_pending.empty())
        return;
    // The cached list lacks the pending commands, so it goes before they join the items.
    dropCommands();
    for (const auto& c : m_pending)
        m_items.push_back(draw::itemFor(*c, *m_tables));
    m_pending.clear();
}

void TppPage::dropCommands() const
{
    qDeleteAll(m_commands);
    m_commands.clear();
    m_commandsMade = false;
}

const std::vector<draw::DrawItem>& TppPage::items() const
{
    storePending();
    return m_items;
}

void TppPage::addItem(draw::DrawItem item)
{
    storePending();
    dropCommands();
    m_items.push_back(std::move(item));
}

// Takes ownership: the command is turned into an item and deleted before this returns.
void TppPage::addDrawCommand(TppDrawCommand* command)
{
    if (command == nullptr)
        return;
    const std::unique_ptr<TppDrawCommand> owned(command);
    addItem(draw::itemFor(*command, *m_tables));
}

void TppPage::clear()
{
    dropCommands();
    m_pending.clear();
    m_items.clear();
}

// The pointers last only until the cache is dropped by the next added item or clear().
const QList<TppDrawCommand*>& TppPage::drawCommands() const
{
    storePending();
    if (!m_commandsMade) {
        m_commands.reserve(qsizetype(m_items.size()));
        // The page owns them as it owned the commands it was made of.
        auto* self = const_cast<TppPage*>(this);
        for (const draw::DrawItem& item : m_items) {
            TppDrawCommand* command = draw::commandFor(item, *m_tables).release();
            command->setParent(self);
            m_commands.append(command);
        }
        m_commandsMade = true;
    }
    return m_commands;
}

TppDrawCommand* TppPage::commandAt(int left, int top) const
{
    const auto& commands = drawCommands();
    // Searched from the end, so the latest of overlapping commands wins. Far edges are outside:
    // left 10 with width 5 matches 10 to 14.
    for (auto it = commands.crbegin(); it != commands.crend(); ++it) {
        const QRect r = (*it)->rect();
        if (left >= r.left() && left < r.left() + r.width() && top >= r.top() && top < r.top() + r.height())
            return *it;
    }
    return nullptr;
}

TppPageSource::~TppPageSource() = default;

