// A small report to design: page header, detail and page footer bands, a
// label and a data text bound to a pipeline the report refers to from
// outside; and test components for the edit toolbar's kinds.
#pragma once

#include "core/document.h"

#include "report/model/band.h"
#include "report/model/components.h"
#include "report/model/pipeline.h"
#include "report/model/report.h"

#include <QObject>
#include <QStringList>

#include <memory>

class QComboBox;

namespace fixture {

struct Layout {
    Layout();
    TppReport report;
    std::unique_ptr<TppDataPipeline> pipeline;  // the window's pipeline, outside the report
    TppDetailBand* detail = nullptr;
    TppSummaryBand* summary = nullptr;
    TppLabel* label = nullptr;
    TppDBText* dbText = nullptr;
};

// The entries of a drop-down, in order.
QStringList ItemTexts(const QComboBox* box);

}  // namespace fixture

namespace testkinds {
Q_NAMESPACE
enum TestStyle : quint8 { tsOne, tsTwo, tsThree };
Q_ENUM_NS(TestStyle)
}  // namespace testkinds

// Edits its one-byte Style with a pick list (kind 4).
class TTestPickBox : public TppCustomComponent {
    Q_OBJECT
    Q_PROPERTY(testkinds::TestStyle Style READ Style WRITE setStyle)
public:
    Q_INVOKABLE explicit TTestPickBox(QObject* owner = nullptr);
    testkinds::TestStyle Style() const { return m_style; }
    void setStyle(testkinds::TestStyle s);
    QString DefaultPropHint() const override { return QStringLiteral("Test Styles"); }
    void ListDefaultPropValues(QStringList& values) override;

private:
    testkinds::TestStyle m_style = testkinds::tsOne;
};

// Edits its pipeline alone (kind 3).
class TTestPipelineBox : public TppCustomComponent {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TTestPipelineBox(QObject* owner = nullptr);
};

// Edits a memo's text (kind 1).
class TTestNoteBox : public TppCustomComponent {
    Q_OBJECT
    Q_PROPERTY(QString Note READ Note WRITE setNote)
public:
    Q_INVOKABLE explicit TTestNoteBox(QObject* owner = nullptr);
    QString Note() const { return m_note; }
    void setNote(const QString& n);

private:
    QString m_note;
};
