// The designer's Data tab: the report's data views as windows at their
// stored place and size, each listing its pipeline's fields; new (through
// the Query Wizard), rename and delete.
#pragma once

#include "report/dataworkspace/schema.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QMdiArea;
class QMdiSubWindow;
class TdaDataView;
class TppDataDictionary;
class TppReport;

namespace dw {

class TdaDataWorkspace : public QWidget {
    Q_OBJECT

public:
    // `databaseName` answers the database the data settings name at the
    // moment a view is made.
    TdaDataWorkspace(TppReport* report, std::function<QString()> databaseName, QWidget* parent = nullptr);
    // `dictionary` answers the data dictionary the data settings have in use
    // at that moment, null when none.
    void setDictionary(std::function<const TppDataDictionary*()> dictionary) { m_dictionary = std::move(dictionary); }
    // The database and dictionary the query tools work on now.
    SchemaSource Source() const;

    QMdiArea* Area() const { return m_area; }
    // The window of `view`, or null.
    QMdiSubWindow* WindowOf(const TdaDataView* view) const;

    // Runs the Query Wizard and adds the view it describes; a failure shows
    // the engine's message and leaves the report as it was.
    void NewDataView();
    void RenameDataView(TdaDataView* view, const QString& name);
    void DeleteDataView(TdaDataView* view);
    // Builds the windows again from the report's data module.
    void Refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TdaDataView* CurrentView() const;
    void AskRename();
    void ShowError(const QString& text);

    QPointer<TppReport> m_report;
    std::function<QString()> m_databaseName;
    std::function<const TppDataDictionary*()> m_dictionary;
    QMdiArea* m_area;
};

}  // namespace dw
