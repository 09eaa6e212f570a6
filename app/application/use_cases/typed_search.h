#pragma once

#include "domain/entities/search_records.h"

namespace hozonix {

// The conditions as the user typed them, with their texts made as the stored texts are: the
// record fields in the full width they are stored in, the text searched for in the documents as
// their read texts (so that "（株）", "㈱" and "(株)" or a spaced company name find one another).
NewSearchParameter typedSearch(NewSearchParameter conditions);

} // namespace hozonix
