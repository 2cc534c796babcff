// The designer's popup menu of a component class, as a model: items with a
// name, caption, group, tag, check state and click action. A designer turns it
// into a QMenu; the model itself needs no widgets.
//
// How a component class and the designer share it:
// - Built once per report and class: TppReport::PopupMenuFor calls the
//   class's BuildPopupMenu for the first component of the class that asks and
//   keeps the menu while the report lives. So BuildPopupMenu only adds items
//   (through AddPopupItem) and reads no one component's state. The platform's
//   items are BringToFront and SendToBack in group 10, the separator mniLine1
//   in 20, Position and Visible in 30; a class calls the inherited
//   BuildPopupMenu, then adds its own.
// - Bound before each show: BindPopupMenu sets every item's check mark and
//   click for the one component about to be shown; nothing is kept from one
//   binding to the next. An item named after a published Boolean property
//   shows its value as a check mark, and a click writes the opposite value
//   through the property's write.
// - A click changes the model directly (a property write, MoveChild). The
//   designer runs each click in an undo transaction that takes the
//   component and its siblings' order before and after, so click code
//   records no undo of its own. "Position" has no click of the model's: the
//   designer supplies its dialog.
// - AddPopupItem: a name the menu has already adds nothing and returns that
//   item; the tag is the text id; an empty caption takes the platform text of
//   the id; a name beginning with "mniLine" is a separator; the items stay
//   ordered by group, then by name.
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
