// The main window's own report layout: a two-column log book of the contacts
// of the database "Harwick", titled "Contacts". The window owns the report
// object `ppReport1`; these functions give it its designed layout.
#pragma once

#include <QString>

#include <memory>

class TppDataPipeline;
class TppReport;

namespace reporting {

// The name under which the layout is looked for in the item table.
inline const QString kLogBookTemplateName = QStringLiteral("log Book");

// Replaces the layout of `report` by the log book: page setup, bands and
// their elements, the data module with the query data view over
// "Contacts.DB", and the template settings, which store the layout through
// `itemPipeline` (the window's item table pipeline; may be nullptr while the
// window has none).
void BuildLogBookLayout(TppReport& report, TppDataPipeline* itemPipeline);

// A new report named ppReport1 holding the log book layout.
std::unique_ptr<TppReport> CreateLogBookReport(TppDataPipeline* itemPipeline);

// What the report does once the window is loaded: the stored template named
// "log Book" (letter case ignored) replaces the layout when one can be read
// through the template settings. Every failure is ignored and leaves the
// layout as it was; answers whether a stored layout was taken.
bool LoadStoredLogBook(TppReport& report);

}  // namespace reporting
