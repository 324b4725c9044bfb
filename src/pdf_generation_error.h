#pragma once

#include <stdexcept>

namespace velmora {

// A PDF template or calibration page that cannot be made. what() is the ready Polish message
// shown to the user.
class PdfGenerationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace velmora
