/*
 * Exercises an owning list with an element type that counts its live instances, so the tests can
 * tell when removed items are really destroyed. The fixture resets that shared counter before each
 * test and joins the item names into one string, which lets a single comparison check both content
 * and order.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/balc_exception.h"
#include "platform/balc_object_list.h"

namespace platform {
namespace {

// Counts the live instances, so the tests see when the list frees them.
struct Rastreado {
  static inline int vivos = 0;
  std::string nome;
  // Copies would not pass through this constructor but would still be subtracted on destruction,
  // so the count holds only while items are not copied.
  Rastreado() { ++vivos; }
  ~Rastreado() { --vivos; }
};

class BalcObjectList : public ::testing::Test {
 protected:
  void SetUp() override { Rastreado::vivos = 0; }

  static std::string Nomes(const TBalcObjectList<Rastreado>& lista) {
    std::string nomes;
    for (int i = 0; i < lista.Count(); ++i) nomes += lista[i].nome;
    return nomes;
  }
};

TEST_F(BalcObjectList, NewAddInsertAndIndexing) {
  TBalcObjectList<Rastreado> lista;
  EXPECT_EQ(lista.Count(), 0);
  lista.New().nome = "a";
  lista.Add().nome = "c";
  // The index is the position the new item takes: 1 puts b between a and c, and an index equal to
  // Count() appends.
  lista.Insert(1).nome = "b";
  lista.Insert(0).nome = "0";
  lista.Insert(lista.Count()).nome = "z";
  EXPECT_EQ(Nomes(lista), "0abcz");
  EXPECT_EQ(&lista.Items(2), &lista[2]);
  EXPECT_EQ(Rastreado::vivos, 5);
}

TEST_F(BalcObjectList, OutOfRangeIndexesRaiseTheListError) {
  TBalcObjectList<Rastreado> lista;
  EXPECT_THROW(lista.Items(0), EListError);
  EXPECT_THROW(lista.Delete(0), EListError);
  lista.New();
  lista.New();
  const auto& constante = lista;
  for (int indice : {-1, 2, 3}) {
    EXPECT_THROW(lista.Items(indice), EListError) << indice;
    EXPECT_THROW(lista[indice], EListError) << indice;
    EXPECT_THROW(constante.Items(indice), EListError) << indice;
    EXPECT_THROW(lista.Delete(indice), EListError) << indice;
  }
  EXPECT_THROW(lista.Insert(-1), EListError);
  // With two items, 2 is still a valid place to insert, so 3 is the first index refused, while
  // Items already refuses 2.
  EXPECT_THROW(lista.Insert(3), EListError);
  EXPECT_EQ(lista.Count(), 2);
  try {
    lista.Items(2);
  } catch (const EBalcException& e) {
    EXPECT_STREQ(e.what(), "List index out of bounds (2)");
  }
}

TEST_F(BalcObjectList, DeleteClearAndDestructionFreeTheItems) {
  {
    TBalcObjectList<Rastreado> lista;
    for (const char* nome : {"a", "b", "c", "d"}) lista.New().nome = nome;
    lista.Delete(1);
    EXPECT_EQ(Nomes(lista), "acd");
    EXPECT_EQ(Rastreado::vivos, 3);
    lista.Clear();
    EXPECT_EQ(lista.Count(), 0);
    EXPECT_EQ(Rastreado::vivos, 0);
    lista.New();
    lista.New();
  }
  // The two items added after Clear are freed by the destructor of the list.
  EXPECT_EQ(Rastreado::vivos, 0);
}

TEST_F(BalcObjectList, ItemsKeepTheirAddressWhenTheListGrows) {
  TBalcObjectList<Rastreado> lista;
  Rastreado& primeiro = lista.New();
  for (int i = 0; i < 100; ++i) lista.New();
  // A reference from New survives a hundred later additions, so callers can go on filling an item
  // while the list grows.
  EXPECT_EQ(&primeiro, &lista[0]);
}

}  // namespace
}  // namespace platform
