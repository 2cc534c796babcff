/*
 * Turns a report's data module into stored bytes and back, by way of a template tree. Saving picks
 * the text or binary form, reading accepts only a tree whose root is a data module, and loading
 * swaps the result in for the module the report had.
 */
#include "report/dataworkspace/datamodule.h"

#include "report/model/dataview.h"
#include "report/model/errors.h"
#include "report/model/report.h"
#include "report/model/streaming.h"
#include "report/model/templatetree.h"

#include <memory>

#include <QCoreApplication>

namespace dataworkspace {

QByteArray SaveDataModule(const TppReport& report, bool textForm)
{
    const TdaDataModule* module = report.DataModule();
    if (!module)
        throw EReportError(QCoreApplication::translate("DataWorkspace", "The report has no data module"));
    const std::unique_ptr<TppTemplateNode> tree = ComponentToTree(*module);
    return textForm ? WriteTemplateText(*tree) : WriteTemplateBinary(*tree);
}

std::unique_ptr<TdaDataModule> ReadDataModule(const QByteArray& stored)
{
    const std::unique_ptr<TppTemplateNode> tree = ReadTemplate(stored);
    // The views' reference to the report they came from stays unassigned;
    // the report they are loaded into is given to them.
    std::unique_ptr<TppComponent> component = TreeToComponent(*tree);
    // Tested while the unique_ptr still owns the component, so a wrong one is freed when this
    // throws.
    if (!qobject_cast<TdaDataModule*>(component.get()))
        throw ETemplateError(QCoreApplication::translate("DataWorkspace", "The stored item is not a data module"));
    return std::unique_ptr<TdaDataModule>(static_cast<TdaDataModule*>(component.release()));
}

void LoadDataModule(TppReport& report, const QByteArray& stored)
{
    // Read before the old module is touched: a failure here leaves the report unchanged.
    TdaDataModule* loaded = ReadDataModule(stored).release();
    if (TdaDataModule* old = report.DataModule()) {
        // Open data is closed while the views still belong to the report.
        for (TdaDataView* view : old->DataViews())
            view->CloseData();
        report.RemoveChild(old);
        delete old;
    }
    report.AddChild(loaded);
    for (TdaDataView* view : loaded->DataViews())
        view->setReport(&report);
}

}  // namespace dataworkspace
