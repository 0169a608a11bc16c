# The report system, its setup dialog, print defaults and report queue. Paths relative to printing/.
list(APPEND PRINTING_SOURCES
    include/printing/ReportOutput.h
    include/printing/ReportQueue.h
    include/printing/TDBReportSystem.h
    include/printing/TMTSetupForm.h
    include/printing/TPlovexReportForm.h
    reportsystem/src/ReportOutput.cpp
    reportsystem/src/ReportPreview.cpp
    reportsystem/src/ReportPreview.h
    reportsystem/src/ReportQueue.cpp
    reportsystem/src/ReportStatus.cpp
    reportsystem/src/ReportStatus.h
    reportsystem/src/TDBReportSystem.cpp
    reportsystem/src/TMTSetupForm.cpp
    reportsystem/src/TPlovexReportForm.cpp)
list(APPEND PRINTING_TESTS
    reportsystem/tests/DestinationTest.cpp
    reportsystem/tests/FormShotsTest.cpp
    reportsystem/tests/PlovexReportFormTest.cpp
    reportsystem/tests/ReportQueueTest.cpp
    reportsystem/tests/ReportSystemFixture.cpp
    reportsystem/tests/ReportSystemFixture.h
    reportsystem/tests/SetupFormTest.cpp)
