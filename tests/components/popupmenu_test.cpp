// The popup menus of both boxes: their items, how they are bound to the box
// under the mouse, and the data-aware box's "Settings..." item.
#include "checkfixture.h"

#include "myChkDlg.h"

#include "report/model/popupmenu.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

using namespace chktest;

namespace {

// The fields of a menu item that the tests compare, copied out so that an expected menu can be
// written as a plain list.
struct Item {
    QString name;
    int group;
    QString caption;
    int tag;
};

std::vector<Item> itemsOf(const TppPopupMenu& menu)
{
    std::vector<Item> out;
    for (const auto& i : menu.Items())
        out.push_back({i->Name, i->Group, i->Caption, i->Tag});
    return out;
}

void expectItems(const TppPopupMenu& menu, const std::vector<Item>& expected)
{
    const std::vector<Item> items = itemsOf(menu);
    // Stops this helper when the counts differ, since the loop below indexes both lists; the
    // message names the items really there.
    ASSERT_EQ(items.size(), expected.size()) << menu.ItemNames().join(", ").toStdString();
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].name, expected[i].name) << i;
        EXPECT_EQ(items[i].group, expected[i].group) << expected[i].name.toStdString();
        EXPECT_EQ(items[i].caption, expected[i].caption) << expected[i].name.toStdString();
        EXPECT_EQ(items[i].tag, expected[i].tag) << expected[i].name.toStdString();
    }
}

TEST(PopupMenu, PlainBoxAddsCheckedAndThreeFlags)
{
    Placed placed(new TmyCheckBox);
    const TppPopupMenu* menu = placed.report.PopupMenuFor(placed.box);
    // The order is checked too: by group, and within a group by name, so "Checked" comes first in
    // group 30.
    expectItems(*menu, {{"BringToFront", 10, "Bring To Front", 131},
                        {"SendToBack", 10, "Send To Back", 132},
                        {"mniLine1", 20, "-", 0},
                        {"Checked", 30, "Checked", 0},
                        {"Position", 30, "Position...", 136},
                        {"ReprintOnOverFlow", 30, "ReprintOnOverFlow", 238},
                        {"ShiftWithParent", 30, "ShiftWithParent", 240},
                        {"Transparent", 30, "Transparent", 246},
                        {"Visible", 30, "Visible", 248}});
}

TEST(PopupMenu, DataAwareBoxHasSettingsInsteadOfChecked)
{
    Placed placed(new TmyDBCheckBox);
    const TppPopupMenu* menu = placed.report.PopupMenuFor(placed.box);
    // "Settings" takes its place by name, between "ReprintOnOverFlow" and "ShiftWithParent", and
    // there is no "Checked" item.
    expectItems(*menu, {{"BringToFront", 10, "Bring To Front", 131},
                        {"SendToBack", 10, "Send To Back", 132},
                        {"mniLine1", 20, "-", 0},
                        {"Position", 30, "Position...", 136},
                        {"ReprintOnOverFlow", 30, "ReprintOnOverFlow", 238},
                        {"Settings", 30, "Settings...", 0},
                        {"ShiftWithParent", 30, "ShiftWithParent", 240},
                        {"Transparent", 30, "Transparent", 246},
                        {"Visible", 30, "Visible", 248}});
}

TEST(PopupMenu, SharedMenuIsBoundToTheBoxUnderTheMouse)
{
    Placed placed(new TmyCheckBox);
    auto* second = new TmyCheckBox;
    placed.report.FindBand<TppDetailBand>()->AddChild(second);
    // The two boxes must differ, or the item's tick could not tell which of them the menu is bound
    // to.
    second->setChecked(false);

    TppPopupMenu* first = placed.report.PopupMenuFor(placed.box);
    // Kept across the second PopupMenuFor call below, to see the same item change with the box.
    TppPopupMenuItem* checked = first->FindItem("Checked");
    ASSERT_TRUE(checked && checked->Checkable);
    EXPECT_TRUE(checked->Checked);

    TppPopupMenu* again = placed.report.PopupMenuFor(second);
    // One menu object serves both boxes. Asking for it again binds it anew, so the tick seen
    // through the old pointer now follows the second box.
    EXPECT_EQ(again, first);
    EXPECT_FALSE(checked->Checked);
    // The click turns the second box from unchecked to checked. Had it gone to the first box, that
    // one would have lost its check and the second stayed without.
    checked->OnClick();
    EXPECT_TRUE(second->Checked());
    EXPECT_TRUE(static_cast<TmyCheckBox*>(placed.box)->Checked());

    // The binding is tried once more with an item that the menus of both kinds of box have.
    TppPopupMenuItem* transparent = again->FindItem("Transparent");
    ASSERT_TRUE(transparent && transparent->OnClick);
    transparent->OnClick();
    EXPECT_TRUE(second->Transparent());
    EXPECT_FALSE(placed.box->Transparent());
}

TEST(PopupMenu, SettingsItemOpensTheDialogOfThatBox)
{
    Placed placed(new TmyDBCheckBox);
    auto* box = static_cast<TmyDBCheckBox*>(placed.box);
    box->setBooleanTrue("Yes");
    TppPopupMenuItem* settings = placed.report.PopupMenuFor(box)->FindItem("Settings");
    ASSERT_TRUE(settings && settings->OnClick);
    // A command that opens a dialog, so it carries no tick.
    EXPECT_FALSE(settings->Checkable);

    QString shownTrueText;
    // Queued before the click, because OnClick does not return while the modal dialog is open; the
    // dialog's own event loop runs this function.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<components::TfrmChkDlg*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        // Read before it is overwritten, to show that the dialog opened with the box's own text.
        shownTrueText = dialog->TrueText();
        dialog->SetTrueText("Y");
        // Closing with mrOK ends the modal loop and lets OnClick return.
        dialog->done(components::TfrmChkDlg::mrOK);
    });
    settings->OnClick();
    EXPECT_EQ(shownTrueText, "Yes");
    // The text typed in the dialog has been written back to the box by the time OnClick returns.
    EXPECT_EQ(box->BooleanTrue(), "Y");
}

}  // namespace
