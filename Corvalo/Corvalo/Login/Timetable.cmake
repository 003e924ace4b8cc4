# The timetable window, the classroom entry road and the classroom search (in CorvaloCore for now).
target_sources(CorvaloCore PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/QVClassroomEntry.h
    ${CMAKE_CURRENT_LIST_DIR}/QVClassroomEntry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QVClassroomSearch.h
    ${CMAKE_CURRENT_LIST_DIR}/QVClassroomSearch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QVClassroomSearchPanel.h
    ${CMAKE_CURRENT_LIST_DIR}/QVClassroomSearchPanel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QVTimetablePageRules.h
    ${CMAKE_CURRENT_LIST_DIR}/QVTimetablePageRules.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QVTimetablePopView.h
    ${CMAKE_CURRENT_LIST_DIR}/QVTimetablePopView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QVTimetableViewController.h
    ${CMAKE_CURRENT_LIST_DIR}/QVTimetableViewController.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QVTimetableWindow.h
    ${CMAKE_CURRENT_LIST_DIR}/QVTimetableWindow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Resources/Timetable.qrc
)
include(${CMAKE_CURRENT_LIST_DIR}/tests/TimetableTests.cmake)
