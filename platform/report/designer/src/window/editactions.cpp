// The Edit and Arrange menus: clipboard, delete, z-order, alignment.
#include "window/designerwindow.h"

#include "core/clipboard.h"
#include "core/commands.h"
#include "core/document.h"
#include "surface/scene.h"

#include "report/model/band.h"
#include "report/model/report.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>

namespace designer {

// Undo and redo come straight from the undo stack, whose own actions enable, disable and caption
// themselves as steps come and go. The other entries go through addAction with a lambda that calls
// the matching command method, so menu and code callers share one path.
void TppDesignerWindow::buildEditMenu()
{
    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    QAction* undo = m_document->UndoStack().createUndoAction(this, tr("&Undo"));
    undo->setObjectName(QStringLiteral("actionUndo"));
    undo->setShortcut(QKeySequence::Undo);
    QAction* redo = m_document->UndoStack().createRedoAction(this, tr("&Redo"));
    redo->setObjectName(QStringLiteral("actionRedo"));
    // Both of the usual keys, whichever the platform names first.
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    // Keys the platform already lists are skipped, so no shortcut is entered twice. A platform
    // that lists just Ctrl+Shift+Z ends with Ctrl+Shift+Z and then Ctrl+Y; its own first key stays
    // first.
    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)})
        if (!redoKeys.contains(keys))
            redoKeys.append(keys);
    redo->setShortcuts(redoKeys);
    edit->addAction(undo);
    edit->addAction(redo);
    // These two are not made by addAction, so they are entered by hand; otherwise
    // Action("actionUndo") would return null.
    m_actions.insert(undo->objectName(), undo);
    m_actions.insert(redo->objectName(), redo);
    edit->addSeparator();
    addAction(edit, QStringLiteral("actionCut"), tr("Cu&t"), QKeySequence::Cut, [this] { CutSelection(); });
    addAction(edit, QStringLiteral("actionCopy"), tr("&Copy"), QKeySequence::Copy, [this] { CopySelection(); });
    addAction(edit, QStringLiteral("actionPaste"), tr("&Paste"), QKeySequence::Paste, [this] { Paste(); });
    addAction(edit, QStringLiteral("actionDelete"), tr("&Delete"), QKeySequence::Delete, [this] { DeleteSelection(); });
    addAction(edit, QStringLiteral("actionSelectAll"), tr("Select &All"), QKeySequence::SelectAll,
              [this] { m_document->SelectAll(); });
    edit->addSeparator();
    addAction(edit, QStringLiteral("actionBringToFront"), tr("Bring to &Front"), {}, [this] { BringToFront(); });
    addAction(edit, QStringLiteral("actionSendToBack"), tr("Send to &Back"), {}, [this] { SendToBack(); });
}

void TppDesignerWindow::buildArrangeMenu()
{
    using designer::Align;
    QMenu* menu = menuBar()->addMenu(tr("&Arrange"));
    // The order of this table is the order in the menu, and the separators below depend on it.
    const struct {
        const char* name;
        const char* text;
        Align how;
    } items[] = {
        {"actionAlignLefts", "Align &Left Edges", Align::Lefts},
        {"actionAlignCentres", "Align Horizontal &Centres", Align::Centres},
        {"actionAlignRights", "Align &Right Edges", Align::Rights},
        {"actionAlignTops", "Align &Top Edges", Align::Tops},
        {"actionAlignMiddles", "Align Vertical &Middles", Align::Middles},
        {"actionAlignBottoms", "Align &Bottom Edges", Align::Bottoms},
        {"actionSameWidth", "Same &Width", Align::SameWidth},
        {"actionSameHeight", "Same &Height", Align::SameHeight},
        {"actionSpaceAcross", "Space Evenly &Across", Align::SpaceAcross},
        {"actionSpaceDown", "Space Evenly &Down", Align::SpaceDown},
        {"actionCentreAcross", "Centre in Band Ac&ross", Align::CentreAcrossBand},
        {"actionCentreDown", "Centre in Band D&own", Align::CentreDownBand},
    };
    for (const auto& item : items) {
        // A copy, because the lambda runs long after the loop and the local table are gone.
        const Align how = item.how;
        addAction(menu, QString::fromLatin1(item.name), QString::fromLatin1(item.text), {}, [this, how] { Arrange(how); });
        // A separator follows the last entry of a group, which leaves six alignments, two sizes,
        // two spacings and two centrings. Moving a row in the table can split a group.
        if (how == Align::Bottoms || how == Align::SameHeight || how == Align::SpaceDown)
            menu->addSeparator();
    }
}

// Writes the selection once as text and offers it in two forms: under the components' own type,
// the one Paste looks for, and as plain text for other programs. An empty selection leaves the
// clipboard as it was.
void TppDesignerWindow::CopySelection()
{
    const QList<TppCustomComponent*> selection = m_document->Selection();
    if (selection.isEmpty())
        return;
    const QByteArray text = ComponentsToText(selection);
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kComponentsMimeType), text);
    data->setText(QString::fromUtf8(text));
    // The clipboard takes ownership of the data object, so it must not be deleted here.
    QApplication::clipboard()->setMimeData(data);
}

