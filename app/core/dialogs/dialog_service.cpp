#include "app/core/dialogs/dialog_service.h"

namespace app {

namespace {

// Start-up without a screen (tools, tests that script nothing): every
// dialog closes as ESC.
class TSilentDialogs : public TDialogService {
 public:
  TDialogAnswer Show(const TDialogRequest&) override { return TDialogAnswer::Escape(); }
};

TSilentDialogs gSilent;
TDialogService* gCurrent = nullptr;

std::string Lookup(const std::map<std::string, std::string>& Values, const std::string& Name,
                   const std::string& Default) {
  auto found = Values.find(Name);
  return found == Values.end() ? Default : found->second;
}

}  // namespace

std::string TDialogRequest::Text(std::size_t Index) const { return Index < Texts.size() ? Texts[Index] : std::string(); }

std::string TDialogRequest::Value(const std::string& Name, const std::string& Default) const {
  return Lookup(Values, Name, Default);
}

std::string TDialogAnswer::Value(const std::string& Name, const std::string& Default) const {
  return Lookup(Values, Name, Default);
}

TDialogService& Dialogs() { return gCurrent != nullptr ? *gCurrent : gSilent; }

TDialogServiceScope::TDialogServiceScope(TDialogService& Service) : FPrevious(gCurrent) { gCurrent = &Service; }

TDialogServiceScope::~TDialogServiceScope() { gCurrent = FPrevious; }

}  // namespace app
