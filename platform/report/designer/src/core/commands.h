// The undoable edits. Each holds the objects it acts on by identity (a
// QPointer while they are in the tree, ownership while it has taken them
// out), so an undone delete puts the same object back and later steps stay
// valid.
#pragma once

#include "report/designer/undoids.h"

#include "core/snapshot.h"

#include "report/model/band.h"

#include <QRect>
#include <QUndoCommand>

#include <memory>
#include <optional>
#include <vector>

namespace designer {

// Puts new objects into the tree (placing from the palette, pasting).
class TppInsertCommand : public QUndoCommand {
public:
    struct Item {
        QPointer<TppComponent> parent;
        int index = -1;                    // -1: on top (the end)
        std::unique_ptr<TppComponent> owned;
        QPointer<TppComponent> object;
    };
    TppInsertCommand(const QString& label, std::vector<Item> items);
    ~TppInsertCommand() override;
    void redo() override;
    void undo() override;
    QList<TppComponent*> Objects() const;

private:
    std::vector<Item> m_items;
};

// Takes objects out of the tree (delete, cut) and keeps them for undo.
class TppRemoveCommand : public QUndoCommand {
public:
    TppRemoveCommand(const QString& label, const QList<TppComponent*>& objects);
    ~TppRemoveCommand() override;
    void redo() override;
    void undo() override;

private:
    struct Item {
        QPointer<TppComponent> parent;
        int index = 0;
        QPointer<TppComponent> object;
        std::unique_ptr<TppComponent> owned;
    };
    std::vector<Item> m_items;
};

// Moves and resizes components, into another band (or region) when asked.
class TppSetBoundsCommand : public QUndoCommand {
public:
    struct Change {
        QPointer<TppCustomComponent> component;
        QPointer<TppComponent> fromParent;
        int fromIndex = 0;
        QRect from;  // thousandths of a millimetre, in its band or region
        QPointer<TppComponent> toParent;
        QRect to;
    };
    TppSetBoundsCommand(const QString& label, QList<Change> changes);
    void redo() override;
    void undo() override;
    // A change for `component` from where it is now to `to` in `toParent`
    // (nullptr: where it is).
    static Change ChangeFor(TppCustomComponent* component, const QRect& to, TppComponent* toParent = nullptr);

private:
    QList<Change> m_changes;
};

// Before and after snapshots around code the designer does not control.
class TppSnapshotCommand : public QUndoCommand {
public:
    TppSnapshotCommand(const QString& label, const QList<TppComponent*>& objects);
    // Takes the after snapshot; false when nothing changed.
    bool Capture();
    void redo() override;
    void undo() override;

private:
    QList<TppComponent*> m_targets;
    TppSnapshots m_before;
    TppSnapshots m_after;
    bool m_first = true;
};

// One property written on several objects, the same value on each or one
// value per object (a style bit set on fonts that differ otherwise).
class TppSetPropertyCommand : public QUndoCommand {
public:
    TppSetPropertyCommand(const QList<TppComponent*>& objects, const QByteArray& path, const QVariant& value);
    TppSetPropertyCommand(const QList<TppComponent*>& objects, const QByteArray& path, const QList<QVariant>& values);
    void redo() override;
    void undo() override;
    int id() const override { return undoid::SetProperty; }
    bool mergeWith(const QUndoCommand* other) override;

private:
    QList<QPointer<TppComponent>> m_objects;
    QByteArray m_path;
    QList<QVariant> m_old;
    QList<QVariant> m_new;
    QList<std::optional<QRect>> m_oldBounds;  // of an auto-sized label, whose box follows its text
};

// The rectangle of a component in its band, thousandths of a millimetre.
QRect BoundsOf(const TppCustomComponent* component);

}  // namespace designer
