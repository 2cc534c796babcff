// The printable element base: geometry in thousandths of a millimetre (and in
// screen pixels and report units, derived), colour, visibility, data binding,
// the draw-command class, and the virtual operations the designer and the
// report engine call.
#pragma once

#include "report/model/component.h"
#include "report/model/pipeline.h"
#include "report/model/popupmenu.h"

#include <QColor>
#include <QDateTime>
#include <QPointer>
#include <QStringList>

#include <memory>

class QPainter;
class TppBand;
class TppDrawCommand;

// The rectangle of one print pass, thousandths of a millimetre on the page.
struct TppLayoutRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

// The values a system variable prints, supplied by the engine as it
// generates pages.
struct TppSystemValues {
    int PageNo = 0;
    int PageCount = 0;      // 0 while unknown
    QDateTime PrintDateTime;
    QString DocumentName;
};

class TppCustomComponent : public TppComponent {
    Q_OBJECT
    Q_PROPERTY(QColor Color READ Color WRITE setColor)
    Q_PROPERTY(TppDataPipeline* DataPipeline READ DataPipeline WRITE setDataPipeline)
    Q_PROPERTY(QString DataField READ DataField WRITE setDataField)
    Q_PROPERTY(double Height READ Height WRITE setHeight STORED false)
    Q_PROPERTY(double Left READ Left WRITE setLeft STORED false)
    Q_PROPERTY(bool ReprintOnOverFlow READ ReprintOnOverFlow WRITE setReprintOnOverFlow)
    Q_PROPERTY(bool ShiftWithParent READ ShiftWithParent WRITE setShiftWithParent)
    Q_PROPERTY(double Top READ Top WRITE setTop STORED false)
    Q_PROPERTY(bool Transparent READ Transparent WRITE setTransparent)
    Q_PROPERTY(bool Visible READ Visible WRITE setVisible)
    Q_PROPERTY(double Width READ Width WRITE setWidth STORED false)
    Q_PROPERTY(int BandType READ BandType WRITE setBandType DESIGNABLE false)
    Q_PROPERTY(int mmHeight READ mmHeight WRITE setmmHeight DESIGNABLE false)
    Q_PROPERTY(int mmLeft READ mmLeft WRITE setmmLeft DESIGNABLE false)
    Q_PROPERTY(int mmTop READ mmTop WRITE setmmTop DESIGNABLE false)
    Q_PROPERTY(int mmWidth READ mmWidth WRITE setmmWidth DESIGNABLE false)
    Q_PROPERTY(int spHeight READ spHeight WRITE setspHeight STORED false DESIGNABLE false)
    Q_PROPERTY(int spLeft READ spLeft WRITE setspLeft STORED false DESIGNABLE false)
    Q_PROPERTY(int spTop READ spTop WRITE setspTop STORED false DESIGNABLE false)
    Q_PROPERTY(int spWidth READ spWidth WRITE setspWidth STORED false DESIGNABLE false)

public:
    Q_INVOKABLE explicit TppCustomComponent(QObject* owner = nullptr);
    ~TppCustomComponent() override;

    QColor Color() const { return m_color; }
    void setColor(const QColor& c);
    bool Transparent() const { return m_transparent; }
    void setTransparent(bool v);
    bool Visible() const { return m_visible; }
    void setVisible(bool v);
    bool ReprintOnOverFlow() const { return m_reprintOnOverFlow; }
    void setReprintOnOverFlow(bool v);
    bool ShiftWithParent() const { return m_shiftWithParent; }
    void setShiftWithParent(bool v);
    TppDataPipeline* DataPipeline() const { return m_dataPipeline; }
    void setDataPipeline(TppDataPipeline* pipeline);
    QString DataField() const { return m_dataField; }
    void setDataField(const QString& field);
    // The code of the band holding the element (set when it is added to one,
    // and passed on to the elements it holds).
    int BandType() const { return m_bandType; }
    void setBandType(int code);

    int mmLeft() const { return m_mmLeft; }
    void setmmLeft(int v);
    int mmTop() const { return m_mmTop; }
    void setmmTop(int v);
    int mmWidth() const { return m_mmWidth; }
    void setmmWidth(int v);
    int mmHeight() const { return m_mmHeight; }
    void setmmHeight(int v);
    // All four at once, with one round of notifications.
    void SetBounds(int mmLeft, int mmTop, int mmWidth, int mmHeight);

    // Screen pixels at the screen's PixelsPerInch, rounded (halves to even).
    int spLeft() const;
    void setspLeft(int px);
    int spTop() const;
    void setspTop(int px);
    int spWidth() const;
    void setspWidth(int px);
    int spHeight() const;
    void setspHeight(int px);

    // The report's units (inches unless the report says otherwise).
    double Left() const;
    void setLeft(double v);
    double Top() const;
    void setTop(double v);
    double Width() const;
    void setWidth(double v);
    double Height() const;
    void setHeight(double v);

