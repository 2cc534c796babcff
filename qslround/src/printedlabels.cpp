/*
 * Turns the record places of a print into label numbers, and the chosen pages of labels into the
 * QSOs to mark. PrintedLabels checks the table, the places and the state of the build, then loads
 * the companion rows; SelectPages looks the labels up in those rows and drops duplicates. Places
 * count from 0, while labels and pages count from 1, so the shifts by one in both functions belong
 * together. The remaining functions word the selection and the outcome for the user.
 */
#include "qslround/printedlabels.h"

#include "labels/buildstate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <set>

namespace qslround {

namespace {
// The context of this file's texts for the translators.
struct PrintedLabelsText {
    Q_DECLARE_TR_FUNCTIONS(PrintedLabelsText)
};
}  // namespace

namespace {

// A file by its real path where it exists, else by its clean absolute one.
QString fileKey(const QString& path)
{
    // canonicalFilePath gives an empty string for a file that does not exist, so two different
    // missing files would compare equal without the second form.
    const QFileInfo info(path);
    return info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
}

// Builds the key by which the marking finds a QSO again. A null date, time or band leaves the
// field as the identity was constructed, instead of filling it with a converted null.
marking::TQsoIdentity identityOf(const QString& call, const labels::TLabelQso& q)
{
    marking::TQsoIdentity id;
    id.RecNo = q.LogRec;
    id.Call = call;
    if (!q.Date.isNull())
        id.Date = q.Date.toDate();
    if (!q.Time.isNull())
        id.Time = q.Time.toTime();
    if (!q.Band.isNull())
        id.Band = q.Band.toInt();
    id.Mode = q.Mode.toString();
    return id;
}

}  // namespace

bool IsLabelTable(const QString& dataDir, const QString& table)
{
    return !table.isEmpty() && fileKey(table) == fileKey(labels::LabelTablePath(dataDir));
}

TPrintedLabels PrintedLabels(const QString& dataDir, const QString& recordTable, const std::vector<QList<qint64>>& places)
{
    TPrintedLabels printed;
    // Clears the pages along with giving the reason, so a refusal halfway through the places
    // leaves no partial list to choose from.
    const auto refuse = [&](const QString& why) {
        printed.Refusal = why;
        printed.Pages.clear();
        return printed;
    };
    bool unknown = false, any = false;
    // Looks at all places before touching a file. One negative place refuses the whole print, and
    // the loop further down can then count on places of 0 or more.
    for (const QList<qint64>& page : places) {
        any = any || !page.isEmpty();
        unknown = unknown || std::any_of(page.begin(), page.end(), [](qint64 p) { return p < 0; });
    }
    if (!any) {
        // Pages without labels: nothing to mark, whatever the labels are.
        printed.Pages = places;
        return printed;
    }
    if (unknown || recordTable.isEmpty())
        return refuse(PrintedLabelsText::tr("This report does not tell which label records it printed"));
    if (!IsLabelTable(dataDir, recordTable))
        return refuse(PrintedLabelsText::tr("This report does not print the labels of %1")
                          .arg(QDir::toNativeSeparators(labels::LabelTablePath(dataDir))));
    if (const QString why = labels::LabelInfoRefusal(dataDir); !why.isEmpty())
        return refuse(why);
    // Rows and build state are read only after LabelInfoRefusal had no objection; the state is
    // dereferenced directly, so keep this order.
    printed.Rows = labels::ReadLabelInfo(dataDir);
    printed.LogPath = labels::ReadBuildState(dataDir)->LogPath;
    for (const QList<qint64>& page : places) {
        QList<qint64> labels;
        for (qint64 place : page) {
            // Keeps every label number within Rows, which SelectPages indexes without a test of
            // its own. With 30 rows, place 29 is label 30 and place 30 is refused.
            if (place >= qint64(printed.Rows.size()))
                return refuse(PrintedLabelsText::tr("The labels changed while they printed: press Reporter again"));
            labels.append(place + 1);
        }
        printed.Pages.push_back(labels);
    }
    return printed;
}

TMarkSelection SelectPages(const TPrintedLabels& printed, const QList<int>& pages)
{
    TMarkSelection selection;
    // The set sorts the pages and drops repeats: 3, 1, 3 is handled as 1, 3.
    std::set<int> chosen(pages.begin(), pages.end());
    std::set<qint64> seenLabels, seenQsos;
    for (int page : chosen) {
        if (page < 1 || std::size_t(page) > printed.Pages.size())
            continue;
        selection.Pages.append(page);
        for (qint64 labelNo : printed.Pages[std::size_t(page - 1)]) {
            // A label printed on two chosen pages counts once, but both pages stay in the
            // selection.
            if (!seenLabels.insert(labelNo).second)
                continue;
            const labels::TLabelInfo& row = printed.Rows[std::size_t(labelNo - 1)];
            // A QSO is recognised by its log record number. If two labels hold the same record,
            // the first one met gives the call for its identity.
            for (const labels::TLabelQso& q : row.Qsos)
                if (seenQsos.insert(q.LogRec).second)
                    selection.Qsos.append(identityOf(row.Call, q));
        }
    }
    selection.Labels = qint64(seenLabels.size());
    return selection;
}

QString PageRanges(const QList<int>& pages)
{
    QList<int> sorted = pages;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    QStringList runs;
    // For 5, 1, 3, 2, 3 the sorted list is 1, 2, 3, 5. From i = 0, j runs to 2 and gives "1–3"; i
    // then moves to 3, where 5 stands alone. Setting i past j is what ends the loop.
    for (qsizetype i = 0; i < sorted.size();) {
        qsizetype j = i;
        while (j + 1 < sorted.size() && sorted[j + 1] == sorted[j] + 1)
            ++j;
        runs.append(j == i ? QString::number(sorted[i]) : QStringLiteral("%1\u2013%2").arg(sorted[i]).arg(sorted[j]));
        i = j + 1;
    }
    return runs.join(QStringLiteral(", "));
}

QString MarkQuestion(const TMarkSelection& selection)
{
    // An empty selection would read "pages" with no numbers; the dialog shows its own text for
    // that case and does not call this.
    const QString pages = selection.Pages.size() == 1
                              ? PrintedLabelsText::tr("page %1").arg(selection.Pages.front())
                              : PrintedLabelsText::tr("pages %1").arg(PageRanges(selection.Pages));
    return PrintedLabelsText::tr("Mark the %1 QSOs on the %2 labels printed (%3) as QSL sent?")
        .arg(selection.Qsos.size())
        .arg(selection.Labels)
        .arg(pages);
}

// Ends without a full stop, which AskToMarkPrinted adds for its box.
QString MarkSummary(const marking::TMarkOutcome& outcome)
{
    return PrintedLabelsText::tr("Marked %1 QSOs as QSL sent; skipped %2 already sent and %3 changed in the log since the labels were built")
        .arg(outcome.Marked)
        .arg(outcome.AlreadySent)
        .arg(outcome.Changed.size());
}

}  // namespace qslround
