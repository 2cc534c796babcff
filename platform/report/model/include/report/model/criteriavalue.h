// A search condition's typed value in the form of its field, so that a
// logical, number or date field compares with the value it means.
#pragma once

#include "report/model/types.h"

#include <QString>
#include <QVariant>

// `typed` as a value of a field of `type`: logical True/False/Yes/No/T/F,
// numbers in the locale's or the C form, dates and times in the locale's or
// ISO form; text types (and dtNotKnown) as typed; an empty value of
// another type as a blank (null), which equals nothing. EDataError naming
// `fieldName` and the value when it does not convert.
QVariant CriteriaValue(model::TppDataType type, const QString& typed, const QString& fieldName);
