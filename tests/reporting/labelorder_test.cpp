// The ready label reports print the same pages whatever order the label
// table holds its records in: the builder writes them in Call order, which
// the data view asks for, and the same labels written in a shuffled order
// must come out sorted all the same. Pages, their order, the page count and
// a find over all pages are compared in the preview, for the plain and for
// the bureau-order report (which joins the companion table).
#include "labeldata.h"

#include "reporting/labelreport.h"

#include "labels/builder.h"
#include "labels/labeltables.h"
#include "loggen.h"

#include "engine/engine.h"
#include "engine/query.h"
#include "engine/table.h"
#include "report/devices/previewwindow.h"
#include "report/generator/pagegenerator.h"
#include "report/model/report.h"

#include <paradox/table.h>

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

namespace {

struct Shown {
    int pages = 0;
    std::vector<std::string> texts;   // page by page, in drawing order
    QList<std::pair<int, QRect>> found;
};

// The report over the data directory the alias points at, in the preview.
Shown preview(const reporting::ReadyLabelReport& ready)
{
    TppReport report;
    reporting::BuildReadyLabelLayout(report, ready);
    devices::TppPreviewWindow window;
    generator::TppPageGenerator generator(report);
    EXPECT_TRUE(window.generate(generator));
    Shown shown;
    shown.pages = window.pageCount();
    for (int p = 0; p < window.pages().count(); ++p) {
        QStringList texts;
        for (const TppDrawCommand* c : window.pages().page(p)->drawCommands())
            if (const auto* t = qobject_cast<const TppDrawText*>(c))
                texts.append(t->Text());
        shown.texts.push_back(texts.join(u'|').toStdString());
    }
    window.find(QStringLiteral("K"), {});
    for (const devices::TppSearchMatch& m : window.matches())
        shown.found.append({m.PageIndex, m.Rect});
    return shown;
}

std::vector<paradox::Record> recordsOf(const QString& path, std::vector<paradox::FieldDef>& fields)
{
    const paradox::Table table = paradox::Table::open(path.toStdString(), paradox::OpenMode::Read);
    fields = table.fields();
    std::vector<paradox::Record> records;
    for (paradox::Table::Cursor c = table.cursor(); c.next();)
        records.push_back(c.record());
    return records;
}

void writeTable(const QString& path, const std::vector<paradox::FieldDef>& fields, const std::vector<paradox::Record>& records)
{
    QFile::remove(path);
    paradox::Table::create(path.toStdString(), fields).appendAll(records);
}

// A shuffle of the labels that keeps the labels of one call in their order
// (ties keep the table's order, so only then are the pages the same); the
// companion's rows move with their labels and are numbered anew.
void shuffleLabels(const QString& from, const QString& to)
{
    std::vector<paradox::FieldDef> labelFields, infoFields;
    const std::vector<paradox::Record> labels = recordsOf(from + QStringLiteral("/QSLLabels.DB"), labelFields);
    const std::vector<paradox::Record> infos = recordsOf(from + QStringLiteral("/QSLLabelInfo.DB"), infoFields);
    ASSERT_EQ(labels.size(), infos.size());
    const auto call = std::find_if(labelFields.begin(), labelFields.end(), [](const auto& f) { return f.name == "Call"; }) -
                      labelFields.begin();
    const auto number = std::find_if(infoFields.begin(), infoFields.end(), [](const auto& f) { return f.name == "LabelNo"; }) -
                        infoFields.begin();

    std::vector<std::size_t> place(labels.size());   // new place of each label
    std::iota(place.begin(), place.end(), 0);
    std::shuffle(place.begin(), place.end(), std::mt19937(7));
    std::map<std::string, std::vector<std::size_t>> byCall;
    for (std::size_t i = 0; i < labels.size(); ++i)
        byCall[std::get<std::string>(labels[i][std::size_t(call)])].push_back(i);
    for (const auto& [c, members] : byCall) {
        std::vector<std::size_t> places;
        for (std::size_t i : members)
            places.push_back(place[i]);
        std::sort(places.begin(), places.end());
        for (std::size_t k = 0; k < members.size(); ++k)
            place[members[k]] = places[k];
    }
    std::vector<paradox::Record> shuffled(labels.size()), shuffledInfo(infos.size());
    for (std::size_t i = 0; i < labels.size(); ++i) {
        shuffled[place[i]] = labels[i];
        shuffledInfo[place[i]] = infos[i];
        shuffledInfo[place[i]][std::size_t(number)] = std::int64_t(place[i] + 1);
    }
    ASSERT_NE(shuffled, labels);
    writeTable(to + QStringLiteral("/QSLLabels.DB"), labelFields, shuffled);
    writeTable(to + QStringLiteral("/QSLLabelInfo.DB"), infoFields, shuffledInfo);
}

// The alias at `data`, each data directory with a configuration of its own.
void pointAlias(const QString& data)
{
    qputenv("XDG_CONFIG_HOME", (data + QStringLiteral("/config")).toUtf8());
    if (!engine::Session().IsAlias(QStringLiteral("korvel")))
        engine::Session().AddStandardAlias(QStringLiteral("korvel"), data, QStringLiteral("PARADOX"));
}

TEST(LabelOrder, TheLabelsOfAShuffledTablePrintAsThoseInCallOrder)
{
    QTemporaryDir scratch;
    const QString built = LayLabelData(scratch, {});
    const std::string log = scratch.filePath(QStringLiteral("log.db")).toStdString();
    loggen::writeLog(log, 3, 2400);
    {
        QObject owner;
        engine::TTable* table = labels::MakeLogTable(&owner);
        engine::TwwQuery* query = labels::MakeLabelQuery(&owner);
        engine::TwwTable* labels = labels::MakeLabelTable(&owner);
        table->SetTableName(QString::fromStdString(log));
        labels::BuildLabels(*table, *query, *labels);
    }
    const QString shuffled = scratch.filePath(QStringLiteral("shuffled"));
    QDir().mkpath(shuffled);
    shuffleLabels(built, shuffled);

    for (const reporting::ReadyLabelReport& ready : reporting::ReadyLabelReports() + reporting::BureauLabelReports()) {
        SCOPED_TRACE(ready.Name.toStdString());
        pointAlias(built);
        const Shown inOrder = preview(ready);
        pointAlias(shuffled);
        const Shown fromShuffled = preview(ready);
        ASSERT_GT(inOrder.pages, 10);
        EXPECT_EQ(fromShuffled.pages, inOrder.pages);
        for (std::size_t p = 0; p < std::min(inOrder.texts.size(), fromShuffled.texts.size()); ++p)
            if (fromShuffled.texts[p] != inOrder.texts[p]) {
                ADD_FAILURE() << "page " << p + 1 << " differs:\n  " << fromShuffled.texts[p] << "\nin Call order:\n  "
                              << inOrder.texts[p];
                break;
            }
        EXPECT_GT(inOrder.found.size(), 100);
        EXPECT_EQ(fromShuffled.found.size(), inOrder.found.size());
        EXPECT_TRUE(fromShuffled.found == inOrder.found) << "the matches of a find stand elsewhere";
    }
}

}  // namespace
