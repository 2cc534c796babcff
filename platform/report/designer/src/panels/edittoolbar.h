// The edit toolbar: edits the selected component's DefaultPropName in the
// way its DefaultPropEditType asks: a text box (kinds 0 and 1), a pipeline
// and a field drop-down (2), a pipeline drop-down (3), or an unsorted pick
// list filled by ListDefaultPropValues (4) with the hint DefaultPropHint.
// A choice writes the property through the undo stack. Several selected
// components that edit the same property the same way are edited together:
// a blank shows where they differ, and a choice writes to each as one step.
// With nothing selected it edits the report itself: its pipeline (3).
// Reloads when a component notifies the designer.
#pragma once

#include <QPointer>
#include <QToolBar>

class QComboBox;
class QLineEdit;
class TppComponent;
class TppCustomComponent;

namespace designer {

class TppDesignDocument;

class TppEditToolBar : public QToolBar {
    Q_OBJECT

public:
    TppEditToolBar(TppDesignDocument& document, QWidget* parent = nullptr);

    // The kind shown, or -1 when nothing is edited.
    // True while the report itself is edited (nothing is selected).
    bool EditsReport() const { return m_editsReport; }
    int Kind() const { return m_kind; }
    QLineEdit* TextBox() const { return m_text; }
    QComboBox* PipelineBox() const { return m_pipeline; }
    QComboBox* FieldBox() const { return m_field; }
    QComboBox* PickList() const { return m_pick; }

    void Reload();

private:
    void show(QWidget* w, bool on);
    void textEdited();
    void pipelineChosen(int index);
    void fieldChosen(int index);
    void pickChosen(int index);
    void fillFields();
    void write(const QByteArray& name, const QVariant& value);
    QList<TppComponent*> targets() const;
    // Whether the edited components differ at `name`.
    bool mixed(const char* name) const;

    TppDesignDocument& m_document;
    QPointer<TppCustomComponent> m_component;  // the first of those edited
    QList<QPointer<TppCustomComponent>> m_components;
    int m_kind = -1;
    bool m_editsReport = false;
    bool m_loading = false;
    QLineEdit* m_text;
    QComboBox* m_pipeline;
    QComboBox* m_field;
    QComboBox* m_pick;
    QAction* m_textAction;
    QAction* m_pipelineAction;
    QAction* m_fieldAction;
    QAction* m_pickAction;
    QMetaObject::Connection m_fieldsWatch;
};

}  // namespace designer
