/*
 * Maps class names to meta-objects and factories, so that components can be created from the name
 * stored in a template. The one table behind it fills itself with the built-in classes on first
 * use; further classes are added and withdrawn through RegisterClass and UnregisterClass, and
 * TppRegistrationGuard makes a set of such calls run once however often it is started. Lookups are
 * by exact name.
 */
#include "report/model/registry.h"

#include "report/model/band.h"
#include "report/model/barcode.h"
#include "report/model/components.h"
#include "report/model/dbcalc.h"
#include "report/model/group.h"
#include "report/model/dataview.h"
#include "report/model/errors.h"
#include "report/model/pipeline.h"
#include "report/model/region.h"
#include "report/model/report.h"
#include "report/model/richtext.h"

#include <QCoreApplication>
#include <QHash>
#include <QMetaMethod>

namespace {
// The context of this file's texts for the translators.
struct ModelRegistryText {
    Q_DECLARE_TR_FUNCTIONS(ModelRegistryText)
};

struct Entry {
    const QMetaObject* cls;
    TppComponentFactory factory;
};

void addBuiltIns(QHash<QString, Entry>& classes);

// Built on the first call rather than at program start, so other static objects may register
// classes while they are being initialised.
QHash<QString, Entry>& classes()
{
    static QHash<QString, Entry> map = [] {
        QHash<QString, Entry> m;
        // The map is passed in because addBuiltIns must not call classes() itself: that would
        // re-enter the initialisation of the static it is filling.
        addBuiltIns(m);
        return m;
    }();
    return map;
}

TppComponentFactory invokableFactory(const QMetaObject& cls)
{
    // The meta-object is captured by address and must outlive the entry. An object that is not a
    // component is deleted and null returned.
    return [cls = &cls]() -> TppComponent* {
        QObject* object = cls->newInstance(Q_ARG(QObject*, nullptr));
        auto* component = qobject_cast<TppComponent*>(object);
        if (!component)
            delete object;
        return component;
    };
}

template <class... T> void add(QHash<QString, Entry>& m)
{
    ((m.insert(QString::fromLatin1(T::staticMetaObject.className()),
               Entry{&T::staticMetaObject, [] { return static_cast<TppComponent*>(new T); }})),
     ...);
}

void addBuiltIns(QHash<QString, Entry>& m)
{
    add<TppReport, TppTitleBand, TppHeaderBand, TppColumnHeaderBand, TppDetailBand, TppColumnFooterBand,
        TppFooterBand, TppSummaryBand, TppLabel, TppDBText, TppSystemVariable, TppMemo, TppDBMemo, TppLine,
        TppShape, TppImage, TppDBImage, TppField, TppDataPipeline, TppBDEPipeline, TppChildBDEPipeline,
        TdaDataModule, TdaBDEQueryDataView, TdaSQL, TdaField, TdaTable, TdaCriteria, TdaOrderField>(m);
    add<TppGroup, TppGroupHeaderBand, TppGroupFooterBand, TppDBCalc>(m);
    add<TppRichText, TppDBRichText, TppBarCode, TppDBBarCode, TppRegion>(m);
}

}  // namespace

void RegisterClass(const QMetaObject& cls)
{
    if (!cls.inherits(&TppComponent::staticMetaObject))
        throw EComponentError(
            ModelRegistryText::tr("Class %1 is not a report component").arg(QLatin1String(cls.className())));
    bool invokable = false;
    for (int i = 0; i < cls.constructorCount(); ++i)
        if (cls.constructor(i).parameterCount() == 1)
            invokable = true;
    if (!invokable)
        throw EComponentError(ModelRegistryText::tr("Class %1 has no invokable constructor taking its owner")
                                  .arg(QLatin1String(cls.className())));
    RegisterClass(cls, invokableFactory(cls));
}

void RegisterClass(const QMetaObject& cls, TppComponentFactory factory)
{
    if (!cls.inherits(&TppComponent::staticMetaObject))
        throw EComponentError(
            ModelRegistryText::tr("Class %1 is not a report component").arg(QLatin1String(cls.className())));
    // A second registration under the same name replaces the first, built-in classes included.
    classes().insert(QString::fromLatin1(cls.className()), Entry{&cls, std::move(factory)});
}

void UnregisterClass(const QMetaObject& cls)
{
    classes().remove(QString::fromLatin1(cls.className()));
}

const QMetaObject* FindRegisteredClass(const QString& className)
{
    auto it = classes().constFind(className);
    return it == classes().constEnd() ? nullptr : it->cls;
}

QStringList RegisteredClassNames()
{
    QStringList names = classes().keys();
    // QHash keeps no order, so the names are sorted to give a stable list.
    names.sort();
    return names;
}

TppComponent* CreateRegisteredObject(const QString& className)
{
    auto it = classes().constFind(className);
    if (it == classes().constEnd())
        return nullptr;
    // The new object has no owner yet; the caller must take it over.
    return it->factory();
}

TppRegistrationGuard::TppRegistrationGuard(std::function<void()> registerAll, std::function<void()> unregisterAll)
    : m_register(std::move(registerAll)), m_unregister(std::move(unregisterAll))
{
}

// The counter runs below zero while registered: start-up decrements it and
// registers only when it was 0; shutdown increments it and withdraws only
// when it comes back to 0.
void TppRegistrationGuard::Initialize()
{
    // Two starts take the counter through 0, -1 and -2 and register once; two shutdowns bring it
    // back to -1 and 0 and withdraw once.
    if (m_count-- == 0)
        m_register();
}

void TppRegistrationGuard::Finalize()
{
    // A shutdown without a start is ignored; otherwise the counter would rise to 1 and the next
    // start would not register.
    if (m_count >= 0)
        return;
    if (++m_count == 0)
        m_unregister();
}
