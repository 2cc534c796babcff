// The bureau summary of a label build, as korvel-labels --bureau prints it.
#pragma once

#include "bureau/countryfile.h"
#include "labels/builder.h"

#include <QList>
#include <QString>

#include <optional>

class QTextStream;

// The country file: `chosen`, else the packaged one. Without one it says so
// on `err` once and answers none. Throws when the file cannot be read.
std::optional<bureau::TCountryFile> OpenCountryFile(const QString& chosen, QTextStream& err);

// Prints the bundles of `labels` with their counts, the electronic QSOs
// left out and the calls not placed; `file` null keys by the log's Prefix.
void PrintBureauOrder(const QList<TLabelSource>& labels, const bureau::TCountryFile* file, bool withElectronic,
                      QTextStream& out);
