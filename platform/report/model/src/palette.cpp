/*
 * Keeps one process-wide list of palette components and tells an installed procedure of each
 * addition and removal. The procedure must be set first, since registering or unregistering
 * without one throws EComponentError.
 */
#include "report/model/palette.h"

#include "report/model/errors.h"
#include "report/model/registry.h"

#include <QCoreApplication>

namespace {
// The context of this file's texts for the translators.
struct ModelPaletteText {
    Q_DECLARE_TR_FUNCTIONS(ModelPaletteText)
};

TppPaletteProcedure& procedure()
{
    // Created on first use, so registrations that run during static initialisation find it ready.
    static TppPaletteProcedure p;
    return p;
}

QList<TppPaletteEntry>& entries()
{
    static QList<TppPaletteEntry> list;
    return list;
}

qsizetype indexOf(const QMetaObject& cls)
{
    const QLatin1String name(cls.className());
    // Classes are matched by name, not by the address of their meta-object.
    for (qsizetype i = 0; i < entries().size(); ++i)
        if (QLatin1String(entries()[i].ComponentClass->className()) == name)
            return i;
    return -1;
}
}  // namespace

void SetPaletteRegistrationProcedure(TppPaletteProcedure p)
{
    procedure() = std::move(p);
}

bool PaletteRegistrationInstalled()
{
    return bool(procedure());
}

void RegisterPaletteComponent(const QMetaObject& cls, const QString& palette, int position, int hintTextId,
                              const QString& hint)
{
    if (!procedure())
        throw EComponentError(ModelPaletteText::tr("Unable to register component classes."));
    const TppPaletteEntry entry{&cls, palette, position, hintTextId, hint};
    // Registering a class again replaces its entry and moves it to the end of the list.
    if (const qsizetype i = indexOf(cls); i >= 0)
        entries().removeAt(i);
    entries().append(entry);
    RegisterClass(cls);
    procedure()(entry, true);
}

void UnregisterPaletteComponent(const QMetaObject& cls)
{
    if (!procedure())
        throw EComponentError(ModelPaletteText::tr("Unable to unregister component classes."));
    const qsizetype i = indexOf(cls);
    if (i < 0)
        return;
    // Taken out as a copy, so the procedure still gets the full entry after the list has dropped
    // it.
    const TppPaletteEntry entry = entries().takeAt(i);
    procedure()(entry, false);
}

QList<TppPaletteEntry> PaletteEntries()
{
    return entries();
}
