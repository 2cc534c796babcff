// The check box components in the designer, as they are: registered before
// any window, on the palettes with their images, their pick list on the
// edit toolbar and their popup items.
#include "surfacekit.h"

#include "myChkBox.h"

#include "core/palettes.h"
#include "panels/edittoolbar.h"
#include "panels/palettebar.h"
#include "panels/paletteimages.h"
#include "panels/popuppresenter.h"
#include "surface/tool.h"

#include <QAction>
#include <QComboBox>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {
QStringList actionNames(const QMenu& menu)
{
    QStringList out;
    for (QAction* a : menu.actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    return out;
}
}  // namespace

TEST(CheckBoxes, SitLastOnTheirPalettesWithTheirOwnImages)
{
    QMainWindow window;
    TppPaletteBars bars(&window);
    for (const char* palette : {kStandardPalette, kDataPalette}) {
        const QList<TppPaletteEntry> entries = PaletteEntriesOf(QString::fromLatin1(palette));
        ASSERT_FALSE(entries.isEmpty());
        const QString last = QString::fromLatin1(entries.last().ComponentClass->className());
        EXPECT_EQ(last, QString::fromLatin1(palette) == kStandardPalette ? "TmyCheckBox" : "TmyDBCheckBox");
        QAction* button = bars.ActionFor(last);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->toolTip(), last == "TmyCheckBox" ? "CheckBox" : "DBCheckBox");
        EXPECT_EQ(PaletteImagePath(last), ":/palette/" + last.toUpper() + ".png");
        EXPECT_EQ(PaletteImagePath(last, true), ":/palette/" + last.toUpper() + "MASK.png");
    }
}

TEST(CheckBoxes, ThePickListEditsStyleAndThePopupTogglesChecked)
{
    Surface s;
    auto* box = qobject_cast<TmyCheckBox*>(s.scene.Tool().Place(QStringLiteral("TmyCheckBox"), s.layout.detail, {}));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(QSize(box->mmWidth(), box->mmHeight()), QSize(6350, 6350));
    TppEditToolBar bar(s.document);
    EXPECT_EQ(bar.Kind(), 4);
    QStringList entries;
    for (int i = 0; i < bar.PickList()->count(); ++i)
        entries << bar.PickList()->itemText(i);
    EXPECT_EQ(entries, QStringList({"Checkmark and Box", "X and Box", "Checkmark only", "X only"}));
    EXPECT_EQ(bar.PickList()->currentIndex(), 0);
    EXPECT_EQ(bar.PickList()->toolTip(), "Checkbox Styles");
    bar.PickList()->setCurrentIndex(3);
    emit bar.PickList()->activated(3);
    EXPECT_EQ(box->Style(), mychk::csXMark);

    auto menu = BuildComponentMenu(s.document, box, nullptr);
    EXPECT_TRUE(actionNames(*menu).contains("Checked"));
    for (QAction* a : menu->actions()) {
        if (a->objectName() == "Checked") {
            EXPECT_TRUE(a->isChecked());
            a->trigger();
        }
    }
    EXPECT_FALSE(box->Checked());
    s.document.UndoStack().undo();
    EXPECT_TRUE(box->Checked());
}

TEST(CheckBoxes, TheDataAwareBoxEditsItsFieldAndOffersSettings)
{
    Surface s;
    TppCustomComponent* box = s.scene.Tool().Place(QStringLiteral("TmyDBCheckBox"), s.layout.detail, {});
    ASSERT_NE(box, nullptr);
    TppEditToolBar bar(s.document);
    EXPECT_EQ(bar.Kind(), 2);
    auto menu = BuildComponentMenu(s.document, box, nullptr);
    const QStringList names = actionNames(*menu);
    EXPECT_FALSE(names.contains("Checked"));
    EXPECT_TRUE(names.contains("Settings"));
}
