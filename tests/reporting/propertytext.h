// Published properties read by dotted path ("Font.Name",
// "Template.DatabaseSettings.Name") and shown as text, so that expected
// layouts can be written as tables of strings.
#pragma once

#include <QObject>
#include <QString>

namespace reportingtest {

// Enumerations by key (sets as "fsBold|fsItalic"), colours as "#rrggbb",
// Booleans as "True"/"False", component references by name ("nil" for
// none), string lists joined by line breaks. Unknown paths give "<no NAME>".
QString propertyText(const QObject& object, const QString& path);

}  // namespace reportingtest
