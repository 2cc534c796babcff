// What a drag of data fields carries to the design surface: for each field,
// the name of its pipeline and the field's name. The data workspace packs a
// drag with SetDraggedFields; the surface reads it with DraggedFields and
// places a data component for each field on the band it is dropped on.
#pragma once

#include <QList>
#include <QString>

class QMimeData;

namespace designer {

inline constexpr char kFieldDragMimeType[] = "application/x-korvel-report-fields";

struct TppDraggedField {
    QString pipeline;  // the pipeline's component name
    QString field;     // the pipeline field's FieldName
    bool operator==(const TppDraggedField&) const = default;
};

// Stores the fields under kFieldDragMimeType, and as "pipeline.field" lines
// of plain text for other drop targets.
void SetDraggedFields(QMimeData& mime, const QList<TppDraggedField>& fields);
// The fields `mime` carries; empty when it carries none (or is null).
QList<TppDraggedField> DraggedFields(const QMimeData* mime);

}  // namespace designer
