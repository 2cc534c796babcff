/*
 * Builds the exception text as path, colon and cause, keeping the parts.
 */
#include "paradox/table.h"

namespace paradox {

Error::Error(ErrorKind kind, std::filesystem::path file, const std::string& cause)
    : std::runtime_error(file.string() + ": " + cause), kind_(kind), file_(std::move(file)), cause_(cause) {}

}  // namespace paradox
