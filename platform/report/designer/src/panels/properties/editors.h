// The inspector's editors, one small class for each kind of value. A blank
// (mixed) editor writes nothing until the user enters a value.
#pragma once

#include "panels/properties/editor.h"

#include <QMetaEnum>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace designer {

// Text on one line.
class TppTextEditor : public TppPropertyEditor {
public:
    explicit TppTextEditor(TppEditorSite site);
    void read(const QList<QObject*>& objects) override;

private:
    QLineEdit* m_edit;
    bool m_mixed = false;
};

// A whole number; a mixed one shows blank.
class TppIntegerEditor : public TppPropertyEditor {
public:
    explicit TppIntegerEditor(TppEditorSite site);
    void read(const QList<QObject*>& objects) override;

private:
    QSpinBox* m_spin;
    bool m_mixed = false;
};

// A real number; Left, Top, Width and Height in the report's unit.
class TppRealEditor : public TppPropertyEditor {
public:
    explicit TppRealEditor(TppEditorSite site);
    void read(const QList<QObject*>& objects) override;

private:
    QDoubleSpinBox* m_spin;
    double m_shown = 0;
};

// On or off; partly checked while the objects differ.
class TppBooleanEditor : public TppPropertyEditor {
public:
    explicit TppBooleanEditor(TppEditorSite site);
    void read(const QList<QObject*>& objects) override;

private:
    QCheckBox* m_check;
};

// One value of an enumeration, by name.
class TppEnumEditor : public TppPropertyEditor {
public:
    explicit TppEnumEditor(TppEditorSite site);
    void read(const QList<QObject*>& objects) override;

private:
    QComboBox* m_box;
};

// A set of flags, as their names joined by '|'.
class TppFlagsEditor : public TppPropertyEditor {
public:
    explicit TppFlagsEditor(TppEditorSite site);
    void read(const QList<QObject*>& objects) override;

private:
    QLineEdit* m_edit;
    bool m_mixed = false;
};

// A colour, chosen in the colour dialog.
class TppColourEditor : public TppPropertyEditor {
public:
    explicit TppColourEditor(TppEditorSite site);
    void read(const QList<QObject*>& objects) override;

private:
    QPushButton* m_button;
    QColor m_colour;
};

// Lines of text, edited in a dialog.
class TppLinesEditor : public TppPropertyEditor {
public:
    explicit TppLinesEditor(TppEditorSite site);
    void read(const QList<QObject*>& objects) override;

private:
    QPushButton* m_button;
    QStringList m_lines;
};

// A pick list of objects of the report (pipelines, groups) whose entries are
// gathered afresh on each read and each time the list opens.
class TppObjectListEditor : public TppPropertyEditor {
public:
    using Entries = QList<QPair<QString, QObject*>>;
    // `toValue` makes a value of the property's own pointer type.
    TppObjectListEditor(TppEditorSite site, std::function<Entries()> entries, std::function<QVariant(QObject*)> toValue);
    void read(const QList<QObject*>& objects) override;

private:
    void fill();

    QComboBox* m_box;
    std::function<Entries()> m_entries;
    std::function<QVariant(QObject*)> m_toValue;
};

// The field of the component's pipeline, picked from the pipeline's fields
// or typed.
class TppFieldEditor : public TppPropertyEditor {
public:
    explicit TppFieldEditor(TppEditorSite site);
    void read(const QList<QObject*>& objects) override;

private:
    QComboBox* m_box;
    bool m_mixed = false;
};

// A font's family: the name the layout asks for, and beside it the installed
// family it prints with where the two differ.
class TppFontNameEditor : public TppPropertyEditor {
public:
    explicit TppFontNameEditor(TppEditorSite site);
    void read(const QList<QObject*>& objects) override;

private:
    QLineEdit* m_edit;
    QLabel* m_printsWith;
    bool m_mixed = false;
};

// The single selected component's name, unique in the report.
class TppNameEditor : public TppPropertyEditor {
public:
    explicit TppNameEditor(TppEditorSite site);
    void read(const QList<QObject*>& objects) override;

private:
    QLineEdit* m_edit;
};

}  // namespace designer
