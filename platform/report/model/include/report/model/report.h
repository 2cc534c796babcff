// The report: page setup, columns, its data pipeline, its bands and data
// module, the template settings that say where its layout is stored, and the
// state the designer and the engine share (generating, loading, popup menus).
#pragma once

#include "report/model/band.h"
#include "report/model/component.h"
#include "report/model/pipeline.h"
#include "report/model/textfit.h"
#include "report/model/types.h"

#include "report/draw/types.h"

#include <QByteArray>
#include <QDateTime>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

class TdaDataModule;
struct TdaAutoSearchValue;
class TppPopupMenu;

class TppPrinterSetup : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString BinName READ BinName WRITE setBinName)
    Q_PROPERTY(int Copies READ Copies WRITE setCopies)
    Q_PROPERTY(QString DocumentName READ DocumentName WRITE setDocumentName)
    Q_PROPERTY(draw::TPrinterOrientation Orientation READ Orientation WRITE setOrientation)
    Q_PROPERTY(QString PaperName READ PaperName WRITE setPaperName)
    Q_PROPERTY(QString PrinterName READ PrinterName WRITE setPrinterName)
    Q_PROPERTY(int PaperSize READ PaperSize WRITE setPaperSize)
    Q_PROPERTY(int mmMarginBottom READ mmMarginBottom WRITE setmmMarginBottom)
    Q_PROPERTY(int mmMarginLeft READ mmMarginLeft WRITE setmmMarginLeft)
    Q_PROPERTY(int mmMarginRight READ mmMarginRight WRITE setmmMarginRight)
    Q_PROPERTY(int mmMarginTop READ mmMarginTop WRITE setmmMarginTop)
    Q_PROPERTY(int mmPaperHeight READ mmPaperHeight WRITE setmmPaperHeight)
    Q_PROPERTY(int mmPaperWidth READ mmPaperWidth WRITE setmmPaperWidth)

public:
    Q_INVOKABLE explicit TppPrinterSetup(QObject* parent = nullptr);

    QString BinName() const { return m_binName; }
    void setBinName(const QString& v);
    int Copies() const { return m_copies; }
    void setCopies(int v);
    QString DocumentName() const { return m_documentName; }
    void setDocumentName(const QString& v);
    draw::TPrinterOrientation Orientation() const { return m_orientation; }
    void setOrientation(draw::TPrinterOrientation v);
    QString PaperName() const { return m_paperName; }
    void setPaperName(const QString& v);
    QString PrinterName() const { return m_printerName; }
    void setPrinterName(const QString& v);
    // The Windows paper-size code (1 Letter, 9 A4, ...).
    int PaperSize() const { return m_paperSize; }
    void setPaperSize(int v);
    int mmMarginBottom() const { return m_marginBottom; }
    void setmmMarginBottom(int v);
    int mmMarginLeft() const { return m_marginLeft; }
    void setmmMarginLeft(int v);
    int mmMarginRight() const { return m_marginRight; }
    void setmmMarginRight(int v);
    int mmMarginTop() const { return m_marginTop; }
    void setmmMarginTop(int v);
    // The paper as it lies in the printer's orientation.
    int mmPaperHeight() const { return m_paperHeight; }
    void setmmPaperHeight(int v);
    int mmPaperWidth() const { return m_paperWidth; }
    void setmmPaperWidth(int v);

signals:
    // Any value changed; the report announces it as its own change, so the
    // designer's surface, rulers and inspector follow paper and margins.
    void changed();

private:
    QString m_binName = QStringLiteral("Default");
    int m_copies = 1;
    QString m_documentName = QStringLiteral("Report");
    draw::TPrinterOrientation m_orientation = draw::poPortrait;
    QString m_paperName = QStringLiteral("Letter");
    QString m_printerName = QStringLiteral("Default");
    int m_paperSize = 1;
    int m_marginBottom = 6350;
    int m_marginLeft = 6350;
    int m_marginRight = 6350;
    int m_marginTop = 6350;
    int m_paperHeight = 279400;
    int m_paperWidth = 215900;
};

