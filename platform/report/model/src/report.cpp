/*
 * Holds a report's layout: its settings, the bands in a fixed order, the data module and the popup
 * menus shared by class. Saving turns the component tree into a template tree and then into text
 * or binary. Loading builds a complete new report from the bytes and then adopts its properties
 * and children, so the report object itself stays the same for whoever points to it. While
 * children are being adopted the loading flag holds back the output reset, which AdoptLayout sends
 * once at the end.
 */
#include "report/model/report.h"

#include "assign.h"

#include "report/model/dataview.h"
#include "report/model/errors.h"
#include "report/model/group.h"
#include "report/model/limits.h"
#include "report/model/popupmenu.h"
#include "report/model/registry.h"
#include "report/model/streaming.h"
#include "report/model/templatetree.h"

#include <QCoreApplication>
#include <QMetaProperty>
#include <QScopedValueRollback>

#include <functional>

namespace {
// The context of this file's texts for the translators.
struct ModelReportText {
    Q_DECLARE_TR_FUNCTIONS(ModelReportText)
};
}  // namespace

using model::detail::assign;

TppPrinterSetup::TppPrinterSetup(QObject* parent) : QObject(parent) {}

// The change signal goes out only when assign returns true; the macro keeps that rule the same for
// the setters generated from it.
#define KORVEL_PRINTER_SETTER(Setter, Type, Member) \
    void TppPrinterSetup::Setter(Type v)            \
    {                                               \
        if (assign(Member, v))                      \
            emit changed();                         \
    }

KORVEL_PRINTER_SETTER(setBinName, const QString&, m_binName)
KORVEL_PRINTER_SETTER(setCopies, int, m_copies)
KORVEL_PRINTER_SETTER(setDocumentName, const QString&, m_documentName)
KORVEL_PRINTER_SETTER(setOrientation, draw::TPrinterOrientation, m_orientation)
KORVEL_PRINTER_SETTER(setPaperName, const QString&, m_paperName)
KORVEL_PRINTER_SETTER(setPrinterName, const QString&, m_printerName)
KORVEL_PRINTER_SETTER(setPaperSize, int, m_paperSize)
KORVEL_PRINTER_SETTER(setmmMarginBottom, int, m_marginBottom)
KORVEL_PRINTER_SETTER(setmmMarginLeft, int, m_marginLeft)
KORVEL_PRINTER_SETTER(setmmMarginRight, int, m_marginRight)
KORVEL_PRINTER_SETTER(setmmMarginTop, int, m_marginTop)
KORVEL_PRINTER_SETTER(setmmPaperHeight, int, m_paperHeight)
KORVEL_PRINTER_SETTER(setmmPaperWidth, int, m_paperWidth)

#undef KORVEL_PRINTER_SETTER

TppTemplateDatabaseSettings::TppTemplateDatabaseSettings(QObject* parent) : QObject(parent) {}

TppReport::TppReport(QObject* owner)
    : TppComponent(owner), m_printerSetup(new TppPrinterSetup(this)), m_template(new TppTemplate(this))
{
    // An edit of the printer setup counts as an edit of the report.
    connect(m_printerSetup, &TppPrinterSetup::changed, this, [this] { PropertyChanged(); });
}

TppReport::~TppReport() = default;

namespace {

// The stored order of the bands.
const QList<const QMetaObject*>& bandOrder()
{
    static const QList<const QMetaObject*> order = {
        &TppTitleBand::staticMetaObject,        &TppHeaderBand::staticMetaObject,
        &TppColumnHeaderBand::staticMetaObject, &TppDetailBand::staticMetaObject,
        &TppColumnFooterBand::staticMetaObject, &TppFooterBand::staticMetaObject,
        &TppSummaryBand::staticMetaObject,
    };
    return order;
}

void forEachComponent(TppComponent* c, const std::function<void(TppComponent*)>& f)
{
    f(c);
    for (TppComponent* child : c->Children())
        forEachComponent(child, f);
}
}  // namespace

