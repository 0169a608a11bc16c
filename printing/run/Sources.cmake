# The unattended run: the claim printer's start-up, the run's documents into PDFs and queue rows,
# the print queue, the claim archive and the tracked memory blocks of the enclosure tree. Paths
# relative to printing/.
list(APPEND PRINTING_SOURCES
    run/src/ClaimArchive.cpp
    run/src/PrintQueue.cpp
    run/src/TCmdLineRQXPrinter.cpp
    run/src/TrackedBlocks.cpp
    run/src/UnattendedRun.cpp
    include/printing/ClaimArchive.h
    include/printing/PrintQueue.h
    include/printing/TCmdLineRQXPrinter.h
    include/printing/TrackedBlocks.h
    include/printing/UnattendedRun.h)
list(APPEND PRINTING_TESTS
    run/tests/ClaimPrinterTest.cpp
    run/tests/EnclosureTreeTest.cpp
    run/tests/FileNamesTest.cpp
    run/tests/StoredDocumentTest.cpp
    run/tests/TrackedBlocksTest.cpp
    run/tests/UnattendedRunStepsTest.cpp
    run/tests/UnattendedRunTest.cpp)
list(APPEND PRINTING_DEPENDS archive)
# The end-to-end tests run on claims databases that claimdb writes.
list(APPEND PRINTING_TEST_DEPENDS claimdb)