class TppTemplateDatabaseSettings : public QObject {
    Q_OBJECT
    Q_PROPERTY(TppDataPipeline* DataPipeline READ DataPipeline WRITE setDataPipeline)
    Q_PROPERTY(QString Name READ Name WRITE setName)
    Q_PROPERTY(QString NameField READ NameField WRITE setNameField)
    Q_PROPERTY(QString TemplateField READ TemplateField WRITE setTemplateField)

public:
    Q_INVOKABLE explicit TppTemplateDatabaseSettings(QObject* parent = nullptr);

    TppDataPipeline* DataPipeline() const { return m_pipeline; }
    void setDataPipeline(TppDataPipeline* p) { m_pipeline = p; }
    QString Name() const { return m_name; }
    void setName(const QString& v) { m_name = v; }
    QString NameField() const { return m_nameField; }
    void setNameField(const QString& v) { m_nameField = v; }
    QString TemplateField() const { return m_templateField; }
    void setTemplateField(const QString& v) { m_templateField = v; }

private:
    QPointer<TppDataPipeline> m_pipeline;
    QString m_name;
    QString m_nameField;
    QString m_templateField;
};

// Where and how the report's layout is stored. The operations replace the
// report's layout on load and keep it unchanged when loading fails.
class TppTemplate : public QObject {
    Q_OBJECT
    Q_PROPERTY(TppTemplateDatabaseSettings* DatabaseSettings READ DatabaseSettings)
    Q_PROPERTY(QString FileName READ FileName WRITE setFileName)
    Q_PROPERTY(model::TppFormatType Format READ Format WRITE setFormat)
    Q_PROPERTY(model::TppSaveToType SaveTo READ SaveTo WRITE setSaveTo)

public:
    explicit TppTemplate(TppReport* report);

    TppTemplateDatabaseSettings* DatabaseSettings() const { return m_databaseSettings; }
    QString FileName() const { return m_fileName; }
    void setFileName(const QString& v) { m_fileName = v; }
    model::TppFormatType Format() const { return m_format; }
    void setFormat(model::TppFormatType v) { m_format = v; }
    model::TppSaveToType SaveTo() const { return m_saveTo; }
    void setSaveTo(model::TppSaveToType v) { m_saveTo = v; }

    // By SaveTo: to FileName, or to the record named DatabaseSettings.Name.
    void Save();
    void Load();
    // The file's form: Format; loading recognises either form.
    void SaveToFile();
    void LoadFromFile();
    // The record whose name field equals Name (letter case ignored; the first
    // from the start) is edited, or appended with the name when there is
    // none; a memo template field holds the text form, a blob the binary form.
    void SaveToDatabase();
    void LoadFromDatabase();
    // Takes over SaveToDatabase: a repository that keys its records on more
    // than the name stores the report by its own rules.
    using DatabaseSaver = std::function<void(TppReport& report)>;
    void setDatabaseSaver(DatabaseSaver saver) { m_databaseSaver = std::move(saver); }

private:
    TppReport* m_report;
    DatabaseSaver m_databaseSaver;
    TppTemplateDatabaseSettings* m_databaseSettings;
    QString m_fileName;
    model::TppFormatType m_format = model::ftBinary;
    model::TppSaveToType m_saveTo = model::stFile;
};

class TppReport : public TppComponent {
    Q_OBJECT
    Q_PROPERTY(bool AutoStop READ AutoStop WRITE setAutoStop)
    Q_PROPERTY(QStringList ColumnPositions READ ColumnPositions WRITE setColumnPositions)
    Q_PROPERTY(model::TppColumnTraversal ColumnTraversal READ ColumnTraversal WRITE setColumnTraversal)
    Q_PROPERTY(int Columns READ Columns WRITE setColumns)
    Q_PROPERTY(TppDataPipeline* DataPipeline READ DataPipeline WRITE setDataPipeline)
    Q_PROPERTY(QString DeviceType READ DeviceType WRITE setDeviceType)
    Q_PROPERTY(QString LabelStock READ LabelStock WRITE setLabelStock)
    Q_PROPERTY(TppPrinterSetup* PrinterSetup READ PrinterSetup)
    Q_PROPERTY(bool SaveAsTemplate READ SaveAsTemplate WRITE setSaveAsTemplate)
    Q_PROPERTY(TppTemplate* Template READ Template STORED false)
    Q_PROPERTY(model::TppUnitType Units READ Units WRITE setUnits)
    Q_PROPERTY(QString Version READ Version WRITE setVersion)
    Q_PROPERTY(int mmColumnWidth READ mmColumnWidth WRITE setmmColumnWidth)

public:
    Q_INVOKABLE explicit TppReport(QObject* owner = nullptr);
    ~TppReport() override;

