// The bureau summary of a label build, as korvel-labels --bureau prints it.
#pragma once

#include "bureau/countryfile.h"

#include <QList>
#include <QString>

#include <optional>

class QTextStream;

namespace korvellabels {

// The country file: `chosen` (--cty or the program's setting), else the
// packaged one. Without one it says so
// on `err` once and answers none. Throws when the file cannot be read.
std::optional<bureau::TCountryFile> OpenCountryFile(const QString& chosen, QTextStream& err);

// Prints the bundles of the labels in `dataDir`, by the bureau columns of
// their companion table, with their counts, the electronic QSOs left out
// and the calls not placed; `file` is the country file the build used.
void PrintBureauOrder(const QString& dataDir, const bureau::TCountryFile* file, bool withElectronic,
                      QTextStream& out);

}  // namespace korvellabels
