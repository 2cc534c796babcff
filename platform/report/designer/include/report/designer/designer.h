// The report designer as the main window configures it: its window settings,
// the report it edits and the data settings its query tools use. ShowModal
// opens the designer window over the report and returns when it closes.
//
// Palettes: InitializeDesigner installs the procedure the palette services
// forward to and registers the platform's own components; the program calls
// it first thing at start-up (a TppDesigner also calls it), so that units
// registering components before any window exists find it installed. A
// class's palette image is the Qt resource ":/palette/<CLASSNAME>.png" (or
// .bmp), <CLASSNAME> being the class name in upper case, with its mask
// ":/palette/<CLASSNAME>MASK.png" (black opaque, white transparent); a class
// without one shows ":/palette/PPNOBITMAP.png".
#pragma once

#include "report/model/component.h"
#include "report/model/types.h"

#include <QByteArray>
#include <QFlags>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

class QUndoStack;
class QWidget;
class TppDataDictionary;
class TppDesigner;
class TppReport;

namespace designer {
Q_NAMESPACE
enum TppFormPosition { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter,
                       poMainFormCenter, poOwnerFormCenter };
Q_ENUM_NS(TppFormPosition)
enum TppWindowState { wsNormal, wsMinimized, wsMaximized };
Q_ENUM_NS(TppWindowState)
enum TppRAPInterfaceOption { riDialog = 0x1, riNotebookTab = 0x2 };
Q_DECLARE_FLAGS(TppRAPInterface, TppRAPInterfaceOption)
Q_FLAG_NS(TppRAPInterface)
// Which database the query tools build on, in which SQL dialect, and whether
// they name tables and fields through the data dictionary.
class TppDataSettings : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool AllowEditSQL READ AllowEditSQL WRITE setAllowEditSQL)
    Q_PROPERTY(QString DatabaseName READ DatabaseName WRITE setDatabaseName)
    Q_PROPERTY(model::TdaDatabaseType DatabaseType READ DatabaseType WRITE setDatabaseType)
    Q_PROPERTY(QString SessionType READ SessionType WRITE setSessionType)
    Q_PROPERTY(model::TdaSQLType SQLType READ SQLType WRITE setSQLType)
    Q_PROPERTY(bool UseDataDictionary READ UseDataDictionary WRITE setUseDataDictionary)

public:
    explicit TppDataSettings(QObject* parent = nullptr);

    bool AllowEditSQL() const { return m_allowEditSQL; }
    void setAllowEditSQL(bool v) { m_allowEditSQL = v; }
    QString DatabaseName() const { return m_databaseName; }
    void setDatabaseName(const QString& v) { m_databaseName = v; }
    model::TdaDatabaseType DatabaseType() const { return m_databaseType; }
    void setDatabaseType(model::TdaDatabaseType v) { m_databaseType = v; }
    QString SessionType() const { return m_sessionType; }
    void setSessionType(const QString& v) { m_sessionType = v; }
    model::TdaSQLType SQLType() const { return m_sqlType; }
    void setSQLType(model::TdaSQLType v) { m_sqlType = v; }
    bool UseDataDictionary() const { return m_useDataDictionary; }
    void setUseDataDictionary(bool v) { m_useDataDictionary = v; }
    TppDataDictionary* DataDictionary() const;
    void setDataDictionary(TppDataDictionary* d);

    // Copies every value (for "changes last for the run": a working copy
    // starts from the configured values).
    void Assign(const TppDataSettings& other);

private:
    bool m_allowEditSQL = false;
    QString m_databaseName;
    model::TdaDatabaseType m_databaseType = model::dtParadox;
    QString m_sessionType = QStringLiteral("BDESession");
    model::TdaSQLType m_sqlType = model::sqBDELocal;
    bool m_useDataDictionary = false;
    QPointer<QObject> m_dataDictionary;
};

// What the designer's File commands ask of whoever keeps the reports. The
// explorer answers for the repository; the designer never reaches the
// repository tables itself.
class TppDesignerHost {
public:
    virtual ~TppDesignerHost() = default;
    // Stores the report under the current folder, item type and name.
    virtual void SaveReport(TppReport& report) = 0;
    // Whether the report being edited is stored yet: the first save of a
    // new one asks for its folder and name.
    virtual bool ReportStored() const { return true; }
    // Asks for a folder and a name, then stores; false when cancelled.
    virtual bool SaveReportAs(TppReport& report, QWidget* parent) = 0;
    // Asks for a stored report and loads it into `report`; false when cancelled.
    virtual bool OpenReport(TppReport& report, QWidget* parent) = 0;
    // Replaces the layout with an empty one under a name not yet used.
    virtual void NewReport(TppReport& report) = 0;
    // The name of the report being edited (the designer's title shows it).
    virtual QString ReportName() const = 0;

    // Data modules kept apart from any report, so one query serves several
    // layouts. A host that keeps none leaves these as they are (the Data
    // tab then offers neither).
    virtual bool KeepsDataModules() const { return false; }
    // Asks for a folder and a name, then stores what `stored` gives for the
    // store's form (text when true); false when cancelled.
    virtual bool SaveDataModule(const std::function<QByteArray(bool textForm)>& /*stored*/, QWidget* /*parent*/)
    {
        return false;
    }
    // Asks for a stored data module and answers its stored form; nullopt
    // when cancelled.
    virtual std::optional<QByteArray> LoadDataModule(QWidget* /*parent*/) { return std::nullopt; }
};

// Installs the palette procedure and registers the platform's components on
// "Standard Components" and "Data Components" (once; later calls do nothing).
void InitializeDesigner();

