// The designer as the program opens it, over a report with one detail band,
// for the end-to-end test: the check boxes registered the program's way,
// then the designer window. Once the window shows, OUTDIR/palette.txt tells
// where the check box buttons and the detail band are on screen and what the
// buttons show; while it runs, OUTDIR/layout.txt holds the report's layout as
// it stands, OUTDIR/elements.txt where the band and its elements are on
// screen now (selecting shows the edit toolbar, which moves the surface), and
// OUTDIR/designer.png the window as last drawn; OUTDIR/polls.txt counts
// the times these were looked at (every 200 ms). A popup menu
// that opens is told in OUTDIR/menu.txt (each item's caption and centre), a
// dialog in OUTDIR/dialog.txt (its title and its controls' centres) and
// OUTDIR/dialog.png.
#include "myChkBoxRegistration.h"

#include "window/designerwindow.h"
#include "surface/banditem.h"
#include "surface/view.h"

#include "report/designer/designer.h"
#include "report/model/band.h"
#include "report/model/report.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QMenu>
#include <QDir>
#include <QFile>
#include <QGraphicsScene>
#include <QSaveFile>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <cstdio>

namespace {

void writeFile(const QString& path, const QByteArray& data)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(data);
        file.commit();
    }
}

// "CLASS PALETTE INDEX COUNT X Y FRAME CLEAR HINT": the button's place on its
// tool bar, its centre on screen, whether its icon is black at `frame` (the
// top left corner of the box the image draws) and clear at the top right
// corner, and its hint.
QByteArray describeButton(QMainWindow& window, const char* className, QPoint frame)
{
    for (QToolBar* bar : window.findChildren<QToolBar*>()) {
        const QList<QAction*> actions = bar->actions();
        for (qsizetype i = 0; i < actions.size(); ++i) {
            if (actions[i]->objectName() != QLatin1String(className))
                continue;
            QWidget* button = bar->widgetForAction(actions[i]);
            const QPoint centre = button->mapToGlobal(button->rect().center());
            const QImage icon = actions[i]->icon().pixmap(16, 16).toImage();
            const bool framed = qGray(icon.pixel(frame)) < 64 && qAlpha(icon.pixel(frame)) == 255;
            const bool clear = qAlpha(icon.pixel(15, 0)) == 0;
            return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9\n")
                .arg(QLatin1String(className), bar->objectName().replace(' ', '_'))
                .arg(i)
                .arg(actions.size())
                .arg(centre.x())
                .arg(centre.y())
                .arg(framed)
                .arg(clear)
                .arg(actions[i]->toolTip())
                .toUtf8();
        }
    }
    return QByteArray(className) + " missing\n";
}

QString centreOf(const QWidget* w)
{
    const QPoint c = w->mapToGlobal(w->rect().center());
    return QStringLiteral("%1 %2").arg(c.x()).arg(c.y());
}

designer::TppBandItem* detailItem(designer::TppDesignView& view)
{
    for (QGraphicsItem* item : view.scene()->items())
        if (auto* band = qobject_cast<designer::TppBandItem*>(item->toGraphicsObject()))
            if (qobject_cast<TppDetailBand*>(band->Band()))
                return band;
    return nullptr;
}

// Where a point of the detail band (thousandths of a millimetre from its
// area's top left corner) is on screen now.
QString onScreen(designer::TppDesignView& view, designer::TppBandItem& band, QPointF micros)
{
    const QPointF scene(band.x() + micros.x(), band.AreaTop() + micros.y());
    const QPoint global = view.viewport()->mapToGlobal(view.mapFromScene(scene));
    return QStringLiteral("%1 %2").arg(global.x()).arg(global.y());
}

// "BAND X Y": a point well inside the detail band's area on screen.
QByteArray describeBand(designer::TppDesignerWindow& window)
{
    designer::TppBandItem* band = detailItem(window.View());
    return band ? "BAND " + onScreen(window.View(), *band, {12700, 6350}).toUtf8() + "\n" : "BAND missing\n";
}

