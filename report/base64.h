#pragma once

#include <string>
#include <string_view>

namespace bombsight {

// `bytes` in Base64 (RFC 4648, with padding), as a data: URL carries a picture inside a page.
std::string base64(std::string_view bytes);

}  // namespace bombsight
