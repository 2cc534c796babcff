// The designer's Open and Save As dialogs: a folder tree, the items of one
// type (reports, data modules) in the chosen folder and a name box.
#pragma once

#include "report/repository/repository.h"

#include <QDialog>

class QDialogButtonBox;
class QLineEdit;
class QListWidget;
class QTreeWidget;

namespace explorer {

class TppItemChooser : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Open, Save };
    TppItemChooser(repository::TppRepository& repository, Mode mode, QWidget* parent = nullptr, int itemType = repository::kReport);

    void Select(int folderId, const QString& name);
    int FolderId() const;
    QString Name() const;

private:
    void folderChosen();
    void updateOk();

    repository::TppRepository& m_repository;
    Mode m_mode;
    int m_itemType;
    QTreeWidget* m_folders;
    QListWidget* m_items;
    QLineEdit* m_name;
    QDialogButtonBox* m_buttons;
};

}  // namespace explorer
