// The code conversion's test seam, kept out of its production header.
#pragma once

#include <memory>

#include "checks/Charset.h"

// Opens the conversions of ConvertCode and convertCode: charset::open by
// default. Tests replace it to reach the paths of a conversion that cannot
// be opened; null restores charset::open.
using CHARSET_OPENER = std::unique_ptr<charset::Conversion> (*)(const char* from, const char* to);
void setCharsetOpenerForTesting(CHARSET_OPENER opener) noexcept;
