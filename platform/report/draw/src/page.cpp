#include "report/draw/page.h"

TppPage::TppPage(QObject* parent) : QObject(parent) {}

TppPage::~TppPage() = default;

void TppPage::addDrawCommand(TppDrawCommand* command)
{
    if (command == nullptr || m_commands.contains(command))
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
    for (auto it = m_commands.crbegin(); it != m_commands.crend(); ++it) {
        const QRect r = (*it)->rect();
        if (left >= r.left() && left < r.left() + r.width() && top >= r.top() && top < r.top() + r.height())
            return *it;
    }
    return nullptr;
}

TppPageSource::~TppPageSource() = default;

TppPageList::TppPageList(TppPageSetup setup) : m_setup(std::move(setup)) {}

std::unique_ptr<TppPage> TppPageList::nextPage()
{
    if (m_next >= m_pages.size())
        return nullptr;
    return std::move(m_pages[m_next++]);
}

void TppPageList::append(std::unique_ptr<TppPage> page)
{
    m_pages.push_back(std::move(page));
}
