#pragma once
// Percent-encoding of query values. Pure function; any thread.

#include <string>
#include <string_view>

namespace verbora::io {

// `value` with every byte except A-Z a-z 0-9 - . _ ~ written as %XX (upper-case
// hex), so it can stand as one query value or path part of a URL.
std::string urlEncode(std::string_view value);

}  // namespace verbora::io
