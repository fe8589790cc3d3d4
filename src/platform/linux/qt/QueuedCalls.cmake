# The queue of calls to the UI thread: Qt Core alone, with a test program that needs no display. The tsan
# configuration builds and tests it without the rest of the front end (Qt's own locks are invisible to
# ThreadSanitizer; the queue tells it where its hand-over happens).
find_package(Qt6 REQUIRED COMPONENTS Core)
add_library(tappadoo_queued_calls STATIC ${CMAKE_CURRENT_LIST_DIR}/QueuedCalls.cpp)
target_include_directories(tappadoo_queued_calls PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(tappadoo_queued_calls PUBLIC Qt6::Core PRIVATE tappadoo_warnings)

if(TAPPADOO_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
  add_executable(queued_calls_tests
    ${CMAKE_CURRENT_LIST_DIR}/tests/CoreApplicationTestMain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/EventPump.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/QueuedCallsTest.cpp
  )
  target_include_directories(queued_calls_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/tests)
  target_link_libraries(queued_calls_tests PRIVATE tappadoo_queued_calls tappadoo_core tappadoo_warnings GTest::gtest)
  gtest_discover_tests(queued_calls_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
endif()
