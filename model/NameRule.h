#pragma once

#include <string_view>

#include "foundation/Status.h"

namespace kelo {

// The one rule for a name entering a base, wherever it comes from (the
// naming dialogs, a rename on the command line, an import, a merge): not
// empty, no control character (0x00–0x1F, 0x7F), no blanks at its ends,
// since "Bali " would stand beside "Bali" looking the same, and a text the
// Windows-1250 files give back as it was. Names already standing in a
// base's files are read as they are.

// The name without the blanks at its ends: spaces, TABs, line ends and the
// no-break spaces, as another tool's file pads a name. Other control
// characters stay, for the rule to refuse.
std::string_view TrimmedName(std::string_view name);

// Ok when the base's files can hold `name` and give it back unchanged: no
// control character ("<what> „…“ obsahuje řídicí znak U+0001"), every
// character in Windows-1250, and its Windows-1250 bytes not such as `check`
// takes for UTF-8 text. `what` names the kind of name ("Název objektu").
Status StorableName(std::string_view name, std::string_view what);

// The whole rule: Ok for a name that is not empty (unless `mayBeEmpty`, as
// an opposite pole may be), is storable (StorableName) and equals
// TrimmedName of itself; otherwise "<what> je prázdný", StorableName's
// refusal, or "<what> „…“ má mezery na začátku nebo na konci".
Status WellFormedName(std::string_view name, std::string_view what, bool mayBeEmpty = false);

// A name as a message quotes it: cut as EchoedText cuts it, each control
// character shown as U+FFFD, so a message never carries one to a terminal.
std::string QuotedName(std::string_view name);

}  // namespace kelo
