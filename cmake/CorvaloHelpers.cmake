# Build helpers shared by every folder.

function(corvalo_apply_sanitizer)
    if(CORVALO_FUZZ)
        if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
            message(FATAL_ERROR "CORVALO_FUZZ needs clang: CC=clang CXX=clang++")
        endif()
        if(NOT CORVALO_SANITIZE STREQUAL "address")
            message(FATAL_ERROR "CORVALO_FUZZ needs -DCORVALO_SANITIZE=address")
        endif()
        # Coverage for libFuzzer in every library; the fuzz targets link its driver.
        add_compile_options(-fsanitize=fuzzer-no-link)
    endif()
    if(CORVALO_SANITIZE STREQUAL "address")
        add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -D_GLIBCXX_ASSERTIONS)
        add_link_options(-fsanitize=address,undefined)
    elseif(CORVALO_SANITIZE STREQUAL "thread")
        add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
        add_link_options(-fsanitize=thread)
    elseif(NOT CORVALO_SANITIZE STREQUAL "")
        message(FATAL_ERROR "CORVALO_SANITIZE must be empty, address or thread")
    endif()
endfunction()

# corvalo_add_test(<name> SOURCES <files...> LIBS <targets...> [LABELS <labels...>] [WEB])
# One GoogleTest binary; its cases are discovered when CTest runs, so each case is its own CTest test.
# WEB marks a binary that starts Qt WebEngine (see tests/support/AsanWebOptions.cpp).
function(corvalo_add_test name)
    cmake_parse_arguments(T "WEB" "" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    if(T_WEB AND CORVALO_SANITIZE STREQUAL "address")
        target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/AsanWebOptions.cpp)
    endif()
    target_link_libraries(${name} PRIVATE CorvaloTestMain ${T_LIBS})
    set(labels ${T_LABELS})
    if(NOT labels)
        set(labels unit)
    endif()
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES TIMEOUT 180 LABELS "${labels}")
endfunction()

# corvalo_add_benchmark(<name> SOURCES <files...> LIBS <targets...>)
function(corvalo_add_benchmark name)
    cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${B_SOURCES})
    target_link_libraries(${name} PRIVATE benchmark::benchmark ${B_LIBS})
    set_property(GLOBAL APPEND PROPERTY CORVALO_BENCHMARKS ${name})
endfunction()
