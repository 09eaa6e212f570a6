#pragma once

#include "application/services/reading/document_suggestions.h"
#include "domain/entities/file_information.h"

namespace hozonix::read_suggestions {

// Puts what the document suggests into the empty fields of the first information record and marks
// them as read; a field with a value (typed by the user or chosen) keeps it. True when anything
// was filled.
bool apply(FileInformationCreate &record, const DocumentSuggestions &suggestions);

// Empties the fields that still hold what an earlier document suggested (another file was chosen).
void forget(FileInformationCreate &record);

} // namespace hozonix::read_suggestions
