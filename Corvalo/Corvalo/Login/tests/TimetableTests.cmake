# Tests of the timetable window, the entry road and the classroom search.
corvalo_add_test(TimetableTests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/TimetableFixture.h
        ${CMAKE_CURRENT_LIST_DIR}/TimetablePageRulesTests.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ClassroomEntryTests.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ClassroomSearchTests.cpp
        ${CMAKE_CURRENT_LIST_DIR}/TimetableWebTests.cpp
    LIBS CorvaloCore CorvaloSchool SchoolSockets Qt6::Test
    LABELS web)
target_include_directories(TimetableTests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/../../QVAppManager/QVNetwork/tests
    ${CMAKE_CURRENT_LIST_DIR}/../../QVAppManager/QVSocketLink/tests)
target_compile_definitions(TimetableTests PRIVATE CORVALO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