#define KORVEL_SETTER(Setter, Type, Member) \
    void TppReport::Setter(Type v)          \
    {                                       \
        if (assign(Member, v))              \
            PropertyChanged();              \
    }

KORVEL_SETTER(setAutoStop, bool, m_autoStop)
KORVEL_SETTER(setColumnPositions, const QStringList&, m_columnPositions)
KORVEL_SETTER(setColumns, int, m_columns)
KORVEL_SETTER(setColumnTraversal, model::TppColumnTraversal, m_columnTraversal)
KORVEL_SETTER(setmmColumnWidth, int, m_mmColumnWidth)
KORVEL_SETTER(setDeviceType, const QString&, m_deviceType)
KORVEL_SETTER(setLabelStock, const QString&, m_labelStock)
KORVEL_SETTER(setSaveAsTemplate, bool, m_saveAsTemplate)
KORVEL_SETTER(setUnits, model::TppUnitType, m_units)
KORVEL_SETTER(setVersion, const QString&, m_version)

#undef KORVEL_SETTER

void TppReport::setDataPipeline(TppDataPipeline* p)
{
    if (m_dataPipeline == p)
        return;
    m_dataPipeline = p;
    PropertyChanged();
}

bool TppReport::CanHold(const TppComponent* child) const
{
    return qobject_cast<const TppBand*>(child) || qobject_cast<const TdaDataModule*>(child)
        || qobject_cast<const TppGroup*>(child);
}

// Compares the exact class, so a band of a derived class is not found. The cast is unchecked: cls
// must be a band class.
TppBand* TppReport::BandOfClass(const QMetaObject& cls) const
{
    for (TppComponent* child : Children())
        if (child->metaObject() == &cls)
            return static_cast<TppBand*>(child);
    return nullptr;
}

TppBand* TppReport::ensureBand(const QMetaObject& cls)
{
    if (TppBand* band = BandOfClass(cls))
        return band;
    auto* band = qobject_cast<TppBand*>(cls.newInstance(Q_ARG(QObject*, nullptr)));
    if (!band)
        throw EReportError(ModelReportText::tr("%1 is not a band").arg(QLatin1String(cls.className())));
    InsertChild(BandInsertIndex(cls), band);
    return band;
}

// Position in the stored order, from 0 for the title band to 6 for the summary band; -1 for a
// class not listed, such as a group band.
int TppReport::BandRank(const QMetaObject& bandClass)
{
    return int(bandOrder().indexOf(&bandClass));
}

// The new band goes right after the last band whose rank is not higher. With header (1), detail
// (3) and footer (5) as children, a column header (2) gets index 1; with no such band the index is
// 0.
int TppReport::BandInsertIndex(const QMetaObject& bandClass) const
{
    const int rank = BandRank(bandClass);
    int index = 0;
    for (int i = 0; i < Children().size(); ++i) {
        const int other = BandRank(*Children().at(i)->metaObject());
        // The cast leaves out data modules and groups: their rank of -1 would pass the comparison
        // and push the band behind them.
        if (qobject_cast<TppBand*>(Children().at(i)) && other <= rank)
            index = i + 1;
    }
    return index;
}

TdaDataModule* TppReport::DataModule() const
{
    const auto modules = ChildrenOfType<TdaDataModule>();
    return modules.isEmpty() ? nullptr : modules.first();
}

TdaDataModule* TppReport::EnsureDataModule()
{
    if (TdaDataModule* module = DataModule())
        return module;
    auto* module = new TdaDataModule;
    AddChild(module);
    return module;
}

// Adopting a default report resets the stored properties as well as removing the children; the
// object name stays, since CopyStoredProperties skips it.
void TppReport::ClearLayout()
{
    TppReport empty;
    AdoptLayout(empty);
}

void TppReport::AdoptLayout(TppReport& other)
{
    adoptChildren(other);
    // Must come after adoptChildren has returned and put the loading flag back, because
    // ResetOutput stays silent while it is set.
    ResetOutput();
    emit LayoutReplaced();
}

