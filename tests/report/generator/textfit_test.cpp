// Texts that shrink to fit their boxes, the clip log of the texts that do
// not fit even at the smallest size, and data texts that print a zero date
// (and the time beside it) blank.
#include "report/draw/page.h"
#include "report/draw/textlayout.h"
#include "report/generator/pagegenerator.h"
#include "report/model/band.h"
#include "report/model/components.h"
#include "report/model/report.h"
#include "report/model/textfit.h"

#include <QDate>
#include <QTime>

#include <gtest/gtest.h>

namespace {

std::unique_ptr<TppFont> arial(int points)
{
    auto f = std::make_unique<TppFont>();
    f->setName(QStringLiteral("Arial"));
    f->setSize(points);
    return f;
}

// Boxes are given as shares of the text's measured size, so the cases hold whatever the exact
// metrics of the font in use.
struct FitCase {
    const char* name;
    QString text;
    int widthPercent;   // of the text's own width at 10 points
    int heightPercent;  // of the line spacing at 10 points
    bool wrap;
    bool shrunk;
    bool clipped;
};

class FitText : public testing::TestWithParam<FitCase> {};

// Checks the result from both sides: the size returned must fit, and the next whole point must
// not, unless the text kept its 10 points or was clipped at the floor.
TEST_P(FitText, GivesTheLargestSizeThatFitsDownToTheFloor)
{
    const FitCase& c = GetParam();
    const auto ten = arial(10);
    // At 100 percent the box is exactly as wide as the text, so a text that just touches its box
    // has to count as fitting.
    const int width = draw::textWidth(c.text, *ten) * c.widthPercent / 100;
    const int height = draw::textMetrics(*ten).lineSpacing * c.heightPercent / 100;
    const model::TextFit fit = model::FitText(c.text, *ten, width, height, c.wrap);
    EXPECT_EQ(fit.Shrunk, c.shrunk);
    EXPECT_EQ(fit.Clipped, c.clipped);
    // A clipped text does not fit even at the floor, so the fitting checks below cannot apply to
    // it.
    if (c.clipped) {
        EXPECT_EQ(fit.Points, model::kSmallestFitPoints);
        return;
    }
    // The size found fits; a point more would not.
    EXPECT_TRUE(model::TextFits(c.text, *arial(fit.Points), width, height, c.wrap));
    if (fit.Shrunk) {
        EXPECT_FALSE(model::TextFits(c.text, *arial(fit.Points + 1), width, height, c.wrap));
    } else {
        EXPECT_EQ(fit.Points, 10);
    }
}

// The cases vary one limit at a time. "TooLowForItsLine" has three times the width it needs, so
// height alone makes it shrink; "WidestLineGoverns" has the height of three lines for its two, so
// width does. In "WrappedIntoTooManyLines" a box 40 percent as wide as the text needs at least
// three lines at 10 points but has height for two. A clipped case counts as shrunk as well, since
// it ends at the floor.
INSTANTIATE_TEST_SUITE_P(
    Cases, FitText,
    testing::Values(FitCase{"FitsAsItIs", "VP8ABCDEFGHI", 100, 100, false, false, false},
                    FitCase{"AFifthTooWide", "VP8ABCDEFGHI", 80, 100, false, true, false},
                    FitCase{"TooLowForItsLine", "W1AW", 300, 70, false, true, false},
                    FitCase{"NotEvenAtTheFloor", "9A/OH0OWN/P", 30, 100, false, true, true},
                    FitCase{"EmptyAlwaysFits", "", 1, 1, false, false, false},
                    FitCase{"WidestLineGoverns", "W1AW\nVP8ABCDEFGHI", 40, 300, false, true, false},
                    FitCase{"WrappedIntoTooManyLines", "one two three four five six", 40, 200, true, true, false}),
    [](const testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

// One record of a label: a callsign, a contact's date and time.
class OneLabel : public TppDataPipeline {
public:
    QString call;
    QVariant date, time;

    void Open() override { m_active = true; }
    void Close() override { m_active = false; }
    bool Active() const override { return m_active; }
    void First() override { m_eof = false; }
    // There is one record, so a single step reaches the end; First() goes back to it.
    void Next() override { m_eof = true; }
    bool Eof() const override { return m_eof; }
    bool Bof() const override { return !m_eof; }
    int RecordCount() const override { return 1; }
    QStringList FieldNames() const override { return {"Call", "Date1", "Utc1"}; }
    QString GetFieldAsString(const QString& f) const override
    {
        // An invalid value falls through to toString() and gives an empty string. Times come out
        // with seconds here, so the "13:08" the tests expect depends on the display format of the
        // element.
        const QVariant v = GetFieldValue(f);
        return v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate)
               : v.typeId() == QMetaType::QTime ? v.toTime().toString(QStringLiteral("HH:mm:ss"))
                                                 : v.toString();
    }
    // The position is not consulted, so the values can be read before Open() and after the end.
    // Tests rely on this when they ask an element for its text without printing. An unknown name
    // gives an invalid QVariant.
    QVariant GetFieldValue(const QString& f) const override
    {
        return f == QLatin1String("Call") ? QVariant(call) : f == QLatin1String("Date1") ? date
               : f == QLatin1String("Utc1")                                             ? time
                                                                                        : QVariant();
    }
    model::TppDataType GetFieldDataType(const QString& f) const override
    {
        // The type follows the field and not its value, so "Date1" remains a date field when its
        // slot is empty.
        return f == QLatin1String("Call") ? model::dtString : f == QLatin1String("Date1") ? model::dtDate
               : f == QLatin1String("Utc1")                                             ? model::dtTime
                                                                                        : model::dtNotKnown;
    }

private:
    bool m_active = false;
    bool m_eof = false;
};

// A report of one detail band with three texts over a single record. A test fills the data and
// adjusts the elements first, then prints or asks an element for its text.
struct Label {
    Label()
    {
        data.setName(QStringLiteral("Labels"));
        report.setDataPipeline(&data);
        TppBand* detail = report.EnsureBand<TppDetailBand>();
        detail->setmmHeight(25400);
        // These calls must stay in this order: it sets the texts' positions on the band, and
        // print() matches commands to fields by it.
        callText = text(detail, QStringLiteral("Call"), 20000);
        // Replaces the 8 points set by text(). At 16 points "W1AW" fits the 20 mm box and
        // "VP8ABCDEFGHI" does not, which the shrinking tests depend on.
        callText->Font()->setSize(16);
        dateText = text(detail, QStringLiteral("Date1"), 20000);
        dateText->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        timeText = text(detail, QStringLiteral("Utc1"), 10000);
        timeText->setDisplayFormat(QStringLiteral("HH:mm"));
    }

    TppDBText* text(TppBand* band, const QString& field, int width)
    {
        auto* t = new TppDBText;
        t->setName(QStringLiteral("ppDB") + field);
        t->setDataPipeline(&data);
        t->setDataField(field);
        // Counted before the new text is added, so the tops are 0, 8000 and 16000. The third text
        // ends at 23000, inside the band's 25400.
        t->setmmTop(band->Objects().size() * 8000);
        t->setmmWidth(width);
        t->setmmHeight(7000);
        t->Font()->setName(QStringLiteral("Arial"));
        t->Font()->setSize(8);
        band->AddChild(t);
        return t;
    }

    // The draw command each text printed, by its field.
    QMap<QString, const TppDrawText*> print()
    {
        generator::TppPageGenerator generator(report);
        // The page is kept in the member because the returned pointers lead into it. A second
        // print() replaces it, so pointers from an earlier call must not be used afterwards.
        page = generator.nextPage();
        QMap<QString, const TppDrawText*> printed;
        QList<const TppDrawText*> texts;
        for (const TppDrawCommand* c : page->drawCommands())
            if (auto* t = qobject_cast<const TppDrawText*>(c))
                texts.append(t);
        const QStringList fields{"Call", "Date1", "Utc1"};
        // The first command is taken as the call, the second as the date and the third as the
        // time, which holds as long as each text prints one command. With fewer commands the later
        // fields are missing from the map, and value() gives null for them.
        for (int i = 0; i < texts.size() && i < fields.size(); ++i)
            printed[fields[i]] = texts[i];
        return printed;
    }

    TppReport report;
    OneLabel data;
    TppDBText *callText, *dateText, *timeText;
    // Declared last and so destroyed first, while the report whose components its commands refer
    // to still exists.
    std::unique_ptr<TppPage> page;
};

TEST(ShrinkToFit, OffByDefaultAndNotStoredUntilSet)
{
    TppReport report;
    auto* label = new TppLabel;
    label->setName(QStringLiteral("ppLabel1"));
    label->setCaption(QStringLiteral("To Radio"));
    report.EnsureBand<TppDetailBand>()->AddChild(label);
    EXPECT_FALSE(label->ShrinkToFit());
    // A setting left at its default is not written, so the saved text of a report that does not
    // use it has no such line.
    EXPECT_FALSE(report.SaveToText().contains("ShrinkToFit"));
    label->setShrinkToFit(true);
    const QByteArray text = report.SaveToText();
    EXPECT_TRUE(text.contains("ShrinkToFit = True"));
    TppReport loaded;
    // Goes through the binary form and compares as text, so a setting lost in either saving or
    // loading would show as a difference.
    loaded.LoadFromBytes(report.SaveToBinary());
    EXPECT_EQ(loaded.SaveToText(), text);
}

TEST(ShrinkToFit, ALongCallPrintsSmallerWholeAndAShortOneAtItsSize)
{
    struct Case {
        const char* call;
        bool shrink;
        bool smaller;
    };
    // The long call appears twice, with shrinking on and off, to show that the smaller size comes
    // from the setting and not from the text alone.
    for (const Case& c : {Case{"W1AW", true, false}, Case{"VP8ABCDEFGHI", true, true}, Case{"VP8ABCDEFGHI", false, false}}) {
        SCOPED_TRACE(std::string(c.call) + (c.shrink ? " shrinking" : " as it is"));
        Label label;
        label.data.call = QString::fromLatin1(c.call);
        label.callText->setShrinkToFit(c.shrink);
        const auto printed = label.print();
        const TppDrawText* call = printed.value(QStringLiteral("Call"));
        ASSERT_NE(call, nullptr);
        EXPECT_EQ(call->Text(), label.data.call);
        EXPECT_EQ(call->Font()->Size() < 16, c.smaller);
        // With shrinking off the long call keeps 16 points and runs past its box, so the width is
        // checked just where shrinking is on.
        if (c.shrink) {
            EXPECT_LE(draw::textWidth(call->Text(), *call->Font()), call->Width());
        }
        // The element's own font is left as it was.
        EXPECT_EQ(label.callText->Font()->Size(), 16);
        // This holds for the long call with shrinking off too: a text that overruns its box
        // without being asked to shrink is not logged.
        EXPECT_EQ(label.report.ClipLog().count(), 0);
    }
}

TEST(ShrinkToFit, ATextTooLongEvenAtTheFloorIsLoggedWithItsRecordsKey)
{
    Label label;
    label.data.call = QStringLiteral("VP8ABCDEFGHI");
    label.callText->setShrinkToFit(true);
    // A quarter of the usual width, too narrow for twelve characters even at the smallest size.
    label.callText->setmmWidth(5000);
    // The key field is static and so shared by all reports. It is cleared straight after printing,
    // ahead of the ASSERT that could leave the test early, so that it does not carry over into
    // other tests.
    TppClipLog::setKeyField(QStringLiteral("Call"));
    const auto printed = label.print();
    TppClipLog::setKeyField({});
    EXPECT_EQ(printed.value(QStringLiteral("Call"))->Font()->Size(), model::kSmallestFitPoints);
    ASSERT_EQ(label.report.ClipLog().count(), 1);
    const TppClippedText& clipped = label.report.ClipLog().kept().first();
    EXPECT_EQ(clipped.PageNo, 1);
    EXPECT_EQ(clipped.Element, QStringLiteral("ppDBCall"));
    // The key is the record's value in the field named above, which here is the same field the
    // clipped text prints.
    EXPECT_EQ(clipped.Key, QStringLiteral("VP8ABCDEFGHI"));
    EXPECT_EQ(clipped.Box.width(), 5000);
    // A new run starts a new log.
    label.callText->setmmWidth(40000);
    label.print();
    EXPECT_EQ(label.report.ClipLog().count(), 0);
}

// An empty log gives no warning. Repeated keys count as texts but are named once: "W1AW", "W1AW",
// "K1ABC" make three texts on two calls. Of five different keys three are named, and the rest
// become "2 more".
TEST(ClipWarning, NamesTheCountTheFirstKeysAndThePage)
{
    struct Case {
        QStringList keys;
        int page;
        QString warning;
    };
    const QList<Case> cases{
        {{}, 1, QString()},
        {{"W1AW"}, 2, "1 text was clipped, on W1AW (first on page 2)"},
        {{"W1AW", "W1AW", "K1ABC"}, 1, "3 texts were clipped, on W1AW and K1ABC (first on page 1)"},
        {{"A1", "B2", "C3", "D4", "E5"}, 3, "5 texts were clipped, on A1, B2, C3 and 2 more (first on page 3)"},
    };
    for (const Case& c : cases) {
        TppClipLog log;
        for (const QString& key : c.keys)
            log.add({c.page, {}, QStringLiteral("ppDBCall"), key, key});
        EXPECT_EQ(model::ClipWarning(log), c.warning);
    }
}

TEST(BlankForZeroDate, TheZeroDateAndItsTimePrintBlankARealDayAtMidnightDoesNot)
{
    struct Case {
        const char* name;
        QVariant date, time;
        const char* dateText;
        const char* timeText;
    };
    const QList<Case> cases{
        {"a contact", QDate(2014, 7, 10), QTime(13, 8), "2014-07-10", "13:08"},
        {"midnight of a real day", QDate(2014, 7, 10), QTime(0, 0), "2014-07-10", "00:00"},
        {"the zero date", QDate(1899, 12, 30), QTime(0, 0), "", ""},
        {"an empty slot", QVariant(), QVariant(), "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Label label;
        label.data.date = c.date;
        label.data.time = c.time;
        label.dateText->setBlankForZeroDate(QStringLiteral("Date1"));
        // The time text names the date field, not its own: "00:00" prints beside 2014-07-10 and
        // turns blank beside the zero date.
        label.timeText->setBlankForZeroDate(QStringLiteral("Date1"));
        // Text() is read straight from the element; no page is generated and the pipeline is never
        // opened.
        EXPECT_EQ(label.dateText->Text(), QLatin1String(c.dateText));
        EXPECT_EQ(label.timeText->Text(), QLatin1String(c.timeText));
    }
    // Off, or naming a field the pipeline lacks, the zero date prints.
    Label label;
    label.data.date = QDate(1899, 12, 30);
    EXPECT_EQ(label.dateText->Text(), QStringLiteral("1899-12-30"));
    // A name the pipeline does not know must not be taken for an empty date, which would blank the
    // text.
    label.dateText->setBlankForZeroDate(QStringLiteral("NoSuchField"));
    EXPECT_EQ(label.dateText->Text(), QStringLiteral("1899-12-30"));
}

}  // namespace
