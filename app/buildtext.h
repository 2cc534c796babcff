// What the main window says about a "Reporter" run: the counts of the labels
// it built, and an error of the label builder in the user's terms.
#pragma once

#include "labels/builder.h"

#include <QString>
#include <QStringList>

namespace app {

// One short line for beside the status text, and the sentence it stands for.
QString LabelCountsLine(const labels::TWorkingCopyCounts& copy, const labels::TLabelCounts& built);
QString LabelCountsSentence(const labels::TWorkingCopyCounts& copy, const labels::TLabelCounts& built);

struct TBuildErrorText {
    QString Text;     // the message without the component name in front
    QString Detail;   // the log, and what the label builder needs of it
};

// `message` is the data layer's, with the name of one of `components` and
// ": " in front; `componentNames` are Table1, wwQuery1 and tbQSLLabels in that
// order (the log, the query on its working copy, the label table). `logPath`
// is the chosen log and `labelTable` the label table's file.
TBuildErrorText BuildErrorText(const QString& message, const QStringList& componentNames, const QString& logPath,
                               const QString& labelTable);

}  // namespace app
