// The main window: the path box, "Open Table", "Reporter", "&Close" and the
// status line, and the owner of the program's tables, query and connection.
#pragma once

#include "activationgate.h"

#include "bureau/countryfile.h"
#include "labels/builder.h"

#include <QPointer>
#include <QRect>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QAction;
class QFileDialog;
class QLabel;
class QToolButton;
class QLineEdit;
class QPushButton;
class TppBDEPipeline;
class TppDataDictionary;
class TppDesigner;
class TppReport;
class TppReportExplorer;
namespace engine {
class TDatabase;
class TDataSource;
class TField;
class TTable;
class TwwQuery;
class TwwTable;
}

namespace Ui {
class TmyEndUserSolution;
}

namespace app {

class TKorvelApplication;

class TmyEndUserSolution : public QWidget {
    Q_OBJECT
public:
    // Loads the components with their designed settings and opens the tables
    // marked open; a table that fails to open throws. Then runs FormCreate.
    explicit TmyEndUserSolution(TKorvelApplication& app);
    ~TmyEndUserSolution() override;

    // Shows OpenDialog1 and answers the chosen file's full path, or nothing
    // when the user cancels. Tests put a stand-in for the user here.
    using OpenDialogRunner = std::function<std::optional<QString>(QFileDialog& dialog)>;
    void SetOpenDialogRunner(OpenDialogRunner runner);
    static std::optional<QString> ExecOpenDialog(QFileDialog& dialog);

    // How long "Reporter" builds before its progress window shows, in ms.
    void SetBuildProgressDelay(int ms) { buildProgressDelayMs_ = ms; }

    void FormCreate(QObject* sender);
    void FormActivate(QObject* sender);
    void OpentClick(QObject* sender);
    void btnLaunchClick(QObject* sender);

    QLabel* Label1;
    QLineEdit* Edit1;
    QPushButton* Opent;
    QPushButton* btnLaunch;
    QPushButton* BitBtn1;
    QLabel* pnlStatusBar;
    QFileDialog* OpenDialog1;

    // Beside the designed controls: the Help button and its two commands,
    // and the counts of the last label build at the right of the status line.
    QToolButton* btnHelp;
    QAction* actHowToPrint;
    QAction* actAbout;
    QLabel* pnlCounts;

    engine::TDatabase* euDatabase;
    engine::TTable* tbJoin;
    engine::TTable* tblField;
    engine::TTable* tblTable;
    engine::TTable* tblItem;
    engine::TTable* tblFolder;

    engine::TDataSource* dsFolder;
    engine::TDataSource* dsItem;
    engine::TDataSource* dsTable;
    engine::TDataSource* dsField;
    engine::TDataSource* dsJoin;
    TppBDEPipeline* plFolder;
    TppBDEPipeline* plItem;
    TppBDEPipeline* plTable;
    TppBDEPipeline* plField;
    TppBDEPipeline* plJoin;
    TppDataDictionary* ppDataDictionary1;
    TppReportExplorer* ppReportExplorer1;
    TppDesigner* ppDesigner1;
    TppReport* ppReport1;

    engine::TTable* Table1;
    engine::TwwQuery* wwQuery1;
    engine::TwwTable* tbQSLLabels;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void createDataComponents();
    void createReportWorkspace();
    void openDesignedTables();
    void noteFocusWindow(QWindow* window);
    void dockStatusBar();
    void followWidth();
    void layOutStatusLine();
    void createHelpButton();
    void createCountsPanel();
    void showBuildError(const QString& message);
    void showCounts(const std::optional<labels::TLabelCounts>& built);
    void focusFirstInTabOrder();
    template <class Handler>
    void connectClick(QPushButton* button, Handler handler);

    TKorvelApplication& app_;
    std::unique_ptr<Ui::TmyEndUserSolution> ui_;
    OpenDialogRunner openDialogRunner_;
    TActivationGate activationGate_;
    QPointer<QWindow> lastFocusWindow_;
    bureau::TCountryFileCache countryFiles_;
    bool centred_ = false;
    int buildProgressDelayMs_ = 500;
    std::vector<std::pair<QWidget*, QRect>> designed_;
    int designedWidth_ = 0;
    QString countsText_;
};

}  // namespace app
