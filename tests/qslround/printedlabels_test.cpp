// From printed pages to the QSOs to mark: the page runs of the question,
// the QSOs of the chosen pages each once, and the prints that cannot say
// which labels they printed.
#include "qslround/printedlabels.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

labels::TLabelQso qso(qint64 logRec)
{
    return {logRec, QDate(2024, 5, 1), QTime(12, 0), qint64(20), QStringLiteral("SSB")};
}

// Three pages: labels 1 2 | 3 | 4; label 3 holds QSOs 7 and 8, label 4 the
// QSO 9 (a label printed twice, as a user report may, is one label).
qslround::TPrintedLabels threePages()
{
    qslround::TPrintedLabels p;
    p.LogPath = QStringLiteral("/logs/log.db");
    p.Pages = {{1, 2}, {3, 3}, {4}};
    const auto row = [](qint64 labelNo, const char* call, QList<labels::TLabelQso> qsos) {
        labels::TLabelInfo info;
        info.LabelNo = labelNo;
        info.BuildId = QStringLiteral("b");
        info.Call = QString::fromLatin1(call);
        info.Qsos = std::move(qsos);
        return info;
    };
    p.Rows = {row(1, "K1ABC", {qso(0), qso(1), qso(2), qso(3)}), row(2, "K1ABC", {qso(4)}),
              row(3, "VP2E/K1ABCDE/Q", {qso(7), qso(8)}), row(4, "W2XYZ", {qso(9)})};
    return p;
}

TEST(PrintedLabels, PageRunsAreWrittenShort)
{
    struct Case {
        QList<int> pages;
        const char* text;
    };
    const Case cases[] = {
        {{}, ""}, {{1}, "1"}, {{1, 2, 3}, "1\u20133"}, {{3, 1, 2, 5}, "1\u20133, 5"}, {{2, 2, 4, 5, 7}, "2, 4\u20135, 7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qslround::PageRanges(c.pages).toStdString(), c.text);
}

TEST(PrintedLabels, TheChosenPagesGiveTheirQsosOnce)
{
    struct Case {
        QList<int> pages;
        QList<qint64> qsos;
        qint64 labels;
        const char* question;
    };
    const Case cases[] = {
        {{1, 2, 3}, {0, 1, 2, 3, 4, 7, 8, 9}, 4, "Mark the 8 QSOs on the 4 labels printed (pages 1\u20133) as QSL sent?"},
        {{1, 3}, {0, 1, 2, 3, 4, 9}, 3, "Mark the 6 QSOs on the 3 labels printed (pages 1, 3) as QSL sent?"},
        {{2}, {7, 8}, 1, "Mark the 2 QSOs on the 1 labels printed (page 2) as QSL sent?"},
        {{3, 9, 0}, {9}, 1, "Mark the 1 QSOs on the 1 labels printed (page 3) as QSL sent?"},
        {{}, {}, 0, "Mark the 0 QSOs on the 0 labels printed (pages ) as QSL sent?"},
    };
    const qslround::TPrintedLabels printed = threePages();
    for (const Case& c : cases) {
        const qslround::TMarkSelection s = SelectPages(printed, c.pages);
        QList<qint64> recs;
        for (const marking::TQsoIdentity& q : s.Qsos)
            recs.append(q.RecNo);
        EXPECT_EQ(recs, c.qsos) << MarkQuestion(s).toStdString();
        EXPECT_EQ(s.Labels, c.labels);
        EXPECT_EQ(MarkQuestion(s).toStdString(), c.question);
    }
    // The whole call, the key fields as the label builder saw them.
    const marking::TQsoIdentity long_ = SelectPages(printed, {2}).Qsos.front();
    EXPECT_EQ(long_.Call, QStringLiteral("VP2E/K1ABCDE/Q"));
    EXPECT_EQ(long_.Date, QDate(2024, 5, 1));
    EXPECT_EQ(long_.Time, QTime(12, 0));
    EXPECT_EQ(long_.Band, 20);
    EXPECT_EQ(long_.Mode, QStringLiteral("SSB"));
}

TEST(PrintedLabels, APrintThatCannotTellItsLabelsIsRefused)
{
    struct Case {
        const char* table;
        std::vector<QList<qint64>> places;
        const char* refusal;
    };
    const Case cases[] = {
        {"", {{0, 1}}, "does not tell which label records it printed"},
        {"QSLLabels.DB", {{0, -1}}, "does not tell which label records it printed"},
        {"lb.DB", {{0}}, "does not print the labels of"},
        {"", {{}, {}}, ""},   // no label printed: nothing to refuse, nothing to mark
    };
    const QTemporaryDir data;
    const QString dir = data.path();
    for (const Case& c : cases) {
        const qslround::TPrintedLabels p = qslround::PrintedLabels(dir, *c.table ? dir + u'/' + QString::fromLatin1(c.table) : QString(), c.places);
        EXPECT_NE(p.Refusal.indexOf(QString::fromLatin1(c.refusal)), -1) << c.table << ": " << p.Refusal.toStdString();
        if (!*c.refusal) {
            EXPECT_TRUE(p.Refusal.isEmpty());
        }
        EXPECT_EQ(p.Pages.size(), *c.refusal ? 0u : c.places.size());
    }
}

}  // namespace
