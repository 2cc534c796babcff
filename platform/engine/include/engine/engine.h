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

}  // namespace engine
