// The program's own log book layout through both stored forms.
#include "report/model/report.h"
#include "report/model/streaming.h"

#include "reporting/labelreport.h"
#include "reporting/logbook.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

class BuiltInLogBook : public ::testing::TestWithParam<bool> {};

TEST_P(BuiltInLogBook, RoundTripsEveryProperty)
{
    std::unique_ptr<TppReport> original = reporting::CreateLogBookReport(nullptr);
    const QByteArray stored = GetParam() ? original->SaveToBinary() : original->SaveToText();
    TppReport loaded;
    loaded.setName(original->Name());
    loaded.LoadFromBytes(stored);
    EXPECT_EQ(*ComponentToTree(loaded), *ComponentToTree(*original));
    EXPECT_EQ(GetParam() ? loaded.SaveToBinary() : loaded.SaveToText(), stored);
}

INSTANTIATE_TEST_SUITE_P(Forms, BuiltInLogBook, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Binary" : "Text"; });

}  // namespace

namespace {

// What a template gives when loaded into a report of the name and stored
// again in the same form; empty when the reader refuses it. (The report's
// own name is the owner's, not the template's.)
QByteArray storedAgain(const QByteArray& stored, bool binary, const QString& reportName)
{
    TppReport loaded;
    loaded.setName(reportName);
    try {
        loaded.LoadFromBytes(stored);
    } catch (const std::exception&) {
        return {};
    }
    return binary ? loaded.SaveToBinary() : loaded.SaveToText();
}

}  // namespace

// Every layout the program stores (the log book and the ready label reports)
// and every template of the seed corpus is stored again byte for byte as it
// was, so that reading and writing a layout never changes it; and a seed is
// stored as the program stored it when the files under stored/ were written,
// so that a change of the writer or the reader shows.
TEST(StoredTemplates, ComeBackByteForByte)
{
    struct Stored {
        QString name;
        QByteArray bytes;
        bool binary;
        QString reportName = QStringLiteral("ppReport1");
    };
    QList<Stored> all;
    const std::unique_ptr<TppReport> logBook = reporting::CreateLogBookReport(nullptr);
    all.append({QStringLiteral("log book"), logBook->SaveToText(), false, logBook->Name()});
    all.append({QStringLiteral("log book binary"), logBook->SaveToBinary(), true, logBook->Name()});
    for (const reporting::ReadyLabelReport& ready : reporting::ReadyLabelReports()) {
        TppReport report;
        reporting::BuildQslLabelLayout(report, reporting::StockOf(ready));
        all.append({ready.Name, report.SaveToText(), false, report.Name()});
        all.append({ready.Name + QStringLiteral(" binary"), report.SaveToBinary(), true, report.Name()});
    }
    int seeds = 0;
    for (const char* form : {"text", "binary"}) {
        const QDir dir(QStringLiteral(KORVEL_TEMPLATE_SEEDS "/") + QLatin1String(form));
        for (const QFileInfo& file : dir.entryInfoList(QDir::Files, QDir::Name)) {
            QFile in(file.filePath());
            ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << file.filePath().toStdString();
            const bool binary = qstrcmp(form, "binary") == 0;
            // A seed that a reader refuses is a test of the refusal; one it
            // takes is compared in the form it is stored in once loaded.
            const QByteArray seed = in.readAll();
            const QByteArray once = storedAgain(seed, binary, QStringLiteral("ppReport1"));
            if (once.isEmpty())
                continue;
            all.append({file.fileName(), once, binary});
            ++seeds;
            // And as the program stored it when the seed was laid down.
            QFile kept(QStringLiteral(KORVEL_STORED_LAYOUTS "/") + QLatin1String(form) + u'/' + file.fileName());
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << kept.fileName().toStdString();
            EXPECT_EQ(once, kept.readAll()) << file.fileName().toStdString();
        }
    }
    EXPECT_GE(seeds, 4);
    for (const Stored& s : all) {
        SCOPED_TRACE(s.name.toStdString());
        EXPECT_EQ(storedAgain(s.bytes, s.binary, s.reportName), s.bytes);
    }
}

// The ready label layouts measure their text with the installed fonts.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
