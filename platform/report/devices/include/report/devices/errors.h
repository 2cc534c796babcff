#pragma once

#include <stdexcept>
#include <string>

namespace report {

// An output device could not be opened or written.
class DeviceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace report