// The band's point as above, "PICK X Y" for the edit toolbar's pick list
// while it shows, then "NAME X Y" for the centre of each element of the
// detail band.
QByteArray describeElements(designer::TppDesignerWindow& window)
{
    designer::TppBandItem* band = detailItem(window.View());
    QByteArray text = describeBand(window);
    if (auto* pick = window.findChild<QComboBox*>(QStringLiteral("editPickList")); pick && pick->isVisible())
        text += "PICK " + centreOf(pick).toUtf8() + "\n";
    for (TppCustomComponent* c : band ? band->Band()->Objects() : QList<TppCustomComponent*>()) {
        const QPointF centre(c->mmLeft() + c->mmWidth() / 2.0, c->mmTop() + c->mmHeight() / 2.0);
        text += (c->Name() + QLatin1Char(' ') + onScreen(window.View(), *band, centre) + QLatin1Char('\n')).toUtf8();
    }
    return text;
}

// Tells where the items of a shown popup menu and the controls of a shown
// dialog are, once they are laid out.
class ShownWindows : public QObject {
public:
    explicit ShownWindows(QDir out) : m_out(std::move(out)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        if (auto* menu = qobject_cast<QMenu*>(watched))
            QTimer::singleShot(300, menu, [this, menu] { describeMenu(*menu); });
        else if (auto* dialog = qobject_cast<QDialog*>(watched))
            QTimer::singleShot(300, dialog, [this, dialog] { describeDialog(*dialog); });
        return false;
    }

private:
    void describeMenu(QMenu& menu)
    {
        QByteArray text;
        for (QAction* a : menu.actions()) {
            if (a->isSeparator())
                continue;
            const QRect r = menu.actionGeometry(a);
            const QPoint c = menu.mapToGlobal(r.center());
            text += QStringLiteral("%1 %2 %3\n").arg(c.x()).arg(c.y()).arg(a->text()).toUtf8();
        }
        writeFile(m_out.filePath(QStringLiteral("menu.txt")), text);
    }

    void describeDialog(QDialog& dialog)
    {
        QByteArray text = "TITLE " + dialog.windowTitle().toUtf8() + "\n";
        for (QWidget* w : dialog.findChildren<QWidget*>())
            if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
                text += (w->objectName() + QLatin1Char(' ') + centreOf(w) + QLatin1Char('\n')).toUtf8();
        dialog.grab().save(m_out.filePath(QStringLiteral("dialog.png")));
        writeFile(m_out.filePath(QStringLiteral("dialog.txt")), text);
    }

    QDir m_out;
};

}  // namespace

int main(int argc, char** argv)
{
    designer::InitializeDesigner();
    const components::TmyChkBoxRegistration checkBoxes;
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: designerhost OUTDIR\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    ShownWindows shown(out);
    app.installEventFilter(&shown);

    TppReport report;
    report.setName(QStringLiteral("ppReport1"));
    report.EnsureBand<TppDetailBand>()->setmmHeight(50800);

    TppDesigner designer;
    designer.setReport(&report);
    QObject::connect(&designer, &TppDesigner::Shown, [&](designer::TppDesignerWindow* window) {
        QTimer::singleShot(1000, window, [window, out] {
            writeFile(out.filePath(QStringLiteral("palette.txt")),
                      describeButton(*window, "TmyCheckBox", {3, 3}) +
                          describeButton(*window, "TmyDBCheckBox", {5, 4}) +
                          describeBand(*window));
        });
        auto* poll = new QTimer(window);
        QObject::connect(poll, &QTimer::timeout, window, [window, &report, out] {
            // The polls counted, so that the test can wait until what it did
            // has been seen by a poll or two.
            static int polls = 0;
            writeFile(out.filePath(QStringLiteral("polls.txt")), QByteArray::number(++polls));
            static QByteArray lastPlaces;
            const QByteArray places = describeElements(*window);
            if (places != lastPlaces) {
                lastPlaces = places;
                writeFile(out.filePath(QStringLiteral("elements.txt")), places);
            }
            static QByteArray last;
            const QByteArray layout = report.SaveToText();
            if (layout == last)
                return;
            last = layout;
            window->grab().save(out.filePath(QStringLiteral("designer.png")));
            writeFile(out.filePath(QStringLiteral("layout.txt")), layout);
        });
        poll->start(200);
    });
    designer.ShowModal();
    return 0;
}
