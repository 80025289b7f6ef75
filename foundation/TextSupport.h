#pragma once

#include "Status.h"

namespace kelo {

// Ok when this installation can read and write the files faithfully and sort
// names in Czech: ICU's Windows-1250 converter and Czech collation are both
// present. Otherwise the message, ready for the user, says what is missing.
// Every program checks it at start-up and refuses to run without it.
Status CheckTextSupport();

}  // namespace kelo
