#pragma once

#include "pdf/pdf_functions.h"

namespace hozonix::pdf_library {

// The PDF module's functions, loaded from data/pdf.so beside the program the first time they are
// asked for (from any thread). Raises with the reason when the module cannot be loaded.
const PdfFunctions &functions();

} // namespace hozonix::pdf_library
