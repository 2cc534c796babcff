#include "report/designer/designer.h"

#include "report/dictionary/dictionary.h"
#include "report/model/errors.h"
#include "report/model/report.h"

TppDataSettings::TppDataSettings(QObject* parent)
    : QObject(parent)
{
}

TppDataDictionary* TppDataSettings::DataDictionary() const
{
    return qobject_cast<TppDataDictionary*>(m_dataDictionary.data());
}

void TppDataSettings::setDataDictionary(TppDataDictionary* d)
{
    m_dataDictionary = d;
}

void TppDataSettings::Assign(const TppDataSettings& other)
{
    m_allowEditSQL = other.m_allowEditSQL;
    m_databaseName = other.m_databaseName;
    m_databaseType = other.m_databaseType;
    m_sessionType = other.m_sessionType;
    m_sqlType = other.m_sqlType;
    m_useDataDictionary = other.m_useDataDictionary;
    m_dataDictionary = other.m_dataDictionary;
}

TppDesigner::TppDesigner(QObject* owner)
    : TppComponent(owner)
    , m_dataSettings(new TppDataSettings(this))
{
}

TppDesigner::~TppDesigner() = default;

TppReport* TppDesigner::Report() const
{
    return m_report;
}

void TppDesigner::setReport(TppReport* report)
{
    m_report = report;
}

void TppDesigner::ShowModal(QWidget*)
{
    // The designer window arrives with the designer's own sources.
    throw EReportError(QStringLiteral("The report designer window is not available."));
}
