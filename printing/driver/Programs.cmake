# The claim printer, and its test build: the same start-up with a small test printout module that
# registers a simple print form for the kinds of the unattended run. The test build is never installed.
add_executable(Halvorn_Quillstead driver/main.cpp)
project_target_settings(Halvorn_Quillstead)
target_link_libraries(Halvorn_Quillstead PRIVATE printing)

if(BUILD_TESTING)
    add_executable(Halvorn_Quillstead_test
        driver/tests/program/TestPrinterMain.cpp
        driver/tests/program/TestPrintouts.cpp
        driver/tests/program/TestPrintouts.h)
    project_target_settings(Halvorn_Quillstead_test)
    target_link_libraries(Halvorn_Quillstead_test PRIVATE printing)
    target_include_directories(Halvorn_Quillstead_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/driver/tests/program)
endif()

if(TARGET printing_tests)
    # The end-to-end tests run both programs as separate processes.
    add_dependencies(printing_tests Halvorn_Quillstead Halvorn_Quillstead_test)
    # The programs are built beside the test binary, in the folder ctest runs it in.
    target_compile_definitions(printing_tests PRIVATE
        CLAIM_PRINTER="./$<TARGET_FILE_NAME:Halvorn_Quillstead>"
        TEST_CLAIM_PRINTER="./$<TARGET_FILE_NAME:Halvorn_Quillstead_test>")
    test_path_definitions(printing_tests DRIVER_FIXTURE_DIR "${CMAKE_CURRENT_SOURCE_DIR}/driver/tests/fixtures")
endif()
