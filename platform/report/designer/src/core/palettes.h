// The palette procedure the designer installs at start-up, the platform's
// own components it registers then, and a notifier that open palette bars
// follow so that classes registered later appear at their place.
#pragma once

#include "report/model/palette.h"

#include <QObject>

namespace designer {

class TppPaletteNotifier : public QObject {
    Q_OBJECT
public:
    static TppPaletteNotifier& Instance();
signals:
    void Changed();
};

// The buttons of one palette in order: each registration, in the order
// made, is put at its position (an index), shifting those after it.
QList<TppPaletteEntry> PaletteEntriesOf(const QString& palette);
// Palette names in the order of their first registration.
QStringList PaletteNames();

// The caption a palette button shows as its hint: the platform text of a
// positive id, else the registered hint.
QString PaletteHint(const TppPaletteEntry& entry);

inline constexpr char kStandardPalette[] = "Standard Components";
inline constexpr char kDataPalette[] = "Data Components";

// Installs the procedure (once) and registers the platform's components
// whose classes exist.
void InstallPalettes();

}  // namespace designer
