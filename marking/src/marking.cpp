#include "marking/marking.h"

EMarkingError::EMarkingError(Kind kind, const QString& message)
    : std::runtime_error(message.toStdString()), kind_(kind), message_(message)
{
}

namespace {
[[noreturn]] void notYet()
{
    throw EMarkingError(EMarkingError::Kind::Io, QStringLiteral("Marking QSOs as sent is not yet available."));
}
}  // namespace

TMarkOutcome MarkQslSent(const QString&, const QList<TQsoIdentity>&, QDate, const QString&)
{
    notYet();
}

std::optional<TMarkingSummary> LastMarking(const QString&)
{
    return std::nullopt;
}

bool CanUndoLastMarking(const QString& dataDir)
{
    return LastMarking(dataDir).has_value();
}

TUndoOutcome UndoLastMarking(const QString&)
{
    notYet();
}
