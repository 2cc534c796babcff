// The Data tab's undoable edits. Each holds its view by identity: while a
// view is out of the data module the command owns it, so undo puts the same
// view (its SQL, pipeline and fields) back and whatever is bound to its
// pipeline stays bound.
#pragma once

#include "report/designer/undoids.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QUndoCommand>

#include <memory>

class TdaDataView;
class TppComponent;
class TppDataPipeline;
class TppReport;

namespace dataworkspace {

// Puts a view into the report's data module or takes it out. The data
// module is made when the first view comes and goes again with the last
// view that came with it, so undo leaves the layout as it was.
class TdaViewPresenceCommand : public QUndoCommand {
public:
    // Adds `view` at the end of the data module.
    TdaViewPresenceCommand(TppReport& report, std::unique_ptr<TdaDataView> view, const QString& label,
                           QUndoCommand* parent = nullptr);
    // Takes `view` out of the data module.
    TdaViewPresenceCommand(TppReport& report, TdaDataView& view, const QString& label, QUndoCommand* parent = nullptr);
    ~TdaViewPresenceCommand() override;

    void redo() override;
    void undo() override;
    TdaDataView* View() const { return m_view; }

private:
    void putIn();
    void takeOut();

    QPointer<TppReport> m_report;
    QPointer<TdaDataView> m_view;
    std::unique_ptr<TdaDataView> m_owned;
    int m_index = -1;
    bool m_adds;
    bool m_madeModule = false;
};

class TdaRenameViewCommand : public QUndoCommand {
public:
    TdaRenameViewCommand(TdaDataView& view, const QString& name);
    void redo() override;
    void undo() override;

private:
    QPointer<TdaDataView> m_view;
    QString m_from;
    QString m_to;
};

// A view window moved or resized. The steps of one drag merge; the first
// step of the next drag starts a step of its own.
class TdaPlaceViewCommand : public QUndoCommand {
public:
    TdaPlaceViewCommand(TdaDataView& view, const QRect& to, bool startsDrag);
    void redo() override;
    void undo() override;
    int id() const override { return designer::undoid::PlaceDataView; }
    bool mergeWith(const QUndoCommand* other) override;

    static QRect PlaceOf(const TdaDataView& view);

private:
    QPointer<TdaDataView> m_view;
    QRect m_from;
    QRect m_to;
    bool m_startsDrag;
};

// Binds components (by a pipeline property, "DataPipeline") to another
// pipeline, or to none.
class TdaRebindCommand : public QUndoCommand {
public:
    struct Binding {
        QPointer<TppComponent> object;
        QByteArray property;
        QPointer<TppDataPipeline> from;
        QPointer<TppDataPipeline> to;
    };
    TdaRebindCommand(QList<Binding> bindings, QUndoCommand* parent = nullptr);
    void redo() override;
    void undo() override;

private:
    QList<Binding> m_bindings;
};

// Every pipeline property of the report and its components that holds one
// of `pipelines`, with `to` left empty.
QList<TdaRebindCommand::Binding> BindingsTo(TppReport& report, const QList<TppDataPipeline*>& pipelines);

}  // namespace dataworkspace
