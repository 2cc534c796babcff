#include "impl.h"

namespace paradox {
using namespace detail;
void Table::Impl::prepareWrite() {}
Table Table::create(const std::filesystem::path& dbFile, const std::vector<FieldDef>&, const CreateOptions&) {
    fail(ErrorKind::Io, dbFile, "writing is not available yet");
}
RecordId Table::append(const Record&) { fail(ErrorKind::Io, d_->path, "writing is not available yet"); }
void Table::update(RecordId, const Record&) { fail(ErrorKind::Io, d_->path, "writing is not available yet"); }
void Table::remove(RecordId) { fail(ErrorKind::Io, d_->path, "writing is not available yet"); }
void Table::empty() { fail(ErrorKind::Io, d_->path, "writing is not available yet"); }
}  // namespace paradox
