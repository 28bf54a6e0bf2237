// The shop's secrets: sealed under their column's label, opened back, clear
// older values passed through, a wrong label or key refused.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

#include "app/core/services/shop_secrets.h"
#include "fiscal/model/codes/dfe_exception.h"
#include "tests/support/temp_folder.h"

namespace app {
namespace {

// Each test gets its own folder and starts without the key variable in the environment. The
// variable is cleared before and after, because one inherited from the shell or left by another
// test would change which key seals the values.
class ShopSecretsTest : public ::testing::Test {
 protected:
  void SetUp() override { ::unsetenv("BALCORA_SETTINGS_KEY"); }
  void TearDown() override { ::unsetenv("BALCORA_SETTINGS_KEY"); }
  test_support::TempFolder Pasta;
};

TEST_F(ShopSecretsTest, SealedValuesOpenUnderTheirOwnLabelOnly) {
  const TSegredosLoja segredos(Pasta.Text());
  const std::string selado = segredos.Selar("s3nh'a;--", "confignf.senha");
  EXPECT_TRUE(TSegredosLoja::Selado(selado));
  EXPECT_EQ(selado.find("s3nh"), std::string::npos);
  EXPECT_LE(selado.size(), 255u);
  EXPECT_EQ(segredos.Abrir(selado, "confignf.senha"), "s3nh'a;--");
  // A fixed-width column gives the value back padded.
  EXPECT_EQ(segredos.Abrir(selado + "     ", "confignf.senha"), "s3nh'a;--");
  // The label is bound into the sealed value. Text copied from one column to another is refused
  // with an exception and does not open as a wrong value.
  EXPECT_THROW(segredos.Abrir(selado, "confignf.nfce_token"), fiscal::EBalcDFeException);
  EXPECT_EQ(segredos.Selar("", "confignf.senha"), "");
}

TEST_F(ShopSecretsTest, ClearOlderValuesPassThroughAndAnotherKeyRefuses) {
  const TSegredosLoja segredos(Pasta.Text());
  EXPECT_FALSE(TSegredosLoja::Selado("1234"));
  // A value without the sealed form comes back as it is, whatever the label, so shops with older
  // clear settings keep working.
  EXPECT_EQ(segredos.Abrir("1234", "confignf.senha"), "1234");
  const std::string selado = segredos.Selar("CSC-TOKEN-0001", "confignf.nfce_token");
  ::setenv("BALCORA_SETTINGS_KEY", "a chave compartilhada da loja", 1);
  // The variable was set after the object was built, and it still takes effect: the key is looked
  // up at the call, not kept from construction.
  EXPECT_THROW(segredos.Abrir(selado, "confignf.nfce_token"), fiscal::EBalcDFeException);
  const std::string compartilhado = segredos.Selar("CSC-TOKEN-0001", "confignf.nfce_token");
  // With the shared key set, the folder plays no part in the key, so an object on another folder
  // opens the value.
  EXPECT_EQ(TSegredosLoja(Pasta.Text() + "/outra").Abrir(compartilhado, "confignf.nfce_token"),
            "CSC-TOKEN-0001");
}

}  // namespace
}  // namespace app
