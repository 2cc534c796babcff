// The whole component layer of the database engine.
#pragma once

#include "engine/database.h"
#include "engine/datasource.h"
#include "engine/dataset.h"
#include "engine/direct.h"
#include "engine/errors.h"
#include "engine/field.h"
#include "engine/fieldtypes.h"
#include "engine/query.h"
#include "engine/table.h"

namespace engine {

// Whether a copy of a table family into `directory` was cut off and is left
// for the next opener of a table there to finish; that opener then waits
// for the directory's copy lock.
bool HasInterruptedCopies(const QString& directory);

}  // namespace engine
