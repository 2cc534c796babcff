// Failures of the output devices, and a run the user stopped.
#pragma once

#include <stdexcept>
#include <string>

namespace draw {

// An output device could not be opened or written.
class DeviceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The user cancelled printing; what was being written is not kept.
class Cancelled : public DeviceError {
public:
    Cancelled() : DeviceError("Printing was cancelled") {}
};

}  // namespace draw
