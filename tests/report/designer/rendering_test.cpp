// What the surface shows: a transparent component lets what lies under it
// through its white; an opaque one covers it.
#include "surfacekit.h"

#include "core/commands.h"
#include "panels/formattoolbar.h"
#include "panels/popuppresenter.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Renders the whole scene at one pixel per 100 thousandths of a millimetre and returns the colour
// at a point given relative to the band's area. A scene 215200 wide becomes an image of 2152
// pixels. The point is moved down by the band's AreaTop() and then taken relative to the scene
// rectangle's corner, which need not be at zero.
QColor shownAt(Surface& s, const TppBand* band, QPoint micros)
{
    const QRectF area = s.scene.sceneRect();
    QImage image(QSize(int(area.width() / 100), int(area.height() / 100)), QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, so it is filled before painting.
    image.fill(Qt::black);
    {
        // The inner block ends the painter before the image is read.
        QPainter p(&image);
        s.scene.render(&p, QRectF(image.rect()), area);
    }
    const QPointF scene(micros.x(), s.scene.ItemOf(band)->AreaTop() + micros.y());
    return image.pixelColor(int((scene.x() - area.left()) / 100), int((scene.y() - area.top()) / 100));
}

}  // namespace

TEST(Rendering, ATransparentComponentShowsWhatLiesUnderIt)
{
    for (bool transparent : {false, true}) {
        SCOPED_TRACE(transparent);
        Surface s;
        auto* shape = new TppShape;
        shape->setName(QStringLiteral("ppShape1"));
        shape->Brush()->setColor(Qt::red);
        // The shape reaches well past the sampled point: with the label at 3175, 3175 that point
        // is 18175, 6675.
        shape->SetBounds(0, 0, 60000, 20000);
        // Index 0 puts the shape ahead of the label among the band's children, so it is drawn
        // beneath it.
        s.layout.detail->InsertChild(0, shape);
        s.layout.label->setCaption(QString());
        s.layout.label->setName(QStringLiteral("x"));
        s.layout.label->setTransparent(transparent);
        // Inside the label, away from its text.
        const QColor c = shownAt(s, s.layout.detail, {s.layout.label->mmLeft() + 15000, s.layout.label->mmTop() + 3500});
        if (transparent)
            EXPECT_EQ(c, QColor(Qt::red));
        else
            EXPECT_EQ(c, QColor(Qt::white));
    }
}

// A band that prints once per column shows where its column ends: what
// lies beyond prints over the next column's.
TEST(Rendering, ABandThatPrintsInColumnsGreysWhatLiesBeyondItsColumn)
{
    // The colours are compared exactly, so a sampled point must not touch a grid mark or a line.
    const QColor white(Qt::white), beyond(228, 228, 228);
    const struct {
        // With two columns and width 0 each column gets 203200 / 2 = 101600, so x = 120000 lies
        // beyond it and x = 90000 inside. Three columns of 66675 put 60000 inside and 120000
        // beyond.
        int columns;
        int width;          // mmColumnWidth; 0 shares the page
        int x;              // a point in the band's area, away from the grid
        QColor detail;
        QColor pageHeader;  // spans the page whatever the columns
    } cases[] = {
        {1, 0, 120000, white, white},
        {3, 66675, 60000, white, white},
        {3, 66675, 120000, beyond, white},
        {2, 0, 120000, beyond, white},   // half the 203.2 mm between the margins
        {2, 0, 90000, white, white},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.columns << " columns of " << c.width << " at " << c.x);
        Surface s;
        s.layout.report.setColumns(c.columns);
        s.layout.report.setmmColumnWidth(c.width);
        s.scene.Relayout();
        EXPECT_EQ(shownAt(s, s.layout.detail, {c.x, 20500}), c.detail);
        EXPECT_EQ(shownAt(s, s.layout.report.FindBand<TppHeaderBand>(), {c.x, 5000}), c.pageHeader);
    }
}

TEST(PositionDialog, WritesTheFourValuesInTheReportsUnitAsOneStep)
{
    Surface s;
    // This goes through the document and so takes the first undo step; the dialog's edit is the
    // second, which makes the count of 2 below.
    s.document.SetProperty({&s.layout.report}, "Units", QVariant::fromValue(model::utMillimeters));
    QStringList shown;
    // EditPosition() blocks in the dialog's own event loop, so the values are read and entered
    // from a timer that fires inside that loop. The captured locals outlive it, as the call
    // returns only after the dialog closes.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        for (const char* name : {"Left", "Top", "Width", "Height"}) {
            auto* box = dialog->findChild<QDoubleSpinBox*>(QString::fromLatin1(name));
            ASSERT_NE(box, nullptr);
            shown << box->text();
        }
        dialog->findChild<QDoubleSpinBox*>(QStringLiteral("Left"))->setValue(10);
        dialog->findChild<QDoubleSpinBox*>(QStringLiteral("Width"))->setValue(30.5);
        dialog->accept();
    });
    EXPECT_TRUE(EditPosition(s.document, s.layout.label, nullptr));
    EXPECT_EQ(shown, QStringList({"3.175 mm", "3.175 mm", "19.050 mm", "4.233 mm"}));
    // Untouched values keep their exact thousandths.
    EXPECT_EQ(designer::BoundsOf(s.layout.label), QRect(10000, 3175, 30500, 4233));
    EXPECT_EQ(s.document.UndoStack().count(), 2);
    // One undo brings back both the left edge and the width, while the unit set earlier stays.
    s.document.UndoStack().undo();
    EXPECT_EQ(designer::BoundsOf(s.layout.label), QRect(3175, 3175, 19050, 4233));
}

// Line, label and data text are selected together, and each write is checked on a component that
// has the property.
TEST(FormatToolBar, WritesToEverySelectedComponentThatHasTheProperty)
{
    Surface s;
    auto* line = new TppLine;
    line->setName(QStringLiteral("ppLine1"));
    s.layout.detail->AddChild(line);
    designer::TppFormatToolBar bar(s.document);
    s.document.Select({s.layout.label, s.layout.dbText, line});
    bar.SizeBox()->setValue(16);
    EXPECT_EQ(s.layout.label->Font()->Size(), 16);
    EXPECT_EQ(s.layout.dbText->Font()->Size(), 16);
    bar.ToggleStyle(draw::fsBold, true);
    EXPECT_TRUE(s.layout.dbText->Font()->Style().testFlag(draw::fsBold));
    bar.Apply("Pen.Color", QColor(Qt::blue));
    EXPECT_EQ(line->Pen()->Color(), QColor(Qt::blue));
    auto* shape = new TppShape;
    shape->setName(QStringLiteral("ppShape1"));
    s.layout.detail->AddChild(shape);
    s.document.Select({s.layout.label, shape});
    // Fill is a different property by class: Brush.Color on the shape, Color on the label. Both
    // are written in one step.
    bar.ApplyFill(QColor(Qt::yellow));
    EXPECT_EQ(shape->Brush()->Color(), QColor(Qt::yellow));
    EXPECT_EQ(s.layout.label->Color(), QColor(Qt::yellow));
    // The four steps are size, bold, pen colour and fill; adding the shapes and selecting them
    // takes none.
    EXPECT_EQ(s.document.UndoStack().count(), 4);
    while (s.document.UndoStack().canUndo())
        s.document.UndoStack().undo();
    EXPECT_EQ(s.layout.label->Font()->Size(), 10);
    EXPECT_FALSE(s.layout.dbText->Font()->Style().testFlag(draw::fsBold));
}
