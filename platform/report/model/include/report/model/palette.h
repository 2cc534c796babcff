// The designer's component palettes. Registering a class on a palette also
// registers it with the component streaming. The designer installs the
// registration procedure during its start-up; without it the services fail.
#pragma once

#include <QList>
#include <QMetaObject>
#include <QString>

#include <functional>

struct TppPaletteEntry {
    const QMetaObject* ComponentClass = nullptr;
    QString Palette;
    int Position = 0;
    int HintTextId = 0;
    QString Hint;
};

using TppPaletteProcedure = std::function<void(const TppPaletteEntry& entry, bool registering)>;

// Installs (or, with an empty function, removes) the procedure the palette
// services forward to; the designer is told of each change through it.
void SetPaletteRegistrationProcedure(TppPaletteProcedure procedure);
bool PaletteRegistrationInstalled();

// EComponentError "Unable to register component classes." when no procedure
// is installed. Replaces any registration of a class of the same name.
void RegisterPaletteComponent(const QMetaObject& cls, const QString& palette, int position,
                              int hintTextId, const QString& hint);
// EComponentError "Unable to unregister component classes." likewise.
void UnregisterPaletteComponent(const QMetaObject& cls);
// Registrations in the order made.
QList<TppPaletteEntry> PaletteEntries();
