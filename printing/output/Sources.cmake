# The PDF output: a print list into its PDF file, the stored files' names and codes, and the native
# PDF pages put in place of their placeholders. Paths relative to printing/.
list(APPEND PRINTING_SOURCES
    output/src/APdf.cpp
    output/src/BackgroundPdfWriter.cpp
    output/src/PdfOutput.cpp
    include/printing/APdf.h
    include/printing/BackgroundPdfWriter.h
    include/printing/PdfOutput.h)
list(APPEND PRINTING_TESTS
    output/tests/APdfTest.cpp
    output/tests/BackgroundPdfWriterTest.cpp
    output/tests/ReportToPdfTest.cpp)
list(APPEND PRINTING_DEPENDS pdf)
