// What the designer edits: the report itself (never a copy), the undo stack
// every edit goes through, and the selection. Knows no widgets.
#pragma once

#include "report/model/customcomponent.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUndoStack>

#include <functional>

class TppBand;
class TppComponent;
class TppCustomComponent;
class TppReport;

namespace designer {

class TppDesignDocument : public QObject {
    Q_OBJECT

public:
    explicit TppDesignDocument(TppReport& report, QObject* parent = nullptr);

    TppReport& Report() const { return m_report; }
    QUndoStack& UndoStack() { return m_stack; }

    // Changes since the last save (the stack is not at its clean index).
    bool Modified() const { return !m_stack.isClean(); }
    void MarkSaved() { m_stack.setClean(); }

    QList<TppCustomComponent*> Selection() const;
    bool IsSelected(const TppCustomComponent* component) const;
    void Select(const QList<TppCustomComponent*>& components);
    void Toggle(TppCustomComponent* component);
    void ClearSelection() { Select({}); }
    void SelectAll();

    // Runs `change` (a component's own code: a popup item, a settings dialog)
    // and records whatever it changed on `objects` and their parents' child
    // order as one undoable step; nothing is recorded when nothing changed.
    void Transaction(const QString& label, const QList<TppComponent*>& objects, const std::function<void()>& change);

    // One undoable write of a property (by path, "Font.Size") on each object;
    // consecutive writes of the same property on the same objects merge.
    void SetProperty(const QList<TppComponent*>& objects, const QByteArray& path, const QVariant& value);
    // The same with a value for each object, one step.
    void SetProperty(const QList<TppComponent*>& objects, const QByteArray& path, const QList<QVariant>& values);

    // Every band of the report, in stored order.
    QList<TppBand*> Bands() const;

signals:
    void SelectionChanged();
    void ModifiedChanged(bool modified);

private:
    void pruneSelection();

    TppReport& m_report;
    QUndoStack m_stack;
    QList<QPointer<TppCustomComponent>> m_selection;
};

}  // namespace designer
