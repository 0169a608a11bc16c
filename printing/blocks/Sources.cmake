# The report building blocks. Paths relative to printing/.
list(APPEND PRINTING_SOURCES
    include/printing/AuditMessageForm.h
    blocks/src/AuditMessageForm.cpp
    blocks/src/BlockDrawing.cpp
    blocks/src/ClaimFiles.cpp
    blocks/src/ClaimRow.cpp
    blocks/src/ClaimTexts.cpp
    blocks/src/OwnerContractorBlocks.cpp
    blocks/src/ReportBlocks.cpp)
list(APPEND PRINTING_TESTS
    blocks/tests/BlocksFixture.cpp
    blocks/tests/ClaimFieldsTest.cpp
    blocks/tests/ClaimFilesTest.cpp
    blocks/tests/DemoHeaderBlocksTest.cpp
    blocks/tests/FooterTest.cpp
    blocks/tests/FormattersTest.cpp
    blocks/tests/HeaderBlocksTest.cpp
    blocks/tests/MessagesTest.cpp
    blocks/tests/PhoneBookTest.cpp
    blocks/tests/ReportMarginsTest.cpp)

# The fixtures are claims databases that claimdb writes from the JSON descriptions.
list(APPEND PRINTING_TEST_DEPENDS claimdb)
