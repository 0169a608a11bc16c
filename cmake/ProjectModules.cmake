# Warnings, module libraries and their test binaries, the same for every module.

set(PROJECT_WARNINGS
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wsuggest-override
    -Wimplicit-fallthrough -Wformat=2 -Wundef -Wold-style-cast)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # -Wrestrict: g++ 12 at -O3 reports overlapping memcpy inside std::string's own appends (GCC bug 105329).
    list(APPEND PROJECT_WARNINGS -Wduplicated-cond -Wlogical-op -Wno-restrict)
    # Compiled in batches, a source file is an included file to g++, which then takes a private
    # (anonymous-namespace) member type of the file's own class for a header's leak.
    if(CMAKE_UNITY_BUILD)
        list(APPEND PROJECT_WARNINGS -Wno-subobject-linkage)
    endif()
endif()
set(CONVERSION_WARNINGS -Wconversion -Wsign-conversion)

# The test command turns warnings into errors; a user's, a packager's or a newer compiler's build
# must never stop on one.
option(WARNINGS_AS_ERRORS "Treat the project's warnings as errors" OFF)

# Our own targets: the project's warnings, and no cp1252 byte ever becomes a QString behind our back.
function(project_target_settings target)
    cmake_parse_arguments(ARG "CONVERSION" "" "" ${ARGN})
    target_compile_options(${target} PRIVATE ${PROJECT_WARNINGS})
    if(ARG_CONVERSION)
        target_compile_options(${target} PRIVATE ${CONVERSION_WARNINGS})
    endif()
    set_target_properties(${target} PROPERTIES COMPILE_WARNING_AS_ERROR ${WARNINGS_AS_ERRORS})
    target_compile_definitions(${target} PRIVATE QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_CAST_FROM_BYTEARRAY)
endfunction()

# add_module(name SOURCES ... DEPENDS ... [CONVERSION])
# A static library with include/ public and src/ private.
function(add_module name)
    cmake_parse_arguments(ARG "CONVERSION" "" "SOURCES;DEPENDS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
                                       PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
    fuzzing_coverage(${name})
    use_shared_headers(${name} module)
    if(ARG_CONVERSION)
        project_target_settings(${name} CONVERSION)
    else()
        project_target_settings(${name})
    endif()
endfunction()

# Test sources hold most of the compile time (GoogleTest's and Qt's templates under the sanitizers):
# they build unoptimised, at half the compile time of -Og; the code under test keeps the build
# type's optimisation, so the tests run hardly slower.
set(TEST_COMPILE_OPTIONS -O0)
# Under clang's sanitizers the tests and benchmarks leave the inside of installed libraries'
# headers unchecked by UndefinedBehaviorSanitizer (unchecked-headers.txt says which and why); their
# own code and the code under test keep every check, and AddressSanitizer instruments all of it.
set(UNCHECKED_HEADERS_OPTIONS "")
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND (ENABLE_SANITIZERS OR ENABLE_FUZZERS))
    set(UNCHECKED_HEADERS_OPTIONS "-fsanitize-ignorelist=${CMAKE_CURRENT_LIST_DIR}/unchecked-headers.txt")
    list(APPEND TEST_COMPILE_OPTIONS ${UNCHECKED_HEADERS_OPTIONS})
endif()
# A sanitizer build only checks that the benchmarks build (their figures come from a release build):
# unoptimised, they compile in half the time.
set(BENCHMARK_SANITIZER_OPTIONS -O0 ${UNCHECKED_HEADERS_OPTIONS})

# add_module_tests(module SOURCES ... [DEPENDS ...])
# One GoogleTest binary per module; tests may include the module's src/.
function(add_module_tests module)
    if(NOT BUILD_TESTING)
        return()
    endif()
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
    set(target ${module}_tests)
    add_executable(${target} ${ARG_SOURCES})
    target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    target_link_libraries(${target} PRIVATE ${module} ${ARG_DEPENDS} testcases GTest::gtest GTest::gtest_main GTest::gmock)
    project_target_settings(${target})
    target_compile_options(${target} PRIVATE ${TEST_COMPILE_OPTIONS})
    use_shared_headers(${target} test)
    test_path_definitions(${target}
        TEST_SOURCE_DIR "${CMAKE_CURRENT_SOURCE_DIR}/tests"
        PROJECT_SOURCE_DIR "${PROJECT_SOURCE_DIR}")
    add_test_shards(${target})
endfunction()