// Loading for as long as it runs, however it ends.
void TppReport::adoptChildren(TppReport& other)
{
    const QScopedValueRollback<bool> loading(m_loading, true);
    // The list is copied because RemoveChild changes it during the loop. The other report must not
    // be this one, whose children are deleted here.
    const QList<TppComponent*> old = Children();
    for (TppComponent* child : old) {
        RemoveChild(child);
        delete child;
    }
    m_popupMenus.clear();
    m_startLabel = 0;
    // Pointers are copied as they are. They stay valid because the children of the other report
    // are moved below, not cloned.
    CopyStoredProperties(other, *this);
    CopyUnresolvedReferences(other, *this);
    const QList<TppComponent*> incoming = other.Children();
    for (TppComponent* child : incoming) {
        other.RemoveChild(child);
        AddChild(child);
    }
    // Whatever referred to the other report now refers to this one.
    forEachComponent(this, [&](TppComponent* c) {
        const QMetaObject* mo = c->metaObject();
        for (int i = 0; i < mo->propertyCount(); ++i) {
            const QMetaProperty prop = mo->property(i);
            if (!(prop.metaType().flags() & QMetaType::PointerToQObject) || !prop.isWritable())
                continue;
            if (prop.read(c).value<QObject*>() == &other)
                prop.write(c, QVariant::fromValue(this));
        }
    });
}

void TppReport::ResetOutput()
{
    if (!m_loading)
        emit OutputReset();
}

TppPopupMenu* TppReport::ClassPopupMenu(TppCustomComponent* component)
{
    const QString key = QString::fromLatin1(component->metaObject()->className());
    auto it = m_popupMenus.find(key);
    // Built once per class from the first component that asks, then reused until a new layout is
    // adopted.
    if (it == m_popupMenus.end())
        it = m_popupMenus.emplace(key, component->BuildPopupMenu(this)).first;
    return it->second.get();
}

TppPopupMenu* TppReport::PopupMenuFor(TppCustomComponent* component)
{
    TppPopupMenu* menu = ClassPopupMenu(component);
    // Bound again on each call, because the menu is shared by all components of the class.
    component->BindPopupMenu(*menu);
    return menu;
}

bool TppReport::IsNameUnique(const QString& name, const TppComponent* except) const
{
    if (name.isEmpty())
        return false;
    bool taken = false;
    forEachComponent(const_cast<TppReport*>(this), [&](TppComponent* c) {
        if (c != except && c->Name().compare(name, Qt::CaseInsensitive) == 0)
            taken = true;
    });
    if (!taken && m_resolver) {
        // The resolver may return the excepted component itself, which does not make its name
        // taken.
        const TppComponent* outside = m_resolver(name);
        taken = outside && outside != except;
    }
    return !taken;
}

QString TppReport::MakeUniqueName(const QString& stem, const QSet<QString>& alsoTaken) const
{
    for (int n = 1;; ++n) {
        const QString name = stem + QString::number(n);
        // alsoTaken must hold lower-case names. For the stem Label, with label1 in the report and
        // label2 in alsoTaken, the result is Label3.
        if (IsNameUnique(name) && !alsoTaken.contains(name.toLower()))
            return name;
    }
}

QByteArray TppReport::SaveToText() const
{
    return WriteTemplateText(*ComponentToTree(*this));
}

QByteArray TppReport::SaveToBinary() const
{
    return WriteTemplateBinary(*ComponentToTree(*this));
}

void TppReport::LoadFromBytes(const QByteArray& data)
{
    const std::unique_ptr<TppTemplateNode> tree = ReadTemplate(data);
    const QMetaObject* cls = FindRegisteredClass(tree->className);
    if (!cls || !cls->inherits(&TppReport::staticMetaObject))
        throw ETemplateError(ModelReportText::tr("The template holds a %1, not a report").arg(tree->className));
    // The class check, the building and the limits check throw before AdoptLayout touches
    // anything, so a rejected template leaves this report's layout as it was.
    std::unique_ptr<TppComponent> fresh = TreeToComponent(*tree, m_resolver);
    CheckLayoutLimits(*fresh);
    AdoptLayout(*static_cast<TppReport*>(fresh.get()));
}
