# The message box whose text is RTF. Paths relative to printing/.
list(APPEND PRINTING_SOURCES
    include/printing/RtfMessageDialog.h
    rtfdialog/src/RtfMessageDialog.cpp)
list(APPEND PRINTING_DEPENDS richtext)
list(APPEND PRINTING_TESTS
    rtfdialog/tests/RtfMessageDialogTest.cpp)
