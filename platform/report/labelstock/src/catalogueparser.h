// Reading the label catalogue's XML form: lengths with units, paper sizes,
// and templates (a label shape and the grid it is laid out in).
#pragma once

#include "report/labelstock/labelstock.h"

#include <QByteArray>
#include <QHash>
#include <QSize>

#include <optional>

namespace labelstock {

// "2.625in", "63.5mm", "1cm", "6pc", "181.4pt" or "181.4" (points) in
// thousandths of a millimetre; nothing for an empty or malformed text.
std::optional<int> ParseLength(QStringView text);

// Paper sizes by their id; the common ones when `xml` is empty.
QHash<QString, QSize> ParsePaperSizes(const QByteArray& xml);

// Every template of a catalogue document whose labels lie in one grid;
// templates that borrow another's layout ("equiv") take it from the same
// document. Throws std::runtime_error when the document is not well formed.
QList<TppLabelStock> ParseTemplates(const QByteArray& xml, const QHash<QString, QSize>& papers);

}  // namespace labelstock
