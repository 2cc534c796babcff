/*
 * Sets up the reporting components of the program: pipelines over data sources, the data
 * dictionary, the report designer and the report explorer. The functions link the objects they are
 * given by pointer: the dictionary gets its pipelines, the designer the report and dictionary, the
 * explorer the designer and its own two pipelines. Configuring the explorer also installs the
 * layouts for new label reports.
 */
#include "reporting/workspace.h"

#include "reporting/newlabelreport.h"

#include "labels/alias.h"

#include "report/dataworkspace/autosearchdialog.h"
#include "report/dataworkspace/workspace.h"
#include "report/designer/designer.h"
#include "report/dictionary/dictionary.h"
#include "report/explorer/explorer.h"
#include "report/model/pipeline.h"
#include "report/model/report.h"

#include <QCoreApplication>

namespace {
// The context of this file's texts for the translators.
struct TReportingWorkspaceText {
    Q_DECLARE_TR_FUNCTIONS(TReportingWorkspaceText)
};
}  // namespace

namespace reporting {

namespace {
// One name for both the dictionary's builder settings and the designer's data settings, so that
// the two point to the same database.
const QString kAlias = QString::fromLatin1(labels::kAliasName);
}

TppBDEPipeline* MakePipeline(QObject* owner, const QString& name, engine::TDataSource* source, const QString& userName,
                             bool visible)
{
    auto* pipeline = new TppBDEPipeline(owner);
    pipeline->setName(name);
    pipeline->setDataSource(source);
    pipeline->setUserName(userName);
    pipeline->setVisible(visible);
    return pipeline;
}

void ConfigureDictionary(TppDataDictionary& dictionary, TppBDEPipeline* tables, TppBDEPipeline* fields)
{
    dictionary.setName(QStringLiteral("ppDataDictionary1"));
    dictionary.setUserName(QStringLiteral("DataDictionary1"));
    dictionary.setTablePipeline(tables);
    dictionary.setFieldPipeline(fields);
    // There is no table of joins here, and manual joins are switched off below as well.
    dictionary.setJoinPipeline(nullptr);
    // An empty value puts the field names back to their defaults, dropping names set earlier.
    dictionary.TableFieldNames() = {};
    dictionary.FieldFieldNames() = {};
    dictionary.JoinFieldNames() = {};
    dictionary.BuilderSettings().DatabaseName = kAlias;
    dictionary.BuilderSettings().SessionType = QStringLiteral("BDESession");
    dictionary.setAllowManualJoins(false);
    dictionary.setUseTableOwnerName(false);
    dictionary.setValidateTableNames(true);
    dictionary.setValidateFieldNames(true);
}

void ConfigureDesigner(TppDesigner& designer, TppReport* report, TppDataDictionary* dictionary)
{
    designer.setName(QStringLiteral("ppDesigner1"));
    designer.setCaption(TReportingWorkspaceText::tr("Report Designer"));
    designer.setPosition(designer::poScreenCenter);
    designer.setWindowHeight(400);
    designer.setWindowLeft(100);
    designer.setWindowTop(50);
    designer.setWindowWidth(600);
    designer.setWindowState(designer::wsMaximized);
    designer.setReport(report);
    // Printing and previewing from the designer, the explorer and the
    // program ask the auto-search values of the report's queries first.
    if (report)
        dataworkspace::InstallAutoSearchDialog(*report);
    designer.setAllowDataSettingsChange(true);
    designer.setRAPInterface({});
    designer::TppDataSettings* data = designer.DataSettings();
    data->setDatabaseName(kAlias);
    data->setSessionType(QStringLiteral("BDESession"));
    data->setDatabaseType(model::dtParadox);
    data->setSQLType(model::sqBDELocal);
    data->setAllowEditSQL(true);
    data->setDataDictionary(dictionary);
    // The dictionary is attached but not in use until this setting is turned on.
    data->setUseDataDictionary(false);
    // The Data tab: the report's data views and the Query Wizard over the
    // database (and dictionary) the run's data settings name when a view is made.
    designer.setDataWorkspaceFactory([](TppDesigner& d, QWidget* parent) -> QWidget* {
        // This lambda and the one for the dictionary hold a reference to the designer, which must
        // therefore outlive the workspace. They read the database name and the dictionary when
        // called, not when the workspace is made.
        auto* workspace = new dataworkspace::TdaDataWorkspace(
            d.Report(), [&d] { return d.RunDataSettings()->DatabaseName(); }, parent);
        workspace->setDictionary([&d] { return d.DictionaryInUse(); });
        workspace->SetDesigner(&d);
        return workspace;
    });
}

void ConfigureExplorer(TppReportExplorer& explorer, TppDesigner* designer, TppBDEPipeline* folders,
                       TppBDEPipeline* items)
{
    explorer.setName(QStringLiteral("ppReportExplorer1"));
    explorer.setDesigner(designer);
    explorer.setFolderPipeline(folders);
    explorer.FolderFieldNames() = {};
    explorer.setItemPipeline(items);
    explorer.ItemFieldNames() = {};
    explorer.setFormCaption(TReportingWorkspaceText::tr("Report Explorer"));
    explorer.setFormPosition(designer::poScreenCenter);
    explorer.setFormHeight(400);
    explorer.setFormLeft(100);
    explorer.setFormTop(50);
    explorer.setFormWidth(600);
    explorer.setFolderOptions(explorer::foAllowNew | explorer::foAllowDelete | explorer::foAllowRename);
    explorer.setItemOptions(explorer::ioAllowDesign | explorer::ioAllowNew | explorer::ioAllowDelete | explorer::ioAllowRename);
    explorer.setItemAction(explorer::iaOpenToDesign);
    explorer.setModalForm(true);
    explorer.setValidateSettings(true);
    // Not tied to this explorer: it sets the layouter for new label reports and the key field of
    // the clip log.
    UseQslLabelLayouts();
}

}  // namespace reporting