# A test binary runs as TEST_SHARDS ctest entries, each a slice of its tests (GoogleTest's own
# sharding). One process per test would start the sanitizers, Qt and fontconfig 1,600 times; the
# slices keep both cores busy. A single test still runs with the binary and --gtest_filter.
set(TEST_SHARDS 3 CACHE STRING "ctest entries per test binary")
function(add_test_shards target)
    math(EXPR last "${TEST_SHARDS} - 1")
    foreach(index RANGE ${last})
        add_test(NAME ${target}.${index} COMMAND ${target} --gtest_brief=1)
        set_tests_properties(${target}.${index} PROPERTIES
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${TEST_SHARDS};GTEST_SHARD_INDEX=${index}")
    endforeach()
endfunction()

# benchmark_settings(target): a benchmark defined beside its module compiles as those in bench/
# do: with the benchmarks' sanitizer-build options and their precompiled header (made at the top).
function(benchmark_settings target)
    project_target_settings(${target})
    if(ENABLE_SANITIZERS)
        target_compile_options(${target} PRIVATE ${BENCHMARK_SANITIZER_OPTIONS})
    endif()
    use_shared_headers(${target} bench)
endfunction()

# test_runs(target needed...): the test binary runs these programs or loads these plugins, so
# building it builds them. Under Ninja they are asked of its link step only: as a target
# dependency they held back the compile of its sources until they and every library they link
# were built, and on two cores the largest test sources then compiled last, one core idle. Other
# generators cannot build another target's file from a file dependency, so they keep the target one.
function(test_runs target)
    if(CMAKE_GENERATOR MATCHES "Ninja")
        foreach(needed IN LISTS ARGN)
            set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS $<TARGET_FILE:${needed}>)
        endforeach()
    else()
        add_dependencies(${target} ${ARGN})
    endif()
endfunction()

# test_path_definitions(target NAME PATH [NAME PATH ...])
# Folders and files a test binary reads, as string macros relative to the folder ctest runs it in
# (the binary's own build folder). Absolute paths would differ between clones, and so would every
# test compile command: a clone of the tree could never reuse the compiler cache.
function(test_path_definitions target)
    get_target_property(binary_dir ${target} BINARY_DIR)
    set(arguments ${ARGN})
    while(arguments)
        list(POP_FRONT arguments name path)
        file(RELATIVE_PATH relative "${binary_dir}" "${path}")
        if(relative STREQUAL "")
            set(relative ".")
        endif()
        target_compile_definitions(${target} PRIVATE ${name}="${relative}")
    endwhile()
endfunction()

# link_qt_test(target): QtTest without the absolute source and build folders its package defines
# for QFINDTESTDATA (unused here), for the same reason as test_path_definitions.
function(link_qt_test target)
    target_link_libraries(${target} PRIVATE Qt6::Core $<TARGET_FILE:Qt6::Test>)
    target_include_directories(${target} SYSTEM PRIVATE $<TARGET_PROPERTY:Qt6::Test,INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE QT_TESTLIB_LIB)
endfunction()

# add_fuzzer(name SOURCES ... DEPENDS ...): built only in the clang fuzzing configuration.
function(add_fuzzer name)
    if(NOT ENABLE_FUZZERS)
        return()
    endif()
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${ARG_DEPENDS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzzers)
    add_dependencies(fuzzers ${name})
endfunction()

# The fuzz targets land in one folder, where scripts/test.sh finds and runs them. Every module
# library carries libFuzzer's coverage hooks, so the same build serves the tests and the fuzz
# targets: the test binaries link no libFuzzer, and the sanitizer runtime answers the hooks there.
# Only the libraries need the hooks: the fuzzers run no test, benchmark or program source, and
# the hooks cost those a sixth of their compile time.
if(ENABLE_FUZZERS)
    add_compile_options(-fsanitize=address,undefined)
    add_link_options(-fsanitize=address,undefined)
    add_custom_target(fuzzers)
endif()
function(fuzzing_coverage target)
    if(ENABLE_FUZZERS)
        target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
    endif()
endfunction()

# Shared precompiled headers. Every test batch parsed GoogleTest's, Qt's and the standard
# library's headers again, a sixth of its compile time; one precompiled header per kind of
# target (libraries, tests, benchmarks: each kind compiles with its own optimisation and
# instrumentation, which a precompiled header must match) is parsed once and read by all.
# A header they hold is visible to every source that uses them, so a file-by-file build
# (-DCMAKE_UNITY_BUILD=OFF, the check for a missing include) goes without them.
option(PRECOMPILED_HEADERS "Share precompiled standard, Qt and GoogleTest headers" ${CMAKE_UNITY_BUILD})

