/*
 * Holds a band's stored properties and admits its elements. Setters announce a change only when
 * the value differs. Only TppCustomComponent children are accepted, and each is stamped with the
 * band's code on being added, so an element's stored code follows the band that holds it.
 */
#include "report/model/band.h"

TppBand::TppBand(int code, QObject* owner) : TppComponent(owner), m_code(code) {}

void TppBand::setVisible(bool v)
{
    if (m_visible != v) {
        m_visible = v;
        PropertyChanged();
    }
}

void TppBand::setmmHeight(int v)
{
    if (m_mmHeight != v) {
        m_mmHeight = v;
        PropertyChanged();
    }
}

void TppBand::setmmBottomOffset(int v)
{
    if (m_mmBottomOffset != v) {
        m_mmBottomOffset = v;
        PropertyChanged();
    }
}

void TppBand::setmmPrintPosition(int v)
{
    if (m_mmPrintPosition != v) {
        m_mmPrintPosition = v;
        PropertyChanged();
    }
}

bool TppBand::CanHold(const TppComponent* child) const
{
    return qobject_cast<const TppCustomComponent*>(child) != nullptr;
}

void TppBand::ChildAdded(TppComponent* child)
{
    if (auto* element = qobject_cast<TppCustomComponent*>(child))
        element->setBandType(m_code);
}
