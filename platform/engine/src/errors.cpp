/*
 * Builds the engine's exceptions, keeping each message both as a QString and as UTF-8 text.
 */
#include "engine/errors.h"

#include <utility>

namespace engine {

EDatabaseError::EDatabaseError(QString message)
    : message_(std::move(message)), utf8_(message_.toStdString()) {}

EDBEngineError::EDBEngineError(TEngineErrorKind kind, QString message)
    : EDatabaseError(std::move(message)), kind_(kind) {}

}  // namespace engine