    // The screen resolution the sp values use: the primary screen's, or the
    // value set here (0 returns to the screen's).
    static int PixelsPerInch();
    static void setPixelsPerInch(int ppi);

    // The class of draw command the engine creates for each printed
    // occurrence; nullptr for an element that prints nothing.
    const QMetaObject* DrawCommandClass() const { return m_drawCommandClass; }
    void setDrawCommandClass(const QMetaObject* cls) { m_drawCommandClass = cls; }
    // What the designer's edit toolbar edits for this element, and how
    // (model::EditType).
    // Until set, an element that uses a data field edits DataField with the
    // data-field kind (UsesDataField is asked when read, so a derived class's
    // answer counts from its construction on).
    QString DefaultPropName() const;
    void setDefaultPropName(const QString& name) { m_defaultPropName = name; m_defaultPropSet = true; }
    int DefaultPropEditType() const;
    void setDefaultPropEditType(int kind) { m_defaultPropEditType = kind; m_defaultPropEditTypeSet = true; }

    // The band holding the element, directly or through the elements that
    // hold it (a region).
    TppBand* Band() const;
    // The elements this one holds and prints after itself, placed from its
    // top left corner (a region's); none for most.
    virtual QList<TppCustomComponent*> ContainedComponents() const { return {}; }
    TppReport* Report() const override;

    // The layout rectangle of the current print pass, set by the engine.
    const TppLayoutRect& PrintRect() const { return m_printRect; }
    void setPrintRect(const TppLayoutRect& r) { m_printRect = r; }

    // The designer's control for this element; while there is one, painting
    // and RefreshDesignImage take effect. The first element of its class to
    // get one has the report build the class's popup menu.
    QObject* DesignControl() const { return m_designControl; }
    void setDesignControl(QObject* control);
    bool DesignImageStale() const { return m_designImageStale; }
    void setDesignImageStale(bool v) { m_designImageStale = v; }

    // Virtual operations the platform calls.
    // Paints the design image on a canvas whose origin is the element's top
    // left corner, sized spWidth by spHeight.
    virtual void PaintDesignImage(QPainter& canvas);
    // Fills the draw command the engine has just created for one occurrence.
    virtual void FillDrawCommand(TppDrawCommand& command);
    // A new popup menu for the element's class; the report keeps and shares it.
    virtual std::unique_ptr<TppPopupMenu> BuildPopupMenu(TppReport* report);
    // Binds the shared menu to this element before it shows.
    virtual void BindPopupMenu(TppPopupMenu& menu);
    // True for an element that prints data of its pipeline's field.
    virtual bool UsesDataField() const { return false; }
    // The edit toolbar's hint for the default property.
    virtual QString DefaultPropHint() const { return {}; }
    // Fills the edit toolbar's pick list.
    virtual void ListDefaultPropValues(QStringList& values) { values.clear(); }

    // Services.
    bool IsReportGenerating() const;
    void NotifyDesigner();
    void ResetReportOutput();
    void RefreshDesignImage();

    // Raised by the engine.
    void DoOnPrint() { emit OnPrint(this); }
    void DoOnDrawCommandCreate(TppDrawCommand* command) { emit OnDrawCommandCreate(this, command); }
    // Called by a draw command this component made when it is clicked.
    Q_INVOKABLE void DoOnDrawCommandClick(TppDrawCommand* command) { emit OnDrawCommandClick(this, command); }

signals:
    void OnPrint(TppCustomComponent* sender);
    void OnDrawCommandCreate(TppCustomComponent* sender, TppDrawCommand* command);
    void OnDrawCommandClick(TppCustomComponent* sender, TppDrawCommand* command);

protected:
    void PropertyChanged() override;
    // Paints the background (unless transparent) over the design area.
    void PaintBackground(QPainter& canvas);
    // The pipeline field text of DataField for the current record.
    QString FieldText() const;
    // The data layout rectangle in a draw command.
    void PlaceDrawCommand(TppDrawCommand& command) const;

private:
    double toUnits(int micros) const;
    int fromUnits(double value) const;

    QColor m_color = Qt::white;
    bool m_transparent = false;
    bool m_visible = true;
    bool m_reprintOnOverFlow = false;
    bool m_shiftWithParent = false;
    QPointer<TppDataPipeline> m_dataPipeline;
    QString m_dataField;
    int m_bandType = 0;
    int m_mmLeft = 0;
    int m_mmTop = 0;
    int m_mmWidth = 0;
    int m_mmHeight = 0;
    const QMetaObject* m_drawCommandClass = nullptr;
    QString m_defaultPropName;
    int m_defaultPropEditType = model::EditType::Text;
    bool m_defaultPropSet = false;
    bool m_defaultPropEditTypeSet = false;
    TppLayoutRect m_printRect;
    QPointer<QObject> m_designControl;
    bool m_designImageStale = true;
};
