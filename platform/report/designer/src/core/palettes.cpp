/*
 * Builds the ordered contents of the component palettes from the registered entries.
 * InstallPalettes sets the registration procedure and then registers the built-in classes that
 * exist; PaletteNames and PaletteEntriesOf work out their lists afresh from PaletteEntries() on
 * each call. Nothing is cached, so a listener to the notifier's Changed signal can simply ask
 * again.
 */
#include "core/palettes.h"

#include "report/model/popupmenu.h"
#include "report/model/registry.h"

#include <algorithm>

namespace designer {

namespace {

struct BuiltIn {
    const char* className;
    const char* palette;
    int position;
    int hintTextId;
};

// The platform's own components; a class that is not (yet) part of the
// model is skipped.
constexpr BuiltIn kBuiltIns[] = {
    {"TppLabel", kStandardPalette, 0, 400},      {"TppMemo", kStandardPalette, 1, 401},
    {"TppRichText", kStandardPalette, 2, 402},   {"TppSystemVariable", kStandardPalette, 3, 403},
    {"TppImage", kStandardPalette, 4, 404},      {"TppShape", kStandardPalette, 5, 405},
    {"TppLine", kStandardPalette, 6, 406},       {"TppBarCode", kStandardPalette, 7, 407},
    {"TppRegion", kStandardPalette, 8, 408},     {"TppDBText", kDataPalette, 0, 410},
    {"TppDBMemo", kDataPalette, 1, 411},         {"TppDBRichText", kDataPalette, 2, 412},
    {"TppDBCalc", kDataPalette, 3, 413},         {"TppDBImage", kDataPalette, 4, 414},
    {"TppDBBarCode", kDataPalette, 5, 415},
};

// Finds the class without regard to case, then looks it up under its registered spelling.
const QMetaObject* registeredClass(const char* className)
{
    const QString wanted = QString::fromLatin1(className);
    for (const QString& name : RegisteredClassNames())
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return FindRegisteredClass(name);
    return nullptr;
}

}  // namespace

TppPaletteNotifier& TppPaletteNotifier::Instance()
{
    // Created on first use and shared afterwards, so the sender and its listeners meet at the same
    // object.
    static TppPaletteNotifier notifier;
    return notifier;
}

QList<TppPaletteEntry> PaletteEntriesOf(const QString& palette)
{
    // Each registration, in the order made, takes the place its position
    // names among those made before it; past the end is the last place.
    QList<TppPaletteEntry> out;
    for (const TppPaletteEntry& e : PaletteEntries())
        if (e.Palette == palette)
            out.insert(std::clamp(qsizetype(e.Position), qsizetype(0), out.size()), e);
    return out;
}

QStringList PaletteNames()
{
    // The two built-in palettes come first even when they have no entries; others follow in order
    // of first appearance.
    QStringList names = {QString::fromLatin1(kStandardPalette), QString::fromLatin1(kDataPalette)};
    for (const TppPaletteEntry& e : PaletteEntries())
        if (!names.contains(e.Palette))
            names.append(e.Palette);
    return names;
}

QString PaletteHint(const TppPaletteEntry& entry)
{
    if (entry.HintTextId > 0) {
        const QString text = ppLoadStr(entry.HintTextId);
        // An id without text falls through to the registered hint.
        if (!text.isEmpty())
            return text;
    }
    return entry.Hint;
}

void InstallPalettes()
{
    // A second call must stop here, or the built-in components would be registered twice.
    if (PaletteRegistrationInstalled())
        return;
    // The procedure passes on neither the entry nor the flag, so listeners have to read the
    // entries again.
    SetPaletteRegistrationProcedure([](const TppPaletteEntry&, bool) { emit TppPaletteNotifier::Instance().Changed(); });
    for (const BuiltIn& b : kBuiltIns)
        if (const QMetaObject* cls = registeredClass(b.className))
            RegisterPaletteComponent(*cls, QString::fromLatin1(b.palette), b.position, b.hintTextId, QString());
}

}  // namespace designer
