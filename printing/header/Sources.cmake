# The estimate pages' custom header: the users' templates in Header.db drawn as rich text. Paths
# relative to printing/.
list(APPEND PRINTING_SOURCES
    include/printing/TForm_Header.h
    include/printing/StandardHeader.h
    header/src/StandardHeader.cpp
    header/src/TForm_Header.cpp
    header/src/TForm_HeaderEditor.cpp)
list(APPEND PRINTING_DEPENDS richtext spell)
list(APPEND PRINTING_TESTS
    header/tests/HeaderEditorTest.cpp
    header/tests/HeaderTemplateTest.cpp
    header/tests/StandardHeaderTest.cpp)
list(APPEND PRINTING_TEST_DEPENDS claimdb)
