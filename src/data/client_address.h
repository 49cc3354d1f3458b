#pragma once

#include "data/edited_record.h"

#include <QString>
#include <array>
#include <utility>

namespace data {

// The client's address of residence and the address for correspondence, field by field:
// postcode, locality, street, house number, flat number.
const std::array<std::pair<QString, QString>, 5>& residenceToCorrespondence();

// "Przepisz zamieszkania": the address of residence copied into the correspondence fields,
// or those fields emptied; either way pending until the next commit.
void copyResidence(EditedRecord& kl);
void clearCorrespondence(EditedRecord& kl);

} // namespace data
