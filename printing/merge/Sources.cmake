# Merge fields: the evaluator, the catalogue of built-in codes and the selection dialog. Paths
# relative to printing/.
list(APPEND PRINTING_SOURCES
    include/printing/MergeFields.h
    include/printing/TSelectFieldDlg.h
    merge/src/MergeCatalogue.cpp
    merge/src/MergeCatalogue.h
    merge/src/MergeFields.cpp
    merge/src/TSelectFieldDlg.cpp)
list(APPEND PRINTING_TESTS
    merge/tests/MergeFieldsTest.cpp
    merge/tests/MergeFixture.cpp
    merge/tests/MergeFixture.h
    merge/tests/SelectFieldDlgTest.cpp
    merge/tests/StoredTextTest.cpp)
# The fixtures are claims databases that claimdb writes from the JSON descriptions.
list(APPEND PRINTING_TEST_DEPENDS claimdb)
