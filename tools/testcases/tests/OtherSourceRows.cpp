// Rows made by a static object of another source file: whichever file's objects are made first,
// the table is read after both.
#include "OtherSourceRows.h"

const std::vector<std::string> otherSourceRows = {"north", "south", "east"};
