/*
 * Keeps the list of locales and answers look-ups by name and by ID. PopulateLocales rebuilds the
 * list from the platform, and the look-ups scan it from the front. Its first entry is the fixed
 * byte-order locale, which also serves as the fallback for character maps. Format settings are not
 * held here but passed to and from the shared current settings.
 */
#include "engine/core/text/engine_locales.h"

#include <algorithm>
#include <charconv>

#include "engine/core/text/nls_locale_compare.h"
#include "engine/core/text/nls_locale_table.h"

namespace rovida {

namespace {

constexpr std::size_t kMaxShortString = 255;

std::string Cut(std::string text) {
  if (text.size() > kMaxShortString) text.resize(kMaxShortString);
  return text;
}

}  // namespace

void TEngineLocales::PopulateLocales() {
  // Refilling destroys the old entries, so locale and character-map pointers taken from them
  // earlier no longer hold.
  FreeLocales();
  for (const std::string& text : platform::EnumSystemLocalesA()) {
    // The language ID is the last four figures of the eight.
    if (text.size() < 8) continue;
    std::int32_t id = 0;
    const char* first = text.data() + 4;
    const auto r = std::from_chars(first, first + 4, id, 16);
    // All four figures must be hexadecimal: "00000409" gives 0x0409, and a text that stops parsing
    // early is skipped.
    if (r.ec != std::errc() || r.ptr != first + 4) continue;
    const std::string short_name = platform::GetLocaleInfoA(id, platform::LOCALE_SABBREVLANGNAME);
    if (short_name.empty()) continue;
    auto locale = std::make_unique<TDataLocale>(this);
    locale->FID = id;
    locale->FName = Cut(platform::GetLocaleInfoA(id, platform::LOCALE_SLANGUAGE));
    locale->FShortName = Cut(short_name);
    FLocaleList.push_back(std::move(locale));
    // The low 10 bits are the primary language and the next 6 the sublanguage. 0x0407 splits into
    // 7 and 1, and that German locale gets a second entry for phone book order.
    const std::int32_t primary = id & 0x3FF;
    const std::int32_t sub = (id >> 10) & 0x3F;
    if (primary == 7 && sub == 1) {
      auto phone_book = std::make_unique<TDataLocale>(this);
      phone_book->FID = kGermanPhoneBookLocaleID;
      phone_book->FName = "German (German Phone Book)";
      phone_book->FShortName = "DEP";
      FLocaleList.push_back(std::move(phone_book));
    }
  }
  std::stable_sort(FLocaleList.begin(), FLocaleList.end(),
                   [](const auto& a, const auto& b) { return CompareLocaleNames(*a, *b) < 0; });
  auto ansi = std::make_unique<TDataLocale>(this);
  ansi->FID = kAnsiStandardLocale;
  ansi->FName = kAnsiStandardName;
  ansi->FShortName = kAnsiStandardShortName;
  // Inserted after the sort so that it stays first whatever its name; GetLocaleCharMap depends on
  // this.
  FLocaleList.insert(FLocaleList.begin(), std::move(ansi));
}

void TEngineLocales::FreeLocales() noexcept {
  while (!FLocaleList.empty()) FLocaleList.pop_back();
}

bool TEngineLocales::IsValidLocale(std::int32_t LocaleID) const noexcept {
  // Asks for installed locales and does not search the list, so it works before PopulateLocales.
  return LocaleID == 0 || IsInstalledLocale(LocaleID);
}

const TDataLocale* TEngineLocales::FindLocaleByName(std::string_view name) const {
  const std::int32_t user = platform::GetUserDefaultLCID();
  for (const auto& locale : FLocaleList) {
    // Case is ignored here, unlike in the sort, and the first match wins.
    if (LocaleCompareStr(user, locale->FName, name, true) == 0) return locale.get();
  }
  return nullptr;
}

bool TEngineLocales::IsValidLocaleConstant(std::string_view LocaleConstant) const {
  return FindLocaleByName(LocaleConstant) != nullptr;
}

std::int32_t TEngineLocales::ConvertLocaleConstantToID(std::string_view LocaleConstant) const {
  const TDataLocale* locale = FindLocaleByName(LocaleConstant);
  // An unknown name gives 0, which is also the ID of "ANSI Standard"; IsValidLocaleConstant tells
  // the two apart.
  return locale ? locale->FID : 0;
}

std::string TEngineLocales::ConvertIDToLocaleConstant(std::int32_t LocaleID) const {
  for (const auto& locale : FLocaleList) {
    if (locale->FID == LocaleID) return locale->FName;
  }
  return {};
}

pLocaleCharMap TEngineLocales::GetLocaleCharMap(std::int32_t LocaleID) {
  for (const auto& locale : FLocaleList) {
    if (locale->FID == LocaleID) return locale->GetCharMap();
  }
  // An ID not in the list gets the byte-order map of the first entry, so the result is never null.
  if (!FLocaleList.empty()) return FLocaleList.front()->GetCharMap();
  // Not populated yet: the byte order of "ANSI Standard".
  static const TLocaleCharMap identity = BuildLocaleCharMap(kAnsiStandardLocale);
  return &identity;
}

void TEngineLocales::GetLocaleNames(TStringList& List) const {
  List.Clear();
  for (const auto& locale : FLocaleList) List.AddObject(locale->FName, locale->FID);
}

void TEngineLocales::GetDefaultLocaleSettings(std::int32_t LocaleID,
                                              TLocaleSettings& LocaleSettings) const {
  // The namespace is needed: without it the name would find this member and call itself without
  // end.
  rovida::GetDefaultLocaleSettings(LocaleID, LocaleSettings);
}

void TEngineLocales::GetLocaleSettings(TLocaleSettings& LocaleSettings) const {
  LocaleSettings = CurrentFormatSettings();
}

void TEngineLocales::SetLocaleSettings(const TLocaleSettings& NewLocaleSettings) {
  // This replaces the settings that CurrentFormatSettings hands out, so its other users can see
  // the change too.
  CurrentFormatSettings() = NewLocaleSettings;
}

}  // namespace rovida
