// Setters of published properties change a value only when it differs, and
// tell their caller whether it did, so a change is announced once.
#pragma once

namespace model::detail {

template <class T> bool assign(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

}  // namespace model::detail
