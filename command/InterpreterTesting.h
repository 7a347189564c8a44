// The interpreter's test seam, kept out of its production header.
#pragma once

#include "QoltData.h"
#include "compat/CString.h"

// Looks up one command's NAME and runs it; the keyword table by default.
// Tests replace it to watch the order in which a chain runs; null restores
// the keyword table.
using KEYWORD_RUNNER = int (*)(QOLT_DATA& data, const CString& name, CString& args);
void setKeywordRunnerForTesting(KEYWORD_RUNNER runner) noexcept;
