#pragma once

#include "platform/text/TextFormat.h"

#include <string>

namespace com::core::util {

// The shared text styles, named by size and colour. Each returns the one format object of its
// name, made on first use from the text defaults (Verdana 12, black, centred both ways) with
// its size and colour. A non-empty alignment changes that shared object, so later callers that
// pass none inherit it; fields copy the format when they are given it, so fields already made
// keep what they had.
class TextFormatStyle {
public:
    static platform::TextFormat& format_12_ffffff(const std::string& h = {}, const std::string& v = {});
    static platform::TextFormat& format_16_ffffff(const std::string& h = {}, const std::string& v = {});
    static platform::TextFormat& format_38_ffffff(const std::string& h = {}, const std::string& v = {});
    static platform::TextFormat& format_26_FB94C9(const std::string& h = {}, const std::string& v = {});
    static platform::TextFormat& format_18_3AA9F1(const std::string& h = {}, const std::string& v = {});
    static platform::TextFormat& format_18_000000(const std::string& h = {}, const std::string& v = {});
    static platform::TextFormat& format_14_000000(const std::string& h = {}, const std::string& v = {});
    static platform::TextFormat& format_24_000000(const std::string& h = {}, const std::string& v = {});
    static platform::TextFormat& format_20_139af2(const std::string& h = {}, const std::string& v = {});
    static platform::TextFormat& format_16_139af2(const std::string& h = {}, const std::string& v = {});
    static platform::TextFormat& format_24_ffffff(const std::string& h = {}, const std::string& v = {});
    static platform::TextFormat& format_24_333333(const std::string& h = {}, const std::string& v = {});
    static platform::TextFormat& format_36_ffffff(const std::string& h = {}, const std::string& v = {});
    static platform::TextFormat& format_18_ffffff(const std::string& h = {}, const std::string& v = {});
    static platform::TextFormat& format_30_ffffff(const std::string& h = {}, const std::string& v = {});
    static platform::TextFormat& format_26_FFC822(const std::string& h = {}, const std::string& v = {});
    static platform::TextFormat& format_28_FFC55F(const std::string& h = {}, const std::string& v = {});
    static platform::TextFormat& format_28_D6D6D6(const std::string& h = {}, const std::string& v = {});
    static platform::TextFormat& format_30_FFC55F(const std::string& h = {}, const std::string& v = {});
    static platform::TextFormat& format_30_D6D6D6(const std::string& h = {}, const std::string& v = {});
    static platform::TextFormat& format_18_FFC55F(const std::string& h = {}, const std::string& v = {});
    static platform::TextFormat& format_18_D6D6D6(const std::string& h = {}, const std::string& v = {});
    static platform::TextFormat& format_22_FFC55F(const std::string& h = {}, const std::string& v = {});
    static platform::TextFormat& format_22_D6D6D6(const std::string& h = {}, const std::string& v = {});
    static platform::TextFormat& format_24_FFC55F(const std::string& h = {}, const std::string& v = {});
    static platform::TextFormat& format_24_D6D6D6(const std::string& h = {}, const std::string& v = {});
    static platform::TextFormat& format_26_ffffff(const std::string& h = {}, const std::string& v = {});
    static platform::TextFormat& format_26_ffde5a(const std::string& h = {}, const std::string& v = {});
    static platform::TextFormat& format_26_ffb912(const std::string& h = {}, const std::string& v = {});
    static platform::TextFormat& format_26_b15c36(const std::string& h = {}, const std::string& v = {});
    static platform::TextFormat& format_28_ffffff(const std::string& h = {}, const std::string& v = {});
    static platform::TextFormat& format_24_0adc32(const std::string& h = {}, const std::string& v = {});
    static platform::TextFormat& format_24_ffca10(const std::string& h = {}, const std::string& v = {});
    static platform::TextFormat& format_24_10f7ff(const std::string& h = {}, const std::string& v = {});

    // Alignment names as TextFormat reads them ("left", "center", "right"; "top", "center",
    // "bottom"); an empty or unknown name leaves the alignment as it is.
    static platform::TextFormat& style(const std::string& name, float size, unsigned colour,
                                       const std::string& h, const std::string& v);
};

} // namespace com::core::util
