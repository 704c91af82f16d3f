#pragma once

#include "platform/text/TextFormat.h"

#include <string>

namespace com::core::util {

// Styles for the editor and the prompt of a text input, handed to it as its factories:
//   input->setTextEditorFactory([] { return InputTextFormatStyle::textFormat_20_ffffff(); });
// Each call makes a new format; only colour, size and horizontal alignment are set.
class InputTextFormatStyle {
public:
    static platform::TextFormat textFormat_20_ffffff(const std::string& align = "left");
    static platform::TextFormat textFormat_20_cccccc(const std::string& align = "left");
};

} // namespace com::core::util
