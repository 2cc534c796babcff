// The message of the database error a piece of test code throws.
#pragma once

#include "engine/errors.h"

#include <QString>

namespace korvel_test {

// Runs `f` and answers the message of the EDatabaseError it throws ("" when none).
template <typename F>
QString errorOf(F&& f)
{
    try {
        f();
    } catch (const engine::EDatabaseError& e) {
        return e.Message();
    }
    return {};
}

}  // namespace korvel_test
