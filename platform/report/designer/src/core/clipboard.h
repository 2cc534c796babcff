// Components on the clipboard as template text: the objects' stored form
// under one container object, so a paste into another report reads the same
// text a file would. Never pointers to live objects.
#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <vector>

class TppBand;
class TppCustomComponent;
class TppReport;

namespace designer {

inline constexpr char kComponentsMimeType[] = "application/x-korvel-report-components";

QByteArray ComponentsToText(const QList<TppCustomComponent*>& components);

// New objects from the text, named uniquely in `report` (and among
// themselves) and moved by `offset` thousandths of a millimetre right and
// down. References resolve in `report` first, then through its external
// resolver. ETemplateError when the text is no component list.
std::vector<std::unique_ptr<TppCustomComponent>> ComponentsFromText(const QByteArray& text, TppReport& report,
                                                                    int offset);

// How far right and down pasted objects go so that the first of them does
// not land exactly on an object of `band`: whole grid steps from none up to
// fifty, the first that is free.
int PasteOffset(const TppBand& band, const TppCustomComponent& first, int gridStep);

// The stem for a new object's name: the class name without its leading T
// ("TppLabel" gives "ppLabel").
QString NameStem(const char* className);

}  // namespace designer