    bool AutoStop() const { return m_autoStop; }
    void setAutoStop(bool v);
    // Left edges of the columns from the left edge of the paper, thousandths
    // of a millimetre, as texts.
    QStringList ColumnPositions() const { return m_columnPositions; }
    void setColumnPositions(const QStringList& v);
    int Columns() const { return m_columns; }
    void setColumns(int v);
    model::TppColumnTraversal ColumnTraversal() const { return m_columnTraversal; }
    void setColumnTraversal(model::TppColumnTraversal v);
    int mmColumnWidth() const { return m_mmColumnWidth; }
    void setmmColumnWidth(int v);
    TppDataPipeline* DataPipeline() const { return m_dataPipeline; }
    void setDataPipeline(TppDataPipeline* p);
    // "Screen", "Printer", "PDF", ...
    QString DeviceType() const { return m_deviceType; }
    void setDeviceType(const QString& v);
    TppPrinterSetup* PrinterSetup() const { return m_printerSetup; }
    // The label stock the page is set up for ("Avery 5160"); empty for a
    // report that prints no labels.
    QString LabelStock() const { return m_labelStock; }
    void setLabelStock(const QString& v);
    // Run time only: how many label places of the first sheet to leave
    // empty (a sheet already partly used). Reset to 0 by each new layout.
    int StartLabel() const { return m_startLabel; }
    void setStartLabel(int skipped) { m_startLabel = skipped < 0 ? 0 : skipped; }
    bool SaveAsTemplate() const { return m_saveAsTemplate; }
    void setSaveAsTemplate(bool v);
    // Not part of the stored layout: where the layout is stored is the
    // report's own setting, kept when a stored layout is loaded.
    TppTemplate* Template() const { return m_template; }
    model::TppUnitType Units() const { return m_units; }
    void setUnits(model::TppUnitType v);
    QString Version() const { return m_version; }
    void setVersion(const QString& v);

    TppReport* Report() const override { return const_cast<TppReport*>(this); }
    bool CanHold(const TppComponent* child) const override;

    QList<TppBand*> Bands() const { return ChildrenOfType<TppBand>(); }
    TppBand* BandOfClass(const QMetaObject& cls) const;
    template <class B> B* FindBand() const { return static_cast<B*>(BandOfClass(B::staticMetaObject)); }
    // The band of that class, created and placed in the stored order when absent.
    template <class B> B* EnsureBand() { return static_cast<B*>(ensureBand(B::staticMetaObject)); }
    // The stored order of the report's own bands: title, header, column
    // header, detail, column footer, footer, summary; -1 for another class.
    static int BandRank(const QMetaObject& bandClass);
    // Where a band of the class goes among the children, in the stored order.
    int BandInsertIndex(const QMetaObject& bandClass) const;
    TdaDataModule* DataModule() const;
    TdaDataModule* EnsureDataModule();

    // Removes every band and the data module and resets every stored
    // property: a new, empty layout.
    void ClearLayout();
    // Takes the layout of `other` (its stored properties, bands and data
    // module); `other` is left empty. References to `other` move here.
    void AdoptLayout(TppReport& other);

    // Looks up components named in a template that it does not hold (the
    // pipelines of the window, say); unset or nullptr: left unassigned.
    using ComponentResolver = std::function<TppComponent*(const QString& name)>;
    void setExternalResolver(ComponentResolver r) { m_resolver = std::move(r); }
    const ComponentResolver& ExternalResolver() const { return m_resolver; }

