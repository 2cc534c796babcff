// The explorer's answers to the designer's File commands: every save goes
// through the repository's rules (folder, type and name).
#pragma once

#include "report/designer/designer.h"

class TppReportExplorer;

namespace explorer {

class TppExplorerHost : public designer::TppDesignerHost {
public:
    explicit TppExplorerHost(TppReportExplorer& explorer) : m_explorer(explorer) {}

    void SaveReport(TppReport& report) override;
    bool ReportStored() const override;
    bool SaveReportAs(TppReport& report, QWidget* parent) override;
    bool OpenReport(TppReport& report, QWidget* parent) override;
    void NewReport(TppReport& report) override;
    QString ReportName() const override;

    // Only an item table with an ItemType field tells data modules from reports.
    bool KeepsDataModules() const override;
    bool SaveDataModule(const std::function<QByteArray(bool textForm)>& stored, QWidget* parent) override;
    std::optional<QByteArray> LoadDataModule(QWidget* parent) override;

private:
    TppReportExplorer& m_explorer;
};

}  // namespace explorer
