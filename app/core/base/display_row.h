// A row as the field display rules read it: numbers (a boolean reads 1 or
// 0), texts and flags of the columns of the row being shown, each none
// when the column is null or absent.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace platform {
class TDataSet;
}

namespace app {

class TLinhaExibida {
 public:
  virtual ~TLinhaExibida() = default;
  virtual std::optional<double> Numero(std::string_view coluna) const = 0;
  virtual std::optional<std::string> Texto(std::string_view coluna) const = 0;
  virtual std::optional<bool> Logico(std::string_view coluna) const = 0;
  // The row's position in the dataset's current order, 1 for the first.
  virtual int Posicao() const { return 0; }

  // A number with null as 0.
  double N(std::string_view coluna) const { return Numero(coluna).value_or(0); }
  // A flag with null as false.
  bool L(std::string_view coluna) const { return Logico(coluna).value_or(false); }
};

// A row of named values (the in-memory form tests and screens build).
class TLinhaValores : public TLinhaExibida {
 public:
  using TValor = std::variant<double, std::string, bool>;

  TLinhaValores() = default;
  TLinhaValores(std::initializer_list<std::pair<const std::string, TValor>> valores, int posicao = 0)
      : valores_(valores), posicao_(posicao) {}

  void Definir(const std::string& coluna, TValor valor) { valores_.insert_or_assign(coluna, std::move(valor)); }
  std::optional<double> Numero(std::string_view coluna) const override;
  std::optional<std::string> Texto(std::string_view coluna) const override;
  std::optional<bool> Logico(std::string_view coluna) const override;
  int Posicao() const override { return posicao_; }

 private:
  const TValor* Achar(std::string_view coluna) const;
  std::map<std::string, TValor, std::less<>> valores_;
  int posicao_ = 0;
};

// The current record of a dataset; fields are found by name.
class TLinhaDataSet : public TLinhaExibida {
 public:
  explicit TLinhaDataSet(platform::TDataSet& dataset) : dataset_(dataset) {}
  std::optional<double> Numero(std::string_view coluna) const override;
  std::optional<std::string> Texto(std::string_view coluna) const override;
  std::optional<bool> Logico(std::string_view coluna) const override;
  int Posicao() const override;

 private:
  platform::TDataSet& dataset_;
};

}  // namespace app