    // Run time only: answers the values of the data views' auto-search
    // conditions before a run (false: the user cancelled), and whether the
    // coming runs are answered already (see autosearch.h).
    using AutoSearchAsker = std::function<bool(QList<TdaAutoSearchValue>& values)>;
    const AutoSearchAsker& AutoSearchAsk() const { return m_autoSearchAsker; }
    void setAutoSearchAsker(AutoSearchAsker asker) { m_autoSearchAsker = std::move(asker); }
    bool AutoSearchAnswered() const { return m_autoSearchAnswered; }
    void setAutoSearchAnswered(bool v) { m_autoSearchAnswered = v; }

    // Generation state, set by the engine.
    bool Generating() const { return m_generating; }
    void setGenerating(bool v) { m_generating = v; }
    bool Loading() const { return m_loading; }
    void setLoading(bool v) { m_loading = v; }

    // What system variables print, kept current by the engine.
    const TppSystemValues& SystemValues() const { return m_systemValues; }
    void setSystemValues(const TppSystemValues& v) { m_systemValues = v; }

    // The texts the last run printed clipped (see TppCustomText::ShrinkToFit),
    // emptied as a run starts.
    TppClipLog& ClipLog() { return m_clipLog; }
    const TppClipLog& ClipLog() const { return m_clipLog; }

    // Throws away the pages generated so far (unless loading).
    void ResetOutput();
    // The popup menu of the element's class, built by the element's
    // BuildPopupMenu when the report holds none for the class yet (an
    // element asks as it gets its design control), not bound.
    TppPopupMenu* ClassPopupMenu(TppCustomComponent* component);
    // The same menu bound to the element, as it is about to show.
    TppPopupMenu* PopupMenuFor(TppCustomComponent* component);

    // The stored forms of the whole layout.
    QByteArray SaveToText() const;
    QByteArray SaveToBinary() const;
    // Replaces the layout from either form (recognised by its first bytes);
    // ETemplateError, and the layout unchanged, when it cannot be read.
    void LoadFromBytes(const QByteArray& data);

    // Names: unique across the report's tree and the names the external
    // resolver knows, letter case ignored. MakeUniqueName gives `stem`
    // followed by the lowest number from 1 that is free, and not among
    // `alsoTaken` (lower-case names given to objects not yet in the report).
    bool IsNameUnique(const QString& name, const TppComponent* except = nullptr) const;
    QString MakeUniqueName(const QString& stem, const QSet<QString>& alsoTaken = {}) const;

signals:
    void OutputReset();
    void ComponentChanged(TppComponent* component);
    // Structure of the tree (bands, elements, data objects) as it changes;
    // emitted while the child still reaches this report.
    void ChildInserted(TppComponent* parent, TppComponent* child, int index);
    void ChildRemoved(TppComponent* parent, TppComponent* child, int index);
    void ChildMoved(TppComponent* parent, TppComponent* child, int from, int to);
    void DesignImageInvalidated(TppCustomComponent* component);
    void LayoutReplaced();

private:
    TppBand* ensureBand(const QMetaObject& cls);
    void adoptChildren(TppReport& other);

    bool m_autoStop = true;
    QStringList m_columnPositions;
    int m_columns = 1;
    model::TppColumnTraversal m_columnTraversal = model::ctTopToBottom;
    int m_mmColumnWidth = 0;
    QPointer<TppDataPipeline> m_dataPipeline;
    QString m_deviceType = QStringLiteral("Screen");
    TppPrinterSetup* m_printerSetup;
    QString m_labelStock;
    int m_startLabel = 0;
    bool m_saveAsTemplate = false;
    TppTemplate* m_template;
    model::TppUnitType m_units = model::utInches;
    QString m_version;
    ComponentResolver m_resolver;
    AutoSearchAsker m_autoSearchAsker;
    bool m_autoSearchAnswered = false;
    bool m_generating = false;
    bool m_loading = false;
    TppSystemValues m_systemValues;
    TppClipLog m_clipLog;
    std::map<QString, std::unique_ptr<TppPopupMenu>> m_popupMenus;
};
