// Secrets in memory (certificate passwords, key material): a text that is
// overwritten before its memory is given back, so a password read from the
// settings does not linger in freed heap blocks.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Overwrites the bytes of the text (also its spare capacity) and empties it.
void ApagarSegredo(std::string& texto);

class TSegredo {
 public:
  TSegredo() = default;
  explicit TSegredo(std::string valor) : valor_(std::move(valor)) {}
  ~TSegredo() { ApagarSegredo(valor_); }
  TSegredo(const TSegredo&) = delete;
  TSegredo& operator=(const TSegredo&) = delete;

  const std::string& Texto() const { return valor_; }
  const char* c_str() const { return valor_.c_str(); }
  bool empty() const { return valor_.empty(); }
  std::size_t size() const { return valor_.size(); }

 private:
  std::string valor_;
};

}  // namespace platform
