/*
 * Keeps the items of a popup menu ordered by group and name, and builds them from a name, a group
 * and a numbered text. AddPopupItem is the way in: it looks for the name first, fills a new item
 * with a caption from ppLoadStr where the caller gives none, and hands it to Insert, which takes
 * ownership and finds its place. The menu owns its items, so the pointers it gives out are
 * borrowed and end with the item.
 */
#include "report/model/popupmenu.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>

TppPopupMenuItem* TppPopupMenu::FindItem(const QString& name) const
{
    for (const auto& item : m_items)
        if (item->Name == name)
            return item.get();
    return nullptr;
}

// Items stay sorted by group, then by name, and an equal one goes after those already there. With
// ReprintOnOverFlow, ShiftWithParent and Transparent in group 30, Stretch lands before
// Transparent. Names are not checked for duplicates here; AddPopupItem does that.
TppPopupMenuItem* TppPopupMenu::Insert(std::unique_ptr<TppPopupMenuItem> item)
{
    auto before = std::find_if(m_items.begin(), m_items.end(), [&](const auto& other) {
        return other->Group > item->Group || (other->Group == item->Group && other->Name > item->Name);
    });
    return m_items.insert(before, std::move(item))->get();
}

bool TppPopupMenu::RemoveItem(const QString& name)
{
    auto it = std::find_if(m_items.begin(), m_items.end(), [&](const auto& item) { return item->Name == name; });
    if (it == m_items.end())
        return false;
    m_items.erase(it);
    return true;
}

QStringList TppPopupMenu::ItemNames() const
{
    QStringList names;
    for (const auto& item : m_items)
        names.append(item->Name);
    return names;
}

TppPopupMenuItem* AddPopupItem(TppPopupMenu& menu, int group, const QString& name, const QString& caption,
                               int textId)
{
    // A name already in the menu wins: the existing item comes back unchanged, whatever group,
    // caption or text id this call brings.
    if (TppPopupMenuItem* existing = menu.FindItem(name))
        return existing;
    auto item = std::make_unique<TppPopupMenuItem>();
    item->Name = name;
    item->Group = group;
    item->Tag = textId;
    item->Caption = (caption.isEmpty() && textId != 0) ? ppLoadStr(textId) : caption;
    item->Separator = name.startsWith(QLatin1String("mniLine"));
    // Comes after the caption is chosen, so a separator shows a dash even if a caption or text id
    // was given.
    if (item->Separator)
        item->Caption = QStringLiteral("-");
    return menu.Insert(std::move(item));
}

QString ppLoadStr(int textId)
{
    static const QHash<int, const char*> texts = {
        {131, QT_TRANSLATE_NOOP("TppPopupMenu", "Bring To Front")},
        {132, QT_TRANSLATE_NOOP("TppPopupMenu", "Send To Back")},
        {136, QT_TRANSLATE_NOOP("TppPopupMenu", "Position...")},
        {238, QT_TRANSLATE_NOOP("TppPopupMenu", "ReprintOnOverFlow")},
        {240, QT_TRANSLATE_NOOP("TppPopupMenu", "ShiftWithParent")},
        {246, QT_TRANSLATE_NOOP("TppPopupMenu", "Transparent")},
        {248, QT_TRANSLATE_NOOP("TppPopupMenu", "Visible")},
        {249, QT_TRANSLATE_NOOP("TppPopupMenu", "AutoSize")},
        {250, QT_TRANSLATE_NOOP("TppPopupMenu", "WordWrap")},
        {251, QT_TRANSLATE_NOOP("TppPopupMenu", "Stretch")},
        // Hints of the designer's palette buttons.
        {400, QT_TRANSLATE_NOOP("TppPopupMenu", "Label")},
        {401, QT_TRANSLATE_NOOP("TppPopupMenu", "Memo")},
        {402, QT_TRANSLATE_NOOP("TppPopupMenu", "Rich Text")},
        {403, QT_TRANSLATE_NOOP("TppPopupMenu", "System Variable")},
        {404, QT_TRANSLATE_NOOP("TppPopupMenu", "Image")},
        {405, QT_TRANSLATE_NOOP("TppPopupMenu", "Shape")},
        {406, QT_TRANSLATE_NOOP("TppPopupMenu", "Line")},
        {407, QT_TRANSLATE_NOOP("TppPopupMenu", "Barcode")},
        {408, QT_TRANSLATE_NOOP("TppPopupMenu", "Region")},
        {410, QT_TRANSLATE_NOOP("TppPopupMenu", "DB Text")},
        {411, QT_TRANSLATE_NOOP("TppPopupMenu", "DB Memo")},
        {412, QT_TRANSLATE_NOOP("TppPopupMenu", "DB Rich Text")},
        {413, QT_TRANSLATE_NOOP("TppPopupMenu", "DB Calc")},
        {414, QT_TRANSLATE_NOOP("TppPopupMenu", "DB Image")},
        {415, QT_TRANSLATE_NOOP("TppPopupMenu", "DB Barcode")},
    };
    // Looked up in the user's language each time: the table holds the texts as written.
    const char* text = texts.value(textId);
    // An unknown id gives a null string, so an item made with such an id and no caption ends up
    // without one.
    return text ? QCoreApplication::translate("TppPopupMenu", text) : QString();
}
