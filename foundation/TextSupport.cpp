/*
 * Combines the Windows-1250 converter check and the Czech collation check into one status: ok when
 * both pass, otherwise one message naming each failure, joined by "; ".
 */
#include "TextSupport.h"

#include "Cp1250.h"
#include "CzechCollation.h"
#include "foundation/Filled.h"
#include "foundation/MessageLanguage.h"

namespace kelo {

Status CheckTextSupport() {
  std::string problems;
  for (const Status& status : {CheckCp1250(), CheckCollation()})
    if (!status) problems += (problems.empty() ? "" : "; ") + status.message();
  if (problems.empty()) return Status::Ok();
  return Status::Error(
      Filled(Translated("KELO nemůže pracovat: %1. Doinstalujte úplná data knihovny ICU (balíček libicu)."), problems));
}

}  // namespace kelo
