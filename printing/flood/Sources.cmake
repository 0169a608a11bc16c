# The flood claims: the NFIP forms' answers as ini text, and the flood audit of the print screen
# with its report. Paths relative to printing/.
list(APPEND PRINTING_SOURCES
    flood/src/FloodAudit.cpp
    flood/src/FloodAuditReport.cpp
    flood/src/FloodIni.cpp
    flood/src/FloodKeyTables.cpp
    flood/src/FloodKeyTables.h
    include/printing/FloodAudit.h
    include/printing/FloodIni.h)
list(APPEND PRINTING_TESTS
    flood/tests/FloodAuditTest.cpp
    flood/tests/FloodIniTest.cpp)
list(APPEND PRINTING_DEPENDS language)
list(APPEND PRINTING_TEST_DEPENDS claimdb)
