// The report workspace as the main window configures it: the pipelines over
// the repository tables, the data dictionary, the designer and the explorer,
// each with its designed settings.
#pragma once

class TppBDEPipeline;
class TppDataDictionary;
class TppDesigner;
class TppReport;
class TppReportExplorer;
class QObject;
class QString;
namespace engine {
class TDataSource;
}

namespace reporting {

// A pipeline named `name` (its component name) over `source` (may be
// nullptr), shown to users as `userName`, offered as report data or not.
TppBDEPipeline* MakePipeline(QObject* owner, const QString& name, engine::TDataSource* source, const QString& userName,
                             bool visible);

// The dictionary over the table and field lists; no join pipeline.
void ConfigureDictionary(TppDataDictionary& dictionary, TppBDEPipeline* tables, TppBDEPipeline* fields);

// The designer of `report`, its data settings on the alias and the dictionary.
void ConfigureDesigner(TppDesigner& designer, TppReport* report, TppDataDictionary* dictionary);

// The explorer over the folder and item pipelines, opening reports in `designer`.
void ConfigureExplorer(TppReportExplorer& explorer, TppDesigner* designer, TppBDEPipeline* folders,
                       TppBDEPipeline* items);

}  // namespace reporting
