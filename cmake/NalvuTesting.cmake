# nalvu_add_test(NAME <name> SOURCES <files...> LIBS <targets...> [GUI] [LABELS <labels...>])
# Builds one GoogleTest executable, with the shared test support
# (tests/support), and registers its cases with CTest.
# Headless tests run with SDL's dummy video and audio drivers; GUI tests
# (which start their own Xvfb) get no driver override.
find_package(GTest REQUIRED)
include(GoogleTest)

function(nalvu_add_test)
    cmake_parse_arguments(T "GUI" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} nalvu_test_support GTest::gtest GTest::gtest_main)
    target_compile_definitions(${T_NAME} PRIVATE
        NALVU_SOURCE_DIR="${PROJECT_SOURCE_DIR}" NALVU_BINARY_DIR="${PROJECT_BINARY_DIR}")
    if(NOT T_GUI)
        # A list value cannot pass through gtest_discover_tests' PROPERTIES,
        # so headless tests (and their discovery) run through `cmake -E env`.
        set_property(TARGET ${T_NAME} PROPERTY CROSSCOMPILING_EMULATOR
            ${CMAKE_COMMAND} -E env SDL_VIDEO_DRIVER=dummy SDL_AUDIO_DRIVER=dummy)
    endif()
    gtest_discover_tests(${T_NAME}
        DISCOVERY_TIMEOUT 60
        PROPERTIES LABELS "${T_LABELS}" TIMEOUT 300)
endfunction()
