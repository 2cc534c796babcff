// Search conditions the user answers each time a report prints or previews:
// the criteria of the report's query data views marked AutoSearch. The
// engine asks the report's asker for their values before it makes a page;
// the asker is a dialog in the program, a function in scripts and tests.
#pragma once

#include "report/model/types.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

class TdaCriteria;
class TppReport;

// One condition as the user answers it.
struct TdaAutoSearchValue {
    QPointer<TdaCriteria> Criteria;
    QString FieldAlias;             // the field under the name the user knows
    model::TdaCriteriaOperator Operator = model::dacoEqual;
    bool Mandatory = false;
    QStringList Values;             // the stored values first, the answers after
};

// Whether the operator takes values (blank and not blank take none).
bool AutoSearchTakesValues(model::TdaCriteriaOperator op);

// The report's auto-search conditions, data views in AutoSearchTabOrder,
// each prefilled with its stored values (between: two, in list: at least one).
QList<TdaAutoSearchValue> AutoSearchValues(const TppReport& report);

// Empty when every mandatory condition has its values; else the message
// naming the first field that lacks one.
QString MissingAutoSearchValue(const QList<TdaAutoSearchValue>& values);

// Sets the criteria's values. An in list given another number of values
// than its placeholders in the SQL text gets that many placeholders (the
// values stay bound parameters); EReportError when the text holds no such
// plain list, as hand-edited SQL may not.
void SetCriteriaValues(TdaCriteria& criteria, const QStringList& values);

// Before a run of the report's pages: asks the report's asker for the
// values of its auto-search conditions and keeps them in the conditions
// (for this run and the next), reopening the views that are open over
// them. True without asking when the report has none, no asker, or the
// run is answered already (TppAutoSearchAnswer); false when the user
// cancelled. EReportError when a mandatory condition stays without value;
// an optional one left without value restricts nothing in the run
// (TdaSQL::RunSQLText).
bool AskAutoSearchValues(TppReport& report);

// Asks now, for a caller that asks more before printing (the first label):
// the runs made while it lives take these answers without asking again.
class TppAutoSearchAnswer {
public:
    explicit TppAutoSearchAnswer(TppReport& report);
    ~TppAutoSearchAnswer();
    TppAutoSearchAnswer(const TppAutoSearchAnswer&) = delete;
    TppAutoSearchAnswer& operator=(const TppAutoSearchAnswer&) = delete;

    // False: the user cancelled, print nothing.
    bool Accepted() const { return m_accepted; }

private:
    TppReport& m_report;
    bool m_accepted = false;
    bool m_wasAnswered = false;
};
