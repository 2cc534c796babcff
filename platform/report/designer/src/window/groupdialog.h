// A new group: the field whose change breaks it, its pipeline, and whether
// each group starts a new page or column or is kept together.
#pragma once

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class TppGroup;
class TppReport;

namespace designer {

class TppGroupDialog : public QDialog {
    Q_OBJECT

public:
    TppGroupDialog(const TppReport& report, QWidget* parent = nullptr);
    // For an existing group: its values shown, ApplyTo writes them back.
    TppGroupDialog(const TppReport& report, const TppGroup& group, QWidget* parent = nullptr);
    void ApplyTo(TppGroup& group) const;

    // A group as chosen, with its header and footer bands; not yet in the
    // report. Nullptr without a break field.
    std::unique_ptr<TppGroup> MakeGroup() const;

    QComboBox* Pipeline() const { return m_pipeline; }
    QComboBox* Field() const { return m_field; }
    QCheckBox* NewPage() const { return m_newPage; }
    QCheckBox* NewColumn() const { return m_newColumn; }
    QCheckBox* KeepTogether() const { return m_keepTogether; }

private:
    void fillFields();

    QComboBox* m_pipeline;
    QComboBox* m_field;
    QCheckBox* m_newPage;
    QCheckBox* m_newColumn;
    QCheckBox* m_keepTogether;
};

}  // namespace designer