class TppDesignerWindow;

// Makes the widget of the designer's Data tab (the data workspace).
using TppDataWorkspaceFactory = std::function<QWidget*(TppDesigner& designer, QWidget* parent)>;

}  // namespace designer
Q_DECLARE_OPERATORS_FOR_FLAGS(designer::TppRAPInterface)

class TppDesigner : public TppComponent {
    Q_OBJECT
    Q_PROPERTY(bool AllowDataSettingsChange READ AllowDataSettingsChange WRITE setAllowDataSettingsChange)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(designer::TppFormPosition Position READ Position WRITE setPosition)
    Q_PROPERTY(designer::TppRAPInterface RAPInterface READ RAPInterface WRITE setRAPInterface)
    Q_PROPERTY(int WindowHeight READ WindowHeight WRITE setWindowHeight)
    Q_PROPERTY(int WindowLeft READ WindowLeft WRITE setWindowLeft)
    Q_PROPERTY(designer::TppWindowState WindowState READ WindowState WRITE setWindowState)
    Q_PROPERTY(int WindowTop READ WindowTop WRITE setWindowTop)
    Q_PROPERTY(int WindowWidth READ WindowWidth WRITE setWindowWidth)

public:
    Q_INVOKABLE explicit TppDesigner(QObject* owner = nullptr);
    ~TppDesigner() override;

    bool AllowDataSettingsChange() const { return m_allowDataSettingsChange; }
    void setAllowDataSettingsChange(bool v) { m_allowDataSettingsChange = v; }
    QString Caption() const { return m_caption; }
    void setCaption(const QString& v) { m_caption = v; }
    designer::TppFormPosition Position() const { return m_position; }
    void setPosition(designer::TppFormPosition v) { m_position = v; }
    designer::TppRAPInterface RAPInterface() const { return m_rapInterface; }
    void setRAPInterface(designer::TppRAPInterface v) { m_rapInterface = v; }
    int WindowHeight() const { return m_windowHeight; }
    void setWindowHeight(int v) { m_windowHeight = v; }
    int WindowLeft() const { return m_windowLeft; }
    void setWindowLeft(int v) { m_windowLeft = v; }
    designer::TppWindowState WindowState() const { return m_windowState; }
    void setWindowState(designer::TppWindowState v) { m_windowState = v; }
    int WindowTop() const { return m_windowTop; }
    void setWindowTop(int v) { m_windowTop = v; }
    int WindowWidth() const { return m_windowWidth; }
    void setWindowWidth(int v) { m_windowWidth = v; }

    TppReport* Report() const override;
    void setReport(TppReport* report);
    // The configured data settings: what every run starts with.
    designer::TppDataSettings* DataSettings() const { return m_dataSettings; }
    // The data settings in force for the rest of the run: the configured
    // ones until the Data Settings command changes them, then the changed
    // copy, which every later designer window, the query tools and the
    // explorer's launch check go by. The configured ones stay as they are.
    const designer::TppDataSettings* RunDataSettings() const { return m_runDataSettings ? m_runDataSettings : m_dataSettings; }
    void SetRunDataSettings(const designer::TppDataSettings& changed);
    // The dictionary the query tools name tables and fields through now:
    // the run's, when the run's settings have it in use; else null.
    TppDataDictionary* DictionaryInUse() const;

    designer::TppDesignerHost* Host() const { return m_host; }
    void setHost(designer::TppDesignerHost* host) { m_host = host; }

    // Opens the designer window over Report(), modal over `parent`, and
    // returns when the user closes it. EReportError without a report.
    void ShowModal(QWidget* parent = nullptr);
    // The window while it is shown, else nullptr.
    designer::TppDesignerWindow* Window() const { return m_window; }
    // The undo stack of the shown window's document (every edit of the
    // layout, the Data tab's too, goes on it), else nullptr.
    QUndoStack* UndoStack() const;

    void setDataWorkspaceFactory(designer::TppDataWorkspaceFactory factory) { m_dataWorkspace = std::move(factory); }

    // Where the window opens: the geometry and state saved when it last
    // closed, else a normal window of the default size centred on `screen`.
    struct Placement {
        QRect Geometry;
        designer::TppWindowState State = designer::wsNormal;
    };
    Placement WindowPlacement(const QRect& screen) const;
    void SaveWindowPlacement(const Placement& placement) const;
    static constexpr int kDefaultWidth = 1024;
    static constexpr int kDefaultHeight = 720;
    // The per-user file that keeps the window's placement.
    static QString SettingsFileName();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // The designer window has opened and is about to run.
    void Shown(designer::TppDesignerWindow* window);
    // The designer window has closed (the explorer refreshes its lists).
    void Closed();

private:
    bool m_allowDataSettingsChange = false;
    QString m_caption = QStringLiteral("Report Designer");
    designer::TppFormPosition m_position = designer::poScreenCenter;
    designer::TppRAPInterface m_rapInterface = designer::riDialog | designer::riNotebookTab;
    int m_windowHeight = 400;
    int m_windowLeft = 100;
    designer::TppWindowState m_windowState = designer::wsNormal;
    int m_windowTop = 50;
    int m_windowWidth = 600;
    QPointer<TppReport> m_report;
    designer::TppDataSettings* m_dataSettings;  // child
    designer::TppDataSettings* m_runDataSettings = nullptr;  // child, once changed
    designer::TppDesignerHost* m_host = nullptr;
    designer::TppDesignerWindow* m_window = nullptr;
    designer::TppDataWorkspaceFactory m_dataWorkspace;
};
