/*
 * Carries dragged fields through mime data as a JSON array of pipeline and field names, with a
 * plain "pipeline.field" line for each as text for other drop targets. Reading back uses the JSON
 * alone.
 */
#include "report/designer/fielddrag.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QStringList>

namespace designer {

void SetDraggedFields(QMimeData& mime, const QList<TppDraggedField>& fields)
{
    QJsonArray list;
    QStringList lines;
    for (const TppDraggedField& f : fields) {
        list.append(QJsonObject{{QStringLiteral("pipeline"), f.pipeline}, {QStringLiteral("field"), f.field}});
        lines << f.pipeline + QLatin1Char('.') + f.field;
    }
    mime.setData(QString::fromLatin1(kFieldDragMimeType), QJsonDocument(list).toJson(QJsonDocument::Compact));
    mime.setText(lines.join(QLatin1Char('\n')));
}

QList<TppDraggedField> DraggedFields(const QMimeData* mime)
{
    const QString type = QString::fromLatin1(kFieldDragMimeType);
    if (!mime || !mime->hasFormat(type))
        return {};
    QList<TppDraggedField> out;
    // Malformed data gives a null document, whose array is empty, so the result is an empty list.
    // An entry lacking either name is dropped below and the others are kept.
    const QJsonDocument doc = QJsonDocument::fromJson(mime->data(type));
    for (const QJsonValue& v : doc.array()) {
        const QJsonObject o = v.toObject();
        TppDraggedField f{o.value(QStringLiteral("pipeline")).toString(), o.value(QStringLiteral("field")).toString()};
        if (!f.pipeline.isEmpty() && !f.field.isEmpty())
            out.append(f);
    }
    return out;
}

}  // namespace designer
