// The designer as the program opens it, over a report with one detail band,
// for the end-to-end test: the check boxes registered the program's way,
// then the designer window. Once the window shows, OUTDIR/palette.txt tells
// where the check box buttons and the detail band are on screen and what the
// buttons show; while it runs, OUTDIR/layout.txt holds the report's layout as
// it stands and OUTDIR/designer.png the window as last drawn.
#include "myChkBoxRegistration.h"

#include "window/designerwindow.h"
#include "surface/banditem.h"
#include "surface/view.h"

#include "report/designer/designer.h"
#include "report/model/band.h"
#include "report/model/report.h"

#include <QApplication>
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

// "BAND X Y": a point well inside the detail band's area on screen.
QByteArray describeBand(TppDesignerWindow& window)
{
    TppDesignView& view = window.View();
    for (QGraphicsItem* item : view.scene()->items()) {
        auto* band = qobject_cast<TppBandItem*>(item->toGraphicsObject());
        if (!band || !qobject_cast<TppDetailBand*>(band->Band()))
            continue;
        const QPointF inside(band->x() + 12700, band->AreaTop() + 6350);
        const QPoint global = view.viewport()->mapToGlobal(view.mapFromScene(inside));
        return QStringLiteral("BAND %1 %2\n").arg(global.x()).arg(global.y()).toUtf8();
    }
    return "BAND missing\n";
}

}  // namespace

int main(int argc, char** argv)
{
    InitializeDesigner();
    const TmyChkBoxRegistration checkBoxes;
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: designerhost OUTDIR\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));

    TppReport report;
    report.setName(QStringLiteral("ppReport1"));
    report.EnsureBand<TppDetailBand>()->setmmHeight(50800);

    TppDesigner designer;
    designer.setReport(&report);
    QObject::connect(&designer, &TppDesigner::Shown, [&](TppDesignerWindow* window) {
        QTimer::singleShot(1000, window, [window, out] {
            writeFile(out.filePath(QStringLiteral("palette.txt")),
                      describeButton(*window, "TmyCheckBox", {3, 3}) +
                          describeButton(*window, "TmyDBCheckBox", {5, 4}) +
                          describeBand(*window));
        });
        auto* poll = new QTimer(window);
        QObject::connect(poll, &QTimer::timeout, window, [window, &report, out] {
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
