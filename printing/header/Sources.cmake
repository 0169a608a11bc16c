# The estimate pages' custom header: the users' templates in Header.db drawn as rich text. Paths
# relative to printing/.
list(APPEND PRINTING_SOURCES
    include/printing/TForm_Header.h
    include/printing/StandardHeader.h
    header/src/CoverTemplatePage.cpp
    header/src/CoverTemplatePage.h
    header/src/Guarded.h
    header/src/StandardHeader.cpp
    header/src/TForm_Header.cpp
    header/src/TForm_HeaderEditor.cpp
    header/src/LockKeys.cpp
    header/src/Ruler.cpp
    header/src/Ruler.h)
list(APPEND PRINTING_DEPENDS richtext spell)
# The editor's lock-key indicators read X11's keyboard extension where there is one.
find_package(X11)
if(X11_FOUND AND X11_Xkb_FOUND)
    list(APPEND PRINTING_DEPENDS X11::X11)
    set_source_files_properties(header/src/LockKeys.cpp PROPERTIES COMPILE_DEFINITIONS HEADER_X11_LOCK_KEYS)
endif()
list(APPEND PRINTING_TESTS
    header/tests/HeaderEditorTest.cpp
    header/tests/HeaderTemplateTest.cpp
    header/tests/RtfText.h
    header/tests/StandardHeaderTest.cpp)
list(APPEND PRINTING_TEST_DEPENDS claimdb)
