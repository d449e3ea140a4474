# The tests the ThreadSanitizer build runs (CITYHAUL_TEST_SCOPE "threads"): those that start a
# second thread themselves, where a data race can happen at all. The game's one thread of its
# own is the ads SDK's, so a test counts when its body names the SDK (`mobileads::MobileAds`) or
# a thread (std::thread, std::jthread, std::async), and every test of a file counts when the file
# uses one of the SDK's fixtures or says "tsan: starts a thread" (for a test that starts one in
# some other way). Every booted program starts the SDK too: the play-test scripts and one
# autopilot run stand for the tests that boot it on the way to something else.
#
# cityhaul_thread_tests(SRCS_VAR FILTER_VAR): keeps in SRCS_VAR the helper sources (no TEST) and
# the test files with such a test, and sets FILTER_VAR to a gtest filter naming those tests
# (empty when there is none).
function(cityhaul_thread_tests srcs_var filter_var)
  set(whole_file "(ads|admob)_fixture\\.h|tsan: starts a thread")
  set(in_body "std::(j?thread|async)|mobileads::MobileAds")
  set(head "(^|\n)(TEST|TEST_F|TEST_P|TYPED_TEST)\\(([A-Za-z0-9_]+), *([A-Za-z0-9_]+)\\)")
  set(kept)
  set(filter)
  foreach(src ${${srcs_var}})
    file(READ ${src} text)
    if(NOT text MATCHES "${head}")
      list(APPEND kept ${src})  # a helper source
      continue()
    endif()
    set(all OFF)
    if(text MATCHES "${whole_file}")
      set(all ON)
    endif()
    set(chosen OFF)
    # Each test's body runs from its head to the next head.
    while(text MATCHES "${head}")
      set(suite ${CMAKE_MATCH_3})
      set(test ${CMAKE_MATCH_4})
      string(FIND "${text}" "${CMAKE_MATCH_0}" at)
      string(LENGTH "${CMAKE_MATCH_0}" length)
      math(EXPR at "${at} + ${length}")
      string(SUBSTRING "${text}" ${at} -1 text)
      set(body "${text}")
      if(text MATCHES "${head}")
        string(FIND "${text}" "${CMAKE_MATCH_0}" next)
        string(SUBSTRING "${text}" 0 ${next} body)
      endif()
      if(all OR body MATCHES "${in_body}")
        set(chosen ON)
        # (A parameterised test's names carry a prefix and an index.)
        list(APPEND filter "${suite}.${test}" "*/${suite}.${test}/*")
      endif()
    endwhile()
    if(chosen)
      list(APPEND kept ${src})
    endif()
  endforeach()
  set(${srcs_var} ${kept} PARENT_SCOPE)
  string(REPLACE ";" ":" filter "${filter}")
  set(${filter_var} "${filter}" PARENT_SCOPE)
endfunction()
