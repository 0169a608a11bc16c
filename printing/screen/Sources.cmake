# The Global Print Screen: its print list in both modes, the interactive screen, its stored
# templates, the claim logo, the upload list and the attachment editor of the upload. Paths
# relative to printing/.
list(APPEND PRINTING_SOURCES
    screen/src/AttachmentEditor.cpp
    screen/src/PrintTemplateFile.cpp
    screen/src/TForm_GPrint.cpp
    screen/src/TForm_GPrintInteractive.cpp
    screen/src/TForm_GPrintLogo.cpp
    screen/src/TForm_GPrintScreen.cpp
    screen/src/TForm_GPrintTemplates.cpp
    screen/src/TForm_GPrintUpload.cpp
    screen/src/UploadList.cpp
    screen/src/UploadList.h
    include/printing/AttachmentEditor.h
    include/printing/PrintTemplateFile.h
    include/printing/TForm_GPrint.h)
list(APPEND PRINTING_TESTS
    screen/tests/InteractiveScreenTest.cpp
    screen/tests/PrintScreenProgramTest.cpp
    screen/tests/UploadListTest.cpp
    screen/tests/UploadScreenTest.cpp)
# The upload hands its PDF to the claim-exchange library.
list(APPEND PRINTING_DEPENDS plugins)
list(APPEND PRINTING_TEST_DEPENDS claimdb)
