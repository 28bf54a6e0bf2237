// The first position of a cursor that has just opened.
#pragma once

namespace rovida {

class TDataCursor;

// Sets the cursor before its first record reading that record alone: a
// statement opens its tables for every run, and a run of records read
// ahead there would mostly go unvisited (a look-up of one key needs none).
void SetOpenedCursorToBegin(TDataCursor& Cursor);

}  // namespace rovida
