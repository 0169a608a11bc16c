# The report building blocks. Paths relative to printing/.
list(APPEND PRINTING_SOURCES
    include/printing/AuditMessageForm.h
    blocks/src/AuditMessageForm.cpp
    blocks/src/BlockDrawing.cpp
    blocks/src/ClaimFiles.cpp
    blocks/src/ClaimRow.cpp
    blocks/src/ClaimTexts.cpp
    blocks/src/Code39Width.cpp
    blocks/src/OwnerContractorBlocks.cpp
    blocks/src/ReportBlocks.cpp)
list(APPEND PRINTING_TESTS
    blocks/tests/BlocksFixture.cpp
    blocks/tests/ClaimFieldsTest.cpp
    blocks/tests/ClaimFilesTest.cpp
    blocks/tests/FooterTest.cpp
    blocks/tests/FormattersTest.cpp
    blocks/tests/HeaderBlocksTest.cpp
    blocks/tests/MessagesTest.cpp
    blocks/tests/PhoneBookTest.cpp
    blocks/tests/ReportMarginsTest.cpp)

# The test binary is made after the unit lists are read; its fixtures are claims databases that
# claimdb writes from the JSON descriptions, so link it once it exists.
function(printing_blocks_test_settings)
    if(TARGET printing_tests)
        target_link_libraries(printing_tests PRIVATE claimdb)
        target_compile_definitions(printing_tests PRIVATE
            BLOCKS_TEST_DIR="${CMAKE_CURRENT_SOURCE_DIR}/blocks/tests")
    endif()
endfunction()
cmake_language(DEFER CALL printing_blocks_test_settings)
