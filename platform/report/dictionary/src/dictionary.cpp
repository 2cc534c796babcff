#include "report/dictionary/dictionary.h"

TppDataDictionary::TppDataDictionary(QObject* owner)
    : TppComponent(owner)
{
}
