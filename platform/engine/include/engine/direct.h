// The two direct calls into the engine, beside the component layer.
#pragma once

#include "engine/database.h"

#include <QString>

namespace engine {

// Engine start-up for direct calls: reads the configuration; fails with
// EDBEngineError saying why when it cannot. Calling it again does no harm.
void initEngine();

// Table copy with overwrite: copies the table `source` of the database `db`
// (resolved as a dataset would resolve it) to `destination`, with every file
// of its family (.DB, .MB, .PX, .VAL, .Xnn/.Ynn, .XGn/.YGn) under the new
// name. `driverType` names the source's driver; empty means Paradox, the only
// one there is. Without `overwrite` an existing destination is an error. The
// destination is either left as it was or is the complete new table: the
// files are written under temporary names first, then renamed, and members of
// the destination's old family that the source lacks are removed. A source
// that is missing, unreadable or password-protected fails with EDBEngineError.
void copyTable(DatabaseHandle db, bool overwrite, const QString& source, const QString& driverType,
               const QString& destination);

}  // namespace engine
