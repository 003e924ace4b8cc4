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

# corvalo_link_own_code(<program> <library>)
# Builds into <program> the objects of <library> and of every library of this build that it links, so
# that the program loads none of the build's shared libraries; the libraries stay as they are for the
# tests. What those libraries link from outside the build, privately too, is read from the built
# libraries. Call it once the libraries have all their links.
function(corvalo_link_own_code program library)
    set(pending ${library})
    set(own)
    while(pending)
        list(POP_FRONT pending current)
        if(current IN_LIST own)
            continue()
        endif()
        list(APPEND own ${current})
        get_target_property(links ${current} LINK_LIBRARIES)
        foreach(link IN LISTS links)
            if(NOT TARGET ${link})
                continue()
            endif()
            get_target_property(imported ${link} IMPORTED)
            get_target_property(type ${link} TYPE)
            if(NOT imported AND type MATCHES "^(SHARED|STATIC|OBJECT)_LIBRARY$")
                list(APPEND pending ${link})
            endif()
        endforeach()
    endwhile()
    set(binaries)
    foreach(target IN LISTS own)
        target_sources(${program} PRIVATE $<TARGET_OBJECTS:${target}>)
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "SHARED_LIBRARY")
            list(APPEND binaries $<TARGET_FILE:${target}>)
        endif()
    endforeach()

    set(list ${CMAKE_CURRENT_BINARY_DIR}/${program}.libraries)
    add_custom_command(OUTPUT ${list}
        COMMAND ${PROJECT_SOURCE_DIR}/cmake/outside-libraries.sh ${CMAKE_BINARY_DIR} ${list} "." ${binaries}
        DEPENDS ${own} ${PROJECT_SOURCE_DIR}/cmake/outside-libraries.sh
        COMMENT "Listing the libraries ${program} links")
    add_custom_target(${program}_libraries DEPENDS ${list})
    add_dependencies(${program} ${program}_libraries)
    set_property(TARGET ${program} APPEND PROPERTY LINK_DEPENDS ${list})
    # The library itself gives the program's sources their include folders and the static libraries;
    # its own code comes from the objects, so the linker drops the shared libraries.
    target_link_options(${program} PRIVATE @${list} LINKER:--as-needed)
    target_link_libraries(${program} PRIVATE ${library})
    # Nothing it loads lives in the build tree, so the loader need not look there first for each library.
    set_target_properties(${program} PROPERTIES SKIP_BUILD_RPATH ON)
endfunction()
