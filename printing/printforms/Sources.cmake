# The print forms as the printing module knows them: their base, and the factory the printout
# modules register their print kinds with. Paths relative to printing/.
list(APPEND PRINTING_SOURCES
    printforms/src/PrintFactory.cpp
    printforms/src/TForm_PLVPrint.cpp
    include/printing/PrintFactory.h
    include/printing/TForm_PLVPrint.h)
list(APPEND PRINTING_TESTS
    printforms/tests/PrintFactoryTest.cpp)
