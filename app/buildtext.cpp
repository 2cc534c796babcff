/*
 * Words the outcome of a label build: its counts as a short line and as a sentence, or its error
 * as a message with details. For an error, the component name in front is split off first, since
 * it decides which explanation follows; the rest of the message is then searched for a field name.
 * The functions keep no state between calls, and a message they don't recognise is still shown,
 * with the log's path.
 */
#include "buildtext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace app {

// Each arg() fills the lowest marker left, so the order of the calls must follow the numbers in
// the text. The totals come from two sources: the working copy and the build.
QString LabelCountsLine(const labels::TWorkingCopyCounts& copy, const labels::TLabelCounts& built)
{
    return QCoreApplication::translate("BuildText", "%1 QSOs read, %2 selected, %3 QSL-sent blank, %4 call blank, %5 labels")
        .arg(copy.Qsos)
        .arg(built.QsosSelected)
        .arg(copy.BlankQSent)
        .arg(built.BlankCallsSkipped)
        .arg(built.LabelsWritten);
}

QString LabelCountsSentence(const labels::TWorkingCopyCounts& copy, const labels::TLabelCounts& built)
{
    return QCoreApplication::translate("BuildText", "Read %1 QSOs, selected %2; left out %3 with a blank QSL-sent mark, skipped %4 with a "
                          "blank callsign; wrote %5 label records.")
        .arg(copy.Qsos)
        .arg(built.QsosSelected)
        .arg(copy.BlankQSent)
        .arg(built.BlankCallsSkipped)
        .arg(built.LabelsWritten);
}

namespace {

// The values double as positions in the list of component names, so the two orders must agree;
// kNone is also the number of names looked at.
enum TComponent { kLog, kQuery, kLabels, kNone };

TComponent splitComponent(const QString& message, const QStringList& names, QString* rest)
{
    for (int i = 0; i < names.size() && i < kNone; ++i) {
        // The colon and space belong to the match: without them "Table1" would also claim a
        // message from "Table10".
        const QString prefix = names[i] + QStringLiteral(": ");
        if (message.startsWith(prefix)) {
            *rest = message.mid(prefix.size());
            return static_cast<TComponent>(i);
        }
    }
    *rest = message;
    // With no known name in front, the whole message is kept as the text.
    return kNone;
}

// What the label builder asks of the log, for an error about one of its
// fields; empty for any other error.
QString logFieldNeed(const QString& error)
{
    static const QRegularExpression missing(QStringLiteral("^Field '([^']+)' not found"));
    // The query's own conditions name fields too; the log's column is missing.
    static const QRegularExpression noColumn(QStringLiteral("no such column: (\\w+)"));
    // Captures the field, the type asked for and the type found: "Type mismatch for field 'BAND',
    // expecting: String actual: Float" yields BAND, String and Float.
    static const QRegularExpression mismatch(
        QStringLiteral("^Type mismatch for field '([^']+)', expecting: (\\S+) actual: (\\S+)"));
    // The engine's wording is tried before the SQL one; both capture the field's name first, so
    // one text serves for either.
    QRegularExpressionMatch m = missing.match(error);
    if (!m.hasMatch())
        m = noColumn.match(error);
    if (m.hasMatch())
        return QCoreApplication::translate("BuildText", "The label builder reads every field of a Korvel log's QSO record; this log has no "
                              "field %1. A log written by another program, or by an older Korvel, can lack it.")
            .arg(m.captured(1));
    // All three values go in by one arg() call, so a "%2" inside a field name is not taken for a
    // marker.
    if (m = mismatch.match(error); m.hasMatch())
        return QCoreApplication::translate("BuildText", "The label builder needs the log's field %1 as %2; this log holds it as %3.")
            .arg(m.captured(1), m.captured(2), m.captured(3));
    return {};
}

}  // namespace

TBuildErrorText BuildErrorText(const QString& message, const QStringList& componentNames, const QString& logPath,
                               const QString& labelTable)
{
    TBuildErrorText shown;
    const TComponent component = splitComponent(message, componentNames, &shown.Text);
    // The log's path is there for every error; an error of the log table itself gets no further
    // line.
    QStringList lines{QCoreApplication::translate("BuildText", "Log: %1").arg(QDir::toNativeSeparators(logPath))};
    if (component == kQuery || component == kNone) {
        // The query reads the working copy, a copy of the log made just
        // before; the engine's errors of its SQL carry no component name.
        const QString need = logFieldNeed(shown.Text);
        if (!need.isEmpty())
            lines << need;
    } else if (component == kLabels) {
        // The message needs both the file, to be moved aside, and its directory, as the argument
        // for korvel-setup: /data/labels.db gives /data.
        const QFileInfo table(labelTable);
        lines << QCoreApplication::translate("BuildText", "The label table %1 does not have the label record's fields. Move it aside and "
                                "korvel-setup %2 lays a new one, keeping the other tables.")
                     .arg(QDir::toNativeSeparators(table.filePath()), QDir::toNativeSeparators(table.path()));
    }
    shown.Detail = lines.join(QLatin1Char('\n'));
    return shown;
}

}  // namespace app
