#pragma once

#include "presentation/forms/archive_fields.h"
#include "presentation/forms/record_form.h"

namespace hozonix {

// The fields of the registration screen, on its RegistrationForm.
using AddTextBoxItemName = ArchiveTextBox<RegistrationForm, archive_field::ItemName>;
using AddTextBoxSupliersName = ArchiveTextBox<RegistrationForm, archive_field::SupliersName>;
using AddTextBoxTradingDate = ArchiveTradingDateBox<RegistrationForm>;
using AddTextBoxMoney = ArchiveMoneyBox<RegistrationForm>;
using AddTextBoxDenpyoNo = ArchiveTextBox<RegistrationForm, archive_field::DenpyoNo>;
using AddDropDownDocumentType = ArchiveDocumentTypeDropDown<RegistrationForm>;
using AddTextBoxDocumentTypeAppendName = ArchiveTextBox<RegistrationForm, archive_field::DocumentTypeAppendName>;
using AddTextBoxRemarks = ArchiveTextBox<RegistrationForm, archive_field::Remarks>;

} // namespace hozonix
