// A report's data module on its own, as the repository stores it (item
// type 3), so a query made once serves several layouts.
#pragma once

#include <QByteArray>

class TppReport;

namespace dw {

// The stored form of the report's data module (text or binary form);
// EReportError when the report has none.
QByteArray SaveDataModule(const TppReport& report, bool textForm);

// Replaces the report's data module by the stored one. ETemplateError, and
// the report unchanged, when the bytes hold no data module.
void LoadDataModule(TppReport& report, const QByteArray& stored);

}  // namespace dw
