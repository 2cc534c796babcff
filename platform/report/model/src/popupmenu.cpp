/*
 * Keeps the items of a popup menu sorted by group and then by name, and supplies their captions.
 * AddPopupItem looks for the name first, and only for a new one does it build an item, take a
 * caption from the text table if needed and pass it to Insert. The menu owns its items; the
 * pointers it hands out hold until the item is removed.
 */
#include "report/model/popupmenu.h"

#include <QHash>

#include <algorithm>

TppPopupMenuItem* TppPopupMenu::FindItem(const QString& name) const
{
    for (const auto& item : m_items)
        if (item->Name == name)
            return item.get();
    return nullptr;
}

TppPopupMenuItem* TppPopupMenu::Insert(std::unique_ptr<TppPopupMenuItem> item)
{
    // Finds the first item that must come later, so an equal item goes behind those present. In
    // group 30, "Stretch" lands between "ShiftWithParent" and "Transparent".
    auto before = std::find_if(m_items.begin(), m_items.end(), [&](const auto& other) {
        return other->Group > item->Group || (other->Group == item->Group && other->Name > item->Name);
    });
    // The container holds owning pointers, so later insertions move those and not the items
    // themselves.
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
    // An item already present is returned as it is; the group, caption and text number passed in
    // are ignored.
    if (TppPopupMenuItem* existing = menu.FindItem(name))
        return existing;
    auto item = std::make_unique<TppPopupMenuItem>();
    item->Name = name;
    item->Group = group;
    item->Tag = textId;
    // A caption passed in wins over the table. An empty one with textId 246 becomes "Transparent";
    // with textId 0 it stays empty.
    item->Caption = (caption.isEmpty() && textId != 0) ? ppLoadStr(textId) : caption;
    item->Separator = name.startsWith(QLatin1String("mniLine"));
    // The prefix decides this, and it replaces whatever caption was chosen above.
    if (item->Separator)
        item->Caption = QStringLiteral("-");
    return menu.Insert(std::move(item));
}

QString ppLoadStr(int textId)
{
    static const QHash<int, QString> texts = {
        {131, QStringLiteral("Bring To Front")},
        {132, QStringLiteral("Send To Back")},
        {136, QStringLiteral("Position...")},
        {238, QStringLiteral("ReprintOnOverFlow")},
        {240, QStringLiteral("ShiftWithParent")},
        {246, QStringLiteral("Transparent")},
        {248, QStringLiteral("Visible")},
        {249, QStringLiteral("AutoSize")},
        {250, QStringLiteral("WordWrap")},
        {251, QStringLiteral("Stretch")},
        // Hints of the designer's palette buttons.
        {400, QStringLiteral("Label")},
        {401, QStringLiteral("Memo")},
        {402, QStringLiteral("Rich Text")},
        {403, QStringLiteral("System Variable")},
        {404, QStringLiteral("Image")},
        {405, QStringLiteral("Shape")},
        {406, QStringLiteral("Line")},
        {407, QStringLiteral("Barcode")},
        {408, QStringLiteral("Region")},
        {410, QStringLiteral("DB Text")},
        {411, QStringLiteral("DB Memo")},
        {412, QStringLiteral("DB Rich Text")},
        {413, QStringLiteral("DB Calc")},
        {414, QStringLiteral("DB Image")},
        {415, QStringLiteral("DB Barcode")},
    };
    // An unknown number gives an empty string.
    return texts.value(textId);
}
