# Source files compiled on their own in a unity build: each of them
# clashes with a neighbour of its batch in a way that its names of file
# scope do not show (those are kept apart by balcora_unity itself).
set(BALCORA_UNITY_ALONE
  app/views/shell/main_window.cpp
  engine/client/remotedata/remote_cursor.cpp
  engine/cursor/records/data_cursor_reserved_walk.cpp
  tests/fiscal/services/services_table_test.cpp
  tests/fiscal/xml/nfe_writer_taxes_test.cpp
  tests/fiscal/xml/nfe_writer_totals_test.cpp
  tests/fiscal/xml/nfe_writer_transport_payment_test.cpp
)
