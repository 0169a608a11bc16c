# The claim printer's driver: start-up, print screen, print forms, queue and archive. Paths relative to printing/.
list(APPEND PRINTING_SOURCES
    driver/src/APdf.cpp
    driver/src/Boxes.h
    driver/src/AttachmentEditor.cpp
    driver/src/ClaimArchive.cpp
    driver/src/FloodAudit.cpp
    driver/src/FloodAuditReport.cpp
    driver/src/PdfOutput.cpp
    driver/src/PrintFactory.cpp
    driver/src/PrintKinds.h
    driver/src/PrintQueue.cpp
    driver/src/PrintTemplateFile.cpp
    driver/src/TCmdLineRQXPrinter.cpp
    driver/src/TForm_GPrint.cpp
    driver/src/TForm_GPrintInteractive.cpp
    driver/src/TForm_GPrintLogo.cpp
    driver/src/TForm_GPrintScreen.cpp
    driver/src/TForm_GPrintTemplates.cpp
    driver/src/TForm_GPrintUpload.cpp
    driver/src/TForm_PLVPrint.cpp
    driver/src/TrackedBlocks.cpp
    driver/src/UploadList.cpp
    driver/src/UploadList.h
    include/printing/APdf.h
    include/printing/AttachmentEditor.h
    include/printing/ClaimArchive.h
    include/printing/FloodAudit.h
    include/printing/PdfOutput.h
    include/printing/PrintFactory.h
    include/printing/PrintQueue.h
    include/printing/PrintTemplateFile.h
    include/printing/TCmdLineRQXPrinter.h
    include/printing/TForm_GPrint.h
    include/printing/TForm_PLVPrint.h
    include/printing/TrackedBlocks.h)
list(APPEND PRINTING_TESTS
    driver/tests/APdfTest.cpp
    driver/tests/ClaimPrinterTest.cpp
    driver/tests/EndToEnd.cpp
    driver/tests/EndToEnd.h
    driver/tests/EnclosureTreeTest.cpp
    driver/tests/FileNamesTest.cpp
    driver/tests/FloodAuditTest.cpp
    driver/tests/InteractiveScreenTest.cpp
    driver/tests/InteractiveTestForms.cpp
    driver/tests/InteractiveTestForms.h
    driver/tests/PrintFactoryTest.cpp
    driver/tests/PrintScreenProgramTest.cpp
    driver/tests/ReportToPdfTest.cpp
    driver/tests/ScreenFixture.cpp
    driver/tests/ScreenFixture.h
    driver/tests/StoredDocumentTest.cpp
    driver/tests/TextCount.h
    driver/tests/TrackedBlocksTest.cpp
    driver/tests/UploadScreenTest.cpp
    driver/tests/UnattendedRunTest.cpp
    driver/tests/UploadListTest.cpp)
list(APPEND PRINTING_DEPENDS archive pdf plugins)
# The end-to-end tests run on claims databases that claimdb writes.
list(APPEND PRINTING_TEST_DEPENDS claimdb)
