#pragma once
// verbora-realtime logs through the one key=value logger (engine/io/Log.h),
// under its own component name. Device ids are never logged.

#include "engine/io/Log.h"

#include <string_view>

namespace verbora::realtime {

inline constexpr std::string_view kLogComponent = "realtime";

}  // namespace verbora::realtime
