// A report's data module on its own, as the repository stores it (item
// type 3), so a query made once serves several layouts.
#pragma once

#include <QByteArray>

#include <memory>

class TdaDataModule;
class TppReport;

namespace dataworkspace {

// The stored form of the report's data module (text or binary form);
// EReportError when the report has none.
QByteArray SaveDataModule(const TppReport& report, bool textForm);

// Reads a stored data module, its views not yet given a report.
// ETemplateError when the bytes hold no data module.
std::unique_ptr<TdaDataModule> ReadDataModule(const QByteArray& stored);

// What a loaded data module does with the views the report has.
enum class TdaLoadMode { Replace, Add };

// Replaces the report's data module by the stored one. ETemplateError, and
// the report unchanged, when the bytes hold no data module.
void LoadDataModule(TppReport& report, const QByteArray& stored);

}  // namespace dataworkspace
