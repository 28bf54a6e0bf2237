// TEngineLocales: the engine object's locale list, name and ID
// conversions, character maps and the lock under which the process-wide
// formats are switched. TDataEngine derives from it.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/text/data_locale.h"
#include "engine/core/text/locale_settings.h"
#include "engine/core/text/string_list.h"

namespace rovida {

// The extra locale of the German phone-book sort order.
inline constexpr std::int32_t kGermanPhoneBookLocaleID = 66567;

class TEngineLocales {
 public:
  TEngineLocales() = default;
  virtual ~TEngineLocales() { FreeLocales(); }
  TEngineLocales(const TEngineLocales&) = delete;
  TEngineLocales& operator=(const TEngineLocales&) = delete;

  // Fills the list once: "ANSI Standard" first, the system's locales after
  // it sorted by name.
  void PopulateLocales();
  void FreeLocales() noexcept;

  bool IsValidLocale(std::int32_t LocaleID) const noexcept;
  bool IsValidLocaleConstant(std::string_view LocaleConstant) const;
  std::int32_t ConvertLocaleConstantToID(std::string_view LocaleConstant) const;
  std::string ConvertIDToLocaleConstant(std::int32_t LocaleID) const;
  // The map of the locale, or that of "ANSI Standard" for an unknown ID.
  pLocaleCharMap GetLocaleCharMap(std::int32_t LocaleID);
  // Clears List, then adds every locale name with its ID as the object.
  void GetLocaleNames(TStringList& List) const;

  void LockLocaleSettings() { FLocaleSection.lock(); }
  void UnlockLocaleSettings() { FLocaleSection.unlock(); }
  void GetDefaultLocaleSettings(std::int32_t LocaleID, TLocaleSettings& LocaleSettings) const;
  // Copy between the process-wide formats and a record; no locking here.
  void GetLocaleSettings(TLocaleSettings& LocaleSettings) const;
  void SetLocaleSettings(const TLocaleSettings& NewLocaleSettings);

  const std::vector<std::unique_ptr<TDataLocale>>& LocaleList() const noexcept {
    return FLocaleList;
  }

 protected:
  std::vector<std::unique_ptr<TDataLocale>> FLocaleList;
  std::mutex FLocaleSection;

 private:
  const TDataLocale* FindLocaleByName(std::string_view name) const;
};

}  // namespace rovida
