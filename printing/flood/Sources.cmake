# The flood report data: the NFIP forms' answers as ini text. Paths relative to printing/.
list(APPEND PRINTING_SOURCES
    flood/src/FloodIni.cpp
    flood/src/FloodKeyTables.cpp
    flood/src/FloodKeyTables.h
    include/printing/FloodIni.h)
list(APPEND PRINTING_TESTS
    flood/tests/FloodIniTest.cpp)
list(APPEND PRINTING_DEPENDS language)
list(APPEND PRINTING_TEST_DEPENDS claimdb)
