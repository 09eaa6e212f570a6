#pragma once

// Symbols are hidden by default; only the module's entry point is exported.
#define HOZONIX_APP_EXPORT extern "C" __attribute__((visibility("default")))
