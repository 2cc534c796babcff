// Data components for fields dragged from a data view: the class a field's
// type asks for, a size from the field's display width, and the placing of
// several fields on a band as one undoable step.
#pragma once

#include "report/designer/fielddrag.h"
#include "report/model/types.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

class QMetaObject;
class TppBand;
class TppCustomComponent;
class TppField;
class TppReport;

namespace designer {

class TppDesignDocument;

// How several fields dropped at once are laid out from the drop point.
enum class FieldArrangement { Below, Across };

// TppDBMemo for a memo, TppDBImage for a graphic or binary field, else TppDBText.
const QMetaObject& ClassForField(model::TppDataType type);

// The size (thousandths of a mm) of a new component of class `cls` showing
// `field`: text wide enough for the field's display width in the default
// font, one line high; memos and images keep their class's usual size.
QSize FieldComponentSize(const QMetaObject& cls, const TppField* field);

// Where PlaceFields would put the components (the outline shown while
// dragging): plain rectangles, worked out without building a component.
QList<QRect> FieldOutlines(const TppReport& report, QPoint at, const QList<designer::TppDraggedField>& fields,
                           FieldArrangement how, int bandWidth, int gridStep);

// Places a data component for each field whose pipeline the report knows,
// the first with its top left corner at `at` in `band`, the others below it
// (or beside it, wrapping at `bandWidth`), each corner on the `gridStep`
// grid (0: no grid). The band grows when they would reach past its bottom.
// One undo step; the placed components are selected and returned.
QList<TppCustomComponent*> PlaceFields(TppDesignDocument& document, TppBand* band, QPoint at,
                                       const QList<designer::TppDraggedField>& fields, FieldArrangement how, int bandWidth,
                                       int gridStep);

}  // namespace designer
