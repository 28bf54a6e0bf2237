#include "engine/core/tables/data_directory.h"
#include "engine/core/tables/data_table.h"
#include "engine/core/base/error_codes.h"

namespace rovida {

const TDataPassword* TDataTable::CheckForDigest(const TDigestBytes& Value) const {
  return FDataDirectory.Passwords().FindPasswordByDigest(Value);
}

const TDataPassword* TDataTable::GetDataPassword(const std::string& Value) const {
  return FDataDirectory.Passwords().GetDataPassword(Value);
}

bool TDataTable::AskForPassword() { return FDataDirectory.Passwords().AskForPassword(); }

void TDataTable::VerifyDigest(const std::array<std::uint8_t, 16>& Value) {
  for (;;) {
    if (const TDataPassword* found = CheckForDigest(Value)) {
      FDataPassword.Copy(*found);
      return;
    }
    if (!AskForPassword()) RaiseTableError(ROVIDA_NOTSUFFTABLERIGHTS);
  }
}

void TDataTable::GetDigestForPassword(const std::string& Value, TDigestBytes& Digest) {
  for (;;) {
    if (const TDataPassword* found = GetDataPassword(Value)) {
      FDataPassword.Copy(*found);
      Digest = FDataPassword.StoredDigest();
      return;
    }
    if (!AskForPassword()) RaiseTableError(ROVIDA_NOTSUFFTABLERIGHTS);
  }
}

void TDataTable::UpdateDataHeader(std::int32_t NewLocaleID, std::uint16_t NewUserMajorVersion,
                                  std::uint16_t NewUserMinorVersion, bool NewEncrypted,
                                  const std::string& NewPassword,
                                  const std::string& NewDescription,
                                  std::int32_t NewIndexPageSize, std::int32_t NewBlobBlockSize,
                                  std::int32_t NewLastAutoIncID) {
  TDigestBytes digest{};
  if (NewEncrypted) GetDigestForPassword(NewPassword, digest);
  FDataFile->UpdateHeader(NewLocaleID, NewUserMajorVersion, NewUserMinorVersion, NewEncrypted,
                          digest, NewDescription, NewIndexPageSize, NewBlobBlockSize,
                          NewLastAutoIncID);
}

}  // namespace rovida
