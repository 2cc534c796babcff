#include "paradox/table.h"

namespace paradox {

Error::Error(ErrorKind kind, std::filesystem::path file, const std::string& what)
    : std::runtime_error(what), kind_(kind), file_(std::move(file)) {}

}  // namespace paradox
