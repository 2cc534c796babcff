/*
 * Answers the check boxes' field reads with texts the tests choose, and logs the report's change
 * signals as words in order of arrival, for a box placed in a detail band.
 */
#include "checkfixture.h"

namespace chktest {

QString OneRecordPipeline::GetFieldAsString(const QString& fieldName) const
{
    // Runs before the text is returned, so an exception thrown here replaces the value.
    if (read)
        read();
    return fieldName == QLatin1String("Value") ? text : QString();
}

QString ListPipeline::GetFieldAsString(const QString& fieldName) const
{
    if (fieldName != QLatin1String("Value") || m_at >= m_values.size())
        return {};
    return m_values[m_at];
}

Notifications::Notifications(TppReport& report)
{
    QObject::connect(&report, &TppReport::ComponentChanged, [this] { seen << "designer"; });
    QObject::connect(&report, &TppReport::OutputReset, [this] { seen << "output"; });
    QObject::connect(&report, &TppReport::DesignImageInvalidated, [this] { seen << "image"; });
}

Placed::Placed(TmyCustomCheckBox* b) : box(b)
{
    report.EnsureBand<TppDetailBand>()->AddChild(box);
    box->setDesignControl(&designControl);
}

}  // namespace chktest