set(SHARED_STD_HEADERS
    <algorithm> <array> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <filesystem> <fstream>
    <functional> <iterator> <map> <memory> <optional> <set> <sstream> <stdexcept> <string>
    <string_view> <utility> <vector>)
set(SHARED_QT_HEADERS
    <QApplication> <QCheckBox> <QComboBox> <QImage> <QLabel> <QLineEdit> <QPainter>
    <QPushButton> <QString> <QTextDocument>)

# add_shared_headers(kind HEADERS ... [DEPENDS ...] [OPTIONS ...] [FUZZING_COVERAGE]): the
# target <kind>_shared_headers whose precompiled header the targets of that kind reuse; it takes
# the flags of the folder it is made in, so it is made where they are made.
function(add_shared_headers kind)
    if(NOT PRECOMPILED_HEADERS)
        return()
    endif()
    cmake_parse_arguments(ARG "FUZZING_COVERAGE" "" "HEADERS;DEPENDS;OPTIONS" ${ARGN})
    set(anchor ${kind}_shared_headers)
    set(source "${CMAKE_CURRENT_BINARY_DIR}/${anchor}.cpp")
    file(CONFIGURE OUTPUT "${source}" CONTENT "// The precompiled header of ${kind} targets is built with this file's flags.\n")
    add_library(${anchor} OBJECT "${source}")
    # Qt's include folders without Qt's definitions: the header holds no QtTest, the one Qt
    # header that reads which Qt modules a target links.
    target_include_directories(${anchor} SYSTEM PRIVATE $<TARGET_PROPERTY:Qt6::Widgets,INTERFACE_INCLUDE_DIRECTORIES>)
    target_link_libraries(${anchor} PRIVATE Qt6::Core ${ARG_DEPENDS})
    target_compile_options(${anchor} PRIVATE -fPIC ${ARG_OPTIONS})
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        # Without its time stamp the header's users can come from the compiler cache.
        target_compile_options(${anchor} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
    endif()
    project_target_settings(${anchor})
    if(ARG_FUZZING_COVERAGE)
        fuzzing_coverage(${anchor})
    endif()
    target_precompile_headers(${anchor} PRIVATE ${ARG_HEADERS})
    set_target_properties(${anchor} PROPERTIES AUTOMOC OFF)
endfunction()

# use_shared_headers(target kind): the target reads the precompiled header of its kind. Every
# reader compiles position-independent, as the header was (Qt asks it of most targets anyway),
# and links QtCore: a source that reads Qt's headers refers to the Qt version it was built with.
function(use_shared_headers target kind)
    if(NOT PRECOMPILED_HEADERS)
        return()
    endif()
    target_compile_options(${target} PRIVATE -fPIC)
    target_link_libraries(${target} PRIVATE Qt6::Core)
    target_precompile_headers(${target} REUSE_FROM ${kind}_shared_headers)
endfunction()

# Qt's moc runs only for the targets that declare a Qt object, gadget or namespace: a target's
# moc step scans its sources, asks the compiler for its definitions and compiles a file of its
# own even when it finds nothing, and 105 of 118 targets found nothing. moc looks at a target's
# listed files and at the header beside each source with its name; so does this.
function(moc_only_where_needed directory)
    get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(automoc ${target} AUTOMOC)
        if(NOT automoc)
            continue()
        endif()
        get_target_property(sources ${target} SOURCES)
        get_target_property(source_dir ${target} SOURCE_DIR)
        set(needed OFF)
        foreach(source IN LISTS sources)
            if(source MATCHES "^\\$<")
                continue()
            endif()
            cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${source_dir}" NORMALIZE OUTPUT_VARIABLE path)
            cmake_path(REPLACE_EXTENSION path LAST_ONLY ".h" OUTPUT_VARIABLE header)
            foreach(file IN ITEMS "${path}" "${header}")
                if(EXISTS "${file}" AND NOT IS_DIRECTORY "${file}")
                    file(STRINGS "${file}" declarations REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE|Q_PLUGIN_METADATA")
                    if(declarations)
                        set(needed ON)
                        break()
                    endif()
                endif()
            endforeach()
            if(needed)
                break()
            endif()
        endforeach()
        if(NOT needed)
            set_target_properties(${target} PROPERTIES AUTOMOC OFF)
        endif()
    endforeach()
    get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
    foreach(subdirectory IN LISTS subdirectories)
        moc_only_where_needed(${subdirectory})
    endforeach()
endfunction()
