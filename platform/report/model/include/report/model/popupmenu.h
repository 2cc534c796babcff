// The designer's popup menu of a component class, as a model: items with a
// name, caption, group, tag, check state and click action. A designer turns it
// into a QMenu; the model itself needs no widgets.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

struct TppPopupMenuItem {
    QString Name;
    QString Caption;
    int Group = 0;
    int Tag = 0;            // the platform text id the caption came from, or 0
    bool Separator = false;
    bool Checkable = false;
    bool Checked = false;
    bool Enabled = true;
    std::function<void()> OnClick;
};

class TppPopupMenu {
public:
    const std::vector<std::unique_ptr<TppPopupMenuItem>>& Items() const { return m_items; }
    int Count() const { return int(m_items.size()); }
    TppPopupMenuItem* FindItem(const QString& name) const;
    // Places the item ordered by group, then by name; the menu owns it.
    TppPopupMenuItem* Insert(std::unique_ptr<TppPopupMenuItem> item);
    // Removes and destroys the item of that name; false when there is none.
    bool RemoveItem(const QString& name);
    QStringList ItemNames() const;

private:
    std::vector<std::unique_ptr<TppPopupMenuItem>> m_items;
};

// Adds an item unless the menu has one of that name already (then returns
// that one). An empty caption takes the platform text of textId, which also
// becomes the item's tag. A name beginning with "mniLine" is a separator.
TppPopupMenuItem* AddPopupItem(TppPopupMenu& menu, int group, const QString& name,
                               const QString& caption, int textId);

// The platform's text of an id; empty for an unknown id.
QString ppLoadStr(int textId);
