// The ranges a template's numbers must lie in before they reach layout: a
// stored template is outside input, and lengths past any paper would only
// overflow the arithmetic of page generation.
#pragma once

#include <QObject>
#include <QString>

class TppComponent;

namespace model {
// Ten metres, in thousandths of a millimetre: longer than any paper, and
// small enough that sums of a page's lengths stay far inside an int.
inline constexpr int kMostLength = 10000000;
inline constexpr int kMostFontPoints = 1638;
inline constexpr int kMostPenWidth = 1000;  // pixels, and points of a line's weight
inline constexpr int kMostColumns = 100;
// The smallest paper (5 mm each way), and the least the margins leave of it.
inline constexpr int kLeastPaper = 5000;
inline constexpr int kLeastPrintable = 1000;
}  // namespace model

// ETemplateError naming the object and property of the first number out of
// its range, anywhere in the tree under `root`.
void CheckLayoutLimits(const TppComponent& root);

// A reference a template made to a component that was found nowhere when it
// loaded: kept with the object so that printing can name it.
QString UnresolvedReference(const QObject& object, const char* property);
void SetUnresolvedReference(QObject& object, const char* property, const QString& name);
// Copies the marks of `from` to `to`, replacing those `to` had.
void CopyUnresolvedReferences(const QObject& from, QObject& to);
