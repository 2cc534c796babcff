// Groups of records: a group breaks when the value of its break field
// changes from one record to the next, and prints its header band before
// the group's first record and its footer band after its last. Groups nest
// in the order the report holds them, the first outermost.
#pragma once

#include "report/model/band.h"
#include "report/model/pipeline.h"

#include <QPointer>

class TppReport;

namespace model::BandCode {
inline constexpr int GroupHeader = 5;
inline constexpr int GroupFooter = 6;
}  // namespace model::BandCode

class TppGroupHeaderBand : public TppBand {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TppGroupHeaderBand(QObject* owner = nullptr) : TppBand(model::BandCode::GroupHeader, owner) {}
};

class TppGroupFooterBand : public TppBand {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TppGroupFooterBand(QObject* owner = nullptr) : TppBand(model::BandCode::GroupFooter, owner) {}
};

class TppGroup : public TppComponent {
    Q_OBJECT
    Q_PROPERTY(QString BreakName READ BreakName WRITE setBreakName)
    Q_PROPERTY(TppDataPipeline* DataPipeline READ DataPipeline WRITE setDataPipeline)
    Q_PROPERTY(bool KeepTogether READ KeepTogether WRITE setKeepTogether)
    Q_PROPERTY(bool NewColumn READ NewColumn WRITE setNewColumn)
    Q_PROPERTY(bool NewPage READ NewPage WRITE setNewPage)
    Q_PROPERTY(bool ReprintOnSubsequentPage READ ReprintOnSubsequentPage WRITE setReprintOnSubsequentPage)

public:
    Q_INVOKABLE explicit TppGroup(QObject* owner = nullptr);

    // The field of the pipeline whose value change breaks the group.
    QString BreakName() const { return m_breakName; }
    void setBreakName(const QString& v);
    // The pipeline of the break field; the report's when unset.
    TppDataPipeline* DataPipeline() const { return m_pipeline; }
    void setDataPipeline(TppDataPipeline* p);
    // A group that would not fit below what the page already holds starts on
    // the next page (or column), unless it cannot fit on a whole one either.
    bool KeepTogether() const { return m_keepTogether; }
    void setKeepTogether(bool v);
    // Each group after the first starts in a new column or on a new page.
    bool NewColumn() const { return m_newColumn; }
    void setNewColumn(bool v);
    bool NewPage() const { return m_newPage; }
    void setNewPage(bool v);
    // The header prints again at the top of a page or column the group
    // continues on.
    bool ReprintOnSubsequentPage() const { return m_reprint; }
    void setReprintOnSubsequentPage(bool v);

    bool CanHold(const TppComponent* child) const override;
    // Created in place when absent: the header first, then the footer.
    TppGroupHeaderBand* HeaderBand() const;
    TppGroupFooterBand* FooterBand() const;
    TppGroupHeaderBand* EnsureHeaderBand();
    TppGroupFooterBand* EnsureFooterBand();

    // The break pipeline in effect: DataPipeline, else the report's.
    TppDataPipeline* BreakPipeline() const;
    // The current record's break value.
    QString BreakValue() const;

private:
    QString m_breakName;
    QPointer<TppDataPipeline> m_pipeline;
    bool m_keepTogether = false;
    bool m_newColumn = false;
    bool m_newPage = false;
    bool m_reprint = true;
};

// The report's groups, outermost first.
QList<TppGroup*> GroupsOf(const TppReport& report);
// A new group on the field, with its two bands, after the last group.
TppGroup* AddGroup(TppReport& report, const QString& breakName);
