// Form bodies: every byte must come out as an unreserved character or a %XX escape.
#include "com/core/util/HttpDataBase.h"
#include "platform/net/HttpClient.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view in(reinterpret_cast<const char*>(data), size);
    // Only the first '=' cuts: "a=b=c" gives the name "a" and the value "b=c"; without one, the
    // whole input is a name with an empty value.
    std::size_t cut = in.find('=');
    platform::HttpForm form;
    if (cut == std::string_view::npos)
        form.push_back({std::string(in), std::string()});
    else
        form.push_back({std::string(in.substr(0, cut)), std::string(in.substr(cut + 1))});
    // The uncut input goes in as a value too, so the '=' used for the cut must itself come out
    // escaped.
    form.push_back({"datas", std::string(in)});
    std::string body = platform::httpFormEncode(form);
    // Decode it again and compare.
    std::string back;
    std::size_t field = 0;
    for (std::size_t i = 0; i < body.size(); ++i) {
        char c = body[i];
        if (c == '%') {
            // Two characters must follow: a body ending in "%4" stops here.
            if (i + 2 >= body.size()) std::abort();
            back.push_back(char(std::stoi(body.substr(i + 1, 2), nullptr, 16)));
            // Skips the two digits; the loop's own step passes the '%'.
            i += 2;
        } else if (c == '&' || c == '=') {
            back.push_back('\x01');
            ++field;
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' ||
                   c == '~') {
            back.push_back(c);
        } else {
            // A space written as '+' also ends here.
            std::abort();
        }
    }
    // For "a=b" this is a, b, datas, a=b, joined by three \x01 bytes.
    std::string expect = form[0].first + '\x01' + form[0].second + '\x01' + "datas" + '\x01' + form[1].second;
    if (back != expect) std::abort();
    // The signed request form around the same text.
    (void)com::core::util::HttpDataBase::buildForm("getUpdate", std::string(in), 1);
    return 0;
}