void TppDesignerWindow::CutSelection()
{
    // The copy has to come first, since DeleteSelection ends by clearing the selection.
    CopySelection();
    DeleteSelection();
}

void TppDesignerWindow::DeleteSelection()
{
    QList<TppComponent*> objects;
    for (TppCustomComponent* c : m_document->Selection())
        objects.append(c);
    if (objects.isEmpty())
        return;
    // Pushing runs the command at once. All the objects go into one command, so a single undo
    // brings them all back.
    m_document->UndoStack().push(new TppRemoveCommand(tr("Delete"), objects));
    m_document->ClearSelection();
}

// Picks the band for a paste: that of the first selected component, else the detail band, else the
// report's first band. Null when the report has no bands, and Paste then does nothing.
TppBand* TppDesignerWindow::pasteTarget() const
{
    const QList<TppCustomComponent*> selection = m_document->Selection();
    if (!selection.isEmpty() && selection.first()->Band())
        return selection.first()->Band();
    if (TppBand* detail = m_report.FindBand<TppDetailBand>())
        return detail;
    const QList<TppBand*> bands = m_report.Bands();
    return bands.isEmpty() ? nullptr : bands.first();
}

void TppDesignerWindow::Paste()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data || !data->hasFormat(QString::fromLatin1(kComponentsMimeType)))
        return;
    TppBand* band = pasteTarget();
    if (!band)
        return;
    const QByteArray text = data->data(QString::fromLatin1(kComponentsMimeType));
    auto objects = ComponentsFromText(text, m_report, 0);
    if (objects.empty())
        return;
    // One offset, worked out from the first object, is applied to all of them so that the group
    // keeps its shape. With an offset of 500, lefts of 1000 and 4000 become 1500 and 4500.
    const int offset = PasteOffset(*band, *objects.front(), m_scene->GridStep());
    std::vector<TppInsertCommand::Item> items;
    QList<TppCustomComponent*> pasted;
    for (auto& o : objects) {
        o->SetBounds(o->mmLeft() + offset, o->mmTop() + offset, o->mmWidth(), o->mmHeight());
        // The plain pointer is noted before release() hands the object to the insert command's
        // item; after that, o is empty.
        pasted.append(o.get());
        items.push_back({band, -1, std::unique_ptr<TppComponent>(o.release()), nullptr});
    }
    m_document->UndoStack().push(new TppInsertCommand(tr("Paste"), std::move(items)));
    // Selected after the push, when the command has run with the new components.
    m_document->Select(pasted);
}

void TppDesignerWindow::BringToFront()
{
    QList<TppComponent*> objects;
    for (TppCustomComponent* c : m_document->Selection())
        objects.append(c);
    m_document->Transaction(tr("Bring to Front"), objects, [&] {
        // Each object in turn becomes the last child of its own parent, so the selection's order
        // is kept among the moved ones. With children A B C D and A, C selected, the steps give B
        // C D A and then B D A C.
        for (TppComponent* c : objects)
            c->ParentComponent()->MoveChild(c, int(c->ParentComponent()->Children().size()) - 1);
    });
}

void TppDesignerWindow::SendToBack()
{
    QList<TppComponent*> objects;
    for (TppCustomComponent* c : m_document->Selection())
        objects.append(c);
    m_document->Transaction(tr("Send to Back"), objects, [&] {
        // Goes backwards because each move to index 0 pushes the earlier ones up. With A, C
        // selected in A B C D, C goes first (C A B D), then A (A C B D), which keeps A before C.
        for (auto it = objects.crbegin(); it != objects.crend(); ++it)
            (*it)->ParentComponent()->MoveChild(*it, 0);
    });
}

// Collects the rectangles, lets the geometry function work out new ones, and turns the differences
// into one undo step.
void TppDesignerWindow::Arrange(designer::Align how)
{
    const QList<TppCustomComponent*> selection = m_document->Selection();
    if (selection.isEmpty())
        return;
    QList<QRect> rects;
    for (TppCustomComponent* c : selection)
        rects.append(BoundsOf(c));
    // The first selected component's band supplies the height for the whole selection; without a
    // band the height is 0.
    const TppBand* band = selection.first()->Band();
    const QSize bandSize(m_scene->BandWidth(), band ? band->mmHeight() : 0);
    // The qualifier is needed: inside the class, plain Arrange means this method. Results are
    // matched to components by index, so their order must be that of the selection.
    const QList<QRect> arranged = designer::Arrange(how, rects, bandSize);
    QList<TppSetBoundsCommand::Change> changes;
    // Components already in place are left out, and if none would move nothing is pushed, so the
    // undo list gains no empty step.
    for (int i = 0; i < selection.size(); ++i)
        if (arranged[i] != rects[i])
            changes.append(TppSetBoundsCommand::ChangeFor(selection[i], arranged[i]));
    if (!changes.isEmpty())
        m_document->UndoStack().push(new TppSetBoundsCommand(tr("Align"), changes));
}

}  // namespace designer
